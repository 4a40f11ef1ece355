// The shapes of bones and of animated skeletons.
#include <gtest/gtest.h>

#include "animation/cskeleton.h"
#include "math/shape.h"

using namespace MV;

namespace {
TEST(BoneShape, FromTheBoneStartToItsEnd) {
  SkelBone bone;
  bone.pos.set(1, 2, 3);
  bone.dir.set(0, 1, 0);
  bone.length = 2;
  bone.width = 0.25f;
  // The radius is width times length, 0.25 * 2 = 0.5, and the height is length plus radius, 2.5.
  // Half that height above its centre, the capsule meets the bone's end.
  Shape s = ShapeBone(bone);
  ASSERT_EQ(s.type, SHAPE_CAPSULE);
  EXPECT_FLOAT_EQ(s.capsule.r, 0.5f);
  EXPECT_FLOAT_EQ(s.capsule.h, 2.5f);
  EXPECT_TRUE(Equal(s.capsule.pos + s.capsule.up * (s.capsule.h / 2), bone.to()));
  bone.width = 0.6f;
  // At width 0.6 the diameter of 2.4 exceeds the length of 2, and the shape becomes a ball around
  // the bone's middle.
  Shape b = ShapeBone(bone);
  ASSERT_EQ(b.type, SHAPE_BALL);
  EXPECT_FLOAT_EQ(b.ball.r, 1.2f);
  EXPECT_EQ(b.ball.pos, Vec(1, 3, 3));
}

TEST(BoneShape, BallOfAnAnimatedBox) {
  Skeleton skel;
  CSkeleton cs;
  Matrix m;
  m.setRotateZ(0.5f).move(Vec(4, 5, 6));
  cs.create(&skel, 3, m); // the root matrix's axes scaled to length 3
  Box box(Vec(0, 0, 0), Vec(1, 1, 1));
  Ball b;
  b.setAnimated(box, cs);
  // The root matrix's scale of 3 must reach the radius, giving about 3.9.
  EXPECT_NEAR(b.r, 0.75f * Sqrt(3.0f) * 3, 1e-5f);
  EXPECT_TRUE(Equal(b.pos, box.center() * cs.matrix(), 1e-5f));
}
} // namespace
