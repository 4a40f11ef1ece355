// Random points in and on boxes, oriented boxes, circles and cones.
#include <gtest/gtest.h>

#include <cmath>

#include "math/circle.h"
#include "math/cone.h"
#include "math/matrix.h"
#include "math/obox.h"
#include "math/random.h"
#include "random_seeds.h"

using namespace MV;

namespace {
TEST(RandomShapes, CircleDrawOrderAndSpread) {
  Circle c(2, 1, -1);
  Randomizer r(1, 2, 3);
  Int inner = 0;
  const Int n = 8000;
  for (Int i = 0; i < n; i++) {
    // Copying the generator before the call lets the test redo the same draws on the copy; equal
    // states afterwards prove that the sampler took exactly as many draws as the copy did.
    Randomizer ref = r;
    Vec2 p = r(c, true);
    // The angle is drawn before the distance. The square root offsets the growth of a ring's area
    // with its radius: a draw of 0.25 becomes distance 1 of the radius 2, so a quarter of the
    // points lie within 1.
    Flt a = ref.f() * PI2, d = Sqrt(ref.f()) * 2;
    ASSERT_TRUE(SameState(r, ref)) << "two draws";
    ASSERT_TRUE(Equal(p, c.pos + Vec2(Cos(a), Sin(a)) * d, 1e-5f));
    ASSERT_LE(Dist(p, c.pos), 2 + 1e-5f);
    if (Dist(p, c.pos) < 1) inner++;
  }
  EXPECT_NEAR(inner, n / 4, 200); // uniform over the disc: a quarter within half the radius
  for (Int i = 0; i < 100; i++) {
    Randomizer ref = r;
    Vec2 p = r(c, false);
    ref.f();
    ASSERT_TRUE(SameState(r, ref)) << "one draw";
    ASSERT_NEAR(Dist(p, c.pos), 2, 1e-5f);
  }
  // A draw of 0 is angle 0, which puts the point at the centre plus (2, 0): (1, -1) becomes (3,
  // -1).
  EXPECT_TRUE(Equal(Randomizer(FIRST_DRAW_ZERO)(c, false), Vec2(3, -1)));
}

TEST(RandomShapes, BoxInsideIsVecScaledBySize) {
  Box b(Vec(-1, 2, 3), Vec(1, 6, 4));
  Randomizer r(4, 5, 6);
  for (Int i = 0; i < 500; i++) {
    Randomizer ref = r;
    Vec p = r(b, true), u = ref.vec();
    ASSERT_TRUE(SameState(r, ref));
    // Compared exactly, so the sampler has to keep this form of the sum as well as the draw order
    // of vec().
    ASSERT_EQ(p, b.min + u * b.size());
  }
}

// Faces by area: sizes 1, 2, 4 give face areas 8, 4 and 2 (per face) of 28.
TEST(RandomShapes, BoxBoundaryFacesByArea) {
  Box b(Vec(0, 0, 0), Vec(1, 2, 4));
  EXPECT_EQ(Randomizer(FIRST_DRAW_ZERO)(b, false).x, 0); // d = 0: the min x face
  Randomizer r(7, 8, 9);
  Int faces[6] = {};
  const Int n = 28000;
  for (Int i = 0; i < n; i++) {
    Randomizer ref = r;
    Vec p = r(b, false);
    // One draw picks the face and two place the point on it.
    ref.f(); ref.f(); ref.f();
    ASSERT_TRUE(SameState(r, ref)) << "three draws";
    ASSERT_TRUE(Cuts(p, b));
    // The tests use ==, so the coordinate across the face has to be the bound of the box itself,
    // not a value rounded near it.
    Int on = (p.x == 0) + (p.x == 1) + (p.y == 0) + (p.y == 2) + (p.z == 0) + (p.z == 4);
    ASSERT_GE(on, 1);
    // A point on an edge lies on two faces and counts for the first one that matches; such points
    // are too rare to matter within the tolerance.
    if (p.x == 0) faces[0]++;
    else if (p.x == 1) faces[1]++;
    else if (p.y == 0) faces[2]++;
    else if (p.y == 2) faces[3]++;
    else if (p.z == 0) faces[4]++;
    else faces[5]++;
  }
  // 28000 points on an area of 28 are 1000 per unit of area, so a face of area 8 expects 8000.
  const Int expect[6] = {8000, 8000, 4000, 4000, 2000, 2000};
  for (Int k = 0; k < 6; k++) EXPECT_NEAR(faces[k], expect[k], 300) << k;

  // The draws after the face: on an x face z before y.
  Randomizer q(FIRST_DRAW_ZERO), ref(FIRST_DRAW_ZERO);
  // The first draw, 0, picks the min x face, so the copy skips it; the next two are scaled by the
  // sizes 4 and 2.
  Vec p = q(b, false);
  ref.f();
  Flt uz = ref.f(), uy = ref.f();
  EXPECT_EQ(p, Vec(0, uy * 2, uz * 4));
}

TEST(RandomShapes, OBoxIsTheBoxPointTransformed) {
  Matrix m;
  m.setRotateZ(0.7f).pos.set(3, 2, 1);
  OBox o(Box(Vec(-1, -1, -1), Vec(1, 2, 3)), m);
  // Both generators run on side by side without being reset, so one draw too many in either would
  // shift the points that follow.
  Randomizer r(3, 1, 4), ref = r;
  for (Bool inside : {true, false})
    for (Int i = 0; i < 50; i++) {
      Vec p = r(o, inside), q = ref(o.box, inside) * m;
      ASSERT_EQ(p, q);
      ASSERT_LT(Dist(p, o), 1e-5f);
    }
}

// The height fraction of a point of the cone (0 at the base).
Flt Height(const Cone& c, const Vec& p) { return Dot(p - c.pos, c.up) / c.h; }

TEST(RandomShapes, ConeInsideFollowsTheVolume) {
  struct Row { Cone c; };
  const Row rows[] = {
      {Cone(1, 1, 2, Vec(0, 0, 0), Vec(0, 1, 0))},         // cylinder
      {Cone(0, 2, 3, Vec(1, 2, 3), !Vec(1, 1, 0))},        // apex at the base
      {Cone(2, 0, 3, Vec(1, 2, 3), !Vec(0, 1, 1))},        // apex at the top
      {Cone(1, 3, 2, Vec(0, 0, 0), Vec(0, 0, 1))},         // frustum widening
      {Cone(3, 1, 2, Vec(0, 0, 0), Vec(1, 0, 0))},         // frustum narrowing
  };
  for (const Row& row : rows) {
    const Cone& c = row.c;
    Cone lower = c; // the part below half height
    lower.h = c.h / 2;
    // The radius changes linearly with height, so at half height it is the mean of the ends. For
    // radii 1 to 3 the lower part holds 7/26 of the volume, about 2692 of 10000 points.
    lower.r_high = (c.r_low + c.r_high) / 2;
    Randomizer r(11, 12, 13);
    Int below = 0;
    const Int n = 10000;
    for (Int i = 0; i < n; i++) {
      Vec p = r(c, true);
      // Points on the surface can round to just outside, so the test cone is 1e-4 wider and
      // reaches 1e-4 past both ends; the height grows by twice that because the base moves down.
      Cone fat = c;
      fat.r_low += 1e-4f;
      fat.r_high += 1e-4f;
      fat.pos -= c.up * 1e-4f;
      fat.h += 2e-4f;
      ASSERT_TRUE(Cuts(p, fat)) << i;
      if (Height(c, p) < 0.5f) below++;
    }
    EXPECT_NEAR(below, n * lower.volume() / c.volume(), 250) << c.r_low << " " << c.r_high;
  }
  // Without height (zero or negative) every point lies in the base disc of
  // radius r_low, whichever end is wider.
  const Cone flats[] = {Cone(1, 2, 0, Vec(1, 1, 1), Vec(0, 1, 0)), Cone(1, 2, -2, Vec(1, 1, 1), Vec(0, 1, 0)),
                        Cone(2, 1, -1, Vec(1, 1, 1), Vec(0, 1, 0))};
  for (const Cone& flat : flats) {
    SCOPED_TRACE(testing::Message() << flat.r_low << " " << flat.r_high << " " << flat.h);
    Randomizer r(5, 5, 5);
    Flt farthest = 0;
    for (Int i = 0; i < 100; i++) {
      Randomizer ref = r;
      Vec p = r(flat, true);
      ref.f(); ref.f();
      ASSERT_TRUE(SameState(r, ref)) << "the disc point only";
      ASSERT_EQ(p.y, 1);
      ASSERT_LE(Dist(p, flat.pos), flat.r_low + 1e-5f);
      farthest = Max(farthest, Dist(p, flat.pos));
    }
    // Rules out points bunched at the centre, and for the flat cone with r_low 2 also a disc of
    // the smaller radius 1.
    EXPECT_GT(farthest, flat.r_low * 0.9f);
  }
}

TEST(RandomShapes, ConeBoundaryFollowsTheArea) {
  struct Row { Cone c; };
  const Row rows[] = {
      {Cone(1, 1, 2, Vec(0, 0, 0), Vec(0, 1, 0))},
      {Cone(0, 2, 3, Vec(1, 2, 3), !Vec(1, 1, 0))},
      {Cone(2, 0, 3, Vec(0, 0, 0), Vec(0, 1, 0))},
      {Cone(1, 3, 2, Vec(0, 0, 0), Vec(0, 0, 1))},
      {Cone(3, 1, 2, Vec(0, 0, 0), Vec(1, 0, 0))},
  };
  for (const Row& row : rows) {
    const Cone& c = row.c;
    // The area of the cone includes both end discs, so the side wall is what remains without them.
    Dbl low = PID * c.r_low * c.r_low, high = PID * c.r_high * c.r_high, side = c.area() - low - high;
    // The side below half height has the area of the lower frustum's side.
    Cone lower = c;
    lower.h = c.h / 2;
    lower.r_high = (c.r_low + c.r_high) / 2;
    // The disc at half height is only a cut through the cone and is taken off too. For radii 1 to
    // 3 this leaves 3/8 of the side.
    Dbl lower_side = lower.area() - low - PID * lower.r_high * lower.r_high;
    Randomizer r(21, 22, 23);
    Int on_low = 0, on_high = 0, on_side = 0, side_below = 0;
    const Int n = 20000;
    for (Int i = 0; i < n; i++) {
      Vec p = r(c, false);
      Flt t = Height(c, p);
      Vec axis_point = c.pos + c.up * (c.h * t);
      Flt radius = c.r_low + (c.r_high - c.r_low) * t, d = Dist(p, axis_point);
      // The rim belongs to the disc and to the side, so points within 1e-4 of it fall through to
      // the side check, which they pass. A disc of radius 0 is just the apex, which has no rim to
      // leave out.
      if (Abs(t) < 1e-5f && d <= c.r_low + 1e-4f && (Abs(d - c.r_low) > 1e-4f || c.r_low == 0)) on_low++;
      else if (Abs(t - 1) < 1e-5f && d <= c.r_high + 1e-4f && (Abs(d - c.r_high) > 1e-4f || c.r_high == 0)) on_high++;
      else {
        ASSERT_NEAR(d, radius, 1e-4f) << i; // on the side wall
        on_side++;
        if (t < 0.5f) side_below++;
      }
    }
    Dbl total = low + high + side;
    // For the cylinder of radius 1 and height 2 the discs have area pi each and the side 4 pi, so
    // each disc expects a sixth of the points, 3333.
    EXPECT_NEAR(on_low, n * low / total, 300) << c.r_low << " " << c.r_high;
    EXPECT_NEAR(on_high, n * high / total, 300) << c.r_low << " " << c.r_high;
    // Measured against the points that did land on the side, so chance in the split between side
    // and discs does not add to the error.
    EXPECT_NEAR(side_below, on_side * lower_side / side, 300) << c.r_low << " " << c.r_high;
  }
}
} // namespace
