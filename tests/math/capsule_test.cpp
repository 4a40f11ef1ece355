// Capsules, tubes and tori.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/str.h"
#include "math/capsule.h"
#include "math/matrix.h"
#include "math/torus.h"
#include "math/tube.h"

using namespace MV;

namespace {
// Used where normalising or rotating rounds the result. Values that come out exactly are compared
// with EXPECT_EQ instead, so a change in the arithmetic shows up there first.
Bool Near(const Vec& a, const Vec& b, Flt eps = 1e-5f) { return Equal(a, b, eps); }
std::string Txt(const Str& s) {
  // The named local keeps the converted buffer alive until std::string has copied it. The null
  // check matters because building a std::string from a null pointer is undefined.
  Str8 t(s);
  return t() ? t() : "";
}

// --- capsules -------------------------------------------------------------------------------
TEST(Capsule, ConstructionFromEnds) {
  // The ends differ by (0, 4, 3), length 5, so up is (0, 0.8, 0.6). They are the centres of the
  // end balls, not the tips, so h is 5 + 2 * 0.5 = 6.
  const Vec from(1, 2, 3), to(1, 6, 6);
  Capsule c(0.5f, from, to);
  EXPECT_TRUE(Near(c.pointD(), from));
  EXPECT_TRUE(Near(c.pointU(), to));
  EXPECT_EQ(c.pos, Vec(1, 4, 4.5f));
  EXPECT_TRUE(Near(c.up, Vec(0, 0.8f, 0.6f)));
  EXPECT_NEAR(c.h, 6, 1e-6f);
  EXPECT_EQ(c.ballU().r, 0.5f);
  EXPECT_TRUE(Near(c.ballD().pos, from));
  EXPECT_TRUE(Near(c.edge().p[1], to));
  // setEdge takes the tips.
  c.setEdge(0.5f, from, to);
  // With the same two points taken as tips, h is their distance 5 and the inner segment is only 5
  // - 2 * 0.5 = 4 long. The ends therefore have to be pushed out by r along up to get the points
  // back.
  EXPECT_NEAR(c.h, 5, 1e-6f);
  EXPECT_TRUE(Near(c.pointD() - c.up * c.r, from));
  EXPECT_TRUE(Near(c.pointU() + c.up * c.r, to));
  // Equal ends: a ball with a zero axis.
  c.set(2, from, from);
  // There is no direction to normalise, so up stays zero rather than becoming NaN. h is still 2r =
  // 4, and both ends fall on pos because the offset along a zero axis vanishes.
  EXPECT_EQ(c.up, Vec(0, 0, 0));
  EXPECT_EQ(c.h, 4);
  EXPECT_EQ(c.pointD(), from);
  EXPECT_EQ(c.set(1, 3, Vec(0, 0, 0), Vec(0, 1, 0)).h, 3);
}

TEST(Capsule, MeasuresAndText) {
  Capsule c(1, 4, Vec(0, 0, 0), Vec(0, 1, 0));
  // With r = 1 and h = 4 the two parts are 4 pi and 4 pi, which fold into 2 pi r h = 8 pi.
  EXPECT_EQ(c.area(), Flt(PI2D * 4));                           // the side 2 pi r (h - 2r) and the ball 4 pi r^2
  // The two parts fold into pi r^2 (h - 2r/3). The comparison is exact, so the precision of the
  // 2/3 matters: it is a single-precision constant widened to double, and the product is rounded
  // to Flt at the end.
  EXPECT_EQ(c.volume(), Flt(PID * (4 - Dbl(0.6666667f))));       // pi r^2 (h - 2r) + 4/3 pi r^3
  EXPECT_NEAR(Capsule(2, 4, Vec(), Vec(0, 1, 0)).volume(), Flt(4.1887902047863905 * 8), 1e-4f); // a ball
  EXPECT_EQ(Txt(Capsule(0.5f, 2, Vec(1, 2, 3), Vec(0, 1, 0)).asText()),
            "Radius: 0.500, Height: 2.000, Pos: 1.000, 2.000, 3.000, Up: 0.000, 1.000, 0.000");
  // nearest: the point furthest along -n.
  Capsule d(1, 6, Vec(0, 0, 0), Vec(0, 1, 0));
  // n points up, so the lower inner end at y = -2 is chosen and then moved by r against n, giving
  // -3.
  EXPECT_EQ(d.nearest(Vec(0, 1, 0)), Vec(0, -3, 0));
  EXPECT_EQ(d.nearest(Vec(0, -1, 0)), Vec(0, 3, 0));
  EXPECT_EQ(d.nearest(Vec(1, 0, 0)), Vec(-1, 0, 0)); // up across n: no shift along the axis
  // The lower inner end (0, -2, 0) is moved by r = 1 against n, which is about (0.7071, 0.7071,
  // 0).
  EXPECT_TRUE(Near(d.nearest(!Vec(1, 1, 0)), Vec(-0.70710677f, -2.70710677f, 0)));
}

TEST(Capsule, Transforms) {
  const Capsule c(1, 4, Vec(1, 2, 3), Vec(0, 1, 0));
  EXPECT_EQ((c + Vec(1, 0, 0)).pos, Vec(2, 2, 3));
  EXPECT_EQ((c - Vec(1, 0, 0)).pos, Vec(0, 2, 3));
  // += on the radius keeps h: the inner segment shortens by twice the amount.
  Capsule a = c;
  a += 0.1f;
  // The inner segment goes from 4 - 2 = 2 to 4 - 2.2 = 1.8, while the tips stay where they were.
  EXPECT_EQ(a.r, 1.1f);
  EXPECT_EQ(a.h, 4);
  EXPECT_NEAR(a.edge().length(), c.edge().length() - 0.2f, 1e-6f);
  a -= 0.1f;
  EXPECT_NEAR(a.r, 1, 1e-6f);
  // extend keeps the inner segment.
  a = c;
  a.extend(0.1f);
  EXPECT_EQ(a.r, 1.1f);
  // h has to grow by twice the amount, 4 + 0.2, so that 4.2 - 2 * 1.1 is still 2.
  EXPECT_NEAR(a.h, 4.2f, 1e-6f);
  EXPECT_NEAR(a.edge().length(), c.edge().length(), 1e-6f);
  Capsule s = c * 2;
  EXPECT_EQ(s.r, 2);
  EXPECT_EQ(s.h, 8);
  EXPECT_EQ(s.pos, Vec(2, 4, 6));
  EXPECT_EQ(s.up, c.up);
  EXPECT_EQ((c / 2).h, 2);
  EXPECT_EQ((c / 2).pos, Vec(0.5f, 1, 1.5f));
  // A matrix stretching y by 3: the axis grows by 3, the radius by the largest scale.
  Capsule m = c * Matrix3(Vec(2, 3, 1));
  EXPECT_EQ(m.up, Vec(0, 1, 0));
  // h is 4 * 3 = 12 from the stretch along up, and r is 1 * 3 from the largest of the scales 2, 3
  // and 1. The two are scaled separately, so a matrix that stretches only across the axis would
  // change r and leave h.
  EXPECT_EQ(m.h, 12);
  EXPECT_EQ(m.r, 3);
  EXPECT_EQ(m.pos, Vec(2, 6, 3));
  // A turn and a move keep the shape, moving the ends with the matrix.
  Matrix t(Matrix3().setRotateX(0.7f), Vec(5, 0, 0));
  Capsule r = c * t;
  EXPECT_TRUE(Near(r.pointD(), c.pointD() * t));
  EXPECT_TRUE(Near(r.pointU(), c.pointU() * t));
  EXPECT_NEAR(r.h, 4, 1e-5f);
  EXPECT_NEAR(r.up.length(), 1, 1e-6f);
}

TEST(Capsule, TestsAndDistances) {
  const Capsule c(1, 6, Vec(0, 0, 0), Vec(0, 1, 0)); // inner segment y from -2 to 2
  struct PRow { Vec p; Bool cuts; Flt dist; };
  // Surface points count as cutting, with distance 0. For (3, 6, 0) the nearest inner point is the
  // end (0, 2, 0), which is 5 away by 3-4-5, less r gives 4. (0.7, 2.7, 0) is about 0.99 from that
  // end, just inside the rounded cap.
  const PRow points[] = {
      {Vec(0, 0, 0), true, 0},  {Vec(1, 1.5f, 0), true, 0}, {Vec(0, 3, 0), true, 0},   {Vec(0, 3.5f, 0), false, 0.5f},
      {Vec(3, 0, 0), false, 2}, {Vec(0, -5, 0), false, 2},  {Vec(3, 6, 0), false, 4}, {Vec(0.7f, 2.7f, 0), true, 0},
  };
  for (const PRow& r : points) {
    EXPECT_EQ(Cuts(r.p, c), r.cuts) << r.p.x << " " << r.p.y;
    EXPECT_NEAR(Dist(r.p, c), r.dist, 1e-5f) << r.p.x << " " << r.p.y;
  }
  struct ERow { Edge e; Bool cuts; Flt dist; };
  // The last two rows are parallel to the axis, where the closest points of the two lines are not
  // unique and the ends must decide. Above the tip the gap is 5 - 2 - 1 = 2.
  const ERow edges[] = {
      {Edge(Vec(-5, 0, 0), Vec(5, 0, 0)), true, 0},
      {Edge(Vec(-5, 0, 1), Vec(5, 0, 1)), true, 0}, // touching the side
      {Edge(Vec(-5, 5, 0), Vec(5, 5, 0)), false, 2},
      {Edge(Vec(3, -10, 0), Vec(3, 10, 0)), false, 2}, // parallel beside
      {Edge(Vec(0, 5, 0), Vec(0, 9, 0)), false, 2},    // on the axis above
  };
  for (const ERow& r : edges) {
    EXPECT_EQ(Cuts(r.e, c), r.cuts) << Txt(r.e.asText());
    EXPECT_NEAR(Dist(r.e, c), r.dist, 1e-5f) << Txt(r.e.asText());
  }
  struct BRow { Ball b; Bool cuts; Flt dist; };
  // The second ball touches the top cap: its centre is 1.5 from the inner end at y = 2, exactly
  // the sum of the radii.
  const BRow balls[] = {
      {Ball(1, Vec(2, 0, 0)), true, 0},   {Ball(0.5f, Vec(0, 3.5f, 0)), true, 0}, {Ball(1, Vec(0, 6, 0)), false, 2},
      {Ball(0.5f, Vec(3, 1, 0)), false, 1.5f},
  };
  for (const BRow& r : balls) {
    EXPECT_EQ(Cuts(r.b, c), r.cuts);
    EXPECT_NEAR(Dist(r.b, c), r.dist, 1e-5f);
  }
  struct CRow { Capsule o; Bool cuts; Flt dist; };
  // Each distance is that of the inner segments less both radii. Across the top this is 5 - 2 = 3
  // between segments, less 1 and 0.5, giving 1.5.
  const CRow capsules[] = {
      {Capsule(1, 6, Vec(2, 0, 0), Vec(0, 1, 0)), true, 0},   // side by side, touching
      {Capsule(1, 6, Vec(4, 1, 0), Vec(0, 1, 0)), false, 2},
      {Capsule(0.5f, 4, Vec(0, 0, 3), Vec(1, 0, 0)), false, 1.5f}, // crossing at a distance
      {Capsule(0.5f, 4, Vec(0, 5, 0), Vec(1, 0, 0)), false, 1.5f}, // across the top
      {Capsule(0.5f, 4, Vec(0, 0, 0), Vec(0, 0, 1)), true, 0},     // through the middle
  };
  for (const CRow& r : capsules) {
    EXPECT_EQ(Cuts(r.o, c), r.cuts) << Txt(r.o.asText());
    // Both orders are checked, since the result must not depend on which capsule comes first.
    EXPECT_EQ(Cuts(c, r.o), r.cuts) << Txt(r.o.asText());
    EXPECT_NEAR(Dist(r.o, c), r.dist, 1e-5f) << Txt(r.o.asText());
    EXPECT_NEAR(Dist(c, r.o), r.dist, 1e-5f) << Txt(r.o.asText());
  }
}

TEST(Capsule, PlaneDistanceIsOfTheLowestPoint) {
  const Plane ground(Vec(0, 0, 0), Vec(0, 1, 0));
  // The lower inner end is at 5 - 1 = 4, less r gives 3. Flipping up in the next case swaps the
  // ends, and the lower one must still be picked.
  EXPECT_EQ(Dist(Capsule(1, 4, Vec(0, 5, 0), Vec(0, 1, 0)), ground), 3);
  EXPECT_EQ(Dist(Capsule(1, 4, Vec(0, 5, 0), Vec(0, -1, 0)), ground), 3);
  // Plane distances are signed and not clamped at 0, unlike the distances to points, edges, balls
  // and capsules: 1.5 - 1 - 1 = -0.5.
  EXPECT_EQ(Dist(Capsule(1, 4, Vec(0, 1.5f, 0), Vec(0, 1, 0)), ground), -0.5f);
  // Lying across the plane, tilted: negative.
  Capsule across(0.5f, Vec(-2, -1, 0), Vec(2, 1, 0));
  EXPECT_NEAR(Dist(across, ground), -1.5f, 1e-6f);
  // Lying flat above it.
  EXPECT_EQ(DistCapsulePlane(Capsule(0.5f, 6, Vec(0, 2, 0), Vec(1, 0, 0)), Vec(0, 1, 0), Vec(0, 1, 0)), 0.5f);
}

TEST(Capsule, PlaneSweep) {
  const Plane ground(Vec(0, 0, 0), Vec(0, 1, 0));
  const Capsule c(1, 4, Vec(0, 4, 0), Vec(0, 1, 0)); // lowest point (0, 2, 0)
  Flt f = -1;
  Vec at;
  // The lowest point is 2 above the plane and the move goes down 4, so contact comes at fraction
  // 0.5. The contact point is (0, 2, 0) plus half the move, (1, 0, 0).
  EXPECT_TRUE(SweepCapsulePlane(c, Vec(2, -4, 0), ground, &f, &at));
  EXPECT_EQ(f, 0.5f);
  EXPECT_TRUE(Near(at, Vec(1, 0, 0)));
  EXPECT_FALSE(SweepCapsulePlane(c, Vec(0, -1, 0), ground, &f)); // stops short
  EXPECT_FALSE(SweepCapsulePlane(c, Vec(0, 1, 0), ground, &f));  // away
  EXPECT_FALSE(SweepCapsulePlane(c, Vec(3, 0, 0), ground, &f));  // along
  EXPECT_FALSE(SweepCapsulePlane(c, Vec(0, 0, 0), ground, &f));  // no move
  // A tilted capsule meets the plane with its lower cap.
  Capsule tilted(0.5f, Vec(0, 3, 0), Vec(2, 4, 0));
  // The lower inner end is (0, 3, 0), so the lowest point is at y = 2.5 and a drop of 5 meets the
  // plane halfway.
  EXPECT_TRUE(SweepCapsulePlane(tilted, Vec(0, -5, 0), ground, &f, &at));
  EXPECT_NEAR(f, 0.5f, 1e-6f);
  EXPECT_TRUE(Near(at, Vec(0, 0, 0)));
}

// With h = 2r the capsule is a ball: every test and distance agrees with the ball forms.
TEST(Capsule, ShortestCapsuleIsABall) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<Flt> c(-3, 3);
  const Capsule cap(1.2f, 2.4f, Vec(0.3f, -0.2f, 0.5f), !Vec(1, 2, 3));
  const Ball ball(1.2f, cap.pos);
  for (Int i = 0; i < 500; i++) {
    Vec p(c(rng), c(rng), c(rng)), q(c(rng), c(rng), c(rng));
    Edge e(p, q);
    Ball b(Abs(c(rng)) * 0.3f, q);
    Capsule other(0.3f, p, q);
    ASSERT_EQ(Cuts(p, cap), Cuts(p, ball));
    ASSERT_NEAR(Dist(p, cap), Dist(p, ball), 1e-5f);
    ASSERT_EQ(Cuts(e, cap), Cuts(e, ball));
    ASSERT_NEAR(Dist(e, cap), Dist(e, ball), 1e-5f);
    ASSERT_EQ(Cuts(b, cap), Cuts(b, ball));
    ASSERT_NEAR(Dist(b, cap), Dist(b, ball), 1e-5f);
    // Capsule against ball reduces to the inner segment of other against the ball, less other.r.
    // Max turns an overlap into 0, as Dist does for capsules.
    ASSERT_NEAR(Dist(other, cap), Max(Dist(other.edge(), ball) - other.r, 0.0f), 1e-5f);
    Plane pl(q, !p);
    ASSERT_NEAR(Dist(cap, pl), Dist(ball, pl), 1e-5f);
  }
}

// Distances against brute force: the nearest of many points along the inner segment.
TEST(Capsule, DistancesAgreeWithSampling) {
  std::mt19937 rng(32);
  std::uniform_real_distribution<Flt> c(-4, 4), rad(0.1f, 1.5f);
  auto along = [](const Edge& e, Int i, Int n) { return e.lerp(Flt(i) / n); };
  for (Int k = 0; k < 200; k++) {
    Capsule a(rad(rng), Vec(c(rng), c(rng), c(rng)), Vec(c(rng), c(rng), c(rng)));
    Capsule b(rad(rng), Vec(c(rng), c(rng), c(rng)), Vec(c(rng), c(rng), c(rng)));
    Vec p(c(rng), c(rng), c(rng));
    const Int n = 400;
    Flt dp = 1e9f, dab = 1e9f;
    Edge sa = a.edge(), sb = b.edge();
    for (Int i = 0; i <= n; i++) {
      dp = Min(dp, Dist(p, along(sa, i, n)));
      // Only a is sampled. The distance from each sample to the whole of sb is computed directly,
      // so one loop is enough.
      dab = Min(dab, Dist(along(sa, i, n), sb));
    }
    // The nearest sample lies within half a step of the true nearest point, so the sampled minimum
    // is too large by at most that much. One step is thus a sufficient tolerance.
    Flt step = sa.length() / n;
    ASSERT_NEAR(Dist(p, a), Max(dp - a.r, 0.0f), step) << k;
    // Sampling can only overestimate a minimum, so the computed distance may not exceed it except
    // by rounding. This one-sided check is much tighter than the one above.
    ASSERT_LE(Dist(p, a), Max(dp - a.r, 0.0f) + 1e-5f) << k;
    ASSERT_NEAR(Dist(a, b), Max(dab - a.r - b.r, 0.0f), step) << k;
    ASSERT_LE(Dist(a, b), Max(dab - a.r - b.r, 0.0f) + 1e-5f) << k;
    ASSERT_NEAR(Dist(a, b), Dist(b, a), 1e-5f) << k;
  }
}

// --- tubes --------------------------------------------------------------------------------------
TEST(Tube, ConstructionMeasuresAndTransforms) {
  Tube t(1, 2, Vec(1, 2, 3), Vec(0, 0, 1));
  EXPECT_EQ(t.pointD(), Vec(1, 2, 2));
  EXPECT_EQ(t.pointU(), Vec(1, 2, 4));
  EXPECT_EQ(t.edge().p[0], t.pointD());
  // The side 2 pi r h = 4 pi and the two flat caps 2 pi r^2 = 2 pi add up to 6 pi. Here h is the
  // full height between the caps, with no rounded ends.
  EXPECT_EQ(t.area(), Flt(PI2D * 3));
  EXPECT_EQ(t.volume(), Flt(PID * 2));
  EXPECT_EQ(Txt(t.asText()), "Radius: 1.000, Height: 2.000, Pos: 1.000, 2.000, 3.000, Up: 0.000, 0.000, 1.000");
  // This overwrites t, and the checks below rely on the new size and on its position at the
  // origin.
  EXPECT_EQ(t.set(2, 4, Vec(0, 0, 0), Vec(0, 1, 0)).r, 2);
  Tube e = t;
  e.extend(0.5f);
  EXPECT_EQ(e.r, 2.5f);
  // Each cap moves out by 0.5, so h grows by twice the amount, from 4 to 5.
  EXPECT_EQ(e.h, 5);
  EXPECT_EQ((t + Vec(1, 1, 1)).pos, Vec(1, 1, 1));
  EXPECT_EQ((t - Vec(1, 1, 1)).pos, Vec(-1, -1, -1));
  EXPECT_EQ((t * 2).h, 8);
  EXPECT_EQ((t / 2).r, 1);
  Tube m = t * Matrix(Matrix3(Vec(1, 0.5f, 1)), Vec(0, 1, 0));
  // h follows the scale along up, 4 * 0.5 = 2, while r takes the largest scale, 1, and stays 2.
  EXPECT_EQ(m.h, 2);
  EXPECT_EQ(m.r, 2);
  EXPECT_EQ(m.up, Vec(0, 1, 0));
  EXPECT_EQ(m.pos, Vec(0, 1, 0));
  Tube r = t * Matrix3().setRotateZ(PI_2);
  EXPECT_TRUE(Near(r.up, Vec(-1, 0, 0)));
  EXPECT_NEAR(r.h, 4, 1e-6f);
}

TEST(Tube, PointTest) {
  const Tube t(1, 2, Vec(0, 0, 0), Vec(0, 1, 0));
  struct Row { Vec p; Bool in; };
  // Side, caps and rim belong to the tube. The rim point has 0.6^2 + 0.8^2 = 1 and y = 1, so it is
  // on both limits at once.
  const Row rows[] = {
      {Vec(0, 0, 0), true},      {Vec(1, 0, 0), true},     {Vec(0.6f, 1, 0.8f), true}, // the rim
      {Vec(0, -1, 0), true},     {Vec(0, 1.01f, 0), false}, {Vec(0.8f, 0, 0.8f), false},
      {Vec(0.5f, -1.5f, 0), false},
  };
  for (const Row& r : rows) EXPECT_EQ(Cuts(r.p, t), r.in) << r.p.x << " " << r.p.y << " " << r.p.z;
}

TEST(Tube, SegmentTest) {
  const Tube t(1, 2, Vec(0, 0, 0), Vec(0, 1, 0));
  struct Row { const char* what; Edge e; Bool cuts; };
  // The slab between the caps and the radius must hold at the same point of the segment. Testing
  // the closest approach to the axis over the whole segment would wrongly accept the rows that
  // come near only above or below.
  const Row rows[] = {
      {"wholly above", Edge(Vec(-5, 1.5f, 0), Vec(5, 1.5f, 0)), false},
      {"wholly below", Edge(Vec(0, -3, 0), Vec(0, -1.2f, 0)), false},
      {"crossing the side", Edge(Vec(-5, 0.5f, 0), Vec(5, 0.5f, 0)), true},
      {"touching the side", Edge(Vec(-5, 0.5f, 1), Vec(5, 0.5f, 1)), true},
      {"beside", Edge(Vec(-5, 0, 1.1f), Vec(5, 0, 1.1f)), false},
      {"along the axis through", Edge(Vec(0, -5, 0), Vec(0, 5, 0)), true},
      {"inside", Edge(Vec(0.1f, 0.1f, 0), Vec(0.2f, -0.3f, 0)), true},
      {"into the top cap", Edge(Vec(0.3f, 3, 0), Vec(0.3f, 0.9f, 0.1f)), true},
      {"slanting down outside", Edge(Vec(-2, 4, 0), Vec(2, -4, 0.9f)), true},
      // Above the cap it comes near the axis, but within the slab it stays 1.25 away.
      {"near only above the cap", Edge(Vec(0.5f, 1.5f, 0), Vec(2, 0.5f, 0)), false},
      {"near only below", Edge(Vec(0.5f, -1.5f, 0), Vec(2, -0.5f, 0)), false},
      {"down the outside, parallel", Edge(Vec(1.5f, 3, 0), Vec(1.5f, -3, 0)), false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Cuts(r.e, t), r.cuts) << r.what;
    // Swapping the ends must not change the answer, whichever end the clipping to the slab meets
    // first.
    Edge back(r.e.p[1], r.e.p[0]);
    EXPECT_EQ(Cuts(back, t), r.cuts) << r.what << " (reversed)";
  }
}

// Random segments against sampling their points with the point test.
TEST(Tube, SegmentTestAgreesWithSampling) {
  std::mt19937 rng(33);
  std::uniform_real_distribution<Flt> c(-3, 3);
  const Tube t(1, 2, Vec(0.2f, 0.1f, -0.3f), !Vec(1, 2, 0.5f));
  // Counts the segments that were really compared, so that the skip below cannot quietly empty the
  // test.
  Int agreed = 0;
  for (Int k = 0; k < 1000; k++) {
    Edge e(Vec(c(rng), c(rng), c(rng)), Vec(c(rng), c(rng), c(rng)));
    Bool sampled = false, near_boundary = false;
    const Int n = 2000;
    for (Int i = 0; i <= n; i++) {
      Vec p = e.lerp(Flt(i) / n);
      if (Cuts(p, t)) sampled = true;
      Tube grown = t, shrunk = t;
      grown.extend(0.01f);
      shrunk.extend(-0.01f);
      // A sample inside the grown tube but outside the shrunk one lies in a thin shell around the
      // surface.
      if (Cuts(p, grown) != Cuts(p, shrunk)) near_boundary = true;
    }
    // A sample inside the tube proves a cut, so only misses near the surface are skipped. Samples
    // are at most about 10.4 / 2000 = 0.0052 apart, so a segment that dips into the tube between
    // two samples leaves one within 0.01 of it, in the shell, and is skipped rather than reported
    // as a false failure.
    if (near_boundary && !sampled) continue; // too close to decide by sampling
    ASSERT_EQ(Cuts(e, t), sampled) << k;
    agreed++;
  }
  EXPECT_GT(agreed, 800);
}

// --- tori ----------------------------------------------------------------------------------------
TEST(Torus, ConstructionMeasuresAndTransforms) {
  Torus t(2, 0.5f, Vec(1, 2, 3), Vec(0, 1, 0));
  // Area is 4 pi^2 R r and volume 2 pi^2 R r^2, with R = 2 and r = 0.5.
  EXPECT_EQ(t.area(), 2 * 0.5f * 39.47842f);
  EXPECT_EQ(t.volume(), 2 * 0.5f * 0.5f * 19.73921f);
  EXPECT_EQ(Txt(t.asText()), "MainRadius: 2.000, TubeRadius: 0.500, Pos: 1.000, 2.000, 3.000, Up: 0.000, 1.000, 0.000");
  Torus e = t;
  e.extend(0.25f);
  // extend thickens only the tube; the ring it runs along keeps its radius.
  EXPECT_EQ(e.R, 2);
  EXPECT_EQ(e.r, 0.75f);
  EXPECT_EQ((t + Vec(1, 0, 0)).pos, Vec(2, 2, 3));
  EXPECT_EQ((t - Vec(1, 0, 0)).pos, Vec(0, 2, 3));
  Torus s = t * 2;
  EXPECT_EQ(s.R, 4);
  EXPECT_EQ(s.r, 1);
  EXPECT_EQ(s.pos, Vec(2, 4, 6));
  EXPECT_EQ(s.up, t.up);
  EXPECT_EQ((t / 2).R, 1);
  // up is normalised and its former length discarded; both radii by the largest scale.
  Torus m = t * Matrix(Matrix3(Vec(1, 3, 2)), Vec(0, 0, 1));
  EXPECT_EQ(m.up, Vec(0, 1, 0));
  EXPECT_EQ(m.R, 6);
  EXPECT_EQ(m.r, 1.5f);
  EXPECT_EQ(m.pos, Vec(1, 6, 7));
  Torus r = t * Matrix3().setRotateX(PI_2);
  EXPECT_TRUE(Near(r.up, Vec(0, 0, 1)));
  EXPECT_NEAR(r.R, 2, 1e-6f);
  // set returns the torus after overwriting it, so it comes last, once the checks on the original
  // t are done.
  EXPECT_EQ(t.set(3, 1, Vec(0, 0, 0), Vec(1, 0, 0)).R, 3);
}
} // namespace
