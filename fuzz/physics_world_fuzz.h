// Shared by the fuzz targets of physics save data: the one world of the run
// on the physics stand-in, a step of it, and the finite-number check.
#pragma once
#include <cstdlib>

#include "fuzz_util.h"
#include "math/vec.h"
#include "physics/physics_world.h"
#include "platform/physx/harness.h"

namespace MVFuzz {
// The world, made on the first call with `mode` (later calls keep it) and
// deleted at exit, so nothing of the runtime outlives the run. Each call
// empties the stand-in's call log: it notes every actor made, and over a
// few million inputs it alone outgrew the fuzzer's memory limit.
inline void PhysicsWorld(MV::CONTROLLER_SLOPE_SLIDING_MODE mode) {
  static const bool world = [mode] {
    std::atexit([] { MV::Physics.del(); });
    return MV::Physics.createTry(mode, false, u"physx/");
  }();
  FUZZ_CHECK(world);
  Platform::PhysX::Log().clear();
}

// One simulation step of a 60th of a second.
inline void PhysicsStep() {
  MV::Physics.startSimulation(1.0f / 60);
  MV::Physics.stopSimulation();
}

inline bool FiniteVec(const MV::Vec& v) { return v.x - v.x == 0 && v.y - v.y == 0 && v.z - v.z == 0; }
} // namespace MVFuzz
