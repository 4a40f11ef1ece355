// The character block of saved games (user data): any bytes load or fail
// without ending the program. A block that loads saves, loads and saves
// again the same from the first copy on (a pose passes through the physics
// runtime's own form once), and the copy updates through a few frames.
#include "animation/animation.h"
#include "chr_fuzz.h"
#include "game/game_chr.h"
#include "physics_world_fuzz.h"
#include "world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::WorldSetup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  ResourceLoader<Skeleton> = MVFuzz::ChrSkeleton;
  Animations.mode(CACHE_NULL);
  {
    Game::ObjMemx<Game::Chr> chrs;
    Game::Chr&               c = chrs.New();
    File                     f(data, UInt(size));
    if (c.load(f)) {
      File       a, b, d;
      Game::Chr& back = MVFuzz::SavedCopy(chrs, c, a);
      Game::Chr& again = MVFuzz::SavedCopy(chrs, back, b);
      d.writeMem();
      FUZZ_CHECK(again.save(d));
      FUZZ_CHECK(b.equal(d));
      for (Int i = 0; i < 3; i++) {
        MVFuzz::PhysicsStep();
        FUZZ_CHECK(back.update());
      }
    }
  }
  MVFuzz::ObjDone();
  Animations.del();
  ResourceLoader<Skeleton> = MVFuzz::ObjSkeleton;
  return 0;
}
