// An actor's state in save data: any bytes load or are refused, and a loaded
// state leaves the actor finite and stepping: numbers that are not finite
// are not taken, and the saved user pointer never becomes the actor's.
#include <cstdlib>

#include "file/file.h"
#include "fuzz_util.h"
#include "physics/actor.h"
#include "physics/physics_world.h"

using namespace MV;

static Bool FiniteVec(const Vec& v) { return v.x - v.x == 0 && v.y - v.y == 0 && v.z - v.z == 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  static const bool world = [] {
    std::atexit([] { Physics.del(); }); // nothing of the runtime outlives the run
    return Physics.createTry(CSS_NONE, false, u"physx/");
  }();
  FUZZ_CHECK(world);
  ActorShapes shapes;
  shapes.add(Box(1, 1, 1, Vec(0, 0, 0))).add(Ball(0.5f, Vec(1, 0, 0)));
  Actor a;
  FUZZ_CHECK(a.createTry(shapes));
  int user = 0;
  a.user(&user);
  File f(data, UInt(size));
  if (a.loadState(f)) {
    FUZZ_CHECK(a.user() == &user && a.group() < 32);
    Physics.startSimulation(1.0f / 60);
    Physics.stopSimulation();
    FUZZ_CHECK(FiniteVec(a.pos()) && FiniteVec(a.vel()) && FiniteVec(a.angVel()));
    File out;
    out.writeMem();
    FUZZ_CHECK(a.saveState(out) && out.size() == 100);
  }
  return 0;
}
