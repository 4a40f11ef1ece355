// SweepReport: the runtime's report for sweeps with a callback; each hit
// with t ≤ 1 becomes a fresh PhysHit. Shared by the world's and the actors'
// sweeps.
#pragma once
#include "physics/phys_hit.h"
#include "platform/physx/nx_query.h"

namespace MV {
struct SweepReport final : Platform::PhysX::NxUserEntityReport<Platform::PhysX::NxSweepQueryHit> {
  PhysHitCallback& callback;
  Flt              length; // of the motion, for the hits' distances
  SweepReport(PhysHitCallback& c, Flt l) : callback(c), length(l) {}
  // Defined in physics_query.cpp.
  bool onEvent(Platform::PhysX::NxU32 count, Platform::PhysX::NxSweepQueryHit* hits) override;
};
} // namespace MV
