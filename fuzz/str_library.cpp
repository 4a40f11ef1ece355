// String libraries: the table read, every string taken out and written as a
// reference (and as a path reference), which must read back as that string;
// the rest of the input read as references; the table saved and read again.
#include "base/str_library.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File       f(data, UInt(size));
  StrLibrary lib;
  if (!lib.load(f)) {
    FUZZ_CHECK(lib.elms() == 0);
    return 0;
  }
  Str s;
  while (!f.end()) lib.getStr(f, s);

  File refs;
  refs.writeMem();
  for (Int i = 0; i < lib.elms(); i++) {
    Str t = lib[i];
    lib.putStr(refs, t);
    lib.putPath(refs, t);
  }
  lib.putStr(refs, u"not in the library \u0416");
  refs.pos(0);
  for (Int i = 0; i < lib.elms(); i++) {
    Str t = lib[i];
    // A lookup may find another entry that compares equal to it.
    lib.getStr(refs, s);
    FUZZ_CHECK(Equal(s(), t(), lib.caseSensitive()));
    lib.getStr(refs, s);
    FUZZ_CHECK(!ComparePath(s(), t(), lib.caseSensitive()));
  }
  lib.getStr(refs, s);
  FUZZ_CHECK(Equal(s(), u"not in the library \u0416", lib.caseSensitive()));

  File saved;
  saved.writeMem();
  FUZZ_CHECK(lib.save(saved));
  saved.pos(0);
  StrLibrary again;
  FUZZ_CHECK(again.load(saved));
  FUZZ_CHECK(again.elms() == lib.elms() && again.caseSensitive() == lib.caseSensitive());
  for (Int i = 0; i < lib.elms(); i++) FUZZ_CHECK(Equal(again[i](), lib[i](), true));
  return 0;
}
