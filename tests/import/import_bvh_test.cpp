// BVH import: the joint hierarchy as bones, the motion as keys (checked by
// posing the imported skeleton with the imported animation), the X mirror,
// and the damaged files that must still read to the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/skel_anim.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import.h"
#include "import/import_bvh.h"
#include "testing/math_near.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::VecNear;

namespace import_bvh_test {
// Each motion line holds 12 numbers, taken in the order the joints are written: six for Hips,
// three for Left Arm, three for Leg. The rotations are all zero, so tests can expect the bind
// pose, while the positions change from frame to frame. The joints cover three ways to aim a bone:
// Hips has two children, Left Arm only an end site, Leg neither. Changing an offset or a number
// here changes the expected values in several tests.
const char* const WALK =
    "HIERARCHY\n"
    "ROOT Hips\n{\n"
    "\tOFFSET 1 2 3\n"
    "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "\tJOINT Left Arm\n\t{\n"
    "\t\tOFFSET 0 0 2\n"
    "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 3 0\n\t\t}\n"
    "\t}\n"
    "\tJOINT Leg\n\t{\n"
    "\t\tOFFSET 0 -2 0\n"
    "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t}\n"
    "}\n"
    "MOTION\nFrames: 3\nFrame Time: 0.5\n"
    "1 2 3 0 0 0 0 0 0 0 0 0\n"
    "4 5 6 0 0 0 0 0 0 0 0 0\n"
    "7 8 9 0 0 0 0 0 0 0 0 0\n";

// Imports text through a real file and keeps the results in members that the helpers read. A
// second import in the same test overwrites m.bvh and writes to the same skeleton and animation.
class ImportBvhTest : public testing::Test {
 protected:
  MVTest::TempDir dir;
  Skeleton        skeleton;
  Animation       animation;

  // A failed write is recorded but does not stop the import; the returned value is the importer's
  // own, so callers must assert it before they read the outputs.
  Bool import(const std::string& text, Bool want_skeleton = true) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("m.bvh"), text));
    return ImportBVH(Str(dir.file("m.bvh").c_str()), want_skeleton ? &skeleton : null, &animation);
  }
  std::vector<std::string> boneNames() const {
    std::vector<std::string> v;
    for (Int i = 0; i < skeleton.bones.elms(); i++) v.push_back(skeleton.bones[i].name);
    return v;
  }
  // Gives null for a joint without an animation bone, which some tests expect. The pointer leads
  // into animation.bones, so fetch it again after another import.
  const AnimBone* track(const char* name) const {
    Int i = animation.findBoneI(name);
    return i >= 0 ? &animation.bones[i] : null;
  }
  // Bone i's direction and perpendicular in the pose at `time`.
  Orient posed(Int i, Flt time) {
    CSkeleton cs;
    cs.create(&skeleton, 1, MatrixIdentity);
    // The order matters: the old pose is cleared, the animation is applied at full weight, and
    // only then are the matrices built that the next line reads.
    cs.clear().animate(SkelAnim(skeleton, animation), time, 1).updateMatrix(MatrixIdentity);
    const Matrix3& m = cs.bone(i).matrix().orn();
    // The bone's matrix carries rest axes to posed axes, so an unturned bone gives back the
    // skeleton's own dir and perp.
    Orient o(skeleton.bones[i].dir * m, skeleton.bones[i].perp * m);
    o.dir.normalize();
    o.perp.normalize();
    return o;
  }
};

TEST_F(ImportBvhTest, JointsBecomeBonesMirroredInX) {
  ASSERT_TRUE(import(WALK));
  EXPECT_EQ(boneNames(), (std::vector<std::string>{"Hips", "Left Arm", "Leg"}));
  const SkelBone& hips = skeleton.bones[0];
  const SkelBone& arm = skeleton.bones[1];
  const SkelBone& leg = skeleton.bones[2];
  // 255 stands for no parent; other values are indexes into the skeleton's bones.
  EXPECT_EQ(hips.parent, 255);
  EXPECT_EQ(arm.parent, 0);
  EXPECT_EQ(leg.parent, 0);
  // Offsets add up from the root, with X negated: Hips (1, 2, 3) becomes (-1, 2, 3), and Left Arm
  // adds (0, 0, 2) to give (-1, 2, 5).
  EXPECT_TRUE(VecNear(hips.pos, Vec(-1, 2, 3)));
  EXPECT_TRUE(VecNear(arm.pos, Vec(-1, 2, 5)));
  EXPECT_TRUE(VecNear(leg.pos, Vec(-1, 0, 3)));
  // Towards the children's average, the end site, or (a leaf) along z.
  EXPECT_TRUE(VecNear(hips.dir, Vec(0, -1, 1) / Sqrt(2.0f)));
  // The child offsets (0, 0, 2) and (0, -2, 0) average to (0, -1, 1), whose length is the square
  // root of 2.
  EXPECT_NEAR(hips.length, Sqrt(2.0f), 1e-5);
  EXPECT_TRUE(VecNear(arm.dir, Vec(0, 1, 0)));
  EXPECT_NEAR(arm.length, 3, 1e-5);
  EXPECT_TRUE(VecNear(leg.dir, Vec(0, 0, 1)));
  EXPECT_TRUE(VecNear(leg.perp, Vec(0, 1, 0)));
  // A leaf has nothing to measure to, so it gets this fixed small length instead of zero.
  EXPECT_NEAR(leg.length, 0.02f, 1e-7);
  // For Hips and Left Arm the exact perpendicular is left open; it only has to be of unit length
  // and at a right angle to dir.
  for (const SkelBone* b : {&hips, &arm, &leg}) {
    EXPECT_NEAR(b->perp.length(), 1, 1e-5) << b->name;
    EXPECT_NEAR(Dot(b->perp, b->dir), 0, 1e-5) << b->name;
  }
}

TEST_F(ImportBvhTest, MotionKeysAtFrameTimes) {
  ASSERT_TRUE(import(WALK));
  EXPECT_EQ(animation.bones.elms(), 3);
  // Three frames of 0.5 seconds make 1.5, although the last key is at 1.0: the length covers the
  // last frame's duration too.
  EXPECT_FLOAT_EQ(animation.length(), 1.5f);
  const AnimBone* hips = track("Hips");
  ASSERT_TRUE(hips);
  ASSERT_EQ(hips->poss.elms(), 3);
  ASSERT_EQ(hips->orns.elms(), 3);
  // Rotations of joints that have a bone end up as orientation keys, so no plain rotation keys
  // remain.
  EXPECT_EQ(hips->rots.elms(), 0);
  const Vec pos[3] = {Vec(-1, 2, 3), Vec(-4, 5, 6), Vec(-7, 8, 9)};
  for (Int f = 0; f < 3; f++) {
    EXPECT_FLOAT_EQ(hips->poss[f].time, 0.5f * f);
    EXPECT_FLOAT_EQ(hips->orns[f].time, 0.5f * f);
    EXPECT_TRUE(VecNear(hips->poss[f].pos, pos[f])) << f; // as read, not added to the offset
  }
  for (const char* name : {"Left Arm", "Leg"}) {
    const AnimBone* t = track(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->poss.elms(), 0) << name;
    EXPECT_EQ(t->orns.elms(), 3) << name;
  }
  // Unturned channels keep the bind pose.
  for (Int i = 0; i < 3; i++) {
    // Time 0.5 is the second frame, where Hips has already moved; only directions are compared, so
    // that movement does not matter.
    Orient o = posed(i, 0.5f);
    EXPECT_TRUE(VecNear(o.dir, skeleton.bones[i].dir)) << i;
    EXPECT_TRUE(VecNear(o.perp, skeleton.bones[i].perp)) << i;
  }
}

// The channel written last turns a point first: Y, then X, then Z.
TEST_F(ImportBvhTest, RotationChannelsApplyLastFirst) {
  // The frame reads Z 0, X 90, Y 90. With X applied before Y, the direction (0, 0, 1) would end at
  // (0, -1, 0) instead, so the expected values tell the two orders apart.
  ASSERT_TRUE(import("HIERARCHY\nROOT r\n{\nOFFSET 0 0 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n}\n"
                     "MOTION\nFrames: 1\nFrame Time: 1\n0 90 90\n"));
  ASSERT_EQ(skeleton.bones.elms(), 1);
  Orient o = posed(0, 0);
  // (0, 0, 1) by Y: (1, 0, 0), kept by X; (0, 1, 0) kept by Y, by X: (0, 0, 1); then mirrored.
  EXPECT_TRUE(VecNear(o.dir, Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(o.perp, Vec(0, 0, 1)));
}

// A child's rotation is told in the file's axes, whatever its parent's rest pose.
TEST_F(ImportBvhTest, ChildRotationsTurnInTheFilesAxes) {
  ASSERT_TRUE(import("HIERARCHY\nROOT r\n{\nOFFSET 0 0 0\nCHANNELS 3 Xrotation Yrotation Zrotation\n"
                     "JOINT c\n{\nOFFSET 0 1 0\nCHANNELS 3 Xrotation Yrotation Zrotation\n}\n}\n"
                     "MOTION\nFrames: 1\nFrame Time: 1\n0 0 0 0 90 0\n"));
  ASSERT_EQ(skeleton.bones.elms(), 2);
  // The parent must rest along y, not along the leaf's default z; otherwise its rest pose would
  // not differ from the child's and the test would show little.
  EXPECT_TRUE(VecNear(skeleton.bones[0].dir, Vec(0, 1, 0)));
  Orient o = posed(1, 0);
  // (0, 0, 1) turned a quarter about the file's y is (1, 0, 0), mirrored (-1, 0, 0).
  EXPECT_TRUE(VecNear(o.dir, Vec(-1, 0, 0)));
}

TEST_F(ImportBvhTest, KeywordsIgnoreCase) {
  std::string t = WALK;
  // The search respects case and each replacement differs in case, so a replaced word is not found
  // again and the inner loop ends. Both spellings have the same length. Channels not listed keep
  // their spelling, so the file mixes cases.
  for (auto [from, to] : {std::pair<const char*, const char*>{"ROOT", "root"}, {"JOINT", "Joint"}, {"OFFSET", "offset"},
                          {"CHANNELS", "channels"}, {"End Site", "END site"}, {"MOTION", "motion"},
                          {"Xposition", "XPOSITION"}, {"Zrotation", "zRotation"}})
    for (size_t at; (at = t.find(from)) != std::string::npos;) t.replace(at, std::strlen(from), to);
  ASSERT_TRUE(import(t));
  EXPECT_EQ(boneNames(), (std::vector<std::string>{"Hips", "Left Arm", "Leg"}));
  EXPECT_TRUE(VecNear(skeleton.bones[1].dir, Vec(0, 1, 0)));
  ASSERT_TRUE(track("Hips"));
  EXPECT_EQ(track("Hips")->poss.elms(), 3);
  EXPECT_TRUE(VecNear(track("Hips")->poss[2].pos, Vec(-7, 8, 9)));
}

// What each file leaves: bones, animation bones, and the keys of bone "a".
TEST_F(ImportBvhTest, EdgeCases) {
  struct Case {
    const char* what;
    std::string text;
    Int         bones, tracks, a_poss, a_orns;
  };
  // The root's brace is left open, so each case that uses this must add its own channels and
  // closing brace, or leave them out on purpose.
  const std::string head = "HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\n";
  // Counts come from what the file holds, not only from what it claims: 2000000000 frames of two
  // channels with four numbers give two keys. Seven numbers for three frames of three channels
  // still give three keys. In the last case the joint inside the unknown block makes no bone, and
  // the CHANNELS line after the block still belongs to "a".
  const Case cases[] = {
      {"no frames", head + "CHANNELS 3 Xposition Yposition Zposition\n}\nMOTION\nFrames: 0\nFrame Time: 1\n", 1, 0, 0, 0},
      {"negative frames", head + "CHANNELS 1 Xposition\n}\nMOTION\nFrames: -4\nFrame Time: 1\n1\n", 1, 0, 0, 0},
      {"rotations only", head + "CHANNELS 2 Yrotation Xrotation\n}\nMOTION\nFrames: 2\nFrame Time: 1\n1 2\n3 4\n", 1, 1, 0, 2},
      {"no motion", head + "CHANNELS 1 Xposition\n}\n", 1, 0, 0, 0},
      {"no hierarchy", "MOTION\nFrames: 2\nFrame Time: 1\n", 0, 0, 0, 0},
      {"frames the file cannot hold", head + "CHANNELS 2 Xposition Yposition\n}\nMOTION\nFrames: 2000000000\nFrame Time: 1\n1 2\n3 4\n",
       1, 1, 2, 0},
      {"missing numbers", head + "CHANNELS 3 Xposition Yposition Zposition\n}\nMOTION\nFrames: 3\nFrame Time: 1\n1 2 3 4 5 6 7      \n",
       1, 1, 3, 0},
      {"a huge channel count", head + "CHANNELS 2147483647 Xposition\n}\nMOTION\nFrames: 1\nFrame Time: 1\n1\n", 1, 0, 0, 0},
      {"unclosed levels", head + "CHANNELS 1 Xposition\nJOINT b\n{\nJOINT c\n{\nOFFSET 1 1 1\n", 3, 0, 0, 0},
      {"a joint without a level", head + "JOINT b\n}\nJOINT c\n{\n}\n}\n", 3, 0, 0, 0},
      {"a nested block after another word", head + "Extra {\n JOINT hidden\n{\n}\n}\nCHANNELS 1 Xposition\n}\nMOTION\n"
       "Frames: 1\nFrame Time: 1\n5\n", 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // Emptied before each case, so that tracks left from the previous case cannot satisfy the
    // counts.
    animation.del();
    ASSERT_TRUE(import(c.text)) << c.what;
    EXPECT_EQ(skeleton.bones.elms(), c.bones) << c.what;
    EXPECT_EQ(animation.bones.elms(), c.tracks) << c.what;
    const AnimBone* a = track("a");
    // A missing track counts as zero keys, so the cases without tracks go through the same check.
    EXPECT_EQ(a ? a->poss.elms() : 0, c.a_poss) << c.what;
    EXPECT_EQ(a ? a->orns.elms() : 0, c.a_orns) << c.what;
  }
}

// Names of other channels keep their numbers' places in the motion.
TEST_F(ImportBvhTest, UnknownChannelsKeepTheirNumbers) {
  // "Wiggle" uses up the 2, so Zposition reads 3 and joint b reads 4. Dropping the unknown channel
  // would shift them to 2 and 3.
  ASSERT_TRUE(import("HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 3 Xposition Wiggle Zposition\n"
                     "JOINT b\n{\nOFFSET 0 1 0\nCHANNELS 1 Yposition\n}\n}\n"
                     "MOTION\nFrames: 1\nFrame Time: 1\n1 2 3 4\n"));
  ASSERT_TRUE(track("a") && track("b"));
  EXPECT_TRUE(VecNear(track("a")->poss[0].pos, Vec(-1, 0, 3)));
  EXPECT_TRUE(VecNear(track("b")->poss[0].pos, Vec(0, 4, 0)));
}

// A joint with no channels reads no numbers; a joint of unknown channels only
// reads them and gets no animation bone.
TEST_F(ImportBvhTest, JointsWithoutUsableChannels) {
  // The numbers go to a, c and d in turn: b takes none, and c takes the 2 without using it. If
  // either were miscounted, d would not get 3.
  ASSERT_TRUE(import("HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 1 Xposition\n"
                     "JOINT b\n{\nOFFSET 0 1 0\n"
                     "JOINT c\n{\nOFFSET 0 1 0\nCHANNELS 1 Other\n"
                     "JOINT d\n{\nOFFSET 0 1 0\nCHANNELS 1 Zposition\n}\n}\n}\n}\n"
                     "MOTION\nFrames: 1\nFrame Time: 1\n1 2 3\n"));
  EXPECT_EQ(boneNames(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(animation.bones.elms(), 2);
  ASSERT_TRUE(track("d"));
  EXPECT_TRUE(VecNear(track("d")->poss[0].pos, Vec(0, 0, 3)));
  EXPECT_FALSE(track("b"));
  EXPECT_FALSE(track("c"));
}

TEST_F(ImportBvhTest, EachRootIsARootBoneOfItsOwn) {
  ASSERT_TRUE(import("HIERARCHY\nROOT a\n{\nOFFSET 1 0 0\nCHANNELS 1 Xposition\nJOINT a1\n{\nOFFSET 0 2 0\n}\n}\n"
                     "ROOT b\n{\nOFFSET 0 0 5\nCHANNELS 1 Yposition\nJOINT b1\n{\nOFFSET 0 1 0\n}\n}\n"
                     "MOTION\nFrames: 1\nFrame Time: 1\n7 8\n"));
  EXPECT_EQ(boneNames(), (std::vector<std::string>{"a", "a1", "b", "b1"}));
  std::vector<Int> parents;
  for (Int i = 0; i < skeleton.bones.elms(); i++) parents.push_back(skeleton.bones[i].parent);
  // Bones are numbered in file order across both roots, so b1's parent is bone 2, which is "b".
  EXPECT_EQ(parents, (std::vector<Int>{255, 0, 255, 2}));
  // Only b's own offset (0, 0, 5) is added to b1's (0, 1, 0); nothing carries over from the first
  // root.
  EXPECT_TRUE(VecNear(skeleton.bones[3].pos, Vec(0, 1, 5)));
  EXPECT_TRUE(VecNear(track("a")->poss[0].pos, Vec(-7, 0, 0)));
  // An axis without a channel is 0 in the key, not the joint's offset: b rests at z 5, but its key
  // has z 0.
  EXPECT_TRUE(VecNear(track("b")->poss[0].pos, Vec(0, 8, 0)));
}

TEST_F(ImportBvhTest, AChildAtItsParentsPlaceGivesTheShortestBone) {
  ASSERT_TRUE(import("HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nJOINT b\n{\nOFFSET 0 0 0\n}\n}\n"));
  ASSERT_EQ(skeleton.bones.elms(), 2);
  // The child's offset is zero and gives no direction, so the bone falls back to the leaf's
  // values, z and 0.02.
  EXPECT_NEAR(skeleton.bones[0].length, 0.02f, 1e-7);
  EXPECT_TRUE(VecNear(skeleton.bones[0].dir, Vec(0, 0, 1)));
}

TEST_F(ImportBvhTest, NestingDeeperThanTheStackAndMoreJointsThanBones) {
  std::string t = "HIERARCHY\nROOT j\n{\nOFFSET 0 0 1\nCHANNELS 1 Zposition\n";
  const Int   depth = 100000;
  for (Int i = 0; i < depth; i++) t += "JOINT j\n{\nOFFSET 0 0 1\nCHANNELS 1 Zposition\n";
  // Runs once more than the joint loop, to close the root as well; the numbers below also need one
  // for the root.
  for (Int i = 0; i <= depth; i++) t += "}\n";
  t += "MOTION\nFrames: 1\nFrame Time: 1\n";
  for (Int i = 0; i <= depth; i++) t += "0 ";
  ASSERT_TRUE(import(t));
  // Index 255 means no parent, so bones can only use 0 to 254. The animation has no such limit and
  // keeps a track for each of the 100001 joints.
  EXPECT_EQ(skeleton.bones.elms(), 255);
  EXPECT_EQ(skeleton.bones[254].parent, 253);
  EXPECT_EQ(animation.bones.elms(), depth + 1);
}

// Every track ends with the tangents its keys give: those turned into
// orientations, those of positions alone and those of rotations no bone
// takes (joints past the skeleton's 255 bones).
TEST_F(ImportBvhTest, EveryTrackGetsTheTangentsOfItsKeys) {
  std::string t = "HIERARCHY\nROOT r\n{\nOFFSET 0 0 0\n"
                  "CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                  "JOINT p\n{\nOFFSET 0 1 0\nCHANNELS 3 Xposition Yposition Zposition\n}\n";
  // With r and p this makes 262 joints, enough to pass the 255 bones. Each "j" joint closes its
  // own brace, so they are siblings under r, and track 1 + more is the last of them.
  const Int more = 260;
  for (Int i = 0; i < more; i++) t += "JOINT j" + std::to_string(i) + "\n{\nOFFSET 0 0 1\nCHANNELS 2 Xrotation Zposition\n}\n";
  t += "}\nMOTION\nFrames: 4\nFrame Time: 0.5\n";
  for (Int f = 0; f < 4; f++) {
    // Each frame has 6 + 3 + 2 * 260 = 529 numbers. The formula changes a channel's value from
    // frame to frame, so that tangents are not all zero: frame 0, channel 0 gives -5.0, and frame
    // 1, channel 1 gives 5.1.
    for (Int c = 0; c < 9 + 2 * more; c++) t += std::to_string((f * 7 + c * 3) % 11 - 5) + "." + std::to_string(c % 10) + " ";
    t += "\n";
  }
  ASSERT_TRUE(import(t));
  ASSERT_EQ(animation.bones.elms(), 2 + more);
  ASSERT_GT(animation.bones[1].poss.elms(), 0);
  ASSERT_GT(animation.bones[1 + more].rots.elms(), 0); // past the bones: still rotations
  ASSERT_GT(animation.bones[2].orns.elms(), 0);
  // Compares bytes, which tells -0 from 0, so the expected tangents must go through the same
  // mirroring as the imported ones. Empty lists are equal without looking at their data.
  auto same = [](const auto& a, const auto& b) {
    return a.elms() == b.elms() && (!a.elms() || !std::memcmp(a.data(), b.data(), size_t(a.elms()) * sizeof(a[0])));
  };
  Int nonzero = 0;
  for (Int i = 0; i < animation.bones.elms(); i++) {
    const AnimBone& got = animation.bones[i];
    AnimBone        want = got; // the tangents of the keys before the import's mirror (a zero tangent mirrors to -0)
    want.mirrorX();
    want.setTangents(animation.loop());
    want.mirrorX();
    EXPECT_TRUE(same(got.orns, want.orns) && same(got.rots, want.rots) && same(got.poss, want.poss)) << got.name;
    for (Int k = 0; k < got.poss.elms(); k++) nonzero += got.poss[k].tan != Vec(0, 0, 0);
  }
  EXPECT_GT(nonzero, more); // the comparison is not between zeros
}

TEST_F(ImportBvhTest, UnreadableFilesFailWithTheOutputsEmptied) {
  // Both outputs are filled first; otherwise the checks for emptiness would pass even if the
  // import never touched them.
  skeleton.bones.setNum(2);
  animation.getBone("x");
  EXPECT_FALSE(ImportBVH(Str(dir.file("missing.bvh").c_str()), &skeleton, &animation));
  EXPECT_EQ(skeleton.bones.elms(), 0);
  EXPECT_FALSE(animation.is());
}

TEST_F(ImportBvhTest, DispatchedWithOneAnimationNamedAfterTheFile) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("Walk.BVH"), WALK));
  Memc<XAnimation> animations;
  // The mesh, material and index outputs are null, since only a skeleton and animations are wanted
  // here. The upper-case extension must still select the BVH importer, and the name loses it.
  ASSERT_TRUE(Import(Str(dir.file("Walk.BVH").c_str()), null, &skeleton, &animations, null, null));
  ASSERT_EQ(animations.elms(), 1);
  EXPECT_EQ(std::string(Str8(animations[0].name)()), "Walk");
  EXPECT_EQ(skeleton.bones.elms(), 3);
  // No frames: no animation is left.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("still.bvh"), "HIERARCHY\nROOT a\n{\n}\nMOTION\nFrames: 0\nFrame Time: 1\n"));
  // The list still holds "Walk" from the first import, so a count of zero also shows that old
  // entries are removed.
  ASSERT_TRUE(Import(Str(dir.file("still.bvh").c_str()), null, &skeleton, &animations, null, null));
  EXPECT_EQ(animations.elms(), 0);
}
} // namespace import_bvh_test
