// Joints of the physics runtime: fixed, revolute (hinge), spherical (ball),
// prismatic (slider) and distance joints between two actors, or an actor and
// the world (a null second actor). A joint is made from a description whose
// directions and anchors are in each actor's own frame; saveToDesc gives the
// description back, with the break values as they are now.
//
// Limit planes: a point held by one actor and planes held by the other; the
// point stays on the positive side of every plane. On a prismatic joint they
// bound the travel along the axis. The iterator gives the planes from the
// last added to the first.
#pragma once
#include "platform/physx/nx_types.h"

namespace Platform::PhysX {
class NxActor;

enum NxJointType : NxU32 {
  NX_JOINT_PRISMATIC      = 0,
  NX_JOINT_REVOLUTE       = 1,
  NX_JOINT_CYLINDRICAL    = 2,
  NX_JOINT_SPHERICAL      = 3,
  NX_JOINT_POINT_ON_LINE  = 4,
  NX_JOINT_POINT_IN_PLANE = 5,
  NX_JOINT_DISTANCE       = 6,
  NX_JOINT_PULLEY         = 7,
  NX_JOINT_FIXED          = 8,
  NX_JOINT_D6             = 9,
};

enum NxJointState : NxU32 {
  NX_JS_UNBOUND    = 0,
  NX_JS_SIMULATING = 1,
  NX_JS_BROKEN     = 2, // past its break force or torque, or an actor of it was released
};

enum NxJointFlag : NxU32 {
  NX_JF_COLLISION_ENABLED = 1 << 0, // the two actors still collide with each other
  NX_JF_VISUALIZATION     = 1 << 1,
};

enum NxRevoluteJointFlag : NxU32 {
  NX_RJF_LIMIT_ENABLED  = 1 << 0,
  NX_RJF_MOTOR_ENABLED  = 1 << 1, // kept; there is no motor here
  NX_RJF_SPRING_ENABLED = 1 << 2,
};

enum NxSphericalJointFlag : NxU32 {
  NX_SJF_TWIST_LIMIT_ENABLED  = 1 << 0,
  NX_SJF_SWING_LIMIT_ENABLED  = 1 << 1,
  NX_SJF_TWIST_SPRING_ENABLED = 1 << 2,
  NX_SJF_SWING_SPRING_ENABLED = 1 << 3,
  NX_SJF_JOINT_SPRING_ENABLED = 1 << 4, // kept; no effect here
};

enum NxDistanceJointFlag : NxU32 {
  NX_DJF_MAX_DISTANCE_ENABLED = 1 << 0,
  NX_DJF_MIN_DISTANCE_ENABLED = 1 << 1,
  NX_DJF_SPRING_ENABLED       = 1 << 2, // the limits pull and push as a spring instead of holding
};

constexpr NxReal NX_MAX_REAL = 3.4028235e38f;

// One end of a limit: the angle (or distance), how much it bounces (0..1)
// and how stiffly it holds (0..1).
struct NxJointLimitDesc {
  NxReal value = 0, restitution = 0, hardness = 1;
};
struct NxJointLimitPairDesc {
  NxJointLimitDesc low, high;
};

// Every joint description starts with these; the kinds add their own.
struct NxJointDesc {
  const NxJointType type;
  NxActor*          actor[2] = {nullptr, nullptr};
  NxVec3            localNormal[2] = {NxVec3(1, 0, 0), NxVec3(1, 0, 0)};
  NxVec3            localAxis[2] = {NxVec3(0, 0, 1), NxVec3(0, 0, 1)};
  NxVec3            localAnchor[2];
  NxReal            maxForce = NX_MAX_REAL; // the joint breaks past these
  NxReal            maxTorque = NX_MAX_REAL;
  NxReal            solverExtrapolationFactor = 1;
  NxU32             useAccelerationSpring = 0;
  void*             userData = nullptr;
  NxU32             jointFlags = NX_JF_VISUALIZATION;

 protected:
  explicit NxJointDesc(NxJointType t) : type(t) {}
  NxJointDesc(const NxJointDesc&) = default;
  NxJointDesc& operator=(const NxJointDesc& o) {
    // The kind stays; everything else is copied.
    for (int i = 0; i < 2; i++)
      actor[i] = o.actor[i], localNormal[i] = o.localNormal[i], localAxis[i] = o.localAxis[i],
      localAnchor[i] = o.localAnchor[i];
    maxForce = o.maxForce, maxTorque = o.maxTorque, solverExtrapolationFactor = o.solverExtrapolationFactor;
    useAccelerationSpring = o.useAccelerationSpring, userData = o.userData, jointFlags = o.jointFlags;
    return *this;
  }
  ~NxJointDesc() = default;
};

struct NxFixedJointDesc : NxJointDesc {
  NxFixedJointDesc() : NxJointDesc(NX_JOINT_FIXED) {}
};

// Turns about the axis; the angle is 0 where the normals agree.
struct NxRevoluteJointDesc : NxJointDesc {
  NxJointLimitPairDesc limit;
  NxSpringDesc         spring; // toward targetValue, with the spring flag
  NxReal               projectionDistance = 1, projectionAngle = 0.0872f;
  NxU32                flags = 0; // NxRevoluteJointFlag
  NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
};

// Twist is the turn about the axis, swing the tilt of the axis away from
// the other actor's.
struct NxSphericalJointDesc : NxJointDesc {
  NxVec3               swingAxis{0, 0, 1};
  NxJointLimitPairDesc twistLimit;
  NxJointLimitDesc     swingLimit;
  NxSpringDesc         twistSpring, swingSpring, jointSpring;
  NxReal               projectionDistance = 1;
  NxU32                flags = 0; // NxSphericalJointFlag
  NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) {}
};

// Slides along the axis without turning; bounded by limit planes only.
struct NxPrismaticJointDesc : NxJointDesc {
  NxPrismaticJointDesc() : NxJointDesc(NX_JOINT_PRISMATIC) {}
};

// Keeps the anchors between the two distances, as the flags enable them.
struct NxDistanceJointDesc : NxJointDesc {
  NxReal       maxDistance = 0, minDistance = 0;
  NxSpringDesc spring;
  NxU32        flags = 0; // NxDistanceJointFlag
  NxDistanceJointDesc() : NxJointDesc(NX_JOINT_DISTANCE) {}
};

class NxRevoluteJoint;
class NxSphericalJoint;
class NxPrismaticJoint;
class NxDistanceJoint;
class NxFixedJoint;

// Released through NxScene::releaseJoint.
class NxJoint {
 public:
  void* userData = nullptr;

  virtual NxJointType  getType() const = 0;
  virtual NxJointState getState() = 0;
  virtual void         getActors(NxActor** actor1, NxActor** actor2) = 0;

  // A negative or NaN value is taken as NX_MAX_REAL (never breaks).
  virtual void setBreakable(NxReal max_force, NxReal max_torque) = 0;
  virtual void getBreakable(NxReal& max_force, NxReal& max_torque) = 0;

  // The point in world space, held by the second actor (or the world) when
  // point_is_on_actor2, else by the first; the planes by the other one.
  virtual void setLimitPoint(const NxVec3& point, bool point_is_on_actor2 = true) = 0;
  virtual bool getLimitPoint(NxVec3& world_limit_point) = 0; // false: none set
  // A normal of length 0 or values that are not finite are refused.
  virtual bool addLimitPlane(const NxVec3& normal, const NxVec3& point_in_plane, NxReal restitution = 0) = 0;
  virtual void purgeLimitPlanes() = 0;
  virtual void resetLimitPlaneIterator() = 0;
  virtual bool hasMoreLimitPlanes() = 0;
  // The plane n · x + d = 0 in world space, as its actor stands now.
  virtual bool getNextLimitPlane(NxVec3& plane_normal, NxReal& plane_d, NxReal* restitution = nullptr) = 0;

  // The typed joint, or null for another kind.
  virtual NxRevoluteJoint*  isRevoluteJoint() = 0;
  virtual NxSphericalJoint* isSphericalJoint() = 0;
  virtual NxPrismaticJoint* isPrismaticJoint() = 0;
  virtual NxDistanceJoint*  isDistanceJoint() = 0;
  virtual NxFixedJoint*     isFixedJoint() = 0;

 protected:
  virtual ~NxJoint() = default;
};

class NxFixedJoint {
 public:
  virtual void saveToDesc(NxFixedJointDesc& desc) = 0;

 protected:
  ~NxFixedJoint() = default;
};
class NxRevoluteJoint {
 public:
  virtual void   saveToDesc(NxRevoluteJointDesc& desc) = 0;
  virtual NxReal getAngle() = 0; // radians
  virtual NxU32  getFlags() = 0;

 protected:
  ~NxRevoluteJoint() = default;
};
class NxSphericalJoint {
 public:
  virtual void  saveToDesc(NxSphericalJointDesc& desc) = 0;
  virtual NxU32 getFlags() = 0;

 protected:
  ~NxSphericalJoint() = default;
};
class NxPrismaticJoint {
 public:
  virtual void saveToDesc(NxPrismaticJointDesc& desc) = 0;

 protected:
  ~NxPrismaticJoint() = default;
};
class NxDistanceJoint {
 public:
  virtual void  saveToDesc(NxDistanceJointDesc& desc) = 0;
  virtual NxU32 getFlags() = 0;

 protected:
  ~NxDistanceJoint() = default;
};
} // namespace Platform::PhysX
