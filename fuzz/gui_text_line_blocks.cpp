// Stored text lines and viewports (their blocks inside GUI object files):
// any bytes load, or fail leaving the widget deleted; a loaded widget saves
// into bytes that load back and save identically, and a loaded text line's
// cursor and selection edits stay inside its text.
#include "file/file.h"
#include "fuzz_util.h"
#include "saves_stably.h"
#include "gui/text_line.h"
#include "gui/viewport.h"

template <typename T> static T* Check(const uint8_t* data, size_t size, T& t) {
  using namespace MV;
  File f(data, UInt(size));
  if (!t.load(f)) {
    FUZZ_CHECK(t.type() == GO_NONE);
    return nullptr;
  }
  MVFuzz::CheckSavesStably(t);
  return &t;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  TextLine line;
  if (Check(data, size, line)) {
    const Int len = line().length();
    line.selectExtNot();
    FUZZ_CHECK(line.edit.cur >= 0 && line.edit.cur <= len && line.edit.sel <= len);
    line.edit.cur = len + 7, line.edit.sel = len + 9;
    line.update();
    FUZZ_CHECK(line.edit.cur == len && line.edit.sel == len);
    line.maxLength(-1).maxLength(len / 2); // a limit equal to the stored one changes nothing
    FUZZ_CHECK(line().length() == len / 2 && line.edit.cur <= len / 2 && line.edit.sel <= len / 2);
  }
  Viewport view;
  Check(data, size, view);
  return 0;
}
