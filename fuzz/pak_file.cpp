// A pak on disk: loaded by name, every entry opened and read through the
// shared disk handle, and the pak rewritten by PakUpdate without changes,
// whose output must load again.
#include "file/file.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
constexpr UInt ENTRY_BOUND = 16u << 20; // as pak_mem and pak_set: larger entries are not inflated
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Str name = MVFuzz::EngineName(MVFuzz::WriteScratch("in.pak", data, size));
  Pak pak;
  if (!pak.load(name)) return 0;
  FUZZ_CHECK(pak.sourceType() == FILE_STD);
  File f; // one handle for every entry
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& e = pak.file(i);
    if (e.dataSize > ENTRY_BOUND) continue;
    if (f.readTry(pak, e)) f.crc32();
  }
  Memb<PakFileData> none;
  Str               out = MVFuzz::EngineName(MVFuzz::Scratch() + "/out.pak");
  // Entries too large to be read whole stay out of the rewrite.
  Bool small = true;
  for (Int i = 0; i < pak.files(); i++) small &= pak.file(i).dataSizeStored <= ENTRY_BOUND;
  if (small && PakUpdate(pak, none, out)) {
    Pak again;
    FUZZ_CHECK(again.load(out)); // what our writer wrote always loads
  }
  return 0;
}
