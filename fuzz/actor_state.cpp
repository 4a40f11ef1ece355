// An actor's state in save data: any bytes load or are refused, and a loaded
// state leaves the actor finite and stepping: numbers that are not finite
// are not taken, and the saved user pointer never becomes the actor's.
#include "file/file.h"
#include "physics/actor.h"
#include "physics_world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  ActorShapes shapes;
  shapes.add(Box(1, 1, 1, Vec(0, 0, 0))).add(Ball(0.5f, Vec(1, 0, 0)));
  Actor a;
  FUZZ_CHECK(a.createTry(shapes));
  int user = 0;
  a.user(&user);
  File f(data, UInt(size));
  if (a.loadState(f)) {
    FUZZ_CHECK(a.user() == &user && a.group() < 32);
    MVFuzz::PhysicsStep();
    FUZZ_CHECK(MVFuzz::FiniteVec(a.pos()) && MVFuzz::FiniteVec(a.vel()) && MVFuzz::FiniteVec(a.angVel()));
    File out;
    out.writeMem();
    FUZZ_CHECK(a.saveState(out) && out.size() == 100);
  }
  return 0;
}
