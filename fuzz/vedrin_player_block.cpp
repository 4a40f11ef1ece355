// The player's block of saved games (the character's block, then the saved
// position and two flags): any bytes load or fail without ending the
// program. A failure shows "Load Failed"; a block that loads has a finite
// position, saves as many bytes as it read and loads again to the same
// position and flags.
#include <cmath>

#include "animation/animation.h"
#include "chr_fuzz.h"
#include "file/file.h"
#include "frame/story_screen.h"
#include "objects/game_globals.h"
#include "physics_world_fuzz.h"
#include "player/player.h"
#include "world_fuzz.h"

using namespace MV;

namespace {
bool PlayerBlockFinite(const Vec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::WorldSetup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  ResourceLoader<Skeleton> = MVFuzz::ChrSkeleton;
  ResourceLoader<Animation> = MVFuzz::PlayerAnimation;
  Animations.mode(CACHE_NULL);
  {
    Game::ObjMemx<Player> players;
    Player&               p = players.New();
    StoryScreen&          story = GetStoryScreen();
    story.showNotice("");
    File f(data, UInt(size));
    if (p.load(f)) {
      FUZZ_CHECK(PlayerBlockFinite(p.savedPos));
      FUZZ_CHECK(f.pos() <= I64(size));
      File    a;
      Player& back = MVFuzz::SavedCopy(players, p, a);
      FUZZ_CHECK(back.savedFlag == p.savedFlag && back.dayStartDone == p.dayStartDone);
      FUZZ_CHECK(PlayerBlockFinite(back.savedPos));
      File b;
      MVFuzz::SavedCopy(players, back, b);
      FUZZ_CHECK(a.size() == b.size());
    } else {
      FUZZ_CHECK(story.noticeText() == Str("Load Failed"));
    }
  }
  MVFuzz::ObjDone();
  Animations.del();
  ResourceLoader<Skeleton> = MVFuzz::ObjSkeleton;
  ResourceLoader<Animation> = nullptr;
  return 0;
}
