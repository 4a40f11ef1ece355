// The debug draws of bones, skeletons and posed skeletons, read from the
// batcher's record: one line batch per bone (or point) in its colour, the
// bone's 13 lines at its corners, nothing for a colour of alpha 0.
#include <gtest/gtest.h>

#include "animation/cskeleton.h"
#include "graphics/vtx_ind_buf.h"
#include "math/color.h"
#include "testing/math_near.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace skeleton_draw_test {
// A bone along +z from `from`, its roll reference +y.
SkelBone Bone(const Vec& from, Flt length) {
  SkelBone b;
  b.pos = from;
  b.dir.set(0, 0, 1);
  b.perp.set(0, 1, 0);
  b.length = length;
  b.width = 0.25f;
  b.frac = 0.5f;
  return b;
}

Vec At(const DrawBatch& b, Int i) { return b.vtxAs<Vec>(i); }

class SkeletonDraw : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    skel.bones.setNum(2);
    skel.bones[0] = Bone(Vec(0, 0, 0), 2);
    skel.bones[1] = Bone(Vec(0, 0, 2), 1);
    skel.points.setNum(1);
    skel.points[0].pos.set(1, 0, 0);
    VI.clearBatches();
  }
  void TearDown() override {
    VI.clearBatches();
    StandInDisplayTest::TearDown();
  }
  Skeleton skel;
};

TEST_F(SkeletonDraw, ABoneIsThirteenLinesAroundItsWidestPoint) {
  const Color red(255, 0, 0, 255);
  skel.bones[0].draw(red);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  EXPECT_EQ(b.type, VI_3D_FLAT);
  EXPECT_TRUE(b.flags & VI_LINE);
  EXPECT_EQ(b.color, red);
  ASSERT_EQ(b.vtxs(), 26);
  EXPECT_EQ(b.prims, 13);
  // Widest at half the length (z = 1); P = +y and C = dir x P = -x, each
  // 0.25 * 2 * 0.70710678 long.
  const Flt s = 0.25f * 2 * 0.70710678f;
  const Vec a(-s, s, 1), bb(s, s, 1), c(s, -s, 1), d(-s, -s, 1), end(0, 0, 2), pos(0, 0, 0);
  const Vec want[26] = {end, a,  end, bb, end, c,  end, d, pos, a, pos, bb, pos,
                        c,   pos, d, a,  bb,  bb, c,  c,  d,  d,  a,  pos, Vec(0, s, 0)};
  for (Int i = 0; i < 26; i++) EXPECT_TRUE(MVTest::VecNear(At(b, i), want[i], 1e-5f)) << i;
}

TEST_F(SkeletonDraw, ASkeletonDrawsTheKindsWhoseColourIsSeen) {
  const Color bone(0, 255, 0, 255), point(0, 0, 255, 128), hidden(255, 255, 255, 0);
  struct Row {
    Color bones, points;
    Int   batches;
  } rows[] = {{bone, point, 3}, {hidden, point, 1}, {bone, hidden, 2}, {hidden, hidden, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.batches);
    VI.clearBatches();
    skel.draw(r.bones, r.points);
    ASSERT_EQ(VI.batches().elms(), r.batches);
    for (Int i = 0; i < r.batches; i++) {
      const bool isBone = r.bones.a && i < 2;
      EXPECT_EQ(VI.batches()[i].color, isBone ? r.bones : r.points) << i;
      EXPECT_EQ(VI.batches()[i].vtxs(), isBone ? 26 : 16) << i; // a point: its 8 lines
    }
  }
  // The bones in order: the second ends at z = 3.
  VI.clearBatches();
  skel.draw(bone, hidden);
  EXPECT_TRUE(MVTest::VecNear(At(VI.batches()[1], 0), Vec(0, 0, 3), 1e-5f));
}

TEST_F(SkeletonDraw, APosedSkeletonDrawsEachBoneAtItsMatrix) {
  CSkeleton posed;
  posed.draw(Color(255, 0, 0, 255), Color(255, 0, 0, 255)); // no skeleton: nothing
  EXPECT_EQ(VI.batches().elms(), 0);
  posed.create(&skel, 1, MatrixIdentity);
  ASSERT_EQ(posed.bones(), 2);
  posed.bone(0).matrix() = Matrix(Vec(5, 0, 0)); // moved along x
  posed.bone(1).matrix() = Matrix(Vec(0, 7, 0));
  const Color bone(10, 20, 30, 255);
  posed.draw(bone, Color(0, 0, 0, 0));
  ASSERT_EQ(VI.batches().elms(), 2);
  EXPECT_EQ(VI.batches()[0].color, bone);
  EXPECT_TRUE(MVTest::VecNear(At(VI.batches()[0], 0), Vec(5, 0, 2), 1e-5f)); // the end, moved
  EXPECT_TRUE(MVTest::VecNear(At(VI.batches()[1], 0), Vec(0, 7, 3), 1e-5f));
  EXPECT_TRUE(MVTest::VecNear(At(VI.batches()[1], 24), Vec(0, 7, 2), 1e-5f)); // its joint
  // The skeleton itself is untouched.
  EXPECT_EQ(skel.bones[0].pos, Vec(0, 0, 0));
  VI.clearBatches();
  posed.draw(Color(0, 0, 0, 0), Color(0, 0, 0, 0));
  EXPECT_EQ(VI.batches().elms(), 0);
}
} // namespace skeleton_draw_test
