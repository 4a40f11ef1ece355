// The draws of rectangles, edges, arrows and planes, read back from the
// batcher's record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "batch_vertices.h"
#include "graphics_state.h"
#include "math/edge.h"
#include "math/rect.h"
#include "testing/draw_colors.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Near;
using MVTest::V2;
using MVTest::V3;

namespace {
class GeometryDraw : public MVTest::GraphicsState {};

using MVTest::Red;
using MVTest::Green;
using MVTest::Blue;


// The summed area of an indexed 2D triangle list.
template <typename V> Flt IndexedArea(const DrawBatch& b) {
  Flt area = 0;
  for (Int i = 0; i + 2 < b.ind.elms(); i += 3) {
    Vec2 p0 = b.vtxAs<V>(b.ind[i]).pos, p1 = b.vtxAs<V>(b.ind[i + 1]).pos, p2 = b.vtxAs<V>(b.ind[i + 2]).pos;
    area += Abs(Cross(p1 - p0, p2 - p0)) * 0.5f;
  }
  return area;
}

TEST_F(GeometryDraw, RectFilledAndOutlined) {
  Rect r(1, 2, 4, 6);
  r.draw(Red, true);
  r.draw(Green, false);
  EXPECT_EQ(VI.type(), VI_NONE);
  ASSERT_EQ(VI.batches().elms(), 2);
  const DrawBatch& f = VI.batches()[0];
  EXPECT_EQ(f.type, VI_2D_FLAT);
  EXPECT_EQ(f.flags, VI_STRIP);
  EXPECT_EQ(f.color, Red);
  EXPECT_EQ(f.prims, 2);
  ASSERT_EQ(f.vtxs(), 4);
  const Vec2 fill[4] = {r.lu(), r.ru(), r.ld(), r.rd()};
  for (Int i = 0; i < 4; i++) EXPECT_EQ(V2(f, i), fill[i]) << i;
  const DrawBatch& o = VI.batches()[1];
  EXPECT_EQ(o.flags, VI_LINE | VI_STRIP);
  EXPECT_EQ(o.color, Green);
  EXPECT_EQ(o.prims, 4);
  ASSERT_EQ(o.vtxs(), 5);
  const Vec2 outline[5] = {r.ld(), r.lu(), r.ru(), r.rd(), r.ld()};
  for (Int i = 0; i < 5; i++) EXPECT_EQ(V2(o, i), outline[i]) << i;
}

TEST_F(GeometryDraw, RectBorderIsTheRingOfEightCorners) {
  Rect r(0, 0, 10, 6);
  r.drawBorder(Blue, 1);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  EXPECT_EQ(b.type, VI_2D_FLAT);
  EXPECT_EQ(b.flags, 0u);
  EXPECT_EQ(b.color, Blue);
  ASSERT_EQ(b.vtxs(), 8);
  ASSERT_EQ(b.ind.elms(), 24);
  EXPECT_EQ(b.prims, 8);
  const Vec2 corners[8] = {Vec2(0, 0), Vec2(0, 6), Vec2(10, 6), Vec2(10, 0),
                           Vec2(1, 1), Vec2(1, 5), Vec2(9, 5), Vec2(9, 1)};
  for (Int i = 0; i < 8; i++) EXPECT_EQ(V2(b, i), corners[i]) << i;
  // The triangles cover exactly the ring: outer area less inner area.
  EXPECT_FLOAT_EQ(IndexedArea<Vtx2DFlat>(b), 60 - 32);
}

TEST_F(GeometryDraw, RectShadedForms) {
  Rect r(-1, -1, 1, 1);
  r.drawShadedX(Red, Green);
  r.drawShadedY(Red, Green);
  r.drawShaded(Red, Blue, 0.5f);
  ASSERT_EQ(VI.batches().elms(), 3);
  const Color x_cols[4] = {Red, Green, Red, Green}, y_cols[4] = {Red, Red, Green, Green};
  const Vec2 strip[4] = {r.lu(), r.ru(), r.ld(), r.rd()};
  for (Int k = 0; k < 2; k++) {
    const DrawBatch& b = VI.batches()[k];
    EXPECT_EQ(b.type, VI_2D_COL);
    EXPECT_EQ(b.flags, VI_STRIP);
    ASSERT_EQ(b.vtxs(), 4);
    for (Int i = 0; i < 4; i++) {
      EXPECT_EQ(b.vtxAs<Vtx2DCol>(i).pos, strip[i]);
      EXPECT_EQ(b.vtxAs<Vtx2DCol>(i).color, (k ? y_cols : x_cols)[i]) << k << " " << i;
    }
  }
  // The ring from Blue outside to Red inside, and the inside in Red.
  const DrawBatch& s = VI.batches()[2];
  EXPECT_EQ(s.type, VI_2D_COL);
  EXPECT_EQ(s.flags, 0u);
  ASSERT_EQ(s.vtxs(), 8);
  ASSERT_EQ(s.ind.elms(), 30);
  EXPECT_EQ(s.prims, 10);
  for (Int i = 0; i < 8; i++) EXPECT_EQ(s.vtxAs<Vtx2DCol>(i).color, i < 4 ? Blue : Red) << i;
  EXPECT_EQ(s.vtxAs<Vtx2DCol>(5).pos, Vec2(-0.5f, 0.5f));
  EXPECT_FLOAT_EQ(IndexedArea<Vtx2DCol>(s), 4);
}

TEST_F(GeometryDraw, EdgeLinesAndBands) {
  Edge2(1, 2, 4, 6).draw(Red);
  EdgeD2(1, 2, 4, 6).draw(Green, 0.5f);
  Edge(Vec(1, 2, 3), Vec(4, 5, 6)).draw(Blue);
  EdgeD(VecD(1, 2, 3), VecD(4, 5, 6)).draw(Red);
  ASSERT_EQ(VI.batches().elms(), 4);
  const DrawBatch& l = VI.batches()[0];
  EXPECT_EQ(l.type, VI_2D_FLAT);
  EXPECT_EQ(l.flags, VI_LINE);
  EXPECT_EQ(l.color, Red);
  ASSERT_EQ(l.vtxs(), 2);
  EXPECT_EQ(V2(l, 1), Vec2(4, 6));
  // The band: p0 - o, p1 - o, p0 + o, p1 + o with o the perpendicular (4, -3) at length 0.5.
  const DrawBatch& band = VI.batches()[1];
  EXPECT_EQ(band.flags, VI_STRIP);
  EXPECT_EQ(band.prims, 2);
  ASSERT_EQ(band.vtxs(), 4);
  Vec2 o(0.4f, -0.3f);
  EXPECT_TRUE(Near(V2(band, 0), Vec2(1, 2) - o));
  EXPECT_TRUE(Near(V2(band, 1), Vec2(4, 6) - o));
  EXPECT_TRUE(Near(V2(band, 2), Vec2(1, 2) + o));
  EXPECT_TRUE(Near(V2(band, 3), Vec2(4, 6) + o));
  for (Int k = 2; k < 4; k++) {
    const DrawBatch& b = VI.batches()[k];
    EXPECT_EQ(b.type, VI_3D_FLAT);
    EXPECT_EQ(b.flags, VI_LINE);
    ASSERT_EQ(b.vtxs(), 2);
    EXPECT_EQ(V3(b, 0), Vec(1, 2, 3));
    EXPECT_EQ(V3(b, 1), Vec(4, 5, 6));
  }
}

TEST_F(GeometryDraw, EdgeBandCutAtTheNearPlane) {
  View90(); // a view-space point (x, y, z) lands at (x/z, y/z)
  Edge(Vec(2, 0, 4), Vec(0, 2, 2)).draw(Red, 0.1f);       // in front
  Edge(Vec(1, 0, 0.01f), Vec(0, 1, 0.02f)).draw(Red, 0.1f); // wholly nearer than the near plane
  Edge(Vec(0, 0, -1), Vec(0, 0, -5)).draw(Red, 0.1f);      // behind
  // From behind to in front: the visible end first, then the point at the near distance.
  Edge(Vec(1, 1, -2.95f), Vec(1, 1, 3.05f)).draw(Green, 0.1f);
  ASSERT_EQ(VI.batches().elms(), 2);
  const DrawBatch& a = VI.batches()[0];
  Vec2 s0(0.5f, 0), s1(0, 1), o = Perp(s1 - s0);
  o.setLength(0.1f);
  EXPECT_TRUE(Near(V2(a, 0), s0 - o));
  EXPECT_TRUE(Near(V2(a, 3), s1 + o));
  const DrawBatch& c = VI.batches()[1];
  EXPECT_EQ(c.color, Green);
  Vec2 v = Vec2(1, 1) / 3.05f, n = Vec2(1, 1) / 0.05f; // the near plane lies at 0.05
  o = Perp(n - v);
  o.setLength(0.1f);
  EXPECT_TRUE(Near(V2(c, 0), v - o, 1e-3f));
  EXPECT_TRUE(Near(V2(c, 1), n - o, 1e-3f));
  // The object matrix moves the edge before the test.
  VI.clearBatches();
  SetMatrix(Matrix(Vec(0, 0, 10)));
  Edge(Vec(0, 0, -1), Vec(1, 0, -5)).draw(Red, 0.1f);
  EXPECT_EQ(VI.batches().elms(), 1);
}

TEST_F(GeometryDraw, ArrowShaftAndTip) {
  DrawArrow(Red, Vec(0, 0, 0), Vec(0, 0, 2), 0.25f, 0.5f);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  EXPECT_EQ(b.type, VI_3D_FLAT);
  EXPECT_EQ(b.flags, VI_LINE);
  EXPECT_EQ(b.color, Red);
  ASSERT_EQ(b.vtxs(), 8);
  EXPECT_EQ(V3(b, 0), Vec(0, 0, 0));
  EXPECT_EQ(V3(b, 1), Vec(0, 0, 2));
  // Axes of setDir((0, 0, 1)): x (1, 0, 0), y (0, 1, 0), scaled by 2 * 0.25; the
  // ring lies 2 * 0.5 back from the end; k = 2, 1, 0.
  const Vec tips[3] = {Vec(-0.25f, -0.4330127f, 1), Vec(-0.25f, 0.4330127f, 1), Vec(0.5f, 0, 1)};
  for (Int i = 0; i < 3; i++) {
    EXPECT_EQ(V3(b, 2 + 2 * i), Vec(0, 0, 2));
    EXPECT_TRUE(Near(V3(b, 3 + 2 * i), tips[i])) << i;
  }
  // As bands: the shaft, then the three tip lines.
  VI.clearBatches();
  View90();
  DrawArrow2(Green, Vec(0, 0, 4), Vec(0, 2, 4), 0.05f, 0.25f, 0.5f);
  ASSERT_EQ(VI.batches().elms(), 4);
  for (Int i = 0; i < 4; i++) {
    const DrawBatch& band = VI.batches()[i];
    EXPECT_EQ(band.type, VI_2D_FLAT);
    EXPECT_EQ(band.flags, VI_STRIP);
    EXPECT_EQ(band.color, Green);
  }
  EXPECT_TRUE(Near(Avg(V2(VI.batches()[0], 0), V2(VI.batches()[0], 2)), Vec2(0, 0)));
  EXPECT_TRUE(Near(Avg(V2(VI.batches()[3], 1), V2(VI.batches()[3], 3)), PosToScreenM(Vec(0.5f, 1, 4))))
      << "the k = 0 tip: base (0, 1, 4) + x (0.5, 0, 0)";
}

// Vertices of all batches of 3D lines.
std::vector<Vec> LineVertices() {
  std::vector<Vec> v;
  for (Int k = 0; k < VI.batches().elms(); k++) {
    const DrawBatch& b = VI.batches()[k];
    EXPECT_EQ(b.type, VI_3D_FLAT);
    EXPECT_EQ(b.flags, VI_LINE);
    for (Int i = 0; i < b.vtxs(); i++) v.push_back(V3(b, i));
  }
  return v;
}
Vec Mean(const std::vector<Vec>& v) {
  Vec s(0, 0, 0);
  for (const Vec& p : v) s += p;
  return s / Flt(v.size());
}

TEST_F(GeometryDraw, PlaneLocalGridAndSquare) {
  // setUp((0, 1, 0)) gives X = (-1, 0, 0) and Z = (0, 0, -1).
  Plane p(Vec(1, 2, 3), Vec(0, 1, 0));
  struct Row {
    Int resolution, lines;
  } rows[] = {{1, 6}, {2, 6}, {-1, 34}, {4, 10}};
  for (const Row& r : rows) {
    VI.clearBatches();
    p.drawLocal(Red, 2, false, r.resolution);
    std::vector<Vec> v = LineVertices();
    ASSERT_EQ(Int(v.size()), r.lines * 2) << r.resolution;
    EXPECT_EQ(VI.batches()[0].color, Red);
    for (const Vec& q : v) {
      EXPECT_NEAR(q.y, 2, 1e-6);
      EXPECT_LE(Abs(q.x - 1), 2 + 1e-5f);
      EXPECT_LE(Abs(q.z - 3), 2 + 1e-5f);
    }
    EXPECT_TRUE(Near(Mean(v), p.pos));
  }
  // The first line of a 2 by 2 grid (k = 2): from c + (Z - X)g + X*2e to c - (X + Z)g + X*2e, g = e = 2.
  VI.clearBatches();
  p.drawLocal(Red, 2, false, 2);
  const DrawBatch& g = VI.batches()[0];
  EXPECT_TRUE(Near(V3(g, 0), Vec(1, 2, 3) + Vec(2, 0, -2) + Vec(-4, 0, 0)));
  EXPECT_TRUE(Near(V3(g, 1), Vec(1, 2, 3) - Vec(-2, 0, -2) + Vec(-4, 0, 0)));

  VI.clearBatches();
  p.drawLocal(Blue, 2, true, 7);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& f = VI.batches()[0];
  EXPECT_EQ(f.type, VI_3D_FLAT);
  EXPECT_EQ(f.flags, VI_STRIP);
  EXPECT_EQ(f.color, Blue);
  ASSERT_EQ(f.vtxs(), 4);
  // Corners pos + (Z - X)s, pos + (X + Z)s, pos + (X - Z)s, pos - (X + Z)s as the strip 0, 1, 3, 2.
  EXPECT_TRUE(Near(V3(f, 0), Vec(3, 2, 1)));
  EXPECT_TRUE(Near(V3(f, 1), Vec(-1, 2, 1)));
  EXPECT_TRUE(Near(V3(f, 2), Vec(3, 2, 5)));
  EXPECT_TRUE(Near(V3(f, 3), Vec(-1, 2, 5)));
}

TEST_F(GeometryDraw, PlaneInfiniteGridsAroundTheCamera) {
  D.viewRange(100);
  Camera().set(Matrix(Vec(0, 0, 0))).set();
  // The camera's offset from pos along X (3.3) and Z (7.7), in cells of 10: 0 and 1.
  Plane p(Vec(3.3f, -1, 7.7f), Vec(0, 1, 0));
  p.drawInfiniteBySize(Red, 10);
  std::vector<Vec> v = LineVertices();
  ASSERT_EQ(Int(v.size()), 2 * 2 * 21); // 20 cells: 21 lines each way
  EXPECT_TRUE(Near(Mean(v), Vec(3.3f, -1, -2.3f), 1e-4f));
  VI.clearBatches();
  p.drawInfiniteBySize(Red, 9); // 22.2 cells: 23, rounded up to 24
  EXPECT_EQ(Int(LineVertices().size()), 2 * 2 * 25);

  // By resolution: 32 cells across 200 (e = 6.25) when below 0; at least 2.
  VI.clearBatches();
  p.drawInfiniteByResolution(Green, -1);
  v = LineVertices();
  ASSERT_EQ(Int(v.size()), 2 * 2 * 33);
  EXPECT_TRUE(Near(Mean(v), Vec(3.3f - 6.25f, -1, 7.7f - 6.25f), 1e-4f)); // 0.53 and 1.23 cells: 1 and 1
  VI.clearBatches();
  p.drawInfiniteByResolution(Green, 1);
  EXPECT_EQ(Int(LineVertices().size()), 2 * 2 * 3);

  // No cell size, no grid.
  VI.clearBatches();
  p.drawInfiniteBySize(Red, 0);
  p.drawInfiniteBySize(Red, -1);
  p.drawInfiniteBySize(Red, std::numeric_limits<Flt>::quiet_NaN());
  p.drawInfiniteBySize(Red, 1e-30f);
  EXPECT_EQ(VI.batches().elms(), 0);
}
} // namespace
