// The base block every widget stores first: any bytes load or fail; a
// loaded block saves into bytes that load back identically.
#include "file/file.h"
#include "fuzz_util.h"
#include "saves_stably.h"
#include "gui/gui_obj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File   f(data, UInt(size));
  GuiObj o;
  if (!o.load(f)) return 0;
  MVFuzz::CheckSavesStably(o, [](const GuiObj& first, const GuiObj& again) {
    return again.hidden() == first.hidden() && again.disabled() == first.disabled();
  });
  return 0;
}
