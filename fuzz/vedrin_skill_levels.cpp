// The power levels inside a saved game: a block of fewer than 16 bytes is
// refused and changes nothing; any 16 give four levels in 0..5, which save
// as 16 bytes that read back the same.
#include "file/file.h"
#include "fuzz_util.h"
#include "player/skill_levels.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File        f;
  SkillLevels l;
  l.telekinesis = 3;
  if (!l.load(f.readMem(data, UInt(size)))) {
    FUZZ_CHECK(size < 16);
    FUZZ_CHECK(l.telekinesis == 3 && l.combustion == 0);
    return 0;
  }
  FUZZ_CHECK(size >= 16);
  for (Int v : {l.combustion, l.telekinesis, l.mindControl, l.memoryErase}) FUZZ_CHECK(v >= 0 && v <= 5);
  File out;
  out.writeMem();
  l.save(out);
  FUZZ_CHECK(out.size() == 16);
  SkillLevels back;
  out.pos(0);
  FUZZ_CHECK(back.load(out));
  FUZZ_CHECK(back.combustion == l.combustion && back.telekinesis == l.telekinesis &&
             back.mindControl == l.mindControl && back.memoryErase == l.memoryErase);
  return 0;
}
