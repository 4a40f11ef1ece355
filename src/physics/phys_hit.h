// What ray and sweep queries report (PhysHit), and the callback interfaces
// of their every-hit forms (PhysHitCallback for rays and sweeps,
// PhysCutsCallback for overlaps). The queries themselves are PhysicsClass'
// ray, sweep, cuts and move (physics_world.h) and Actor's sweep and cuts.
#pragma once
#include "math/vec.h"

namespace Platform::PhysX {
class NxActor;
struct NxRaycastHit;
struct NxSweepQueryHit;
} // namespace Platform::PhysX

namespace MV {
namespace Game {
struct Obj;
}

struct PhysHit {
  Int        group = 0;        // of the hit actor (0 without one)
  UInt       face = 0;         // the hit triangle of a mesh, else 0
  Flt        frac = 0;         // where along the ray or motion, 0..1
  Flt        dist = 0;         // distance travelled to the hit
  Vec        pos{0, 0, 0};     // in the world
  Vec        normal{0, 0, 0};  // in the world
  Ptr        user = null;      // of the hit actor
  Game::Obj* obj = null;       // of the hit actor
  Platform::PhysX::NxActor* actor = null; // the hit actor, for Actor::ignored only

  PhysHit() = default;

  // From a ray hit over a ray of that length (frac 0 for length 0).
  void set(const Platform::PhysX::NxRaycastHit& hit, Flt length);
  // From a sweep hit over a motion of that length.
  void setSweep(const Platform::PhysX::NxSweepQueryHit& hit, Flt length);
};

// Told about every hit of a ray or sweep; false stops the query.
struct PhysHitCallback {
  virtual Bool hit(PhysHit& hit) = 0;
  virtual ~PhysHitCallback() = default;
};

// Told about every actor an overlap query finds, with its group, user
// pointer and game object; false stops the query.
struct PhysCutsCallback {
  virtual Bool hit(Int group, Ptr user, Game::Obj* obj) = 0;
  virtual ~PhysCutsCallback() = default;
};
} // namespace MV
