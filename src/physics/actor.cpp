// What can be read and changed on a created actor: body, pose, motion,
// flags, groups, owners, pair filtering and forces. Each call goes straight
// to the runtime actor; only ignore and ignored take the physics lock.
#include "physics/actor.h"

#include "base/crit_sect.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_scene.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// The shapes of an actor, and its first one (null without shapes).
NX::NxShape* FirstShape(const NX::NxActor& a) { return a.getNbShapes() ? a.getShapes()[0] : null; }
// The shape array is fetched once, so f must not add or remove shapes. An actor without shapes
// starts at -1 and f is not called.
template <typename F> void EachShape(NX::NxActor& a, F f) {
  NX::NxShape* const* s = a.getShapes();
  for (Int i = Int(a.getNbShapes()) - 1; i >= 0; i--) f(*s[i]); // last first
}

// The three flags that collision(false) raises.
constexpr NX::NxU32 NoCollision =
    NX::NX_AF_DISABLE_COLLISION | NX::NX_AF_DISABLE_RESPONSE | NX::NX_AF_FLUID_DISABLE_COLLISION;
// Passed to wakeUp wherever this code wakes a body, so that it stays awake long enough for motion
// to begin.
constexpr NX::NxReal WakeSeconds = 1;

void BodyFlag(NX::NxActor& a, NX::NxBodyFlag f, Bool on) {
  if (on) a.raiseBodyFlag(f);
  else a.clearBodyFlag(f);
}
} // namespace

// --- body ---------------------------------------------------------------------------------

Flt Actor::mass() const { return actor ? actor->getMass() : 0; }
// As with the setters below, nothing happens without a created actor, and *this is returned either
// way so that calls can be chained.
Actor& Actor::mass(Flt m) {
  if (actor) actor->setMass(m);
  return *this;
}
Flt Actor::energy() const { return actor ? actor->computeKineticEnergy() : 0; }
Flt Actor::damping() const { return actor ? actor->getLinearDamping() : 0; }
Actor& Actor::damping(Flt d) {
  if (actor) actor->setLinearDamping(d);
  return *this;
}
Flt Actor::adamping() const { return actor ? actor->getAngularDamping() : 0; }
Actor& Actor::adamping(Flt d) {
  if (actor) actor->setAngularDamping(d);
  return *this;
}
Flt Actor::maxAngVel() const { return actor ? actor->getMaxAngularVelocity() : 0; }
Actor& Actor::maxAngVel(Flt max) {
  if (actor) actor->setMaxAngularVelocity(max);
  return *this;
}
Vec Actor::massCenterL() const { return actor ? VecFromNxVec3(actor->getCMassLocalPose().t) : Vec(0, 0, 0); }
// c is in the actor's own frame; massCenterW takes and gives the same point in world space.
Actor& Actor::massCenterL(const Vec& c) {
  if (actor) actor->setCMassOffsetLocalPosition(NxVec3FromVec(c));
  return *this;
}
Vec Actor::massCenterW() const { return actor ? VecFromNxVec3(actor->getCMassGlobalPose().t) : Vec(0, 0, 0); }
Actor& Actor::massCenterW(const Vec& c) {
  if (actor) actor->setCMassOffsetGlobalPosition(NxVec3FromVec(c));
  return *this;
}

// --- pose and motion ----------------------------------------------------------------------

Vec Actor::pos() const { return actor ? VecFromNxVec3(actor->getGlobalPosition()) : Vec(0, 0, 0); }
// Puts the body there at once, without travelling. For a kinematic body that should sweep to the
// place and push what it meets, use kinematicMoveTo.
Actor& Actor::pos(const Vec& p) {
  if (actor) actor->setGlobalPosition(NxVec3FromVec(p));
  return *this;
}
// Without an actor this is the identity, not zeros, so the result can still be used as a
// transform.
Matrix3 Actor::orn() const { return actor ? Matrix3FromNxMat33(actor->getGlobalOrientation()) : MatrixIdentity3; }
Actor& Actor::orn(const Matrix3& m) {
  if (actor) actor->setGlobalOrientation(NxMat33FromMatrix3(m));
  return *this;
}
Matrix Actor::matrix() const { return actor ? MatrixFromNxMat34(actor->getGlobalPose()) : MatrixIdentity; }
Actor& Actor::matrix(const Matrix& m) {
  if (actor) actor->setGlobalPose(NxMat34FromMatrix(m));
  return *this;
}
Vec Actor::vel() const { return actor ? VecFromNxVec3(actor->getLinearVelocity()) : Vec(0, 0, 0); }
Actor& Actor::vel(const Vec& v) {
  if (actor) actor->setLinearVelocity(NxVec3FromVec(v));
  return *this;
}
Vec Actor::angVel() const { return actor ? VecFromNxVec3(actor->getAngularVelocity()) : Vec(0, 0, 0); }
Actor& Actor::angVel(const Vec& v) {
  if (actor) actor->setAngularVelocity(NxVec3FromVec(v));
  return *this;
}
// p is given in the body's own frame here and in world space in pointVelW.
Vec Actor::pointVelL(const Vec& p) const {
  return actor ? VecFromNxVec3(actor->getLocalPointVelocity(NxVec3FromVec(p))) : Vec(0, 0, 0);
}
Vec Actor::pointVelW(const Vec& p) const {
  return actor ? VecFromNxVec3(actor->getPointVelocity(NxVec3FromVec(p))) : Vec(0, 0, 0);
}
Bool Actor::sleep() const { return actor && actor->isSleeping(); }
Actor& Actor::sleep(Bool on) {
  if (actor) {
    if (on) actor->putToSleep();
    else actor->wakeUp(WakeSeconds);
  }
  return *this;
}
Flt Actor::sleepEnergy() const { return actor ? actor->getSleepEnergyThreshold() : 0; }
Actor& Actor::sleepEnergy(Flt e) {
  if (actor) actor->setSleepEnergyThreshold(e);
  return *this;
}

// --- flags --------------------------------------------------------------------------------

Bool Actor::freezePosX() const { return actor && actor->readBodyFlag(NX::NX_BF_FROZEN_POS_X); }
Bool Actor::freezePosY() const { return actor && actor->readBodyFlag(NX::NX_BF_FROZEN_POS_Y); }
Bool Actor::freezePosZ() const { return actor && actor->readBodyFlag(NX::NX_BF_FROZEN_POS_Z); }
Bool Actor::freezePos() const { return actor && actor->readBodyFlag(NX::NX_BF_FROZEN_POS); }
Bool Actor::freezeRot() const { return actor && actor->readBodyFlag(NX::NX_BF_FROZEN_ROT); }
Actor& Actor::freezePosX(Bool on) {
  if (actor) BodyFlag(*actor, NX::NX_BF_FROZEN_POS_X, on);
  return *this;
}
Actor& Actor::freezePosY(Bool on) {
  if (actor) BodyFlag(*actor, NX::NX_BF_FROZEN_POS_Y, on);
  return *this;
}
Actor& Actor::freezePosZ(Bool on) {
  if (actor) BodyFlag(*actor, NX::NX_BF_FROZEN_POS_Z, on);
  return *this;
}
// NX_BF_FROZEN_POS is the three axis bits together, so freezePos(false) also releases an axis that
// was frozen alone through freezePosX, freezePosY or freezePosZ.
Actor& Actor::freezePos(Bool on) {
  if (actor) BodyFlag(*actor, NX::NX_BF_FROZEN_POS, on);
  return *this;
}
Actor& Actor::freezeRot(Bool on) {
  if (actor) BodyFlag(*actor, NX::NX_BF_FROZEN_ROT, on);
  return *this;
}

Bool Actor::kinematic() const { return actor && actor->readBodyFlag(NX::NX_BF_KINEMATIC); }
Actor& Actor::kinematic(Bool on) {
  // Acts on a real change only, so a repeated kinematic(false) does not wake a resting body.
  if (actor && on != kinematic()) {
    BodyFlag(*actor, NX::NX_BF_KINEMATIC, on);
    // A body that returns to the simulation may be asleep, and would hang where it is until
    // something touched it.
    if (!on) actor->wakeUp(WakeSeconds);
  }
  return *this;
}

// The runtime flag is the negative one, so both directions are inverted. Without an actor the
// answer is true, the state of a body with no flag raised.
Bool Actor::gravity() const { return !actor || !actor->readBodyFlag(NX::NX_BF_DISABLE_GRAVITY); }
Actor& Actor::gravity(Bool on) {
  if (actor) BodyFlag(*actor, NX::NX_BF_DISABLE_GRAVITY, !on);
  return *this;
}

// Reads one flag of the three that the setter changes; a body with only its collision response
// disabled elsewhere still counts as colliding.
Bool Actor::collision() const { return !actor || !actor->readActorFlag(NX::NX_AF_DISABLE_COLLISION); }
Actor& Actor::collision(Bool on) {
  if (actor) {
    // The cast is needed because the three flags joined are a plain number, not a value of the
    // enumeration.
    if (on) actor->clearActorFlag(NX::NxActorFlag(NoCollision));
    else actor->raiseActorFlag(NX::NxActorFlag(NoCollision));
  }
  return *this;
}

Bool Actor::ray() const {
  // The first shape answers for all of them, which holds as long as the flag is changed through
  // ray(on), since that sets every shape alike. With no shapes the answer is true.
  NX::NxShape* s = actor ? FirstShape(*actor) : null;
  return !s || !s->getFlag(NX::NX_SF_DISABLE_RAYCASTING);
}
Actor& Actor::ray(Bool on) {
  if (actor) EachShape(*actor, [&](NX::NxShape& s) { s.setFlag(NX::NX_SF_DISABLE_RAYCASTING, !on); });
  return *this;
}

Bool Actor::trigger() const {
  NX::NxShape* s = actor ? FirstShape(*actor) : null;
  // One of the three events is enough to count as a trigger; the setter switches them together
  // through NX_TRIGGER_ENABLE.
  return s && (s->getFlag(NX::NX_TRIGGER_ON_ENTER) || s->getFlag(NX::NX_TRIGGER_ON_LEAVE) ||
               s->getFlag(NX::NX_TRIGGER_ON_STAY));
}
Actor& Actor::trigger(Bool on) {
  if (actor) EachShape(*actor, [&](NX::NxShape& s) { s.setFlag(NX::NX_TRIGGER_ENABLE, on); });
  return *this;
}

Bool Actor::ccd() const {
  NX::NxShape* s = actor ? FirstShape(*actor) : null;
  return s && s->getCCDSkeleton();
}
Actor& Actor::ccd(Bool on) {
  if (actor) {
    // All shapes point to the one skeleton kept in PhysX, so it has to outlive them. While that
    // pointer is null, ccd(true) acts like ccd(false), and ccd() reads false.
    NX::NxCCDSkeleton* skeleton = on ? PhysX.ccdSkeleton : null;
    EachShape(*actor, [&](NX::NxShape& s) { s.setCCDSkeleton(skeleton); });
    // Asleep and awake again: the body picks up its shapes' new sweeps. The
    // runtime stops a body it puts to sleep; the actor keeps moving as it did.
    NX::NxVec3 v = actor->getLinearVelocity(), w = actor->getAngularVelocity();
    // Both velocities must have been read before this call, which clears them.
    actor->putToSleep();
    // A body that was asleep before the change ends up awake as well, whichever way ccd was
    // switched.
    actor->wakeUp(WakeSeconds);
    actor->setLinearVelocity(v);
    actor->setAngularVelocity(w);
  }
  return *this;
}

// --- groups, material, owners -------------------------------------------------------------

Byte Actor::group() const { return actor ? Byte(actor->getGroup()) : 0; }
Actor& Actor::group(Byte g) {
  if (actor) {
    // Shapes get the same limited value, so no table of 32 groups is indexed past its end.
    if (g > 31) g = 31;
    actor->setGroup(g);
    EachShape(*actor, [&](NX::NxShape& s) { s.setGroup(g); });
  }
  return *this;
}
Byte Actor::dominance() const { return actor ? Byte(actor->getDominanceGroup()) : 0; }
Actor& Actor::dominance(Byte g) {
  if (actor) actor->setDominanceGroup(g);
  return *this;
}
Byte Actor::material() const {
  // As with ray, the first shape stands for all; material(m) keeps them equal. Without shapes the
  // result is 0.
  NX::NxShape* s = actor ? FirstShape(*actor) : null;
  return s ? Byte(s->getMaterial()) : 0;
}
Actor& Actor::material(Byte m) {
  if (actor) EachShape(*actor, [&](NX::NxShape& s) { s.setMaterial(m); });
  return *this;
}
Ptr Actor::user() const { return actor ? actor->userData : null; }
Actor& Actor::user(Ptr u) {
  // Only the pointer is kept; what it points to stays the caller's to manage.
  if (actor) actor->userData = u;
  return *this;
}
// The cast is unchecked, so the owner set on the runtime actor has to be a Game::Obj.
Game::Obj* Actor::obj() const { return actor ? static_cast<Game::Obj*>(actor->getOwner()) : null; }
Actor& Actor::obj(Game::Obj* o) {
  if (actor) actor->setOwner(o);
  return *this;
}

Actor& Actor::ignore(const Actor& other, Bool ignore) {
  // A pair needs two different created actors; anything else is silently left alone.
  if (actor && other.actor && actor != other.actor) {
    CritSectLock cs(Physics.lock);
    // Tested under the lock, so the scene seen here is the one used on the next line. Turning
    // ignoring off writes NX_NOTIFY_ALL as the pair's flags rather than restoring what they were
    // before.
    if (PhysX.scene)
      PhysX.scene->setActorPairFlags(*actor, *other.actor, ignore ? NX::NX_IGNORE_PAIR : NX::NX_NOTIFY_ALL);
  }
  return *this;
}
Bool Actor::ignored(const Actor& other) const {
  // Answered before the lock is taken, as nothing shared has been read yet.
  if (!actor || !other.actor) return false;
  CritSectLock cs(Physics.lock);
  return PhysX.scene && (PhysX.scene->getActorPairFlags(*actor, *other.actor) & NX::NX_IGNORE_PAIR);
}

Actor& Actor::active(Bool on) {
  // Sleep comes last because kinematic(false) wakes the body by itself. Switched off, the actor
  // neither collides nor is hit by rays, is held as kinematic and sleeps; switched on, each of
  // these is undone and it is awake.
  collision(on).ray(on).kinematic(!on).sleep(!on);
  // Only after kinematic is cleared, since velocities do not drive a kinematic body. It starts
  // from rest instead of resuming an old motion.
  if (on) vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  return *this;
}

// --- kinematic moves and forces -----------------------------------------------------------

Actor& Actor::kinematicMoveTo(const Vec& p) {
  // Sets a target that a kinematic body reaches during the next simulation step, so its contacts
  // see a movement and not a jump. The overloads for orientation and full pose work the same way.
  if (actor) actor->moveGlobalPosition(NxVec3FromVec(p));
  return *this;
}
Actor& Actor::kinematicMoveTo(const Matrix3& m) {
  if (actor) actor->moveGlobalOrientation(NxMat33FromMatrix3(m));
  return *this;
}
Actor& Actor::kinematicMoveTo(const Matrix& m) {
  if (actor) actor->moveGlobalPose(NxMat34FromMatrix(m));
  return *this;
}

namespace {
void Push(NX::NxActor* a, const Vec& f, NX::NxForceMode mode) {
  // The last argument wakes a sleeping body, which would otherwise not react to the push.
  if (a) a->addForce(NxVec3FromVec(f), mode, true);
}
void PushAt(NX::NxActor* a, const Vec& f, const Vec& p, NX::NxForceMode mode) {
  // p is in world space. A push whose line misses the mass centre also turns the body.
  if (a) a->addForceAtPos(NxVec3FromVec(f), NxVec3FromVec(p), mode, true);
}
} // namespace

// The modes differ in how mass and step time enter. For mass 2, a vector of length 6 and a step of
// 0.5 s, the speed gained is 1.5 by addForce (6 * 0.5 / 2), 3 by addImpulse (6 / 2), 6 by addVel
// and 3 by addAccel (6 * 0.5).
Actor& Actor::addForce(const Vec& f) { return Push(actor, f, NX::NX_FORCE), *this; }
Actor& Actor::addForce(const Vec& f, const Vec& p) { return PushAt(actor, f, p, NX::NX_FORCE), *this; }
Actor& Actor::addImpulse(const Vec& f) { return Push(actor, f, NX::NX_IMPULSE), *this; }
Actor& Actor::addImpulse(const Vec& f, const Vec& p) { return PushAt(actor, f, p, NX::NX_IMPULSE), *this; }
Actor& Actor::addVel(const Vec& f) { return Push(actor, f, NX::NX_VELOCITY_CHANGE), *this; }
Actor& Actor::addVel(const Vec& f, const Vec& p) { return PushAt(actor, f, p, NX::NX_VELOCITY_CHANGE), *this; }
Actor& Actor::addAccel(const Vec& f) { return Push(actor, f, NX::NX_ACCELERATION), *this; }
Actor& Actor::addAccel(const Vec& f, const Vec& p) { return PushAt(actor, f, p, NX::NX_ACCELERATION), *this; }
Actor& Actor::addTorque(const Vec& t) {
  // Uses the force mode, so the turn gained depends on the body's inertia and on the step time; it
  // wakes the body as the pushes do.
  if (actor) actor->addTorque(NxVec3FromVec(t), NX::NX_FORCE, true);
  return *this;
}
} // namespace MV
