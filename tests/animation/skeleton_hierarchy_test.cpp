#include <gtest/gtest.h>

#include <cstring>

#include "animation/skeleton.h"
#include "animation/skeletons.h"

using namespace MV;

namespace skeleton_hierarchy_test {
// A 6-bone tree stored out of order:
//   0 Hips (top)  1 Hand (parent 4)  2 Head (parent 5)
//   3 Prop (top)  4 Arm (parent 5)   5 Spine (parent 0)
static Skeleton Tree() {
  Skeleton s;
  s.bones.setNum(6);
  const char* names[6] = {"Hips", "Hand", "Head", "Prop", "Arm", "Spine"};
  Byte parents[6] = {255, 4, 5, 255, 5, 0};
  for (Int i = 0; i < 6; i++) {
    std::strcpy(s.bones[i].name, names[i]);
    s.bones[i].parent = parents[i];
  }
  s.points.setNum(3);
  s.points[0].bone = 1; // on Hand
  s.points[1].bone = 5; // on Spine
  s.points[2].bone = 255;
  return s;
}

TEST(SkeletonHierarchy, DistanceTable) {
  Skeleton s = Tree();
  struct Row { Int a, b, d; } rows[] = {
      {1, 1, 0}, {1, 4, 1}, {4, 1, 1}, {1, 2, 3}, {1, 0, 3}, {0, 3, 2}, // top-levels meet at the virtual root
      {1, 3, 5}, {6, 0, 1}, {-1, 3, 1}, {6, 6, 0}, {2, 99, 3},
  };
  for (const Row& r : rows) EXPECT_EQ(s.hierarchyDistance(r.a, r.b), r.d) << r.a << "," << r.b;
  // A parent byte naming no bone is the virtual root; a cycle finds no meeting.
  s.bones[3].parent = 200;
  EXPECT_EQ(s.hierarchyDistance(3, 0), 2);
  s.bones[0].parent = 5; // 0 -> 5 -> 0 ...
  EXPECT_EQ(s.hierarchyDistance(1, 3), 255);
}

TEST(SkeletonHierarchy, SortPutsParentsFirstAndRemapsPoints) {
  Skeleton s = Tree();
  Memc<Byte> remap;
  s.sortBones(&remap);
  ASSERT_EQ(s.bones.elms(), 6);
  const char* order[6] = {"Hips", "Spine", "Head", "Arm", "Hand", "Prop"};
  for (Int i = 0; i < 6; i++) EXPECT_STREQ(s.bones[i].name, order[i]) << i;
  Byte table[6] = {0, 4, 2, 5, 3, 1};
  ASSERT_GE(remap.elms(), 256);
  for (Int i = 0; i < 6; i++) EXPECT_EQ(remap[i], table[i]) << i;
  for (Int i = 6; i < remap.elms(); i++) EXPECT_EQ(remap[i], 255) << i;
  for (Int i = 0; i < 6; i++) EXPECT_TRUE(s.bones[i].parent == 255 || s.bones[i].parent < i) << i;
  EXPECT_EQ(s.bones[4].parent, 3); // Hand under Arm
  EXPECT_EQ(s.points[0].bone, 4);
  EXPECT_EQ(s.points[1].bone, 1);
  EXPECT_EQ(s.points[2].bone, 255);

  // Already sorted: identity for the bones.
  s.sortBones(&remap);
  for (Int i = 0; i < 6; i++) EXPECT_EQ(remap[i], i);

  // A bone whose parent is no bone cannot be reached and is dropped.
  Skeleton t = Tree();
  t.bones[5].parent = 77; // Spine, and with it Head, Arm, Hand
  t.sortBones(&remap);
  EXPECT_EQ(t.bones.elms(), 2);
  EXPECT_EQ(remap[1], 255);
  EXPECT_EQ(t.points[0].bone, 255);
}

TEST(SkeletonHierarchy, RemoveBoneMovesChildrenAndPointsToItsParent) {
  Skeleton s = Tree();
  s.sortBones();          // Hips Spine Head Arm Hand Prop
  s.points[0].bone = 3;   // on Arm
  Memc<Byte> remap;
  s.removeBone(3, &remap); // Arm
  ASSERT_EQ(s.bones.elms(), 5);
  EXPECT_STREQ(s.bones[3].name, "Hand");
  EXPECT_EQ(s.bones[3].parent, 1); // to Spine
  EXPECT_EQ(s.points[0].bone, 1);
  Byte table[7] = {0, 1, 2, 1, 3, 4, 255};
  for (Int i = 0; i < 7; i++) EXPECT_EQ(remap[i], table[i]) << i;

  // The root of a chain: its children become top-level, its points unattached.
  s.points[2].bone = 0;
  s.removeBone(0, &remap);
  EXPECT_EQ(remap[0], 255);
  EXPECT_EQ(remap[1], 0);
  EXPECT_EQ(s.bones[0].parent, 255);
  EXPECT_EQ(s.points[2].bone, 255);

  // An invalid index removes nothing: identity table.
  s.removeBone(40, &remap);
  EXPECT_EQ(s.bones.elms(), 4);
  for (Int i = 0; i < 256; i++) ASSERT_EQ(remap[i], i);
}

TEST(SkeletonLookup, LastEqualNameWinsIgnoringCase) {
  Skeleton s = Tree();
  std::strcpy(s.bones[4].name, "HEAD");
  EXPECT_EQ(s.findBoneI("head"), 4);
  EXPECT_EQ(s.findBoneI("Head"), 4);
  EXPECT_EQ(s.findBoneI("Tail"), -1);
  EXPECT_EQ(s.findBone("tail"), nullptr);
  EXPECT_EQ(s.findBone("hips"), &s.bones[0]);
  std::strcpy(s.points[0].name, "Gun");
  std::strcpy(s.points[2].name, "gun");
  EXPECT_EQ(s.findPointI("GUN"), 2);
  EXPECT_EQ(&s.getPoint("gun"), &s.points[2]);
  EXPECT_EQ(s.getBoneI("PROP"), 3);
}

TEST(SkeletonLookupDeathTest, MissingNamesEndTheProgram) {
  Skeleton s = Tree();
  EXPECT_EXIT(s.getBoneI("Tail"), testing::ExitedWithCode(255), "Bone \"Tail\" not found in skeleton\\.");
  EXPECT_EXIT(s.getPoint("Gun"), testing::ExitedWithCode(255), "Point \"Gun\" not found in skeleton\\.");
}

TEST(SkeletonGeometry, BoneLengthsFromJoints) {
  Skeleton s;
  s.bones.setNum(3);
  s.bones[1].parent = 0;
  s.bones[1].pos.set(0, 0, 2);
  s.bones[2].parent = 1;
  s.bones[2].pos.set(0, 0, 2.5f);
  s.setBoneLengths();
  EXPECT_FLOAT_EQ(s.bones[0].length, 2);
  EXPECT_FLOAT_EQ(s.bones[1].length, 0.5f);
  EXPECT_FLOAT_EQ(s.bones[2].length, 0.5f); // the leaf takes its parent's length

  Skeleton one;
  one.bones.setNum(1);
  one.setBoneLengths();
  EXPECT_FLOAT_EQ(one.bones[0].length, 0.0002f);
  Skeleton none;
  none.setBoneLengths();
  EXPECT_FALSE(none.is());
}

TEST(SkeletonGeometry, TransformsMirrorsAndZUp) {
  Skeleton s;
  s.bones.setNum(1);
  s.bones[0].pos.set(1, 2, 3);
  s.bones[0].length = 1;
  s.points.setNum(1);
  s.points[0].pos.set(1, 2, 3);
  s.scale(Vec(1, 1, 2));
  EXPECT_FLOAT_EQ(s.bones[0].length, 2); // dir (0,0,1) doubled
  EXPECT_EQ(s.bones[0].dir, Vec(0, 0, 1));
  EXPECT_EQ(s.bones[0].pos, Vec(1, 2, 6));
  s.move(Vec(1, 0, 0));
  EXPECT_EQ(s.points[0].pos, Vec(2, 2, 6));
  s.mirrorX();
  EXPECT_EQ(s.bones[0].pos, Vec(-2, 2, 6));
  s.fromZUpRightHanded(); // (x, y, z) -> (-x, z, -y)
  EXPECT_EQ(s.bones[0].pos, Vec(2, 6, -2));
  EXPECT_TRUE(Equal(s.bones[0].dir, Vec(0, 1, 0)));
  Matrix m;
  m.setScale(3);
  s.transform(m);
  EXPECT_FLOAT_EQ(s.bones[0].length, 6);
  EXPECT_TRUE(Equal(s.bones[0].dir.length(), 1));
}

TEST(SkeletonGeometry, NearestBonesForSkinning) {
  Skeleton s;
  s.bones.setNum(1);
  s.bones[0].length = 1;
  Flt  w;
  Byte m[4];
  s.nearestBones(Vec(0, 0, 0), &w, m, false);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[1], 0);
  EXPECT_FLOAT_EQ(w, 0.5f);
  s.nearestBones(Vec(50, 50, 50), &w, m, false);
  EXPECT_EQ(m[0] | m[1] | m[2] | m[3], 0);
  EXPECT_FLOAT_EQ(w, 1);
}

TEST(Skeletons, DelAnimationsSkeletonsCacheEmptiesTheCache) {
  Skeletons.get(u"no_such.skel");
  DelAnimationsSkeletonsCache();
  EXPECT_EQ(Skeletons.elms(), 0);
}
} // namespace skeleton_hierarchy_test
