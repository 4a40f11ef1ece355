// The character block of saved games (user data): any bytes load or fail
// without ending the program. A block that loads saves and loads again,
// its copies keep the character's own fields and the block's size (the
// skeleton's root matrix is scaled again by every load, which need not give
// the same bits), and a copy updates through a few frames.
#include <cstring>

#include "animation/animation.h"
#include "chr_fuzz.h"
#include "game/game_chr.h"
#include "physics_world_fuzz.h"
#include "world_fuzz.h"

using namespace MV;

namespace {
bool SameChrFields(const Game::Chr& a, const Game::Chr& b) {
  auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
  return a.action == b.action && a.moveWalking == b.moveWalking && same(a.speed, b.speed) &&
         same(a.turnSpeed, b.turnSpeed) && same(a.flyingSpeed, b.flyingSpeed) && same(a.angle, b.angle) &&
         a.ragdollMode == b.ragdollMode && a.dodging == b.dodging && same(a.moveDir, b.moveDir) &&
         same(a.anim, b.anim) && a.mesh == b.mesh && a.material == b.material &&
         a.skel.skeleton() == b.skel.skeleton() && a.ragdoll.bones() == b.ragdoll.bones();
}
} // namespace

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
      File       a, b;
      Game::Chr& back = MVFuzz::SavedCopy(chrs, c, a);
      Game::Chr& again = MVFuzz::SavedCopy(chrs, back, b);
      FUZZ_CHECK(a.size() == b.size());
      FUZZ_CHECK(SameChrFields(back, again));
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
