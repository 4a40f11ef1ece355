// Wheel shapes: their settings and the ray-cast model of a sub-step.
#include "platform/physx/wheel_shape.h"

#include <cmath>
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Recursive, so a thread that already holds the scene's mutex can call a getter or setter without
// blocking itself.
typedef std::lock_guard<std::recursive_mutex> Lock;

// The defaults' extremum value times their stiffness factor: the curve value
// that gives a friction coefficient of 1.
constexpr btScalar ReferenceGrip = 0.02f * 1000000;
// Slips are speeds over the rolling speed, never over less than this (m/s).
constexpr btScalar SlowestSpeed = 1;

// TyreGrip divides by extremumSlip, so that must be above zero. Equal slips are allowed: the
// middle branch there, which divides by their difference, is then unreachable.
bool ValidCurve(const NxTireFunctionDesc& f) {
  return Finite(f.extremumSlip) && Finite(f.extremumValue) && Finite(f.asymptoteSlip) && Finite(f.asymptoteValue) &&
         Finite(f.stiffnessFactor) && f.extremumSlip > 0 && f.asymptoteSlip >= f.extremumSlip;
}

// Maps 0 to 0 and 1 to 1 with zero slope at both ends, so the tyre curve has no kink where its
// parts join.
btScalar SmoothStep(btScalar t) { return t * t * (3 - 2 * t); }

// The speed gained at the point along unit n per unit of impulse along n: inverse mass plus the
// share from turning. A missing or immovable body gives 0, so the other side takes the whole
// change.
btScalar Give(const btRigidBody* b, const btVector3& at, const btVector3& n) {
  if (!b || b->getInvMass() == 0) return 0;
  btVector3 rn = (at - b->getCenterOfMassPosition()).cross(n);
  return b->getInvMass() + rn.dot(b->getInvInertiaTensorWorld() * rn);
}
btVector3 PointVel(const btRigidBody* b, const btVector3& at) {
  return b ? b->getVelocityInLocalPoint(at - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}
// Bullet wants the offset from the centre of mass, not a world point. The velocity changes at
// once, so later PointVel calls see it.
void Push(btRigidBody* b, const btVector3& impulse, const btVector3& at) {
  if (b && b->getInvMass() != 0) b->applyImpulse(impulse, at - b->getCenterOfMassPosition());
}

// The closest shape the ray meets that the wheel may touch.
struct WheelRay : btCollisionWorld::RayResultCallback {
  const ShapeImpl& wheel;
  ShapeImpl*       hit = nullptr;
  btVector3        normal{0, 1, 0};
  explicit WheelRay(const ShapeImpl& w) : wheel(w) {}

  // The coarse filter, by actor and group, before any shape is tested. The wheel's own actor is
  // left out because the ray starts within it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ActorImpl* a = ActorOf(o);
    const ActorImpl& own = wheel.actor;
    if (!a || a == &own || a->released || ((a->actorFlags | own.actorFlags) & NX_AF_DISABLE_COLLISION)) return false;
    if (own.scene.pairFlags(own, *a) & NX_IGNORE_PAIR) return false;
    return own.scene.groupsTouch(1u << wheel.group, a->groupBits);
  }
  // A refused shape returns the old fraction, so the ray carries on through it to whatever lies
  // behind. An accepted one shortens the ray, and later hits must be nearer.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const btCollisionObject* o = r.m_collisionObject;
    int        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ShapeImpl* s = ActorOf(o)->shapeOf(o, child);
    if (!s || s->trigger() || s->wheel || !wheel.actor.scene.shapesTouch(wheel, *s)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = o;
    hit = s;
    normal = normal_in_world ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// A wheel's number under the scene lock: set only when finite, read as 0 for
// a shape that is no wheel.
void SetWheelReal(ShapeImpl& s, NxReal WheelState::*field, NxReal v) {
  Lock l(s.actor.scene.mutex);
  if (s.wheel && Finite(v)) (*s.wheel).*field = v;
}
NxReal WheelReal(const ShapeImpl& s, NxReal WheelState::*field) {
  Lock l(s.actor.scene.mutex);
  return s.wheel ? (*s.wheel).*field : 0;
}
} // namespace

WheelState::WheelState(const NxWheelShapeDesc& d)
    : travel(d.suspensionTravel), inverseMass(d.inverseWheelMass), suspension(d.suspension),
      longitudinal(d.longitudalTireForceFunction), lateral(d.lateralTireForceFunction), flags(d.wheelFlags),
      motor(d.motorTorque), brake(d.brakeTorque), steer(d.steerAngle) {}

// StepWheel divides by the square of the radius, hence the strict test. Zero travel is allowed:
// the ray is then one radius long.
bool ValidWheel(const NxWheelShapeDesc& d) {
  return Finite(d.localPose) && Finite(d.radius) && d.radius > 0 && Finite(d.suspensionTravel) &&
         d.suspensionTravel >= 0 && Finite(d.inverseWheelMass) && d.inverseWheelMass > 0 &&
         Finite(d.suspension.spring) && Finite(d.suspension.damper) && Finite(d.suspension.targetValue) &&
         ValidCurve(d.longitudalTireForceFunction) && ValidCurve(d.lateralTireForceFunction) &&
         Finite(d.motorTorque) && Finite(d.brakeTorque) && Finite(d.steerAngle);
}

btScalar TyreGrip(const NxTireFunctionDesc& f, btScalar slip) {
  btScalar s = btFabs(slip), value;
  if (s <= f.extremumSlip) {
    btScalar t = s / f.extremumSlip;
    value = f.extremumValue * t * (2 - t); // rising, flat at the extremum
  } else if (s < f.asymptoteSlip) {
    btScalar t = (s - f.extremumSlip) / (f.asymptoteSlip - f.extremumSlip);
    value = f.extremumValue + (f.asymptoteValue - f.extremumValue) * SmoothStep(t);
  } else {
    value = f.asymptoteValue;
  }
  btScalar grip = value * f.stiffnessFactor / ReferenceGrip;
  // Never negative, since StepWheel uses it as both the upper and, negated, the lower limit of a
  // clamp.
  return grip > 0 ? grip : 0;
}

// The shape must have a wheel, and no lock is taken here. The order matters: spin first, then the
// suspension, whose push limits the tyre forces worked out last.
void StepWheel(ShapeImpl& shape, btScalar dt) {
  WheelState&  w = *shape.wheel;
  ActorImpl&   actor = shape.actor;
  btRigidBody* body = actor.body.get();
  if (body && !body->isActive()) return; // asleep: as it was
  btTransform pose = shape.world();
  // Multiplied on the right, so the steering turns about the shape's own y axis, whatever way the
  // actor leans.
  btMatrix3x3 steered = pose.getBasis() * btMatrix3x3(btQuaternion(btVector3(0, 1, 0), w.steer));
  btVector3   up = pose.getBasis().getColumn(1).normalized();
  btVector3   axle = steered.getColumn(0).normalized(), forward = steered.getColumn(2).normalized();
  btScalar    r = shape.radius, reach = w.travel + r;
  // The wheel is a disc: a torque changes its spin by torque × this.
  btScalar spin_give = 2 * w.inverseMass / (r * r);
  // The ray starts at the wheel's centre under full compression and ends where the tread would be
  // at full droop.
  btVector3 from = pose.getOrigin(), to = from - up * reach;

  WheelRay ray(shape);
  if (reach > 0) actor.scene.world->rayTest(from, to, ray);
  // Motor and brake act on the spin whether or not the wheel touches.
  w.axleSpeed += w.motor * spin_give * dt;
  btScalar stop = btFabs(w.brake) * spin_give * dt;
  // The brake takes away at most the spin there is, so it never reverses the wheel: with stop 2, a
  // speed of 5 becomes 3 and 1.5 becomes 0.
  w.axleSpeed = btFabs(w.axleSpeed) <= stop ? 0 : w.axleSpeed - (w.axleSpeed > 0 ? stop : -stop);
  if (!ray.hit) {
    w.forget();
    return;
  }
  ActorImpl&   other = ray.hit->actor;
  btRigidBody* ground = other.body.get();
  btVector3    point = from.lerp(to, ray.m_closestHitFraction);
  btVector3    n = ray.normal.normalized();
  // With travel 0.3 and radius 0.4 the reach is 0.7; a hit at fraction 0.8 is 0.56 away, so hang
  // is 0.16 and compression 0.14.
  btScalar     hang = btMax(ray.m_closestHitFraction * reach - r, btScalar(0)); // centre below full compression
  btScalar     compression = w.travel - btMin(hang, btScalar(w.travel));
  btVector3    slip_vel = PointVel(body, point) - PointVel(ground, point);
  btScalar     closing = -slip_vel.dot(up);
  // targetValue is a fraction of the travel. The damper adds to the push while the wheel nears the
  // ground and takes from it while they part.
  btScalar     push = w.suspension.spring * (compression - w.suspension.targetValue * w.travel) +
                  w.suspension.damper * closing;
  // The suspension can only push; it must not pull the actor down to the ground.
  if (push < 0) push = 0;
  Push(body, up * (push * dt), point);
  Push(ground, -up * (push * dt), point);

  // The tyre, in the plane of the contact.
  btVector3 lon = forward - n * n.dot(forward), lat = axle - n * n.dot(axle);
  // When the axis runs along the normal its projection vanishes and cannot be normalised, so the
  // unprojected axis stands in.
  lon = lon.length2() > 1e-12f ? lon.normalized() : forward;
  lat = lat.length2() > 1e-12f ? lat.normalized() : axle;
  // Read again because the suspension impulses have just changed both bodies' velocities.
  slip_vel = PointVel(body, point) - PointVel(ground, point);
  btScalar v_lon = slip_vel.dot(lon), v_lat = slip_vel.dot(lat);
  btScalar rolling = btMax(btFabs(v_lon), SlowestSpeed);
  // A spin of 30 at radius 0.4 moves the tread at 12; over ground passing at 10 the slip is 2 / 10
  // = 0.2.
  btScalar lon_slip = (w.axleSpeed * r - v_lon) / rolling, lat_slip = v_lat / rolling;
  btScalar lon_most = TyreGrip(w.longitudinal, lon_slip) * push * dt;
  btScalar lat_most = TyreGrip(w.lateral, lat_slip) * push * dt;
  // Along: the impulse that would make the tread roll on the ground, shared
  // by the actor and the wheel's spin.
  btScalar give_lon = Give(body, point, lon) + Give(ground, point, lon) + r * r * spin_give;
  // The limit makes the tyre slide: if ending the slip needs 40 but the grip allows 25, 25 is
  // applied and some slip remains.
  btScalar j_lon = give_lon > 0 ? btClamped((w.axleSpeed * r - v_lon) / give_lon, -lon_most, lon_most) : 0;
  btScalar give_lat = Give(body, point, lat) + Give(ground, point, lat);
  // No spin term here, as the wheel cannot roll sideways.
  btScalar j_lat = give_lat > 0 ? btClamped(-v_lat / give_lat, -lat_most, lat_most) : 0;
  Push(body, lon * j_lon + lat * j_lat, point);
  Push(ground, -(lon * j_lon + lat * j_lat), point);
  // The reaction on the wheel: an impulse driving the actor forward slows the spin.
  w.axleSpeed -= j_lon * r * spin_give;

  w.contact = ray.hit;
  w.data.contactPoint = Nx(point);
  w.data.contactNormal = Nx(n);
  w.data.longitudalDirection = Nx(lon);
  w.data.lateralDirection = Nx(lat);
  // A force, whereas the two impulses below are already multiplied by the time step.
  w.data.contactForce = push;
  w.data.longitudalSlip = lon_slip;
  w.data.lateralSlip = lat_slip;
  w.data.longitudalImpulse = j_lon;
  w.data.lateralImpulse = j_lat;
  w.data.otherShapeMaterialIndex = ray.hit->material;
  // 0 at full compression, the whole travel at full droop.
  w.data.contactPosition = btMin(hang, btScalar(w.travel));
}

// --- the interface ----------------------------------------------------------------------

NxReal ShapeImpl::getRadius() const {
  Lock l(actor.scene.mutex);
  return radius;
}

void ShapeImpl::setSuspensionTravel(NxReal travel) {
  Lock l(actor.scene.mutex);
  // A bad value is ignored without notice and the old one stays, as in the other setters.
  if (wheel && Finite(travel) && travel >= 0) wheel->travel = travel;
}
NxReal ShapeImpl::getSuspensionTravel() const {
  Lock l(actor.scene.mutex);
  return wheel ? wheel->travel : 0;
}
void ShapeImpl::setSuspension(const NxSpringDesc& s) {
  Lock l(actor.scene.mutex);
  // One bad number rejects the whole description, so settings are never half replaced.
  if (wheel && Finite(s.spring) && Finite(s.damper) && Finite(s.targetValue)) wheel->suspension = s;
}
NxSpringDesc ShapeImpl::getSuspension() const {
  Lock l(actor.scene.mutex);
  return wheel ? wheel->suspension : NxSpringDesc();
}
void ShapeImpl::setLongitudalTireForceFunction(const NxTireFunctionDesc& f) {
  Lock l(actor.scene.mutex);
  if (wheel && ValidCurve(f)) wheel->longitudinal = f;
}
NxTireFunctionDesc ShapeImpl::getLongitudalTireForceFunction() const {
  Lock l(actor.scene.mutex);
  return wheel ? wheel->longitudinal : NxTireFunctionDesc();
}
void ShapeImpl::setLateralTireForceFunction(const NxTireFunctionDesc& f) {
  Lock l(actor.scene.mutex);
  if (wheel && ValidCurve(f)) wheel->lateral = f;
}
NxTireFunctionDesc ShapeImpl::getLateralTireForceFunction() const {
  Lock l(actor.scene.mutex);
  return wheel ? wheel->lateral : NxTireFunctionDesc();
}
void ShapeImpl::setInverseWheelMass(NxReal m) {
  Lock l(actor.scene.mutex);
  if (wheel && Finite(m) && m > 0) wheel->inverseMass = m;
}
NxReal ShapeImpl::getInverseWheelMass() const { return WheelReal(*this, &WheelState::inverseMass); }
void ShapeImpl::setAxleSpeed(NxReal v) { SetWheelReal(*this, &WheelState::axleSpeed, v); }
NxReal ShapeImpl::getAxleSpeed() const { return WheelReal(*this, &WheelState::axleSpeed); }
void ShapeImpl::setMotorTorque(NxReal t) { SetWheelReal(*this, &WheelState::motor, t); }
NxReal ShapeImpl::getMotorTorque() const { return WheelReal(*this, &WheelState::motor); }
void ShapeImpl::setBrakeTorque(NxReal t) { SetWheelReal(*this, &WheelState::brake, t); }
NxReal ShapeImpl::getBrakeTorque() const { return WheelReal(*this, &WheelState::brake); }
// In radians, as StepWheel hands it straight to a Bullet quaternion.
void ShapeImpl::setSteerAngle(NxReal a) { SetWheelReal(*this, &WheelState::steer, a); }
NxReal ShapeImpl::getSteerAngle() const { return WheelReal(*this, &WheelState::steer); }
// Gives the result of the last step that updated it; a sleeping actor's wheel keeps its old
// contact. A shape that is no wheel yields default data and null.
NxShape* ShapeImpl::getContact(NxWheelContactData& data) const {
  Lock l(actor.scene.mutex);
  data = wheel ? wheel->data : NxWheelContactData();
  return wheel ? wheel->contact : nullptr;
}
} // namespace Platform::PhysX::Detail
