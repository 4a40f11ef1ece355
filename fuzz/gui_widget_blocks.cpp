// Stored buttons, check boxes, texts, custom widgets, images, progress
// bars, tab bars, slide bars, sliders and regions (their blocks inside GUI
// object files): any bytes
// load, or fail leaving the widget deleted; a loaded widget saves into
// bytes that load back and save identically.
#include "fuzz_util.h"
#include "gui_block_check.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_custom.h"
#include "gui/gui_image.h"
#include "gui/progress.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "gui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::CheckGuiBlock<MV::Button>(data, size);
  MVFuzz::CheckGuiBlock<MV::CheckBox>(data, size);
  MVFuzz::CheckGuiBlock<MV::Text>(data, size);
  MVFuzz::CheckGuiBlock<MV::GuiCustom>(data, size);
  MVFuzz::CheckGuiBlock<MV::GuiImage>(data, size);
  MVFuzz::CheckGuiBlock<MV::Progress>(data, size);
  MVFuzz::CheckGuiBlock<MV::Tabs>(data, size);
  MVFuzz::CheckGuiBlock<MV::SlideBar>(data, size);
  MVFuzz::CheckGuiBlock<MV::Slider>(data, size);
  MVFuzz::CheckGuiBlock<MV::Region>(data, size);
  return 0;
}
