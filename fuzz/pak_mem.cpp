// A pak in memory: its tables, every lookup and full name, every entry
// opened and read (inflated when compressed), and the header written back
// in the current form, which must load to the same tables.
#include "file/file.h"
#include "file/pak.h"
#include "base/mems.h"
#include "base/text_compare.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
// What a caller would inflate in memory at most; larger entries are left alone.
constexpr UInt MEM_ENTRY_BOUND = 16u << 20;

void ReadEntries(const Pak& pak) {
  File f;
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& e = pak.file(i);
    // A hostile table need not be sorted, nor its names free of separators:
    // the lookup only has to stay in bounds.
    if (const PakFile* found = pak.find(pak.fullName(i), true)) pak.fullName(*found);
    if (e.dataSize > MEM_ENTRY_BOUND) continue;
    if (f.readTry(pak, e)) {
      FUZZ_CHECK(f.size() == ((e.flags & PAK_FILE_COMPRESSED) ? I64(e.dataSize) : I64(e.dataSizeStored)));
      f.crc32();
    }
    if (f._readStoredTry(pak, e)) FUZZ_CHECK(f.size() == I64(e.dataSizeStored));
  }
}

Bool SameEntry(const PakFile& a, const PakFile& b) {
  return Equal(a.name, b.name, true) && a.flags == b.flags && a.parent == b.parent &&
         a.childrenOffset == b.childrenOffset && a.childrenNum == b.childrenNum && a.dataOffset == b.dataOffset &&
         a.dataSize == b.dataSize && a.dataSizeStored == b.dataSizeStored && a.dataCrc32 == b.dataCrc32 &&
         a.modifyTime.second == b.modifyTime.second && a.modifyTime.minute == b.modifyTime.minute &&
         a.modifyTime.hour == b.modifyTime.hour && a.modifyTime.day == b.modifyTime.day &&
         a.modifyTime.month == b.modifyTime.month && a.modifyTime.year == b.modifyTime.year;
}

// The current form of the header, followed by the same data, is the same pak.
void Rewrite(const Pak& pak, const uint8_t* data, size_t size) {
  File f;
  f.writeMem();
  FUZZ_CHECK(pak.saveHeader(f));
  I64 header = f.size();
  // A header that skips reserved bytes may end past the data (no entry has data then).
  FUZZ_CHECK(pak.dataStart() >= 0);
  I64 start = pak.dataStart() < I64(size) ? pak.dataStart() : I64(size);
  f.put(data + start, Int(I64(size) - start));
  Mems<Byte> bytes;
  bytes.setNum(Int(f.size()));
  f.pos(0);
  FUZZ_CHECK(f.get(bytes.data(), bytes.elms()));
  Pak again;
  FUZZ_CHECK(again.loadMem(bytes.data(), bytes.elms()));
  FUZZ_CHECK(again.dataStart() == header);
  FUZZ_CHECK(again.files() == pak.files() && again.rootFiles() == pak.rootFiles());
  for (Int i = 0; i < pak.files(); i++) FUZZ_CHECK(SameEntry(again.file(i), pak.file(i)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  if (size > size_t(INT_MAX)) return 0;
  Pak pak;
  if (!pak.loadMem(data, Int(size))) {
    FUZZ_CHECK(pak.files() == 0);
    return 0;
  }
  ReadEntries(pak);
  Rewrite(pak, data, size);
  return 0;
}
