// Ragdoll: the bones of a skeleton as physics. Every bone the skeleton marks
// BONE_RAGDOLL becomes an actor shaped from the bone (ShapeBone, sized by
// its width and the instance's scale), joined to the actor of its nearest
// marked ancestor by a hinge or ball joint whose limits depend on the bone's
// name, with collisions between overlapping neighbours switched off. Names
// are matched without regard to case in two schemes side by side: the
// engine's own ("Body", "ArmLU", ...) and the "Bip01_" names of biped rigs.
//
// Bone actors are made with their origin at the world origin and their
// shape in the bind space times `scale`; from then on an actor's matrix is
// the skinning matrix of its bone with the scale taken out of its 3×3 part.
// Poses go both ways: fromSkel puts the animated pose into the actors,
// toSkel and toSkelBlend put the actors' pose back into the skeleton.
//
// A skeleton belongs to the animation layer, actors and joints to physics,
// so the ragdoll lives with the physics library.
//
// Sections of the implementation: ragdoll.cpp (creation, lookups,
// properties), ragdoll_pose.cpp (fromSkel, toSkel, toSkelBlend),
// ragdoll_state.cpp (saveState, loadState).
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "physics/actor.h"
#include "physics/joint.h"

namespace MV {
struct CSkeleton;
struct Skeleton;

struct Ragdoll {
  struct Bone {
    Char8 name[32] = {};  // the skeleton bone's
    Actor actor;
    Byte  skelBone = 0;   // index of its skeleton bone
    Byte  parent = 255;   // the ragdoll bone it hangs from; 255 = none
  };

  Flt             scale = 0;     // the skeleton scale it was made with; 0 when empty
  const Skeleton* skel = null;   // the skeleton it was made for; null when empty
  Memc<Int>       resets;        // skeleton bones without an actor, and the body bone
  Memc<Joint>     joints;        // deleted before the bones

  Ragdoll() = default;
  Ragdoll(const Ragdoll&) = delete;
  Ragdoll& operator=(const Ragdoll&) = delete;
  ~Ragdoll() { del(); }

  // False without a skeleton, or when a bone's actor cannot be made (the
  // bones made so far, the failing one included, stay until del). A
  // kinematic ragdoll gets neither joints nor ignored pairs.
  Bool     createTry(CSkeleton& cskel, Flt density = 1, Bool kinematic = false);
  Ragdoll& create(CSkeleton& cskel, Flt density = 1, Bool kinematic = false); // "Can't create Ragdoll"
  Ragdoll& del();

  Bool        is() const { return skel != null; }
  Int         bones() const { return _bones.elms(); }
  Bone&       bone(Int i) { return _bones[i]; } // no check
  const Bone& bone(Int i) const { return _bones[i]; }

  // Searched from the last bone to the first, without regard to case; -1 or
  // null when absent. The get forms end the program instead.
  Int   findBoneI(CChar8* name) const;
  Bone* findBone(CChar8* name);
  Int   getBoneI(CChar8* name) const;
  Bone& getBone(CChar8* name);
  // The ragdoll bone of skeleton bone b: its own or its nearest marked
  // ancestor's; 0 (the body bone) without one, without a skeleton or for b
  // not a bone; -1 without bones.
  Int findBoneIndexFromSkelBone(Byte b) const;
  Int findBoneIndexFromVtxMatrix(Byte m) const { return findBoneIndexFromSkelBone(Byte(m - 1)); }

  // --- poses (ragdoll_pose.cpp); nothing happens for another skeleton ---
  // Every actor to its posed bone, with linear velocity vel and no turning;
  // a kinematic ragdoll moves there over the next step unless immediate.
  Ragdoll& fromSkel(CSkeleton& cskel, const Vec& vel = Vec(0, 0, 0), Bool immediate = false);
  Ragdoll& toSkel(CSkeleton& cskel);
  // The animated pose kept by 1 - blend, the ragdoll's added by blend.
  Ragdoll& toSkelBlend(CSkeleton& cskel, Flt blend);

  // Moves every actor by p - the first actor's position.
  Ragdoll& pos(const Vec& p);
  Vec      pos() const;
  // On: collision and ray tests, not kinematic, awake, at rest; off
  // (parked): the opposite.
  Ragdoll& active(Bool on);

  // --- every bone's actor, set from the last bone to the first; read from
  // the first (0, false or null without bones) ---
  Ragdoll&   vel(const Vec& v);
  Vec        vel() const;
  Ragdoll&   damping(Flt d);
  Flt        damping() const;
  Ragdoll&   adamping(Flt d);
  Flt        adamping() const;
  Ragdoll&   kinematic(Bool on);
  Bool       kinematic() const;
  Ragdoll&   gravity(Bool on);
  Bool       gravity() const;
  Ragdoll&   ray(Bool on);
  Bool       ray() const;
  Ragdoll&   collision(Bool on);
  Bool       collision() const;
  Ragdoll&   sleep(Bool on);
  Bool       sleep() const;
  Ragdoll&   sleepEnergy(Flt e);
  Flt        sleepEnergy() const;
  Ragdoll&   ccd(Bool on);
  Bool       ccd() const;
  Ragdoll&   user(Ptr u);
  Ptr        user() const;
  Ragdoll&   obj(Game::Obj* o);
  Game::Obj* obj() const;
  Ragdoll&   group(Byte g);
  Byte       group() const;
  Ragdoll&   dominance(Byte d);
  Byte       dominance() const;
  Ragdoll&   material(Byte m);
  Byte       material() const;
  // Every bone's actor ignores (or stops ignoring) contacts with `actor`.
  Ragdoll&   ignore(Actor& actor, Bool ignore = true);

  // Version 0; the settings of the first bone's actor, then with `bones`
  // each bone's velocities and matrix (ragdoll_state.cpp). The user value
  // is written for older readers only and never read back as a pointer.
  Bool saveState(File& f, Bool bones = true) const;
  Bool loadState(File& f);

  void draw(const Color& color) const; // every actor's shapes

 private:
  Mems<Bone> _bones; // the body bone first

  // The first bone's actor, or null without bones.
  const Actor* first() const { return _bones.elms() ? &_bones[0].actor : null; }
};

inline Int Elms(const Ragdoll& r) { return r.bones(); }
} // namespace MV
