// The draws of vectors and matrices, read back from the batcher's record.
#include <gtest/gtest.h>

#include "graphics_state.h"
#include "math/matrix_d.h"
#include "testing/draw_colors.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::ExpectVec2;

namespace {
class Draw : public MVTest::GraphicsState {};

// A square dot drawn as its own strip: top-left, top-right, bottom-left, bottom-right.
void ExpectSquare(const DrawBatch& b, Flt x, Flt y, Flt r, const Color& c) {
  EXPECT_EQ(b.type, VI_2D_FLAT);
  EXPECT_EQ(b.flags, VI_STRIP);
  EXPECT_EQ(b.color, c);
  EXPECT_EQ(b.prims, 2);
  ASSERT_EQ(b.vtxs(), 4);
  ExpectVec2(b.vtxAs<Vtx2DFlat>(0).pos, x - r, y + r);
  ExpectVec2(b.vtxAs<Vtx2DFlat>(1).pos, x + r, y + r);
  ExpectVec2(b.vtxAs<Vtx2DFlat>(2).pos, x - r, y - r);
  ExpectVec2(b.vtxAs<Vtx2DFlat>(3).pos, x + r, y - r);
}

using MVTest::Red;
using MVTest::Green;
using MVTest::Blue;

TEST_F(Draw, Vec2DrawsOneStripSquare) {
  Vec2(1, -2).draw(Red, 0.25f);
  VecD2(0.5, 0.5).draw(Blue, 0.1f);
  EXPECT_EQ(VI.type(), VI_NONE); // each draw ends its batch
  ASSERT_EQ(VI.batches().elms(), 2);
  ExpectSquare(VI.batches()[0], 1, -2, 0.25f, Red);
  ExpectSquare(VI.batches()[1], 0.5f, 0.5f, 0.1f, Blue);
}

TEST_F(Draw, VecDrawsAtTheScreenPositionOnlyInFront) {
  View90();
  Vec(2, 1, 4).draw(Green, 0.1f);
  Vec(2, 1, -4).draw(Green, 0.1f); // behind: nothing
  Vec(0, 0, 0.01f).draw(Green, 0.1f); // nearer than the near plane: nothing
  VecD(-3, 0, 6).draw(Red, 0.2f);
  ASSERT_EQ(VI.batches().elms(), 2);
  ExpectSquare(VI.batches()[0], 0.5f, 0.25f, 0.1f, Green);
  ExpectSquare(VI.batches()[1], -0.5f, 0, 0.2f, Red);
}

TEST_F(Draw, DrawPShrinksWithDepth) {
  View90();
  Vec(2, 0, 2).drawP(Red, 0.5f);   // depth 2
  Vec(0, 4, 8).drawP(Red, 0.5f);   // depth 8
  VecD(0, 0, -1).drawP(Red, 0.5f); // behind: nothing
  ASSERT_EQ(VI.batches().elms(), 2);
  ExpectSquare(VI.batches()[0], 1, 0, 0.25f, Red);
  ExpectSquare(VI.batches()[1], 0, 0.5f, 0.0625f, Red);
  // The depth is measured from the camera, through the object matrix.
  VI.clearBatches();
  Camera().set(Matrix(Vec(0, 0, -2))).set();
  SetMatrix(Matrix(Vec(0, 0, 2)));
  Vec(0, 0, 2).drawP(Red, 1);
  ASSERT_EQ(VI.batches().elms(), 1);
  ExpectSquare(VI.batches()[0], 0, 0, 1.0f / 6, Red);
}

TEST_F(Draw, DrawPKeepsTheSizeInOrthographicViews) {
  D.viewFov(2, FOV_ORTHO_Y);
  Vec(1, 1, 40).drawP(Red, 0.5f);
  ASSERT_EQ(VI.batches().elms(), 1);
  ExpectSquare(VI.batches()[0], 0.5f, 0.5f, 0.5f, Red);
}

TEST_F(Draw, MatrixDrawsItsAxesAsColouredLines) {
  Matrix m;
  m.setRotateZ(Flt(PI_2)).scale(2).move(Vec(1, 2, 3));
  m.draw(Red, Green, Blue);
  Matrix3 o(1.0f);
  o.draw(Vec(-1, 0, 0), Blue, Red, Green);
  ASSERT_EQ(VI.batches().elms(), 6);
  const Color colours[6] = {Red, Green, Blue, Blue, Red, Green};
  const Vec ends[6] = {m.pos + m.x, m.pos + m.y, m.pos + m.z, Vec(0, 0, 0), Vec(-1, 1, 0), Vec(-1, 0, 1)};
  for (Int i = 0; i < 6; i++) {
    const DrawBatch& b = VI.batches()[i];
    EXPECT_EQ(b.type, VI_3D_FLAT);
    EXPECT_EQ(b.flags, VI_LINE);
    EXPECT_EQ(b.color, colours[i]);
    ASSERT_EQ(b.vtxs(), 2);
    EXPECT_EQ(b.vtxAs<Vtx3DFlat>(0).pos, i < 3 ? m.pos : Vec(-1, 0, 0));
    EXPECT_EQ(b.vtxAs<Vtx3DFlat>(1).pos, ends[i]) << i;
  }
  EXPECT_EQ(VI.type(), VI_NONE);
}
} // namespace

namespace {
TEST_F(Draw, MatrixDrawsArrowsWhenAsked) {
  Matrix m(Vec(1, 2, 3));
  m.draw(Red, Green, Blue, true);
  // One batch per axis: the shaft and the three lines of its tip.
  ASSERT_EQ(VI.batches().elms(), 3);
  const Color colours[3] = {Red, Green, Blue};
  const Vec ends[3] = {Vec(2, 2, 3), Vec(1, 3, 3), Vec(1, 2, 4)};
  for (Int i = 0; i < 3; i++) {
    const DrawBatch& b = VI.batches()[i];
    EXPECT_EQ(b.color, colours[i]);
    ASSERT_EQ(b.vtxs(), 8);
    EXPECT_EQ(b.vtxAs<Vtx3DFlat>(0).pos, m.pos);
    EXPECT_EQ(b.vtxAs<Vtx3DFlat>(1).pos, ends[i]);
    for (Int t = 1; t < 4; t++) {
      EXPECT_EQ(b.vtxAs<Vtx3DFlat>(2 * t).pos, ends[i]); // each tip line starts at the end
      EXPECT_NEAR(Dist(b.vtxAs<Vtx3DFlat>(2 * t + 1).pos, ends[i]), Sqrt(0.02f), 1e-5f);
    }
  }
}
} // namespace
