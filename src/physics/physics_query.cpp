// The world's ray and sweep queries and move: PhysHit from the runtime's
// hits, the nearest-hit forms, and the callback forms, whose runtime reports
// turn each hit into a fresh PhysHit.
#include <cmath>

#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/query_shapes.h"
#include "physics/sweep_report.h"
#include "platform/physx/nx_scene.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// What a ray with a record asks for: shape, impact, face index, distance
// and face normal.
constexpr NX::NxU32 RayHints = 91;
// Sweeps: static and dynamic shapes; and every hit.
constexpr NX::NxU32 SweepNearest = NX::NX_SF_STATICS | NX::NX_SF_DYNAMICS;
// For the callback forms; without the all-hits flag a sweep would stop at the closest shape.
constexpr NX::NxU32 SweepAll = SweepNearest | NX::NX_SF_ALL_HITS;

// Fills the actor fields of a hit from its shape. With no shape they are all cleared, so a PhysHit
// used again keeps nothing of an earlier hit.
void SetActor(PhysHit& h, NX::NxShape* shape) {
  NX::NxActor* a = shape ? &shape->getActor() : null;
  h.actor = a;
  h.group = a ? a->getGroup() : 0;
  h.user = a ? a->userData : null;
  h.obj = a ? static_cast<Game::Obj*>(a->getOwner()) : null;
}


// Passes each ray hit on as a PhysHit. It keeps the ray's length because the runtime's hit carries
// a distance, and PhysHit::set needs the length to make a fraction of it.
struct RayReport final : NX::NxUserRaycastReport {
  PhysHitCallback& callback;
  Flt              length;
  RayReport(PhysHitCallback& c, Flt l) : callback(c), length(l) {}
  bool onHit(const NX::NxRaycastHit& h) override {
    PhysHit hit;
    hit.set(h, length);
    // The callback's answer goes straight back to the runtime: true asks for the next hit, false
    // ends the cast.
    return callback.hit(hit);
  }
};
} // namespace

bool SweepReport::onEvent(NX::NxU32 count, NX::NxSweepQueryHit* hits) {
  for (NX::NxU32 i = 0; i < count; i++) {
    // Here t is the fraction of the motion, so 1 is its end and anything beyond is passed over.
    // Written as a negation, the test also drops a t that is not a number.
    if (!(hits[i].t <= 1)) continue;
    PhysHit hit;
    hit.setSweep(hits[i], length);
    // Leaves the remaining hits of the batch untold and stops the sweep.
    if (!callback.hit(hit)) return false;
  }
  return true;
}

// A ray hit comes with its distance, and the fraction is derived: distance 3 on a ray of length 12
// gives frac 0.25. A length of 0 gives frac 0 instead of a division by zero.
void PhysHit::set(const NX::NxRaycastHit& h, Flt length) {
  face = h.faceID;
  dist = h.distance;
  frac = length ? h.distance / length : 0;
  pos = VecFromNxVec3(h.worldImpact);
  normal = VecFromNxVec3(h.worldNormal);
  SetActor(*this, h.shape);
}

// The other way round from set: a sweep hit comes with its fraction, and the distance is derived.
// With t 0.25 and a move of length 8, dist is 2.
void PhysHit::setSweep(const NX::NxSweepQueryHit& h, Flt length) {
  face = h.faceID;
  frac = h.t;
  dist = h.t * length;
  pos = VecFromNxVec3(h.point);
  normal = VecFromNxVec3(h.normal);
  SetActor(*this, h.hitShape);
}

// --- rays -------------------------------------------------------------------------------------

namespace {
// Shared by both nearest-hit forms; skip is the actor the ray passes through, or null for none.
// hit is written on success and left as it was on failure.
Bool Ray(const Vec& start, const Vec& move, PhysHit* hit, UInt groups, const NX::NxActor* skip) {
  if (!PhysX.scene || !QueryFinite(start) || !QueryFinite(move)) return false;
  Flt length = move.length();
  // The negated comparison catches a length of 0 as well as one that is not a number. The second
  // test is still needed after the QueryFinite checks, since finite but huge components can give
  // an infinite length.
  if (!(length > 0) || !std::isfinite(length)) return false; // no direction to cast along
  NX::NxRaycastHit h;
  // The runtime gets a unit direction and the length as the farthest distance: a move of (0, 0,
  // -5) becomes direction (0, 0, -1) with limit 5. That makes h.distance a true distance, as set
  // expects. With no record to fill, no hints are asked for.
  NX::NxShape*     s = PhysX.scene->raycastClosestShape(NX::NxRay(NxVec3FromVec(start), NxVec3FromVec(move / length)),
                                                        NX::NX_ALL_SHAPES, h, groups, length, hit ? RayHints : 0, skip);
  if (!s) return false;
  if (hit) hit->set(h, length);
  return true;
}
} // namespace

Bool PhysicsClass::ray(const Vec& start, const Vec& move, PhysHit* hit, UInt groups) const {
  return Ray(start, move, hit, groups, null);
}
Bool PhysicsClass::ray(const Vec& start, const Vec& move, PhysHit* hit, UInt groups, const Actor& skip) const {
  // An actor that holds nothing passes null here, which makes this the same as the form above.
  return Ray(start, move, hit, groups, skip.actor);
}

void PhysicsClass::ray(const Vec& start, const Vec& move, PhysHitCallback& callback, UInt groups) const {
  CritSectLock cs(lock); // before the runtime's, which the callback runs under
  // Tested under the lock, so the scene found here stays until the cast is over. The tests match
  // those of Ray, but a refused ray simply reports nothing.
  if (!PhysX.scene || !QueryFinite(start) || !QueryFinite(move)) return;
  Flt length = move.length();
  if (!(length > 0) || !std::isfinite(length)) return;
  RayReport report(callback, length);
  // RayHints are always asked for, because every hit is turned into a full PhysHit.
  PhysX.scene->raycastAllShapes(NX::NxRay(NxVec3FromVec(start), NxVec3FromVec(move / length)), report,
                                NX::NX_ALL_SHAPES, groups, length, RayHints);
}

// --- sweeps -----------------------------------------------------------------------------------

namespace {
// Judges the result of a sweep that had room for one hit. h is taken by reference and the sweep
// runs as the first argument, so h is already filled when the body reads it. With found at 0 it is
// not read at all.
Bool Nearest(NX::NxU32 found, const NX::NxSweepQueryHit& h, const Vec& move, PhysHit* hit) {
  if (!found || !(h.t <= 1)) return false;
  if (hit) hit->setSweep(h, move.length());
  return true;
}
// Common end of the box and oriented box sweeps. Unlike a ray, a move of length 0 is let through,
// as a sweep needs no unit direction; dist then comes out as 0.
Bool SweepBox(const NX::NxBox& box, const Vec& move, PhysHit* hit, UInt groups) {
  if (!PhysX.scene || !QueryFinite(move)) return false;
  NX::NxSweepQueryHit h;
  // One slot in &h and no report: the runtime writes its hit there and returns how many it found.
  return Nearest(PhysX.scene->linearOBBSweep(box, NxVec3FromVec(move), SweepNearest, null, 1, &h, null, groups), h,
                 move, hit);
}
Bool SweepCapsule(const NX::NxCapsule& c, const Vec& move, PhysHit* hit, UInt groups) {
  if (!PhysX.scene || !QueryFinite(move)) return false;
  NX::NxSweepQueryHit h;
  return Nearest(PhysX.scene->linearCapsuleSweep(c, NxVec3FromVec(move), SweepNearest, null, 1, &h, null, groups),
                 h, move, hit);
}
void SweepBox(const NX::NxBox& box, const Vec& move, PhysHitCallback& callback, UInt groups) {
  CritSectLock cs(Physics.lock); // before the runtime's, which the callback runs under
  if (!PhysX.scene || !QueryFinite(move)) return;
  // The length goes along because the runtime tells fractions, from which setSweep works out
  // distances.
  SweepReport report(callback, move.length());
  // The reverse of the nearest form: no hit buffer, so the hits go to the report.
  PhysX.scene->linearOBBSweep(box, NxVec3FromVec(move), SweepAll, null, 0, null, &report, groups);
}
void SweepCapsule(const NX::NxCapsule& c, const Vec& move, PhysHitCallback& callback, UInt groups) {
  CritSectLock cs(Physics.lock); // before the runtime's, which the callback runs under
  if (!PhysX.scene || !QueryFinite(move)) return;
  SweepReport report(callback, move.length());
  PhysX.scene->linearCapsuleSweep(c, NxVec3FromVec(move), SweepAll, null, 0, null, &report, groups);
}
} // namespace

Bool PhysicsClass::sweep(const Ball& ball, const Vec& move, PhysHit* hit, UInt groups) const {
  return SweepCapsule(NxCapsuleFrom(ball), move, hit, groups);
}
// The box becomes an oriented one for the runtime, so both kinds share SweepBox.
Bool PhysicsClass::sweep(const Box& box, const Vec& move, PhysHit* hit, UInt groups) const {
  return SweepBox(NxBoxFrom(box), move, hit, groups);
}
Bool PhysicsClass::sweep(const OBox& obox, const Vec& move, PhysHit* hit, UInt groups) const {
  return SweepBox(NxBoxFrom(obox), move, hit, groups);
}
Bool PhysicsClass::sweep(const Capsule& capsule, const Vec& move, PhysHit* hit, UInt groups) const {
  return SweepCapsule(NxCapsuleFrom(capsule), move, hit, groups);
}
Bool PhysicsClass::sweep(const Shape& shape, const Vec& move, PhysHit* hit, UInt groups) const {
  switch (shape.type) {
    case SHAPE_BOX: return sweep(shape.box, move, hit, groups);
    case SHAPE_OBOX: return sweep(shape.obox, move, hit, groups);
    case SHAPE_BALL: return sweep(shape.ball, move, hit, groups);
    case SHAPE_CAPSULE: return sweep(shape.capsule, move, hit, groups);
    default: return false;
  }
}

// The callback forms hold no lock themselves; the helpers take it before they look at the scene.
void PhysicsClass::sweep(const Ball& ball, const Vec& move, PhysHitCallback& callback, UInt groups) const {
  SweepCapsule(NxCapsuleFrom(ball), move, callback, groups);
}
void PhysicsClass::sweep(const Box& box, const Vec& move, PhysHitCallback& callback, UInt groups) const {
  SweepBox(NxBoxFrom(box), move, callback, groups);
}
void PhysicsClass::sweep(const OBox& obox, const Vec& move, PhysHitCallback& callback, UInt groups) const {
  SweepBox(NxBoxFrom(obox), move, callback, groups);
}
void PhysicsClass::sweep(const Capsule& capsule, const Vec& move, PhysHitCallback& callback, UInt groups) const {
  SweepCapsule(NxCapsuleFrom(capsule), move, callback, groups);
}
void PhysicsClass::sweep(const Shape& shape, const Vec& move, PhysHitCallback& callback, UInt groups) const {
  switch (shape.type) {
    case SHAPE_BOX: sweep(shape.box, move, callback, groups); break;
    case SHAPE_OBOX: sweep(shape.obox, move, callback, groups); break;
    case SHAPE_BALL: sweep(shape.ball, move, callback, groups); break;
    case SHAPE_CAPSULE: sweep(shape.capsule, move, callback, groups); break;
    default: break;
  }
}

// --- move -------------------------------------------------------------------------------------

namespace {
// How far along move the shape may go: to the touching point, or all the way.
template <typename S> Vec Allowed(const S& s, const Vec& move, UInt groups) {
  PhysHit h;
  // The fraction scales the move: (4, 0, 0) with a hit at frac 0.25 gives (1, 0, 0), and a hit at
  // frac 0 gives no movement. A sweep that answers false, also for want of a scene, gives the
  // whole move.
  return Physics.sweep(s, move, &h, groups) ? move * h.frac : move;
}
} // namespace

// A move that is not finite leaves the shape where it is.
void PhysicsClass::move(Ball& ball, const Vec& move, UInt groups) const {
  // The test cannot be left to the sweep: it answers false for such a move, which Allowed would
  // take as a free way and add to the position.
  if (QueryFinite(move)) ball.pos += Allowed(ball, move, groups);
}
void PhysicsClass::move(Box& box, const Vec& move, UInt groups) const {
  if (!QueryFinite(move)) return;
  // Worked out once, before either corner changes, so both shift by the same amount and the box
  // keeps its size.
  Vec d = Allowed(box, move, groups);
  box.min += d;
  box.max += d;
}
void PhysicsClass::move(OBox& obox, const Vec& move, UInt groups) const {
  if (QueryFinite(move)) obox.matrix.pos += Allowed(obox, move, groups);
}
void PhysicsClass::move(Capsule& capsule, const Vec& move, UInt groups) const {
  if (QueryFinite(move)) capsule.pos += Allowed(capsule, move, groups);
}
void PhysicsClass::move(Shape& shape, const Vec& move, UInt groups) const {
  switch (shape.type) {
    // The parameter move hides the method of that name, hence this-> in each call.
    case SHAPE_BOX: this->move(shape.box, move, groups); break;
    case SHAPE_OBOX: this->move(shape.obox, move, groups); break;
    case SHAPE_BALL: this->move(shape.ball, move, groups); break;
    case SHAPE_CAPSULE: this->move(shape.capsule, move, groups); break;
    default:
      // Kinds that cannot be swept are shifted without any collision test, but the finite check
      // still holds.
      if (QueryFinite(move)) shape += move;
      break;
  }
}
} // namespace MV
