// The world's overlap queries: whether anything overlaps a shape, and every
// overlapping actor through a report that tells an actor again only when
// another came between.
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/query_shapes.h"
#include "platform/physx/nx_scene.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// Turns the runtime's batches of shapes into callback hits for actors. One report serves a whole
// query, so last carries over from one batch to the next and an actor whose shapes are split
// between two batches is not told twice at the seam.
struct CutsReport final : NX::NxUserEntityReport<NX::NxShape*> {
  PhysCutsCallback& callback;
  NX::NxActor*      last = null; // of the shape just before
  explicit CutsReport(PhysCutsCallback& c) : callback(c) {}
  bool onEvent(NX::NxU32 count, NX::NxShape** shapes) override {
    for (NX::NxU32 i = 0; i < count; i++) {
      NX::NxActor& a = shapes[i]->getActor();
      // Compares with the previous shape's actor alone, with no list of those already told: shapes
      // of actors A, A, B, A give the hits A, B, A. A callback that needs distinct actors must
      // sort out the repeats itself.
      if (&a == last) continue;
      last = &a;
      // A false from the callback drops the rest of this batch and tells the runtime to stop the
      // query.
      if (!callback.hit(a.getGroup(), a.userData, static_cast<Game::Obj*>(a.getOwner()))) return false;
    }
    return true;
  }
};

// The scene test is what lets the callers below use PhysX.scene at once, so it must come before
// any use of the scene.
Bool Usable(const Vec& v) { return PhysX.scene && QueryFinite(v); }
} // namespace

Bool PhysicsClass::cuts(const Ball& ball, UInt groups) const {
  // The && keeps the scene from being touched when Usable fails. No callback runs here, so the
  // physics lock is not needed.
  return Usable(ball.pos) && PhysX.scene->checkOverlapSphere(NxSphereFrom(ball), NX::NX_ALL_SHAPES, groups);
}
Bool PhysicsClass::cuts(const Box& box, UInt groups) const {
  return Usable(box.min) && PhysX.scene->checkOverlapAABB(NxBoundsFrom(box), NX::NX_ALL_SHAPES, groups);
}
Bool PhysicsClass::cuts(const OBox& obox, UInt groups) const {
  return Usable(obox.matrix.pos) && PhysX.scene->checkOverlapOBB(NxBoxFrom(obox), NX::NX_ALL_SHAPES, groups);
}
Bool PhysicsClass::cuts(const Capsule& capsule, UInt groups) const {
  return Usable(capsule.pos) && PhysX.scene->checkOverlapCapsule(NxCapsuleFrom(capsule), NX::NX_ALL_SHAPES, groups);
}
Bool PhysicsClass::cuts(const Shape& shape, UInt groups) const {
  switch (shape.type) {
    case SHAPE_BOX: return cuts(shape.box, groups);
    case SHAPE_OBOX: return cuts(shape.obox, groups);
    case SHAPE_BALL: return cuts(shape.ball, groups);
    case SHAPE_CAPSULE: return cuts(shape.capsule, groups);
    // Kinds without an overlap test here count as overlapping nothing.
    default: return false;
  }
}

void PhysicsClass::cuts(const Ball& ball, PhysCutsCallback& callback, UInt groups) const {
  // Taken before the scene is tested too, so del, which takes the same lock, cannot release the
  // scene between the test and the query.
  CritSectLock cs(lock); // before the runtime's, which the callback runs under
  if (!Usable(ball.pos)) return;
  CutsReport r(callback);
  // No result array is given (0 and null), so shapes arrive through r, which lives on the stack
  // for the length of the call.
  PhysX.scene->overlapSphereShapes(NxSphereFrom(ball), NX::NX_ALL_SHAPES, 0, null, &r, groups, true);
}
void PhysicsClass::cuts(const Box& box, PhysCutsCallback& callback, UInt groups) const {
  CritSectLock cs(lock); // before the runtime's, which the callback runs under
  if (!Usable(box.min)) return;
  CutsReport r(callback);
  PhysX.scene->overlapAABBShapes(NxBoundsFrom(box), NX::NX_ALL_SHAPES, 0, null, &r, groups, true);
}
void PhysicsClass::cuts(const OBox& obox, PhysCutsCallback& callback, UInt groups) const {
  CritSectLock cs(lock); // before the runtime's, which the callback runs under
  if (!Usable(obox.matrix.pos)) return;
  CutsReport r(callback);
  PhysX.scene->overlapOBBShapes(NxBoxFrom(obox), NX::NX_ALL_SHAPES, 0, null, &r, groups, true);
}
void PhysicsClass::cuts(const Capsule& capsule, PhysCutsCallback& callback, UInt groups) const {
  CritSectLock cs(lock); // before the runtime's, which the callback runs under
  if (!Usable(capsule.pos)) return;
  CutsReport r(callback);
  PhysX.scene->overlapCapsuleShapes(NxCapsuleFrom(capsule), NX::NX_ALL_SHAPES, 0, null, &r, groups, true);
}
void PhysicsClass::cuts(const Shape& shape, PhysCutsCallback& callback, UInt groups) const {
  // No lock at this level: the overload chosen takes it. Other kinds report nothing.
  switch (shape.type) {
    case SHAPE_BOX: cuts(shape.box, callback, groups); break;
    case SHAPE_OBOX: cuts(shape.obox, callback, groups); break;
    case SHAPE_BALL: cuts(shape.ball, callback, groups); break;
    case SHAPE_CAPSULE: cuts(shape.capsule, callback, groups); break;
    default: break;
  }
}
} // namespace MV
