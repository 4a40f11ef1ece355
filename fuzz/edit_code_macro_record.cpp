// The stored form of a macro in the code editor's data file. Input: the
// record's bytes, read against a string library of two paths. A short or
// damaged record keeps what was read (the reader always succeeds) and never
// allocates past the data.
#include <cstdint>

#include "edit/code/macro.h"
#include "edit_code_fuzz.h"
#include "file/file.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StrLibrary* library = MVFuzz::NewNameLibrary({u"a\\b.h", u"c.h"});
  File        f(data, UInt(size));
  Edit::Macro m;
  FUZZ_CHECK(m.load(f, *library));
  FUZZ_CHECK(m.body.elms() <= Int(size));
  FUZZ_CHECK(!m.source); // no loaded sources here
  return 0;
}
