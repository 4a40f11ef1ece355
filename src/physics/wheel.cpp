// Wheels on actors: building the runtime wheel shape, its settings and the
// drawing matrix.
#include "physics/wheel.h"

#include "base/crit_sect.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/wheels.h"
#include "platform/physx/nx_actor.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// createL divides by the travel, so it must not reach zero. At this floor a radius of 0.4 already
// scales the spring by about 11430.
constexpr Flt LeastTravel = 0.000035f;

NX::NxTireFunctionDesc TyreCurve(const Wheel::Func& f) {
  NX::NxTireFunctionDesc d;
  d.extremumSlip = f.extremumSlip;
  d.extremumValue = f.extremumValue;
  d.asymptoteSlip = f.asymptoteSlip;
  d.asymptoteValue = f.asymptoteValue;
  d.stiffnessFactor = f.stiffness;
  return d;
}
} // namespace

// Replaces any wheel held before. The record is made before the shape, so if the runtime gives no
// wheel shape, the record stays with a null shape and the getters return their fallback values.
Wheel& Wheel::createL(Actor& actor, const Matrix& local, const Param& param) {
  del();
  if (!actor.actor) return *this;
  CritSectLock cs(Physics.lock);
  const Flt s = param.suspension < LeastTravel ? LeastTravel : param.suspension;
  // With a travel of 0.15 and a radius of 0.4, k is 0.55 / 0.15, about 3.67, so a spring of 100
  // becomes about 367.
  const Flt k = (s + param.radius) / s;
  NX::NxWheelShapeDesc d;
  d.localPose = NxMat34FromMatrix(local);
  // This makes local the centre at full droop. For an untilted wheel at height 0 with a travel of
  // 0.15, the pose sits at 0.15, and matrix() takes the 0.15 off again when there is no contact.
  d.localPose.t.y += s; // the runtime's pose is the centre at full compression
  d.radius = param.radius;
  d.suspensionTravel = s;
  d.suspension.spring = param.spring * k;
  d.suspension.damper = param.damping * k;
  d.suspension.targetValue = 0;
  // The mass must not be zero.
  d.inverseWheelMass = 1 / param.mass;
  _record = &Wheels.New();
  NX::NxShape* shape = actor.actor->createShape(d);
  _record->shape = shape ? shape->isWheel() : null;
  return *this;
}

Wheel& Wheel::create(Actor& actor, const Matrix& world, const Param& param) {
  Matrix inverse;
  actor.matrix().inverse(inverse, true);
  // A world matrix is the local one times the actor's, so the inverse goes on the right. With an
  // unrotated actor at x = 10, a wheel at x = 11 gets a local x of 1.
  return createL(actor, world * inverse, param);
}

Wheel& Wheel::del() {
  if (_record) {
    Wheels.removeData(_record); // the record's destructor releases the shape
    // Cleared so that a second del(), such as the destructor's, does nothing.
    _record = null;
  }
  return *this;
}

// Replaces the whole curve and, unlike the setters below, does not wake the actor.
Wheel& Wheel::longitudalForceFunction(const Func& f) {
  if (_record && _record->shape) _record->shape->setLongitudalTireForceFunction(TyreCurve(f));
  return *this;
}

Wheel& Wheel::lateralForceFunction(const Func& f) {
  if (_record && _record->shape) _record->shape->setLateralTireForceFunction(TyreCurve(f));
  return *this;
}

// A sleeping actor is not simulated, so it would not respond to the new value until something else
// woke it. Setting the radius leaves the spring and damper as createL scaled them for the old one.
#define MV_WHEEL_SETTER(name, call)                   \
  Wheel& Wheel::name(Flt v) {                         \
    if (_record && _record->shape) {                  \
      _record->shape->call(v);                        \
      _record->shape->getActor().wakeUp(1);           \
    }                                                 \
    return *this;                                     \
  }
MV_WHEEL_SETTER(angle, setSteerAngle)
MV_WHEEL_SETTER(accel, setMotorTorque)
MV_WHEEL_SETTER(brake, setBrakeTorque)
MV_WHEEL_SETTER(radius, setRadius)
#undef MV_WHEEL_SETTER

Wheel& Wheel::user(Ptr user) {
  if (_record && _record->shape) _record->shape->userData = user;
  return *this;
}
Ptr Wheel::user() const { return _record && _record->shape ? _record->shape->userData : null; }

// Needs only the record, not the shape. The angle is a running sum and is not wrapped at a full
// turn.
Flt Wheel::roll() const { return _record ? _record->roll : 0; }
Flt Wheel::speed() const { return _record && _record->shape ? _record->shape->getAxleSpeed() : 0; }
Flt Wheel::angle() const { return _record && _record->shape ? _record->shape->getSteerAngle() : 0; }
Flt Wheel::accel() const { return _record && _record->shape ? _record->shape->getMotorTorque() : 0; }
Flt Wheel::brake() const { return _record && _record->shape ? _record->shape->getBrakeTorque() : 0; }
Flt Wheel::radius() const { return _record && _record->shape ? _record->shape->getRadius() : 0; }

Bool Wheel::contact() const {
  NX::NxWheelContactData c;
  return _record && _record->shape && _record->shape->getContact(c);
}

Matrix Wheel::matrix(const Flt* angle) const {
  if (!_record || !_record->shape) return MatrixIdentity;
  NX::NxWheelShape& s = *_record->shape;
  const Flt r = s.getRadius();
  Matrix    m = MatrixFromNxMat34(s.getGlobalPose());
  NX::NxWheelContactData c;
  // Slides the centre along the suspension axis until it is one radius above the contact. With the
  // centre at height 1, the contact at 0.5 and a radius of 0.4, the shift is -0.5 + 0.4 = -0.1,
  // which puts the centre at 0.9.
  if (s.getContact(c)) m.pos += m.y * (Dot(VecFromNxVec3(c.contactPoint) - m.pos, m.y) + r);
  else m.pos -= m.y * s.getSuspensionTravel();
  Matrix3 o;
  // Roll and steering are turned in the wheel's own frame first, and the pose's orientation is
  // applied after them.
  o.setRotateXY(_record->roll, angle ? *angle : s.getSteerAngle());
  o.mul(m.orn());
  m.orn() = o;
  // Scaling comes last: the steps above need m.y at unit length, and assigning the orientation
  // would overwrite an earlier scale.
  m.scaleOrn(2 * r);
  return m;
}

Vec Wheel::vel() const {
  if (!_record || !_record->shape) return Vec(0, 0, 0);
  NX::NxWheelShape& s = *_record->shape;
  // The point is the centre at full compression, fixed to the actor, so suspension movement is not
  // included.
  return VecFromNxVec3(s.getActor().getLocalPointVelocity(s.getLocalPose().t));
}

Vec Wheel::angVel() const {
  if (!_record || !_record->shape) return Vec(0, 0, 0);
  NX::NxWheelShape& s = *_record->shape;
  // The pose's x axis is the axle. The actor's own turning is not added.
  return Matrix3FromNxMat33(s.getGlobalPose().M).x * s.getAxleSpeed();
}
} // namespace MV
