// Joint creation: the local frames, the runtime descriptions of each kind,
// breaking and release.
#include "physics/joint.h"

#include "base/crit_sect.h"
#include "physics/actor.h"
#include "physics/joint_build.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// The gentle springs of jointed bodies and the limits they lean on.
constexpr Flt BodySpring = 0.00005f, BodyDamper = 0.0001f;
constexpr Flt BodyRestitution = 1, BodyHardness = 0.5f;
constexpr Flt BodySwingMost = 1.2566371f; // 72 degrees

void SoftLimit(NX::NxJointLimitDesc& l) { l.restitution = BodyRestitution, l.hardness = BodyHardness; }
void BodySpringOn(NX::NxSpringDesc& s) { s.spring = BodySpring, s.damper = BodyDamper; }

// Every builder ends here. The scene is tested at each call, so a null result passes through the
// builders and leaves Joint::joint empty.
NX::NxJoint* Make(const NX::NxJointDesc& d) { return PhysX.scene ? PhysX.scene->createJoint(d) : null; }

// A null actor stands for the world, whose frame is the identity, so local values on that side are
// already world values.
Matrix ActorMatrix(NX::NxActor* a) { return a ? MatrixFromNxMat34(a->getGlobalPose()) : MatrixIdentity; }
} // namespace

// The anchor is a point and is divided by the whole matrix, while axis and normal are directions
// and use only the orientation, or the actor's position would shift them. With an unrotated actor
// at (5, 0, 0), a world anchor of (7, 0, 0) becomes (2, 0, 0) and the axis stays as it is. Both
// sides get the same world normal, which makes the present pose the zero angle of a hinge.
JointFrames JointFrames::World(const Actor& a0, const Actor* a1, const Vec& anchor, const Vec& axis) {
  JointFrames f;
  const Vec normal = PerpN(axis);
  for (Int i = 0; i < 2; i++) {
    const Matrix m = i == 0 ? a0.matrix() : a1 ? a1->matrix() : MatrixIdentity;
    f.anchor[i] = anchor;
    f.anchor[i].div(m, true);
    f.axis[i] = axis;
    f.axis[i].div(m.orn(), true);
    f.normal[i] = normal;
    f.normal[i].div(m.orn(), true);
  }
  return f;
}

void JointFrames::set(NX::NxJointDesc& d, Actor& a0, Actor* a1, Bool collision) const {
  d.actor[0] = a0.actor;
  d.actor[1] = a1 ? a1->actor : null;
  for (Int i = 0; i < 2; i++) {
    d.localNormal[i] = NxVec3FromVec(normal[i]);
    d.localAxis[i] = NxVec3FromVec(axis[i]);
    d.localAnchor[i] = NxVec3FromVec(anchor[i]);
  }
  if (collision) d.jointFlags |= NX::NX_JF_COLLISION_ENABLED;
}

// Without limit, min and max are ignored. The spring is a separate choice, and it also gives both
// limit ends their softness, so a limit alone keeps the description's default restitution and
// hardness.
NX::NxJoint* CreateHingeJoint(Actor& a0, Actor* a1, const JointFrames& f, Bool collision, Bool limit, Bool spring,
                              Flt min, Flt max) {
  NX::NxRevoluteJointDesc d;
  f.set(d, a0, a1, collision);
  if (limit) {
    d.flags |= NX::NX_RJF_LIMIT_ENABLED;
    d.limit.low.value = min;
    d.limit.high.value = max;
  }
  if (spring) {
    d.flags |= NX::NX_RJF_SPRING_ENABLED;
    SoftLimit(d.limit.low);
    SoftLimit(d.limit.high);
    BodySpringOn(d.spring);
  }
  return Make(d);
}

NX::NxJoint* CreateSphericalJoint(Actor& a0, Actor* a1, const JointFrames& f, Bool collision, Bool swing_on,
                                  Flt swing, Bool twist_on, Flt twist, Bool springs) {
  NX::NxSphericalJointDesc d;
  f.set(d, a0, a1, collision);
  if (swing_on) {
    d.flags |= NX::NX_SJF_SWING_LIMIT_ENABLED;
    d.swingLimit.value = swing;
  }
  if (twist_on) {
    d.flags |= NX::NX_SJF_TWIST_LIMIT_ENABLED;
    // One value serves both ends: a twist of 0.5 allows -0.5 to 0.5. The joint record stores just
    // the high end and relies on this symmetry.
    d.twistLimit.low.value = -twist;
    d.twistLimit.high.value = twist;
  }
  if (springs) {
    d.flags |= NX::NX_SJF_TWIST_SPRING_ENABLED | NX::NX_SJF_SWING_SPRING_ENABLED;
    SoftLimit(d.swingLimit);
    SoftLimit(d.twistLimit.low);
    SoftLimit(d.twistLimit.high);
    BodySpringOn(d.twistSpring);
    BodySpringOn(d.swingSpring);
  }
  return Make(d);
}

NX::NxJoint* CreateSlidingJoint(Actor& a0, Actor* a1, const JointFrames& f, Flt min, Flt max, Bool collision) {
  NX::NxPrismaticJointDesc d;
  f.set(d, a0, a1, collision);
  NX::NxJoint* j = Make(d);
  if (!j) return null;
  // The second actor holds the limit point, the first the planes that
  // bound its travel from min to max.
  const Matrix m1 = a1 ? a1->matrix() : MatrixIdentity;
  // Limit points and planes are given in world space, so the local anchor and axis are brought
  // back there. The axis is normalized because min and max are distances along it.
  const Vec    p = f.anchor[1] * m1;
  Vec          a = f.axis[1] * m1.orn();
  a.normalize();
  // The point comes first, since each plane is attached to the actor that does not hold it. The
  // planes travel with the first actor and the point must stay on the side their normals face.
  // With min -1 and max 2 they start at p + a, facing back, and at p - 2a, facing forward: sliding
  // by -1 brings the first plane to p, sliding by 2 brings the second.
  j->setLimitPoint(NxVec3FromVec(p), true);
  j->addLimitPlane(NxVec3FromVec(-a), NxVec3FromVec(p - min * a), 0);
  j->addLimitPlane(NxVec3FromVec(a), NxVec3FromVec(p - max * a), 0);
  return j;
}

NX::NxJoint* CreateDistanceJoint(Actor& a0, Actor* a1, const Vec& anchor0, const Vec& anchor1, Flt min, Flt max,
                                 Bool spring_on, Flt spring, Flt damper, Bool collision) {
  NX::NxDistanceJointDesc d;
  d.actor[0] = a0.actor;
  d.actor[1] = a1 ? a1->actor : null;
  d.localAnchor[0] = NxVec3FromVec(anchor0);
  d.localAnchor[1] = NxVec3FromVec(anchor1);
  if (collision) d.jointFlags |= NX::NX_JF_COLLISION_ENABLED;
  d.minDistance = min;
  d.maxDistance = max;
  // Both bounds are switched on whatever their values, so a min and max of 0 hold the anchors
  // together, which is how Grab uses it with a spring.
  d.flags = NX::NX_DJF_MIN_DISTANCE_ENABLED | NX::NX_DJF_MAX_DISTANCE_ENABLED;
  if (spring_on) {
    d.flags |= NX::NX_DJF_SPRING_ENABLED;
    d.spring.spring = spring;
    d.spring.damper = damper;
  }
  return Make(d);
}

Flt SlideOffset(NX::NxJoint& j) {
  NX::NxPrismaticJoint* p = j.isPrismaticJoint();
  if (!p) return 0;
  NX::NxPrismaticJointDesc d;
  p->saveToDesc(d);
  NX::NxActor *a0 = null, *a1 = null;
  j.getActors(&a0, &a1);
  const Matrix m0 = ActorMatrix(a0), m1 = ActorMatrix(a1);
  Vec axis = VecFromNxVec3(d.localAxis[1]) * m1.orn();
  axis.normalize();
  // The result is signed: anchors at x = 3 for the first actor and x = 1 for the second, with the
  // axis along x, give 2. The axis is taken from the second actor's frame and therefore turns with
  // it.
  return Dot(VecFromNxVec3(d.localAnchor[0]) * m0 - VecFromNxVec3(d.localAnchor[1]) * m1, axis);
}

// --- Joint ---------------------------------------------------------------------------------

Joint& Joint::create(Actor& a0, Actor* a1) {
  // The lock spans both the release of the old joint and the making of the new one. del takes the
  // same lock again inside it, and Joint::load calls this method while holding it, so the lock
  // must let its holder enter again.
  CritSectLock cs(Physics.lock);
  del();
  NX::NxFixedJointDesc d;
  d.actor[0] = a0.actor;
  d.actor[1] = a1 ? a1->actor : null;
  joint = Make(d);
  return *this;
}

Joint& Joint::createHinge(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, Bool collision) {
  CritSectLock cs(Physics.lock);
  del();
  joint = CreateHingeJoint(a0, a1, JointFrames::World(a0, a1, anchor, axis), collision, false, false, 0, 0);
  return *this;
}

Joint& Joint::createHinge(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, Flt min, Flt max,
                          Bool collision) {
  CritSectLock cs(Physics.lock);
  del();
  joint = CreateHingeJoint(a0, a1, JointFrames::World(a0, a1, anchor, axis), collision, true, false, min, max);
  return *this;
}

Joint& Joint::createSpherical(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, const Flt* swing,
                              const Flt* twist, Bool collision) {
  CritSectLock cs(Physics.lock);
  del();
  joint = CreateSphericalJoint(a0, a1, JointFrames::World(a0, a1, anchor, axis), collision, swing != null,
                               swing ? *swing : 0, twist != null, twist ? *twist : 0, false);
  return *this;
}

Joint& Joint::createSliding(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, Flt min, Flt max,
                            Bool collision) {
  CritSectLock cs(Physics.lock);
  del();
  joint = CreateSlidingJoint(a0, a1, JointFrames::World(a0, a1, anchor, axis), min, max, collision);
  // This needs the new joint in place, because it measures the present offset, and must follow
  // del, which clears the range.
  keepSlide(min, max);
  return *this;
}

// Adding the present offset turns a relative range into a fixed one. A joint made at offset 0 with
// -1 to 2 keeps those numbers; after a slide of 0.5, save writes -1.5 to 1.5, and load adds the
// 0.5 back to reach -1 to 2 again. Without a joint the offset counts as 0.
void Joint::keepSlide(Flt min, Flt max) {
  const Flt now = joint ? SlideOffset(*joint) : 0;
  _slideMin = min + now;
  _slideMax = max + now;
}

Joint& Joint::createDist(Actor& a0, Actor* a1, const Vec& anchor0, const Vec& anchor1, Flt min, Flt max,
                         const Spring* spring, Bool collision) {
  CritSectLock cs(Physics.lock);
  del();
  joint = CreateDistanceJoint(a0, a1, anchor0, anchor1, min, max, spring != null, spring ? spring->spring : 0,
                              spring ? spring->damping : 0, collision);
  return *this;
}

Joint& Joint::createBodyHinge(Actor& a0, Actor& a1, const Vec& anchor, const Vec& axis, Flt min, Flt max) {
  CritSectLock cs(Physics.lock);
  del();
  joint = CreateHingeJoint(a0, &a1, JointFrames::World(a0, &a1, anchor, axis), false, true, true, min, max);
  return *this;
}

Joint& Joint::createBodySpherical(Actor& a0, Actor& a1, const Vec& anchor, const Vec& axis, Flt swing, Flt twist) {
  CritSectLock cs(Physics.lock);
  del();
  if (swing > BodySwingMost) swing = BodySwingMost;
  joint = CreateSphericalJoint(a0, &a1, JointFrames::World(a0, &a1, anchor, axis), false, true, swing, true, twist,
                               true);
  return *this;
}

Joint& Joint::breakable(Flt max_force, Flt max_torque) {
  // Force and torque are judged separately: 500 and -1 give a joint that breaks by force but not
  // by torque.
  if (joint) joint->setBreakable(max_force < 0 ? NX::NX_MAX_REAL : max_force, max_torque < 0 ? NX::NX_MAX_REAL : max_torque);
  return *this;
}

// A missing joint counts as broken and the test stops there, so save can ask this first and use
// the pointer only when the answer is false.
Bool Joint::broken() const { return !joint || joint->getState() == NX::NX_JS_BROKEN; }

Joint& Joint::del() {
  if (joint) {
    CritSectLock cs(Physics.lock);
    // Without a scene the pointer is only dropped. An empty joint skips this block, so deleting
    // twice does no harm and takes no lock.
    if (PhysX.scene) PhysX.scene->releaseJoint(*joint);
    joint = null;
  }
  _slideMin = _slideMax = 0;
  return *this;
}
} // namespace MV
