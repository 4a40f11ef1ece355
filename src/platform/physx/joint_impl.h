// Inside the stand-in: joints over Bullet's constraints.
//
//   fixed       btFixedConstraint, keeping the pose the actors have when it is made
//   revolute    btHingeConstraint about the axis (its frames' Z), with the limits
//   spherical   btConeTwistConstraint twisting about the axis (its frames' X)
//   prismatic   btSliderConstraint along the axis, no turning; limit planes
//               become its linear limits
//   distance    DistanceConstraint below, one row along the line of the anchors
//
// Bullet's body A is the second actor (or the world), body B the first, so
// Bullet's hinge angle and slider position are those of the first actor
// relative to the second. Springs are impulses of our own each sub-step,
// implicit so that strong ones stay stable; breaking reads the constraint's
// feedback after each sub-step.
#pragma once
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physx/actor_impl.h"
#include "platform/physx/nx_joint.h"

namespace Platform::PhysX::Detail {
class SceneImpl;

// Keeps the distance of two points between min and max (each on a flag).
class DistanceConstraint final : public btTypedConstraint {
 public:
  DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivot_a, const btVector3& pivot_b);
  void     getInfo1(btConstraintInfo1* info) override;
  void     getInfo2(btConstraintInfo2* info) override;
  void     setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

  btVector3 pivotA, pivotB; // in the bodies' own frames
  bool      useMin = false, useMax = false;
  btScalar  minDistance = 0, maxDistance = 0;

 private:
  enum Row { NO_ROW, MIN_ROW, MAX_ROW, EXACT };
  Row       row(btScalar distance) const;
  btVector3 worldA() const { return m_rbA.getCenterOfMassTransform() * pivotA; }
  btVector3 worldB() const { return m_rbB.getCenterOfMassTransform() * pivotB; }
};

class JointImpl final : public NxJoint,
                        public NxFixedJoint,
                        public NxRevoluteJoint,
                        public NxSphericalJoint,
                        public NxPrismaticJoint,
                        public NxDistanceJoint {
 public:
  JointImpl(SceneImpl& scene, NxU32 id, const NxJointDesc& desc);
  ~JointImpl() override;

  NxJointType  getType() const override { return type; }
  NxJointState getState() override;
  void         getActors(NxActor** actor1, NxActor** actor2) override;
  void         setBreakable(NxReal max_force, NxReal max_torque) override;
  void         getBreakable(NxReal& max_force, NxReal& max_torque) override;

  void setLimitPoint(const NxVec3& point, bool point_is_on_actor2) override;
  bool getLimitPoint(NxVec3& point) override;
  bool addLimitPlane(const NxVec3& normal, const NxVec3& point_in_plane, NxReal restitution) override;
  void purgeLimitPlanes() override;
  void resetLimitPlaneIterator() override;
  bool hasMoreLimitPlanes() override;
  bool getNextLimitPlane(NxVec3& normal, NxReal& d, NxReal* restitution) override;

  NxRevoluteJoint*  isRevoluteJoint() override { return type == NX_JOINT_REVOLUTE ? this : nullptr; }
  NxSphericalJoint* isSphericalJoint() override { return type == NX_JOINT_SPHERICAL ? this : nullptr; }
  NxPrismaticJoint* isPrismaticJoint() override { return type == NX_JOINT_PRISMATIC ? this : nullptr; }
  NxDistanceJoint*  isDistanceJoint() override { return type == NX_JOINT_DISTANCE ? this : nullptr; }
  NxFixedJoint*     isFixedJoint() override { return type == NX_JOINT_FIXED ? this : nullptr; }

  void   saveToDesc(NxFixedJointDesc& desc) override;
  void   saveToDesc(NxRevoluteJointDesc& desc) override;
  void   saveToDesc(NxSphericalJointDesc& desc) override;
  void   saveToDesc(NxPrismaticJointDesc& desc) override;
  void   saveToDesc(NxDistanceJointDesc& desc) override;
  NxReal getAngle() override;
  NxU32  getFlags() override;

  // --- for the scene (its lock held) ---------------------------------------------
  // Whether the description can be built (see NxScene::createJoint).
  static bool Valid(const NxJointDesc& desc, const SceneImpl& scene);

  SceneImpl&        scene;
  const NxU32       id;
  const NxJointType type;
  ActorImpl*        actors[2];
  NxJointState      state = NX_JS_SIMULATING;

  // Takes the constraint out of the world for good (an actor is going).
  void unbind();
  // Builds the constraint anew from the description (after a mass frame moved).
  void rebuild();
  void springs(btScalar step);   // before a sub-step
  void checkBreak();             // after a sub-step
  bool uses(const ActorImpl& a) const { return actors[0] == &a || actors[1] == &a; }

 private:
  // The description as given, one of these by the kind; break values kept current.
  NxFixedJointDesc     fixed_;
  NxRevoluteJointDesc  revolute_;
  NxSphericalJointDesc spherical_;
  NxPrismaticJointDesc prismatic_;
  NxDistanceJointDesc  distance_;
  NxJointDesc&       desc();
  const NxJointDesc& desc() const { return const_cast<JointImpl*>(this)->desc(); }

  std::unique_ptr<btTypedConstraint> c_;
  btJointFeedback                    feedback_;
  btTransform fixedFrameA_; // the fixed joint's frame on body A, from the poses at creation

  // Limit point and planes: each held by an actor (index 0 or 1; a null
  // actor is the world), in that actor's own frame.
  struct Plane {
    btVector3 normal, point;
    NxReal    restitution;
  };
  bool               hasPoint_ = false;
  int                pointActor_ = 1;
  btVector3          point_{0, 0, 0};
  std::vector<Plane> planes_;
  size_t             planeIterator_ = 0;

  btTransform actorPose(int i) const; // the actor's pose, the identity for the world
  btRigidBody& body(int i) const;     // Bullet's body of an actor: its own, or the fixed one
  // A frame in actor i's space (origin, x and y axes) in the frame of Bullet's body.
  btTransform bodyFrame(int i, const btTransform& actor_frame) const;
  btTransform actorFrame(int i, bool z_is_axis) const; // from the local anchor, axis and normal
  btVector3   anchorWorld(int i) const;
  void        build();
  void        slideLimits(); // the prismatic joint's linear limits from the planes
};
} // namespace Platform::PhysX::Detail
