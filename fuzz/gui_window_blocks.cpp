// Stored windows (their blocks inside GUI object files): any bytes load, or
// fail leaving the window deleted, or (a style name that loads nothing)
// fail with the default style; a loaded window saves into bytes that load
// back and save identically.
#include "file/file.h"
#include "fuzz_util.h"
#include "saves_stably.h"
#include "gui/gui.h"
#include "gui/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File   f(data, UInt(size));
  Window w;
  if (!w.load(f)) {
    FUZZ_CHECK(w.type() == GO_NONE || w.style == &Gui.windowStyle);
    return 0;
  }
  FUZZ_CHECK(w.style != nullptr);
  MVFuzz::CheckSavesStably(w, [](const Window& first, const Window& again) {
    return again.flag == first.flag && again.level() == first.level() && again.style == first.style;
  });
  return 0;
}
