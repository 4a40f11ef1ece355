// Ragdoll: creation from the skeleton's marked bones, lookups, the property
// fan-out and drawing.
//
// Sections: names; creation; lookups; properties.
#include "physics/ragdoll.h"

#include <initializer_list>

#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "base/exit.h"
#include "base/reorder.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "math/shape.h"

namespace MV {
// --- names ---------------------------------------------------------------------------------
namespace {
// Null alternatives are skipped, so a call may give one to four names; a itself is compared
// without a null test.
Bool Is(CChar8* name, CChar8* a, CChar8* b = null, CChar8* c = null, CChar8* d = null) {
  return Equal(name, a) || (b && Equal(name, b)) || (c && Equal(name, c)) || (d && Equal(name, d));
}

// The first of the names the skeleton has, or null.
const SkelBone* FirstFound(const Skeleton& s, std::initializer_list<CChar8*> names) {
  // The order of the list is the order of preference, not the order of the bones in the skeleton.
  for (CChar8* n : names)
    if (const SkelBone* b = s.findBone(n)) return b;
  return null;
}

// A foot reaches to its toe's end when it has one: the shape then runs from
// the foot's middle, set back along the foot so that the heel is covered.
void Foot(const Skeleton& s, const SkelBone& foot, CChar8* toe0, CChar8* toe1, Vec& from, Vec& to, Flt& w) {
  if (const SkelBone* toe = FirstFound(s, {toe0, toe1})) {
    from = foot.center();
    to = toe->to();
    // A quarter of the sum is half the average: foot and toe widths of 0.2 and 0.4 give 0.15. The
    // shift below already uses this reduced width.
    w = (w + toe->width) / 4;
    Vec back = foot.dir * (Dist(from, to) * w * 0.5f);
    from -= back;
    to -= back;
  } else {
    w *= 0.8f;
  }
}

// The joint of a bone to its parent, by the bone's name (the first row that
// matches wins); limits in degrees.
struct JointRule {
  Bool hinge;
  Vec  axis;      // hinges; balls turn about the bone's direction
  Flt  a, b;      // ball: swing, twist; hinge: lower, upper
};
// Head is the one bone whose limits also depend on its parent: swing 30 and twist 35 on a neck, 50
// and 40 on anything else. A name that matches no row gets a ball joint with 40 and 30.
JointRule RuleFor(CChar8* name, CChar8* parent) {
  if (Is(name, "Head", "Bip01_Head"))
    return Is(parent, "Neck", "Bip01_Neck") ? JointRule{false, {}, 30, 35} : JointRule{false, {}, 50, 40};
  if (Is(name, "Neck", "Bip01_Neck")) return {false, {}, 20, 5};
  if (Is(name, "ShoulderL", "Bip01_L_Clavicle", "ShoulderR", "Bip01_R_Clavicle")) return {false, {}, 5, 5};
  if (Is(name, "ArmLU", "Bip01_L_UpperArm", "ArmRU", "Bip01_R_UpperArm")) return {false, {}, 80, 30};
  if (Is(name, "LegLU", "Bip01_L_Thigh", "LegRU", "Bip01_R_Thigh")) return {false, {}, 155, 25};
  if (Is(name, "BodyU")) return {false, {}, 40, 30};
  if (Is(name, "FootL", "Bip01_L_Foot", "FootR", "Bip01_R_Foot")) return {true, Vec(1, 0, 0), -45, 45};
  if (Is(name, "HandL", "Bip01_L_Hand")) return {true, Vec(0, 1, 0), -80, 80};
  if (Is(name, "HandR", "Bip01_R_Hand")) return {true, Vec(0, -1, 0), -80, 80};
  if (Is(name, "ArmLD", "Bip01_L_Forearm")) return {true, Vec(0, 1, 0), 0, 140};
  // The right side's axis is the left's negated, so the same range of 0 to 140 bends both elbows
  // in mirrored directions.
  if (Is(name, "ArmRD", "Bip01_R_Forearm")) return {true, Vec(0, -1, 0), 0, 140};
  if (Is(name, "LegLD", "Bip01_L_Calf", "LegRD", "Bip01_R_Calf")) return {true, Vec(1, 0, 0), 0, 150};
  return {false, {}, 40, 30};
}
} // namespace

// --- creation ------------------------------------------------------------------------------
Bool Ragdoll::createTry(CSkeleton& cskel, Flt density, Bool kinematic) {
  // Starting from empty lets a ragdoll be made again in place. skel is set before any bone because
  // findBoneIndexFromSkelBone reads it further down.
  del();
  skel = cskel.skeleton();
  if (!skel) return false;
  scale = cskel.scale();
  const Skeleton& s = *skel;

  Memc<Shape> shapes; // unscaled, by ragdoll bone, for the overlap test
  Int         body = -1;
  for (Int i = 0; i < s.bones.elms(); i++) {
    const SkelBone& sb = s.bones[i];
    if (!(sb.flag & BONE_RAGDOLL)) {
      resets.New() = i;
      continue;
    }
    Vec from = sb.pos, to = sb.to();
    Flt w = sb.width;
    CChar8* name = sb.name;
    if (Is(name, "FootL", "Bip01_L_Foot")) Foot(s, sb, "FootL0", "Bip01_L_Toe0", from, to, w);
    else if (Is(name, "FootR", "Bip01_R_Foot")) Foot(s, sb, "FootR0", "Bip01_R_Toe0", from, to, w);
    else if (Is(name, "HandL", "Bip01_L_Hand") || Is(name, "HandR", "Bip01_R_Hand")) {
      Bool left = Is(name, "HandL", "Bip01_L_Hand");
      // The outermost finger bone is preferred, so the hand's shape reaches as far as the skeleton
      // allows; without a finger bone the hand keeps its own end and width.
      const SkelBone* finger = left ? FirstFound(s, {"FingerL21", "FingerL20", "Bip01_L_Finger21", "Bip01_L_Finger2"})
                                    : FirstFound(s, {"FingerR21", "FingerR20", "Bip01_R_Finger21", "Bip01_R_Finger2"});
      if (finger) to = finger->to(), w *= 0.6f;
    } else if (Is(name, "Neck", "Bip01_Neck")) {
      w *= 1.5f;
    } else if (Is(name, "BodyU")) {
      w *= 1.2f;
    } else if (Is(name, "Body", "Bip01_Pelvis")) {
      w *= 1.5f;
      // The count before New is the index this bone is about to get. It is also put into resets
      // although, unlike the others there, it has an actor.
      body = _bones.elms();
      resets.New() = i;
    }
    Shape& shape = shapes.New();
    // This list grows in step with _bones, so one index serves both; the swap below has to treat
    // the two alike.
    shape = ShapeBone(from, to, w);
    Bone& b = _bones.New();
    Set(b.name, sb.name, Elms(b.name));
    b.skelBone = Byte(i);
    b.parent = 255;
    const Vec origin(0, 0, 0);
    if (!b.actor.createTry(shape * scale, density, &origin, kinematic)) return false;
  }

  // Nothing is moved when the body is already first (0) or no bone has a body name (-1); in the
  // latter case the first marked bone leads. The swap must come before parents and joints are set,
  // since parents are stored as indices and joints are made on the actors in their final places.
  if (body > 0) {
    Swap(&_bones[0], &_bones[body], sizeof(Bone)); // bitwise: actors hold no address of themselves
    Swap(&shapes[0], &shapes[body], sizeof(Shape));
  }

  for (Int i = _bones.elms() - 1; i >= 0; i--) {
    Bone& b = _bones[i];
    Byte  p = s.bones[b.skelBone].parent;
    // Bone 0 keeps 255 even if its skeleton bone has a parent. For the others p is the skeleton
    // parent, and the lookup climbs from it over unmarked bones, ending at 0 when no ancestor is
    // marked.
    if (i && p != 255) b.parent = Byte(findBoneIndexFromSkelBone(p));
    b.actor.adamping(Is(b.name, "Head", "Bip01_Head") ? 7 : 4);
    b.actor.damping(0.5f);
    b.actor.sleepEnergy(0.1f);
  }

  if (!kinematic) {
    // One joint for each bone but the first, from the last down: with 12 bones, joints[0] belongs
    // to bone 11 and joints[10] to bone 1.
    for (Int i = _bones.elms() - 1; i >= 1; i--) {
      Bone&           b = _bones[i];
      // A bone whose skeleton bone is a root still has parent 255 and is tied to bone 0, so no
      // bone is left hanging loose.
      Bone&           P = _bones[b.parent == 255 ? 0 : b.parent];
      const SkelBone& sb = s.bones[b.skelBone];
      // The actors still stand in the scaled bind pose here, so the bone's start times scale is
      // the joint's place in the world.
      const Vec       anchor = sb.pos * scale;
      JointRule       r = RuleFor(b.name, P.name);
      Joint&          j = joints.New();
      if (r.hinge) j.createBodyHinge(b.actor, P.actor, anchor, r.axis, DegToRad(r.a), DegToRad(r.b));
      else j.createBodySpherical(b.actor, P.actor, anchor, sb.dir, DegToRad(r.a), DegToRad(r.b));
    }
    // Each pair is tested once, whether jointed or not: 12 bones give 66 tests. Shapes that
    // overlap in the bind pose would otherwise push each other apart from the first step.
    for (Int i = _bones.elms() - 1; i >= 1; i--)
      for (Int j = i - 1; j >= 0; j--)
        if (Cuts(shapes[i], shapes[j])) _bones[i].actor.ignore(_bones[j].actor);
  }
  return true;
}

Ragdoll& Ragdoll::create(CSkeleton& cskel, Flt density, Bool kinematic) {
  if (!createTry(cskel, density, kinematic)) Exit("Can't create Ragdoll");
  return *this;
}

Ragdoll& Ragdoll::del() {
  // Joints refer to the bones' actors, so they go while those actors still exist.
  joints.del();
  _bones.del();
  resets.del();
  scale = 0;
  skel = null;
  return *this;
}

// --- lookups -------------------------------------------------------------------------------
Int Ragdoll::findBoneI(CChar8* name) const {
  // If two bones share a name, the one with the higher index is found.
  for (Int i = _bones.elms() - 1; i >= 0; i--)
    if (Equal(_bones[i].name, name)) return i;
  return -1;
}
Ragdoll::Bone* Ragdoll::findBone(CChar8* name) {
  Int i = findBoneI(name);
  return i >= 0 ? &_bones[i] : null;
}
Int Ragdoll::getBoneI(CChar8* name) const {
  Int i = findBoneI(name);
  if (i < 0) {
    Str m = "Bone \"";
    // A null name is shown as an empty one in the message.
    m += name ? name : "";
    m += "\" not found in Ragdoll.";
    Exit(m);
  }
  return i;
}
// The index needs no check: getBoneI ends the program rather than return -1.
Ragdoll::Bone& Ragdoll::getBone(CChar8* name) { return _bones[getBoneI(name)]; }

Int Ragdoll::findBoneIndexFromSkelBone(Byte b) const {
  // The result of -1 is kept for a ragdoll without bones; otherwise it is a valid index, so
  // createTry can store it as a Byte.
  if (!_bones.elms()) return -1;
  if (!skel || b >= skel->bones.elms()) return 0;
  // Up the parents; a chain longer than the bones would be a cycle.
  for (Int at = b, steps = 0; at < skel->bones.elms() && steps <= skel->bones.elms(); at = skel->bones[at].parent, steps++)
    if (skel->bones[at].flag & BONE_RAGDOLL)
      for (Int i = _bones.elms() - 1; i >= 0; i--)
        if (_bones[i].skelBone == at) return i;
  return 0;
}

// --- properties ----------------------------------------------------------------------------
Ragdoll& Ragdoll::pos(const Vec& p) {
  if (_bones.elms()) {
    // The offset is taken once before the loop, as the loop moves bone 0 too. With the first actor
    // at x = 1 and p at x = 3, every actor shifts by 2 and the pose is kept.
    Vec d = p - _bones[0].actor.pos();
    for (Int i = _bones.elms() - 1; i >= 0; i--) _bones[i].actor.pos(_bones[i].actor.pos() + d);
  }
  return *this;
}
Vec Ragdoll::pos() const { return first() ? first()->pos() : Vec(0, 0, 0); }

Ragdoll& Ragdoll::active(Bool on) {
  for (Int i = _bones.elms() - 1; i >= 0; i--) {
    Actor& a = _bones[i].actor;
    a.collision(on).ray(on).kinematic(!on).sleep(!on);
    // The velocities are cleared after kinematic has been turned off, so the bodies are already
    // dynamic when they are set to rest.
    if (on) a.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  }
  return *this;
}

// The name given must be that of a setter and getter pair in Actor. The getter speaks for the
// first bone alone: after createTry a head has angular damping 7 while a body bone in front
// reports 4, and calling the setter makes them all equal.
#define MV_RAGDOLL_PROPERTY(Type, name, none)                               \
  Ragdoll& Ragdoll::name(Type v) {                                          \
    for (Int i = _bones.elms() - 1; i >= 0; i--) _bones[i].actor.name(v);   \
    return *this;                                                           \
  }                                                                         \
  Type Ragdoll::name() const { return first() ? first()->name() : none; }
MV_RAGDOLL_PROPERTY(Flt, damping, 0)
MV_RAGDOLL_PROPERTY(Flt, adamping, 0)
MV_RAGDOLL_PROPERTY(Bool, kinematic, false)
MV_RAGDOLL_PROPERTY(Bool, gravity, false)
MV_RAGDOLL_PROPERTY(Bool, ray, false)
MV_RAGDOLL_PROPERTY(Bool, collision, false)
MV_RAGDOLL_PROPERTY(Bool, sleep, false)
MV_RAGDOLL_PROPERTY(Flt, sleepEnergy, 0)
MV_RAGDOLL_PROPERTY(Bool, ccd, false)
MV_RAGDOLL_PROPERTY(Ptr, user, null)
MV_RAGDOLL_PROPERTY(Game::Obj*, obj, null)
MV_RAGDOLL_PROPERTY(Byte, group, 0)
MV_RAGDOLL_PROPERTY(Byte, dominance, 0)
MV_RAGDOLL_PROPERTY(Byte, material, 0)
#undef MV_RAGDOLL_PROPERTY

Ragdoll& Ragdoll::vel(const Vec& v) {
  // Written out by hand because the vector is taken by reference but returned by value, while the
  // macro uses one type for both.
  for (Int i = _bones.elms() - 1; i >= 0; i--) _bones[i].actor.vel(v);
  return *this;
}
Vec Ragdoll::vel() const { return first() ? first()->vel() : Vec(0, 0, 0); }

Ragdoll& Ragdoll::ignore(Actor& actor, Bool ignore) {
  for (Int i = _bones.elms() - 1; i >= 0; i--) _bones[i].actor.ignore(actor, ignore);
  return *this;
}

void Ragdoll::draw(const Color& color) const {
  for (Int i = _bones.elms() - 1; i >= 0; i--) _bones[i].actor.draw(color);
}
} // namespace MV
