// Saved states of the engine's object classes (user data): the first byte
// chooses the class - 0 Game::Animatable, 1 Game::ObjParticles,
// 2 Game::ObjLightPoint, 3 Game::ObjLightCone, 4 Game::Item, 5 Game::Door,
// 6 Game::Destructible. Any bytes load or fail without ending the program;
// a state that loads (and, for a destructible, has an actor to save) saves
// and loads again, its copies save the same from the first on, and a copy
// updates through a few physics steps.
#include "game/game_animatable.h"
#include "game/game_destructible.h"
#include "game/game_door.h"
#include "game/game_item.h"
#include "game/game_particles.h"
#include "graphics/image.h"
#include "obj_classes_fuzz.h"
#include "physics_world_fuzz.h"
#include "world_fuzz.h"

using namespace MV;

namespace {
template <typename T> Bool CanSave(T&) { return true; }
Bool CanSave(Game::Destructible& d) { return d.canBeSaved(); }

// A state saved, loaded into a fresh object and saved again. A pose passes
// through the physics runtime's own form, so the first reload may round
// it differently in the last bits (a component of 1e-34 becoming 0):
// from the first copy on the state must reproduce exactly.
template <typename T> void ClassesCheck(File& f) {
  Game::ObjMemx<T> objs;
  T&               o = objs.New();
  if (!o.load(f) || !CanSave(o)) return;
  File a, b, c;
  T&   back = MVFuzz::SavedCopy(objs, o, a);
  T&   again = MVFuzz::SavedCopy(objs, back, b);
  c.writeMem();
  FUZZ_CHECK(again.save(c));
  FUZZ_CHECK(b.equal(c));
  for (Int i = 0; i < 3; i++) {
    MVFuzz::PhysicsStep();
    back.update();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::WorldSetup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  ResourceLoader<Animation> = MVFuzz::ClassesAnimation;
  ResourceLoader<DestructMesh> = MVFuzz::ClassesDestruct;
  _Images.mode(CACHE_ALL_NULL);
  for (_Cache* c : {static_cast<_Cache*>(&Animations), static_cast<_Cache*>(&DestructMeshes)}) c->mode(CACHE_NULL);
  if (!size) return 0;
  File f(data + 1, UInt(size - 1));
  switch (data[0] % 7) {
    case 0: ClassesCheck<Game::Animatable>(f); break;
    case 1: ClassesCheck<Game::ObjParticles>(f); break;
    case 2: ClassesCheck<Game::ObjLightPoint>(f); break;
    case 3: ClassesCheck<Game::ObjLightCone>(f); break;
    case 4: ClassesCheck<Game::Item>(f); break;
    case 5: ClassesCheck<Game::Door>(f); break;
    default: ClassesCheck<Game::Destructible>(f); break;
  }
  MVFuzz::ObjDone(); // the skeletons' bindings first: they point into the animations
  Animations.del();
  DestructMeshes.del();
  return 0;
}
