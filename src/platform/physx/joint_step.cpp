// Joints in the sub-steps: the distance constraint's row, the springs
// (implicit impulses before Bullet's solver) and breaking (after it).
#include <cmath>

#include "platform/physx/bt_convert.h"
#include "platform/physx/joint_impl.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// How fast a body at point r gives way to an impulse along n (0: not at all).
btScalar LinearGive(const btRigidBody& b, const btVector3& r, const btVector3& n) {
  if (b.getInvMass() == 0) return 0;
  btVector3 rn = r.cross(n);
  return b.getInvMass() + rn.dot(b.getInvInertiaTensorWorld() * rn);
}
btScalar AngularGive(const btRigidBody& b, const btVector3& axis) {
  return b.getInvMass() == 0 ? 0 : axis.dot(b.getInvInertiaTensorWorld() * axis);
}

// How fast a body turns about an axis through a point for an angular
// impulse there: 1 / its moment about that axis (0: not at all).
btScalar AnchorGive(const btRigidBody& b, const btVector3& at, const btVector3& axis) {
  if (b.getInvMass() == 0) return 0;
  btScalar inv = axis.dot(b.getInvInertiaTensorWorld() * axis);
  if (inv <= 0) return 0;
  btScalar arm2 = axis.cross(b.getCenterOfMassPosition() - at).length2();
  return 1 / (1 / inv + arm2 / b.getInvMass());
}
// Adds a turn about the axis through a point: the centre of mass swings with it.
void TurnAbout(btRigidBody& b, const btVector3& at, const btVector3& axis, btScalar speed) {
  if (b.getInvMass() == 0 || speed == 0) return;
  b.setAngularVelocity(b.getAngularVelocity() + axis * speed);
  b.setLinearVelocity(b.getLinearVelocity() + (axis * speed).cross(b.getCenterOfMassPosition() - at));
}

// The impulse (per unit give) that takes a spring-damper of stretch x and
// stretching speed v to the speed implicit Euler gives it after dt: stable
// however stiff the spring.
btScalar SpringImpulse(const NxSpringDesc& s, btScalar x, btScalar v, btScalar give, btScalar dt) {
  if (give <= 0) return 0;
  // In doubles: a spring of any float strength gives a finite answer.
  double k = s.spring, c = s.damper, h = dt, g = give;
  double next = (v - h * k * x * g) / (1 + h * c * g + h * h * k * g);
  return btScalar((next - v) / g);
}

void Wake(btRigidBody& b) {
  if (b.getInvMass() != 0) b.activate(true);
}
} // namespace

DistanceConstraint::DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivot_a, const btVector3& pivot_b)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), pivotA(pivot_a), pivotB(pivot_b) {}

// Which limit a distance is nearest to, and whether a row is needed: rows
// start a little before the limit, so that a fast approach stops on it
// instead of one sub-step past it.
DistanceConstraint::Row DistanceConstraint::row(btScalar d) const {
  if (d < 1e-6f) return NO_ROW; // no direction
  btScalar margin = btMax(btScalar(0.1), btScalar(0.2) * maxDistance);
  if (useMin && useMax && maxDistance - minDistance < 1e-6f) return EXACT;
  bool near_max = useMax && (!useMin || d >= (minDistance + maxDistance) / 2);
  if (near_max) return d > maxDistance - margin ? MAX_ROW : NO_ROW;
  return useMin && d < minDistance + margin ? MIN_ROW : NO_ROW;
}

void DistanceConstraint::getInfo1(btConstraintInfo1* info) {
  bool on = row((worldB() - worldA()).length()) != NO_ROW;
  info->m_numConstraintRows = on ? 1 : 0;
  info->nub = on ? 5 : 6;
}

void DistanceConstraint::getInfo2(btConstraintInfo2* info) {
  btVector3 pa = worldA(), pb = worldB();
  btVector3 n = pb - pa;
  btScalar  d = n.length();
  Row       which = row(d);
  n /= d;
  btVector3 ra = pa - m_rbA.getCenterOfMassPosition(), rb = pb - m_rbB.getCenterOfMassPosition();
  *reinterpret_cast<btVector3*>(info->m_J1linearAxis) = n;
  *reinterpret_cast<btVector3*>(info->m_J1angularAxis) = ra.cross(n);
  *reinterpret_cast<btVector3*>(info->m_J2linearAxis) = -n;
  *reinterpret_cast<btVector3*>(info->m_J2angularAxis) = -rb.cross(n);
  // A positive impulse pulls the two together; short of the limit the error
  // only caps how fast they may close in on it.
  btScalar k = info->fps * info->erp;
  btScalar target = which == MIN_ROW ? minDistance : maxDistance;
  info->m_constraintError[0] = k * (d - target);
  info->m_lowerLimit[0] = which == MIN_ROW ? -SIMD_INFINITY : which == MAX_ROW ? 0 : -SIMD_INFINITY;
  info->m_upperLimit[0] = which == MIN_ROW ? 0 : SIMD_INFINITY;
}

void JointImpl::springs(btScalar dt) {
  if (state != NX_JS_SIMULATING || !c_) return;
  btRigidBody& a = body(1);
  btRigidBody& b = body(0);
  // Something jointed to a kinematic actor on the move moves with it.
  for (int i = 0; i < 2; i++)
    if (actors[i] && actors[i]->moving) Wake(body(1 - i));
  if (type == NX_JOINT_DISTANCE && (distance_.flags & NX_DJF_SPRING_ENABLED)) {
    btVector3 pa = anchorWorld(1), pb = anchorWorld(0);
    btVector3 n = pb - pa;
    btScalar  d = n.length();
    btScalar  x = 0;
    if ((distance_.flags & NX_DJF_MAX_DISTANCE_ENABLED) && d > distance_.maxDistance) x = d - distance_.maxDistance;
    else if ((distance_.flags & NX_DJF_MIN_DISTANCE_ENABLED) && d < distance_.minDistance) x = d - distance_.minDistance;
    if (x == 0 || d < 1e-6f) return;
    n /= d;
    btVector3 ra = pa - a.getCenterOfMassPosition(), rb = pb - b.getCenterOfMassPosition();
    btScalar  v = (b.getVelocityInLocalPoint(rb) - a.getVelocityInLocalPoint(ra)).dot(n);
    btScalar  give = LinearGive(a, ra, n) + LinearGive(b, rb, n);
    btScalar  p = SpringImpulse(distance_.spring, x, v, give, dt);
    if (p == 0) return;
    Wake(a), Wake(b);
    if (b.getInvMass() != 0) b.applyImpulse(n * p, rb);
    if (a.getInvMass() != 0) a.applyImpulse(-n * p, ra);
    return;
  }
  // Turning springs: about an axis, from an angle of B relative to A.
  auto turn = [&](const NxSpringDesc& s, const btVector3& axis, btScalar angle) {
    btScalar v = (b.getAngularVelocity() - a.getAngularVelocity()).dot(axis);
    btScalar p = SpringImpulse(s, angle - s.targetValue, v, AngularGive(a, axis) + AngularGive(b, axis), dt);
    if (p == 0) return;
    if (b.getInvMass() != 0) b.applyTorqueImpulse(axis * p);
    if (a.getInvMass() != 0) a.applyTorqueImpulse(-axis * p);
  };
  if (type == NX_JOINT_REVOLUTE) {
    auto*     h = static_cast<btHingeConstraint*>(c_.get());
    btVector3 axis = (a.getCenterOfMassTransform().getBasis() * h->getAFrame().getBasis()).getColumn(2);
    btScalar  angle = h->getHingeAngle(a.getCenterOfMassTransform(), b.getCenterOfMassTransform());
    if (revolute_.flags & NX_RJF_SPRING_ENABLED) turn(revolute_.spring, axis, angle);
    if (revolute_.flags & NX_RJF_LIMIT_ENABLED) {
      // Bullet holds a limit once it is passed; a fast swing would pass it
      // by a sub-step's turn first. Slow it to land on the limit instead.
      // Each body turns about the anchor, as the joint lets it.
      btVector3 anchor = anchorWorld(0);
      btScalar  v = (b.getAngularVelocity() - a.getAngularVelocity()).dot(axis);
      btScalar  give_a = AnchorGive(a, anchor, axis), give_b = AnchorGive(b, anchor, axis);
      btScalar  lo = revolute_.limit.low.value, hi = revolute_.limit.high.value, most = v;
      if (v > 0 && angle + v * dt > hi) most = btMax((hi - angle) / dt, btScalar(0));
      if (v < 0 && angle + v * dt < lo) most = btMin((lo - angle) / dt, btScalar(0));
      if (most != v && give_a + give_b > 0) {
        btScalar change = most - v;
        TurnAbout(b, anchor, axis, change * give_b / (give_a + give_b));
        TurnAbout(a, anchor, axis, -change * give_a / (give_a + give_b));
      }
    }
  } else if (type == NX_JOINT_SPHERICAL &&
             (spherical_.flags & (NX_SJF_TWIST_SPRING_ENABLED | NX_SJF_SWING_SPRING_ENABLED))) {
    auto*       cone = static_cast<btConeTwistConstraint*>(c_.get());
    btTransform fa = a.getCenterOfMassTransform() * cone->getAFrame();
    btTransform fb = b.getCenterOfMassTransform() * cone->getBFrame();
    btQuaternion rel = fa.getRotation().inverse() * fb.getRotation();
    if (rel.w() < 0) rel = -rel;
    // Twist about A's x axis, and the swing that is left.
    btScalar     twist = 2 * std::atan2(rel.x(), rel.w());
    btQuaternion swing = rel * btQuaternion(btVector3(1, 0, 0), twist).inverse();
    if (spherical_.flags & NX_SJF_TWIST_SPRING_ENABLED)
      turn(spherical_.twistSpring, fa.getBasis().getColumn(0), twist);
    btVector3 s_axis(swing.x(), swing.y(), swing.z());
    if ((spherical_.flags & NX_SJF_SWING_SPRING_ENABLED) && s_axis.length2() > 1e-12f) {
      btScalar angle = 2 * std::acos(btMin(btFabs(swing.w()), btScalar(1)));
      if (swing.w() < 0) s_axis = -s_axis;
      turn(spherical_.swingSpring, fa.getBasis() * s_axis.normalized(), angle);
    }
  }
}

void JointImpl::checkBreak() {
  if (state != NX_JS_SIMULATING || !c_) return;
  const NxJointDesc& d = desc();
  if (d.maxForce >= NX_MAX_REAL && d.maxTorque >= NX_MAX_REAL) return;
  const btJointFeedback& f = feedback_;
  btScalar force = btMax(f.m_appliedForceBodyA.length(), f.m_appliedForceBodyB.length());
  // Torques about the anchor: without the moments that the joint's forces
  // have about each body's centre of mass.
  btVector3 anchor = anchorWorld(0);
  btVector3 ta = f.m_appliedTorqueBodyA - (anchor - body(1).getCenterOfMassPosition()).cross(f.m_appliedForceBodyA);
  btVector3 tb = f.m_appliedTorqueBodyB - (anchor - body(0).getCenterOfMassPosition()).cross(f.m_appliedForceBodyB);
  btScalar torque = btMax(ta.length(), tb.length());
  if (force > d.maxForce || torque > d.maxTorque) {
    state = NX_JS_BROKEN;
    c_->setEnabled(false);
  }
}
} // namespace Platform::PhysX::Detail
