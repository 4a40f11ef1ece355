// Shared by the fuzz targets of controller save data: what a controller of
// either kind that loaded must do. It stands in its group at a height its
// caps fit, updates and steps with finite numbers, crouches or stands and
// jumps, and saves back to `saved_size` bytes.
#pragma once
#include "file/file.h"
#include "math/vec.h"
#include "physics_world_fuzz.h"

namespace MVFuzz {
template <class ControllerKind>
void CheckLoadedController(ControllerKind& c, MV::I64 saved_size) {
  FUZZ_CHECK(c.actor.is() && c.actor.group() == 28);
  FUZZ_CHECK(c.heightCur() >= 2 * c.radius() + 0.01f - 1e-5f);
  c.update(MV::Vec(1, 0, 0), false, 0);
  PhysicsStep();
  c.update(MV::Vec(0, 0, 0), !c.crouched(), 1);
  FUZZ_CHECK(FiniteVec(c.actor.pos()));
  MV::File out;
  out.writeMem();
  FUZZ_CHECK(c.save(out) && out.size() == saved_size);
}
} // namespace MVFuzz
