// A joint's record in save data: any bytes load or are refused. A loaded
// joint steps without making its actors' poses anything but finite, and
// what it saves loads again.
#include <cstdlib>

#include "file/file.h"
#include "fuzz_util.h"
#include "math/box.h"
#include "physics/actor.h"
#include "physics/joint.h"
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
  Actor moving, post;
  FUZZ_CHECK(moving.createTry(Box(1, 1, 1, Vec(0, 5, 0))));
  FUZZ_CHECK(post.createTry(Box(1, 1, 1, Vec(0, 7, 0)), 0));
  Joint j;
  File  f(data, UInt(size));
  if (j.load(f, moving, size % 2 ? &post : null)) {
    for (Int i = 0; i < 3; i++) {
      Physics.startSimulation(1.0f / 60);
      Physics.stopSimulation();
    }
    FUZZ_CHECK(FiniteVec(moving.pos()) && FiniteVec(moving.vel()) && FiniteVec(moving.angVel()));
    File out;
    out.writeMem();
    FUZZ_CHECK(j.save(out));
    out.pos(0);
    Joint again;
    FUZZ_CHECK(again.load(out, moving, size % 2 ? &post : null));
  }
  return 0;
}
