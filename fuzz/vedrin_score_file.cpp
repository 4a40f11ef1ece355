// An extra level's best-score file: fewer than 4 bytes are refused and leave
// the value as it was; any 4 or more give the little-endian Int of the first
// four, whatever follows.
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "objects/extra_levels.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f;
  Int  v = -7;
  if (!ExtraLevels::ScoreOf(f.readMem(data, UInt(size)), v)) {
    FUZZ_CHECK(size < 4);
    FUZZ_CHECK(v == -7);
    return 0;
  }
  FUZZ_CHECK(size >= 4);
  Int expected = 0;
  std::memcpy(&expected, data, 4);
  FUZZ_CHECK(v == expected);
  return 0;
}
