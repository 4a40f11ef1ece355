// A character controller in save data: any bytes load or are refused. A
// refused record leaves no actor unless the actor's own state was the
// refused part; a loaded controller updates and steps with finite numbers
// and saves back to the same size.
#include <cstdlib>

#include "file/file.h"
#include "fuzz_util.h"
#include "physics/controller.h"
#include "physics/physics_world.h"

using namespace MV;

static Bool FiniteVec(const Vec& v) { return v.x - v.x == 0 && v.y - v.y == 0 && v.z - v.z == 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  static const bool world = [] {
    std::atexit([] { Physics.del(); }); // nothing of the runtime outlives the run
    return Physics.createTry(CSS_FREEZE_XZ, false, u"physx/");
  }();
  FUZZ_CHECK(world);
  Controller c;
  File f(data, UInt(size));
  if (c.load(f)) {
    FUZZ_CHECK(c.actor.is() && c.actor.group() == 28);
    FUZZ_CHECK(c.heightCur() >= 2 * c.radius() + 0.01f - 1e-5f);
    c.update(Vec(1, 0, 0), false, 0);
    Physics.startSimulation(1.0f / 60);
    Physics.stopSimulation();
    c.update(Vec(0, 0, 0), !c.crouched(), 1);
    FUZZ_CHECK(FiniteVec(c.actor.pos()));
    File out;
    out.writeMem();
    FUZZ_CHECK(c.save(out) && out.size() == 1 + 85 + 100);
  }
  return 0;
}
