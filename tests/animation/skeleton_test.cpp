/*
 * Fixes the byte layout of a bone, the values a newly added bone starts with, and how an animated
 * skeleton answers a bone index held in one byte. The CSkeleton test creates one object from a
 * skeleton, a scale and a placement matrix, gives its bones distinct positions, then creates it
 * again without a skeleton and deletes it.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "animation/cskeleton.h"

using namespace MV;

namespace {
static_assert(offsetof(SkelBone, pos) == 24 && offsetof(SkelBone, parent) == 68 && offsetof(SkelBone, length) == 72 &&
              offsetof(SkelBone, frac) == 80);

TEST(SkelBone, NewBonesHaveTheDefaultsAndReachTheirEnd) {
  Skeleton skel;
  skel.bones.setNum(2);
  const SkelBone& b = skel.bones[1];
  EXPECT_EQ(b.dir, Vec(0, 0, 1));
  EXPECT_EQ(b.perp, Vec(0, 1, 0));
  EXPECT_EQ(b.parent, 255);
  EXPECT_FLOAT_EQ(b.length, 0.3f);
  EXPECT_FLOAT_EQ(b.width, 0.2f);
  EXPECT_EQ(b.name[0], 0);
  SkelBone arm;
  arm.pos.set(1, 2, 3);
  arm.dir.set(0, -1, 0);
  arm.length = 2;
  // The end is pos + dir * length: (1,2,3) + (0,-1,0) * 2 = (1,0,3). The center goes half as far,
  // to (1,1,3).
  EXPECT_EQ(arm.to(), Vec(1, 0, 3));
  EXPECT_EQ(arm.center(), Vec(1, 1, 3));
}

TEST(CSkeleton, ByteLookupFallsBackToTheRoot) {
  Skeleton skel;
  skel.bones.setNum(3);
  Matrix place;
  place.setRotateY(0.3f).move(Vec(5, 0, 0));
  CSkeleton cs;
  cs.create(&skel, 2, place);
  ASSERT_EQ(cs.bones(), 3);
  EXPECT_EQ(cs.skeleton(), &skel);
  EXPECT_EQ(cs.scale(), 2.0f);
  // The root is the object's matrix with axes of the skeleton's scale.
  EXPECT_EQ(cs.matrix().pos, place.pos);
  EXPECT_FLOAT_EQ(cs.matrix().x.length(), 2);
  EXPECT_TRUE(Equal(cs.matrix().z, place.z * 2));
  EXPECT_EQ(cs.bone(2).matrix().x, Vec(0, 0, 0)); // bones wait for the first update

  for (Int i = 0; i < 3; i++) cs.bone(i).matrix().setPos(Vec(Flt(i), 0, 0));
  // With three bones, 2 is the last valid index, 3 the first past the end and 255 the parent value
  // of a new bone.
  struct Row { Byte i; const CSkelBone* bone; } rows[] = {
      {0, &cs.bone(0)}, {2, &cs.bone(2)}, {3, &cs.root}, {255, &cs.root}};
  for (const Row& r : rows) EXPECT_EQ(&cs.boneRoot(r.i), r.bone) << Int(r.i);
  const CSkeleton& view = cs;
  EXPECT_EQ(view.boneRoot(1).matrix().pos, Vec(1, 0, 0));
  EXPECT_EQ(&view.boneRoot(7), &cs.root);

  // Without a skeleton every byte gives the root.
  cs.create(null, 1, MatrixIdentity);
  EXPECT_EQ(cs.bones(), 0);
  EXPECT_EQ(&cs.boneRoot(0), &cs.root);
  EXPECT_EQ(cs.matrix().x, Vec(1, 0, 0));
  cs.del();
  EXPECT_EQ(cs.skeleton(), nullptr);
  EXPECT_EQ(cs.matrix().pos, Vec(0, 0, 0));
}
} // namespace
