/*
 * Checks axis-aligned boxes in their float, double and integer forms: building them, combining and
 * transforming them, enclosing other shapes, and testing overlap, distance and point sweeps.
 * Simple cases compare against results worked out by hand. General cases draw random shapes and
 * compare with a slower independent answer, such as transformed corners, sampled surfaces, a
 * ternary search or small steps along a move. The tests share no state, and those that need random
 * input seed their own generator, so they can run alone or in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "base/str.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/circle.h"
#include "math/cone.h"
#include "math/edge.h"
#include "math/matrix.h"
#include "math/obox.h"
#include "math/rect.h"
#include "math/torus.h"
#include "math/tube.h"

using namespace MV;

namespace {
// The local Str8 has to outlive the copy into std::string, since t() points into it. A null
// pointer becomes "", because building a std::string from null is undefined.
std::string Txt(const Str& s) {
  Str8 t(s);
  return t() ? t() : "";
}
// Compares with the vectors' own == and adds no tolerance. Both ends are checked even if the first
// fails, so one run prints the whole wrong box.
void ExpectBox(const Box& b, const Vec& min, const Vec& max) {
  EXPECT_EQ(b.min, min) << b.min.x << ", " << b.min.y << ", " << b.min.z;
  EXPECT_EQ(b.max, max) << b.max.x << ", " << b.max.y << ", " << b.max.z;
}
// Returns an AssertionResult instead of asserting, so a failure is reported at the caller's line
// and still prints both vectors. Callers pass a wider eps where sampling or a different order of
// rounding is involved.
testing::AssertionResult VecNear(const Vec& a, const Vec& b, Flt eps = 1e-5f) {
  if (Equal(a, b, eps)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a.x << ", " << a.y << ", " << a.z << " vs " << b.x << ", " << b.y << ", " << b.z;
}

// A fixed seed makes a failing case repeat from run to run. The order in which the three f() calls
// in v() are evaluated is up to the compiler, so no test may rely on particular drawn values.
struct Rng {
  std::mt19937 g;
  explicit Rng(UInt seed) : g(seed) {}
  Flt f(Flt lo, Flt hi) { return std::uniform_real_distribution<Flt>(lo, hi)(g); }
  Vec v(Flt lo, Flt hi) { return Vec(f(lo, hi), f(lo, hi), f(lo, hi)); }
  // The two corners are drawn independently, and from() sorts them per axis, so the box is valid
  // whichever corner is the larger.
  Box box(Flt lo, Flt hi) { Box b; return b.from(v(lo, hi), v(lo, hi)); }
};

TEST(Box, Construction) {
  ExpectBox(Box(Vec(1, 2, 3)), Vec(1, 2, 3), Vec(1, 2, 3));
  // As given, not reordered.
  ExpectBox(Box(Vec(3, 2, 1), Vec(0, 0, 0)), Vec(3, 2, 1), Vec(0, 0, 0));
  // A single number is a radius: 1 - 2 = -1 and 1 + 2 = 3 on each axis.
  ExpectBox(Box(2, Vec(1, 1, 1)), Vec(-1, -1, -1), Vec(3, 3, 3));
  // Three numbers are full sizes, halved about the centre: x is 1 -+ 1, y is 1 -+ 2, z is 1 -+ 3.
  ExpectBox(Box(2, 4, 6, Vec(1, 1, 1)), Vec(0, -1, -2), Vec(2, 3, 4));
  Box b;
  ExpectBox(b.set(1, Vec(0, 0, 0)), Vec(-1, -1, -1), Vec(1, 1, 1));
  ExpectBox(b.set(2, 4, 6, Vec(0, 0, 0)), Vec(-1, -2, -3), Vec(1, 2, 3));
  ExpectBox(b.set(Vec(1, 2, 3), Vec(4, 5, 6)), Vec(1, 2, 3), Vec(4, 5, 6));
  ExpectBox(b.zero(), Vec(0, 0, 0), Vec(0, 0, 0));

  // One face at pos, the other two axes centred.
  struct Row { Box& (Box::*set)(Flt, Flt, Flt, const Vec&); Vec min, max; };
  // Pointers to members let one loop run all six setters. With sizes 2, 4, 6 and pos at the
  // origin, setR ends at x = 0 and covers -2..0, while setL starts there and covers 0..2.
  const Row rows[] = {
      {&Box::setR, Vec(-2, -2, -3), Vec(0, 2, 3)}, {&Box::setL, Vec(0, -2, -3), Vec(2, 2, 3)},
      {&Box::setU, Vec(-1, -4, -3), Vec(1, 0, 3)}, {&Box::setD, Vec(-1, 0, -3), Vec(1, 4, 3)},
      {&Box::setF, Vec(-1, -2, -6), Vec(1, 2, 0)}, {&Box::setB, Vec(-1, -2, 0), Vec(1, 2, 6)},
  };
  for (const Row& r : rows) {
    Box s;
    (s.*r.set)(2, 4, 6, Vec(0, 0, 0));
    ExpectBox(s, r.min, r.max);
    (s.*r.set)(2, 4, 6, Vec(10, 20, 30));
    // The same box is set again, so anything left over from the first call would show. Moving pos
    // must shift both ends by the same amount.
    ExpectBox(s, r.min + Vec(10, 20, 30), r.max + Vec(10, 20, 30));
  }

  b.set(Vec(0, 0, 0), Vec(1, 1, 1));
  // These calls keep working on the same b, so each expected box includes the results of the lines
  // before it.
  ExpectBox(b.setX(5), Vec(5, 0, 0), Vec(5, 1, 1));
  ExpectBox(b.setY(6), Vec(5, 6, 0), Vec(5, 6, 1));
  ExpectBox(b.setZ(7), Vec(5, 6, 7), Vec(5, 6, 7));
  // Two values are stored as given, so x now runs from 3 to 1 and the box stays invalid until
  // from() below sorts its corners.
  ExpectBox(b.setX(3, 1), Vec(3, 6, 7), Vec(1, 6, 7));
  ExpectBox(b.setY(-1, 1).setZ(2, 4), Vec(3, -1, 2), Vec(1, 1, 4));
  ExpectBox(b.from(Vec(3, -1, 2), Vec(0, 4, 1)), Vec(0, -1, 1), Vec(3, 4, 2));
  EXPECT_TRUE(b.valid());

  // from(points, 0) leaves the box as it was.
  const Vec pts[] = {Vec(1, 5, -2), Vec(-3, 2, 0), Vec(0, 7, -1)};
  // None of the points contains a 9, so an unwanted write shows up in the failing calls, and so
  // does an old value kept in the later successful one.
  Box p(Vec(9, 9, 9));
  EXPECT_FALSE(p.from(pts, 0));
  ExpectBox(p, Vec(9, 9, 9), Vec(9, 9, 9));
  EXPECT_FALSE(p.from(nullptr, 3));
  EXPECT_TRUE(p.from(pts, 3));
  ExpectBox(p, Vec(-3, 2, -2), Vec(1, 7, 0));
  const VecD dpts[] = {VecD(1, 2, 3), VecD(-1, 5, 0)};
  BoxD d(VecD(7, 7, 7), VecD(7, 7, 7));
  EXPECT_FALSE(d.from(dpts, 0));
  EXPECT_EQ(d.min, VecD(7, 7, 7));
  EXPECT_TRUE(d.from(dpts, 2));
  EXPECT_EQ(d.min, VecD(-1, 2, 0));
  EXPECT_EQ(d.max, VecD(1, 5, 3));

  // Conversions.
  BoxD wide(Box(Vec(0.1f, 0, 0), Vec(1, 2, 3)));
  // Widening keeps the float's value, which differs from the double literal 0.1, hence the cast on
  // the expected side.
  EXPECT_EQ(wide.min.x, Dbl(0.1f));
  ExpectBox(Box(BoxD(VecD(0.1, 0, 0), VecD(1, 2, 3))), Vec(0.1f, 0, 0), Vec(1, 2, 3));
  ExpectBox(Box(BoxI(VecI(-1, 2, 3), VecI(4, 5, 6))), Vec(-1, 2, 3), Vec(4, 5, 6));
  BoxI i(VecI(1, 2, 3));
  EXPECT_EQ(i.min, VecI(1, 2, 3));
  EXPECT_EQ(i.max, VecI(1, 2, 3));
  EXPECT_EQ(i.set(VecI(0, 0, 0), VecI(2, 2, 2)).zero().max, VecI(0, 0, 0));
}

TEST(Box, Queries) {
  // The three sides are 4, 6 and 1, all different, so a mixed-up axis changes the result of nearly
  // all the queries below.
  Box b(Vec(1, 2, 3), Vec(5, 8, 4));
  EXPECT_EQ(b.w(), 4);
  EXPECT_EQ(b.h(), 6);
  EXPECT_EQ(b.d(), 1);
  EXPECT_EQ(b.size(), Vec(4, 6, 1));
  EXPECT_EQ(b.center(), Vec(3, 5, 3.5f));
  EXPECT_EQ(b.centerX(), 3);
  EXPECT_EQ(b.centerY(), 5);
  EXPECT_EQ(b.centerZ(), 3.5f);
  // 1 + 4 * 0.25 = 2. A factor of 0 gives min and 1 gives max.
  EXPECT_EQ(b.lerpX(0.25f), 2);
  EXPECT_EQ(b.lerpY(0.5f), 5);
  EXPECT_EQ(b.lerpZ(1), 4);
  EXPECT_EQ(b.lerp(0, 1, 0.5f), Vec(1, 8, 3.5f));
  EXPECT_EQ(b.cornerLDB(), Vec(1, 2, 3));
  EXPECT_EQ(b.cornerLDF(), Vec(1, 2, 4));
  EXPECT_EQ(b.cornerLUB(), Vec(1, 8, 3));
  EXPECT_EQ(b.cornerLUF(), Vec(1, 8, 4));
  EXPECT_EQ(b.cornerRDB(), Vec(5, 2, 3));
  EXPECT_EQ(b.cornerRDF(), Vec(5, 2, 4));
  EXPECT_EQ(b.cornerRUB(), Vec(5, 8, 3));
  EXPECT_EQ(b.cornerRUF(), Vec(5, 8, 4));
  EXPECT_EQ(b.left(), Vec(1, 5, 3.5f));
  EXPECT_EQ(b.right(), Vec(5, 5, 3.5f));
  EXPECT_EQ(b.down(), Vec(3, 2, 3.5f));
  EXPECT_EQ(b.up(), Vec(3, 8, 3.5f));
  EXPECT_EQ(b.back(), Vec(3, 5, 3));
  EXPECT_EQ(b.forward(), Vec(3, 5, 4));
  EXPECT_EQ(b.volume(), 24);
  EXPECT_EQ(b.area(), 2 * (4 * 6 + 1 * (4 + 6)));
  BoxD d(VecD(0, 0, 0), VecD(1, 2, 3));
  EXPECT_EQ(d.w(), 1);
  EXPECT_EQ(d.h(), 2);
  EXPECT_EQ(d.d(), 3);
  EXPECT_EQ(d.size(), VecD(1, 2, 3));

  // Corner i takes x, y, z from max for bits 0, 1, 2.
  Vec c[8];
  b.toCorners(c);
  // The order matters to code that indexes corners by bits: corner 5 is binary 101, so it takes
  // max x, min y and max z, which is cornerRDF.
  const Vec expect[8] = {b.cornerLDB(), b.cornerRDB(), b.cornerLUB(), b.cornerRUB(),
                         b.cornerLDF(), b.cornerRDF(), b.cornerLUF(), b.cornerRUF()};
  for (Int i = 0; i < 8; i++) EXPECT_EQ(c[i], expect[i]) << i;

  struct Valid { Box b; Bool x, y, z; };
  // A zero-size box counts as valid, so the comparison of min with max is inclusive. The other
  // rows invert one axis each, which must fail that axis and the whole box but leave the other two
  // valid.
  const Valid valids[] = {
      {Box(Vec(0, 0, 0)), true, true, true},
      {Box(Vec(1, 0, 0), Vec(0, 1, 1)), false, true, true},
      {Box(Vec(0, 1, 0), Vec(1, 0, 1)), true, false, true},
      {Box(Vec(0, 0, 1), Vec(1, 1, 0)), true, true, false},
  };
  for (const Valid& v : valids) {
    EXPECT_EQ(v.b.validX(), v.x);
    EXPECT_EQ(v.b.validY(), v.y);
    EXPECT_EQ(v.b.validZ(), v.z);
    EXPECT_EQ(v.b.valid(), v.x && v.y && v.z);
  }
}

TEST(Box, ModifyingOperators) {
  Box b(Vec(1, 2, 3), Vec(4, 5, 6));
  ExpectBox(b + Vec(1, 1, 1), Vec(2, 3, 4), Vec(5, 6, 7));
  ExpectBox(b - Vec(1, 2, 3), Vec(0, 0, 0), Vec(3, 3, 3));
  // A negative factor is not reordered: the box becomes invalid.
  Box neg = b * -1;
  ExpectBox(neg, Vec(-1, -2, -3), Vec(-4, -5, -6));
  EXPECT_FALSE(neg.valid());
  ExpectBox(b / 2, Vec(0.5f, 1, 1.5f), Vec(2, 2.5f, 3));
  Box third = b / 3;
  EXPECT_EQ(third.min.x, 1 * (1 / 3.0f)); // by the reciprocal
  // The factor works per axis: 0 collapses y to a single value, and -1 leaves z running from -3 to
  // -6, unsorted.
  ExpectBox(b * Vec(2, 0, -1), Vec(2, 0, -3), Vec(8, 0, -6));
  Box q = b;
  q /= Vec(3, 1, 1);
  EXPECT_EQ(q.min.x, 1 / 3.0f);
  EXPECT_EQ((b / Vec(3, 1, 1)).min.x, 1 * (1 / 3.0f));
  // The divisor is not checked for zero: the ends become infinite under the usual float rules.
  Box inf = b / 0;
  EXPECT_TRUE(std::isinf(inf.max.x));

  Box e = b;
  // extend() changes e in place and returns it, so each line starts from the previous result. A
  // negative amount shrinks: x goes from 0..5 to 1..4 in the next step.
  ExpectBox(e.extend(1), Vec(0, 1, 2), Vec(5, 6, 7));
  ExpectBox(e.extend(Vec(-1, 0, 1)), Vec(1, 1, 1), Vec(4, 6, 8));
  ExpectBox(e.extendX(1).extendY(-1).extendZ(2), Vec(0, 2, -1), Vec(5, 5, 10));

  // On a box whose min exceeds its max, each call moves only one end.
  Box inv(Vec(5, 0, 0), Vec(1, 1, 1));
  // 3 is below min, so min drops to 3, and max stays 1 although 3 is above it. An inverted box
  // therefore cannot serve as an empty start: after its first point it may still be inverted.
  ExpectBox(inv.includeX(3), Vec(3, 0, 0), Vec(1, 1, 1));
  ExpectBox(inv.includeX(0), Vec(0, 0, 0), Vec(1, 1, 1));
  ExpectBox(inv.includeX(2), Vec(0, 0, 0), Vec(2, 1, 1));
  Box inv2(Vec(5, 0, 0), Vec(1, 1, 1));
  ExpectBox(inv2.includeX(7), Vec(5, 0, 0), Vec(7, 1, 1)); // above max, not below min: only max moves
  ExpectBox(Box(Vec(0, 0, 0)).includeY(-2).includeZ(3), Vec(0, -2, 0), Vec(0, 0, 3));

  // Starting from one point, including points gives the exact bounds.
  Rng rng(1);
  // All the running bounds start from a real point, because including a point into an inverted box
  // moves only one end per call.
  Vec first = rng.v(-10, 10), lo = first, hi = first;
  Box inc(first);
  // Braces are needed here: with parentheses the line would parse as the declaration of a
  // function.
  BoxD incd{VecD(first), VecD(first)};
  BoxI inci(Round(first));
  VecI loi = Round(first), hii = loi;
  for (Int k = 0; k < 100; k++) {
    Vec p = rng.v(-10, 10);
    // Alternates the operator and the method, which must build the same bounds between them.
    if (k & 1) inc |= p; else inc.include(p);
    incd |= VecD(p);
    inci |= Round(p);
    lo = Min(lo, p);
    hi = Max(hi, p);
    loi = Min(loi, Round(p));
    hii = Max(hii, Round(p));
  }
  ExpectBox(inc, lo, hi);
  EXPECT_EQ(Box(incd).min, lo);
  EXPECT_EQ(Box(incd).max, hi);
  EXPECT_EQ(inci.min, loi);
  EXPECT_EQ(inci.max, hii);
  ExpectBox(Box(Vec(0, 0, 0)) | Vec(1, -1, 2), Vec(0, -1, 0), Vec(1, 0, 2));

  // Union and intersection.
  Box a(Vec(0, 0, 0), Vec(2, 2, 2)), c(Vec(1, -1, 3), Vec(4, 1, 5));
  ExpectBox(a | c, Vec(0, -1, 0), Vec(4, 2, 5));
  ExpectBox(a & c, Vec(1, 0, 3), Vec(2, 1, 2)); // disjoint on z: invalid, no check
  EXPECT_FALSE((a & c).valid());
  // An inverted box overlaps nothing here: on z a hit would need a value that is at least 3 and at
  // most 2. The point at z = 2.5 in the next check lies between the swapped ends and still fails
  // both.
  EXPECT_FALSE(Cuts(a & c, a));
  EXPECT_FALSE(Cuts(Vec(1.5f, 0.5f, 2.5f), a & c));
  Box u = a;
  u |= c;
  ExpectBox(u, Vec(0, -1, 0), Vec(4, 2, 5));
  // Each end of the union tested on its own: an inverted source box can move both.
  ExpectBox(Box(Vec(0, 0, 0), Vec(1, 1, 1)) | Box(Vec(-1, 0, 0), Vec(-2, 0, 0)), Vec(-1, 0, 0), Vec(1, 1, 1));
  ExpectBox(Box(Vec(0, 0, 0), Vec(1, 1, 1)) | Box(Vec(2, 0, 0), Vec(3, 0, 0)), Vec(0, 0, 0), Vec(3, 1, 1));
  BoxD ud = BoxD(VecD(0, 0, 0), VecD(1, 1, 1)) | BoxD(VecD(-1, 2, 0), VecD(0, 3, 0.5));
  EXPECT_EQ(ud.min, VecD(-1, 0, 0));
  EXPECT_EQ(ud.max, VecD(1, 3, 1));
  BoxD xd = BoxD(VecD(0, 0, 0), VecD(2, 2, 2)) & BoxD(VecD(1, 1, 1), VecD(3, 3, 3));
  EXPECT_EQ(xd.min, VecD(1, 1, 1));
  EXPECT_EQ(xd.max, VecD(2, 2, 2));
  EXPECT_EQ(BoxD(VecD(0, 0, 0), VecD(1, 1, 1)).extend(1).min, VecD(-1, -1, -1));
  BoxI ui = BoxI(VecI(0, 0, 0), VecI(1, 1, 1)) | BoxI(VecI(-3, 0, 4), VecI(0, 0, 5));
  EXPECT_EQ(ui.min, VecI(-3, 0, 0));
  EXPECT_EQ(ui.max, VecI(1, 1, 5));
  // Integer boxes behave alike: z becomes max(0, 5) = 5 to min(4, 9) = 4, inverted and left so.
  BoxI xi = BoxI(VecI(0, 0, 0), VecI(4, 4, 4)) & BoxI(VecI(2, -1, 5), VecI(6, 3, 9));
  EXPECT_EQ(xi.min, VecI(2, 0, 5));
  EXPECT_EQ(xi.max, VecI(4, 3, 4));
  EXPECT_EQ(BoxI(VecI(0, 0, 0)).extend(2).max, VecI(2, 2, 2));
}

TEST(Box, TimesMatrixEnclosesTheTransformedCorners) {
  Box b(Vec(-1, -2, -3), Vec(1, 2, 3));
  Matrix3 rot;
  rot.setRotateY(Flt(PID / 4));
  Box r = b * rot;
  // Rotated 45 degrees about y, x and z reach (1 + 3)/sqrt(2); y stays.
  Flt e = 4 / std::sqrt(2.0f);
  EXPECT_TRUE(VecNear(r.min, Vec(-e, -2, -e)));
  EXPECT_TRUE(VecNear(r.max, Vec(e, 2, e)));
  // With a position, and against the transformed corners in general.
  Rng rng(2);
  for (Int k = 0; k < 50; k++) {
    Box s = rng.box(-5, 5);
    Matrix m;
    m.setRotate(!rng.v(-1, 1), rng.f(-3, 3)).scale(rng.f(0.5f, 2));
    m.pos = rng.v(-5, 5);
    Vec c[8];
    s.toCorners(c);
    // Starting from the first corner avoids artificial limits. The transform is affine, so the
    // extremes of the moved box lie at its corners and eight points are enough.
    Vec lo = c[0] * m, hi = lo;
    for (const Vec& p : c) { lo = Min(lo, p * m); hi = Max(hi, p * m); }
    Box t = s;
    t *= m;
    ExpectBox(t, lo, hi);
    // orn() leaves out the position, so it is added back before comparing. Adding it after the
    // bounds are taken rounds differently, hence the tolerance.
    Box t3 = s * m.orn();
    EXPECT_TRUE(VecNear(t3.min + m.pos, lo, 1e-4f));
  }
}

TEST(Box, BoxesOfOtherShapes) {
  // Flat shapes get z = 0 at both ends.
  ExpectBox(Box(Rect(1, 2, 3, 4)), Vec(1, 2, 0), Vec(3, 4, 0));
  ExpectBox(Box(Circle(2, 1, -1)), Vec(-1, -3, 0), Vec(3, 1, 0));
  ExpectBox(Box(Edge(Vec(1, -2, 3), Vec(-1, 2, 0))), Vec(-1, -2, 0), Vec(1, 2, 3));
  BoxD bd(EdgeD(VecD(1, -2, 3), VecD(-1, 2, 0)));
  EXPECT_EQ(bd.min, VecD(-1, -2, 0));
  EXPECT_EQ(bd.max, VecD(1, 2, 3));
  EXPECT_EQ(Rect(Box(Vec(1, 2, 3), Vec(4, 5, 6))), Rect(1, 2, 4, 5));
  EXPECT_EQ(Rect(Circle(2, 1, -1)), Rect(-1, -3, 3, 1));

  // An upright cone: the wider disk sets x and z, y runs from pos to the top.
  ExpectBox(Box(Cone(2, 1, 5, Vec(0, 0, 0), Vec(0, 1, 0))), Vec(-2, 0, -2), Vec(2, 5, 2));
  // The axis runs along z, so the disks add nothing to that direction: z goes from 1 down to 1 - 4
  // = -3, while the wider disk gives 1 -+ 3 on x and y.
  ExpectBox(Box(Cone(0, 3, 4, Vec(1, 1, 1), Vec(0, 0, -1))), Vec(-2, -2, -3), Vec(4, 4, 1));
  // Any direction: the box holds the two rims exactly.
  Rng rng(3);
  for (Int k = 0; k < 50; k++) {
    Cone c(rng.f(0, 2), rng.f(0, 2), rng.f(0.1f, 3), rng.v(-3, 3), !rng.v(-1, 1));
    Box b(c);
    Matrix3 m;
    // Gives two directions, m.x and m.z, that span the plane of the rims, so points on both
    // circles can be built from an angle.
    m.setUp(c.up);
    Vec lo(FLT_MAX), hi(-FLT_MAX);
    for (Int i = 0; i < 720; i++) {
      Flt a = i * PI2 / 720;
      Vec d = m.x * Cos(a) + m.z * Sin(a), p = c.pos + d * c.r_low, q = c.pos + c.up * c.h + d * c.r_high;
      // extend() modifies its box, so it is applied to a copy and b stays as computed. These two
      // checks show that the box is large enough; the comparisons after the loop show that it is
      // no larger than needed.
      EXPECT_TRUE(Cuts(p, Box(b).extend(1e-4f)));
      EXPECT_TRUE(Cuts(q, Box(b).extend(1e-4f)));
      lo = Min(lo, Min(p, q));
      hi = Max(hi, Max(p, q));
    }
    EXPECT_TRUE(VecNear(b.min, lo, 2e-3f));
    EXPECT_TRUE(VecNear(b.max, hi, 2e-3f));
  }
}

// Points on the surfaces of the round solids, by their own parameters.
template <typename F> void ExpectTight(const Box& b, F&& surface) {
  Vec lo(FLT_MAX), hi(-FLT_MAX);
  // s includes both 0 and 1, so the poles of a capsule and the rims of a tube are sampled. The
  // angle stops before 120 because a full turn would repeat angle 0.
  for (Int i = 0; i <= 120; i++)
    for (Int j = 0; j < 120; j++) {
      Vec p = surface(Flt(i) / 120, j * PI2 / 120);
      EXPECT_TRUE(Cuts(p, Box(b).extend(1e-4f))) << p.x << ", " << p.y << ", " << p.z;
      lo = Min(lo, p);
      hi = Max(hi, p);
    }
  // Samples 3 degrees apart miss an extreme by at most 1.5 degrees. On the largest radius used, 3
  // + 1 = 4, that is 4 * (1 - cos 1.5) or about 0.0014, so a much coarser grid would need a wider
  // tolerance.
  EXPECT_TRUE(VecNear(b.min, lo, 2e-3f));
  EXPECT_TRUE(VecNear(b.max, hi, 2e-3f));
}

TEST(Box, BoxesOfRoundSolids) {
  ExpectBox(Box(Ball(2, Vec(1, 2, 3))), Vec(-1, 0, 1), Vec(3, 4, 5));
  // The height of 6 includes the caps: y ends at 3, with the cap centres at 3 - 1 = 2.
  ExpectBox(Box(Capsule(1, 6, Vec(0, 0, 0), Vec(0, 1, 0))), Vec(-1, -3, -1), Vec(1, 3, 1));
  ExpectBox(Box(Tube(1, 6, Vec(0, 0, 0), Vec(0, 0, 1))), Vec(-1, -1, -3), Vec(1, 1, 3));
  ExpectBox(Box(Torus(3, 1, Vec(0, 0, 0), Vec(0, 1, 0))), Vec(-4, -1, -4), Vec(4, 1, 4));
  Rng rng(8);
  for (Int k = 0; k < 10; k++) {
    Vec up = !rng.v(-1, 1), pos = rng.v(-3, 3);
    Matrix3 m;
    m.setUp(up);
    // The ranges keep the shapes regular: h is at least 2.5 and r at most 1, so the cap centres
    // never cross, and R is larger than r, so the torus keeps its hole.
    Flt r = rng.f(0.2f, 1), h = rng.f(2.5f, 5), R = rng.f(1.2f, 3);
    // The capsule: a tube between the cap centres plus the two half balls.
    ExpectTight(Box(Capsule(r, h, pos, up)), [&](Flt s, Flt a) {
      // Negative angles go to the lower cap, zero and above to the upper one. The straight part is
      // not sampled, because it lies between the two cap equators and cannot widen the bounds.
      Flt lat = (s - 0.5f) * Flt(PID); // -90 .. 90 degrees
      Vec ring = (m.x * Cos(a) + m.z * Sin(a)) * (r * Cos(lat)), along = up * (r * Sin(lat));
      return pos + ring + along + up * ((lat >= 0 ? 1 : -1) * (h * 0.5f - r));
    });
    ExpectTight(Box(Tube(r, h, pos, up)), [&](Flt s, Flt a) {
      // Only the side is sampled. The flat ends lie within their rims, which s = 0 and s = 1
      // reach.
      return pos + (m.x * Cos(a) + m.z * Sin(a)) * r + up * (h * (s - 0.5f));
    });
    Torus t(R, r, pos, up);
    auto torus = [&](Flt s, Flt a) {
      Flt b = s * PI2;
      return pos + (m.x * Cos(a) + m.z * Sin(a)) * (R + r * Cos(b)) + up * (r * Sin(b));
    };
    ExpectTight(Box(t), torus);
    // The oriented box of the torus holds it exactly in its local frame.
    OBox o(t);
    // The matrix has up as its y axis, so the thin direction of the torus is local y, with half
    // size r, and the ring reaches R + r on the other two.
    EXPECT_EQ(o.box.min, Vec(-R - r, -r, -R - r));
    EXPECT_EQ(o.box.max, Vec(R + r, r, R + r));
    EXPECT_EQ(o.matrix.pos, pos);
    EXPECT_EQ(o.matrix.y, up);
    // Distance to the box is 0 for points inside it, so the largest value found is how far the
    // surface sticks out.
    Flt worst = 0;
    for (Int i = 0; i < 60; i++)
      for (Int j = 0; j < 60; j++) worst = Max(worst, Dist(torus(i / 60.0f, j * PI2 / 60), o));
    EXPECT_LT(worst, 1e-4f);
  }
}

TEST(Box, Text) {
  EXPECT_EQ(Txt(Box(Vec(1, 2, 3), Vec(4, 5.5f, -6)).asText()), "Min: 1.000, 2.000, 3.000, Max: 4.000, 5.500, -6.000");
  EXPECT_EQ(Txt(BoxI(VecI(1, 2, 3), VecI(4, 5, -6)).asText()), "Min: 1, 2, 3, Max: 4, 5, -6");
}

TEST(Box, PointsClampedIntoBoxes) {
  // Clamping treats each axis on its own: in the first case below x = -1 rises to 0, y = 5 drops
  // to 1, and z = 1 is already in range.
  Box b(Vec(0, 0, 0), Vec(2, 1, 3));
  EXPECT_EQ(Vec(-1, 5, 1) & b, Vec(0, 1, 1));
  EXPECT_EQ(Vec(1, 0.5f, 4) & b, Vec(1, 0.5f, 3));
  Vec v(9, -9, 2);
  v &= b;
  EXPECT_EQ(v, Vec(2, 0, 2));
  VecI i(-5, 7, 2);
  i &= BoxI(VecI(0, 0, 0), VecI(3, 3, 3));
  EXPECT_EQ(i, VecI(0, 3, 2));
  EXPECT_EQ(VecI(4, -1, 1) & BoxI(VecI(0, 0, 0), VecI(3, 3, 3)), VecI(3, 0, 1));
}

TEST(Box, InclusiveTests) {
  // A zero-size box contains exactly its point.
  Box p(Vec(1, 2, 3));
  EXPECT_TRUE(Cuts(Vec(1, 2, 3), p));
  // The next representable float above max must already be outside, which shows that the plain
  // test has no tolerance.
  EXPECT_FALSE(Cuts(Vec(1, 2, std::nextafter(3.0f, 4.0f)), p));
  EXPECT_FALSE(Cuts(Vec(std::nextafter(1.0f, 0.0f), 2, 3), p));
  EXPECT_TRUE(Cuts(VecI(1, 2, 3), BoxI(VecI(1, 2, 3))));
  EXPECT_FALSE(Cuts(VecI(1, 2, 4), BoxI(VecI(1, 2, 3))));
  EXPECT_TRUE(Cuts(VecI(0, 4, 1), BoxI(VecI(0, 0, 0), VecI(4, 4, 4))));

  // Sharing a face, an edge or a corner counts.
  Box a(Vec(0, 0, 0), Vec(1, 1, 1));
  struct Row { Box b; Bool cuts, eps; };
  const Row rows[] = {
      {Box(Vec(1, 0, 0), Vec(2, 1, 1)), true, true},                   // face
      {Box(Vec(1, 1, 0), Vec(2, 2, 1)), true, true},                   // edge
      {Box(Vec(1, 1, 1), Vec(2, 2, 2)), true, true},                   // corner
      {Box(Vec(1.00003f, 0, 0), Vec(2, 1, 1)), false, true},           // apart by less than EPS
      {Box(Vec(0, 0, -2), Vec(1, 1, -0.00003f)), false, true},
      {Box(Vec(1.0001f, 0, 0), Vec(2, 1, 1)), false, false},           // further
      {Box(Vec(0.2f, 0.2f, 0.2f), Vec(0.8f, 0.8f, 0.8f)), true, true}, // inside
      {Box(Vec(-1, -1, -1), Vec(2, 2, 2)), true, true},                // around
  };
  for (const Row& r : rows) {
    // Each pair is tested in both orders, since overlap has to be symmetric.
    EXPECT_EQ(Cuts(a, r.b), r.cuts) << r.b.min.x;
    EXPECT_EQ(Cuts(r.b, a), r.cuts) << r.b.min.x;
    EXPECT_EQ(CutsEps(a, r.b), r.eps) << r.b.min.x;
    EXPECT_EQ(CutsEps(r.b, a), r.eps) << r.b.min.x;
    BoxD da(a), db(r.b);
    EXPECT_EQ(Cuts(da, db), r.cuts);
    EXPECT_EQ(CutsEps(da, db), r.cuts); // EPSD is far below these gaps
  }
  BoxD d0(VecD(0, 0, 0), VecD(1, 1, 1));
  // Brackets the double tolerance: a gap of 4.9e-7 still counts as touching, 5.1e-7 does not.
  EXPECT_TRUE(CutsEps(d0, BoxD(VecD(1 + 4.9e-7, 0, 0), VecD(2, 1, 1))));
  EXPECT_FALSE(CutsEps(d0, BoxD(VecD(1 + 5.1e-7, 0, 0), VecD(2, 1, 1))));
  EXPECT_TRUE(Cuts(BoxI(VecI(0, 0, 0), VecI(1, 1, 1)), BoxI(VecI(1, 1, 1), VecI(2, 2, 2))));
  // Integer boxes need a shared coordinate: ranges 0..1 and 2..3 are neighbours but do not cut.
  EXPECT_FALSE(Cuts(BoxI(VecI(0, 0, 0), VecI(1, 1, 1)), BoxI(VecI(2, 0, 0), VecI(3, 1, 1))));

  // The order of arguments matters: the first box must lie within the second. The limits are
  // inclusive, so a box is inside itself.
  EXPECT_TRUE(Inside(a, a));
  EXPECT_TRUE(Inside(Box(Vec(0.5f, 0, 1)), a));
  EXPECT_FALSE(Inside(Box(Vec(0.5f, 0, 1), Vec(1, 1, 1.5f)), a));
  EXPECT_FALSE(Inside(Box(Vec(-1, -1, -1), Vec(2, 2, 2)), a));
  EXPECT_TRUE(Inside(d0, d0));
  EXPECT_FALSE(Inside(BoxD(VecD(0, 0, 0), VecD(1, 1, 1.5)), d0));
  EXPECT_TRUE(Inside(BoxI(VecI(1, 1, 1)), BoxI(VecI(0, 0, 0), VecI(1, 1, 1))));
  EXPECT_FALSE(Inside(BoxI(VecI(0, 0, 0), VecI(2, 1, 1)), BoxI(VecI(0, 0, 0), VecI(1, 1, 1))));

  // A rectangle against a box ignores z.
  Box tall(Vec(0, 0, 10), Vec(1, 1, 20));
  EXPECT_TRUE(Cuts(Rect(1, 1, 2, 2), tall));
  EXPECT_TRUE(Cuts(Rect(-1, 0.5f, 0, 0.6f), tall));
  EXPECT_FALSE(Cuts(Rect(1.1f, 0, 2, 1), tall));
  EXPECT_FALSE(Cuts(Rect(0, -2, 1, -0.1f), tall));
}

TEST(Box, EdgeCuts) {
  Box b(Vec(0, 0, 0), Vec(1, 1, 1));
  struct Row { Edge e; Bool cuts; };
  // The two slanted rows lie on x + y = 1.8 and x + y = 2.2, on either side of the box corner at
  // (1, 1). The bounds of both segments overlap the box, so comparing ranges alone could not tell
  // them apart.
  const Row rows[] = {
      {Edge(Vec(-2, 0.5f, 0.5f), Vec(-0.5f, 0.5f, 0.5f)), false}, // points at the box, ends before it
      {Edge(Vec(-2, 0.5f, 0.5f), Vec(0, 0.5f, 0.5f)), true},      // ends on its face
      {Edge(Vec(0.5f, 0.5f, 0.5f), Vec(5, 5, 5)), true},          // one end inside
      {Edge(Vec(5, 5, 5), Vec(0.5f, 0.5f, 0.5f)), true},
      {Edge(Vec(-1, 0.5f, 0.5f), Vec(2, 0.5f, 0.5f)), true},      // through, both ends outside
      {Edge(Vec(0.5f, 3, 0.5f), Vec(0.5f, -3, 0.5f)), true},
      {Edge(Vec(0.5f, 0.5f, -3), Vec(0.5f, 0.5f, 3)), true},
      {Edge(Vec(-1, 2, 0.5f), Vec(2, 2, 0.5f)), false},           // beside, parallel
      {Edge(Vec(-1, 2.8f, 0.5f), Vec(2.8f, -1, 0.5f)), true},     // across the corner region
      {Edge(Vec(-1, 3.2f, 0.5f), Vec(3.2f, -1, 0.5f)), false},    // misses the corner
      {Edge(Vec(2, 0.5f, 0.5f), Vec(3, 0.5f, 0.5f)), false},      // pointing away
      {Edge(Vec(1, 2, 0), Vec(1, -2, 0)), true},                  // along an edge of the box
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Cuts(r.e, b), r.cuts) << r.e.p[0].x << ", " << r.e.p[0].y << " .. " << r.e.p[1].x;
  }
  // Against the distance: a segment cuts the box exactly where it has no gap.
  Rng rng(4);
  for (Int k = 0; k < 2000; k++) {
    Box s = rng.box(-3, 3);
    Edge e(rng.v(-5, 5), rng.v(-5, 5));
    Flt d = Dist(e, s);
    // Gaps above 0 and up to 1e-4 are left unchecked, because rounding may decide those cases
    // either way.
    if (d > 1e-4f) {
      EXPECT_FALSE(Cuts(e, s));
    } else if (d == 0) {
      EXPECT_TRUE(Cuts(e, s)) << k;
    }
  }
}

TEST(Box, PointAndBoxDistances) {
  Box b(Vec(0, 0, 0), Vec(2, 2, 2));
  struct Row { Vec p; Flt d; };
  // For (5, 6, 2) the gaps per axis are 3, 4 and 0, giving 5. Points on a face or corner have
  // distance 0.
  const Row rows[] = {
      {Vec(1, 1, 1), 0}, {Vec(2, 1, 1), 0}, {Vec(2, 2, 2), 0}, {Vec(0, 0, 0), 0},
      {Vec(3, 1, 1), 1}, {Vec(-0.5f, 1, 1), 0.5f}, {Vec(5, 6, 2), 5}, {Vec(3, 3, 3), std::sqrt(3.0f)},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(Dist(r.p, b), r.d);
    EXPECT_FLOAT_EQ(Dist2(r.p, b), r.d * r.d);
  }
  struct Pair { Box b; Flt d; };
  // The last pair is apart on all three axes, by 1, 2 and 3, so the distance is the square root of
  // 14.
  const Pair pairs[] = {
      {Box(Vec(2, 0, 0), Vec(3, 1, 1)), 0},          // touching
      {Box(Vec(1, 1, 1), Vec(5, 5, 5)), 0},          // overlapping
      {Box(Vec(-1, -1, -1), Vec(3, 3, 3)), 0},       // around
      {Box(Vec(5, 0, 0), Vec(6, 1, 1)), 3},
      {Box(Vec(3, 3, 0), Vec(4, 4, 1)), std::sqrt(2.0f)},
      {Box(Vec(-4, 4, 5), Vec(-1, 5, 6)), std::sqrt(1.0f + 4 + 9)},
  };
  for (const Pair& p : pairs) {
    EXPECT_FLOAT_EQ(Dist(b, p.b), p.d);
    EXPECT_FLOAT_EQ(Dist(p.b, b), p.d);
  }
}

TEST(Box, PlaneDistance) {
  Box b(Vec(0, 0, 0), Vec(1, 2, 3));
  // In front: the nearest corner's distance; crossing: negative.
  EXPECT_FLOAT_EQ(Dist(b, Plane(Vec(0, -1, 0), Vec(0, 1, 0))), 1);
  EXPECT_FLOAT_EQ(Dist(b, Plane(Vec(0, 1, 0), Vec(0, 1, 0))), -1);
  EXPECT_FLOAT_EQ(Dist(b, Plane(Vec(0, 5, 0), Vec(0, -1, 0))), 3);
  // The whole box is behind this plane and the result is its deepest corner, z = 3. A negative
  // value alone therefore does not mean that the plane crosses the box.
  EXPECT_FLOAT_EQ(Dist(b, Plane(Vec(0, 0, 0), Vec(0, 0, -1))), -3);
  // A normal component of 0 takes max: the result is the same either way.
  EXPECT_FLOAT_EQ(Dist(b, Plane(Vec(5, 0, 0), Vec(-1, 0, 0))), 4);
  Rng rng(5);
  for (Int k = 0; k < 200; k++) {
    Box s = rng.box(-3, 3);
    Plane p(rng.v(-4, 4), !rng.v(-1, 1));
    Vec c[8];
    s.toCorners(c);
    // The signed distance to a plane is linear, so its minimum over a box is reached at a corner,
    // and checking all eight gives an independent answer.
    Flt lo = FLT_MAX;
    for (const Vec& v : c) lo = Min(lo, Dist(v, p));
    EXPECT_NEAR(Dist(s, p), lo, 1e-5f);
  }
}

// The distance of a segment is convex along it: a ternary search over the
// point-to-box distance finds it independently.
Flt SearchedDist(const Edge& e, const Box& b) {
  Flt lo = 0, hi = 1;
  // Each round keeps two thirds of the range, so 100 rounds shrink it well below float precision.
  for (Int i = 0; i < 100; i++) {
    Flt a = lo + (hi - lo) / 3, c = hi - (hi - lo) / 3;
    // On a tie the minimum lies between a and c, so dropping the left third cannot lose it.
    if (Dist(e.lerp(a), b) < Dist(e.lerp(c), b)) hi = c; else lo = a;
  }
  // The ends are compared as well, since the search only closes in on them.
  return Min(Dist(e.lerp((lo + hi) / 2), b), Min(Dist(e.p[0], b), Dist(e.p[1], b)));
}

TEST(Box, EdgeDistance) {
  Box b(Vec(0, 0, 0), Vec(1, 1, 1));
  struct Row { Edge e; Flt d; };
  // The last row is a segment of zero length, which must act as a point: 5 - 1 = 4. The corner row
  // is 2 away on each axis, hence the square root of 12.
  const Row rows[] = {
      {Edge(Vec(-1, 0.5f, 0.5f), Vec(2, 0.5f, 0.5f)), 0},             // crossing
      {Edge(Vec(-1, 3, 0.5f), Vec(2, 3, 0.5f)), 2},                   // parallel to the top face
      {Edge(Vec(0.2f, 0.3f, -1.5f), Vec(0.7f, 0.6f, -1.5f)), 1.5f},   // parallel to the back face
      {Edge(Vec(0.5f, 0.5f, 0.5f), Vec(0.6f, 0.5f, 0.5f)), 0},        // inside
      {Edge(Vec(3, 3, 3), Vec(4, 4, 4)), std::sqrt(12.0f)},           // from the corner
      {Edge(Vec(2, 2, -5), Vec(2, 2, 5)), std::sqrt(2.0f)},           // beside an edge of the box
      {Edge(Vec(5, 0.5f, 0.5f), Vec(5, 0.5f, 0.5f)), 4},              // a point
  };
  for (const Row& r : rows) EXPECT_NEAR(Dist(r.e, b), r.d, 1e-5f) << r.e.p[0].x;
  Rng rng(6);
  for (Int k = 0; k < 1000; k++) {
    Box s = rng.box(-3, 3);
    Edge e(rng.v(-6, 6), rng.v(-6, 6));
    EXPECT_NEAR(Dist(e, s), SearchedDist(e, s), 2e-4f) << k;
  }
}

// A point stepped along the move until it is in the box.
Bool Stepped(const Vec& point, const Vec& move, const Box& b, Flt& frac) {
  // A step is 1/20000 = 5e-5 of the move, so the fraction found lags the true one by about that
  // much, within the 1e-4 allowed by the caller. The last step is exactly t = 1, so contact at the
  // end counts here too.
  for (Int i = 0; i <= 20000; i++) {
    Flt t = i / 20000.0f;
    if (Cuts(point + move * t, b)) { frac = t; return true; }
  }
  return false;
}

TEST(Box, PointSweep) {
  Box b(Vec(0, 0, 0), Vec(1, 1, 1));
  Flt f = -1;
  Vec at(-1, -1, -1);
  // From inside: at once, at the start.
  EXPECT_TRUE(SweepPointBox(Vec(0.5f, 0.5f, 0.5f), Vec(5, 0, 0), b, &f, &at));
  EXPECT_EQ(f, 0);
  EXPECT_EQ(at, Vec(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(SweepPointBox(Vec(0.5f, 0.5f, 0.5f), Vec(0, 0, 0), b));
  // Straight in.
  EXPECT_TRUE(SweepPointBox(Vec(-1, 0.5f, 0.5f), Vec(4, 0, 0), b, &f, &at));
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(at, Vec(0, 0.5f, 0.5f));
  EXPECT_TRUE(SweepPointBox(Vec(0.5f, 3, 0.5f), Vec(0, -4, 0), b, &f, &at));
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(at, Vec(0.5f, 1, 0.5f));
  // Contact exactly at the end of the move is a hit; stopping short is not.
  EXPECT_TRUE(SweepPointBox(Vec(0.5f, 0.5f, -2), Vec(0, 0, 2), b, &f, &at));
  EXPECT_EQ(f, 1);
  // Resets f to a value that no hit can return, so the check after the miss shows that it was left
  // alone.
  f = -1;
  EXPECT_FALSE(SweepPointBox(Vec(0.5f, 0.5f, -2), Vec(0, 0, 1.9f), b, &f, &at));
  EXPECT_EQ(f, -1); // nothing written
  // Parallel to a face, beside the box, never hits it.
  EXPECT_FALSE(SweepPointBox(Vec(-1, 1.5f, 0.5f), Vec(5, 0, 0), b));
  EXPECT_FALSE(SweepPointBox(Vec(0.5f, 1.5f, 0.5f), Vec(0, 0, 5), b));
  // A zero move from outside.
  EXPECT_FALSE(SweepPointBox(Vec(2, 2, 2), Vec(0, 0, 0), b));
  // Exactly onto an edge of the box: reported on the x face (fixed order).
  EXPECT_TRUE(SweepPointBox(Vec(-1, 2, 0.5f), Vec(2, -2, 0), b, &f, &at));
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(at, Vec(0, 1, 0.5f));
  // Only the fraction, or only the position.
  EXPECT_TRUE(SweepPointBox(Vec(2, 0.5f, 0.5f), Vec(-2, 0, 0), b, &f, nullptr));
  EXPECT_EQ(f, 0.5f);
  EXPECT_TRUE(SweepPointBox(Vec(2, 0.5f, 0.5f), Vec(-2, 0, 0), b, nullptr, &at));
  EXPECT_EQ(at, Vec(1, 0.5f, 0.5f));

  // Against small steps along the move.
  Rng rng(7);
  Int hits = 0;
  for (Int k = 0; k < 400; k++) {
    Box s = rng.box(-2, 2);
    // Aimed near the box, reaching short of it or past it.
    Vec p = rng.v(-4, 4), m = (s.center() + rng.v(-1.5f, 1.5f) - p) * rng.f(0.3f, 1.5f);
    // sf and tf are set only on a hit. They are read below only once both methods have reported
    // one: a disagreement or a shared miss continues the loop first.
    Flt sf, tf;
    Vec sp;
    Bool swept = SweepPointBox(p, m, s, &sf, &sp), stepped = Stepped(p, m, s, tf);
    if (swept != stepped) {
      // Only a graze along the surface may tell them apart.
      EXPECT_LT(Dist(Edge(p, p + m), s), 1e-3f) << k;
      continue;
    }
    if (!swept) continue;
    hits++;
    EXPECT_NEAR(sf, tf, 1e-4f) << k;
    // The returned position must match the returned fraction, and the next check requires it to
    // lie on or in the box.
    EXPECT_TRUE(VecNear(sp, p + m * sf, 1e-4f));
    EXPECT_LT(Dist(sp, s), 1e-4f);
  }
  // Guards against an empty test: if nearly all the random moves missed, the comparisons of
  // fraction and position would hardly run.
  EXPECT_GT(hits, 50);
}

// Comparisons with NaN are false, so range tests can fall through in unexpected ways. An undefined
// end must give no cut and an undefined move no hit, with f left unwritten. For the distance only
// the return of the call matters, not its value.
TEST(Box, NaNDoesNotCrash) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  Box b(Vec(0, 0, 0), Vec(1, 1, 1));
  Edge e(Vec(nan, 0, 0), Vec(1, 2, 3));
  EXPECT_FALSE(Cuts(e, b));
  (void)Dist(e, b);
  Flt f = -1;
  EXPECT_FALSE(SweepPointBox(Vec(-1, 0.5f, 0.5f), Vec(nan, 0, 0), b, &f));
  EXPECT_EQ(f, -1);
}
} // namespace
