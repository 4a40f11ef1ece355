// Joints: checking a description, building Bullet's constraint from it,
// the limit point and planes, break values and saveToDesc.
#include <cmath>
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/joint_impl.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Recursive, so a thread that already holds the scene's lock can still call the joint's methods.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

// A limit's stiffness as Bullet's bias factor: a hardness of 1 corrects 70%
// of the error in a step, 0 a little.
btScalar Bias(NxReal hardness) { return btScalar(0.3) + btScalar(0.4) * btClamped(hardness, NxReal(0), NxReal(1)); }
// Bounciness as Bullet's relaxation factor: 0 to 1.
btScalar Bounce(NxReal restitution) { return btClamped(restitution, NxReal(0), NxReal(1)); }

// Places, distances and angles beyond this are refused: nothing in a scene
// is that far, and the solver's numbers would overflow on the way.
constexpr NxReal Farthest = 1e6f;
bool Near(NxReal v) { return Finite(v) && v >= -Farthest && v <= Farthest; }
bool Near(const NxVec3& v) { return Near(v.x) && Near(v.y) && Near(v.z); }

// Stiffness and damping must not be negative: SpringImpulse divides by 1 + h*c*g + h*h*k*g, which
// stays at 1 or more only then.
bool FiniteSpring(const NxSpringDesc& s) {
  return Finite(s.spring) && Finite(s.damper) && Near(s.targetValue) && s.spring >= 0 && s.damper >= 0;
}
bool FiniteLimit(const NxJointLimitDesc& l) {
  return Near(l.value) && Finite(l.restitution) && Finite(l.hardness);
}
// Longer than 1e-6, so that normalizing it later does not divide by nothing.
bool Direction(const NxVec3& v) { return Near(v) && Bt(v).length2() > 1e-12f; }

// btMatrix3x3 takes its numbers row by row; this sets the three vectors as columns, which makes
// them the axes of the frame.
btMatrix3x3 Columns(const btVector3& x, const btVector3& y, const btVector3& z) {
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
} // namespace

// The constructor and build() check nothing themselves and rely on what is refused here.
bool JointImpl::Valid(const NxJointDesc& d, const SceneImpl& scene) {
  auto* a0 = static_cast<ActorImpl*>(d.actor[0]);
  auto* a1 = static_cast<ActorImpl*>(d.actor[1]);
  // The first actor is required. A null second one stands for the world.
  if (!a0 || a0 == a1) return false;
  for (ActorImpl* a : {a0, a1})
    if (a && (&a->scene != &scene || a->released)) return false;
  if (!a0->body && !(a1 && a1->body)) return false; // something must move
  for (int i = 0; i < 2; i++)
    if (!Direction(d.localAxis[i]) || !Direction(d.localNormal[i]) || !Near(d.localAnchor[i])) return false;
  // Only NaN is refused for the break values: it would make every comparison in checkBreak false.
  // Infinite and negative ones pass, and the constructor turns negative ones into "never breaks".
  if (!Finite(d.solverExtrapolationFactor) || d.maxForce != d.maxForce || d.maxTorque != d.maxTorque) return false;
  switch (d.type) {
    case NX_JOINT_FIXED:
    case NX_JOINT_PRISMATIC: return true;
    case NX_JOINT_REVOLUTE: {
      const auto& r = static_cast<const NxRevoluteJointDesc&>(d);
      if (!FiniteLimit(r.limit.low) || !FiniteLimit(r.limit.high) || !FiniteSpring(r.spring)) return false;
      // The order of the limits counts only while they are on; equal ones are accepted and leave a
      // single angle.
      return !(r.flags & NX_RJF_LIMIT_ENABLED) || r.limit.low.value <= r.limit.high.value;
    }
    case NX_JOINT_SPHERICAL: {
      const auto& s = static_cast<const NxSphericalJointDesc&>(d);
      if (!FiniteLimit(s.twistLimit.low) || !FiniteLimit(s.twistLimit.high) || !FiniteLimit(s.swingLimit) ||
          !FiniteSpring(s.twistSpring) || !FiniteSpring(s.swingSpring) || !FiniteSpring(s.jointSpring))
        return false;
      if ((s.flags & NX_SJF_SWING_LIMIT_ENABLED) && s.swingLimit.value < 0) return false;
      return !(s.flags & NX_SJF_TWIST_LIMIT_ENABLED) || s.twistLimit.low.value <= s.twistLimit.high.value;
    }
    case NX_JOINT_DISTANCE: {
      const auto& s = static_cast<const NxDistanceJointDesc&>(d);
      if (!Near(s.minDistance) || !Near(s.maxDistance) || !FiniteSpring(s.spring)) return false;
      if (s.minDistance < 0 || s.maxDistance < 0) return false;
      bool both = (s.flags & NX_DJF_MIN_DISTANCE_ENABLED) && (s.flags & NX_DJF_MAX_DISTANCE_ENABLED);
      return !both || s.minDistance <= s.maxDistance;
    }
    default: return false; // kinds not offered here
  }
}

JointImpl::JointImpl(SceneImpl& s, NxU32 joint_id, const NxJointDesc& d) : scene(s), id(joint_id), type(d.type) {
  switch (type) {
    case NX_JOINT_FIXED: fixed_ = static_cast<const NxFixedJointDesc&>(d); break;
    case NX_JOINT_REVOLUTE: revolute_ = static_cast<const NxRevoluteJointDesc&>(d); break;
    case NX_JOINT_SPHERICAL: spherical_ = static_cast<const NxSphericalJointDesc&>(d); break;
    case NX_JOINT_PRISMATIC: prismatic_ = static_cast<const NxPrismaticJointDesc&>(d); break;
    default: distance_ = static_cast<const NxDistanceJointDesc&>(d); break;
  }
  NxJointDesc& own = desc();
  // Negative means unbreakable; checkBreak returns early when both values are NX_MAX_REAL.
  if (own.maxForce < 0) own.maxForce = NX_MAX_REAL;
  if (own.maxTorque < 0) own.maxTorque = NX_MAX_REAL;
  // Must be set before the fixed frame is worked out and before build(), since both read the
  // actors' poses through this array.
  actors[0] = static_cast<ActorImpl*>(d.actor[0]);
  actors[1] = static_cast<ActorImpl*>(d.actor[1]);
  userData = d.userData;
  // The fixed joint keeps the actors as they stand now.
  if (type == NX_JOINT_FIXED) fixedFrameA_ = actorPose(1).inverse() * actorPose(0) * actorFrame(0, false);
  build();
}

// The world holds a plain pointer to the constraint, so it has to be taken out before the members
// go.
JointImpl::~JointImpl() { unbind(); }

// Refers to the shared part of the stored description itself, so a break value written through it
// is what saveToDesc returns later.
NxJointDesc& JointImpl::desc() {
  switch (type) {
    case NX_JOINT_FIXED: return fixed_;
    case NX_JOINT_REVOLUTE: return revolute_;
    case NX_JOINT_SPHERICAL: return spherical_;
    case NX_JOINT_PRISMATIC: return prismatic_;
    default: return distance_;
  }
}

btTransform JointImpl::actorPose(int i) const {
  return actors[i] ? actors[i]->pose() : btTransform::getIdentity();
}

// A static actor has no body of its own and shares Bullet's fixed body with the world; bodyFrame
// makes up for its pose.
btRigidBody& JointImpl::body(int i) const {
  return actors[i] && actors[i]->body ? *actors[i]->body : btTypedConstraint::getFixedBody();
}

// Bullet's body has its origin at the centre of mass, so a moving actor's frame is re-expressed
// from there: with the centre at x = 2 and no rotation, an anchor at x = 5 becomes x = 3. The
// fixed body stands at the identity, so a static actor's frame is given in world space.
btTransform JointImpl::bodyFrame(int i, const btTransform& f) const {
  const ActorImpl* a = actors[i];
  if (!a) return f;
  return a->body ? a->massLocal.inverse() * f : a->staticPose * f;
}

// Makes a right-handed orthonormal frame at the anchor. The normal loses its part along the axis:
// axis (1,0,0) with normal (1,1,0) leaves (0,1,0). The axis becomes Z for the hinge and X for the
// other constraints, as Bullet expects.
btTransform JointImpl::actorFrame(int i, bool z_is_axis) const {
  const NxJointDesc& d = desc();
  btVector3 axis = Bt(d.localAxis[i]).normalized();
  btVector3 normal = Bt(d.localNormal[i]);
  normal -= axis * axis.dot(normal);
  // The normal was nearly parallel to the axis and nothing usable is left, so any perpendicular
  // serves.
  if (normal.length2() < 1e-8f) {
    btVector3 p, q;
    btPlaneSpace1(axis, p, q);
    normal = p;
  }
  normal.normalize();
  btVector3 third = axis.cross(normal);
  btMatrix3x3 basis = z_is_axis ? Columns(normal, third, axis) : Columns(axis, normal, third);
  return btTransform(basis, Bt(d.localAnchor[i]));
}

btVector3 JointImpl::anchorWorld(int i) const { return actorPose(i) * Bt(desc().localAnchor[i]); }

// Expects c_ to be empty, as it is in the constructor and after unbind(): a constraint still in
// the world would be destroyed there when c_ is replaced.
void JointImpl::build() {
  btRigidBody& a = body(1); // Bullet's A: the second actor, or the world
  btRigidBody& b = body(0);
  const NxJointDesc& d = desc();
  switch (type) {
    case NX_JOINT_FIXED:
      // fixedFrameA_ was taken once at creation, so a rebuild holds the original relative pose and
      // does not adopt any drift since.
      c_ = std::make_unique<btFixedConstraint>(a, b, bodyFrame(1, fixedFrameA_), bodyFrame(0, actorFrame(0, false)));
      break;
    case NX_JOINT_REVOLUTE: {
      // The final true makes the second actor's frame the reference, so the angle grows as the
      // first actor turns positively about the axis.
      auto h = std::make_unique<btHingeConstraint>(a, b, bodyFrame(1, actorFrame(1, true)),
                                                   bodyFrame(0, actorFrame(0, true)), true);
      // Bullet has one softness and one bounce for both stops: the hardnesses are averaged and the
      // greater restitution wins. Hardnesses 1 and 0.5 give 0.75, a bias of 0.6.
      const NxJointLimitPairDesc& l = revolute_.limit;
      if (revolute_.flags & NX_RJF_LIMIT_ENABLED)
        h->setLimit(l.low.value, l.high.value, 0.9f, Bias((l.low.hardness + l.high.hardness) / 2),
                    Bounce(btMax(l.low.restitution, l.high.restitution)));
      c_ = std::move(h);
      break;
    }
    case NX_JOINT_SPHERICAL: {
      btTransform fa = bodyFrame(1, actorFrame(1, false));
      const NxSphericalJointDesc& s = spherical_;
      // A limit that is off keeps this huge range, so setLimit can be called for the other one
      // alone.
      btScalar swing = BT_LARGE_FLOAT, twist = BT_LARGE_FLOAT;
      NxReal   hardness = 1, restitution = 0;
      if (s.flags & NX_SJF_SWING_LIMIT_ENABLED) {
        swing = s.swingLimit.value;
        hardness = s.swingLimit.hardness, restitution = s.swingLimit.restitution;
      }
      if (s.flags & NX_SJF_TWIST_LIMIT_ENABLED) {
        // Bullet's twist range is symmetric: A's frame turns to its middle.
        btScalar mid = (s.twistLimit.low.value + s.twistLimit.high.value) / 2;
        // Low -0.2 and high 0.6 give a middle of 0.2 and a half range of 0.4: -0.4 to 0.4 about
        // the turned frame is -0.2 to 0.6 about the given one.
        twist = (s.twistLimit.high.value - s.twistLimit.low.value) / 2;
        fa = fa * btTransform(btQuaternion(btVector3(1, 0, 0), mid));
        // The cone has one set of these for swing and twist, so the softer hardness and the
        // greater bounce apply to both.
        hardness = btMin(hardness, s.twistLimit.high.hardness);
        restitution = btMax(restitution, s.twistLimit.high.restitution);
      }
      auto cone = std::make_unique<btConeTwistConstraint>(a, b, fa, bodyFrame(0, actorFrame(0, false)));
      if (s.flags & (NX_SJF_SWING_LIMIT_ENABLED | NX_SJF_TWIST_LIMIT_ENABLED))
        cone->setLimit(swing, swing, twist, 1, Bias(hardness), Bounce(restitution));
      c_ = std::move(cone);
      break;
    }
    case NX_JOINT_PRISMATIC: {
      auto slider = std::make_unique<btSliderConstraint>(a, b, bodyFrame(1, actorFrame(1, false)),
                                                        bodyFrame(0, actorFrame(0, false)), true);
      // Equal angular limits lock the turn about the axis.
      slider->setLowerAngLimit(0);
      slider->setUpperAngLimit(0);
      slider->setLowerLinLimit(1); // above the upper: free until planes bound it
      slider->setUpperLinLimit(0);
      c_ = std::move(slider);
      // Needs c_ in place. On creation there are no planes yet and it does nothing; on a rebuild
      // it restores the limits from the planes kept.
      slideLimits();
      break;
    }
    default: {
      // Only the anchors' places matter to this constraint, so their frames have no rotation.
      auto at = [&](int i) { return bodyFrame(i, btTransform(btMatrix3x3::getIdentity(), Bt(d.localAnchor[i]))).getOrigin(); };
      auto dist = std::make_unique<DistanceConstraint>(a, b, at(1), at(0));
      // With the spring on, the limits pull and push through it (springs()).
      bool spring = distance_.flags & NX_DJF_SPRING_ENABLED;
      dist->useMin = !spring && (distance_.flags & NX_DJF_MIN_DISTANCE_ENABLED);
      dist->useMax = !spring && (distance_.flags & NX_DJF_MAX_DISTANCE_ENABLED);
      dist->minDistance = distance_.minDistance;
      dist->maxDistance = distance_.maxDistance;
      c_ = std::move(dist);
      break;
    }
  }
  // Bullet writes the forces it applied into feedback_, where checkBreak reads them.
  c_->setJointFeedback(&feedback_);
  c_->enableFeedback(true);
  // Bullet's vectors start uninitialized, and after a rebuild they hold the old constraint's
  // forces; either could break the joint wrongly.
  feedback_.m_appliedForceBodyA.setZero(), feedback_.m_appliedForceBodyB.setZero();
  feedback_.m_appliedTorqueBodyA.setZero(), feedback_.m_appliedTorqueBodyB.setZero();
  // A rebuild must not bring a broken joint back to life.
  if (state == NX_JS_BROKEN) c_->setEnabled(false);
  bool collide = d.jointFlags & NX_JF_COLLISION_ENABLED;
  // The second argument turns off collision between the two linked bodies.
  scene.world->addConstraint(c_.get(), !collide);
  if (!collide && actors[0] && actors[1]) {
    // Contacts the two had already go now, not when their pair is next looked at.
    actors[0]->eachObject([&](btCollisionObject* o0) {
      actors[1]->eachObject([&](btCollisionObject* o1) {
        // An object without a handle is not in the broadphase and has no pair to find.
        if (!o0->getBroadphaseHandle() || !o1->getBroadphaseHandle()) return;
        btOverlappingPairCache* cache = scene.world->getPairCache();
        if (btBroadphasePair* p = cache->findPair(o0->getBroadphaseHandle(), o1->getBroadphaseHandle()))
          cache->cleanOverlappingPair(*p, scene.dispatcher.get());
      });
    });
  }
  // Sleeping bodies would not react to the new constraint.
  for (int i = 0; i < 2; i++)
    if (actors[i] && actors[i]->body && !actors[i]->kinematic()) actors[i]->body->activate(true);
}

// Leaves c_ null, which makes rebuild, slideLimits, springs, checkBreak and getAngle do nothing. A
// second call, such as the destructor's, is harmless.
void JointImpl::unbind() {
  if (c_) scene.world->removeConstraint(c_.get());
  c_.reset();
}

void JointImpl::rebuild() {
  // After unbind() the joint stays out of the world, whatever moves later.
  if (!c_) return;
  unbind();
  build();
}

// Turns each plane into a bound on the slider's position and keeps the tightest on either side. It
// needs both a limit point and a plane; setLimitPoint and addLimitPlane each call it, so whichever
// completes the pair sets the limits.
void JointImpl::slideLimits() {
  if (type != NX_JOINT_PRISMATIC || !c_ || planes_.empty() || !hasPoint_) return;
  auto* slider = static_cast<btSliderConstraint*>(c_.get());
  // Where the first actor is along the axis now, relative to the second.
  btVector3 axis = (actorPose(1).getBasis() * Bt(desc().localAxis[1])).normalized();
  // The slider's present position; the bounds below are this plus the travel still allowed.
  btScalar  now = (anchorWorld(0) - anchorWorld(1)).dot(axis);
  btVector3 point = actorPose(pointActor_) * point_;
  btScalar  low = -BT_LARGE_FLOAT, high = BT_LARGE_FLOAT;
  for (const Plane& p : planes_) {
    // The planes belong to the actor that does not hold the limit point.
    int       holder = 1 - pointActor_;
    btVector3 n = actorPose(holder).getBasis() * p.normal;
    btVector3 on = actorPose(holder) * p.point;
    // The point stays in front: gap + e × (travel from now) >= 0.
    btScalar gap = n.dot(point - on);
    // How fast the gap grows as the first actor slides along the axis. If that actor carries the
    // planes instead of the point, its travel moves them and the sign turns.
    btScalar e = n.dot(axis) * (holder == 0 ? -1 : 1);
    // With now = 2 and gap = 3, e = 1 gives a lower limit of -1 and e = -1 an upper limit of 5. A
    // plane almost parallel to the axis bounds nothing, and dividing by its e would blow up.
    if (e > 1e-6f) low = btMax(low, now - gap / e);
    else if (e < -1e-6f) high = btMin(high, now - gap / e);
  }
  // Bullet takes a lower limit above the upper one as no limit at all.
  slider->setLowerLinLimit(low > -BT_LARGE_FLOAT ? low : -1e6f);
  // A side without a bound gets a far but finite stop, so the pair still counts as a limit when
  // only one side is bounded.
  slider->setUpperLinLimit(high < BT_LARGE_FLOAT ? high : 1e6f);
  NxReal bounce = 0;
  // The slider is given one restitution for both ends, so the bounciest plane decides.
  for (const Plane& p : planes_) bounce = btMax(bounce, p.restitution);
  slider->setRestitutionLimLin(Bounce(bounce));
}

// --- the interface ----------------------------------------------------------------------

NxJointState JointImpl::getState() {
  SceneLock l(scene.mutex);
  return state;
}

void JointImpl::getActors(NxActor** actor1, NxActor** actor2) {
  SceneLock l(scene.mutex);
  if (actor1) *actor1 = actors[0];
  if (actor2) *actor2 = actors[1];
}

void JointImpl::setBreakable(NxReal max_force, NxReal max_torque) {
  SceneLock l(scene.mutex);
  NxJointDesc& d = desc();
  // Negative values, and NaN too, fail this test and mean unbreakable. checkBreak reads the
  // description after each sub-step, so no rebuild is needed.
  d.maxForce = max_force >= 0 ? max_force : NX_MAX_REAL;
  d.maxTorque = max_torque >= 0 ? max_torque : NX_MAX_REAL;
  Note("NxJoint::setBreakable", std::to_string(id) + "|" + Text(d.maxForce) + "|" + Text(d.maxTorque));
}

void JointImpl::getBreakable(NxReal& max_force, NxReal& max_torque) {
  SceneLock l(scene.mutex);
  max_force = desc().maxForce;
  max_torque = desc().maxTorque;
}

void JointImpl::setLimitPoint(const NxVec3& p, bool on_actor2) {
  SceneLock l(scene.mutex);
  // A refused point leaves the earlier one in force and is not logged.
  if (!Near(p)) return;
  pointActor_ = on_actor2 ? 1 : 0;
  // The point comes in world space and is kept in its actor's frame, so it moves along with that
  // actor. pointActor_ must be set first, as it picks the pose.
  point_ = actorPose(pointActor_).inverse() * Bt(p);
  hasPoint_ = true;
  Note("NxJoint::setLimitPoint", std::to_string(id) + "|" + Text(p) + "|" + (on_actor2 ? "1" : "0"));
  slideLimits();
}

bool JointImpl::getLimitPoint(NxVec3& p) {
  SceneLock l(scene.mutex);
  // Written even when no point was set; only the result tells whether it means anything.
  p = Nx(actorPose(pointActor_) * point_);
  return hasPoint_;
}

bool JointImpl::addLimitPlane(const NxVec3& normal, const NxVec3& point, NxReal restitution) {
  SceneLock l(scene.mutex);
  bool ok = Direction(normal) && Near(point) && Finite(restitution);
  // Refused planes are logged as well, with a result of 0.
  Note("NxJoint::addLimitPlane", std::to_string(id) + "|" + Text(normal) + "|" + Text(point) + "|" + Text(restitution),
       ok);
  if (!ok) return false;
  // The holder is the actor opposite the limit point's at this moment, so the point should be set
  // before its planes. The normal is only rotated into the holder's frame, while the place takes
  // the whole transform.
  btTransform to_holder = actorPose(1 - pointActor_).inverse();
  planes_.push_back({to_holder.getBasis() * Bt(normal).normalized(), to_holder * Bt(point), restitution});
  slideLimits();
  return true;
}

void JointImpl::purgeLimitPlanes() {
  SceneLock l(scene.mutex);
  // The limit point stays, so a plane added later takes effect at once.
  planes_.clear();
  planeIterator_ = 0;
  if (type == NX_JOINT_PRISMATIC && c_) {
    auto* slider = static_cast<btSliderConstraint*>(c_.get());
    slider->setLowerLinLimit(1); // free again
    slider->setUpperLinLimit(0);
  }
}

void JointImpl::resetLimitPlaneIterator() {
  SceneLock l(scene.mutex);
  planeIterator_ = 0;
}

bool JointImpl::hasMoreLimitPlanes() {
  SceneLock l(scene.mutex);
  // Counts planes already handed out, not an index: with three planes, a count of 0 reads
  // planes_[2] next.
  return planeIterator_ < planes_.size();
}

bool JointImpl::getNextLimitPlane(NxVec3& normal, NxReal& d, NxReal* restitution) {
  SceneLock l(scene.mutex);
  if (planeIterator_ >= planes_.size()) return false;
  // The last added first.
  const Plane& p = planes_[planes_.size() - 1 - planeIterator_++];
  btTransform holder = actorPose(1 - pointActor_);
  btVector3   n = holder.getBasis() * p.normal;
  normal = Nx(n);
  // The world-space plane is normal · x + d = 0 at the holder's present pose: normal (0,1,0)
  // through (0,4,0) gives d = -4.
  d = -n.dot(holder * p.point);
  if (restitution) *restitution = p.restitution;
  return true;
}

// Copies the stored description, with the break values as last set. Only the overload for the
// joint's own kind yields what it was made from; the others return a default description.
void JointImpl::saveToDesc(NxFixedJointDesc& d) {
  SceneLock l(scene.mutex);
  d = fixed_;
}
void JointImpl::saveToDesc(NxRevoluteJointDesc& d) {
  SceneLock l(scene.mutex);
  d = revolute_;
}
void JointImpl::saveToDesc(NxSphericalJointDesc& d) {
  SceneLock l(scene.mutex);
  d = spherical_;
}
void JointImpl::saveToDesc(NxPrismaticJointDesc& d) {
  SceneLock l(scene.mutex);
  d = prismatic_;
}
void JointImpl::saveToDesc(NxDistanceJointDesc& d) {
  SceneLock l(scene.mutex);
  d = distance_;
}

NxReal JointImpl::getAngle() {
  SceneLock l(scene.mutex);
  // Also 0 once unbind() has removed the hinge.
  if (type != NX_JOINT_REVOLUTE || !c_) return 0;
  auto* h = static_cast<btHingeConstraint*>(c_.get());
  // The second actor's body goes first, as in build(), so the sign agrees with the limits.
  return h->getHingeAngle(body(1).getCenterOfMassTransform(), body(0).getCenterOfMassTransform());
}

NxU32 JointImpl::getFlags() {
  SceneLock l(scene.mutex);
  switch (type) {
    case NX_JOINT_REVOLUTE: return revolute_.flags;
    case NX_JOINT_SPHERICAL: return spherical_.flags;
    case NX_JOINT_DISTANCE: return distance_.flags;
    // The fixed and prismatic kinds report no flags.
    default: return 0;
  }
}
} // namespace Platform::PhysX::Detail
