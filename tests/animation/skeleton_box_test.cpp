/*
 * Checks that a box built from a skeleton encloses the bone positions alone, and collapses to the
 * origin when there are no bones.
 */
#include <gtest/gtest.h>

#include "animation/skeleton.h"
#include "math/box.h"

using namespace MV;

namespace {
TEST(SkeletonBox, BonePositionsOnly) {
  Skeleton empty;
  Box z(empty);
  EXPECT_EQ(z.min, Vec(0, 0, 0));
  EXPECT_EQ(z.max, Vec(0, 0, 0));

  Skeleton s;
  s.bones.setNum(3);
  s.bones[0].pos.set(0, 1, 0);
  s.bones[1].pos.set(2, -1, 3);
  s.bones[2].pos.set(-1, 4, 1);
  for (Int i = 0; i < 3; i++) { s.bones[i].dir.set(0, 0, 1); s.bones[i].length = 100; } // ends far away
  // Bone 1 ends at z = 3 + 100 = 103, yet max.z must stay 3.
  Box b(s);
  EXPECT_EQ(b.min, Vec(-1, -1, 0));
  EXPECT_EQ(b.max, Vec(2, 4, 3));

  Skeleton one;
  one.bones.setNum(1);
  one.bones[0].pos.set(5, 6, 7);
  Box p(one);
  EXPECT_EQ(p.min, Vec(5, 6, 7));
  EXPECT_EQ(p.max, Vec(5, 6, 7));
}
} // namespace
