// Enumeration files: the stored form read; each element found by its own
// name (or one equal to it but for case); saved and read again the same.
#include "base/enum.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Enum e;
  if (!e.load(f)) {
    FUZZ_CHECK(e.elms() == 0);
    return 0;
  }
  for (Int i = 0; i < e.elms(); i++) {
    Int found = e.find(e.elm(i).name);
    if (e.elm(i).name[0]) FUZZ_CHECK(found >= 0 && found < e.elms() && Equal(e.elm(found).name, e.elm(i).name));
  }
  e.find(""), e.find("missing");
  File out;
  out.writeMem();
  FUZZ_CHECK(e.save(out));
  out.pos(0);
  Enum again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(again.elms() == e.elms() && Equal(again.name, e.name, true));
  for (Int i = 0; i < e.elms(); i++) FUZZ_CHECK(Equal(again.elm(i).name, e.elm(i).name, true));
  return 0;
}
