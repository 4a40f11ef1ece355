// The draws of boxes, oriented boxes, circles and cones, read back from the
// batcher's record.
#include <gtest/gtest.h>

#include <cmath>

#include "batch_vertices.h"
#include "graphics_state.h"
#include "math/circle.h"
#include "math/cone.h"
#include "math/obox.h"
#include "testing/draw_colors.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Near;
using MVTest::V2;
using MVTest::V3;

namespace {
class BoxCircleDraw : public MVTest::GraphicsState {};

using MVTest::Red;
using MVTest::Green;


const Byte FACES[6][4] = {{7, 6, 4, 5}, {2, 3, 1, 0}, {3, 7, 5, 1}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};

// A quad a, b, c, d is recorded as the triangles a, b, d and d, b, c.
void ExpectFaces(const DrawBatch& b, const Vec (&c)[8]) {
  EXPECT_EQ(b.type, VI_3D_FLAT);
  EXPECT_EQ(b.flags, 0u);
  EXPECT_EQ(b.prims, 12);
  ASSERT_EQ(b.vtxs(), 36);
  for (Int f = 0; f < 6; f++) {
    const Byte* q = FACES[f];
    EXPECT_TRUE(Near(V3(b, 6 * f), c[q[0]])) << f;
    EXPECT_TRUE(Near(V3(b, 6 * f + 1), c[q[1]])) << f;
    EXPECT_TRUE(Near(V3(b, 6 * f + 2), c[q[3]])) << f;
    EXPECT_TRUE(Near(V3(b, 6 * f + 5), c[q[2]])) << f;
  }
}

// The twelve edges as lines, in groups of four running along the given axes.
void ExpectEdges(const DrawBatch& b, const Vec (&c)[8], const Int (&axis_order)[3]) {
  EXPECT_EQ(b.type, VI_3D_FLAT);
  EXPECT_EQ(b.flags, VI_LINE);
  EXPECT_EQ(b.prims, 12);
  ASSERT_EQ(b.vtxs(), 24);
  for (Int g = 0; g < 3; g++) {
    Int bit = 1 << axis_order[g];
    for (Int k = 0; k < 4; k++) {
      const Vec &p = V3(b, 8 * g + 2 * k), &q = V3(b, 8 * g + 2 * k + 1);
      // Both ends are corners that differ in exactly that bit.
      Int ip = -1, iq = -1;
      for (Int i = 0; i < 8; i++) {
        if (Near(p, c[i])) ip = i;
        if (Near(q, c[i])) iq = i;
      }
      ASSERT_GE(ip, 0);
      ASSERT_GE(iq, 0);
      EXPECT_EQ(ip ^ iq, bit) << g << " " << k;
    }
  }
}

TEST_F(BoxCircleDraw, Box) {
  Box box(Vec(-1, -2, -3), Vec(1, 2, 3));
  Vec c[8];
  box.toCorners(c);
  box.draw(Red, true);
  EXPECT_EQ(VI.type(), VI_NONE);
  ASSERT_EQ(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].color, Red);
  ExpectFaces(VI.batches()[0], c);
  // Every face is wound outward (seen from outside, its corners run one way).
  const DrawBatch& f = VI.batches()[0];
  for (Int i = 0; i < 12; i++) {
    Vec a = V3(f, 3 * i), b = V3(f, 3 * i + 1), d = V3(f, 3 * i + 2);
    Vec n = Cross(b - a, d - a), mid = (a + b + d) / 3;
    EXPECT_GT(Dot(n, mid - box.center()), 0) << i;
  }
  VI.clearBatches();
  box.draw(Green);
  ASSERT_EQ(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].color, Green);
  ExpectEdges(VI.batches()[0], c, {0, 1, 2});
}

TEST_F(BoxCircleDraw, OrientedBox) {
  Matrix m;
  m.setRotateY(0.5f).pos.set(1, 2, 3);
  OBox o(Box(Vec(-1, -2, -3), Vec(1, 2, 3)), m);
  Vec c[8];
  o.toCorners(c);
  o.draw(Red, true);
  ASSERT_EQ(VI.batches().elms(), 1);
  ExpectFaces(VI.batches()[0], c);
  VI.clearBatches();
  o.draw(Green, false);
  ASSERT_EQ(VI.batches().elms(), 1);
  ExpectEdges(VI.batches()[0], c, {2, 0, 1}); // z, then x, then y
}

TEST_F(BoxCircleDraw, CircleSegments) {
  Circle c(2, 1, 1);
  struct Row { Int res, segments; };
  const Row rows[] = {{-1, 96}, {-50, 96}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {10, 10}};
  for (const Row& r : rows) {
    VI.clearBatches();
    c.draw(Red, false, r.res);
    ASSERT_EQ(VI.batches().elms(), 1);
    const DrawBatch& b = VI.batches()[0];
    EXPECT_EQ(b.type, VI_2D_FLAT);
    EXPECT_EQ(b.flags, VI_LINE);
    EXPECT_EQ(b.prims, r.segments) << r.res;
    // A closed ring of points on the circle, starting at angle 0 and going down from the top angle.
    ASSERT_EQ(b.vtxs(), 2 * r.segments);
    EXPECT_EQ(V2(b, 0), Vec2(3, 1));
    EXPECT_TRUE(Near(V2(b, 2 * r.segments - 1), Vec2(3, 1)));
    for (Int i = 0; i < b.vtxs(); i++) EXPECT_NEAR(Dist(V2(b, i), c.pos), 2, 1e-5f);
    for (Int i = 1; i + 1 < b.vtxs(); i += 2) EXPECT_EQ(V2(b, i), V2(b, i + 1));
    Flt a = Flt(PI2D * (r.segments - 1) / r.segments);
    EXPECT_TRUE(Near(V2(b, 1), c.pos + Vec2(Cos(a), Sin(a)) * 2));
  }
  // Filled: a fan of triangles around the centre, by default of 96.
  VI.clearBatches();
  c.draw(Green);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& f = VI.batches()[0];
  EXPECT_EQ(f.flags, 0u);
  EXPECT_EQ(f.prims, 96);
  Flt area = 0;
  for (Int i = 0; i < 96; i++) {
    EXPECT_EQ(V2(f, 3 * i), c.pos);
    area += Abs(Cross(V2(f, 3 * i + 1) - c.pos, V2(f, 3 * i + 2) - c.pos)) * 0.5f;
  }
  EXPECT_NEAR(area, 96 * 0.5f * 4 * std::sin(PI2 / 96), 1e-3f);
}

TEST_F(BoxCircleDraw, CirclePie) {
  Circle c(2, 0, 0);
  // A full turn without fill: just the two circles.
  c.drawPie(Red, 1, 0.3f, PI2, false, 8);
  ASSERT_EQ(VI.batches().elms(), 2);
  for (Int k = 0; k < 2; k++) {
    const DrawBatch& b = VI.batches()[k];
    EXPECT_EQ(b.prims, 8);
    for (Int i = 0; i < b.vtxs(); i++) EXPECT_NEAR(V2(b, i).length(), k ? 2 : 1, 1e-5f);
  }
  // A quarter ring, outlined: the closing side, two arcs of res lines, the other side.
  VI.clearBatches();
  c.drawPie(Green, 1, 0, Flt(PI_2), false, 4);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& o = VI.batches()[0];
  EXPECT_EQ(o.flags, VI_LINE);
  EXPECT_EQ(o.prims, 2 + 2 * 4);
  EXPECT_TRUE(Near(V2(o, 0), Vec2(0, 1)));
  EXPECT_TRUE(Near(V2(o, 1), Vec2(0, 2)));
  EXPECT_TRUE(Near(V2(o, o.vtxs() - 2), Vec2(2, 0)));
  EXPECT_TRUE(Near(V2(o, o.vtxs() - 1), Vec2(1, 0)));
  for (Int i = 0; i < o.vtxs(); i++) {
    Vec2 p = V2(o, i);
    EXPECT_GE(p.x, -1e-5f);
    EXPECT_GE(p.y, -1e-5f);
  }
  // Filled: res quads covering the ring sector.
  VI.clearBatches();
  c.drawPie(Red, 1, 0, Flt(PI_2), true, 64);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& f = VI.batches()[0];
  EXPECT_EQ(f.flags, 0u);
  EXPECT_EQ(f.prims, 2 * 64);
  Flt area = 0;
  for (Int i = 0; i < f.prims; i++)
    area += Abs(Cross(V2(f, 3 * i + 1) - V2(f, 3 * i), V2(f, 3 * i + 2) - V2(f, 3 * i))) * 0.5f;
  EXPECT_NEAR(area, Flt(PID / 4 * (4 - 1)), 2e-3f);
  // A full turn filled is a whole ring; a negative res means 96.
  VI.clearBatches();
  c.drawPie(Red, 1, 0, PI2, true);
  ASSERT_EQ(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].prims, 2 * 96);
}

TEST_F(BoxCircleDraw, Cone) {
  Cone c(2, 1, 3, Vec(1, 0, 0), Vec(0, 0, 1));
  c.draw(Red);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& o = VI.batches()[0];
  EXPECT_EQ(o.type, VI_3D_FLAT);
  EXPECT_EQ(o.flags, VI_LINE);
  EXPECT_EQ(o.prims, 3 * 24); // per segment the slant and both rims
  for (Int i = 0; i < o.vtxs(); i++) {
    Vec p = V3(o, i);
    Flt side = Dist(p.x - 1, p.y);
    if (Abs(p.z) < 1e-5f) { EXPECT_NEAR(side, 2, 1e-5f); }
    else {
      EXPECT_NEAR(p.z, 3, 1e-5f);
      EXPECT_NEAR(side, 1, 1e-5f);
    }
  }
  VI.clearBatches();
  c.draw(Green, true, 1);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& f = VI.batches()[0];
  EXPECT_EQ(f.flags, 0u);
  EXPECT_EQ(f.prims, 2 * 3); // at least 3 side quads, no caps
}
} // namespace
