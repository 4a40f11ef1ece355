// Pak sets: the input mounted as a pak, and every later place where a pak
// tag starts mounted as another (so that a few paks written one after
// another are merged); every merged entry is then looked up by its full
// name and opened.
#include <cstring>

#include "file/file.h"
#include "file/pak_set.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
constexpr Int  MAX_PAKS = 4;
constexpr UInt SET_ENTRY_BOUND = 16u << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  if (size > size_t(INT_MAX)) return 0;
  PakSet set;
  Int    mounted = 0;
  for (size_t at = 0; at < size && mounted < MAX_PAKS; at++) {
    if (at && (size - at < 4 || std::memcmp(data + at, "PAK", 3))) continue;
    if (set.addMemTry(data + at, Int(size - at), null, false)) mounted++;
  }
  set.rebuild();
  FUZZ_CHECK(set.paks() == mounted);
  File f;
  for (Int i = 0; i < set.files(); i++) {
    const PaksFile& e = set.file(i);
    FUZZ_CHECK(e.pak && e.file);
    FUZZ_CHECK(e.childrenOffset >= 0 && e.childrenNum >= 0 && I64(e.childrenOffset) + e.childrenNum <= set.files());
    Str name = set.fullName(i);
    set.find(name);
    if (e.file->dataSize <= SET_ENTRY_BOUND && f.readTry(name, set)) f.crc32();
  }
  return 0;
}
