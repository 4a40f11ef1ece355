/*
 * Checks the ragdoll built from a posed skeleton: which bones get an actor, which shape and joint
 * each receives, and how poses travel between skeleton and actors. Small skeletons are made from
 * tables, posed as an instance and handed to createTry. New actors stand at the identity with
 * their shapes placed in bind space, so an actor's matrix is the change from the bind pose. Later
 * tests move that pose with fromSkel and toSkel, mix it with an animation, and save and load it as
 * bytes. The last one lets a ragdoll fall and compares its joints with their limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "base/app.h"
#include "file/file.h"
#include "physics/nx_convert.h"
#include "physics/ragdoll.h"
#include "physics/world_fixture.h"
#include "platform/physx/nx_joint.h"
#include "platform/physx/nx_scene.h"
#include "testing/file_bytes.h"

namespace ragdoll_test {
using namespace PhysicsTest;

constexpr Flt Degree = 3.14159265f / 180;

// One bone of a test rig. The parent is an index into the same list and may point forward; an
// unmarked bone stays in the skeleton but gets no actor.
struct BoneSpec {
  const char* name;
  Vec         pos, dir;
  Flt         length, width;
  Int         parent; // -1: none
  Bool        marked = true;
};

Skeleton MakeSkeleton(const std::vector<BoneSpec>& specs) {
  Skeleton s;
  s.bones.setNum(Int(specs.size()));
  for (Int i = 0; i < s.bones.elms(); i++) {
    const BoneSpec& b = specs[i];
    SkelBone&       sb = s.bones[i];
    // strcpy checks no length, so a name in a table must fit sb.name with its closing zero.
    std::strcpy(sb.name, b.name);
    sb.pos = b.pos;
    sb.dir = b.dir;
    sb.perp = PerpN(b.dir);
    sb.length = b.length;
    sb.width = b.width;
    // The skeleton marks a missing parent with 255, so 255 cannot be the index of a real one.
    sb.parent = b.parent < 0 ? Byte(255) : Byte(b.parent);
    sb.flag = b.marked ? BONE_RAGDOLL : 0;
  }
  return s;
}

// A biped rig: an unmarked root, the spine listed before the pelvis, and an
// unmarked bone between the spine and the head. Posing needs parents before
// children: Sorted() puts them so.
Skeleton Biped() {
  return MakeSkeleton({
      {"Bip01", Vec(0, 0.9f, 0), Vec(0, 1, 0), 0.1f, 0.2f, -1, false},
      {"Bip01_Spine", Vec(0, 1.1f, 0), Vec(0, 1, 0), 0.4f, 0.3f, 2},
      {"Bip01_Pelvis", Vec(0, 0.9f, 0), Vec(0, 1, 0), 0.2f, 0.4f, 0},
      {"Bip01_Spine1", Vec(0, 1.5f, 0), Vec(0, 1, 0), 0.1f, 0.2f, 1, false},
      {"Bip01_Head", Vec(0, 1.6f, 0), Vec(0, 1, 0), 0.25f, 0.3f, 3},
  });
}

// Twelve marked bones of the engine's own names, "BodyU" listed first.
Skeleton Humanoid() {
  // Positive x is the rig's left side. The parents below are positions in the list: BodyU names 1,
  // the Body that comes after it.
  const Vec up(0, 1, 0), down(0, -1, 0), left(1, 0, 0), right(-1, 0, 0);
  return MakeSkeleton({
      {"BodyU", Vec(0, 1.1f, 0), up, 0.35f, 0.35f, 1},
      {"Body", Vec(0, 0.9f, 0), up, 0.2f, 0.4f, -1},
      {"Neck", Vec(0, 1.45f, 0), up, 0.1f, 0.3f, 0},
      {"Head", Vec(0, 1.55f, 0), up, 0.25f, 0.5f, 2},
      {"ArmLU", Vec(0.2f, 1.4f, 0), left, 0.3f, 0.2f, 0},
      {"ArmLD", Vec(0.5f, 1.4f, 0), left, 0.3f, 0.18f, 4},
      {"ArmRU", Vec(-0.2f, 1.4f, 0), right, 0.3f, 0.2f, 0},
      {"ArmRD", Vec(-0.5f, 1.4f, 0), right, 0.3f, 0.18f, 6},
      {"LegLU", Vec(0.12f, 0.9f, 0), down, 0.45f, 0.2f, 1},
      {"LegLD", Vec(0.12f, 0.45f, 0), down, 0.4f, 0.18f, 8},
      {"LegRU", Vec(-0.12f, 0.9f, 0), down, 0.45f, 0.2f, 1},
      {"LegRD", Vec(-0.12f, 0.45f, 0), down, 0.4f, 0.18f, 10},
  });
}

// Takes a copy and reorders it, so afterwards a bone's place in the table may no longer be its
// index; look it up by name.
Skeleton Sorted(Skeleton s) {
  s.sortBones();
  return s;
}

// The axes are compared with their lengths, so a wrong scale fails as well as a wrong rotation.
// With e = 0 the matrices have to be equal.
Bool NearM(const Matrix& a, const Matrix& b, Flt e = 0.001f) {
  auto near = [e](const Vec& x, const Vec& y) { return Dist(x, y) <= e; };
  return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z) && near(a.pos, b.pos);
}
Bool NearO(const Orient& a, const Orient& b, Flt e = 0.0005f) {
  return Dist(a.dir, b.dir) <= e && Dist(a.perp, b.perp) <= e;
}

class RagdollTest : public LiveWorldTest {
 protected:
  // An instance of s at `place` with scale, posed by its bind pose.
  static void Pose(CSkeleton& cs, Skeleton& s, Flt scale = 1, const Matrix& place = MatrixIdentity) {
    cs.create(&s, scale, place);
    cs.clear().updateMatrix(place);
  }
  static std::string Saved(const Ragdoll& r, Bool bones = true) {
    File f;
    f.writeMem();
    EXPECT_TRUE(r.saveState(f, bones));
    return MVTest::WrittenString(f);
  }
  // The joint of ragdoll bone i (joints go from the last bone down).
  static NX::NxJoint& JointOf(const Ragdoll& r, Int i) { return *r.joints[r.bones() - 1 - i].joint; }
};

TEST_F(RagdollTest, BipedRigPutsThePelvisFirstAndJoinsThroughUnmarkedBones) {
  Skeleton  s = Biped();
  CSkeleton cs;
  Pose(cs, s);
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs));
  ASSERT_EQ(r.bones(), 3);
  EXPECT_STREQ(r.bone(0).name, "Bip01_Pelvis");
  EXPECT_STREQ(r.bone(1).name, "Bip01_Spine");
  EXPECT_STREQ(r.bone(2).name, "Bip01_Head");
  EXPECT_EQ(r.bone(0).skelBone, 2);
  EXPECT_EQ(r.bone(0).parent, 255);
  EXPECT_EQ(r.bone(1).parent, 0);
  EXPECT_EQ(r.bone(2).parent, 1) << "through the unmarked Bip01_Spine1";
  ASSERT_EQ(r.resets.elms(), 3);
  EXPECT_EQ(r.resets[0], 0);
  EXPECT_EQ(r.resets[1], 2) << "the body bone is reset too";
  EXPECT_EQ(r.resets[2], 3);

  ASSERT_EQ(r.joints.elms(), 2);
  struct Row { Int bone; Flt swing, twist; } rows[] = {{2, 50, 40}, {1, 40, 30}}; // the head's parent is no neck
  for (const Row& row : rows) {
    // With three bones, JointOf for bone 2 reads joints[3 - 1 - 2] = joints[0], and for bone 1
    // joints[1]. Bone 0 has no joint and must not be passed.
    NX::NxSphericalJoint* j = JointOf(r, row.bone).isSphericalJoint();
    ASSERT_NE(j, nullptr) << row.bone;
    NX::NxSphericalJointDesc d;
    j->saveToDesc(d);
    EXPECT_FLOAT_EQ(d.swingLimit.value, row.swing * Degree) << row.bone;
    EXPECT_FLOAT_EQ(d.twistLimit.high.value, row.twist * Degree) << row.bone;
    EXPECT_FLOAT_EQ(d.twistLimit.low.value, -row.twist * Degree) << row.bone;
  }
  NX::NxActor *a0, *a1;
  // The bone's own actor comes first and its parent's second; index 0 of a joint's axes and
  // anchors therefore belongs to the bone itself.
  JointOf(r, 2).getActors(&a0, &a1);
  EXPECT_EQ(a0, r.bone(2).actor.actor);
  EXPECT_EQ(a1, r.bone(1).actor.actor);

  // An unmarked bone resolves to its nearest marked ancestor: Spine1 (3) goes up to the spine,
  // ragdoll bone 1. The root has none above it and gets 0, as do 5 and 255, which are outside the
  // skeleton.
  struct Find { Int skel_bone; Int want; } finds[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 2}, {5, 0}, {255, 0}};
  for (const Find& f : finds) EXPECT_EQ(r.findBoneIndexFromSkelBone(Byte(f.skel_bone)), f.want) << f.skel_bone;
  EXPECT_EQ(r.findBoneIndexFromVtxMatrix(0), 0) << "the root matrix";
  // Vertex matrices are shifted by one because 0 is the root: 5 is skeleton bone 4, the head,
  // which is ragdoll bone 2.
  EXPECT_EQ(r.findBoneIndexFromVtxMatrix(5), 2);

  // The search ignores case. "Bip01" is a bone of the skeleton but is unmarked, so the ragdoll
  // does not have it.
  EXPECT_EQ(r.findBoneI("bip01_head"), 2);
  EXPECT_EQ(r.findBoneI("Bip01"), -1);
  EXPECT_EQ(r.findBone("Nothing"), nullptr);
  EXPECT_EQ(&r.getBone("BIP01_SPINE"), &r.bone(1));

  for (Int i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(r.bone(i).actor.adamping(), i == 2 ? 7 : 4) << i;
    EXPECT_FLOAT_EQ(r.bone(i).actor.damping(), 0.5f);
    EXPECT_FLOAT_EQ(r.bone(i).actor.sleepEnergy(), 0.1f);
    EXPECT_FALSE(r.bone(i).actor.kinematic());
  }
  EXPECT_TRUE(r.bone(1).actor.ignored(r.bone(0).actor)) << "the spine's shape reaches into the pelvis";
  EXPECT_FALSE(r.bone(2).actor.ignored(r.bone(0).actor));
}

TEST_F(RagdollTest, EngineNamesGetTheirJointsInRadiansWithTheSwingHeldTo72Degrees) {
  Skeleton  s = Humanoid();
  CSkeleton cs;
  Pose(cs, s, 2);
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs));
  ASSERT_EQ(r.bones(), 12);
  EXPECT_STREQ(r.bone(0).name, "Body");
  EXPECT_STREQ(r.bone(1).name, "BodyU") << "swapped with the body";
  EXPECT_EQ(r.joints.elms(), 11);
  // For a ball joint a and b are the swing and twist limits in degrees; for a hinge they are the
  // low and high angle. The hinge axes of the two lower arms are opposite, as the arms are
  // mirrored, while both lower legs turn about the same x axis.
  struct Row { const char* name; Bool hinge; Flt a, b; Vec axis; } rows[] = {
      {"BodyU", false, 40, 30, {}},      {"Neck", false, 20, 5, {}},
      {"Head", false, 30, 35, {}},       // its parent is the neck
      {"ArmLU", false, 72, 30, {}},      {"ArmRU", false, 72, 30, {}},
      {"LegLU", false, 72, 25, {}},      {"LegRU", false, 72, 25, {}},
      {"ArmLD", true, 0, 140, {0, 1, 0}}, {"ArmRD", true, 0, 140, {0, -1, 0}},
      {"LegLD", true, 0, 150, {1, 0, 0}}, {"LegRD", true, 0, 150, {1, 0, 0}},
  };
  for (const Row& row : rows) {
    Int i = r.findBoneI(row.name);
    // Rejects -1 and 0 together: a name that is not found and the body, neither of which has a
    // joint for JointOf.
    ASSERT_GT(i, 0) << row.name;
    NX::NxJoint& j = JointOf(r, i);
    const SkelBone& sb = s.bones[r.bone(i).skelBone];
    if (row.hinge) {
      ASSERT_NE(j.isRevoluteJoint(), nullptr) << row.name;
      NX::NxRevoluteJointDesc d;
      j.isRevoluteJoint()->saveToDesc(d);
      EXPECT_FLOAT_EQ(d.limit.low.value, row.a * Degree) << row.name;
      EXPECT_FLOAT_EQ(d.limit.high.value, row.b * Degree) << row.name;
      EXPECT_TRUE(Equal(VecFromNxVec3(d.localAxis[0]), row.axis)) << row.name;
      // The actors stand at the identity: the anchor is the scaled joint.
      EXPECT_TRUE(Equal(VecFromNxVec3(d.localAnchor[0]), sb.pos * 2)) << row.name;
    } else {
      ASSERT_NE(j.isSphericalJoint(), nullptr) << row.name;
      NX::NxSphericalJointDesc d;
      j.isSphericalJoint()->saveToDesc(d);
      EXPECT_NEAR(d.swingLimit.value, row.a * Degree, 1e-6f) << row.name;
      EXPECT_FLOAT_EQ(d.twistLimit.high.value, row.b * Degree) << row.name;
      EXPECT_TRUE(Equal(VecFromNxVec3(d.localAxis[0]), sb.dir)) << row.name;
      // Scale 2 doubles the joint's place: the neck at (0, 1.45, 0) is anchored at (0, 2.9, 0).
      EXPECT_TRUE(Equal(VecFromNxVec3(d.localAnchor[0]), sb.pos * 2)) << row.name;
    }
  }
}

TEST_F(RagdollTest, KinematicRagdollHasNoJointsAndNoIgnoredPairs) {
  Skeleton  s = Biped();
  CSkeleton cs;
  Pose(cs, s);
  Ragdoll r;
  // This ragdoll is driven by poses, so it gets no joints, and the spine and pelvis, which ignore
  // each other in the dynamic rig, do not do so here.
  ASSERT_TRUE(r.createTry(cs, 1, true));
  EXPECT_EQ(r.bones(), 3);
  EXPECT_EQ(r.joints.elms(), 0);
  EXPECT_EQ(PhysX.scene->getNbJoints(), 0u);
  EXPECT_FALSE(r.bone(1).actor.ignored(r.bone(0).actor));
  for (Int i = 0; i < 3; i++) EXPECT_TRUE(r.bone(i).actor.kinematic()) << i;
}

TEST_F(RagdollTest, BoneShapesFollowNameWidthAndScale) {
  struct Row {
    const char*           what;
    std::vector<BoneSpec> bones;
    Flt                   scale;
    SHAPE_TYPE            type;
    // The bone's width times the scale and a factor for its name: 1 for a plain bone, 1.5 for a
    // neck or pelvis, 1.2 for the upper body, 0.8 for a foot without toe. A neck of width 0.3
    // gives 0.45. Once the radius reaches half the length, as 0.4 * 1.5 = 0.6 does at length 1,
    // the shape is a ball.
    Flt                   radius;
    // A capsule's centre lies (length - radius) / 2 along the bone: (1 - 0.2) / 2 = 0.4, and at
    // scale 2 (2 - 0.4) / 2 = 0.8. A ball sits at half the length. A hand with a finger is
    // measured to the finger's end, 0.5 + 0.5 = 1, so with radius 0.3 the centre is at 0.35.
    Vec                   centre;
  } rows[] = {
      {"width 0.5 is a ball", {{"Thing", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.5f, -1}}, 1, SHAPE_BALL, 0.5f, Vec(0, 0.5f, 0)},
      {"thin capsule", {{"Thing", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.2f, -1}}, 1, SHAPE_CAPSULE, 0.2f, Vec(0, 0.4f, 0)},
      {"scaled", {{"Thing", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.2f, -1}}, 2, SHAPE_CAPSULE, 0.4f, Vec(0, 0.8f, 0)},
      {"neck", {{"neck", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.3f, -1}}, 1, SHAPE_CAPSULE, 0.45f, Vec(0, 0.275f, 0)},
      {"neck grows into a ball", {{"Bip01_Neck", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.4f, -1}}, 1, SHAPE_BALL, 0.6f,
       Vec(0, 0.5f, 0)},
      {"upper body", {{"BodyU", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.25f, -1}}, 1, SHAPE_CAPSULE, 0.3f, Vec(0, 0.35f, 0)},
      {"pelvis", {{"Bip01_Pelvis", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.2f, -1}}, 1, SHAPE_CAPSULE, 0.3f,
       Vec(0, 0.35f, 0)},
      {"foot without toe", {{"FootL", Vec(0, 0, 0), Vec(0, 0, 1), 1, 0.25f, -1}}, 1, SHAPE_CAPSULE, 0.2f,
       Vec(0, 0, 0.4f)},
      // from the foot's middle to the toe's end, w = (0.4 + 0.4) / 4, both
      // moved back by 0.2 × 0.2 × 0.5
      {"foot with toe",
       {{"Bip01_R_Foot", Vec(0, 0.1f, 0), Vec(0, 0, 1), 0.2f, 0.4f, -1},
        {"Bip01_R_Toe0", Vec(0, 0.1f, 0.2f), Vec(0, 0, 1), 0.1f, 0.4f, 0, false}},
       1, SHAPE_CAPSULE, 0.04f, Vec(0, 0.1f, 0.16f)},
      {"hand to the finger's end",
       {{"handr", Vec(0, 0, 0), Vec(1, 0, 0), 0.5f, 0.5f, -1},
        {"FingerR20", Vec(0.5f, 0, 0), Vec(1, 0, 0), 0.5f, 0.2f, 0, false}},
       1, SHAPE_CAPSULE, 0.3f, Vec(0.35f, 0, 0)},
      {"hand without finger", {{"HandL", Vec(0, 0, 0), Vec(1, 0, 0), 1, 0.3f, -1}}, 1, SHAPE_CAPSULE, 0.3f,
       Vec(0.35f, 0, 0)},
  };
  for (const Row& row : rows) {
    Skeleton  s = MakeSkeleton(row.bones);
    CSkeleton cs;
    Pose(cs, s, row.scale);
    Ragdoll r;
    ASSERT_TRUE(r.createTry(cs)) << row.what;
    // Toe and finger are unmarked: they change the shape of the marked bone and get no actor
    // themselves.
    ASSERT_EQ(r.bones(), 1) << row.what;
    Shape sh = r.bone(0).actor.shape(false);
    ASSERT_EQ(sh.type, row.type) << row.what;
    if (row.type == SHAPE_BALL) {
      EXPECT_NEAR(sh.ball.r, row.radius, 1e-5f) << row.what;
      EXPECT_TRUE(Equal(sh.ball.pos, row.centre)) << row.what;
    } else {
      EXPECT_NEAR(sh.capsule.r, row.radius, 1e-5f) << row.what;
      EXPECT_LE(Dist(sh.capsule.pos, row.centre), 1e-4f) << row.what;
    }
    EXPECT_TRUE(Equal(r.bone(0).actor.pos(), Vec(0, 0, 0))) << row.what << ": the actor's origin is the world's";
  }
}

TEST_F(RagdollTest, EmptyAndFailedCreations) {
  Skeleton none = MakeSkeleton({{"Thing", Vec(0, 0, 0), Vec(0, 1, 0), 1, 0.2f, -1, false}});
  CSkeleton cs;
  Pose(cs, none);
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs)) << "no marked bones is still a ragdoll";
  EXPECT_TRUE(r.is());
  EXPECT_EQ(r.bones(), 0);
  EXPECT_EQ(r.joints.elms(), 0);
  EXPECT_EQ(r.findBoneIndexFromSkelBone(0), -1);
  EXPECT_FALSE(r.gravity());
  EXPECT_EQ(r.user(), nullptr);
  r.toSkel(cs).toSkelBlend(cs, 0.5f).fromSkel(cs); // nothing to do
  // One version byte, 15 bytes of settings, a byte that says bones follow, and a count of 0 in
  // four bytes: 21 bytes in all.
  EXPECT_EQ(Saved(r), std::string("\0", 1) + std::string(15, '\0') + std::string("\1\0\0\0\0", 5));

  CSkeleton empty;
  // An instance without a skeleton makes creation fail, and the ragdoll from before is gone as
  // well.
  EXPECT_FALSE(r.createTry(empty));
  EXPECT_FALSE(r.is());

  Skeleton  s = Biped();
  CSkeleton bs;
  Pose(bs, s);
  // The first bone gets its actor and the second one's fails. The third bone is not reached, and
  // what was built stays until del, which empties the scene.
  NX::Harness::FailNth("createActor", 2);
  EXPECT_FALSE(r.createTry(bs));
  EXPECT_EQ(r.bones(), 2) << "the bones made so far stay, the failing one included";
  EXPECT_TRUE(r.bone(0).actor.is());
  EXPECT_FALSE(r.bone(1).actor.is());
  r.del();
  EXPECT_FALSE(r.is());
  EXPECT_EQ(r.scale, 0);
  EXPECT_EQ(r.resets.elms(), 0);
  EXPECT_EQ(PhysX.scene->getNbActors(), 0u);
}

TEST_F(RagdollTest, ProgramEndsWithThePartTexts) {
  Skeleton  s = Biped();
  CSkeleton cs;
  Pose(cs, s);
  // The hook is set inside the block because the block runs in a process of its own, which ends
  // there. A missing name makes getBoneI end the program, while findBoneI answers it with -1.
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        CSkeleton empty;
        Ragdoll   r;
        r.create(empty);
      },
      testing::ExitedWithCode(255), WholeText("Can't create Ragdoll"));
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        Ragdoll r;
        r.create(cs);
        r.getBoneI("Tail");
      },
      testing::ExitedWithCode(255), WholeText("Bone \"Tail\" not found in Ragdoll."));
}

TEST_F(RagdollTest, SettersReachEveryBoneAndGettersReadTheFirst) {
  Skeleton  s = Humanoid();
  CSkeleton cs;
  Pose(cs, s);
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs));
  int tag = 0;
  Actor wall;
  ASSERT_TRUE(wall.createTry(MV::Box(1, 1, 1, Vec(5, 0, 0))));
  r.group(3).dominance(2).damping(0.25f).adamping(1.5f).gravity(false).ray(false).ccd(true).user(&tag).sleepEnergy(0.3f);
  r.ignore(wall);
  for (Int i = 0; i < r.bones(); i++) {
    const Actor& a = r.bone(i).actor;
    EXPECT_EQ(a.group(), 3) << i;
    EXPECT_EQ(a.dominance(), 2) << i;
    EXPECT_FLOAT_EQ(a.damping(), 0.25f) << i;
    EXPECT_FLOAT_EQ(a.adamping(), 1.5f) << i;
    EXPECT_FALSE(a.gravity()) << i;
    EXPECT_FALSE(a.ray()) << i;
    EXPECT_TRUE(a.ccd()) << i;
    EXPECT_EQ(a.user(), &tag) << i;
    EXPECT_TRUE(a.ignored(wall)) << i;
  }
  EXPECT_EQ(r.group(), 3);
  EXPECT_FLOAT_EQ(r.sleepEnergy(), 0.3f);
  EXPECT_EQ(r.user(), &tag);

  r.active(false);
  for (Int i = 0; i < r.bones(); i++) {
    const Actor& a = r.bone(i).actor;
    EXPECT_TRUE(a.kinematic() && a.sleep() && !a.collision() && !a.ray()) << i;
  }
  // Given while the ragdoll is inactive, and expected to be gone once it is active again.
  r.vel(Vec(1, 0, 0));
  r.active(true);
  for (Int i = 0; i < r.bones(); i++) {
    const Actor& a = r.bone(i).actor;
    // The setters above switched ray off, yet active(true) turns it on: the earlier value is not
    // restored.
    EXPECT_TRUE(!a.kinematic() && !a.sleep() && a.collision() && a.ray()) << i;
    EXPECT_EQ(a.vel(), Vec(0, 0, 0)) << i;
  }
  // The actors still share one origin, so they all land on the same position; the offsets inside
  // their shapes keep the bones apart.
  r.pos(Vec(0, 3, 1));
  EXPECT_TRUE(Equal(r.pos(), Vec(0, 3, 1)));
  EXPECT_TRUE(Equal(r.bone(5).actor.pos(), Vec(0, 3, 1))) << "every actor moved alike";
}

TEST_F(RagdollTest, FromSkelPlacesActorsAndToSkelGivesThePoseBack) {
  Skeleton s = Sorted(Humanoid());
  Matrix   place;
  place.setRotateY(0.7f).move(Vec(2, 0, -1));
  CSkeleton cs;
  cs.create(&s, 2, place);
  cs.clear();
  cs.bone(s.findBoneI("ArmLD")).rot.axis.set(0, 0, 0.6f);
  cs.bone(s.findBoneI("LegRU")).rot.axis.set(0.4f, 0, 0);
  cs.bone(s.findBoneI("Head")).rot.axis.set(0, 0.5f, 0.2f);
  // The bone matrices are computed from the rotations set above, so this has to follow them;
  // fromSkel and the checks below depend on the result.
  cs.updateMatrix(place);

  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs));
  // With true the actors are placed at once; without it a kinematic ragdoll just gets a target for
  // the next step.
  r.fromSkel(cs, Vec(0, -1, 0), true);
  for (Int i = 0; i < r.bones(); i++) {
    Matrix want = cs.bone(r.bone(i).skelBone).matrix();
    // The instance's matrix carries the scale of 2 in its axes and an actor's has none; the
    // position is left as it is.
    want.orn() /= 2;
    EXPECT_TRUE(NearM(r.bone(i).actor.matrix(), want)) << r.bone(i).name;
    EXPECT_TRUE(Equal(r.bone(i).actor.vel(), Vec(0, -1, 0))) << r.bone(i).name;
  }

  CSkeleton back;
  back.create(&s, 2, MatrixIdentity);
  back.bone(3).orn = Orient(Vec(1, 0, 0), Vec(0, 1, 0)); // overwritten
  r.toSkel(back);
  for (Int b = 0; b < s.bones.elms(); b++)
    EXPECT_TRUE(NearM(back.bone(b).matrix(), cs.bone(b).matrix(), 0.002f)) << s.bones[b].name;

  // Same bones, different Skeleton object: what counts is the object, not that the contents match.
  Skeleton  other = Sorted(Humanoid());
  CSkeleton stranger;
  Pose(stranger, other);
  Matrix before = r.bone(3).actor.matrix();
  r.fromSkel(stranger, Vec(0, 0, 0), true);
  EXPECT_TRUE(NearM(r.bone(3).actor.matrix(), before, 0)) << "another skeleton changes nothing";
}

TEST_F(RagdollTest, KinematicRagdollMovesToThePoseOverTheNextStep) {
  Skeleton  s = Sorted(Biped());
  CSkeleton cs;
  Pose(cs, s, 1, Matrix(Vec(0, 0, 2)));
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs, 1, true));
  r.fromSkel(cs);
  EXPECT_TRUE(Equal(r.bone(0).actor.pos(), Vec(0, 0, 0))) << "not yet";
  Frame();
  for (Int i = 0; i < r.bones(); i++) EXPECT_TRUE(Equal(r.bone(i).actor.pos(), Vec(0, 0, 2))) << i;
  r.fromSkel(cs, Vec(0, 0, 0), true);
  EXPECT_TRUE(Equal(r.bone(0).actor.pos(), Vec(0, 0, 2)));
}

TEST_F(RagdollTest, BlendKeepsTheAnimationByOneMinusBlend) {
  Skeleton  s = Sorted(Biped());
  CSkeleton cs;
  Pose(cs, s, 1, Matrix(Vec(1, 0, 0)));
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs));
  Matrix tilt;
  tilt.setRotateZ(0.3f).move(Vec(0, 0.5f, 0));
  // All actors get the same matrix, so the bones keep their pose relative to each other and the
  // root's share can be worked out by hand.
  for (Int i = 0; i < r.bones(); i++) r.bone(i).actor.matrix(tilt);

  for (Int b = 0; b < cs.bones(); b++) {
    cs.bone(b).orn = Orient(Vec(0, 0.6f, 0.8f), Vec(0, 0.8f, -0.6f));
    cs.bone(b).rot.axis.set(0, 0.4f, 0);
    cs.bone(b).pos.set(0, 0, 0.2f);
  }
  CSkeleton target;
  target.create(cs);
  r.toSkel(target);

  // A blend of 0.25 keeps 0.75 of the animation, for the root as well: (1, 0, 0) * 0.75 + (0, 0.5,
  // 0) * 0.25 = (0.75, 0.125, 0).
  r.toSkelBlend(cs, 0.25f);
  Orient animated(Vec(0, 0.6f, 0.8f), Vec(0, 0.8f, -0.6f));
  for (Int b = 0; b < cs.bones(); b++) {
    const CSkelBone& pb = cs.bone(b);
    // Reset bones blend toward the bind pose relative to their parent.
    Orient toward = target.bone(b).orn;
    // toSkel leaves the orientation of a reset bone at zero, so a zero direction marks one here.
    // Its goal is the bind orientation, taken relative to the parent if it has one.
    if (!toward.dir.any()) {
      toward = s.bones[b].orient();
      if (s.bones[b].parent != 255) {
        Orient parent = s.bones[s.bones[b].parent].orient();
        toward = RelativeOrient(toward, &parent);
      }
    }
    Orient want = animated * 0.75f;
    want += toward * 0.25f;
    EXPECT_TRUE(NearO(pb.orn, want)) << s.bones[b].name;
    // The extra rotation and offset fade towards zero: 0.4 * 0.75 = 0.3 here and 0.2 * 0.75 = 0.15
    // below.
    EXPECT_TRUE(Equal(pb.rot.axis, Vec(0, 0.3f, 0))) << s.bones[b].name;
    EXPECT_TRUE(Equal(pb.pos, Vec(0, 0, 0.15f))) << s.bones[b].name;
  }
  // The root lies between the animated one and the first actor.
  EXPECT_TRUE(Equal(cs.matrix().pos, Vec(0.75f, 0.125f, 0)));

  CSkeleton whole;
  whole.create(target);
  // Overwritten first, so that blend 1 has to replace these orientations and keep nothing of them.
  for (Int b = 0; b < whole.bones(); b++) whole.bone(b).orn = Orient(Vec(0, 0, 1), Vec(0, 1, 0));
  r.toSkelBlend(whole, 1);
  r.toSkel(target);
  for (Int b = 0; b < whole.bones(); b++)
    EXPECT_TRUE(NearM(whole.bone(b).matrix(), target.bone(b).matrix())) << "blend 1 is the ragdoll's pose: " << b;
}

TEST_F(RagdollTest, StateRoundTripsWithoutTheUserPointer) {
  Skeleton  s = Biped();
  CSkeleton cs;
  Pose(cs, s);
  Ragdoll a, b;
  ASSERT_TRUE(a.createTry(cs));
  ASSERT_TRUE(b.createTry(cs));
  int ta = 0, tb = 0;
  a.user(&ta).group(6).dominance(4).sleepEnergy(0.25f).ccd(true).active(false);
  b.user(&tb);
  Matrix m;
  m.setRotateX(0.5f).move(Vec(1, 2, 3));
  for (Int i = 0; i < 3; i++) a.bone(i).actor.matrix(m).pos(Vec(Flt(i), 2, 3));
  const std::string bytes = Saved(a);
  // 21 bytes come before the records: version, settings, bone byte and count. Each record has 72
  // bytes, so three bones give 21 + 216 = 237.
  ASSERT_EQ(bytes.size(), 1u + 15 + 1 + 4 + 3 * 72);
  EXPECT_EQ(bytes[0], 0) << "version";
  EXPECT_EQ(bytes[1], 6);
  EXPECT_EQ(bytes[2], 4);
  UInt flags;
  std::memcpy(&flags, bytes.data() + 1 + 7, 4);
  EXPECT_EQ(flags, (1u << 4) | (1u << 5) | (1u << 9) | (1u << 10)) << "kinematic, gravity, asleep, ccd";
  EXPECT_EQ(bytes[16], 1);

  File f(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(b.loadState(f));
  EXPECT_EQ(f.left(), 0);
  for (Int i = 0; i < 3; i++) {
    const Actor& x = b.bone(i).actor;
    EXPECT_TRUE(NearM(x.matrix(), a.bone(i).actor.matrix())) << i;
    EXPECT_EQ(x.group(), 6);
    EXPECT_EQ(x.dominance(), 4);
    EXPECT_FLOAT_EQ(x.sleepEnergy(), 0.25f);
    EXPECT_TRUE(x.kinematic() && x.sleep() && !x.collision() && !x.ray() && x.ccd() && x.gravity()) << i;
    EXPECT_EQ(x.user(), &tb) << "the saved value is not an address of this program";
  }

  const std::string settings_only = Saved(a, false);
  // Without bones the state stops after the bone byte: 1 + 15 + 1 = 17, with no count written.
  EXPECT_EQ(settings_only.size(), 17u);
  EXPECT_EQ(settings_only.back(), 0);
}

TEST_F(RagdollTest, StateWithAnotherBoneCountPlacesEveryBoneByTheFirstRecord) {
  Skeleton  s3 = Biped(), s12 = Humanoid();
  CSkeleton c3, c12;
  Pose(c3, s3);
  Pose(c12, s12);
  Ragdoll three, twelve;
  ASSERT_TRUE(three.createTry(c3));
  ASSERT_TRUE(twelve.createTry(c12));
  Matrix m;
  m.setRotateY(1).move(Vec(4, 1, 0));
  three.bone(0).actor.matrix(m).vel(Vec(0, 2, 0)).angVel(Vec(0.5f, 0, 0));
  // Sets the second record apart from the first, so that using it by mistake would fail below.
  three.bone(1).actor.pos(Vec(9, 9, 9));
  const std::string bytes = Saved(three);

  File f(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(twelve.loadState(f));
  EXPECT_EQ(f.left(), 0) << "the other two records are passed over";
  for (Int i = 0; i < 12; i++) {
    const Actor& a = twelve.bone(i).actor;
    EXPECT_TRUE(NearM(a.matrix(), m)) << i;
    EXPECT_TRUE(Equal(a.vel(), Vec(0, 2, 0))) << i;
    EXPECT_TRUE(Equal(a.angVel(), Vec(0.5f, 0, 0))) << i;
  }
}

TEST_F(RagdollTest, DamagedStatesFailOrStopWithinTheData) {
  Skeleton  s = Biped();
  CSkeleton cs;
  Pose(cs, s);
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs));
  const std::string good = Saved(r);
  // Keeps the first 17 bytes, writes another count into bytes 17 to 20 and appends the given
  // number of records from offset 21; count and data need not agree.
  auto with_count = [&](Int count, size_t records) {
    std::string b = good.substr(0, 17);
    b.append(reinterpret_cast<const char*>(&count), 4);
    return b + good.substr(21, 72 * records);
  };
  // The good state with one number of the second record replaced.
  auto patched = [&](Int at, Flt value) {
    std::string b = good;
    // The offset counts from the start of the second record, at 21 + 72 = 93. There 24 and 36 hit
    // the x of the first two axes, and 64 the y of the position.
    std::memcpy(&b[21 + 72 + at], &value, 4);
    return b;
  };
  // A left of -1 means that the remaining bytes are not checked. With a count other than the
  // ragdoll's 3, reading may end with the data, so even 0x7FFFFFFF loads; a count of 3 with the
  // last byte cut fails. A negative count takes no record and leaves its 72 bytes unread.
  struct Row { const char* what; std::string bytes; Bool ok; I64 left; } rows[] = {
      {"a NaN velocity", patched(4, std::nanf("")), false, -1},
      {"a speed beyond 1e6", patched(12, 2e6f), false, -1},
      {"an axis twice as long", patched(24, 2), false, -1},
      {"a skewed axis", patched(36, 0.5f), false, -1},
      {"a place beyond 1e6", patched(64, -3e6f), false, -1},
      {"version 1", std::string("\1", 1) + good.substr(1), false, -1},
      {"settings cut", good.substr(0, 10), false, -1},
      {"no bone byte", good.substr(0, 16), false, -1},
      {"count cut", good.substr(0, 19), false, -1},
      {"a record cut", good.substr(0, good.size() - 1), false, -1},
      {"count beyond the data", with_count(1000000, 2), true, 0},
      {"count far beyond", with_count(0x7FFFFFFF, 1), true, 0},
      {"negative count reads nothing more", with_count(-5, 1) , true, 72},
      {"no records", good.substr(0, 16) + std::string("\0", 1), true, 0},
  };
  for (const Row& row : rows) {
    File f(row.bytes.data(), UInt(row.bytes.size()));
    EXPECT_EQ(r.loadState(f), row.ok) << row.what;
    if (row.left >= 0) {
      EXPECT_EQ(f.left(), row.left) << row.what;
    }
    EXPECT_LE(f.pos(), I64(row.bytes.size())) << row.what;
  }
}

TEST_F(RagdollTest, DroppedRagdollComesToRestWithinItsJointLimits) {
  Skeleton  s = Sorted(Humanoid());
  CSkeleton cs;
  Matrix    place;
  place.setRotateX(0.4f).move(Vec(0, 1.5f, 0));
  Pose(cs, s, 1, place);
  Actor ground;
  ASSERT_TRUE(ground.createTry(Plane(Vec(0, 0, 0), Vec(0, 1, 0))));
  Ragdoll r;
  ASSERT_TRUE(r.createTry(cs));
  // Creation leaves the actors at the identity; this puts them into the tilted pose 1.5 above the
  // ground, with a small sideways push.
  r.fromSkel(cs, Vec(0.5f, 0, 0), true);
  Physics.gravity(Vec(0, -9.8f, 0));
  for (Int f = 0; f < 600; f++) Frame();

  for (Int i = 0; i < r.bones(); i++) {
    const Actor& a = r.bone(i).actor;
    EXPECT_TRUE(a.sleep() || a.vel().length() < 0.05f) << r.bone(i).name << " still moves";
    EXPECT_GT(a.box().max.y, 0) << r.bone(i).name << " fell through";
  }
  // The solver meets limits approximately, so two degrees beyond them are accepted.
  const Flt slack = 2 * Degree;
  for (Int i = 1; i < r.bones(); i++) {
    NX::NxJoint&    j = JointOf(r, i);
    const SkelBone& sb = s.bones[r.bone(i).skelBone];
    // 255 means that no marked bone lies above this one; the body, bone 0, is then taken as the
    // other side of the joint.
    const Ragdoll::Bone& parent = r.bone(r.bone(i).parent == 255 ? 0 : r.bone(i).parent);
    if (NX::NxRevoluteJoint* h = j.isRevoluteJoint()) {
      NX::NxRevoluteJointDesc d;
      h->saveToDesc(d);
      Flt angle = h->getAngle();
      EXPECT_GE(angle, d.limit.low.value - slack) << r.bone(i).name;
      EXPECT_LE(angle, d.limit.high.value + slack) << r.bone(i).name;
    } else {
      NX::NxSphericalJointDesc d;
      j.isSphericalJoint()->saveToDesc(d);
      // Both actors start at the identity, where sb.dir means the same for both. Turning it by
      // each orientation and taking the angle between the results therefore gives the swing away
      // from the bind pose.
      Vec own = sb.dir * r.bone(i).actor.orn(), theirs = sb.dir * parent.actor.orn();
      EXPECT_LE(AbsAngleBetween(!own, !theirs), d.swingLimit.value + slack) << r.bone(i).name;
    }
  }
}
} // namespace ragdoll_test
