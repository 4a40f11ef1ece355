// The stored form of a macro in the code editor's data file. Input: the
// record's bytes, read against a string library of two paths. A short or
// damaged record keeps what was read (the reader always succeeds) and never
// allocates past the data.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/char.h"
#include "base/str_library.h"
#include "edit/code/macro.h"
#include "file/file.h"

using namespace MV;

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StrLibrary* library = [] {
    InitChars();
    Memc<Str> names;
    names.New() = u"a\\b.h";
    names.New() = u"c.h";
    return new StrLibrary(names, true);
  }();
  File        f(data, UInt(size));
  Edit::Macro m;
  Check(m.load(f, *library));
  Check(m.body.elms() <= Int(size));
  Check(!m.source); // no loaded sources here
  return 0;
}
