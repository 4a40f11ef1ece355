// Stored combo boxes (both versions, the old one with an embedded text
// line) and menu bars (their blocks inside GUI object files): any bytes
// load, or fail leaving the widget deleted; a loaded widget saves into
// bytes that load back and save identically.
#include "fuzz_util.h"
#include "gui_block_check.h"
#include "gui/combo_box.h"
#include "gui/menu_bar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::CheckGuiBlock<MV::ComboBox>(data, size);
  MVFuzz::CheckGuiBlock<MV::Menu>(data, size);
  return 0;
}
