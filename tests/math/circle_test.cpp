#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "base/str.h"
#include "math/circle.h"
#include "math/edge.h"
#include "math/rect.h"
#include "testing/engine_text.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Txt;
using MVTest::VecNear;

namespace {
struct CircleRng {
  std::mt19937 g;
  explicit CircleRng(UInt seed) : g(seed) {}
  Flt f(Flt lo, Flt hi) { return std::uniform_real_distribution<Flt>(lo, hi)(g); }
  Vec2 v(Flt lo, Flt hi) { return Vec2(f(lo, hi), f(lo, hi)); }
};

TEST(Circle, ValuesAndOperators) {
  Circle c(2, 1, -1);
  EXPECT_EQ(c.r, 2);
  EXPECT_EQ(c.pos, Vec2(1, -1));
  EXPECT_EQ(Circle(3, Vec2(4, 5)).pos, Vec2(4, 5));
  EXPECT_EQ(c.set(1, Vec2(0, 2)).pos, Vec2(0, 2));
  EXPECT_EQ(c.set(5, 6, 7).r, 5);
  EXPECT_FLOAT_EQ(Circle(2, 0, 0).area(), Flt(PID * 4));
  EXPECT_FLOAT_EQ(Circle(2, 0, 0).perimeter(), Flt(PID * 4));
  EXPECT_DOUBLE_EQ(CircleD(2, 0, 0).area(), PID * 4);
  EXPECT_DOUBLE_EQ(CircleD(0.5, VecD2(1, 1)).perimeter(), PID);
  EXPECT_EQ(CircleD().set(3, VecD2(1, 2)).pos, VecD2(1, 2));

  Circle m(1, 1, 1);
  EXPECT_EQ((m + Vec2(1, 2)).pos, Vec2(2, 3));
  EXPECT_EQ((m - Vec2(1, 2)).pos, Vec2(0, -1));
  m += Vec(1, 1, 9);
  EXPECT_EQ(m.pos, Vec2(2, 2));
  m -= Vec2(2, 0);
  EXPECT_EQ(m.pos, Vec2(0, 2));
  m += 2;
  EXPECT_EQ(m.r, 3);
  m -= 0.5f;
  EXPECT_EQ(m.r, 2.5f);
  EXPECT_EQ(m.extend(0.5f).r, 3);
  m *= 2;
  EXPECT_EQ(m.r, 6);
  EXPECT_EQ(m.pos, Vec2(0, 4));
  m /= 4;
  EXPECT_EQ(m.r, 1.5f);
  EXPECT_EQ(m.pos, Vec2(0, 1));
  m -= Vec(0, 1, 0);
  EXPECT_EQ(m.pos, Vec2(0, 0));

  EXPECT_EQ(Txt(Circle(1.5f, 2, -3).asText()), "Radius: 1.500, Pos: 2.000, -3.000");
}

TEST(Circle, DistancesAndTests) {
  Circle c(1, 0, 0);
  EXPECT_FLOAT_EQ(Dist(Vec2(3, 4), c), 4);
  EXPECT_EQ(Dist(Vec2(0.5f, 0), c), 0);
  EXPECT_TRUE(Cuts(Vec2(1, 0), c)); // on the circle
  EXPECT_TRUE(Cuts(Vec2(0.6f, 0.8f), Circle(1, 0, 0)));
  EXPECT_FALSE(Cuts(Vec2(1.01f, 0), c));

  EXPECT_FLOAT_EQ(Dist(Circle(1, 0, 0), Circle(2, 6, 0)), 3);
  EXPECT_EQ(Dist(Circle(1, 0, 0), Circle(2, 3, 0)), 0); // touching
  EXPECT_EQ(Dist(Circle(1, 0, 0), Circle(2, 1, 0)), 0);
  EXPECT_TRUE(Cuts(Circle(1, 0, 0), Circle(2, 3, 0)));
  EXPECT_FALSE(Cuts(Circle(1, 0, 0), Circle(2, 3.01f, 0)));

  // Rectangles: the nearest point of the rectangle to the centre.
  Rect r(2, -1, 4, 1);
  struct Row { Circle c; Flt d; Bool cuts; };
  const Row rows[] = {
      {Circle(1, 0, 0), 1, false},
      {Circle(2, 0, 0), 0, true},            // touching the left side
      {Circle(1, 3, 0), 0, true},            // centre inside
      {Circle(1, 7, 5), 4, false},           // beyond the corner (4, 1): 3, 4, 5
      {Circle(5, 7, 5), 0, true},            // reaching exactly that corner
      {Circle(0.5f, 3, 3), 1.5f, false},     // above
  };
  for (const Row& w : rows) {
    EXPECT_FLOAT_EQ(Dist(r, w.c), w.d) << w.c.pos.x << ", " << w.c.pos.y;
    EXPECT_EQ(Cuts(r, w.c), w.cuts) << w.c.pos.x << ", " << w.c.pos.y;
  }
}

TEST(Circle, LineCrossings) {
  Circle c(2, 1, 1);
  Vec2 a, b;
  Flt half = -1;
  // Through the centre: two points at r on either side.
  EXPECT_EQ(CutsStrCircle(Vec2(5, 1), Vec2(0, 1), c, &a, &b, &half), 2);
  EXPECT_EQ(half, 2);
  EXPECT_TRUE(VecNear(a, Vec2(3, 1)));
  EXPECT_TRUE(VecNear(b, Vec2(-1, 1)));
  // Tangent: one point, half 0, b untouched.
  b.set(9, 9);
  EXPECT_EQ(CutsStrCircle(Vec2(0, 3), Vec2(0, 1), c, &a, &b, &half), 1);
  EXPECT_EQ(half, 0);
  EXPECT_EQ(a, Vec2(1, 3));
  EXPECT_EQ(b, Vec2(9, 9));
  EXPECT_EQ(CutsStrCircle(Vec2(0, -1), Vec2(0, -1), c, &a), 1);
  EXPECT_EQ(a, Vec2(1, -1));
  // Apart.
  half = -1;
  EXPECT_EQ(CutsStrCircle(Vec2(0, 3.5f), Vec2(0, 1), c, &a, &b, &half), 0);
  EXPECT_EQ(half, -1);
  // A chord: both points on the circle and on the line.
  Vec2 n = !Vec2(1, 2);
  EXPECT_EQ(CutsStrCircle(Vec2(1.5f, 0.7f), n, c, &a, &b, &half), 2);
  for (const Vec2& p : {a, b}) {
    EXPECT_NEAR(Dist(p, c.pos), 2, 1e-5f);
    EXPECT_NEAR(Dot(p - Vec2(1.5f, 0.7f), n), 0, 1e-5f);
  }
  EXPECT_NEAR(Dist(a, b), 2 * half, 1e-5f);
  EXPECT_EQ(CutsStrCircle(Vec2(1.5f, 0.7f), n, c), 2); // outputs may be null
}

TEST(Circle, CircleCrossings) {
  Vec2 a(9, 9), b(9, 9);
  Flt half;
  EXPECT_EQ(CutsCircleCircle(Circle(2, 1, 1), Circle(2, 1, 1), &a, &b), -1);
  EXPECT_EQ(CutsCircleCircle(Circle(2, 1, 1), Circle(1, 1, 1), &a, &b), 0);
  EXPECT_EQ(CutsCircleCircle(Circle(1, 0, 0), Circle(1, 5, 0), &a, &b), 0);   // apart
  EXPECT_EQ(CutsCircleCircle(Circle(3, 0, 0), Circle(1, 0.5f, 0), &a, &b), 0); // one inside the other
  EXPECT_EQ(a, Vec2(9, 9));
  // Touching from outside: the touching point.
  EXPECT_EQ(CutsCircleCircle(Circle(1, 0, 0), Circle(2, 3, 0), &a, &b), 1);
  EXPECT_TRUE(VecNear(a, Vec2(1, 0)));
  EXPECT_EQ(b, Vec2(9, 9));
  // Touching from inside, the larger first and the smaller first: the point
  // lies on both circles.
  EXPECT_EQ(CutsCircleCircle(Circle(2, 0, 0), Circle(1, 1, 0), &a), 1);
  EXPECT_EQ(a, Vec2(2, 0));
  EXPECT_EQ(CutsCircleCircle(Circle(1, 1, 0), Circle(2, 0, 0), &a), 1);
  EXPECT_EQ(a, Vec2(2, 0));
  EXPECT_EQ(CutsCircleCircle(Circle(1, 0, 3), Circle(4, 0, 0), &a), 1);
  EXPECT_TRUE(VecNear(a, Vec2(0, 4)));
  // Overlapping: two points on both circles.
  CircleRng rng(1);
  for (Int k = 0; k < 200; k++) {
    Circle c1(rng.f(0.5f, 3), rng.v(-3, 3)), c2(rng.f(0.5f, 3), rng.v(-3, 3));
    Flt d = Dist(c1.pos, c2.pos);
    Int n = CutsCircleCircle(c1, c2, &a, &b, &half);
    if (d > c1.r + c2.r || Max(c1.r, c2.r) > Min(c1.r, c2.r) + d) {
      EXPECT_EQ(n, 0);
      continue;
    }
    ASSERT_EQ(n, 2);
    for (const Vec2& p : {a, b}) {
      EXPECT_NEAR(Dist(p, c1.pos), c1.r, 2e-4f) << k;
      EXPECT_NEAR(Dist(p, c2.pos), c2.r, 2e-4f) << k;
    }
    EXPECT_NEAR(Dist(a, b), 2 * half, 2e-4f);
  }
}

// Small steps along the move until the moving point enters the circle.
Flt Stepped(const Vec2& point, const Vec2& move, const Circle& c) {
  for (Int i = 0; i <= 20000; i++) {
    Flt t = i / 20000.0f;
    if (Dist(point + move * t, c.pos) <= c.r) return t;
  }
  return -1;
}

TEST(Circle, PointSweep) {
  Circle c(1, 5, 0);
  Flt f = -1;
  Vec2 n;
  // Straight at the centre: normal -dir, fraction (distance - r)/len.
  EXPECT_TRUE(SweepPointCircle(Vec2(0, 0), Vec2(8, 0), c, &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(-1, 0)));
  // The circle moving onto the point: the normal points from the point to the circle.
  EXPECT_TRUE(SweepCirclePoint(c, Vec2(-8, 0), Vec2(0, 0), &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(1, 0)));
  // A start inside is no contact; so are a short move, a miss and a zero move.
  f = -1;
  EXPECT_FALSE(SweepPointCircle(Vec2(5, 0.5f), Vec2(1, 0), c, &f, &n));
  EXPECT_FALSE(SweepPointCircle(Vec2(0, 0), Vec2(3.9f, 0), c, &f, &n));
  EXPECT_FALSE(SweepPointCircle(Vec2(0, 1.01f), Vec2(10, 0), c, &f, &n));
  EXPECT_FALSE(SweepPointCircle(Vec2(0, 0), Vec2(0, 0), c, &f, &n));
  EXPECT_EQ(f, -1);
  // A start within 0.0002 inside the surface still hits, at fraction 0.
  EXPECT_TRUE(SweepPointCircle(Vec2(4.0001f, 0), Vec2(1, 0), c, &f, &n));
  EXPECT_EQ(f, 0);
  // A circle of radius 0 is hit by nothing.
  EXPECT_FALSE(SweepPointCircle(Vec2(0, 0), Vec2(10, 0), Circle(0, 5, 0), &f, &n));

  CircleRng rng(2);
  Int hits = 0;
  for (Int k = 0; k < 300; k++) {
    Circle t(rng.f(0.3f, 2), rng.v(-2, 2));
    Vec2 p = rng.v(-6, 6), m = (t.pos + rng.v(-2, 2) - p) * rng.f(0.3f, 1.5f);
    if (Dist(p, t.pos) <= t.r) continue;
    Flt sf, tf = Stepped(p, m, t);
    Bool swept = SweepPointCircle(p, m, t, &sf, &n);
    if (swept != (tf >= 0)) {
      EXPECT_LT(DistPointEdge(t.pos, p, p + m) - t.r, 1e-3f) << k; // a graze
      continue;
    }
    if (!swept) continue;
    hits++;
    EXPECT_NEAR(sf, tf, 1e-4f) << k;
    EXPECT_TRUE(VecNear(n, !(p + m * sf - t.pos), 1e-3f));
  }
  EXPECT_GT(hits, 50);
}

TEST(Circle, CircleSweep) {
  Circle c1(1, 0, 0), c2(2, 10, 0);
  Flt f = -1;
  Vec2 n;
  EXPECT_TRUE(SweepCircleCircle(c1, Vec2(14, 0), c2, &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(-1, 0)));
  // Already overlapping by more than 0.0002: no contact; by less: at once.
  f = -1;
  EXPECT_FALSE(SweepCircleCircle(Circle(1, 7.1f, 0), Vec2(1, 0), c2, &f, &n));
  EXPECT_FALSE(SweepCircleCircle(Circle(1, 7.001f, 0), Vec2(1, 0), c2, &f, &n));
  EXPECT_EQ(f, -1);
  EXPECT_TRUE(SweepCircleCircle(Circle(1, 7.0001f, 0), Vec2(1, 0), c2, &f, &n));
  EXPECT_EQ(f, 0);
  // Moving away, short, missing, or not at all.
  EXPECT_FALSE(SweepCircleCircle(c1, Vec2(-5, 0), c2));
  EXPECT_FALSE(SweepCircleCircle(c1, Vec2(6.9f, 0), c2));
  EXPECT_FALSE(SweepCircleCircle(Circle(1, 0, 3.1f), Vec2(14, 0), c2));
  EXPECT_FALSE(SweepCircleCircle(c1, Vec2(0, 0), c2));
  EXPECT_TRUE(SweepCircleCircle(c1, Vec2(7, 0), c2, &f)); // contact at the end of the move
  EXPECT_FLOAT_EQ(f, 1);

  CircleRng rng(3);
  Int hits = 0;
  for (Int k = 0; k < 300; k++) {
    Circle a(rng.f(0.3f, 1.5f), rng.v(-6, 6)), b(rng.f(0.3f, 1.5f), rng.v(-2, 2));
    if (Dist(a.pos, b.pos) <= a.r + b.r) continue;
    Vec2 m = (b.pos + rng.v(-2.5f, 2.5f) - a.pos) * rng.f(0.3f, 1.5f);
    Flt sf, tf = Stepped(a.pos, m, Circle(a.r + b.r, b.pos));
    Bool swept = SweepCircleCircle(a, m, b, &sf, &n);
    if (swept != (tf >= 0)) {
      EXPECT_LT(DistPointEdge(b.pos, a.pos, a.pos + m) - a.r - b.r, 1e-3f) << k;
      continue;
    }
    if (!swept) continue;
    hits++;
    EXPECT_NEAR(sf, tf, 1e-4f) << k;
    EXPECT_NEAR(Dist(a.pos + m * sf, b.pos), a.r + b.r, 1e-3f);
    EXPECT_TRUE(VecNear(n, !(a.pos + m * sf - b.pos), 1e-5f));
  }
  EXPECT_GT(hits, 50);
}

TEST(Circle, EdgeSweeps) {
  // The edge from (0, 0) to (4, 0) faces down: PerpN((4, 0)) = (0, -1).
  Edge2 e(0, 0, 4, 0);
  Flt f = -1;
  Vec2 n;
  // A circle approaching the front hits the middle with the edge's normal.
  EXPECT_TRUE(SweepCircleEdge(Circle(1, 2, -3), Vec2(0, 4), e, &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_EQ(n, Vec2(0, -1));
  // From the back only the ends are met: straight at the middle passes through.
  EXPECT_FALSE(SweepCircleEdge(Circle(1, 2, 3), Vec2(0, -4), e, &f, &n));
  // ... but an end in the way is hit, with the normal from the end to the circle.
  EXPECT_TRUE(SweepCircleEdge(Circle(1, 4.5f, 3), Vec2(0, -4), e, &f, &n));
  Flt y = std::sqrt(1 - 0.25f);
  EXPECT_NEAR(f, (3 - y) / 4, 1e-5f);
  EXPECT_TRUE(VecNear(n, Vec2(0.5f, y)));
  // Beyond an end along the front: the end (corner) is swept.
  EXPECT_TRUE(SweepCircleEdge(Circle(1, 4.5f, -3), Vec2(0, 4), e, &f, &n));
  EXPECT_NEAR(f, (3 - y) / 4, 1e-5f);
  EXPECT_TRUE(VecNear(n, Vec2(0.5f, -y)));
  // Moving along the edge's line: the end it runs into.
  EXPECT_TRUE(SweepCircleEdge(Circle(1, -3, 0), Vec2(4, 0), e, &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(-1, 0)));
  EXPECT_TRUE(SweepCircleEdge(Circle(1, 7, 0), Vec2(-4, 0), e, &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(1, 0)));
  EXPECT_FALSE(SweepCircleEdge(Circle(1, 2, -3), Vec2(0, 0), e));

  // The edge moving onto a still circle in front of it: normal -n.
  EXPECT_TRUE(SweepEdgeCircle(e, Vec2(0, -4), Circle(1, 2, -3), &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(0, 1)));
  EXPECT_FALSE(SweepEdgeCircle(e, Vec2(0, 4), Circle(1, 2, 3), &f, &n));
  // Along its line, the leading end hits.
  EXPECT_TRUE(SweepEdgeCircle(e, Vec2(4, 0), Circle(1, 7, 0), &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(-1, 0)));
  EXPECT_TRUE(SweepEdgeCircle(e, Vec2(-4, 0), Circle(1, -3, 0), &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(VecNear(n, Vec2(1, 0)));
  // A zero-length edge is a point.
  EXPECT_TRUE(SweepEdgeCircle(Edge2(0, 0, 0, 0), Vec2(4, 0), Circle(1, 3, 0), &f, &n));
  EXPECT_FLOAT_EQ(f, 0.5f);

  // Against small steps: the circle moving onto the front of random edges
  // equals sweeping the edge the other way onto the circle.
  CircleRng rng(4);
  Int hits = 0;
  for (Int k = 0; k < 300; k++) {
    Edge2 s(rng.v(-3, 3), rng.v(-3, 3));
    Circle c(rng.f(0.3f, 1.5f), rng.v(-6, 6));
    Vec2 m = (s.center() + rng.v(-3, 3) - c.pos) * rng.f(0.3f, 1.5f);
    if (DistPointEdge(c.pos, s.p[0], s.p[1]) <= c.r) continue;
    Flt f0, f1;
    Vec2 n0, n1;
    Bool s0 = SweepCircleEdge(c, m, s, &f0, &n0), s1 = SweepEdgeCircle(s, -m, c, &f1, &n1);
    EXPECT_EQ(s0, s1) << k;
    if (s0 && s1) {
      EXPECT_NEAR(f0, f1, 1e-4f);
      EXPECT_TRUE(VecNear(n0, -n1, 1e-3f));
    }
    // A hit on the front agrees with stepping, when the circle moves towards the front.
    Vec2 nrm = PerpN(s.delta());
    if (Dot(c.pos - s.p[0], nrm) > c.r && Dot(m, nrm) < 0) {
      Flt tf = -1;
      for (Int i = 0; i <= 20000 && tf < 0; i++)
        if (DistPointEdge(c.pos + m * (i / 20000.0f), s.p[0], s.p[1]) <= c.r) tf = i / 20000.0f;
      if (s0 != (tf >= 0)) continue; // a graze
      if (s0) {
        hits++;
        EXPECT_NEAR(f0, tf, 1e-4f) << k;
      }
    }
  }
  EXPECT_GT(hits, 30);
}

TEST(Circle, DoubleSweepsAgree) {
  CircleRng rng(5);
  for (Int k = 0; k < 300; k++) {
    Circle c(rng.f(0.3f, 1.5f), rng.v(-3, 3)), d(rng.f(0.3f, 1.5f), rng.v(-6, 6));
    Vec2 p = rng.v(-6, 6), m = (c.pos + rng.v(-2, 2) - p) * rng.f(0.3f, 1.5f);
    Edge2 e(rng.v(-3, 3), rng.v(-3, 3));
    CircleD cd(c.r, VecD2(c.pos)), dd(d.r, VecD2(d.pos));
    VecD2 pd(p), md(m);
    EdgeD2 ed(e);
    Flt f;
    Dbl fd;
    Vec2 n;
    VecD2 nd;
    struct Pair { Bool a, b; };
    const Pair pairs[] = {
        {SweepPointCircle(p, m, c, &f, &n), SweepPointCircle(pd, md, cd, &fd, &nd)},
        {SweepCirclePoint(c, m, p, &f, &n), SweepCirclePoint(cd, md, pd, &fd, &nd)},
        {SweepCircleCircle(d, m, c, &f, &n), SweepCircleCircle(dd, md, cd, &fd, &nd)},
        {SweepCircleEdge(d, m, e, &f, &n), SweepCircleEdge(dd, md, ed, &fd, &nd)},
        {SweepEdgeCircle(e, m, c, &f, &n), SweepEdgeCircle(ed, md, cd, &fd, &nd)},
    };
    for (const Pair& q : pairs) EXPECT_EQ(q.a, q.b) << k;
  }
  // The double form allows 0.0002 rounded to single precision, a little less
  // than the double 0.0002.
  Dbl fd = -1;
  EXPECT_FALSE(SweepPointCircle(VecD2(4.0002, 0), VecD2(1, 0), CircleD(1, 5, 0), &fd));
  EXPECT_TRUE(SweepPointCircle(VecD2(4.00019999, 0), VecD2(1, 0), CircleD(1, 5, 0), &fd));
  EXPECT_EQ(fd, 0);
  fd = -1;
  EXPECT_FALSE(SweepCircleCircle(CircleD(1, 2.0002, 0), VecD2(1, 0), CircleD(2, 5, 0), &fd));
  EXPECT_TRUE(SweepCircleCircle(CircleD(1, 2.00019999, 0), VecD2(1, 0), CircleD(2, 5, 0), &fd));
  EXPECT_EQ(fd, 0);
}

TEST(Circle, NaNDoesNotCrash) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  Vec2 a, b;
  Flt f = -1;
  EXPECT_EQ(CutsStrCircle(Vec2(nan, 0), Vec2(0, 1), Circle(1, 0, 0), &a, &b), 0);
  EXPECT_EQ(CutsCircleCircle(Circle(1, 0, 0), Circle(1, nan, 0), &a, &b), 0);
  EXPECT_FALSE(SweepPointCircle(Vec2(0, 0), Vec2(nan, 1), Circle(1, 5, 0), &f));
  EXPECT_FALSE(SweepCircleCircle(Circle(1, 0, 0), Vec2(1, nan), Circle(1, 5, 0), &f));
  EXPECT_EQ(f, -1);
  (void)SweepCircleEdge(Circle(1, 0, 0), Vec2(1, nan), Edge2(0, 0, 1, 1), &f);
  (void)SweepEdgeCircle(Edge2(0, 0, 1, 1), Vec2(nan, 1), Circle(1, 0, 0), &f);
}
} // namespace
