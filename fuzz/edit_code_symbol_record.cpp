// The cached declaration record of one symbol. Input: the record's bytes,
// read against a string library of four names. A damaged record gives
// false and leaves the symbol as it was; an accepted one writes back into
// at most the bytes it used (numbers may come in longer forms than the
// writer's), and those read back to a symbol that writes them again.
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
  // Numbers are variable-length and may come in another form than the
  // writer's, which every reader of the form takes alike (0 as 0x80 0x00;
  // high bits of a fifth byte that no 32-bit value has), so the record
  // writes back in at most the bytes it used; what it writes reads back
  // whole and writes the same bytes.
  const I64 used = f.pos();
  File      again;
  again.writeMem();
  FUZZ_CHECK(WriteSymbolRecord(again, *library, s));
  FUZZ_CHECK(again.size() <= used);
  Memc<Byte> bytes;
  bytes.setNum(Int(again.size()));
  again.pos(0);
  again.get(bytes.data(), bytes.elms());
  File   back(bytes.data(), UInt(bytes.elms()));
  Symbol s2;
  FUZZ_CHECK(ReadSymbolRecord(back, *library, s2, null) && back.pos() == back.size());
  File third;
  third.writeMem();
  FUZZ_CHECK(WriteSymbolRecord(third, *library, s2) && third.size() == again.size());
  Memc<Byte> bytes2;
  bytes2.setNum(Int(third.size()));
  third.pos(0);
  third.get(bytes2.data(), bytes2.elms());
  FUZZ_CHECK(!std::memcmp(bytes2.data(), bytes.data(), size_t(bytes.elms())));
  return 0;
}
