// The physics world and its neighbours: a destructible mesh's part by valid
// index; the world's setting getters, which read their members without a
// lock; the overlap, ray, sweep and move queries, which scripts call
// without an object (they ask the one world); the button-state bit tests.
// The lists name these with via=; a method's object comes first.
#pragma once
#include <cassert>

#include "physics/destruct_mesh.h"
#include "physics/phys_hit.h"
#include "physics/physics_world.h"
#include "script/script_fault.h"

namespace MV::Departure {
// --- destructible meshes ----------------------------------------------------------------------
// Parts by valid index: another index is the script's fault, raised before
// any part is reached.
inline DestructMesh::Part& DestructMeshPartAt(DestructMesh& m, Int i) { return m.part(ScriptIndex(i, m.parts())); }
inline Bool DestructMeshSave(DestructMesh& m, const Str& name) { return m.save(name); }

// --- the world's settings ---------------------------------------------------------------------
// The runtime steps only inside stopSimulation, on the thread that started
// the step, so these plain reads need no lock; a script reading them while
// another thread's step is under way would break that.
inline void AssertNoForeignStep(const PhysicsClass& p) {
  (void)p;
  assert((!p.stepping() || p.lock.owned()) && "a physics step of another thread is under way");
}
inline Bool PhysicsUpdated(const PhysicsClass& p) { return AssertNoForeignStep(p), p.updated(); }
inline Flt  PhysicsUpdatedTime(const PhysicsClass& p) { return AssertNoForeignStep(p), p.updatedTime(); }
inline Flt  PhysicsSimulationTime(const PhysicsClass& p) { return AssertNoForeignStep(p), p.simulationTime(); }
inline Bool PhysicsHw(const PhysicsClass& p) { return AssertNoForeignStep(p), p.hw(); }
inline Bool PhysicsCcd(const PhysicsClass& p) { return AssertNoForeignStep(p), p.ccd(); }
inline Flt  PhysicsSkin(const PhysicsClass& p) { return AssertNoForeignStep(p), p.skin(); }
inline Vec  PhysicsGravity(const PhysicsClass& p) { return AssertNoForeignStep(p), p.gravity(); }
inline Int  PhysicsPrecision(const PhysicsClass& p) { return AssertNoForeignStep(p), p.precision(); }
inline PHYS_TIMESTEP_MODE PhysicsTimestep(const PhysicsClass& p) { return AssertNoForeignStep(p), p.timestep(); }

// --- queries of the one world -----------------------------------------------------------------
inline Bool PhysicsCutsBox(const Box& s, UInt groups) { return Physics.cuts(s, groups); }
inline Bool PhysicsCutsOBox(const OBox& s, UInt groups) { return Physics.cuts(s, groups); }
inline Bool PhysicsCutsBall(const Ball& s, UInt groups) { return Physics.cuts(s, groups); }
inline Bool PhysicsCutsCapsule(const Capsule& s, UInt groups) { return Physics.cuts(s, groups); }
inline Bool PhysicsCutsShape(const Shape& s, UInt groups) { return Physics.cuts(s, groups); }
inline void PhysicsCutsBoxEach(const Box& s, PhysCutsCallback& c, UInt groups) { Physics.cuts(s, c, groups); }
inline void PhysicsCutsOBoxEach(const OBox& s, PhysCutsCallback& c, UInt groups) { Physics.cuts(s, c, groups); }
inline void PhysicsCutsBallEach(const Ball& s, PhysCutsCallback& c, UInt groups) { Physics.cuts(s, c, groups); }
inline void PhysicsCutsCapsuleEach(const Capsule& s, PhysCutsCallback& c, UInt groups) { Physics.cuts(s, c, groups); }
inline void PhysicsCutsShapeEach(const Shape& s, PhysCutsCallback& c, UInt groups) { Physics.cuts(s, c, groups); }
inline Bool PhysicsRay(const Vec& start, const Vec& move, PhysHit* hit, UInt groups) {
  return Physics.ray(start, move, hit, groups);
}
inline void PhysicsRayEach(const Vec& start, const Vec& move, PhysHitCallback& c, UInt groups) {
  Physics.ray(start, move, c, groups);
}
inline Bool PhysicsSweepBox(const Box& s, const Vec& move, PhysHit* hit, UInt groups) {
  return Physics.sweep(s, move, hit, groups);
}
inline Bool PhysicsSweepOBox(const OBox& s, const Vec& move, PhysHit* hit, UInt groups) {
  return Physics.sweep(s, move, hit, groups);
}
inline Bool PhysicsSweepBall(const Ball& s, const Vec& move, PhysHit* hit, UInt groups) {
  return Physics.sweep(s, move, hit, groups);
}
inline Bool PhysicsSweepCapsule(const Capsule& s, const Vec& move, PhysHit* hit, UInt groups) {
  return Physics.sweep(s, move, hit, groups);
}
inline Bool PhysicsSweepShape(const Shape& s, const Vec& move, PhysHit* hit, UInt groups) {
  return Physics.sweep(s, move, hit, groups);
}
inline void PhysicsSweepBoxEach(const Box& s, const Vec& move, PhysHitCallback& c, UInt groups) {
  Physics.sweep(s, move, c, groups);
}
inline void PhysicsSweepOBoxEach(const OBox& s, const Vec& move, PhysHitCallback& c, UInt groups) {
  Physics.sweep(s, move, c, groups);
}
inline void PhysicsSweepBallEach(const Ball& s, const Vec& move, PhysHitCallback& c, UInt groups) {
  Physics.sweep(s, move, c, groups);
}
inline void PhysicsSweepCapsuleEach(const Capsule& s, const Vec& move, PhysHitCallback& c, UInt groups) {
  Physics.sweep(s, move, c, groups);
}
inline void PhysicsSweepShapeEach(const Shape& s, const Vec& move, PhysHitCallback& c, UInt groups) {
  Physics.sweep(s, move, c, groups);
}
inline void PhysicsMoveBox(Box& s, const Vec& move, UInt groups) { Physics.move(s, move, groups); }
inline void PhysicsMoveOBox(OBox& s, const Vec& move, UInt groups) { Physics.move(s, move, groups); }
inline void PhysicsMoveBall(Ball& s, const Vec& move, UInt groups) { Physics.move(s, move, groups); }
inline void PhysicsMoveCapsule(Capsule& s, const Vec& move, UInt groups) { Physics.move(s, move, groups); }
inline void PhysicsMoveShape(Shape& s, const Vec& move, UInt groups) { Physics.move(s, move, groups); }

// --- button states ---------------------------------------------------------------------------
// Bit 0 held, 1 pushed, 2 released, 3 double-clicked; the other bits are
// no state and answer nothing.
inline Bool ButtonOn(Byte state) { return (state >> 0) & 1; }
inline Bool ButtonPd(Byte state) { return (state >> 1) & 1; }
inline Bool ButtonRs(Byte state) { return (state >> 2) & 1; }
inline Bool ButtonDb(Byte state) { return (state >> 3) & 1; }
} // namespace MV::Departure
