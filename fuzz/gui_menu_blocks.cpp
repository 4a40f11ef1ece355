// Stored combo boxes (both versions, the old one with an embedded text
// line) and menu bars (their blocks inside GUI object files): any bytes
// load, or fail leaving the widget deleted; a loaded widget saves into
// bytes that load back and save identically.
#include "file/file.h"
#include "fuzz_util.h"
#include "saves_stably.h"
#include "gui/combo_box.h"
#include "gui/menu_bar.h"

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
  Check<MV::ComboBox>(data, size);
  Check<MV::Menu>(data, size);
  return 0;
}
