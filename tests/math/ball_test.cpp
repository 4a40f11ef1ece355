#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "base/str.h"
#include "math/ball.h"
#include "math/edge.h"
#include "math/matrix.h"
#include "testing/engine_text.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Txt;
using MVTest::Near;

namespace {
TEST(Ball, ConstructionQueriesAndText) {
  Ball b(2, Vec(1, 2, 3));
  EXPECT_EQ(b.r, 2);
  EXPECT_EQ(b.pos, Vec(1, 2, 3));
  EXPECT_EQ(b.set(0.5f, Vec(-1, 0, 4)).pos, Vec(-1, 0, 4));
  EXPECT_EQ(Txt(Ball(1.5f, Vec(1, 2, 3)).asText()), "Radius: 1.500, Pos: 1.000, 2.000, 3.000");
  // Computed in double precision, then rounded.
  EXPECT_EQ(Ball(2, Vec(0, 0, 0)).area(), Flt(12.566370614359172 * 4));
  EXPECT_EQ(Ball(3, Vec(0, 0, 0)).volume(), Flt(4.1887902047863905 * 27));
  EXPECT_EQ(Ball(2, Vec(1, 1, 1)).nearest(Vec(0, 1, 0)), Vec(1, -1, 1));
  BallD d(1.5, VecD(1, 2, 3));
  EXPECT_EQ(d.set(2, VecD(0, 1, 0)).r, 2);
  EXPECT_EQ(d.pos, VecD(0, 1, 0));
}

TEST(Ball, Transforms) {
  const Ball b(2, Vec(1, 2, 3));
  EXPECT_EQ((b + Vec(1, 1, 1)).pos, Vec(2, 3, 4));
  EXPECT_EQ((b - Vec(1, 1, 1)).pos, Vec(0, 1, 2));
  Ball c = b;
  EXPECT_EQ((c += 0.5f).r, 2.5f);
  EXPECT_EQ((c -= 1.0f).r, 1.5f);
  EXPECT_EQ(c.extend(0.25f).r, 1.75f);
  EXPECT_EQ(c.pos, b.pos);
  EXPECT_EQ((b * 2).r, 4);
  EXPECT_EQ((b * 2).pos, Vec(2, 4, 6));
  EXPECT_EQ((b / 4).r, 0.5f);
  EXPECT_EQ((b / 4).pos, Vec(0.25f, 0.5f, 0.75f));
  // Matrices move the centre and scale the radius by the largest axis.
  Matrix3 m = Matrix3(Vec(1, 3, 0.5f));
  EXPECT_EQ((b * m).r, 6);
  EXPECT_EQ((b * m).pos, Vec(1, 6, 1.5f));
  Matrix mm(Matrix3().setRotateZ(PI_2).scale(2), Vec(10, 0, 0));
  Ball t = b * mm;
  EXPECT_NEAR(t.r, 4, 1e-6f);
  EXPECT_TRUE(Near(t.pos, Vec(1, 2, 3) * mm));
  EXPECT_TRUE(Near(t.pos, Vec(6, 2, 6)));
}

TEST(Ball, TestsAndDistances) {
  const Ball b(1, Vec(0, 0, 0));
  struct Row { Vec p; Bool cuts; Flt dist; };
  const Row points[] = {
      {Vec(0, 0, 0), true, 0}, {Vec(0.5f, 0, 0), true, 0}, {Vec(0, 1, 0), true, 0}, {Vec(0, 0, -3), false, 2},
      {Vec(2, 2, 1), false, 2},
  };
  for (const Row& r : points) {
    EXPECT_EQ(Cuts(r.p, b), r.cuts) << r.p.x;
    EXPECT_NEAR(Dist(r.p, b), r.dist, 1e-6f) << r.p.x;
  }
  struct ERow { Edge e; Bool cuts; Flt dist; };
  const ERow edges[] = {
      {Edge(Vec(-5, 0, 0), Vec(5, 0, 0)), true, 0},    // through the centre
      {Edge(Vec(-5, 1, 0), Vec(5, 1, 0)), true, 0},    // touching
      {Edge(Vec(-5, 3, 0), Vec(5, 3, 0)), false, 2},   // passing by
      {Edge(Vec(3, 0, 0), Vec(5, 0, 0)), false, 2},    // on the line, short of the ball
      {Edge(Vec(0.1f, 0, 0), Vec(0.2f, 0, 0)), true, 0}, // inside
  };
  for (const ERow& r : edges) {
    EXPECT_EQ(Cuts(r.e, b), r.cuts) << Txt(r.e.asText());
    EXPECT_NEAR(Dist(r.e, b), r.dist, 1e-6f) << Txt(r.e.asText());
  }
  struct BRow { Ball o; Bool cuts; Flt dist; };
  const BRow balls[] = {
      {Ball(1, Vec(1, 0, 0)), true, 0}, // overlapping: 0, never negative
      {Ball(1, Vec(0, 2, 0)), true, 0}, // touching
      {Ball(0.5f, Vec(0, 0, 4)), false, 2.5f},
      {Ball(0.1f, Vec(0, 0, 0)), true, 0}, // inside
  };
  for (const BRow& r : balls) {
    EXPECT_EQ(Cuts(r.o, b), r.cuts);
    EXPECT_EQ(Cuts(b, r.o), r.cuts);
    EXPECT_NEAR(Dist(r.o, b), r.dist, 1e-6f);
    EXPECT_NEAR(Dist(b, r.o), r.dist, 1e-6f);
  }
  // Planes: signed, negative when the ball reaches behind.
  EXPECT_EQ(Dist(Ball(1, Vec(0, 3, 0)), Plane(Vec(0, 0, 0), Vec(0, 1, 0))), 2);
  EXPECT_EQ(Dist(Ball(1, Vec(0, 0.5f, 0)), Plane(Vec(0, 0, 0), Vec(0, 1, 0))), -0.5f);
  EXPECT_EQ(Dist(Ball(1, Vec(0, -4, 0)), Plane(Vec(0, 0, 0), Vec(0, 1, 0))), -5);
  EXPECT_EQ(DistBallPlane(Ball(2, Vec(5, 1, 0)), Vec(3, 0, 0), Vec(1, 0, 0)), 0);
}

TEST(Ball, LineIntersections) {
  const Ball b(1, Vec(1, 2, 3));
  Vec a(9, 9, 9), c(9, 9, 9);
  // Through the centre: the points pos -+ dir r, the first along dir first.
  EXPECT_EQ(CutsStrBall(Vec(1, 2, -10), Vec(0, 0, 1), b, &a, &c), 2);
  EXPECT_TRUE(Near(a, Vec(1, 2, 2)));
  EXPECT_TRUE(Near(c, Vec(1, 2, 4)));
  EXPECT_EQ(CutsStrBall(Vec(1, 2, 10), Vec(0, 0, -1), b, &a, &c), 2);
  EXPECT_TRUE(Near(a, Vec(1, 2, 4)));
  // At distance exactly r: tangent, one point.
  c.set(9, 9, 9);
  EXPECT_EQ(CutsStrBall(Vec(2, 2, -10), Vec(0, 0, 1), b, &a, &c), 1);
  EXPECT_EQ(a, Vec(2, 2, 3));
  EXPECT_EQ(c, Vec(9, 9, 9));
  EXPECT_EQ(CutsStrBall(Vec(2.01f, 2, -10), Vec(0, 0, 1), b, &a, &c), 0);
  // Off centre: the chord's half length is sqrt(1 - 0.6^2) = 0.8.
  EXPECT_EQ(CutsStrBall(Vec(1.6f, 2, 0), Vec(0, 0, 1), b, &a, &c), 2);
  EXPECT_TRUE(Near(a, Vec(1.6f, 2, 2.2f)));
  EXPECT_TRUE(Near(c, Vec(1.6f, 2, 3.8f)));
  EXPECT_EQ(CutsStrBall(Vec(1.6f, 2, 0), Vec(0, 0, 1), b), 2);
  EXPECT_EQ(CutsStrBall(Vec(1.6f, 2, 0), Vec(0, 0, 1), b, null, &c), 2);
  EXPECT_TRUE(Near(c, Vec(1.6f, 2, 3.8f)));
  // A zero ball on the line is touched at its centre (no 0/0 points).
  EXPECT_EQ(CutsStrBall(Vec(1, 2, 0), Vec(0, 0, 1), Ball(0, Vec(1, 2, 3)), &a, &c), 1);
  EXPECT_EQ(a, Vec(1, 2, 3));
  EXPECT_EQ(CutsStrBall(Vec(1, 2.5f, 0), Vec(0, 0, 1), Ball(0, Vec(1, 2, 3)), &a, &c), 0);
}

TEST(Ball, SegmentIntersections) {
  const Ball b(1, Vec(0, 0, 0));
  struct Row { Vec p0, p1; Int n; Vec a, b; };
  const Row rows[] = {
      {Vec(-3, 0, 0), Vec(3, 0, 0), 2, Vec(-1, 0, 0), Vec(1, 0, 0)},   // through
      {Vec(3, 0, 0), Vec(-3, 0, 0), 2, Vec(1, 0, 0), Vec(-1, 0, 0)},   // the other way
      {Vec(0, 0, 0), Vec(0, 3, 0), 1, Vec(0, 1, 0), Vec(7, 7, 7)},     // one end inside
      {Vec(0, -3, 0), Vec(0, 0.5f, 0), 1, Vec(0, -1, 0), Vec(7, 7, 7)}, // the other end inside
      {Vec(-0.5f, 0, 0), Vec(0.5f, 0, 0), 0, Vec(7, 7, 7), Vec(7, 7, 7)}, // wholly inside
      {Vec(2, 0, 0), Vec(3, 0, 0), 0, Vec(7, 7, 7), Vec(7, 7, 7)},      // on the line, outside
      {Vec(-3, 2, 0), Vec(3, 2, 0), 0, Vec(7, 7, 7), Vec(7, 7, 7)},     // missing
      {Vec(-3, 1, 0), Vec(3, 1, 0), 1, Vec(0, 1, 0), Vec(7, 7, 7)},     // tangent
      {Vec(0, 1, 0), Vec(0, 1, 0), 1, Vec(0, 1, 0), Vec(7, 7, 7)},      // a point on the surface
      {Vec(0.2f, 0, 0), Vec(0.2f, 0, 0), 0, Vec(7, 7, 7), Vec(7, 7, 7)}, // a point inside: no crossing
  };
  for (const Row& r : rows) {
    Vec a(7, 7, 7), c(7, 7, 7);
    EXPECT_EQ(CutsEdgeBall(r.p0, r.p1, b, &a, &c), r.n) << r.p0.x << " " << r.p0.y << " " << r.p1.x;
    EXPECT_TRUE(Near(a, r.a)) << r.p0.x << " " << r.p0.y;
    EXPECT_TRUE(Near(c, r.b)) << r.p0.x << " " << r.p0.y;
    EXPECT_EQ(CutsEdgeBall(r.p0, r.p1, b), r.n);
  }
}

// Each row is run through both sweeps: the point against the ball, and a
// ball of the same radius around the moving point against the fixed centre
// (the same distances all the way: the same fraction and normal).
struct SweepRow {
  const char* what;
  Vec point, move;
  Ball ball;
  Bool hit;
  Flt frac;
  Vec normal;
};
const SweepRow SweepRows[] = {
    {"straight at the centre", Vec(0, 0, -5), Vec(0, 0, 10), Ball(1, Vec(0, 0, 0)), true, 0.4f, Vec(0, 0, -1)},
    {"stops short", Vec(0, 0, -5), Vec(0, 0, 3.9f), Ball(1, Vec(0, 0, 0)), false, 0, Vec()},
    {"reaches the surface exactly", Vec(0, 0, -5), Vec(0, 0, 4), Ball(1, Vec(0, 0, 0)), true, 1, Vec(0, 0, -1)},
    {"grazes (s = 1)", Vec(1, 0, -5), Vec(0, 0, 10), Ball(1, Vec(0, 0, 0)), true, 0.5f, Vec(1, 0, 0)},
    {"passes by", Vec(1.01f, 0, -5), Vec(0, 0, 10), Ball(1, Vec(0, 0, 0)), false, 0, Vec()},
    {"from inside", Vec(0, 0, 0.5f), Vec(0, 0, 5), Ball(1, Vec(0, 0, 0)), false, 0, Vec()},
    {"on the surface, inwards", Vec(0, 0, -1), Vec(0, 0, 1), Ball(1, Vec(0, 0, 0)), true, 0, Vec(0, 0, -1)},
    {"within the tolerance inside", Vec(0, 0, -0.9999f), Vec(0, 0, 1), Ball(1, Vec(0, 0, 0)), true, 0,
     Vec(0, 0, -1)},
    {"beyond the tolerance inside", Vec(0, 0, -0.999f), Vec(0, 0, 1), Ball(1, Vec(0, 0, 0)), false, 0, Vec()},
    {"moving away", Vec(0, 0, -5), Vec(0, 0, -3), Ball(1, Vec(0, 0, 0)), false, 0, Vec()},
    {"zero move on the surface", Vec(0, 0, -1), Vec(0, 0, 0), Ball(1, Vec(0, 0, 0)), false, 0, Vec()},
    {"zero ball on the path", Vec(0, 0, -5), Vec(0, 0, 10), Ball(0, Vec(0, 0, 0)), false, 0, Vec()},
    {"off axis", Vec(0.6f, 2, -4), Vec(0, 0, 8), Ball(1, Vec(0, 2, 0)), true, 0.4f, Vec(0.6f, 0, -0.8f)},
};

TEST(Ball, PointSweeps) {
  for (const SweepRow& r : SweepRows) {
    SCOPED_TRACE(r.what);
    Flt f = -1;
    Vec n(9, 9, 9);
    ASSERT_EQ(SweepPointBall(r.point, r.move, r.ball, &f, &n), r.hit);
    if (r.hit) {
      EXPECT_NEAR(f, r.frac, 2e-6f);
      EXPECT_TRUE(Near(n, r.normal));
    } else {
      EXPECT_EQ(f, -1);
      EXPECT_EQ(n, Vec(9, 9, 9));
    }
    EXPECT_EQ(SweepPointBall(r.point, r.move, r.ball), r.hit);
    Ball moving(r.ball.r, r.point);
    f = -1;
    ASSERT_EQ(SweepBallPoint(moving, r.move, r.ball.pos, &f, &n), r.hit);
    if (r.hit) {
      EXPECT_NEAR(f, r.frac, 2e-6f);
      EXPECT_TRUE(Near(n, r.normal));
    }
    // The double forms agree.
    Dbl fd = -1;
    VecD nd;
    ASSERT_EQ(SweepPointBall(VecD(r.point), VecD(r.move), BallD(r.ball.r, VecD(r.ball.pos)), &fd, &nd), r.hit);
    if (r.hit) {
      EXPECT_NEAR(fd, r.frac, 2e-6);
      EXPECT_TRUE(Near(Vec(nd), r.normal));
    }
    ASSERT_EQ(SweepBallPoint(BallD(r.ball.r, VecD(r.point)), VecD(r.move), VecD(r.ball.pos), &fd, &nd), r.hit);
    if (r.hit) {
      EXPECT_NEAR(fd, r.frac, 2e-6);
      EXPECT_TRUE(Near(Vec(nd), r.normal));
    }
  }
}

TEST(Ball, DoubleSweepToleranceIsTheFloatOne) {
  // 0.00019 behind the surface still hits at once, 0.00021 does not.
  BallD b(1, VecD(0, 0, 0));
  Dbl f = -1;
  EXPECT_TRUE(SweepPointBall(VecD(0, 0, -1 + 0.00019), VecD(0, 0, 1), b, &f));
  EXPECT_EQ(f, 0);
  EXPECT_FALSE(SweepPointBall(VecD(0, 0, -1 + 0.00021), VecD(0, 0, 1), b, &f));
  EXPECT_TRUE(SweepBallPoint(BallD(1, VecD(0, 0, 1 - 0.00019)), VecD(0, 0, -1), VecD(0, 0, 0), &f));
  EXPECT_FALSE(SweepBallPoint(BallD(1, VecD(0, 0, 1 - 0.00021)), VecD(0, 0, -1), VecD(0, 0, 0), &f));
}

// Random sweeps against the exact answer worked out in double precision: the
// first root of |start + move t - centre| = r in [0, 1].
TEST(Ball, SweepsAgreeWithTheRootOfTheQuadratic) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<Flt> c(-4, 4), rad(0.2f, 2);
  Int hits = 0;
  for (Int i = 0; i < 10000; i++) {
    Vec start(c(rng), c(rng), c(rng)), move(c(rng), c(rng), c(rng));
    Ball b(rad(rng), Vec(c(rng), c(rng), c(rng)) * 0.5f);
    VecD s(start), m(move), o(b.pos);
    Dbl A = Dot(m, m), B = 2 * Dot(s - o, m), C = Dot(s - o, s - o) - Dbl(b.r) * b.r, disc = B * B - 4 * A * C;
    Bool outside = C > 1e-3, expect = false;
    Dbl t = 0;
    if (disc >= 0) {
      t = (-B - std::sqrt(disc)) / (2 * A);
      expect = t >= 0 && t <= 1;
    }
    // Skip the cases that the float rounding may decide either way.
    if (!outside || (disc >= 0 && disc < 1e-3 * A) || Abs(t) < 1e-4 || Abs(t - 1) < 1e-4) continue;
    Flt f;
    Vec n;
    Bool hit = SweepPointBall(start, move, b, &f, &n);
    ASSERT_EQ(hit, expect) << i;
    if (!hit) continue;
    hits++;
    ASSERT_NEAR(f, t, 1e-4) << i;
    Vec at = start + move * f;
    EXPECT_NEAR(Dist(at, b.pos), b.r, 1e-3f) << i;        // on the surface at the fraction
    EXPECT_TRUE(Near(n, (at - b.pos) / b.r, 1e-3f)) << i; // the outward normal there
    EXPECT_FALSE(Cuts(start + move * (f - 0.01f), Ball(b.r - 1e-3f, b.pos))) << i; // outside just before
  }
  EXPECT_GT(hits, 200);
}
// The float sweep decides a path that clearly passes the sphere without its
// roots; every answer must stay the one of the full float test, written out
// here step by step, to the bit. Paths at many scales and lines passing
// within a hair of the surface on either side.
Bool FullFloatSweep(const Vec& start, const Vec& move, const Vec& center, Flt r, Flt& frac, Vec& normal) {
  Vec dir = move;
  Flt len = dir.normalize();
  if (!len) return false;
  Vec p = PointOnPlane(start, center, dir);
  Flt s = Dist(p, center) / r;
  if (!(s <= 1)) return false;
  Vec h = p - dir * (r * Sqrt(1 - s * s));
  Flt e = DistPointPlane(h, start, dir);
  if (e < -0.0002f || e > len) return false;
  frac = Max(e / len, 0.0f);
  normal = (h - center) / r;
  return true;
}

TEST(Ball, QuickMissesGiveTheFullTestsAnswers) {
  std::mt19937 rng(78);
  std::uniform_real_distribution<Flt> unit(-1, 1), exponent(-7, -1);
  const Flt scales[] = {1e-3f, 1, 1e3f, 1e6f};
  Int hits = 0, misses = 0;
  for (Flt scale : scales)
    for (Int i = 0; i < 20000; i++) {
      Vec start(unit(rng), unit(rng), unit(rng)), move(unit(rng), unit(rng), unit(rng));
      Vec center(unit(rng), unit(rng), unit(rng));
      Flt r = Abs(unit(rng)) * 0.5f + 0.01f;
      if (i % 4 == 2) {
        // The centre near the start's plane across the path, a hair ahead
        // or behind it, up to r to the side: starts inside, on and outside
        // the surface, the sphere just ahead of or behind the start.
        Vec dir = move;
        if (!dir.normalize()) continue;
        Vec side = Cross(dir, Vec(0.3f, 1, 0.1f));
        if (!side.normalize()) continue;
        Flt along = std::pow(10.0f, exponent(rng) - 1) * (i % 8 == 2 ? 1 : -1);
        center = start + dir * (along * (1 + r)) + side * (r * Abs(unit(rng)) * 1.2f);
        if (i % 16 == 6) r *= 1e-3f; // a small sphere far from the origin
      } else if (i % 2) {
        // The line passes at r (1 +- 1e-7 to 1e-1) from the centre: within
        // the quick test's margin, about it, and beyond.
        Vec dir = move;
        if (!dir.normalize()) continue;
        Vec side = Cross(dir, Vec(0.3f, 1, 0.1f));
        if (!side.normalize()) continue;
        Flt hair = std::pow(10.0f, exponent(rng)) * (i % 4 == 1 ? 1 : -1);
        center = start + dir * Dot(center - start, dir) + side * (r * (1 + hair));
      }
      start *= scale, move *= scale, center *= scale, r *= scale;
      Flt f = -1, fe = -1;
      Vec n(9, 9, 9), ne(9, 9, 9);
      Bool hit = SweepPointBall(start, move, Ball(r, center), &f, &n);
      Bool expect = FullFloatSweep(start, move, center, r, fe, ne);
      ASSERT_EQ(hit, expect) << scale << " " << i;
      (hit ? hits : misses)++;
      if (!hit) continue;
      ASSERT_EQ(f, fe) << scale << " " << i;
      ASSERT_EQ(n, ne) << scale << " " << i;
    }
  EXPECT_GT(hits, 1000);
  EXPECT_GT(misses, 1000);
}
} // namespace
