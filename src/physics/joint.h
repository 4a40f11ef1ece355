// Joint: one runtime joint between two actors, or an actor and the world
// (a null second actor). Creation takes the anchor and axis in world space
// as the actors stand and hands the runtime the same points and directions
// in each actor's own frame. Every creation first deletes the old joint;
// without a scene the joint stays empty and nothing is reported.
//
// The record (save, load), little-endian: cmpUIntV version 0, a kind byte
// (0 none or broken, 1 fixed, 2 hinge, 3 spherical, 4 sliding, 5 distance),
// the kind's body of local values, then for kinds 1-5 the break force and
// torque (Flt each). Loading rebuilds the joint from the local values once
// the actors are restored.
//
// Creation and release take the physics lock; the queries do not.
// Sections: joint.cpp (creation, breaking), joint_file.cpp (the record).
#pragma once
#include "math/vec.h"

namespace Platform::PhysX {
class NxJoint;
} // namespace Platform::PhysX

namespace MV {
struct Actor;
struct File;

// The spring of a distance joint.
struct Spring {
  Flt spring = 0, damping = 0;
  Spring() = default;
  constexpr Spring(Flt spring, Flt damping) : spring(spring), damping(damping) {}
};

struct Joint {
  Platform::PhysX::NxJoint* joint = null;

  Joint() = default;
  Joint(const Joint&) = delete;
  Joint& operator=(const Joint&) = delete;
  ~Joint() { del(); }

  Bool is() const { return joint != null; }

  // A fixed joint with the runtime's default description.
  Joint& create(Actor& a0, Actor* a1);
  // A revolute joint, free or limited to the angles min..max (radians).
  Joint& createHinge(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, Bool collision);
  Joint& createHinge(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, Flt min, Flt max, Bool collision);
  // A ball joint; swing limits the tilt of the axis, twist the turn about it
  // to -twist..twist; a null one leaves that limit off.
  Joint& createSpherical(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, const Flt* swing,
                         const Flt* twist, Bool collision);
  // a0 slides along axis from min to max relative to a1, without turning.
  Joint& createSliding(Actor& a0, Actor* a1, const Vec& anchor, const Vec& axis, Flt min, Flt max, Bool collision);
  // Keeps anchor0 (in a0's frame) and anchor1 (in a1's frame, or the world)
  // min to max apart; with a spring the limits pull and push through it.
  Joint& createDist(Actor& a0, Actor* a1, const Vec& anchor0, const Vec& anchor1, Flt min, Flt max,
                    const Spring* spring, Bool collision);
  // The joints of jointed bodies such as ragdolls: limits and springs on, no
  // collision between the two; the swing is held to at most 72 degrees.
  Joint& createBodyHinge(Actor& a0, Actor& a1, const Vec& anchor, const Vec& axis, Flt min, Flt max);
  Joint& createBodySpherical(Actor& a0, Actor& a1, const Vec& anchor, const Vec& axis, Flt swing, Flt twist);

  // Forces at which the joint breaks; a negative one never breaks it.
  Joint& breakable(Flt max_force, Flt max_torque);
  Bool   broken() const; // also without a joint
  Joint& del();

  Bool save(File& f) const;
  // False for a version other than 0, a kind above 5, a record cut short or
  // values that are not finite, with no joint; true otherwise, also when
  // there is no scene to make the joint in.
  Bool load(File& f, Actor& a0, Actor* a1);

 private:
  // A sliding joint's range, measured as the anchors' offset along the axis
  // (as the second actor's anchor sees the first's), so that a save after
  // the actor moved writes the travel left each way.
  Flt  _slideMin = 0, _slideMax = 0;
  void keepSlide(Flt min, Flt max); // from a range relative to where the actors stand
};
} // namespace MV
