// World states inside saved games (user data). The first byte chooses the
// form: 1 puts the version and the scratch world's folder before the rest
// (so the records are read), anything else reads the rest as it is. A state
// that loads leaves the world open, and the objects of the areas around the
// origin come back and update; one that fails leaves the world closed -
// never an end of the program, a read past the data or a loop.
#include "world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Str& world = MVFuzz::WorldSetup();
  if (!size) return 0;
  File in;
  in.writeMem();
  if (data[0] == 1) in.cmpUIntV(0).putStr(world);
  in.put(data + 1, Int(size - 1));
  in.pos(0);
  MVFuzz::WorldInit(Game::WORLD_STREAM, 64);
  if (Game::World.load(in)) {
    FUZZ_CHECK(Game::World.loaded());
    Game::World.update(Vec2(16, 16));
    File out;
    out.writeMem();
    Game::World.save(out);
    FUZZ_CHECK(out.size() > 0);
  } else {
    FUZZ_CHECK(!Game::World.loaded());
  }
  Game::World.init(Game::WORLD_STREAM, 0);
  MVFuzz::ObjDone();
  return 0;
}
