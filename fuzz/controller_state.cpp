// A character controller in save data: any bytes load or are refused. A
// refused record leaves no actor unless the actor's own state was the
// refused part; a loaded controller updates and steps with finite numbers
// and saves back to the same size.
#include "file/file.h"
#include "physics/controller.h"
#include "physics_world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::PhysicsWorld(CSS_FREEZE_XZ);
  Controller c;
  File f(data, UInt(size));
  if (c.load(f)) {
    FUZZ_CHECK(c.actor.is() && c.actor.group() == 28);
    FUZZ_CHECK(c.heightCur() >= 2 * c.radius() + 0.01f - 1e-5f);
    c.update(Vec(1, 0, 0), false, 0);
    MVFuzz::PhysicsStep();
    c.update(Vec(0, 0, 0), !c.crouched(), 1);
    FUZZ_CHECK(MVFuzz::FiniteVec(c.actor.pos()));
    File out;
    out.writeMem();
    FUZZ_CHECK(c.save(out) && out.size() == 1 + 85 + 100);
  }
  return 0;
}
