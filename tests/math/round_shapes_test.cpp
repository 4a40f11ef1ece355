// Balls, capsules and tubes against triangles, boxes, oriented boxes and
// segments: the tests, distances and sweeps, checked against brute force.
#include <gtest/gtest.h>

#include <random>

#include "math/box.h"
#include "math/capsule.h"
#include "math/obox.h"
#include "math/pyramid.h"
#include "math/quad.h"
#include "math/tri.h"
#include "math/tube.h"

using namespace MV;

namespace {
struct RoundShapesRng {
  std::mt19937 g;
  explicit RoundShapesRng(UInt seed) : g(seed) {}
  Flt operator()(Flt a, Flt b) { return std::uniform_real_distribution<Flt>(a, b)(g); }
  Vec vec(Flt a, Flt b) { return Vec((*this)(a, b), (*this)(a, b), (*this)(a, b)); }
  Vec dir() {
    for (;;) {
      Vec v = vec(-1, 1);
      if (v.length() > 0.2f) return !v;
    }
  }
  Matrix rotation() {
    Matrix m;
    return m.setRotate(dir(), (*this)(-3, 3)).move(vec(-1, 1));
  }
};

// The first fraction (in steps of 1/n) at which `touches` holds, or -1.
template <typename F> Flt FirstTouch(F&& touches, Int n = 4000) {
  for (Int i = 0; i <= n; i++)
    if (touches(Flt(i) / n)) return Flt(i) / n;
  return -1;
}

// Distance from a point to a segment, sampled: an independent reference.
Flt SampledDist(const Edge& s, const Box& b) {
  Flt best = 1e30f;
  for (Int i = 0; i <= 2000; i++) best = Min(best, Dist(s.lerp(i / 2000.0f), b));
  return best;
}

// --- balls ---------------------------------------------------------------------------------------
TEST(BallShapes, BallsAroundBoxes) {
  Box cube(Vec(0, 0, 0), Vec(1, 1, 1));
  Ball b(cube);
  EXPECT_FLOAT_EQ(b.r, Sqrt(3.0f) / 2);
  EXPECT_EQ(b.pos, Vec(0.5f, 0.5f, 0.5f));
  Ball s;
  s.set(cube, MatrixIdentity);
  EXPECT_FLOAT_EQ(s.r, 0.75f * Sqrt(3.0f));
  EXPECT_EQ(s.pos, Vec(0.5f, 0.5f, 0.5f));
  Matrix m;
  m.setRotateY(0.3f).scale(2).move(Vec(1, 2, 3));
  s.set(cube, m);
  EXPECT_NEAR(s.r, 1.5f * Sqrt(3.0f), 1e-5f); // x axis length 2
  EXPECT_TRUE(Equal(s.pos, Vec(0.5f, 0.5f, 0.5f) * m));
  OBox o(Box(Vec(-1, -2, -3), Vec(1, 2, 3)), m);
  Ball ob(o);
  EXPECT_FLOAT_EQ(ob.r, Sqrt(56.0f) / 2); // of the local box
  EXPECT_TRUE(Equal(ob.pos, o.center()));
}

TEST(BallShapes, BoxAndOrientedBoxAgainstBrute) {
  RoundShapesRng r(3);
  for (Int i = 0; i < 2000; i++) {
    Vec a = r.vec(-2, 2);
    Box x(a, a + r.vec(0, 2));
    Ball b(r(0, 1.5f), r.vec(-4, 4));
    Flt d = Dist(b.pos, x);
    EXPECT_NEAR(Dist(x, b), Max(d - b.r, 0.0f), 1e-5f);
    if (Abs(d - b.r) > 1e-4f) { EXPECT_EQ(Cuts(x, b), d <= b.r); }
    OBox o(x, r.rotation());
    Flt od = Dist(b.pos, o);
    EXPECT_NEAR(Dist(o, b), Max(od - b.r, 0.0f), 1e-4f);
    if (Abs(od - b.r) > 1e-4f) { EXPECT_EQ(Cuts(o, b), od <= b.r); }
  }
  // Touching counts; the early outs do not cut corners off.
  Box unit(Vec(0, 0, 0), Vec(1, 1, 1));
  EXPECT_TRUE(Cuts(unit, Ball(1, Vec(2, 0.5f, 0.5f))));
  EXPECT_FALSE(Cuts(unit, Ball(1, Vec(1.8f, 1.8f, 0.5f)))); // beyond the corner, within every slab
  EXPECT_FLOAT_EQ(Dist(unit, Ball(0.5f, Vec(4, 5, 0.5f))), 4.5f);
  EXPECT_EQ(Dist(unit, Ball(0.1f, Vec(0.5f, 0.5f, 0.5f))), 0);
}

TEST(BallShapes, Triangles) {
  Tri t(Vec(0, 0, 0), Vec(0, 2, 0), Vec(2, 0, 0));
  EXPECT_FLOAT_EQ(Dist(t, Ball(1, Vec(0.5f, 0.5f, 3))), 2);
  EXPECT_TRUE(Cuts(t, Ball(1, Vec(0.5f, 0.5f, -1))));
  EXPECT_FALSE(Cuts(t, Ball(1, Vec(-2, -0.5f, 0))));
  EXPECT_EQ(Dist(t, Ball(1, Vec(0.5f, 0.5f, 0))), 0);
}

// The ball sweep against a segment lands where a small-step simulation first
// touches, with the normal from the segment to the centre.
TEST(BallShapes, SweepBallEdgeAgainstSimulation) {
  RoundShapesRng r(5);
  Int hits = 0;
  for (Int i = 0; i < 400; i++) {
    Edge e(r.vec(-1, 1), r.vec(-1, 1));
    Ball b(r(0.2f, 0.8f), r.vec(-3, 3));
    if (Dist(b.pos, e) < b.r + 0.01f) continue;
    Vec move = (e.lerp(r(-0.3f, 1.3f)) + r.vec(-1, 1) - b.pos) * r(0.5f, 1.5f); // mostly towards it
    Flt f = -1;
    Vec n;
    Bool hit = SweepBallEdge(b, move, e, &f, &n);
    Flt sim = FirstTouch([&](Flt t) { return Dist(b.pos + move * t, e) <= b.r; });
    ASSERT_EQ(hit, sim >= 0) << i;
    if (!hit) continue;
    hits++;
    EXPECT_NEAR(f, sim, 1.5f / 4000) << i;
    Vec c = b.pos + move * f;
    EXPECT_NEAR(Dist(c, e), b.r, 2e-3f);
    EXPECT_TRUE(Equal(n, !(c - NearestPointOnEdge(c, e)), 5e-3f)) << i;
    // The double form agrees.
    Dbl fd;
    VecD nd;
    ASSERT_TRUE(SweepBallEdge(BallD(b.r, VecD(b.pos)), VecD(move), EdgeD(e), &fd, &nd));
    EXPECT_NEAR(fd, f, 1e-4);
  }
  EXPECT_GT(hits, 40);
}

TEST(BallShapes, SweepBallEdgeCases) {
  Edge e(Vec(0, 0, 0), Vec(4, 0, 0));
  Flt f;
  Vec n;
  // Into the middle: the normal is across the edge.
  ASSERT_TRUE(SweepBallEdge(Ball(1, Vec(2, 5, 0)), Vec(0, -10, 0), e, &f, &n));
  EXPECT_NEAR(f, 0.4f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(0, 1, 0)));
  // Along the edge: only the end it runs into.
  ASSERT_TRUE(SweepBallEdge(Ball(1, Vec(-5, 0, 0)), Vec(10, 0, 0), e, &f, &n));
  EXPECT_NEAR(f, 0.4f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(-1, 0, 0)));
  EXPECT_FALSE(SweepBallEdge(Ball(1, Vec(-5, 0.5f, 0)), Vec(-10, 0, 0), e)); // away from it
  // Beside the end: the end point is met instead of the line.
  ASSERT_TRUE(SweepBallEdge(Ball(1, Vec(4.6f, 5, 0)), Vec(0, -10, 0), e, &f, &n));
  EXPECT_NEAR(f, 0.42f, 1e-5f);
  EXPECT_TRUE(Equal(n, Vec(0.6f, 0.8f, 0), 1e-5f));
  // A zero move and a zero-length edge.
  EXPECT_FALSE(SweepBallEdge(Ball(1, Vec(2, 1, 0)), Vec(0, 0, 0), e));
  ASSERT_TRUE(SweepBallEdge(Ball(1, Vec(0, 5, 0)), Vec(0, -10, 0), Edge(Vec(0, 0, 0)), &f, &n));
  EXPECT_NEAR(f, 0.4f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(0, 1, 0)));
  // Outputs untouched on a miss.
  f = 7;
  EXPECT_FALSE(SweepBallEdge(Ball(1, Vec(2, 5, 0)), Vec(0, 1, 0), e, &f, &n));
  EXPECT_EQ(f, 7);
}

// --- capsules --------------------------------------------------------------------------------------
TEST(CapsuleShapes, AgainstBoxesOrientedBoxesAndTriangles) {
  RoundShapesRng r(7);
  for (Int i = 0; i < 300; i++) {
    Vec a = r.vec(-2, 2);
    Box x(a, a + r.vec(0.1f, 2));
    Capsule c(r(0.1f, 0.8f), r.vec(-3, 3), r.vec(-3, 3));
    Flt d = SampledDist(c.edge(), x);
    EXPECT_NEAR(Dist(x, c), Max(d - c.r, 0.0f), 2e-3f) << i;
    if (Abs(d - c.r) > 2e-3f) { EXPECT_EQ(Cuts(x, c), d <= c.r) << i; }
    // The oriented box, against the capsule's segment taken to its local space.
    OBox o(x, r.rotation());
    Edge local = c.edge();
    local.div(o.matrix, true);
    Flt od = Dist(local, o.box);
    EXPECT_NEAR(Dist(o, c), Max(od - c.r, 0.0f), 1e-4f) << i;
    if (Abs(od - c.r) > 1e-4f) { EXPECT_EQ(Cuts(o, c), od <= c.r) << i; }
    Tri t(r.vec(-2, 2), r.vec(-2, 2), r.vec(-2, 2));
    Flt td = Dist(c.edge(), t);
    EXPECT_NEAR(Dist(t, c), Max(td - c.r, 0.0f), 1e-6f);
    EXPECT_EQ(Cuts(t, c), td <= c.r);
  }
  // A capsule with h = 2r behaves as its ball.
  Box unit(Vec(0, 0, 0), Vec(1, 1, 1));
  Capsule ball_like(0.5f, 1, Vec(2, 0.5f, 0.5f), Vec(0, 1, 0));
  EXPECT_FLOAT_EQ(Dist(unit, ball_like), Dist(unit, Ball(0.5f, Vec(2, 0.5f, 0.5f))));
}

TEST(CapsuleShapes, SweepPointAndBallCapsule) {
  Capsule c(1, 6, Vec(0, 0, 0), Vec(0, 1, 0));
  Flt f;
  Vec n;
  ASSERT_TRUE(SweepPointCapsule(Vec(5, 0.5f, 0), Vec(-10, 0, 0), c, &f, &n)); // the middle
  EXPECT_NEAR(f, 0.4f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(1, 0, 0)));
  ASSERT_TRUE(SweepPointCapsule(Vec(0.5f, 10, 0), Vec(0, -10, 0), c, &f, &n)); // the top cap
  Vec hit = Vec(0.5f, 10, 0) + Vec(0, -10, 0) * f;
  EXPECT_TRUE(Equal(n, !(hit - c.pointU()), 1e-5f));
  EXPECT_NEAR(Dist(hit, c.pointU()), 1, 1e-5f);
  EXPECT_FALSE(SweepPointCapsule(Vec(5, 0, 0), Vec(0, 0, 0), c));
  // A ball hits where a point would hit the capsule grown by its radius.
  ASSERT_TRUE(SweepBallCapsule(Ball(0.5f, Vec(5, 0, 0)), Vec(-10, 0, 0), c, &f, &n));
  EXPECT_NEAR(f, 0.35f, 1e-6f);
  RoundShapesRng r(9);
  for (Int i = 0; i < 200; i++) {
    Capsule k(r(0.2f, 0.8f), r.vec(-1, 1), r.vec(-1, 1));
    Ball b(r(0.1f, 0.5f), r.vec(-4, 4));
    if (Dist(b, k) < 0.01f) continue;
    Vec move = r.vec(-6, 6);
    Bool hit = SweepBallCapsule(b, move, k, &f, &n);
    Flt sim = FirstTouch([&](Flt t) { return Cuts(b + move * t, k); });
    ASSERT_EQ(hit, sim >= 0) << i;
    if (hit) { EXPECT_NEAR(f, sim, 1.5f / 4000) << i; }
  }
}

TEST(CapsuleShapes, SweepCapsuleEdgeCases) {
  Capsule c(1, 6, Vec(0, 0, 0), Vec(0, 1, 0)); // inner segment y -2 .. 2
  Flt f;
  Vec n;
  // An edge along the axis beside the middle: the side.
  Edge side(Vec(5, -1, 0), Vec(5, 1, 0));
  ASSERT_TRUE(SweepCapsuleEdge(c, Vec(10, 0, 0), side, &f, &n));
  EXPECT_NEAR(f, 0.4f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(-1, 0, 0)));
  // The same edge wholly above the capsule: the top cap is swept.
  Edge above(Vec(5, 2.5f, 0), Vec(5, 6, 0));
  Flt fb;
  Vec nb;
  Bool hit = SweepCapsuleEdge(c, Vec(10, 0, 0), above, &f, &n);
  ASSERT_EQ(hit, SweepBallEdge(c.ballU(), Vec(10, 0, 0), above, &fb, &nb));
  ASSERT_TRUE(hit);
  EXPECT_EQ(f, fb);
  EXPECT_EQ(n, nb);
  EXPECT_NEAR(f, (5 - Sqrt(0.75f)) / 10, 1e-5f);
  // Across the axis, in front of the middle.
  ASSERT_TRUE(SweepCapsuleEdge(c, Vec(0, 0, 10), Edge(Vec(-3, 0, 5), Vec(3, 0, 5)), &f, &n));
  EXPECT_NEAR(f, 0.4f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(0, 0, -1)));
  EXPECT_FALSE(SweepCapsuleEdge(c, Vec(0, 0, 0), side));

  // An edge 0.5 below the bottom tip that crosses under the axis: across the
  // axis it already lies inside the capsule's circle, so the circle sweep
  // meets only something later in the move, while the bottom cap comes down
  // onto the edge well before.
  Capsule k(0.5f, 3, Vec(0, 0, 0), Vec(0, 0, 1)); // tips at z -1.5 and 1.5
  Edge under(Vec(-1, -1.5f, -2), Vec(2, 2, -2));
  Vec move(-2, -2.5f, -3);
  ASSERT_FALSE(Cuts(under, k));
  ASSERT_TRUE(SweepCapsuleEdge(k, move, under, &f, &n));
  EXPECT_NEAR(f, FirstTouch([&](Flt t) { return Cuts(under, k + move * t); }), 1.5f / 4000);
  EXPECT_NEAR(Dist(under, (k + move * f).edge()), k.r, 1e-4f);
  EXPECT_NEAR(n.length(), 1, 1e-5f);
  EXPECT_LT(Dot(n, move), 0);
  EXPECT_LE(Dot(n, move), 0);
}

TEST(CapsuleShapes, SweepCapsuleEdgeAgainstSimulation) {
  RoundShapesRng r(13);
  Int hits = 0;
  for (Int i = 0; i < 400; i++) {
    Capsule c(r(0.2f, 0.7f), r.vec(-1, 1), r.vec(-1, 1));
    Edge e(r.vec(-3, 3), r.vec(-3, 3));
    if (Dist(e, c) < 0.01f) continue;
    Vec move = r.vec(-6, 6);
    Flt f;
    Vec n;
    Bool hit = SweepCapsuleEdge(c, move, e, &f, &n);
    Flt sim = FirstTouch([&](Flt t) { return Cuts(e, c + move * t); });
    ASSERT_EQ(hit, sim >= 0) << i;
    if (!hit) continue;
    hits++;
    EXPECT_NEAR(f, sim, 1.5f / 4000) << i;
    EXPECT_NEAR(Dist(e, (c + move * f).edge()), c.r, 2e-3f) << i;
    EXPECT_NEAR(n.length(), 1, 1e-4f);
    EXPECT_LE(Dot(n, move), 1e-4f) << i; // against the move
  }
  EXPECT_GT(hits, 40);
}

TEST(CapsuleShapes, SweepCapsuleTri) {
  Tri t(Vec(-2, 0, -2), Vec(0, 0, 2), Vec(2, 0, -2)); // normal up
  ASSERT_TRUE(Equal(t.n, Vec(0, 1, 0)));
  Capsule c(0.5f, 3, Vec(0, 5, 0), !Vec(1, 1, 0));
  Flt f;
  Vec n;
  ASSERT_TRUE(SweepCapsuleTri(c, Vec(0, -10, 0), t, &f, &n)); // the face
  EXPECT_TRUE(Equal(n, Vec(0, 1, 0)));
  EXPECT_NEAR(DistCapsulePlane(c + Vec(0, -10, 0) * f, t.p[0], t.n), 0, 1e-5f);
  // From behind, moving away from the front: no contact even through the back.
  Capsule below = c - Vec(0, 10, 0);
  EXPECT_FALSE(SweepCapsuleTri(below, Vec(0, 10, 0), t));
  // Random moves against the front, against a small-step simulation.
  RoundShapesRng r(17);
  Int hits = 0;
  for (Int i = 0; i < 300; i++) {
    Capsule k(r(0.2f, 0.6f), r.vec(-3, 3) + Vec(0, 4, 0), r.vec(-3, 3) + Vec(0, 4, 0));
    if (DistCapsulePlane(k, t.p[0], t.n) < 0.01f) continue;
    Vec move = r.vec(-4, 4) - Vec(0, 4, 0);
    if (Dot(move, t.n) >= 0) continue;
    Bool hit = SweepCapsuleTri(k, move, t, &f, &n);
    Flt sim = FirstTouch([&](Flt s) { return Cuts(t, k + move * s); });
    ASSERT_EQ(hit, sim >= 0) << i;
    if (!hit) continue;
    hits++;
    EXPECT_NEAR(f, sim, 1.5f / 4000) << i;
  }
  EXPECT_GT(hits, 30);
}

// --- tubes -----------------------------------------------------------------------------------------
TEST(TubeShapes, SweepPointTubeCases) {
  Tube t(1, 4, Vec(0, 0, 0), Vec(0, 1, 0)); // caps at y = +-2
  Flt f;
  Vec n;
  ASSERT_TRUE(SweepPointTube(Vec(0.5f, 5, 0), Vec(0, -10, 0), t, &f, &n));
  EXPECT_NEAR(f, 0.3f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(0, 1, 0)));
  ASSERT_TRUE(SweepPointTube(Vec(0.5f, -5, 0), Vec(0, 10, 0), t, &f, &n));
  EXPECT_TRUE(Equal(n, Vec(0, -1, 0)));
  ASSERT_TRUE(SweepPointTube(Vec(5, 1, 0), Vec(-10, 0, 0), t, &f, &n));
  EXPECT_NEAR(f, 0.4f, 1e-6f);
  EXPECT_TRUE(Equal(n, Vec(1, 0, 0)));
  EXPECT_FALSE(SweepPointTube(Vec(2, 5, 0), Vec(0, -10, 0), t)); // along the axis outside the radius
  EXPECT_FALSE(SweepPointTube(Vec(5, 3, 0), Vec(-10, 0, 0), t));  // above the side
  f = 9;
  EXPECT_FALSE(SweepPointTube(Vec(1.5f, 5, 0), Vec(0, -10, 0), t, &f)); // the cap plane is crossed outside the rim
  EXPECT_EQ(f, 9);
  EXPECT_FALSE(SweepPointTube(Vec(5, 1, 0), Vec(0, 0, 0), t));
  RoundShapesRng r(19);
  Int hits = 0;
  for (Int i = 0; i < 400; i++) {
    Tube k(r(0.3f, 1), r(0.5f, 3), r.vec(-1, 1), r.dir());
    Vec p = r.vec(-4, 4), move = (k.pos + r.vec(-1.5f, 1.5f) - p) * r(0.5f, 2);
    if (Cuts(p, k)) continue;
    Bool hit = SweepPointTube(p, move, k, &f, &n);
    Flt sim = FirstTouch([&](Flt s) { return Cuts(p + move * s, k); });
    ASSERT_EQ(hit, sim >= 0) << i;
    if (!hit) continue;
    hits++;
    EXPECT_NEAR(f, sim, 1.5f / 4000) << i;
  }
  EXPECT_GT(hits, 40);
}

// Starting just touching, a zero move still makes no contact, and the outputs
// stay untouched.
TEST(RoundSweeps, ZeroMoveNeverHits) {
  const Vec zero(0, 0, 0);
  Edge e(Vec(0, 0, 0), Vec(4, 0, 0));
  Capsule c(1, 4, Vec(0, 0, 0), Vec(0, 1, 0));
  Tri t(Vec(-2, 0, -2), Vec(0, 0, 2), Vec(2, 0, -2));
  Flt f = 5;
  Vec n(7, 7, 7);
  EXPECT_FALSE(SweepBallEdge(Ball(1, Vec(2, 1, 0)), zero, e, &f, &n));
  Dbl fd = 5;
  EXPECT_FALSE(SweepBallEdge(BallD(1, VecD(2, 1, 0)), VecD(0, 0, 0), EdgeD(e), &fd));
  EXPECT_FALSE(SweepPointCapsule(Vec(1, 0, 0), zero, c, &f, &n));
  EXPECT_FALSE(SweepBallCapsule(Ball(1, Vec(2, 0, 0)), zero, c, &f, &n));
  EXPECT_FALSE(SweepCapsuleEdge(c, zero, Edge(Vec(1, -1, 0), Vec(1, 1, 0)), &f, &n));
  EXPECT_FALSE(SweepCapsuleTri(c + Vec(0, 2, 0), zero, t, &f, &n));
  EXPECT_FALSE(SweepPointTube(Vec(1, 0, 0), zero, Tube(1, 2, Vec(0, 0, 0), Vec(0, 1, 0)), &f, &n));
  EXPECT_EQ(f, 5);
  EXPECT_EQ(fd, 5);
  EXPECT_EQ(n, Vec(7, 7, 7));
}

// --- boxes of triangles, quads and pyramids ------------------------------------------------------
TEST(BoxShapes, BoxesOfCorners) {
  Tri t(Vec(1, -2, 3), Vec(-1, 4, 0), Vec(2, 0, -5));
  Box bt(t);
  EXPECT_EQ(bt.min, Vec(-1, -2, -5));
  EXPECT_EQ(bt.max, Vec(2, 4, 3));
  Quad q(Vec(0, 0, 0), Vec(1, 5, 0), Vec(-3, 1, 2), Vec(0, 0, -1));
  Box bq(q);
  EXPECT_EQ(bq.min, Vec(-3, 0, -1));
  EXPECT_EQ(bq.max, Vec(1, 5, 2));
  Pyramid p(0.5f, 2, Vec(1, 1, 1), Vec(0, 0, 1));
  Box bp(p);
  EXPECT_TRUE(Equal(bp.min, Vec(0, 0, 1)));
  EXPECT_TRUE(Equal(bp.max, Vec(2, 2, 3)));
  BoxD dt{TriD(t)};
  EXPECT_EQ(dt.min, VecD(-1, -2, -5));
  EXPECT_EQ(dt.max, VecD(2, 4, 3));
  BoxD dq(QuadD(VecD(0, 0, 0), VecD(1, 5, 0), VecD(-3, 1, 2), VecD(0, 0, -1)));
  EXPECT_EQ(dq.min, VecD(-3, 0, -1));
  EXPECT_EQ(dq.max, VecD(1, 5, 2));
}
} // namespace
