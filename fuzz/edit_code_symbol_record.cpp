// The cached declaration record of one symbol. Input: the record's bytes,
// read against a string library of four names. A damaged record gives
// false and leaves the symbol as it was; an accepted one writes back into
// the same bytes.
#include <cstdint>
#include <cstring>

#include "edit/code/symbol.h"
#include "edit/code/symbol_record.h"
#include "edit_code_fuzz.h"
#include "file/file.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StrLibrary* library = MVFuzz::NewNameLibrary({u"int", u"Seed", u"Seed\\x", u"T"});
  File   f(data, UInt(size));
  Symbol s;
  if (!ReadSymbolRecord(f, *library, s, null)) {
    FUZZ_CHECK(s.type == SYMBOL_NONE && !s.flags && !s.value.base && !s.parent);
    return 0;
  }
  I64  used = f.pos();
  File again;
  again.writeMem();
  FUZZ_CHECK(WriteSymbolRecord(again, *library, s));
  FUZZ_CHECK(again.size() == used);
  Memc<Byte> bytes;
  bytes.setNum(Int(used));
  again.pos(0);
  again.get(bytes.data(), bytes.elms());
  FUZZ_CHECK(!std::memcmp(bytes.data(), data, size_t(used)));
  return 0;
}
