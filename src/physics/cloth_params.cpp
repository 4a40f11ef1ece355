// Cloth operations on the runtime cloth: the parameters and their flags,
// per-vertex position and velocity, wind, sleep, group, the owning object,
// attachments and pins, the ray and the bounds. Without a runtime cloth the
// setters do nothing and the getters give 0.
#include "animation/cloth.h"
#include "math/scalar.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_cloth.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// Each call checks for the runtime cloth, and for a valid index where a vertex is named, then
// converts its values and passes them on. Setters clamp what they are given, and those for
// optional effects also switch the matching runtime flag. Getters read the runtime back, so they
// give the clamped value rather than the one passed. Attaching and detaching an actor works
// through the runtime shapes it has at that moment.
Bool InRange(Int i, Int n) { return i >= 0 && i < n; }

// Sets or clears a runtime flag by whether the value passed EPS.
void Flag(NX::NxCloth& c, NX::NxU32 flag, Bool on) {
  // The flags are written back as a whole, so they are read first to keep the other switches as
  // they are.
  NX::NxU32 f = c.getFlags();
  c.setFlags(on ? f | flag : f & ~flag);
}
} // namespace

// --- vertices ---------------------------------------------------------------------------------
Vec Cloth::vtxPos(Int i) const {
  // A bad index also gives the zero vector, which a caller cannot tell from a vertex at the
  // origin.
  return _cloth && InRange(i, vtxs()) ? VecFromNxVec3(_cloth->getPosition(NX::NxU32(i))) : Vec(0, 0, 0);
}
Cloth& Cloth::vtxPos(Int i, const Vec& pos) {
  if (_cloth && InRange(i, vtxs())) _cloth->setPosition(NxVec3FromVec(pos), NX::NxU32(i));
  return *this;
}
Vec Cloth::vtxVel(Int i) const {
  return _cloth && InRange(i, vtxs()) ? VecFromNxVec3(_cloth->getVelocity(NX::NxU32(i))) : Vec(0, 0, 0);
}
Cloth& Cloth::vtxVel(Int i, const Vec& vel) {
  if (_cloth && InRange(i, vtxs())) _cloth->setVelocity(NxVec3FromVec(vel), NX::NxU32(i));
  return *this;
}

// --- state ------------------------------------------------------------------------------------
Cloth& Cloth::wind(const Vec& accel) {
  if (_cloth) _cloth->setWindAcceleration(NxVec3FromVec(accel));
  return *this;
}
Vec Cloth::wind() const { return _cloth ? VecFromNxVec3(_cloth->getWindAcceleration()) : Vec(0, 0, 0); }

Cloth& Cloth::obj(Game::Obj* obj) {
  if (_cloth) _cloth->userData = obj;
  return *this;
}
// The cast relies on userData holding nothing but the pointer stored by the setter above.
Game::Obj* Cloth::obj() const { return _cloth ? static_cast<Game::Obj*>(_cloth->userData) : null; }

Cloth& Cloth::group(Byte group) {
  if (_cloth) _cloth->setGroup(group);
  return *this;
}
Byte Cloth::group() const { return _cloth ? Byte(_cloth->getGroup()) : 0; }

Cloth& Cloth::sleep(Bool sleep) {
  if (_cloth) {
    if (sleep) _cloth->putToSleep();
    else _cloth->wakeUp(0.4f);
  }
  return *this;
}
Bool Cloth::sleep() const { return _cloth && _cloth->isSleeping(); }

// --- parameters -------------------------------------------------------------------------------
Cloth& Cloth::thickness(Flt t) {
  if (_cloth) {
    // One value drives both thicknesses; the getter reads back only the first.
    _cloth->setThickness(Sat(t));
    _cloth->setSelfCollisionThickness(Sat(t));
  }
  return *this;
}
Cloth& Cloth::stretching(Flt s) {
  // Stretching is the complement of stiffness: 0.25 gives 0.75. Stiffness stops at 0.0002 rather
  // than 0, so stretching(1) reads back as about 0.9998.
  if (_cloth) _cloth->setStretchingStiffness(Mid(1 - s, 0.0002f, 1.0f));
  return *this;
}
Cloth& Cloth::friction(Flt f) {
  if (_cloth) _cloth->setFriction(Sat(f));
  return *this;
}
Cloth& Cloth::attachmentResponse(Flt r) {
  // AttachFlags reads this coefficient when an attachment is made, so it must be above EPS before
  // a two-way attach.
  if (_cloth) _cloth->setAttachmentResponseCoefficient(Max(r, 0.0f));
  return *this;
}
Cloth& Cloth::bending(Flt b) {
  if (_cloth) {
    const Flt stiffness = Sat(1 - b);
    _cloth->setBendingStiffness(stiffness);
    // The flag follows the stiffness, not the argument: bending 0.25 gives stiffness 0.75 and
    // switches it on, while bending 1 gives 0 and switches it off.
    Flag(*_cloth, NX::NX_CLF_BENDING, stiffness > EPS);
  }
  return *this;
}
Cloth& Cloth::damping(Flt d) {
  if (_cloth) {
    _cloth->setDampingCoefficient(Sat(d));
    // Testing the unclamped value gives the same answer: 3 is stored as 1 with the flag on, -1 as
    // 0 with it off.
    Flag(*_cloth, NX::NX_CLF_DAMPING, d > EPS);
  }
  return *this;
}
Cloth& Cloth::glueVel(Flt v) {
  if (_cloth) {
    _cloth->setMinAdhereVelocity(Max(v, 0.0f));
    Flag(*_cloth, NX::NX_CLF_ADHERE, v > EPS);
  }
  return *this;
}
Cloth& Cloth::response(Flt r) {
  if (_cloth) {
    _cloth->setCollisionResponseCoefficient(Max(r, 0.0f));
    Flag(*_cloth, NX::NX_CLF_COLLISION_TWOWAY, r > EPS);
  }
  return *this;
}
Cloth& Cloth::pressure(Flt p) {
  if (_cloth) {
    _cloth->setPressure(Max(p, 0.0f));
    Flag(*_cloth, NX::NX_CLF_PRESSURE, p > EPS);
  }
  return *this;
}

Flt Cloth::thickness() const { return _cloth ? _cloth->getThickness() : 0; }
Flt Cloth::density() const { return _cloth ? _cloth->getDensity() : 0; }
// Undoes the setter's complement. The check for a cloth stays outside the subtraction, so a
// missing cloth gives 0 and not 1.
Flt Cloth::bending() const { return _cloth ? 1 - _cloth->getBendingStiffness() : 0; }
Flt Cloth::stretching() const { return _cloth ? 1 - _cloth->getStretchingStiffness() : 0; }
Flt Cloth::damping() const { return _cloth ? _cloth->getDampingCoefficient() : 0; }
Flt Cloth::friction() const { return _cloth ? _cloth->getFriction() : 0; }
Flt Cloth::glueVel() const { return _cloth ? _cloth->getMinAdhereVelocity() : 0; }
Flt Cloth::response() const { return _cloth ? _cloth->getCollisionResponseCoefficient() : 0; }
Flt Cloth::attachmentResponse() const { return _cloth ? _cloth->getAttachmentResponseCoefficient() : 0; }
Flt Cloth::pressure() const { return _cloth ? _cloth->getPressure() : 0; }

// --- attachments ------------------------------------------------------------------------------
namespace {
// Two-way lets the cloth pull on the body it hangs from. It is asked for only when the response
// coefficient is above EPS; otherwise the attachment is one-way whatever the caller passed.
NX::NxU32 AttachFlags(const NX::NxCloth& c, Bool two_way) {
  return two_way && c.getAttachmentResponseCoefficient() > EPS ? NX::NxU32(NX::NX_CLOTH_ATTACHMENT_TWOWAY) : 0u;
}
} // namespace

Cloth& Cloth::attach(Bool two_way) {
  // Takes no actor: the runtime picks the shapes that the cloth is colliding with.
  if (_cloth) _cloth->attachToCollidingShapes(AttachFlags(*_cloth, two_way));
  return *this;
}

Cloth& Cloth::attach(Actor& actor, Bool two_way) {
  if (_cloth && actor.actor) {
    NX::NxShape* const* shapes = actor.actor->getShapes();
    for (NX::NxU32 i = 0; i < actor.actor->getNbShapes(); i++)
      _cloth->attachToShape(shapes[i], AttachFlags(*_cloth, two_way));
  }
  return *this;
}

Cloth& Cloth::detach(Actor& actor) {
  if (_cloth && actor.actor) {
    NX::NxShape* const* shapes = actor.actor->getShapes();
    // Goes over all the actor's shapes, as attach does, so it undoes a whole attach.
    for (NX::NxU32 i = 0; i < actor.actor->getNbShapes(); i++) _cloth->detachFromShape(shapes[i]);
  }
  return *this;
}

Cloth& Cloth::attachVtx(Int i, const Vec& pos, Actor* actor, Bool two_way, Bool local) {
  if (!_cloth || !InRange(i, vtxs())) return *this;
  // Without an actor the vertex is pinned to a fixed world point, and two_way and local have no
  // effect.
  if (!actor) {
    _cloth->attachVertexToGlobalPosition(NX::NxU32(i), NxVec3FromVec(pos));
    return *this;
  }
  // An actor that has no runtime body or no shapes leaves the vertex as it was, rather than
  // pinning it to the world.
  if (!actor->actor || !actor->actor->getNbShapes()) return *this;
  NX::NxShape* shape = actor->actor->getShapes()[0];
  const Vec    world = local ? pos * MatrixFromNxMat34(actor->actor->getGlobalPose()) : pos;
  // The runtime wants the point in the shape's own space, so a local point goes out to the world
  // by the actor's pose and back in by the shape's. With no rotation, an actor at (10, 0, 0) and
  // its shape 1 higher, local (0, 3, 0) becomes world (10, 3, 0) and then (0, 2, 0).
  const Vec    in_shape = world / MatrixFromNxMat34(shape->getGlobalPose());
  _cloth->attachVertexToShape(NX::NxU32(i), shape, NxVec3FromVec(in_shape), AttachFlags(*_cloth, two_way));
  return *this;
}

Cloth& Cloth::detachVtx(Int i) {
  if (_cloth && InRange(i, vtxs())) _cloth->freeVertex(NX::NxU32(i));
  return *this;
}

// --- queries ------------------------------------------------------------------------------------
Bool Cloth::ray(const Vec& pos, const Vec& dir, Vec* hit, Int* vtx) const {
  if (!_cloth) return false;
  NX::NxVec3 at;
  NX::NxU32  v = 0;
  // A miss returns before the outputs are written, so hit and vtx keep their old values; either
  // may be null.
  if (!_cloth->raycast(NX::NxRay(NxVec3FromVec(pos), NxVec3FromVec(dir)), at, v)) return false;
  if (hit) *hit = VecFromNxVec3(at);
  if (vtx) *vtx = Int(v);
  return true;
}

Box Cloth::box() const {
  if (!_cloth) return Box(Vec(0, 0, 0));
  NX::NxBounds3 b;
  _cloth->getWorldBounds(b);
  return Box(VecFromNxVec3(b.min), VecFromNxVec3(b.max));
}
} // namespace MV
