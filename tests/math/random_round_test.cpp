// Random points in and on balls, tubes, capsules and tori.
#include <gtest/gtest.h>

#include "math/capsule.h"
#include "math/matrix.h"
#include "math/random.h"
#include "math/random_seeds.h"
#include "math/torus.h"
#include "math/tube.h"

using namespace MV;

namespace {
Bool Near(const Vec& a, const Vec& b, Flt eps = 1e-5f) { return Equal(a, b, eps); }

// How many draws one call makes.
template <typename F> Int Draws(F&& call) {
  // Both generators start from the same seed; only r goes through the call, and ref is then
  // stepped one draw at a time until the states match. The comparison comes before the step, so a
  // call that draws nothing gives 0.
  const Randomizer seed(5, 55, 555);
  Randomizer r = seed;
  call(r);
  Randomizer ref = seed;
  for (Int n = 0; n < 10; n++) {
    if (SameState(ref, r)) return n;
    ref();
  }
  // No match after 0 to 9 draws; -1 equals none of the expected counts, so the check fails.
  return -1;
}

TEST(RandomRound, DrawCounts) {
  const Ball ball(1, Vec(0, 0, 0));
  const Tube tube(1, 2, Vec(0, 0, 0), Vec(0, 1, 0));
  const Torus torus(2, 0.5f, Vec(0, 0, 0), Vec(0, 1, 0));
  EXPECT_EQ(Draws([&](Randomizer& r) { r.sphere(ball, -1, 1); }), 2);
  EXPECT_EQ(Draws([&](Randomizer& r) { r(ball, true); }), 3);
  EXPECT_EQ(Draws([&](Randomizer& r) { r(ball, false); }), 2);
  EXPECT_EQ(Draws([&](Randomizer& r) { r(tube, true); }), 3);
  EXPECT_EQ(Draws([&](Randomizer& r) { r(tube, false); }), 2);
  EXPECT_EQ(Draws([&](Randomizer& r) { r(torus, true); }), 3);
  EXPECT_EQ(Draws([&](Randomizer& r) { r(torus, false); }), 2);
  // One draw picks the part, then the tube's or the ball's draws.
  const Capsule capsule(1, 6, Vec(0, 0, 0), Vec(0, 1, 0));
  for (Bool inside : {true, false}) {
    Randomizer z = FIRST_DRAW_ZERO, o = FIRST_DRAW_ONES, zr = FIRST_DRAW_ZERO, orf = FIRST_DRAW_ONES;
    z(capsule, inside); // u = 0: a cap
    o(capsule, inside); // u = 1: the tube
    // One draw for the part plus three inside or two on the surface, the same total whichever part
    // was picked.
    for (Int i = 0; i < (inside ? 4 : 3); i++) { zr(); orf(); }
    EXPECT_TRUE(SameState(z, zr)) << inside;
    EXPECT_TRUE(SameState(o, orf)) << inside;
  }
}

// The draws land in the documented places.
TEST(RandomRound, DrawOrder) {
  const Randomizer seed(8, 88, 888);
  {
    Randomizer r = seed, ref = seed;
    Ball b(2, Vec(1, 2, 3));
    Vec p = r.sphere(b, -0.5f, 0.25f);
    // Declarators are evaluated left to right, so the angle takes the first draw and the height
    // the second. Swapping them would break the exact comparison below.
    Flt phi = ref.f() * PI2, y = ref.f(-0.5f, 0.25f), h = Sqrt(1 - y * y);
    EXPECT_EQ(p, b.pos + Vec(h * Cos(phi), y, h * Sin(phi)) * 2.0f);
  }
  {
    Randomizer r = seed, ref = seed;
    Ball b(2, Vec(1, 2, 3));
    Vec p = r(b, true);
    // The volume within a distance grows with its cube, hence the cube root: a draw of 1/8 gives
    // half the radius, here 1.
    Flt phi = ref.f() * PI2, y = ref.f() * 2 - 1, h = Sqrt(1 - y * y), d = Cbrt(ref.f()) * 2;
    EXPECT_EQ(p, b.pos + Vec(h * Cos(phi), y, h * Sin(phi)) * d);
  }
  {
    Randomizer r = seed, ref = seed;
    Tube t(1.5f, 4, Vec(1, 0, 0), Vec(0, 0, 1));
    Vec p = r(t, true);
    // The area of a disc grows with the square of the distance, so a draw of 0.25 gives 0.5 * 1.5
    // = 0.75. The last draw is centred to run from -2 to 2 along the axis.
    Flt phi = ref.f() * PI2, d = Sqrt(ref.f()) * 1.5f, a = 4 * (ref.f() - 0.5f);
    Vec pp = PerpN(t.up), q = Cross(t.up, pp);
    EXPECT_TRUE(Near(p, t.pos + q * (Cos(phi) * d) + pp * (Sin(phi) * d) + t.up * a));
  }
  {
    Randomizer r = seed, ref = seed;
    Torus t(3, 1, Vec(0, 1, 0), Vec(0, 1, 0));
    Vec p = r(t, false);
    Flt phi = ref.f() * PI2, a = ref.f() * PI2;
    // In the frame with y = up: the ring turned by a about up.
    Matrix m;
    m.setPosUp(t.pos, t.up).rotateYVec(a);
    // phi runs round the cross-section of radius 1: 0 gives the outer rim at 4 from the axis, PI
    // the inner rim at 2.
    EXPECT_TRUE(Near(p, Vec(3 + Cos(phi), Sin(phi), 0) * m));
  }
}

TEST(RandomRound, SphereBandsAndPoles) {
  Randomizer r(3, 4, 5);
  const Ball b(2, Vec(1, 1, 1));
  // Equal limits fix the height whatever is drawn, so the ring radius h is 0 and the point is the
  // pole, 1 + 2 = 3 in y.
  EXPECT_TRUE(Near(r.sphere(b, 1, 1), Vec(1, 3, 1)));
  EXPECT_TRUE(Near(r.sphere(b, -1, -1), Vec(1, -1, 1)));
  for (Int i = 0; i < 1000; i++) {
    Vec p = r.sphere(b, -0.2f, 0.4f);
    ASSERT_NEAR(Dist(p, b.pos), 2, 1e-5f);
    // The limits are fractions of the radius: -0.2 * 2 = -0.4 and 0.4 * 2 = 0.8 from the centre.
    ASSERT_GE(p.y - 1, -0.4f - 1e-5f);
    ASSERT_LE(p.y - 1, 0.8f + 1e-5f);
  }
}

// Where the points land, and that they spread by volume or area.
TEST(RandomRound, BallPoints) {
  Randomizer r(10, 20, 30);
  const Ball b(2, Vec(-1, 0, 3));
  Int inner = 0, upper = 0;
  const Int n = 20000;
  for (Int i = 0; i < n; i++) {
    Vec in = r(b, true), on = r(b, false);
    ASSERT_TRUE(Cuts(in, Ball(2 + 1e-5f, b.pos)));
    ASSERT_NEAR(Dist(on, b.pos), 2, 1e-5f);
    // Half the radius holds (1/2)^3 = 1/8 of the volume.
    inner += Dist(in, b.pos) < 1;
    upper += on.y > 1; // a zone of height 1 of 4: a quarter of the area
  }
  // The standard deviation of this share is about 0.0023 for 20000 points, so 0.01 leaves room for
  // chance; the fixed seed makes the result repeatable.
  EXPECT_NEAR(Dbl(inner) / n, 1.0 / 8, 0.01);
  EXPECT_NEAR(Dbl(upper) / n, 1.0 / 4, 0.01);
}

TEST(RandomRound, TubePoints) {
  Randomizer r(11, 21, 31);
  const Tube t(1, 3, Vec(0, 1, 0), !Vec(1, 1, 0));
  Int inner = 0;
  const Int n = 20000;
  for (Int i = 0; i < n; i++) {
    Vec in = r(t, true), on = r(t, false);
    Tube grown = t;
    grown.extend(1e-5f);
    ASSERT_TRUE(Cuts(in, grown));
    ASSERT_NEAR(DistPointStr(on, t.pos, t.up), 1, 1e-5f); // the side wall only
    ASSERT_LE(Abs(DistPointPlane(on, t.pos, t.up)), 1.5f + 1e-5f);
    // Half the radius covers a quarter of the cross-section.
    inner += DistPointStr(in, t.pos, t.up) < 0.5f;
  }
  EXPECT_NEAR(Dbl(inner) / n, 0.25, 0.01);
}

TEST(RandomRound, CapsulePoints) {
  Randomizer r(12, 22, 32);
  const Capsule c(1, 6, Vec(0, 0, 1), !Vec(0, 1, 1)); // tube 4 long between the caps
  const Int n = 40000;
  Int caps_in = 0, caps_on = 0, top = 0, bottom = 0;
  for (Int i = 0; i < n; i++) {
    Vec in = r(c, true), on = r(c, false);
    ASSERT_LE(Dist(in, c.edge()), 1 + 1e-5f);
    ASSERT_NEAR(Dist(on, c.edge()), 1, 1e-5f);
    Flt a = DistPointPlane(in, c.pos, c.up), b = DistPointPlane(on, c.pos, c.up);
    // The tube reaches (6 - 2 * 1) / 2 = 2 either way from the centre, so anything further along
    // the axis lies in a cap.
    caps_in += Abs(a) > 2;
    caps_on += Abs(b) > 2;
    top += b > 2;
    bottom += b < -2;
  }
  // Volumes 4/3 pi against pi 4 (the tube); areas 4 pi against 8 pi.
  EXPECT_NEAR(Dbl(caps_in) / n, (4.0 / 3) / (4.0 / 3 + 4), 0.01);
  EXPECT_NEAR(Dbl(caps_on) / n, 1.0 / 3, 0.01);
  EXPECT_NEAR(Dbl(top) / n, Dbl(bottom) / n, 0.015);
  // A capsule of h = 2r is its ball.
  const Capsule ball(1, 2, Vec(1, 1, 1), Vec(0, 1, 0));
  // The tube part has length 0 here, so every surface point must be one radius from the centre.
  for (Int i = 0; i < 100; i++) ASSERT_NEAR(Dist(r(ball, false), ball.pos), 1, 1e-5f);
}

TEST(RandomRound, TorusPoints) {
  Randomizer r(13, 23, 33);
  const Torus t(2, 0.5f, Vec(1, 0, -1), !Vec(1, 1, 0));
  // Distance from p to the circle at the core of the ring: the offset is split into a part along
  // the axis and a part across it, and R is taken off the latter. A point 2.5 across and 0 along
  // gives 0.5.
  auto tube_dist = [&](const Vec& p) {
    Vec d = p - t.pos;
    Flt along = Dot(d, t.up), across = (d - t.up * along).length();
    return Dist(across - t.R, along);
  };
  for (Int i = 0; i < 5000; i++) {
    ASSERT_LE(tube_dist(r(t, true)), 0.5f + 1e-5f);
    ASSERT_NEAR(tube_dist(r(t, false)), 0.5f, 1e-5f);
  }
}
} // namespace
