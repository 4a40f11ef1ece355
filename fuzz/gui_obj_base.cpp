// The base block every widget stores first: any bytes load or fail; a
// loaded block saves into bytes that load back identically.
#include "file/file.h"
#include "fuzz_util.h"
#include "gui/gui_obj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File   f(data, UInt(size));
  GuiObj o;
  if (!o.load(f)) return 0;
  File a;
  a.writeMem();
  FUZZ_CHECK(o.save(a));
  a.pos(0);
  GuiObj again;
  FUZZ_CHECK(again.load(a));
  FUZZ_CHECK(again.hidden() == o.hidden() && again.disabled() == o.disabled());
  File b;
  b.writeMem();
  FUZZ_CHECK(again.save(b));
  FUZZ_CHECK(a.size() == b.size());
  a.pos(0), b.pos(0);
  FUZZ_CHECK(a.equal(b));
  return 0;
}
