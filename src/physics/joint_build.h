// Inside the joints: the local frames and the runtime descriptions of each
// kind, shared by creation and by the record reader, which builds from the
// stored local values.
#pragma once
#include "math/vec.h"
#include "platform/physx/nx_joint.h"

namespace MV {
struct Actor;

// Anchors, axes and normals in each actor's own frame (0: the first actor,
// 1: the second, or the world).
struct JointFrames {
  Vec anchor[2], axis[2], normal[2];

  // From a world anchor and axis as the actors stand; the normal is PerpN(axis).
  static JointFrames World(const Actor& a0, const Actor* a1, const Vec& anchor, const Vec& axis);
  // Into a description: the actors, the local values and the collision flag.
  void set(Platform::PhysX::NxJointDesc& d, Actor& a0, Actor* a1, Bool collision) const;
};

// Each makes the joint in the world's scene (the physics lock held), or
// gives null without a scene or when the runtime refuses.
Platform::PhysX::NxJoint* CreateHingeJoint(Actor& a0, Actor* a1, const JointFrames& f, Bool collision, Bool limit,
                                           Bool spring, Flt min, Flt max);
Platform::PhysX::NxJoint* CreateSphericalJoint(Actor& a0, Actor* a1, const JointFrames& f, Bool collision,
                                               Bool swing_on, Flt swing, Bool twist_on, Flt twist, Bool springs);
// With the limit point on the second actor and the two planes on the first.
Platform::PhysX::NxJoint* CreateSlidingJoint(Actor& a0, Actor* a1, const JointFrames& f, Flt min, Flt max,
                                             Bool collision);
Platform::PhysX::NxJoint* CreateDistanceJoint(Actor& a0, Actor* a1, const Vec& anchor0, const Vec& anchor1, Flt min,
                                              Flt max, Bool spring_on, Flt spring, Flt damper, Bool collision);
// How far a sliding joint's first anchor is from the second along the axis,
// as the actors stand now (0 for other kinds).
Flt SlideOffset(Platform::PhysX::NxJoint& joint);
} // namespace MV
