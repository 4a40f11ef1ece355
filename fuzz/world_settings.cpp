// World settings files (also the form of the mini map's settings): version
// 0 and three values. What loads saves and loads again the same; anything
// else gives the defaults.
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "game/world_settings.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Game::WorldSettings s;
  if (!s.load(f)) {
    FUZZ_CHECK(s.areaSize() == 32 && s.hmRes() == 65 && s.path2DRes() == 32);
    return 0;
  }
  s.asText(), s.compatible(Game::WorldSettings());
  File out;
  out.writeMem();
  FUZZ_CHECK(s.save(out));
  out.pos(0);
  Game::WorldSettings again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(!std::memcmp(&again, &s, sizeof(s)));
  return 0;
}
