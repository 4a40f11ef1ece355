// The cached declaration record of one symbol. Input: the record's bytes,
// read against a string library of four names. A damaged record gives
// false and leaves the symbol as it was; an accepted one writes back into
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/char.h"
#include "base/str_library.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_record.h"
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
    SetUpKeywords();
    Memc<Str> names;
    for (CChar* n : {u"int", u"Seed", u"Seed\\x", u"T"}) names.New() = n;
    return new StrLibrary(names, true);
  }();
  File   f(data, UInt(size));
  Symbol s;
  if (!ReadSymbolRecord(f, *library, s, null)) {
    Check(s.type == SYMBOL_NONE && !s.flags && !s.value.base && !s.parent);
    return 0;
  }
  I64  used = f.pos();
  File again;
  again.writeMem();
  Check(WriteSymbolRecord(again, *library, s));
  Check(again.size() == used);
  Memc<Byte> bytes;
  bytes.setNum(Int(used));
  again.pos(0);
  again.get(bytes.data(), bytes.elms());
  Check(!std::memcmp(bytes.data(), data, size_t(used)));
  return 0;
}
