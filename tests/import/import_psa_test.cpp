// PSA import: one animation per sequence, keys found by frame and bone,
// times from summed durations over the frame rate, keys told against the
// bind pose, and sequences that reach past their keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import.h"
#include "import/import_psk.h"
#include "testing/math_near.h"
#include "testing/psk_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::PsaKeyRec;
using MVTest::PsaModel;
using MVTest::VecNear;

namespace import_psa_test {
const float QUARTER_Z = 0.70710678f; // (0, 0, q, q): a quarter turn about z

PsaKeyRec Key(const std::vector<float>& pos, float duration = 1, const std::vector<float>& quat = {0, 0, 0, 1}) {
  return {{pos[0], pos[1], pos[2]}, {quat[0], quat[1], quat[2], quat[3]}, duration};
}

// Root at the origin with a child one unit up the file's z axis, both
// unturned; key frames of both bones, root first.
PsaModel TwoBones() {
  PsaModel m;
  // The second field is the parent's index. Root gives 0, which is its own index, and so does
  // Child, for which 0 means Root.
  m.bones = {{"Root", 0, {0, 0, 0, 1}, {0, 0, 0}}, {"Child", 0, {0, 0, 0, 1}, {0, 0, 1}}};
  return m;
}

class ImportPsaTest : public testing::Test {
 protected:
  MVTest::TempDir  dir;
  Skeleton         skeleton;
  Memc<XAnimation> animations;

  Bool import(const PsaModel& m) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("a.psa"), m.bytes()));
    return ImportPSA(Str(dir.file("a.psa").c_str()), &skeleton, &animations);
  }
  const AnimBone* track(Int anim, const char* bone) const {
    Int i = animations[anim].anim.findBoneI(bone);
    return i >= 0 ? &animations[anim].anim.bones[i] : null;
  }
  static std::vector<Flt> times(const AnimKeys& k) {
    std::vector<Flt> v;
    for (Int i = 0; i < k.orns.elms(); i++) v.push_back(k.orns[i].time);
    return v;
  }
};

TEST_F(ImportPsaTest, KeyTimesAreSummedDurationsOverTheFrameRate) {
  for (Flt rate : {24.0f, 30.0f}) {
    PsaModel m = TwoBones();
    m.sequences = {{"Walk", 2, rate, 0, 3}};
    // Keys are stored frame by frame, Root then Child, so six records make three frames with
    // durations 1, 1 and 2. A key's time is the sum of the durations before it, 0, 1 and 2, over
    // the rate. The last duration counts for no key and not for the length either, which stays 2 /
    // rate.
    m.keys = {Key({0, 0, 0}), Key({0, 0, 1}), Key({0, 0, 0}), Key({0, 0, 1}), Key({0, 0, 0}, 2), Key({0, 0, 1}, 2)};
    ASSERT_TRUE(import(m)) << rate;
    ASSERT_EQ(animations.elms(), 1);
    EXPECT_EQ(std::string(Str8(animations[0].name)()), "Walk");
    const Animation& a = animations[0].anim;
    EXPECT_EQ(a.bones.elms(), 2);
    EXPECT_FLOAT_EQ(a.length(), 2 / rate);
    for (const char* bone : {"Root", "Child"}) {
      const AnimBone* t = track(0, bone);
      ASSERT_TRUE(t) << bone;
      EXPECT_EQ(t->rots.elms(), 0) << bone;
      const std::vector<Flt> got = times(*t);
      ASSERT_EQ(got.size(), 3u) << bone;
      for (Int j = 0; j < 3; j++) EXPECT_NEAR(got[j], j / rate, 1e-6) << bone << " " << j;
      EXPECT_EQ(t->poss.elms(), 3) << bone;
    }
  }
}

TEST_F(ImportPsaTest, KeysAgainstTheBindPoseInTheEngineAxes) {
  PsaModel m = TwoBones();
  m.sequences = {{"Turn", 2, 30, 0, 2}};
  // Frame 0 repeats the bind pose. In frame 1 the root is moved by (1, 2, 3) and turned, and the
  // child's key is at (1, 2, 4), which is also (1, 2, 3) away from its record at (0, 0, 1).
  m.keys = {Key({0, 0, 0}), Key({0, 0, 1}), Key({1, 2, 3}, 1, {0, 0, QUARTER_Z, QUARTER_Z}), Key({1, 2, 4})};
  ASSERT_TRUE(import(m));
  const AnimBone* root = track(0, "Root");
  const AnimBone* child = track(0, "Child");
  ASSERT_TRUE(root && child);
  ASSERT_EQ(root->orns.elms(), 2);
  ASSERT_EQ(root->poss.elms(), 2);
  ASSERT_EQ(child->poss.elms(), 2);
  // The bind pose: the root's record x axis as its direction, Z-up converted.
  const SkelBone& bind = skeleton.bones[0];
  EXPECT_TRUE(VecNear(bind.dir, Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(bind.perp, Vec(0, 0, -1)));
  EXPECT_TRUE(VecNear(root->orns[0].orn.dir, bind.dir));
  EXPECT_TRUE(VecNear(root->orns[0].orn.perp, bind.perp));
  // The first bone's key, w negated like its record, turns it a quarter about the file's z.
  EXPECT_TRUE(VecNear(root->orns[1].orn.dir, Vec(0, 0, -1)));
  EXPECT_TRUE(VecNear(root->orns[1].orn.perp, Vec(1, 0, 0)));
  // Offsets from the records: the root's in model axes, the child's in its parent bone's.
  EXPECT_TRUE(VecNear(root->poss[0].pos, Vec(0, 0, 0)));
  // The file's (x, y, z) becomes (-x, z, -y) in model axes, so the offset (1, 2, 3) turns into
  // (-1, 3, -2).
  EXPECT_TRUE(VecNear(root->poss[1].pos, Vec(-1, 3, -2)));
  // The child has the same offset, but in its parent bone's axes: the file's x runs along the
  // direction and is stored last, y along the perpendicular in the middle, and z first, which
  // gives (3, 2, 1).
  EXPECT_TRUE(VecNear(child->poss[1].pos, Vec(3, 2, 1)));
}

TEST_F(ImportPsaTest, SequencesTakeTheirOwnFrames) {
  PsaModel m = TwoBones();
  // A starts at frame 0 and takes two frames, B starts at frame 2 and takes one. With two bones
  // per frame, B begins at record 2 * 2 = 4, the root's (0, 0, 5), which becomes (0, 5, 0).
  m.sequences = {{"A", 2, 1, 0, 2}, {"B", 2, 1, 2, 1}};
  m.keys = {Key({0, 0, 0}), Key({0, 0, 1}), Key({1, 0, 0}), Key({0, 0, 1}), Key({0, 0, 5}), Key({0, 0, 1})};
  ASSERT_TRUE(import(m));
  ASSERT_EQ(animations.elms(), 2);
  EXPECT_EQ(track(0, "Root")->poss.elms(), 2);
  ASSERT_EQ(track(1, "Root")->poss.elms(), 1);
  EXPECT_TRUE(VecNear(track(0, "Root")->poss[1].pos, Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(track(1, "Root")->poss[0].pos, Vec(0, 5, 0)));
}

// Sequences whose frames or bones have no key records keep what exists.
TEST_F(ImportPsaTest, FramesAndBonesWithoutKeys) {
  struct Case {
    const char*           what;
    MVTest::PsaSequenceRec seq;
    // The six records below make three frames of two bones. A start of 1 with 5 frames finds only
    // frames 1 and 2; a start of -2 with 4 frames covers -2 to 1 and finds 0 and 1. With one bone
    // per frame the record index equals the frame, so the first three records all go to the root.
    // In the last row, start plus count no longer fits a signed 32-bit number.
    Int                   root_keys, child_keys;
  };
  const Case cases[] = {
      {"frames past the keys", {"s", 2, 1, 1, 5}, 2, 2},
      {"a negative first frame", {"s", 2, 1, -2, 4}, 2, 2},
      {"fewer bones per frame", {"s", 1, 1, 0, 3}, 3, 0},
      {"no bones per frame", {"s", 0, 1, 0, 3}, 0, 0},
      {"negative bones per frame", {"s", -2, 1, 0, 3}, 0, 0},
      {"no frames", {"s", 2, 1, 0, 0}, 0, 0},
      {"all past the keys", {"s", 2, 1, 9, 0x7FFFFFFF}, 0, 0},
  };
  for (const Case& c : cases) {
    PsaModel m = TwoBones();
    m.sequences = {c.seq};
    m.keys = {Key({0, 0, 0}), Key({0, 0, 1}), Key({1, 0, 0}), Key({0, 0, 1}), Key({2, 0, 0}), Key({0, 0, 1})};
    ASSERT_TRUE(import(m)) << c.what;
    ASSERT_EQ(animations.elms(), 1) << c.what;
    const AnimBone* root = track(0, "Root");
    const AnimBone* child = track(0, "Child");
    EXPECT_EQ(root ? root->orns.elms() : 0, c.root_keys) << c.what;
    EXPECT_EQ(child ? child->orns.elms() : 0, c.child_keys) << c.what;
    if (root && root->poss.elms()) {
      // The first kept frame's time is 0 whichever frame it is.
      EXPECT_EQ(root->poss[0].time, 0) << c.what;
    }
  }
}

TEST_F(ImportPsaTest, TheSkeletonIsSortedAndItsChildlessNubsGo) {
  PsaModel m;
  // "Leg Nub" has no child and is removed, while "Hand Nub" stays because "Finger" hangs from it.
  // The sort follows each branch to its end before the next one: Arm, Hand, Hand Nub, Finger, then
  // Leg.
  m.bones = {{"Root", 0, {0, 0, 0, 1}, {0, 0, 0}},       {"Arm", 0, {0, 0, 0, 1}, {1, 0, 0}},
             {"Leg", 0, {0, 0, 0, 1}, {0, 0, -1}},       {"Hand", 1, {0, 0, 0, 1}, {1, 0, 0}},
             {"Leg Nub", 2, {0, 0, 0, 1}, {0, 0, -1}},   {"Hand Nub", 3, {0, 0, 0, 1}, {0.2f, 0, 0}},
             {"Finger", 5, {0, 0, 0, 1}, {0.1f, 0, 0}}};
  // A frame still holds seven keys, one for each bone of the file, so keys have to be matched by
  // the file's bone order and not by the sorted one.
  m.sequences = {{"Idle", 7, 10, 0, 1}};
  for (Int i = 0; i < 7; i++) m.keys.push_back(Key({m.bones[i].pos[0], m.bones[i].pos[1], m.bones[i].pos[2]}));
  ASSERT_TRUE(import(m));
  std::vector<std::string> names;
  for (Int i = 0; i < skeleton.bones.elms(); i++) names.push_back(skeleton.bones[i].name);
  EXPECT_EQ(names, (std::vector<std::string>{"Root", "Arm", "Hand", "Hand Nub", "Finger", "Leg"}));
  EXPECT_FALSE(track(0, "Leg Nub"));
  EXPECT_TRUE(track(0, "Hand Nub"));
  EXPECT_EQ(animations[0].anim.bones.elms(), 6);
}

TEST_F(ImportPsaTest, DamagedFilesFailWithTheOutputsEmptied) {
  PsaModel m = TwoBones();
  m.sequences = {{"s", 2, 1, 0, 1}};
  m.keys = {Key({0, 0, 0}), Key({0, 0, 1})};
  const std::string good = m.bytes();
  // The file's 32-byte header, the bone chunk's own and two records of 120 bytes put the sequences
  // at 304; another header and one record of 168 bytes put the keys at 504. In a chunk header the
  // record size lies at byte 24 and the count at byte 28.
  const size_t      sequences = 32 + 32 + 2 * 120, keys = sequences + 32 + 168;
  auto with = [&](size_t at, int32_t v) {
    std::string b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  // The cases are a wrong record size in each of the three chunks, a key count of 3 where 2 are
  // stored, a negative sequence count, and a file cut one byte before the last header ends.
  for (const std::string& bad : {with(32 + 24, 84), with(sequences + 24, 160), with(keys + 24, 28),
                                 with(keys + 28, 3), with(sequences + 28, -1), good.substr(0, keys + 31)}) {
    skeleton.bones.setNum(1);
    animations.New();
    ASSERT_TRUE(MVTest::WriteFile(dir.file("bad.psa"), bad));
    EXPECT_FALSE(ImportPSA(Str(dir.file("bad.psa").c_str()), &skeleton, &animations));
    EXPECT_EQ(skeleton.bones.elms(), 0);
    EXPECT_EQ(animations.elms(), 0);
  }
}

// Overlapping sequences may reuse keys, but not without end.
TEST_F(ImportPsaTest, SequencesAskingForFarMoreKeysThanTheFileHoldsFail) {
  PsaModel m = TwoBones();
  m.keys = {Key({0, 0, 0}), Key({0, 0, 1})};
  // These 64 sequences ask for 128 keys from a file that holds 2 and are still accepted; the 65th
  // makes the whole import fail.
  for (Int i = 0; i < 64; i++) m.sequences.push_back({"s", 2, 1, 0, 1});
  EXPECT_TRUE(import(m));
  EXPECT_EQ(animations.elms(), 64);
  m.sequences.push_back({"one too many", 2, 1, 0, 1});
  EXPECT_FALSE(import(m));
  // Without animations wanted the sequences cost nothing.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("b.psa"), m.bytes()));
  EXPECT_TRUE(ImportPSA(Str(dir.file("b.psa").c_str()), &skeleton, null));
  EXPECT_EQ(skeleton.bones.elms(), 2);
}

TEST_F(ImportPsaTest, DispatchedByExtension) {
  PsaModel m = TwoBones();
  m.sequences = {{"Run", 2, 1, 0, 1}};
  m.keys = {Key({0, 0, 0}), Key({0, 0, 1})};
  ASSERT_TRUE(MVTest::WriteFile(dir.file("r.Psa"), m.bytes()));
  ASSERT_TRUE(Import(Str(dir.file("r.Psa").c_str()), null, &skeleton, &animations, null, null));
  ASSERT_EQ(animations.elms(), 1);
  EXPECT_EQ(std::string(Str8(animations[0].name)()), "Run");
}
} // namespace import_psa_test
