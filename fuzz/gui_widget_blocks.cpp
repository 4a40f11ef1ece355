// Stored buttons, check boxes, texts, custom widgets, images, progress
// bars, tab bars, slide bars, sliders and regions (their blocks inside GUI
// object files): any bytes
// load, or fail leaving the widget deleted; a loaded widget saves into
// bytes that load back and save identically.
#include "file/file.h"
#include "fuzz_util.h"
#include "saves_stably.h"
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

template <typename T> static void Check(const uint8_t* data, size_t size) {
  using namespace MV;
  File f(data, UInt(size));
  T    t;
  if (!t.load(f)) {
    FUZZ_CHECK(t.type() == GO_NONE);
    return;
  }
  MVFuzz::CheckSavesStably(t);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Check<MV::Button>(data, size);
  Check<MV::CheckBox>(data, size);
  Check<MV::Text>(data, size);
  Check<MV::GuiCustom>(data, size);
  Check<MV::GuiImage>(data, size);
  Check<MV::Progress>(data, size);
  Check<MV::Tabs>(data, size);
  Check<MV::SlideBar>(data, size);
  Check<MV::Slider>(data, size);
  Check<MV::Region>(data, size);
  return 0;
}
