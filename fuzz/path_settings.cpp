// Navigation build settings: any bytes give either the seven values as read
// (saved again to the same 29 bytes) or the defaults.
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "game/path_settings.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  PathSettings s;
  Bool ok = s.load(f);
  if (!ok) {
    FUZZ_CHECK(s.areaSize() == 32 && s.cellHeight() == 0.1f);
    return 0;
  }
  FUZZ_CHECK(size >= 29);
  File out;
  out.writeMem();
  FUZZ_CHECK(s.save(out) && out.size() == 29);
  Byte again[29];
  out.pos(0);
  out.get(again, 29);
  // The values are the 28 bytes before the place the reading stopped (a
  // version may have been written in a longer form than needed).
  FUZZ_CHECK(std::memcmp(again + 1, data + f.pos() - 28, 28) == 0);
  return 0;
}
