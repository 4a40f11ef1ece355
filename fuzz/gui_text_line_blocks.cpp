// Stored text lines and viewports (their blocks inside GUI object files):
// any bytes load, or fail leaving the widget deleted; a loaded widget saves
// into bytes that load back and save identically, and a loaded text line's
// cursor and selection edits stay inside its text.
#include "fuzz_util.h"
#include "gui_block_check.h"
#include "gui/text_line.h"
#include "gui/viewport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  TextLine line;
  if (MVFuzz::CheckGuiBlock(data, size, line)) {
    const Int len = line().length();
    line.selectExtNot();
    FUZZ_CHECK(line.edit.cur >= 0 && line.edit.cur <= len && line.edit.sel <= len);
    line.edit.cur = len + 7, line.edit.sel = len + 9;
    // A disabled line takes no input and draws no cursor, and its update
    // does nothing: the edit is clamped at the first update once enabled.
    line.disabled(false);
    line.update();
    FUZZ_CHECK(line.edit.cur == len && line.edit.sel == len);
    line.maxLength(-1).maxLength(len / 2); // a limit equal to the stored one changes nothing
    FUZZ_CHECK(line().length() == len / 2 && line.edit.cur <= len / 2 && line.edit.sel <= len / 2);
  }
  Viewport view;
  MVFuzz::CheckGuiBlock(data, size, view);
  return 0;
}
