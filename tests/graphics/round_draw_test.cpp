// The draws of balls, tubes, capsules and tori, read back from the batcher's
// record: how many primitives, and that every vertex lies on the surface.
#include <gtest/gtest.h>

#include <vector>

#include "graphics_state.h"
#include "math/capsule.h"
#include "math/matrix.h"
#include "math/torus.h"
#include "math/tube.h"
#include "testing/draw_colors.h"

using namespace MV;

namespace {
class RoundDraw : public MVTest::GraphicsState {};

using MVTest::Red;

// Everything drawn since the last clear: 3D vertices, triangles and lines.
struct Drawn {
  std::vector<Vec> vtx;
  Int tris = 0, lines = 0;
  Bool all_red = true;
};
Drawn Collect() {
  Drawn d;
  for (Int k = 0; k < VI.batches().elms(); k++) {
    const DrawBatch& b = VI.batches()[k];
    EXPECT_EQ(b.type, VI_3D_FLAT);
    if (b.color != Red) d.all_red = false;
    (b.flags & VI_LINE ? d.lines : d.tris) += b.prims;
    for (Int i = 0; i < b.vtxs(); i++) d.vtx.push_back(b.vtxAs<Vtx3DFlat>(i).pos);
  }
  VI.clearBatches();
  return d;
}

TEST_F(RoundDraw, BallLatitudeLongitude) {
  const Ball b(2, Vec(1, 2, 3));
  struct Row { VecI2 res; Int nx, ny; };
  const Row rows[] = {{VecI2(8, 5), 8, 5}, {VecI2(-1, -1), 24, 24}, {VecI2(0, 1), 3, 3}, {VecI2(4, -3), 4, 24}};
  for (const Row& r : rows) {
    b.draw(Red, true, r.res);
    Drawn f = Collect();
    EXPECT_EQ(f.tris, 2 * r.nx * (r.ny - 1)) << r.res.x;
    EXPECT_EQ(f.lines, 0);
    EXPECT_TRUE(f.all_red);
    for (const Vec& v : f.vtx) ASSERT_NEAR(Dist(v, b.pos), 2, 1e-5f);
    b.draw(Red, false, r.res);
    Drawn o = Collect();
    // Meridians between the latitudes, parallels except at the poles.
    EXPECT_EQ(o.lines, r.nx * (r.ny - 1) + r.nx * (r.ny - 2)) << r.res.x;
    for (const Vec& v : o.vtx) ASSERT_NEAR(Dist(v, b.pos), 2, 1e-5f);
  }
  // Both poles and the equator are reached.
  b.draw(Red, true, VecI2(6, 5));
  Drawn f = Collect();
  Flt lo = 1e9f, hi = -1e9f;
  for (const Vec& v : f.vtx) { lo = Min(lo, v.y); hi = Max(hi, v.y); }
  EXPECT_NEAR(lo, 0, 1e-5f);
  EXPECT_NEAR(hi, 4, 1e-5f);
}

TEST_F(RoundDraw, BallZoneAroundUp) {
  const Ball b(1.5f, Vec(0, 1, 0));
  const Vec up = !Vec(1, 1, 0);
  b.drawAngle(Red, -0.3f, 0.9f, up, true, VecI2(10, 4));
  Drawn f = Collect();
  EXPECT_EQ(f.tris, 2 * 10 * 3);
  Flt lo = 9, hi = -9;
  for (const Vec& v : f.vtx) {
    ASSERT_NEAR(Dist(v, b.pos), 1.5f, 1e-5f);
    Flt lat = Dot(v - b.pos, up) / 1.5f; // the sine of the latitude
    lo = Min(lo, lat);
    hi = Max(hi, lat);
  }
  EXPECT_NEAR(lo, Sin(-0.3f), 1e-5f);
  EXPECT_NEAR(hi, Sin(0.9f), 1e-5f);
  // Outline of the cap up to the pole: no parallel at the pole itself.
  b.drawAngle(Red, 0, Flt(PI_2), up, false, VecI2(6, 3));
  Drawn o = Collect();
  EXPECT_EQ(o.lines, 6 * 2 + 6 * 2);
  for (const Vec& v : o.vtx) ASSERT_GE(Dot(v - b.pos, up), -1e-5f);
}

TEST_F(RoundDraw, BallAsPushedCube) {
  const Ball b(3, Vec(-1, 0, 2));
  for (Int res : {2, -1, 0}) {
    Int n = res < 0 ? 12 : Max(res, 1);
    b.draw2(Red, true, res);
    Drawn f = Collect();
    EXPECT_EQ(f.tris, 6 * n * n * 2) << res;
    for (const Vec& v : f.vtx) ASSERT_NEAR(Dist(v, b.pos), 3, 1e-5f);
    b.draw2(Red, false, res);
    Drawn o = Collect();
    EXPECT_EQ(o.lines, 6 * 2 * n * (n + 1)) << res;
    for (const Vec& v : o.vtx) ASSERT_NEAR(Dist(v, b.pos), 3, 1e-5f);
  }
}

TEST_F(RoundDraw, TubeSide) {
  const Tube t(0.5f, 3, Vec(1, 1, 1), !Vec(0, 1, 1));
  for (Int res : {5, -1, 2}) {
    Int n = res < 0 ? 24 : Max(res, 3);
    t.draw(Red, true, res);
    Drawn f = Collect();
    EXPECT_EQ(f.tris, 2 * n) << res;
    for (const Vec& v : f.vtx) {
      ASSERT_NEAR(DistPointStr(v, t.pos, t.up), 0.5f, 1e-5f);
      ASSERT_NEAR(Abs(DistPointPlane(v, t.pos, t.up)), 1.5f, 1e-5f);
    }
    t.draw(Red, false, res);
    EXPECT_EQ(Collect().lines, 3 * n) << res;
  }
}

TEST_F(RoundDraw, CapsuleTubeAndCaps) {
  const Capsule c(0.5f, 4, Vec(0, 1, 0), !Vec(1, 0, 1));
  c.draw(Red, true, 6);
  Drawn f = Collect();
  // The side (6 quads) and two caps of 6 x (2 - 1) quads.
  EXPECT_EQ(f.tris, 2 * 6 + 2 * 2 * 6 * 2);
  EXPECT_TRUE(f.all_red);
  Flt lo = 9, hi = -9;
  for (const Vec& v : f.vtx) {
    ASSERT_NEAR(Dist(v, c.edge()), 0.5f, 1e-5f);
    Flt a = DistPointPlane(v, c.pos, c.up);
    lo = Min(lo, a);
    hi = Max(hi, a);
  }
  EXPECT_NEAR(lo, -2, 1e-5f);
  EXPECT_NEAR(hi, 2, 1e-5f);
  // Shorter than a ball: drawn as the ball of radius h/2.
  const Capsule s(2, 2, Vec(0, 0, 0), Vec(0, 1, 0));
  s.draw(Red, false, -1);
  Drawn o = Collect();
  EXPECT_GT(o.lines, 0);
  for (const Vec& v : o.vtx) ASSERT_NEAR(v.length(), 1, 1e-5f);
}

TEST_F(RoundDraw, TorusSurface) {
  const Torus t(2, 0.5f, Vec(1, 0, -1), !Vec(0, 1, 1));
  for (VecI2 res : {VecI2(8, 5), VecI2(-1, 1)}) {
    Int nx = res.x < 0 ? 12 : Max(res.x, 3), ny = res.y < 0 ? 12 : Max(res.y, 3);
    t.draw(Red, true, res);
    Drawn f = Collect();
    EXPECT_EQ(f.tris, 2 * nx * ny);
    for (const Vec& v : f.vtx) {
      // The distance from the ring's centre circle is the tube radius.
      Vec d = v - t.pos;
      Flt along = Dot(d, t.up), across = (d - t.up * along).length();
      ASSERT_NEAR(Dist(across - 2, along), 0.5f, 1e-5f);
    }
    t.draw(Red, false, res);
    EXPECT_EQ(Collect().lines, 2 * nx * ny);
  }
}
} // namespace
