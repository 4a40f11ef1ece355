// Random points in and on triangles, quads and pyramids: the draw order,
// and where the points land.
#include <gtest/gtest.h>

#include "math/pyramid.h"
#include "math/quad.h"
#include "math/random.h"
#include "random_seeds.h"

using namespace MV;

namespace {
Bool Near(const Vec& a, const Vec& b, Flt eps = 1e-5f) { return Equal(a, b, eps); }

TEST(RandomShapes, TriangleInsideDrawOrder) {
  Tri t(Vec(1, 0, 0), Vec(3, 0, 0), Vec(1, 2, 1));
  Randomizer r(11, 22, 33), copy = r;
  for (Int i = 0; i < 50; i++) {
    Flt u1 = copy.f(), u2 = copy.f();
    // The two draws cover a parallelogram twice the size of the triangle. Points beyond its
    // diagonal are turned about its centre back into the triangle: 0.9 and 0.6 become 0.1 and 0.4.
    if (u1 + u2 > 1) { u1 = 1 - u1; u2 = 1 - u2; }
    EXPECT_EQ(r(t, true), t.p[0] + (t.p[1] - t.p[0]) * u1 + (t.p[2] - t.p[0]) * u2);
  }
  // The copy ran beside r through the whole loop, so one comparison at the end covers the draws of
  // all 50 points.
  EXPECT_TRUE(SameState(r, copy));
  Tri2 t2(Vec2(0, 0), Vec2(0, 2), Vec2(2, 0));
  for (Int i = 0; i < 200; i++) EXPECT_TRUE(CutsEps(r(t2, true), t2));
}

TEST(RandomShapes, TriangleBoundaryWalk) {
  // Sides of lengths 3, 4, 5: one draw over 12.
  Tri2 t(Vec2(0, 0), Vec2(3, 0), Vec2(3, 4));
  Randomizer r(5, 6, 7), copy = r;
  Int on[3] = {};
  for (Int i = 0; i < 3000; i++) {
    // The draw becomes a distance along the sides, which begin at 0, 3 and 7. For example 9.5 is
    // halfway along the last side, at (1.5, 2).
    Flt l = copy.f() * 12;
    Vec2 want = l < 3   ? Vec2(l, 0)
                 : l < 7 ? Vec2(3, 0) + Vec2(0, 4) * ((l - 3) / 4)
                         : Vec2(3, 4) - Vec2(3, 4) * ((l - 7) / 5);
    Vec2 p = r(t, false);
    EXPECT_TRUE(Equal(p, want, 1e-5f)) << i;
    on[l < 3 ? 0 : l < 7 ? 1 : 2]++;
  }
  EXPECT_TRUE(SameState(r, copy));
  EXPECT_NEAR(on[2] / 3000.0, 5 / 12.0, 0.03);
  // The largest draw ends at corner 0.
  Randomizer ones = FIRST_DRAW_ONES;
  // A draw of 1 is the distance 12, and (12 - 7) / 5 = 1 ends the last side at corner 0. Rounding
  // is allowed for here, while the draw of 0 below has to match exactly.
  EXPECT_TRUE(Near(ones(Tri(Vec(0, 0, 0), Vec(3, 0, 0), Vec(3, 4, 0)), false), Vec(0, 0, 0)));
  Randomizer zero = FIRST_DRAW_ZERO;
  EXPECT_EQ(zero(Tri(Vec(1, 1, 1), Vec(3, 0, 0), Vec(3, 4, 0)), false), Vec(1, 1, 1));
}

TEST(RandomShapes, QuadPicksItsHalvesByArea) {
  // tri013 has area 1, tri123 area 3.
  Quad2 q(Vec2(0, 0), Vec2(0, 2), Vec2(3, 2), Vec2(1, 0));
  // The shares expected below rest on these areas, so the test stops if the split into halves is
  // another one.
  ASSERT_NEAR(q.tri013().area(), 1, 1e-6f);
  ASSERT_NEAR(q.tri123().area(), 3, 1e-6f);
  Randomizer r(1, 2, 3);
  Int in013 = 0;
  const Int n = 4000;
  for (Int i = 0; i < n; i++) {
    Vec2 p = r(q, true);
    EXPECT_TRUE(CutsEps(p, q.tri013()) || CutsEps(p, q.tri123())) << i;
    // Cuts accepts points on the border, so one on the shared diagonal lies in both halves and is
    // not counted.
    in013 += Cuts(p, q.tri013()) && !Cuts(p, q.tri123());
  }
  EXPECT_NEAR(in013 / Dbl(n), 0.25, 0.03);

  Quad q3(Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 1, 0), Vec(0, 1, 0));
  Randomizer a(9, 8, 7), copy = a;
  // The choice of the half takes a draw of its own ahead of the two for the point, three in all.
  // It is scaled by the total area 2, so a pick up to 0.5 takes the first half.
  Flt pick = copy.f(); // the half: area 1 each
  Vec p = a(q3, true);
  Flt u1 = copy.f(), u2 = copy.f();
  if (u1 + u2 > 1) { u1 = 1 - u1; u2 = 1 - u2; }
  Vec want = 1 >= pick * 2 ? q3.p[0] + (q3.p[1] - q3.p[0]) * u1 + (q3.p[3] - q3.p[0]) * u2
                           : q3.p[1] + (q3.p[2] - q3.p[1]) * u1 + (q3.p[3] - q3.p[1]) * u2;
  EXPECT_EQ(p, want);
  EXPECT_TRUE(SameState(a, copy));
}

TEST(RandomShapes, QuadBoundaryWalk) {
  Quad q(Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 1, 0), Vec(0, 1, 0)); // sides 2, 1, 2, 1
  Randomizer r(3, 1, 4), copy = r;
  Int on[4] = {};
  for (Int i = 0; i < 3000; i++) {
    // The perimeter is 6 and the sides begin at 0, 2, 3 and 5, so a distance of 4 is on side 2.
    Flt l = copy.f() * 6;
    Vec p = r(q, false);
    Int side = l < 2 ? 0 : l < 3 ? 1 : l < 5 ? 2 : 3;
    on[side]++;
    EXPECT_LT(Dist(p, Edge(q.p[side], q.p[(side + 1) % 4])), 1e-5f) << i;
  }
  EXPECT_TRUE(SameState(r, copy));
  EXPECT_NEAR(on[2] / 3000.0, 2 / 6.0, 0.03);
  Quad2 q2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0));
  for (Int i = 0; i < 100; i++) {
    Vec2 p = r(q2, false);
    // For a point of the unit square this is the distance to the nearest side, which is 0 on the
    // boundary.
    EXPECT_NEAR(Min(Min(p.x, p.y), Min(1 - p.x, 1 - p.y)), 0, 1e-6f);
  }
}

TEST(RandomShapes, PyramidInsideUniformByVolume) {
  Pyramid p(0.5f, 2, Vec(1, 2, 3), !Vec(1, 1, 1));
  Randomizer r(4, 5, 6), copy = r;
  Int shallow = 0;
  const Int n = 4000;
  for (Int i = 0; i < n; i++) {
    Vec point = r(p, true);
    // The cross-section shrinks to nothing at the apex, where rounding may put a point just
    // outside, so points very near it are accepted as well.
    EXPECT_TRUE(Cuts(point, p) || Dist(point, p.pos) < 1e-5f) << i;
    Flt depth = Dot(point - p.pos, p.dir);
    shallow += depth < p.h * 0.5f;
    // The draw order: depth, then perp, then cross.
    Flt a = Cbrt(copy.f()) * p.h, u1 = copy.f(), u2 = copy.f();
    EXPECT_TRUE(Near(point, p.pos + p.dir * a + p.perp * (p.scale * (2 * u1 - 1) * a) +
                                p.cross() * (p.scale * (2 * u2 - 1) * a)));
  }
  EXPECT_NEAR(shallow / Dbl(n), 1 / 8.0, 0.02); // the first half of the height holds an eighth
}

TEST(RandomShapes, PyramidBoundaryByArea) {
  Pyramid p(0.5f, 2, Vec(0, 0, 0), Vec(0, 0, 1));
  Vec c[5];
  p.toCorners(c);
  Randomizer r(7, 7, 7);
  Int on_base = 0, sides[4] = {};
  const Int n = 6000;
  for (Int i = 0; i < n; i++) {
    Vec point = r(p, false);
    // The base lies at z = 2 with a half side of 0.5 * 2 = 1. It is tested first, so points on its
    // edges count for the base.
    if (Abs(point.z - p.h) < 1e-5f && Abs(point.x) <= 1 + 1e-5f && Abs(point.y) <= 1 + 1e-5f) {
      on_base++;
      continue;
    }
    // Else on one of the four side triangles.
    Int hit = -1;
    for (Int s = 0; s < 4; s++) {
      // c[0] is the apex and c[1] to c[4] go round the base; the last triangle wraps back to c[1].
      Tri side(c[0], c[1 + s], c[s == 3 ? 1 : 2 + s]);
      if (Abs(DistPointPlane(point, side)) < 1e-5f && CutsEps(point, side)) hit = s;
    }
    ASSERT_GE(hit, 0) << i;
    sides[hit]++;
  }
  // Base 4 of the total 4 + 4*sqrt(5).
  EXPECT_NEAR(on_base / Dbl(n), 4 / p.area(), 0.02);
  // The base takes about 0.309 of the points and each side a quarter of the rest, about 0.173.
  for (Int s = 0; s < 4; s++) EXPECT_NEAR(sides[s] / Dbl(n), (1 - 4 / p.area()) / 4, 0.02);

  // On the base the first draw gives one coordinate and a second draw the other.
  Randomizer zero = FIRST_DRAW_ZERO, copy = zero;
  copy.f();
  Flt u1 = copy.f();
  // The draw of 0 selects the base and is used again as the cross coordinate, at its low end -1;
  // only the perp coordinate takes a new draw.
  Vec base = zero(p, false);
  EXPECT_TRUE(Near(base, Vec(0, 0, 2) + p.perp * (0.5f * 2 * (2 * u1 - 1)) + p.cross() * (0.5f * 2 * -1)));
}
} // namespace
