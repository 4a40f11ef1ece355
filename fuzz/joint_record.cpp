// A joint's record in save data: any bytes load or are refused. A loaded
// joint steps without making its actors' poses anything but finite, and
// what it saves loads again.
#include "file/file.h"
#include "math/box.h"
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics_world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  Actor moving, post;
  FUZZ_CHECK(moving.createTry(Box(1, 1, 1, Vec(0, 5, 0))));
  FUZZ_CHECK(post.createTry(Box(1, 1, 1, Vec(0, 7, 0)), 0));
  Joint j;
  File  f(data, UInt(size));
  if (j.load(f, moving, size % 2 ? &post : null)) {
    for (Int i = 0; i < 3; i++) MVFuzz::PhysicsStep();
    FUZZ_CHECK(MVFuzz::FiniteVec(moving.pos()) && MVFuzz::FiniteVec(moving.vel()) && MVFuzz::FiniteVec(moving.angVel()));
    File out;
    out.writeMem();
    FUZZ_CHECK(j.save(out));
    out.pos(0);
    Joint again;
    FUZZ_CHECK(again.load(out, moving, size % 2 ? &post : null));
  }
  return 0;
}
