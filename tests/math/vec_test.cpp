/*
 * Checks the exact results of vector types with two to four components, held as floats, doubles,
 * integers or bytes. Values are built in each test, passed through an operator, method or free
 * function, and compared with numbers worked out by hand. Two kinds of equality are used:
 * EXPECT_EQ goes through the vectors' own ==, which compares bits, while Equal allows a tolerance.
 * An expected zero must therefore carry the right sign under EXPECT_EQ, and results with rounding
 * error go through Equal. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "math/matrix_d.h"
#include "math/vec4.h"
#include "math/vec_arrays.h"

using namespace MV;

namespace {
// Shows the sign of a zero, which a float comparison hides: 0.0f == -0.0f holds, yet the bits are
// 0 and 0x80000000. The cast compiles only while UInt and Flt have the same size.
UInt Bits(Flt f) { return std::bit_cast<UInt>(f); }

TEST(Vec, LayoutIsPackedComponentsInOrder) {
  // Trivial copying is what makes the memcpy calls below well defined.
  static_assert(std::is_trivially_copyable_v<Vec> && std::is_trivial_v<VecD4> && std::is_trivial_v<VecB4>);
  Vec v(1, 2, 3);
  Flt raw[3];
  // Padding or another component order would put the wrong values in raw.
  std::memcpy(raw, &v, sizeof raw);
  EXPECT_EQ(raw[0], 1.0f);
  EXPECT_EQ(raw[2], 3.0f);
  EXPECT_EQ(v[1], 2.0f);
  VecB4 b(1, 2, 3, 4);
  UInt u;
  std::memcpy(&u, &b, 4);
  // x lands in the lowest byte, so this value holds on a little-endian machine.
  EXPECT_EQ(u, 0x04030201u);
  EXPECT_EQ(Elms(Vec2()), 2);
  EXPECT_EQ(Elms(VecD()), 3);
  EXPECT_EQ(Elms(VecB4()), 4);
}

// Conversions between component types are explicit, so mixed scalar literals
// pick the vector's own operators instead of being ambiguous.
static_assert(std::is_same_v<decltype(Vec() * 0.5), Vec> && std::is_same_v<decltype(VecD() * 0.5f), VecD>);
// An int literal must not change the component type: Vec2() + 1 stays a float vector.
static_assert(std::is_same_v<decltype(VecI() * 2), VecI> && std::is_same_v<decltype(Vec2() + 1), Vec2>);
static_assert(std::is_same_v<decltype(Vec() * Matrix()), Vec> && std::is_same_v<decltype(Matrix() * Matrix3()), Matrix>);
// is_convertible looks at implicit conversion only. Explicit construction, such as Vec(VecD(...)),
// is still allowed and is tested next.
static_assert(!std::is_convertible_v<VecD, Vec> && !std::is_convertible_v<Vec, VecD> && !std::is_convertible_v<VecI, Vec>);

TEST(Vec, ConstructorsAndSwizzles) {
  EXPECT_EQ(Vec(Vec2(1, 2), 3), Vec(1, 2, 3));
  EXPECT_EQ(Vec(VecI(1, -2, 3)), Vec(1, -2, 3));
  EXPECT_EQ(Vec(VecD(0.1, 0.2, 0.3)), Vec(0.1f, 0.2f, 0.3f)); // narrowed
  // Widening keeps the float's rounded value, so the expected number is Dbl(0.1f); the double 0.1
  // would differ.
  EXPECT_EQ(VecD(Vec(0.1f, 0, 0)).x, Dbl(0.1f));
  EXPECT_EQ(Vec4(Vec(1, 2, 3), 4), Vec4(1, 2, 3, 4));
  EXPECT_EQ(Vec4(Vec2(1, 2), 3, 4), Vec4(1, 2, 3, 4));
  EXPECT_EQ(Vec2(7), Vec2(7, 7));
  EXPECT_EQ(VecI4(VecI(1, 2, 3), 4), VecI4(1, 2, 3, 4));
  Vec v(1, 2, 3);
  EXPECT_EQ(v.xy(), Vec2(1, 2));
  EXPECT_EQ(v.xz(), Vec2(1, 3));
  EXPECT_EQ(v.yz(), Vec2(2, 3));
  EXPECT_EQ(v.zy(), Vec2(3, 2));
  EXPECT_EQ(v.xzy(), Vec(1, 3, 2));
  EXPECT_EQ(VecI(1, 2, 3).xzy(), VecI(1, 3, 2));
  EXPECT_EQ(VecI(1, 2, 3).zy(), VecI2(3, 2));
  EXPECT_EQ(VecD(1, 2, 3).xz(), VecD2(1, 3));
  // Maps (x, y, z) to (-x, z, -y).
  EXPECT_EQ(Vec(1, 2, 3).fromZUpRightHanded(), Vec(-1, 3, -2));
  Vec z;
  z.zero();
  EXPECT_EQ(z, Vec(0, 0, 0));
  // set returns the vector, so its result can be used in the same expression.
  EXPECT_EQ(z.set(4, 5, 6), Vec(4, 5, 6));
}

TEST(Vec, Operators) {
  EXPECT_EQ(Vec(1, 2, 3) + Vec(1, 1, 1), Vec(2, 3, 4));
  EXPECT_EQ(Vec(1, 2, 3) * 2.0f, Vec(2, 4, 6));
  EXPECT_EQ(2.0f * Vec2(1, 2), Vec2(2, 4));
  EXPECT_EQ(1.0f - Vec2(1, 2), Vec2(0, -1));
  EXPECT_EQ(Vec(1, 2, 4) / Vec(2, 2, 2), Vec(0.5f, 1, 2));
  // Negating 0 gives -0.0f, and the expected value has to spell that out because == compares bits.
  EXPECT_EQ(-Vec4(1, -2, 0, 3), Vec4(-1, 2, -0.0f, -3));
  // Division by a scalar multiplies by its reciprocal; 0 gives infinities.
  Vec inf = Vec(1, 2, 4) / 0.0f;
  EXPECT_TRUE(std::isinf(inf.x) && std::isinf(inf.y) && std::isinf(inf.z));
  // The expected value repeats the multiplication by 1 / 3.0f, since writing 1, 2, 3 would rely on
  // the products rounding to whole numbers.
  EXPECT_EQ(Vec(3, 6, 9) / 3.0f, Vec(3 * (1 / 3.0f), 6 * (1 / 3.0f), 9 * (1 / 3.0f)));
  VecD d(1, 2, 3);
  d /= 10.0;
  EXPECT_EQ(d.x, 1 * (1 / 10.0));
  // Integer division truncates.
  EXPECT_EQ(VecI2(7, -7) / 2, VecI2(3, -3));
  // The right shift keeps the sign: -8 >> 2 is -2.
  EXPECT_EQ(VecI(8, -8, 1) >> 2, VecI(2, -2, 0));
  EXPECT_EQ(VecI4(1, 2, 3, 4) << 1, VecI4(2, 4, 6, 8));
  VecI2 i(1, 2);
  ++i;
  EXPECT_EQ(i, VecI2(2, 3));
  VecB4 b(255, 0, 1, 2);
  b++;
  EXPECT_EQ(b, VecB4(0, 1, 2, 3)); // bytes wrap
  --b;
  EXPECT_EQ(b, VecB4(255, 0, 1, 2));
  // Each byte wraps by itself: 200 + 100 = 300, which leaves 44, and nothing carries into the next
  // component.
  EXPECT_EQ(VecB4(200, 1, 2, 3) + VecB4(100, 1, 1, 1), VecB4(44, 2, 3, 4));
}

// Bitwise == departs from float comparison in two ways: 0 and -0 differ, and a NaN equals a NaN
// with the same bits. any and all test values instead, so for them -0 is a zero.
TEST(Vec, EqualityComparesBits) {
  EXPECT_FALSE(Vec(0, 0, 0) == Vec(-0.0f, 0, 0));
  EXPECT_TRUE(Vec(0, 0, 0) != Vec(-0.0f, 0, 0));
  // The tolerance form looks at the difference, which is 0 here.
  EXPECT_TRUE(Equal(Vec(0, 0, 0), Vec(-0.0f, 0, 0)));
  EXPECT_FALSE(Vec(0, 0, 0).any());
  EXPECT_FALSE(Vec(-0.0f, 0, 0).any());
  Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  EXPECT_TRUE(Vec2(nan, 1) == Vec2(nan, 1));
  EXPECT_FALSE(VecD2(0.0, 1) == VecD2(-0.0, 1));
  EXPECT_TRUE(Vec4(nan, 0, 0, 0).any()); // NaN is not zero
  EXPECT_FALSE(Vec4(1, 1, -0.0f, 1).all());
  EXPECT_TRUE(VecI(1, -1, 2).all());
  EXPECT_FALSE(VecB4(0, 0, 0, 0).any());
}

// The default tolerance depends on the component type. For floats it lies between 0.00003 and
// 0.0001, for doubles between 0.0000004 and 0.000001. One component out of range makes the vectors
// unequal.
TEST(Vec, ToleranceEquality) {
  EXPECT_TRUE(Equal(Vec2(1, 1), Vec2(1.00003f, 1)));
  EXPECT_FALSE(Equal(Vec2(1, 1), Vec2(1.0001f, 1)));
  EXPECT_TRUE(Equal(VecD(1, 1, 1), VecD(1, 1, 1.0000004)));
  EXPECT_FALSE(Equal(VecD(1, 1, 1), VecD(1, 1.000001, 1)));
  // A difference of exactly 0.5 passes, so the bound is inclusive.
  EXPECT_TRUE(Equal(Vec4(1, 2, 3, 4), Vec4(1.5f, 2, 3, 4), 0.5f));
  EXPECT_FALSE(Equal(Vec4(1, 2, 3, 4), Vec4(1, 2, 3, 4.6f), 0.5f));
}

// normalize and setLength change the vector in place and return the length it had before. A zero
// vector has no direction, so it is left as it is and 0 is returned.
TEST(Vec, NormalizeAndLength) {
  Vec zero(0, 0, 0);
  EXPECT_EQ(zero.normalize(), 0.0f);
  EXPECT_EQ(zero, Vec(0, 0, 0));
  Vec v(0, 3, 4);
  // ! returns a normalised copy; v keeps its length, as the 5 returned on the next line shows.
  EXPECT_EQ(!v, Vec(0, 0.6f, 0.8f));
  EXPECT_EQ(v.normalize(), 5.0f);
  EXPECT_FLOAT_EQ(v.length(), 1.0f);
  // However small, a non-zero vector is normalised.
  Vec tiny(1e-18f, 0, 0);
  // The square of 1e-18 is 1e-36, which a float can still hold. A cut-off for short vectors would
  // fail here.
  EXPECT_GT(tiny.normalize(), 0.0f);
  EXPECT_FLOAT_EQ(tiny.x, 1.0f);
  VecD4 d(0, 0, 0, -2);
  EXPECT_EQ(d.normalize(), 2.0);
  EXPECT_EQ(d, VecD4(0, 0, 0, -1));
  Vec2 s(3, 4);
  // The old length is 5, so the vector is scaled by 2 to (6, 8).
  EXPECT_EQ(s.setLength(10), 5.0f);
  EXPECT_TRUE(Equal(s, Vec2(6, 8)));
  Vec2 z2(0, 0);
  EXPECT_EQ(z2.setLength(3), 0.0f);
  EXPECT_EQ(z2, Vec2(0, 0));
  EXPECT_FLOAT_EQ(Vec2(3, 4).clampLength(1, 2).length(), 2.0f);
  EXPECT_FLOAT_EQ(Vec2(0.3f, 0.4f).clampLength(1, 2).length(), 1.0f);
  // Zero stays zero even though it is below the minimum length.
  EXPECT_EQ(Vec2(0, 0).clampLength(1, 2), Vec2(0, 0));
  // 1.5 is already within 1 to 2, and the exact comparison shows that the vector is not rescaled.
  EXPECT_EQ(VecD(0, 1.5, 0).clampLength(1, 2), VecD(0, 1.5, 0));
  EXPECT_FLOAT_EQ(Vec(3, 4, 0).satLength().length(), 1.0f);
  // satLength only caps the length at 1; a length of 0.5 is not raised.
  EXPECT_EQ(Vec(0.3f, 0.4f, 0).satLength(), Vec(0.3f, 0.4f, 0));
}

TEST(Vec, ComponentMethods) {
  Vec a(-1, -0.0f, 2);
  a.abs();
  EXPECT_EQ(Bits(a.y), 0u); // the sign bit cleared
  EXPECT_EQ(a, Vec(1, 0, 2));
  Vec c(1, 0, -2);
  c.chs();
  EXPECT_EQ(Bits(c.y), 0x80000000u); // the sign bit flipped
  EXPECT_EQ(VecI(-3, 0, 4).abs(), VecI(3, 0, 4));
  EXPECT_EQ(VecI4(-3, 0, 4, 1).chs(), VecI4(3, 0, -4, -1));
  EXPECT_EQ(Vec4(2, -1, 0.5f, 1).sat(), Vec4(1, 0, 0.5f, 1));
  // Integers are clamped to 0..1 as well, not to the range of their type.
  EXPECT_EQ(VecI2(5, -5).sat(), VecI2(1, 0));
  // minI and maxI return an index, and on a tie the lowest index wins: components 1 and 2 are both
  // 1, so the answer is 1.
  EXPECT_EQ(Vec(3, 1, 1).minI(), 1);
  EXPECT_EQ(Vec(3, 1, 3).maxI(), 0);
  EXPECT_EQ(VecB4(5, 9, 9, 1).maxI(), 1);
  EXPECT_EQ(VecB4(5, 9, 9, 1).min(), 1);
  // The sum is wider than a byte: 4 * 255 = 1020 does not wrap.
  EXPECT_EQ(VecB4(255, 255, 255, 255).sum(), 1020);
  // The average multiplies by a rounded third, so the expected value is written the same way to
  // match bit for bit.
  EXPECT_EQ(Vec(1, 2, 3).avg(), 6 * 0.33333334f);
  EXPECT_EQ(VecD(1, 2, 3).avg(), 6 * 0.3333333333333333);
  EXPECT_EQ(Vec4(1, 2, 3, 6).avg(), 3.0f);
  EXPECT_EQ(Vec2(1, 2).min(), 1.0f);
  EXPECT_EQ(VecD4(1, 2, 7, 6).max(), 7.0);
  EXPECT_TRUE(VecI(1, 2, 3).allDifferent());
  // The equal pair is the first and last component, so comparing neighbours alone would miss it.
  EXPECT_FALSE(VecB4(1, 2, 3, 1).allDifferent());
  EXPECT_EQ(VecI(1, 2, 3).reverse(), VecI(3, 2, 1));
  EXPECT_EQ(VecI2(1, 2).reverse(), VecI2(2, 1));
  EXPECT_EQ(VecI4(1, 2, 3, 4).reverse(), VecI4(4, 3, 2, 1));
  EXPECT_EQ(VecB4(1, 2, 3, 4).reverse(), VecB4(4, 3, 2, 1));
  EXPECT_EQ(VecB4(1, 2, 3, 4).find(3), 2);
  EXPECT_EQ(VecB4(1, 2, 3, 4).find(9), -1);
  // With duplicates, the first match is returned.
  EXPECT_EQ(VecI(5, 6, 5).find(5), 0);
  Vec2 r(1, 0);
  r.rotate(PI / 2);
  // A positive angle turns x towards y. The tolerance is needed because PI / 2 is rounded and its
  // cosine is not exactly 0.
  EXPECT_TRUE(Equal(r, Vec2(0, 1)));
  // The two-argument form takes the sine first, then the cosine: x * 0 - y * 1 = -2 and x * 1 + y
  // * 0 = 1.
  EXPECT_TRUE(Equal(Vec2(1, 2).rotate(1.0f, 0.0f), Vec2(-2, 1)));
}

TEST(Vec, CrossPerpReflectMirror) {
  EXPECT_EQ(Cross(Vec(1, 0, 0), Vec(0, 1, 0)), Vec(0, 0, 1));
  EXPECT_EQ(Cross(Vec2(1, 0), Vec2(0, 1)), 1.0f);
  // Parallel vectors have a zero cross product, which must come back as zero and not as NaN from a
  // division by its length.
  EXPECT_EQ(CrossN(Vec(1, 2, 3), Vec(2, 4, 6)), Vec(0, 0, 0));
  EXPECT_TRUE(Equal(CrossN(VecD(2, 0, 0), VecD(0, 0, 3)), VecD(0, -1, 0)));
  EXPECT_EQ(Perp(Vec2(1, 0)), Vec2(0, -1));
  // In 2D, (x, y) becomes (y, -x).
  EXPECT_EQ(Perp(VecI2(2, 3)), VecI2(3, -2));
  Vec p = Perp(Vec(1, 0, 0));
  EXPECT_EQ(p, Vec(-0.0f, 1, 0)); // y^2 + z^2 is not greater than x^2
  EXPECT_EQ(Bits(p.x), 0x80000000u);
  // When x does not dominate, the result is (0, z, -y), so (0, 1, 0) gives (0, 0, -1).
  EXPECT_EQ(Perp(Vec(0, 1, 0)), Vec(0, 0, -1));
  EXPECT_EQ(Perp(VecD(0, 0, 2)), VecD(0, 2, -0.0));
  EXPECT_TRUE(Equal(PerpN(Vec(0, 0, 5)), Vec(0, 1, 0)));
  EXPECT_EQ(PerpN(Vec2(0, 0)), Vec2(0, -0.0f));
  // With d = dot(v, n), Reflect gives 2dn - v and Mirror gives v - 2dn, so one is the negative of
  // the other. Here d = 1: (2, 0) - (1, 1) = (1, -1).
  EXPECT_EQ(Reflect(Vec2(1, 1), Vec2(1, 0)), Vec2(1, -1));
  EXPECT_EQ(Mirror(Vec2(1, 1), Vec2(1, 0)), Vec2(-1, 1));
  EXPECT_EQ(Reflect(Vec(1, 1, 0), Vec(0, 1, 0)), Vec(-1, 1, 0));
  EXPECT_EQ(Mirror(Vec(1, 1, 5), Vec(0, 1, 0)), Vec(1, -1, 5));
  // In a plane through (0, 2, 0): the signed distance is measured from it.
  EXPECT_EQ(Mirror(Vec(1, 3, 0), Vec(0, 2, 0), Vec(0, 1, 0)), Vec(1, 1, 0));
  // The distance from the plane is 3 - 2 = 1, so the result is 2 * (0, 1, 0) - (1, 3, 0).
  EXPECT_EQ(Reflect(Vec(1, 3, 0), Vec(0, 2, 0), Vec(0, 1, 0)), Vec(-1, -1, 0));
  EXPECT_EQ(Mirror(Vec2(3, 0), Vec2(1, 0), Vec2(1, 0)), Vec2(-1, 0));
  EXPECT_EQ(Reflect(Vec2(3, 0), Vec2(1, 0), Vec2(1, 0)), Vec2(1, 0));
}

TEST(Vec, DistancesMinMaxAvg) {
  EXPECT_EQ(Dist(Vec(1, 2, 3), Vec(1, 5, 7)), 5.0f);
  EXPECT_EQ(Dist2(VecD2(0, 0), VecD2(3, 4)), 25.0);
  // The distance between integer vectors is a float, while Dist2 below stays an integer: 1 + 4 + 9
  // = 14.
  EXPECT_EQ(Dist(VecI2(0, 0), VecI2(3, 4)), 5.0f);
  EXPECT_EQ(Dist2(VecI(1, 1, 1), VecI(2, 3, 4)), 14);
  EXPECT_EQ(Min(Vec(1, 5, 3), Vec(2, 4, 3)), Vec(1, 4, 3));
  EXPECT_EQ(Max(VecI4(1, 5, 3, 0), VecI4(2, 4, 3, -1)), VecI4(2, 5, 3, 0));
  EXPECT_EQ(Min(VecB4(1, 200, 3, 4), VecB4(2, 100, 3, 0), VecB4(0, 150, 9, 9)), VecB4(0, 100, 3, 0));
  EXPECT_EQ(Max(VecB4(1, 200, 3, 4), VecB4(2, 100, 3, 0), VecB4(0, 150, 9, 9), VecB4(1, 1, 1, 10)),
            VecB4(2, 200, 9, 10));
  EXPECT_EQ(Avg(Vec2(1, 2), Vec2(3, 4)), Vec2(2, 3));
  EXPECT_EQ(Avg(Vec(3, 3, 3), Vec(0, 0, 0), Vec(0, 0, 0)), Vec(3 * 0.33333334f));
  EXPECT_EQ(Avg(VecD4(1), VecD4(2), VecD4(3), VecD4(6)), VecD4(3));
  // Byte averages round.
  EXPECT_EQ(Avg(VecB4(1, 255, 0, 0), VecB4(2, 255, 1, 0)), VecB4(2, 255, 1, 0));
  // The first sum is 2, and 2 / 3 rounds up to 1; the third is 4, and 4 / 3 rounds down to 1.
  EXPECT_EQ(Avg(VecB4(1, 255, 2, 0), VecB4(1, 255, 2, 0), VecB4(0, 255, 0, 0)), VecB4(1, 255, 1, 0));
  // A half rounds up: 2 / 4 gives 1, while 1 / 4 below gives 0.
  EXPECT_EQ(Avg(VecB4(1), VecB4(1), VecB4(0), VecB4(0)), VecB4(1));
  EXPECT_EQ(Avg(VecB4(1), VecB4(0), VecB4(0), VecB4(0)), VecB4(0));
  EXPECT_EQ(Lerp(Vec(0, 10, 0), Vec(10, 0, 0), 0.25f), Vec(2.5f, 7.5f, 0));
}

TEST(Vec, RoundingToIntegerVectors) {
  EXPECT_EQ(Floor(Vec2(-0.5f, 1.5f)), VecI2(-1, 1));
  EXPECT_EQ(Ceil(VecD(-0.5, 1.5, 2)), VecI(0, 2, 2));
  // Halves round away from zero, so 2.5 and -2.5 give 3 and -3.
  EXPECT_EQ(Round(Vec4(2.5f, -2.5f, 0.4f, -0.6f)), VecI4(3, -3, 0, -1));
  EXPECT_EQ(Trunc(VecD4(2.5, -2.5, 0.4, -0.6)), VecI4(2, -2, 0, 0));
  // Values outside the int range stop at its limits and NaN becomes 0. A plain cast would be
  // undefined for all three.
  EXPECT_EQ(Trunc(Vec(1e20f, -1e20f, std::numeric_limits<Flt>::quiet_NaN())), VecI(INT_MAX, INT_MIN, 0));
  // The fraction is measured from the floor, so -0.25 gives -0.25 - (-1) = 0.75.
  EXPECT_EQ(Frac(Vec(1.25f, -0.25f, 3)), Vec(0.25f, 0.75f, 0));
  EXPECT_EQ(Abs(Vec2(-1, 2)), Vec2(1, 2));
  EXPECT_EQ(Sat(VecI(-1, 0, 7)), VecI(0, 0, 1));
  EXPECT_EQ(Abs(VecI4(-1, 0, 7, -9)), VecI4(1, 0, 7, 9));
}

TEST(Vec, CompareIsLexicographic) {
  EXPECT_EQ(Compare(Vec2(1, 5), Vec2(2, 0)), -1);
  // The first differing component decides: 5 > 4 in y, and z is not considered.
  EXPECT_EQ(Compare(Vec(1, 5, 0), Vec(1, 4, 9)), 1);
  EXPECT_EQ(Compare(Vec4(1, 2, 3, 4), Vec4(1, 2, 3, 4)), 0);
  // Bytes compare as unsigned. As a signed byte 200 would be -56 and the result would flip.
  EXPECT_EQ(Compare(VecB4(0, 0, 0, 200), VecB4(0, 0, 0, 100)), 1);
  EXPECT_EQ(Compare(VecI2(-1, 9), VecI2(0, 0)), -1);
  EXPECT_EQ(Compare(VecI(1, 1, 2), VecI(1, 1, 3)), -1);
  EXPECT_EQ(Compare(VecI4(1, 1, 1, 1), VecI4(1, 1, 1, 1)), 0);
}

TEST(Vec, TransformByMatrices) {
  Matrix m;
  m.x.set(2, 0, 0);
  m.y.set(0, 0, 2);
  m.z.set(0, -2, 0);
  m.pos.set(1, 2, 3);
  // A vector times a matrix is x * m.x + y * m.y + z * m.z: (2, 0, 0) + (0, 0, 4) + (0, -6, 0).
  // The full matrix on the next line also adds pos.
  EXPECT_EQ(Vec(1, 2, 3) * m.orn(), Vec(2, -6, 4));
  EXPECT_EQ(Vec(1, 2, 3) * m, Vec(3, -4, 7));
  // Axes of length 2: dividing scales by the squared lengths.
  Vec d = Vec(0.5f, 0.5f, 0);
  d.div(m.orn(), false);
  // Each component is the dot product with an axis over its squared length: 1 / 4, 0 / 4 and -1 /
  // 4.
  EXPECT_EQ(d, Vec(0.25f, 0, -0.25f));
  EXPECT_TRUE(Equal((Vec(1, 2, 3) * m) / m, Vec(1, 2, 3)));
  Vec n = Vec(3, -4, 7);
  n.div(m, true); // taken as orthonormal: only the transpose
  // Subtracting pos gives (2, -6, 4), and the dot products with the axes are 4, 8 and 12. That is
  // 4 times the original point, because the scale is not divided out.
  EXPECT_EQ(n, Vec(4, 8, 12));
  // 2D: z axis and z components are ignored on the way there.
  EXPECT_EQ(Vec2(1, 2) * m.orn(), Vec2(2, 0));
  EXPECT_EQ(Vec2(1, 2) * m, Vec2(3, 2));
  Matrix r = Matrix().setRotateZ(0.7f).scale(3).move(Vec(1, -2, 5));
  Vec2 p(0.3f, -1.2f);
  Vec2 q = p * r;
  // This round trip needs x and y axes that span the plane. r has them, while m's y axis points
  // along z and has no 2D part.
  EXPECT_TRUE(Equal(q / r, Vec2(0.3f, -1.2f)));
  Vec2 qn = p;
  qn *= r;
  EXPECT_EQ(qn, q);
  Vec v(1, 2, 3);
  v *= m;
  EXPECT_EQ(v, Vec(3, -4, 7));
  v /= m;
  EXPECT_TRUE(Equal(v, Vec(1, 2, 3)));
  // Double forms.
  MatrixD md;
  md.x.set(0, 1, 0);
  md.y.set(-1, 0, 0);
  md.z.set(0, 0, 1);
  md.pos.set(10, 0, 0);
  // A quarter turn about z plus a move: (-2, 1, 3) + (10, 0, 0). The numbers are exact, so == is
  // enough.
  EXPECT_EQ(VecD(1, 2, 3) * md, VecD(8, 1, 3));
  EXPECT_EQ(VecD(8, 1, 3) / md, VecD(1, 2, 3));
  EXPECT_EQ(VecD2(1, 2) * md, VecD2(8, 1));
  EXPECT_EQ(VecD2(8, 1) / md, VecD2(1, 2));
  EXPECT_EQ(VecD2(1, 2) * md.orn(), VecD2(-2, 1));
  EXPECT_EQ(VecD2(-2, 1) / md.orn(), VecD2(1, 2));
}

TEST(Vec, MatrixPlusVec2MovesOnlyPositionXY) {
  Matrix m = Matrix().setRotateX(0.4f);
  m.pos.set(1, 2, 3);
  Matrix a = m + Vec2(5, 6), b = m - Vec2(1, 1);
  EXPECT_EQ(a.pos, Vec(6, 8, 3));
  EXPECT_EQ(b.pos, Vec(0, 1, 3));
  EXPECT_EQ(a.y, m.y);
  EXPECT_EQ((m + Vec(1, 1, 1)).pos, Vec(2, 3, 4));
}

TEST(Vec, ArrayFunctions) {
  // The 9s are markers: a call that fails must not write its outputs.
  Vec2 min(9, 9), max(9, 9);
  EXPECT_FALSE(MinMax(static_cast<const Vec2*>(nullptr), 3, min, max));
  Vec2 pts2[1] = {Vec2(1, 1)};
  EXPECT_FALSE(MinMax(pts2, 0, min, max));
  EXPECT_EQ(min, Vec2(9, 9));
  const Vec pts[] = {Vec(1, 5, -1), Vec(-2, 7, 0), Vec(3, 6, -4)};
  Vec lo, hi;
  ASSERT_TRUE(MinMax(pts, 3, lo, hi));
  // Each component is taken separately, so the result need not be one of the points: -2, 5 and -4
  // come from three different ones.
  EXPECT_EQ(lo, Vec(-2, 5, -4));
  EXPECT_EQ(hi, Vec(3, 7, 0));
  const VecD dpts[] = {VecD(1, 1, 1)};
  VecD dlo, dhi;
  ASSERT_TRUE(MinMax(dpts, 1, dlo, dhi));
  EXPECT_EQ(dlo, dhi);

  Vec v[] = {Vec(1, 2, 3), Vec(0, 0, 0), Vec(0, 3, 4)};
  Matrix m = Matrix(2.0f).move(Vec(1, 0, 0));
  Transform(v, m, 3);
  EXPECT_EQ(v[0], Vec(3, 4, 6));
  // A count of 1 leaves the other elements alone, which the checks on v[1] and v[2] rely on.
  Transform(v, m.orn(), 1);
  EXPECT_EQ(v[0], Vec(6, 8, 12));
  Normalize(v, 3);
  EXPECT_EQ(v[1], Vec(1, 0, 0)); // zero moved to (1, 0, 0) by the transform first
  EXPECT_FLOAT_EQ(v[2].length(), 1.0f);
  Vec w[] = {Vec(1, 2, 3), Vec(0, 0, 0)};
  Chs(w, 2);
  EXPECT_EQ(w[1], Vec(-0.0f, -0.0f, -0.0f));
  ChsX(w, 1);
  ChsY(w, 1);
  ChsZ(w, 1);
  // Chs made this (-1, -2, -3), and the three single-axis calls turn each component back.
  EXPECT_EQ(w[0], Vec(1, 2, 3));
  Vec2 w2[] = {Vec2(1, 2)};
  ChsX(w2, 1);
  EXPECT_EQ(w2[0], Vec2(-1, 2));
  VecI tri[] = {VecI(0, 1, 2)};
  // The components inside the element are reversed, which for a triangle's indices flips its
  // winding.
  Reverse(tri, 1);
  EXPECT_EQ(tri[0], VecI(2, 1, 0));
  VecI2 edge[] = {VecI2(3, 4)};
  Reverse(edge, 1);
  EXPECT_EQ(edge[0], VecI2(4, 3));
  VecI4 quad[] = {VecI4(0, 1, 2, 3)};
  Reverse(quad, 1);
  EXPECT_EQ(quad[0], VecI4(3, 2, 1, 0));
  Vec z[] = {Vec(1, 2, 3)};
  FromZUpRightHanded(z, 1);
  EXPECT_EQ(z[0], Vec(-1, 3, -2));
  Normalize(nullptr, 5); // a null pointer does nothing
  Transform(nullptr, m, 5);
}
} // namespace
