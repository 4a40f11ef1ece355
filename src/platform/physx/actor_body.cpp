// The body of a dynamic actor: mass frame, mass, damping, velocities,
// forces, body flags and sleep. Static actors answer 0 and change nothing.
#include <cmath>
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Recursive, because public methods call one another with the lock held: addForce enters wakeUp,
// and setCMassOffsetLocalPosition enters setCMassOffsetLocalPose. A plain mutex would deadlock
// there.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

// Bullet damps by (1 - d) per second; the runtime's damping c is a rate,
// dv/dt = -c v, which is the same with d = 1 - e^-c.
btScalar BulletDamping(NxReal c) { return c > 0 ? btScalar(1) - std::exp(-c) : 0; }
} // namespace

// Hands the stored mass, moments and scene gravity to Bullet; the setters call it after changing a
// field. The caller holds the scene lock.
void ActorImpl::applyMassProps() {
  if (!body) return;
  // A kinematic body pushes without being pushed; it keeps its mass for the user.
  if (kinematic()) {
    body->setMassProps(0, btVector3(0, 0, 0));
    // Massless is static to Bullet; a kinematic body is not.
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    body->setMassProps(mass, inertia);
  }
  // setMassProps changes only the inverse inertia in the body's own frame. This turns it into the
  // world, so a torque impulse before the next step already meets the new moments.
  body->updateInertiaTensor();
  // Bullet turns this acceleration into a force with the body's current mass, so it has to follow
  // setMassProps.
  if (!kinematic() && !(bodyFlags & NX_BF_DISABLE_GRAVITY)) {
    NxVec3 g;
    scene.getGravity(g);
    body->setGravity(Bt(g));
  }
}

// From e = v²/2 comes v = sqrt(2e): a threshold of 0.005 gives a speed of 0.1, used for both
// linear and angular motion. The setter clamps negatives to 0, which keeps the root defined.
void ActorImpl::applySleepThresholds() {
  // The runtime's threshold is an energy per unit mass; Bullet's are speeds.
  btScalar speed = std::sqrt(2 * sleepEnergy);
  body->setSleepingThresholds(speed, speed);
}

// Moves the mass frame within the actor while the actor itself stays where it is in the world.
void ActorImpl::setCMassOffsetLocalPose(const NxMat34& p) {
  SceneLock l(scene.mutex);
  if (!body) return;
  // Read before massLocal changes, because the body's transform is the mass frame. Unrotated, a
  // body at x = 5 with offset 1 means an actor at 4; read after a change to offset 2 it would come
  // out as 3.
  btTransform actor_pose = pose();
  massLocal = Bt(p);
  // A body has a broadphase handle only while it is in a world, so one that was outside stays
  // outside.
  bool in_world = body->getBroadphaseHandle() != nullptr;
  // A new collision shape needs a new broadphase proxy.
  if (in_world) scene.world->removeRigidBody(body.get());
  rebuildBody();
  setPose(actor_pose);
  if (in_world) scene.world->addRigidBody(body.get());
  // addRigidBody can set the world's own gravity on the body, so flags and mass properties are
  // applied after it.
  applyFlags();
  applyMassProps();
  scene.rebuildJoints(*this); // their frames are in the mass frame
  Note("NxActor::setCMassOffsetLocalPose", LogId(*this) + "|" + Text(p.t));
}

// Replaces only the translation; the rotation to the principal axes is kept.
void ActorImpl::setCMassOffsetLocalPosition(const NxVec3& p) {
  SceneLock l(scene.mutex);
  NxMat34 m = Nx(massLocal);
  m.t = p;
  setCMassOffsetLocalPose(m);
}

void ActorImpl::setCMassOffsetGlobalPosition(const NxVec3& p) {
  SceneLock l(scene.mutex);
  // The inverse pose takes the world point into the actor's space: with an unrotated actor at x =
  // 10, a point at x = 12 becomes a local 2.
  setCMassOffsetLocalPosition(Nx(pose().inverse() * Bt(p)));
}

NxMat34 ActorImpl::getCMassLocalPose() const {
  SceneLock l(scene.mutex);
  return body ? Nx(massLocal) : NxMat34();
}

NxMat34 ActorImpl::getCMassGlobalPose() const {
  SceneLock l(scene.mutex);
  // The body's transform already is the mass frame, so massLocal is not applied again.
  return body ? Nx(body->getWorldTransform()) : Nx(staticPose);
}

void ActorImpl::setMass(NxReal m) {
  SceneLock l(scene.mutex);
  // Written as !(m > 0) so that NaN fails too. Zero is refused because Bullet reads it as static.
  // A kinematic body accepts the value for getMass, while Bullet keeps 0.
  if (!body || !(m > 0) || !Finite(m)) return;
  mass = m;
  applyMassProps();
  Note("NxActor::setMass", LogId(*this) + "|" + Text(m));
}

NxReal ActorImpl::getMass() const {
  SceneLock l(scene.mutex);
  return body ? mass : 0;
}

void ActorImpl::setMassSpaceInertiaTensor(const NxVec3& i) {
  SceneLock l(scene.mutex);
  // A zero moment is allowed: Bullet gives that axis an inverse inertia of 0, so torque cannot
  // turn the body about it.
  if (!body || !Finite(i) || i.x < 0 || i.y < 0 || i.z < 0) return;
  inertia = Bt(i);
  applyMassProps();
  Note("NxActor::setMassSpaceInertiaTensor", LogId(*this) + "|" + Text(i));
}

NxVec3 ActorImpl::getMassSpaceInertiaTensor() const {
  SceneLock l(scene.mutex);
  return body ? Nx(inertia) : NxVec3();
}

void ActorImpl::setLinearDamping(NxReal d) {
  SceneLock l(scene.mutex);
  if (!body || !Finite(d)) return;
  linearDamping = d > 0 ? d : 0;
  // setDamping takes both values at once, so the angular one is passed again to keep it. A rate of
  // 0.5 becomes about 0.393, which leaves 0.607 of the speed after one second.
  body->setDamping(BulletDamping(linearDamping), BulletDamping(angularDamping));
  Note("NxActor::setLinearDamping", LogId(*this) + "|" + Text(d));
}

NxReal ActorImpl::getLinearDamping() const {
  SceneLock l(scene.mutex);
  return body ? linearDamping : 0;
}

void ActorImpl::setAngularDamping(NxReal d) {
  SceneLock l(scene.mutex);
  if (!body || !Finite(d)) return;
  angularDamping = d > 0 ? d : 0;
  body->setDamping(BulletDamping(linearDamping), BulletDamping(angularDamping));
  Note("NxActor::setAngularDamping", LogId(*this) + "|" + Text(d));
}

NxReal ActorImpl::getAngularDamping() const {
  SceneLock l(scene.mutex);
  return body ? angularDamping : 0;
}

void ActorImpl::setMaxAngularVelocity(NxReal max) {
  SceneLock l(scene.mutex);
  // Only NaN is refused; negative and infinite values are stored as they come. Nothing is passed
  // to Bullet here.
  if (!body || std::isnan(max)) return;
  maxAngularVelocity = max;
  Note("NxActor::setMaxAngularVelocity", LogId(*this) + "|" + Text(max));
}

NxReal ActorImpl::getMaxAngularVelocity() const {
  SceneLock l(scene.mutex);
  return body ? maxAngularVelocity : 0;
}

void ActorImpl::setLinearVelocity(const NxVec3& v) {
  SceneLock l(scene.mutex);
  if (!body || !Finite(v)) return;
  // The factor is 0 on a frozen axis, and Bullet does not apply it in this setter: with factor (1,
  // 0, 1), a velocity of (3, 4, 5) is stored as (3, 0, 5).
  body->setLinearVelocity(Bt(v) * body->getLinearFactor());
  wakeForVelocity();
  NoteFrame("NxActor::setLinearVelocity", LogId(*this) + "|" + Text(v));
}

NxVec3 ActorImpl::getLinearVelocity() const {
  SceneLock l(scene.mutex);
  return body ? Nx(body->getLinearVelocity()) : NxVec3();
}

void ActorImpl::setAngularVelocity(const NxVec3& v) {
  SceneLock l(scene.mutex);
  if (!body || !Finite(v)) return;
  body->setAngularVelocity(Bt(v) * body->getAngularFactor());
  wakeForVelocity();
  NoteFrame("NxActor::setAngularVelocity", LogId(*this) + "|" + Text(v));
}

NxVec3 ActorImpl::getAngularVelocity() const {
  SceneLock l(scene.mutex);
  return body ? Nx(body->getAngularVelocity()) : NxVec3();
}

NxVec3 ActorImpl::getPointVelocity(const NxVec3& p) const {
  SceneLock l(scene.mutex);
  if (!body) return NxVec3();
  // Bullet wants the offset from the centre of mass in world axes and returns v + w × r. At rest
  // but spinning at (0, 0, 2), the offset (1, 0, 0) gives (0, 2, 0).
  return Nx(body->getVelocityInLocalPoint(Bt(p) - body->getCenterOfMassPosition()));
}

NxVec3 ActorImpl::getLocalPointVelocity(const NxVec3& p) const {
  SceneLock l(scene.mutex);
  return getPointVelocity(Nx(pose() * Bt(p)));
}

NxReal ActorImpl::computeKineticEnergy() const {
  SceneLock l(scene.mutex);
  if (!body) return 0;
  btVector3   w = body->getAngularVelocity();
  btMatrix3x3 r = body->getWorldTransform().getBasis();
  btVector3   w_local = w * r; // into the mass frame
  // The moments are diagonal only in the mass frame, hence the turned spin. Mass 2 at speed 3
  // without spin gives 9. The stored mass is used, so a moving kinematic body has energy as well.
  return btScalar(0.5) * (mass * body->getLinearVelocity().length2() + w_local.dot(inertia * w_local));
}

void ActorImpl::addForce(const NxVec3& f, NxForceMode mode, bool wakeup) {
  SceneLock l(scene.mutex);
  if (!body || kinematic() || !Finite(f)) return;
  btVector3 v = Bt(f);
  switch (mode) {
    case NX_FORCE: body->applyCentralForce(v); break;
    case NX_IMPULSE: body->applyCentralImpulse(v); break;
    // Changes the speed whatever the mass. The factor is applied by hand because only Bullet's
    // force and impulse calls do it themselves.
    case NX_VELOCITY_CHANGE: body->setLinearVelocity(body->getLinearVelocity() + v * body->getLinearFactor()); break;
    // Multiplied by the mass that Bullet later divides by: acceleration 3 on mass 2 is a force of
    // 6.
    case NX_ACCELERATION: body->applyCentralForce(v * mass); break;
    default: return;
  }
  // Bullet's calls above leave a sleeping body asleep, so waking is a separate step that the
  // caller chooses.
  if (wakeup) wakeUp(0.4f);
  NoteFrame("NxActor::addForce", LogId(*this) + "|" + Text(f) + "|" + std::to_string(mode));
}

// Takes the force and the point in world space. It does not lock, so callers must hold the scene
// lock; false tells them to skip the log.
bool ActorImpl::forceAt(const NxVec3& f, const btVector3& p, NxForceMode mode, bool wakeup) {
  if (!body || kinematic() || !Finite(f) || !Finite(Nx(p))) return false;
  btVector3 v = Bt(f), at = p - body->getCenterOfMassPosition();
  switch (mode) {
    case NX_FORCE: body->applyForce(v, at); break;
    case NX_IMPULSE: body->applyImpulse(v, at); break;
    // As an impulse of mass times velocity, the centre gains exactly v, while the offset adds the
    // spin that such a push causes.
    case NX_VELOCITY_CHANGE: body->applyImpulse(v * mass, at); break;
    case NX_ACCELERATION: body->applyForce(v * mass, at); break;
    default: return false;
  }
  if (wakeup) wakeUp(0.4f);
  return true;
}

void ActorImpl::addForceAtPos(const NxVec3& f, const NxVec3& p, NxForceMode mode, bool wakeup) {
  SceneLock l(scene.mutex);
  if (!forceAt(f, Bt(p), mode, wakeup)) return;
  NoteFrame("NxActor::addForceAtPos", LogId(*this) + "|" + Text(f) + "|" + Text(p) + "|" + std::to_string(mode));
}

// Only the point is in the actor's space; the force stays in world axes.
void ActorImpl::addForceAtLocalPos(const NxVec3& f, const NxVec3& p, NxForceMode mode, bool wakeup) {
  SceneLock l(scene.mutex);
  if (!Finite(p) || !forceAt(f, pose() * Bt(p), mode, wakeup)) return;
  NoteFrame("NxActor::addForceAtLocalPos", LogId(*this) + "|" + Text(f) + "|" + Text(p) + "|" + std::to_string(mode));
}

void ActorImpl::addTorque(const NxVec3& t, NxForceMode mode, bool wakeup) {
  SceneLock l(scene.mutex);
  if (!body || kinematic() || !Finite(t)) return;
  btVector3   v = Bt(t);
  btMatrix3x3 r = body->getWorldTransform().getBasis();
  switch (mode) {
    case NX_FORCE: body->applyTorque(v); break;
    case NX_IMPULSE: body->applyTorqueImpulse(v); break;
    case NX_VELOCITY_CHANGE: body->setAngularVelocity(body->getAngularVelocity() + v * body->getAngularFactor()); break;
    // v * r turns the vector into the mass frame, where inertia scales each axis, and r turns it
    // back. Bullet's inverse inertia then cancels the scaling and leaves the requested angular
    // acceleration.
    case NX_ACCELERATION: body->applyTorque(r * (inertia * (v * r))); break; // I·α in the world
    default: return;
  }
  if (wakeup) wakeUp(0.4f);
  NoteFrame("NxActor::addTorque", LogId(*this) + "|" + Text(t) + "|" + std::to_string(mode));
}

void ActorImpl::raiseBodyFlag(NxBodyFlag f) {
  SceneLock l(scene.mutex);
  if (!body) return;
  bodyFlags |= f;
  // Comes before the velocities are filtered, since the factors read below have to reflect the new
  // flag.
  applyFlags();
  // A frozen axis stops at once.
  btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
  body->setLinearVelocity(v * body->getLinearFactor());
  body->setAngularVelocity(w * body->getAngularFactor());
  Note("NxActor::raiseBodyFlag", LogId(*this) + "|" + std::to_string(f));
}

// Velocity that raiseBodyFlag removed from a frozen axis is not restored.
void ActorImpl::clearBodyFlag(NxBodyFlag f) {
  SceneLock l(scene.mutex);
  if (!body) return;
  bodyFlags &= ~NxU32(f);
  applyFlags();
  Note("NxActor::clearBodyFlag", LogId(*this) + "|" + std::to_string(f));
}

bool ActorImpl::readBodyFlag(NxBodyFlag f) const {
  SceneLock l(scene.mutex);
  // Every bit of f must be set: asking for 6 when only 4 is set answers false.
  return body && (bodyFlags & f) == NxU32(f);
}

bool ActorImpl::isSleeping() const {
  SceneLock l(scene.mutex);
  // A body that merely wants to sleep, but whose island has not gone to sleep yet, still counts as
  // awake.
  return body && body->getActivationState() == ISLAND_SLEEPING;
}

void ActorImpl::wakeUp(NxReal counter) {
  SceneLock l(scene.mutex);
  if (!body) return;
  // forceActivationState is needed because setActivationState does not leave DISABLE_DEACTIVATION,
  // the state that keeps a kinematic body from falling asleep.
  if (!kinematic()) body->forceActivationState(ACTIVE_TAG);
  else body->forceActivationState(DISABLE_DEACTIVATION);
  // Bullet lets a body sleep once it has been slow for gDeactivationTime:
  // starting the count that much earlier keeps it awake for `counter`.
  body->setDeactivationTime(gDeactivationTime - (counter > 0 ? counter : 0));
  NoteFrame("NxActor::wakeUp", LogId(*this) + "|" + Text(counter));
}

// The runtime wakes a sleeping actor whose velocity is set, for the default
// wake time; an awake actor keeps its own count. Without this a character's
// controller, which walks its actor by setting the velocity, would walk a
// sleeping body on the spot.
void ActorImpl::wakeForVelocity() {
  // Needs a body, which both velocity setters have checked before calling.
  if (kinematic() || body->getActivationState() != ISLAND_SLEEPING) return;
  body->forceActivationState(ACTIVE_TAG);
  // With gDeactivationTime at 2 the count starts at 1.6, so 0.4 seconds of slow motion bring
  // sleep. Faster motion resets the count to 0.
  body->setDeactivationTime(gDeactivationTime - 0.4f);
}

void ActorImpl::putToSleep() {
  SceneLock l(scene.mutex);
  if (!body) return;
  // Cleared first, so that a later wake does not resume the old motion.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->forceActivationState(ISLAND_SLEEPING);
  NoteFrame("NxActor::putToSleep", LogId(*this));
}

void ActorImpl::setSleepEnergyThreshold(NxReal e) {
  SceneLock l(scene.mutex);
  if (!body || !Finite(e)) return;
  // At 0 the body does not fall asleep by itself, because Bullet asks for a speed strictly below
  // the threshold.
  sleepEnergy = e > 0 ? e : 0;
  applySleepThresholds();
  Note("NxActor::setSleepEnergyThreshold", LogId(*this) + "|" + Text(e));
}

NxReal ActorImpl::getSleepEnergyThreshold() const {
  SceneLock l(scene.mutex);
  return body ? sleepEnergy : 0;
}
} // namespace Platform::PhysX::Detail
