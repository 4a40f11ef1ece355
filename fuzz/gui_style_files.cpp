// Text style and GUI style files: any bytes load or fail into the reset
// state; a loaded style saves into bytes that load back identically.
#include <vector>

#include "file/file.h"
#include "fuzz_util.h"
#include "gui/gui_style.h"
#include "gui/text_ds.h"

template <typename T> static void Check(const uint8_t* data, size_t size) {
  using namespace MV;
  File f(data, UInt(size));
  T t;
  if (!t.load(f, Str())) return;
  File a;
  a.writeMem();
  FUZZ_CHECK(t.save(a, Str()));
  a.pos(0);
  T again;
  FUZZ_CHECK(again.load(a, Str()));
  File b;
  b.writeMem();
  FUZZ_CHECK(again.save(b, Str()));
  FUZZ_CHECK(a.size() == b.size());
  a.pos(0), b.pos(0);
  FUZZ_CHECK(a.equal(b));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Check<MV::TextDS>(data, size);
  Check<MV::GuiStyle>(data, size);
  return 0;
}
