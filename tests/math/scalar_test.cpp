/*
 * Exercises the scalar math functions and their vector forms on hand-picked inputs: rounding,
 * saturation, interpolation, angles, polynomial roots, half floats and integer wrap-around. The
 * tests share nothing but three constants and can run in any order; many walk a local table of
 * inputs and expected results. Inside a test the order can matter, because several functions
 * change their argument in place and the next call starts from that value. Bit patterns are
 * compared where == would hide a difference, such as 0 against -0, and outputs are often preset to
 * a marker value to show whether a call wrote them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "math/matrix.h"
#include "math/vec4.h"

using namespace MV;

namespace {
const Flt kNaN = std::numeric_limits<Flt>::quiet_NaN();
const Flt kInf = std::numeric_limits<Flt>::infinity();
const Dbl kNaND = std::numeric_limits<Dbl>::quiet_NaN();

// Bit patterns leave no room for a decimal literal that rounds to a neighbouring float. The exact
// EPS matters again in the SignEps checks, which step one float past it.
TEST(Scalar, ConstantsHaveTheirStoredBits) {
  EXPECT_EQ(std::bit_cast<UInt>(PI), 0x40490FDBu);
  EXPECT_EQ(std::bit_cast<UInt>(EPS), 0x3812CCF7u);
  EXPECT_EQ(Dbl(EPS), 3.5000000934815034e-05);
  EXPECT_EQ(EPSD, 4.999999987376214e-07);
  EXPECT_EQ(PI2, 6.2831855f);
  EXPECT_EQ(PID, 3.141592653589793);
  EXPECT_EQ(PI2D, 6.283185307179586);
  EXPECT_EQ(PI_2, 1.5707963267948966);
}

struct RoundRow { Flt x; Int floor, ceil, round, trunc; };
TEST(Scalar, RoundingFloat) {
  const RoundRow rows[] = {
      {-0.5f, -1, 0, -1, 0},      {2.0f, 2, 2, 2, 2},       {2.5f, 2, 3, 3, 2},
      {-2.5f, -3, -2, -3, -2},    {0.0f, 0, 0, 0, 0},       {-0.0f, 0, 0, 0, 0},
      {1.75f, 1, 2, 2, 1},        {-1.25f, -2, -1, -1, -1}, {-3.0f, -3, -3, -3, -3},
      // at and above 2^23 every float is an integer
      {8388608.0f, 8388608, 8388608, 8388608, 8388608},
      {8388609.0f, 8388609, 8388609, 8388609, 8388609},
      {-8388609.0f, -8388609, -8388609, -8388609, -8388609},
      {8388607.5f, 8388607, 8388608, 8388608, 8388607},
      {16777215.0f, 16777215, 16777215, 16777215, 16777215},
      {0.49999997f, 0, 1, 0, 0},  {-0.49999997f, -1, 0, 0, 0},
  };
  // The 0.49999997 row catches rounding done as floor(x + 0.5) in float: that sum rounds up to 1.0
  // and would give 1 instead of 0.
  for (const RoundRow& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_EQ(Floor(r.x), r.floor);
    EXPECT_EQ(Ceil(r.x), r.ceil);
    EXPECT_EQ(Round(r.x), r.round);
    EXPECT_EQ(Trunc(r.x), r.trunc);
    // Widening a float to double is exact, so the same expected values hold for the double
    // overloads.
    EXPECT_EQ(Floor(Dbl(r.x)), r.floor);
    EXPECT_EQ(Ceil(Dbl(r.x)), r.ceil);
    EXPECT_EQ(Round(Dbl(r.x)), r.round);
    EXPECT_EQ(Trunc(Dbl(r.x)), r.trunc);
  }
}

// The float form rounds in float: it must give the double form's result for
// every float - spread over all bit patterns (both signs, NaNs, infinities,
// the ends of the Int range) and at every halfway point and its neighbours
// where the last bits of the fraction decide.
TEST(Scalar, RoundOfAFloatIsRoundOfItsDouble) {
  // Reports only mismatches, since about a million values pass through here. The bits are printed
  // because decimal output does not identify a NaN or tell close neighbours apart.
  auto check = [](Flt x) {
    if (Round(x) != Round(Dbl(x))) ADD_FAILURE() << "x = " << x << " (bits " << std::bit_cast<UInt>(x) << ")";
  };
  // The counter is 64 bits wide because a 32-bit one would wrap before passing 0xFFFFFFFF and the
  // loop would not end. The odd step keeps changing the low fraction bits as well as the exponent.
  for (U64 bits = 0; bits <= 0xFFFFFFFFull; bits += 4093) check(std::bit_cast<Flt>(UInt(bits)));
  // The bases cover shrinking float precision. Around 4194304 a half is still exact, from 8388608
  // up it is rounded away, and near 2147483520 floats are 128 apart, so k = 64 lands on 2^31, just
  // outside Int.
  for (Flt base : {0.0f, 1.0f, 1000.0f, 4194304.0f, 8388607.0f, 2147483520.0f})
    for (Int k = -64; k <= 64; k++)
      for (Flt half : {0.5f, -0.5f, 0.0f}) {
        Flt x = base + Flt(k) + half;
        for (Flt s : {x, -x}) {
          check(s);
          check(std::nextafter(s, kInf));
          check(std::nextafter(s, -kInf));
        }
      }
  // Both sides of the Int limits: -2147483648 still fits, and -2147483904 is the next float below
  // it.
  for (Flt x : {2147483648.0f, -2147483648.0f, -2147483904.0f, 1e30f, -1e30f, kInf, -kInf, kNaN}) check(x);
}

// Conversions that C++ leaves undefined saturate; NaN gives 0.
TEST(Scalar, FloatToIntOutsideTheRangeSaturates) {
  // One expected value serves all four functions because saturation hides their differences:
  // -2147483648.9 truncates to INT_MIN, and its floor, -2147483649, saturates to INT_MIN too.
  struct Row { Dbl x; Int expect; } rows[] = {
      {1e10, INT_MAX}, {-1e10, INT_MIN}, {2147483648.0, INT_MAX}, {-2147483649.0, INT_MIN},
      {2147483647.0, INT_MAX}, {-2147483648.0, INT_MIN}, {-2147483648.9, INT_MIN}, {2147483647.9, INT_MAX},
      {HUGE_VAL, INT_MAX}, {-HUGE_VAL, INT_MIN}, {kNaND, 0}, {99999999999.0, INT_MAX},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_EQ(Trunc(r.x), r.expect);
    EXPECT_EQ(Floor(r.x), r.expect);
    EXPECT_EQ(Ceil(r.x), r.expect);
    EXPECT_EQ(Round(r.x), r.expect);
    // Inputs near the limits are not exact in float (2147483647.0 would become 2147483648), so the
    // float overloads get only NaN and magnitudes that narrowing cannot bring back into range.
    if (std::isnan(r.x) || std::fabs(r.x) > 3e9) {
      EXPECT_EQ(Trunc(Flt(r.x)), r.expect);
      EXPECT_EQ(Floor(Flt(r.x)), r.expect);
      EXPECT_EQ(Ceil(Flt(r.x)), r.expect);
      EXPECT_EQ(Round(Flt(r.x)), r.expect);
    }
  }
  EXPECT_EQ(Trunc(-2147483648.0f), INT_MIN);
  EXPECT_EQ(Trunc(2147483520.0f), 2147483520); // the largest float below 2^31
  // The step count saturates to INT_MAX before it is scaled back by 1, and INT_MAX as a float is
  // 2147483648.
  EXPECT_EQ(AlignRound(1e20f, 1.0f), Flt(INT_MAX));
  EXPECT_EQ(Floor(kInf), INT_MAX);
}

TEST(Scalar, FracAlignAndIntPart) {
  // The fraction is measured up from the floor, so it is not negative: -0.25 - (-1) = 0.75. With a
  // second argument that value is the period, and -1 in a period of 3 gives 2.
  EXPECT_FLOAT_EQ(Frac(-0.25f), 0.75f);
  EXPECT_FLOAT_EQ(Frac(2.25f), 0.25f);
  EXPECT_DOUBLE_EQ(Frac(-1.5), 0.5);
  EXPECT_FLOAT_EQ(Frac(7.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(Frac(-1.0f, 3.0f), 2.0f);
  EXPECT_EQ(Frac(5e9f), 0.0f); // beyond the Int range too
  EXPECT_FLOAT_EQ(AlignFloor(-1.0f, 3.0f), -3.0f);
  EXPECT_FLOAT_EQ(AlignCeil(1.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(AlignTrunc(-5.0f, 3.0f), -3.0f);
  // 4.5 / 3 = 1.5 steps, which rounds away from zero to 2 and gives 6; the negative case mirrors
  // it to -6.
  EXPECT_FLOAT_EQ(AlignRound(4.5f, 3.0f), 6.0f);
  EXPECT_DOUBLE_EQ(AlignRound(-4.5, 3.0), -6.0);
  // At 1e15 doubles are 0.125 apart, so the half really is stored, and the whole part is far
  // beyond Int.
  EXPECT_DOUBLE_EQ(IntPart(-1e15 - 0.5), -1e15);
}

TEST(Scalar, Mod) {
  // A negative remainder gets b added once: INT_MIN % 3 is -2, giving 1, and -1 % -3 is -1, giving
  // -4. A zero divisor yields 0, and INT_MIN with -1 yields 0 although the plain C++ operation
  // overflows.
  struct Row { Int a, b, expect; } rows[] = {
      {-1, 3, 2}, {7, 0, 0}, {-1, -3, -4}, {7, 3, 1}, {-3, 3, 0}, {INT_MIN, -1, 0}, {INT_MIN, 3, 1}, {5, -1, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(Mod(r.a, r.b), r.expect) << r.a << " mod " << r.b;
}

TEST(Scalar, SimpleForms) {
  Int i = 5;
  // The argument is overwritten as well as returned, and only values above zero count as true: 5
  // becomes 1, -3 becomes 0.
  EXPECT_EQ(ToBool(i), 1);
  EXPECT_EQ(i, 1);
  i = -3;
  EXPECT_EQ(ToBool(i), 0);
  // Fails if bytes are compared as signed, where 200 would be -56.
  EXPECT_EQ(Compare(Byte(200), Byte(100)), 1);
  EXPECT_EQ(Compare(-5, 3), -1);
  EXPECT_EQ(Compare(3, 3), 0);
  EXPECT_TRUE(NaN(kNaND));
  EXPECT_FALSE(NaN(HUGE_VAL));
  EXPECT_TRUE(Inf(-HUGE_VAL));
  EXPECT_FALSE(Inf(kNaND));
  EXPECT_EQ(Sign(-0.0f), 0);
  EXPECT_EQ(Sign(-2.0f), -1);
  // Ties and NaN: the second argument wins.
  EXPECT_TRUE(std::isnan(Min(1.0f, kNaN)));
  EXPECT_EQ(Min(kNaN, 1.0f), 1.0f);
  // Compared as bits because 0.0f == -0.0f, which would hide which argument was returned.
  EXPECT_EQ(std::bit_cast<UInt>(Max(0.0f, -0.0f)), std::bit_cast<UInt>(-0.0f));
  EXPECT_EQ(Min(1.5f, 2), 1.5f);
  EXPECT_EQ(Max(3, 2.5f), 3.0f);
  EXPECT_EQ(Min(4, 2, 3, 1), 1);
  EXPECT_EQ(Max(4.0, 2.0, 7.0), 7.0);
  EXPECT_EQ(Mid(5, 0, 3), 3);
  EXPECT_EQ(Mid(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(Sat(1.5f), 1.0f);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
  // The inverse of Lerp: (3 - 2) / (4 - 2) = 0.5. LerpRS also clamps, so (7 - 2) / 2 = 2.5 becomes
  // 1.
  EXPECT_FLOAT_EQ(LerpR(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(LerpRS(2, 4, 7), 1.0f);
  EXPECT_EQ(ScaleFactor(0.0f), 1.0f);
  EXPECT_EQ(ScaleFactor(1.0f), 2.0f);
  EXPECT_EQ(ScaleFactor(-1.0f), 0.5f);
  for (Flt x : {-3.0f, -1.0f, 0.0f, 0.5f, 2.0f}) EXPECT_FLOAT_EQ(ScaleFactorR(ScaleFactor(x)), x);
  // The lower bound is tested first.
  Int c = 5;
  // With the bounds reversed to 2 and 0, the value 1 is below 2 and becomes 2 without a look at
  // the upper bound, while 4 passes the lower test and drops to 0.
  Clamp(c, 0, 3);
  EXPECT_EQ(c, 3);
  c = 1;
  Clamp(c, 2, 0);
  EXPECT_EQ(c, 2);
  c = 4;
  Clamp(c, 2, 0);
  EXPECT_EQ(c, 0);
}

TEST(Scalar, MinAndMaxOfMoreArgumentsNestFromTheRight) {
  // A NaN decides the order: Min(1, Min(NaN, 2)) is 1 where Min(Min(1, NaN), 2) would be 2.
  EXPECT_EQ(Min(1.0f, kNaN, 2.0f), 1.0f);
  EXPECT_EQ(Max(3.0f, kNaN, 2.0f), 3.0f);
  EXPECT_EQ(Min(1.0, kNaND, 2.0), 1.0);
  EXPECT_EQ(Min(1.0f, kNaN, 3.0f, 2.0f), 1.0f);
  EXPECT_EQ(Max(5.0, kNaND, 1.0, 2.0), 5.0);
  // The inner Min(0, NaN) returns its second argument, NaN, and the outer call passes that on. In
  // the next line the NaN is a first argument, so the 1 after it replaces it.
  EXPECT_TRUE(std::isnan(Min(1.0f, 0.0f, kNaN)));
  EXPECT_EQ(Min(3.0f, 2.0f, kNaN, 1.0f), 1.0f);
}

TEST(Scalar, RootsPowersLogarithms) {
  // Negative input gives 0, not NaN. Dist of integers relies on the same result once its squared
  // sum has wrapped below zero.
  EXPECT_EQ(Sqrt(-4.0f), 0.0f);
  EXPECT_EQ(Sqrt(-4), 0.0f);
  EXPECT_EQ(Sqrt(9), 3.0f);
  EXPECT_EQ(Dist(3, 4), 5.0f);
  EXPECT_FLOAT_EQ(SinCos(0.6f), 0.8f);
  EXPECT_DOUBLE_EQ(Cbrt(-27.0), -3.0);
  EXPECT_FLOAT_EQ(Cbrt(8.0f), 2.0f);
  EXPECT_FLOAT_EQ(Log2(8.0f), 3.0f);
  EXPECT_DOUBLE_EQ(Log(1000.0, 10.0), 3.0);
  EXPECT_FLOAT_EQ(PowComplement(0.75f, 2.0f), 0.0625f);
  // Pinch keeps 0 and 1 fixed. A factor of 1 changes nothing, a larger one lifts the values
  // between and a smaller one lowers them.
  EXPECT_EQ(Pinch(0.0f, 3.0f), 0.0f);
  EXPECT_EQ(Pinch(1.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(Pinch(0.5f, 1.0f), 0.5f);
  EXPECT_GT(Pinch(0.5f, 3.0f), 0.5f);
  EXPECT_LT(Pinch(0.5f, 0.3f), 0.5f);
}

TEST(Scalar, Trigonometry) {
  // Input outside -1..1 is treated as the nearer end, so slight overshoot in a computed cosine
  // does not turn into NaN.
  EXPECT_EQ(Acos(1.5f), 0.0f);
  EXPECT_EQ(Acos(-2.0f), PI);
  EXPECT_EQ(Acos(-2.0), PID);
  EXPECT_EQ(Ctg(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Ctg(PI / 4), 1.0f);
  EXPECT_FLOAT_EQ(Atan(1.0f), PI / 4);
  Flt s, c;
  SinAndCos(s, c, PI / 2);
  EXPECT_FLOAT_EQ(s, 1.0f);
  // PI / 2 as a float is not exactly a quarter turn, so the cosine is a tiny nonzero number.
  EXPECT_NEAR(c, 0.0f, 1e-7f);
}

TEST(Scalar, AngleArithmetic) {
  EXPECT_NEAR(AngleNormalize(3 * PI / 2), -PI / 2, 1e-6f);
  EXPECT_NEAR(AngleNormalize(3 * PID / 2), -PID / 2, 1e-12);
  EXPECT_NEAR(AngleNormalize(-PI), PI, 1e-6f); // the result lies in (-PI, PI]
  // The direct difference is 2 PI - 0.2, which is brought to the short way round, -0.2. Half of
  // that from 0.1 is why LerpAngle gives 0.
  EXPECT_NEAR(AngleDelta(0.1f, 2 * PI - 0.1f), -0.2f, 1e-6f);
  EXPECT_NEAR(LerpAngle(0.1f, 2 * PI - 0.1f, 0.5f), 0.0f, 1e-6f);
  EXPECT_NEAR(AngleFull(-PI / 2), 3 * PI / 2, 1e-6f);
  EXPECT_NEAR(AngleFull(5 * PID), PID, 1e-12);
}

TEST(Scalar, FastAngleAgreesOnTheAxesAndGrowsWithTheAngle) {
  const Vec2 axes[] = {Vec2(1, 0), Vec2(0, 1), Vec2(-1, 0), Vec2(0, -1), Vec2(3, 3)};
  for (const Vec2& v : axes) EXPECT_NEAR(Angle(v, true), Angle(v, false), 2e-7f) << v.x << "," << v.y;
  EXPECT_EQ(Angle(Vec2(0, 0), true), 0.0f);
  // The fast form is compared with the exact one only on the axes and a diagonal. Over the rest of
  // the circle it just has to keep growing with the angle, with 1e-6 allowed for rounding.
  Flt prev = -PI;
  for (Int i = 1; i < 360; i++) { // short of +PI, whose float sine is below 0
    Flt a = -PI + i * (PI2 / 360);
    Flt f = Angle(Vec2(Cos(a), Sin(a)), true);
    EXPECT_GE(f, prev - 1e-6f) << a;
    EXPECT_LE(f, PI + 1e-6f);
    prev = f;
  }
  EXPECT_NEAR(Angle(VecD2(-1, 0)), PID, 1e-15);
  EXPECT_NEAR(AngleBetween(Vec2(1, 0), Vec2(0, -1)), -PI / 2, 1e-6f);
  EXPECT_NEAR(AbsAngleBetween(VecD2(1, 0), VecD2(0, -1)), PID / 2, 1e-12);
  EXPECT_NEAR(AbsAngleBetween(Vec(1, 0, 0), Vec(-1, 0, 0)), PI, 1e-6f);
  // A zero-length vector has no direction; the result is 0 rather than the NaN of 0 / 0.
  EXPECT_EQ(CosBetween(Vec(0, 0, 0), Vec(1, 0, 0)), 0.0f);
  EXPECT_NEAR(Angle(Vec(0, 0, 2), Matrix3().setRotateX(PI / 2)), PI / 2, 1e-6f);
  EXPECT_NEAR(AngleXZ(Vec(0, 0, 2), MatrixIdentity), PI / 2, 1e-6f);
}

TEST(Scalar, InterpolationCurves) {
  EXPECT_EQ(LerpCube(-1.0f), 0.0f);
  EXPECT_EQ(LerpCube(2.0f), 1.0f);
  EXPECT_EQ(LerpCube(0.5f), 0.5f);
  EXPECT_EQ(LerpCube(2.0f, 4.0f, 5.0f), 4.0f);
  EXPECT_EQ(LerpCube(2.0f, 4.0f, 0.5f), 3.0f);
  // These curves are symmetric about the middle, so s = 0.5 gives the midpoint 4 whatever the
  // exponent.
  for (Flt e : {0.5f, 1.0f, 2.0f, 5.0f}) {
    EXPECT_FLOAT_EQ(LerpSmoothPow(2.0f, 6.0f, 0.5f, e), 4.0f) << e;
    EXPECT_FLOAT_EQ(LerpSmoothPinch(2.0f, 6.0f, 0.5f, e), 4.0f) << e;
  }
  EXPECT_EQ(LerpSmoothPow(2.0f, 6.0f, -1.0f, 2.0f), 2.0f);
  EXPECT_EQ(LerpSmoothSin(2.0f, 6.0f, 3.0f), 6.0f);
  EXPECT_FLOAT_EQ(LerpSmoothSin(2.0f, 6.0f, 0.5f), 4.0f);
  EXPECT_FLOAT_EQ(LerpPow(0.0f, 8.0f, 0.5f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(LerpPinch(0.0f, 8.0f, 0.5f, 1.0f), 4.0f);
  // Catmull-Rom passes through p1 and p2 with the tangent (p2 - p0)/2.
  EXPECT_FLOAT_EQ(Lerp4(0.0f, 1.0f, 3.0f, 4.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(Lerp4(0.0f, 1.0f, 3.0f, 4.0f, 1.0f), 3.0f);
  // A forward difference estimates the slope (3 - 0) / 2 = 1.5. The curve's squared term adds
  // about 0.0015 at this step, hence the wide tolerance.
  EXPECT_NEAR((Lerp4(0.0f, 1.0f, 3.0f, 4.0f, 1e-3f) - 1) / 1e-3f, 1.5f, 1e-2f);
  EXPECT_FLOAT_EQ(LerpTan(1.0f, 5.0f, 0.0f, 2.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(LerpTan(1.0f, 5.0f, 1.0f, 2.0f, 3.0f), 5.0f);
  EXPECT_FLOAT_EQ(GetTangent(1.0f, 5.0f), 2.0f);
}

// The vector forms use the weights computed once and agree with the scalar rules.
TEST(Scalar, VectorCurvesAgreeWithTheScalarRules) {
  const Vec4 p0(0, 1, -2, 5), p1(1, 3, 0, 4), p2(3, -1, 2, 2), p3(4, 0, 1, 0), t0(2, -1, 0, 1), t1(3, 0.5f, 1, -2);
  for (Flt s : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    Vec4 a = Lerp4(p0, p1, p2, p3, s), h = LerpTan(p0, p1, s, t0, t1);
    Vec b = Lerp4(Vec(p0.x, p0.y, p0.z), Vec(p1.x, p1.y, p1.z), Vec(p2.x, p2.y, p2.z), Vec(p3.x, p3.y, p3.z), s);
    Vec2 c = LerpTan(Vec2(p0.x, p0.y), Vec2(p1.x, p1.y), s, Vec2(t0.x, t0.y), Vec2(t1.x, t1.y));
    // The Vec4 results are held to the scalar functions component by component; the shorter
    // vectors are then held to the Vec4 results for the components they have.
    for (Int i = 0; i < 4; i++) {
      EXPECT_NEAR(a[i], Lerp4(p0[i], p1[i], p2[i], p3[i], s), 2e-6f) << s << " " << i;
      EXPECT_NEAR(h[i], LerpTan(p0[i], p1[i], s, t0[i], t1[i]), 2e-6f) << s << " " << i;
      if (i < 3) {
        EXPECT_NEAR(b[i], a[i], 1e-6f);
      }
      if (i < 2) {
        EXPECT_NEAR(c[i], h[i], 1e-6f);
      }
    }
  }
  EXPECT_EQ(GetTangent(Vec(1, 2, 3), Vec(3, 2, 1)), Vec(1, 0, -1));
  // Along the axis of the largest difference, the lowest on ties.
  EXPECT_FLOAT_EQ(LerpR(Vec(0, 0, 0), Vec(1, 4, -4), Vec(9, 1, 9)), 0.25f);
  // The x difference of 2 is the largest, and 5 / 2 = 2.5 is clamped to 1. Below, only w differs,
  // so -1 / -2 = 0.5.
  EXPECT_FLOAT_EQ(LerpRS(Vec2(0, 0), Vec2(2, 1), Vec2(5, 0)), 1.0f);
  EXPECT_DOUBLE_EQ(LerpR(VecD4(0, 0, 0, 0), VecD4(0, 0, 0, -2), VecD4(0, 0, 0, -1)), 0.5);
}

TEST(Scalar, GetTangentDirLengthensWithTheAngle) {
  // The expected tangent below is built from the first constant, so its exact float is pinned
  // first.
  EXPECT_EQ(std::bit_cast<UInt>(0.31753802f), 0x3EA29458u);
  EXPECT_EQ(std::bit_cast<UInt>(0.31830987f), 0x3EA2F983u);
  Vec t = GetTangentDir(Vec(1, 0, 0), Vec(0, 1, 0)); // a quarter turn: t = 0.5
  // The factor is about 0.5 + 0.0794 = 0.5794. Parallel vectors, as in the last check, keep the
  // plain 0.5.
  Vec expect = Vec(-1, 1, 0) * (0.5f + 0.31753802f * 0.25f);
  EXPECT_TRUE(Equal(t, expect, 1e-6f));
  EXPECT_TRUE(Equal(GetTangentDir(Vec(1, 0, 0), Vec(2, 0, 0)), Vec(0.5f, 0, 0)));
}

TEST(Scalar, Adjusters) {
  // A direction of 1 or -1 moves towards that end, and 0 moves back to zero. The step never
  // overshoots: 0.9 + 0.3 stops at 1, and -0.1 with step 0.3 stops at 0.
  struct Row { Flt v; Int dir; Flt step, expect; } dir_rows[] = {
      {0.1f, 0, 0.3f, 0.0f}, {0.9f, 1, 0.3f, 1.0f}, {-0.9f, -1, 0.3f, -1.0f}, {0.5f, 0, 0.2f, 0.3f},
      {-0.5f, 0, 0.2f, -0.3f}, {0.0f, 0, 0.2f, 0.0f}, {0.2f, 0, 0.2f, 0.0f}, {-0.1f, 0, 0.3f, 0.0f},
  };
  for (const Row& r : dir_rows) {
    Flt v = r.v;
    AdjustValDir(v, r.dir, r.step);
    EXPECT_FLOAT_EQ(v, r.expect) << r.v << " " << r.dir;
  }
  Flt v = 0.5f;
  // With two steps the first is used for moving out and the second for returning: 0.5 + 0.1 = 0.6,
  // then 0.6 - 0.3 = 0.3.
  AdjustValDir(v, 1, 0.1f, 0.3f);
  EXPECT_FLOAT_EQ(v, 0.6f);
  AdjustValDir(v, 0, 0.1f, 0.3f);
  EXPECT_FLOAT_EQ(v, 0.3f);

  v = 1;
  AdjustValTarget(v, 0.9f, 0.3f);
  EXPECT_FLOAT_EQ(v, 0.9f);
  v = 0;
  AdjustValTarget(v, 1.0f, 0.3f);
  EXPECT_FLOAT_EQ(v, 0.3f);
  v = 0;
  // Here the first step is for rising and the second for falling: 0 rises to 0.5, then falls by
  // 0.1 to 0.4.
  AdjustValTarget(v, 1.0f, 0.5f, 0.1f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  AdjustValTarget(v, 0.0f, 0.5f, 0.1f);
  EXPECT_FLOAT_EQ(v, 0.4f);

  v = 0.9f;
  AdjustValBool(v, true, 0.3f);
  EXPECT_EQ(v, 1.0f);
  AdjustValBool(v, false, 0.2f, 0.4f);
  EXPECT_FLOAT_EQ(v, 0.6f);
  // The third argument makes the jump immediate, so v reaches 0 despite the step of 0.01. Without
  // it the step applies, giving 0.25.
  AdjustValBoolSet(v, false, true, 0.01f);
  EXPECT_EQ(v, 0.0f);
  AdjustValBoolSet(v, true, false, 0.25f);
  EXPECT_EQ(v, 0.25f);
  AdjustValBoolSet(v, true, true, 0.1f, 0.1f);
  EXPECT_EQ(v, 1.0f);

  v = 10;
  // The third argument is the share of the distance left after one unit of time, raised to the
  // elapsed time. A zero time therefore changes nothing, and 0.25 over 0.5 units leaves half: z
  // goes from 4 to 3 around the target 2.
  AdjustValTime(v, 0.0f, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(v, 5.0f);
  AdjustValTime(v, 0.0f, 0.5f, 0.0f);
  EXPECT_EQ(v, 5.0f);
  Vec p(10, -10, 4);
  AdjustValTime(p, Vec(0, 0, 2), 0.25f, 0.5f);
  EXPECT_TRUE(Equal(p, Vec(5, -5, 3)));
}

TEST(Scalar, BlendWeights) {
  EXPECT_EQ(BlendSqr(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(BlendSqr(0.5f), 0.75f);
  EXPECT_FLOAT_EQ(BlendCube(-0.5f), 0.5f);
  EXPECT_EQ(BlendCube(1.0f), 0.0f);
  EXPECT_EQ(BlendGaus(0.0f), 1.0f);
  EXPECT_EQ(BlendGaus(1.0f), 0.0f);
  EXPECT_EQ(BlendGaus(-2.0f), 0.0f);
  // The coefficients are given as bits and the expression keeps a fixed order of operations, since
  // the comparison is exact and a regrouped formula could differ in the last bit. q is 0.5
  // squared.
  Flt a = std::bit_cast<Flt>(0x3FF1C71Cu), b = std::bit_cast<Flt>(0x3EE38E39u), c = std::bit_cast<Flt>(0x401C71C7u);
  Flt q = 0.25f;
  EXPECT_EQ(BlendGaus(0.5f), (a - b * q) * q * q - c * q + 1);
}

TEST(Scalar, ToleranceAndIndexComparisons) {
  EXPECT_TRUE(Equal(1.0f, 1.00003f));
  EXPECT_FALSE(Equal(1.0f, 1.0001f));
  EXPECT_TRUE(Equal(1.0, 1.0000004));
  EXPECT_FALSE(Equal(1.0, 1.000001));
  // A difference equal to the tolerance still counts as equal.
  EXPECT_TRUE(Equal(1.0f, 1.5f, 0.5f));
  EXPECT_FALSE(Equal(kNaN, kNaN, 1.0f));
  // Returns the position of the extreme value, not the value, and the first position wins a tie.
  EXPECT_EQ(MinI(2, 1, 1), 1);
  EXPECT_EQ(MaxI(3, 3), 0);
  EXPECT_EQ(MinI(2.0f, 2.0f), 0);
  EXPECT_EQ(MaxI(1.0, 5.0, 5.0, 2.0), 1);
  EXPECT_EQ(MinI(4, 3, 2, 1), 3);
  EXPECT_EQ(MaxI(1.0f, 2.0f, 3.0f), 2);
  EXPECT_EQ(NearestI(Vec(0, 0, 0), Vec(2, 0, 0), Vec(0, 1, 0)), 1);
  EXPECT_EQ(NearestI(Vec2(0, 0), Vec2(1, 0), Vec2(0, -1)), 0); // ties pick a
  EXPECT_EQ(NearestI(VecD(0, 0, 0), VecD(1, 0, 0), VecD(3, 0, 0)), 0);
}

TEST(Scalar, Polynominal1And2) {
  // The 7s are markers that reveal which outputs were written. The return value is the number of
  // roots, or -1 when every x is a solution.
  Flt x = 7, x0 = 7, x1 = 7;
  EXPECT_EQ(Polynominal1(0.0f, 0.0f, x), -1);
  EXPECT_EQ(Polynominal1(0.0f, 5.0f, x), 0);
  EXPECT_EQ(x, 7.0f);
  EXPECT_EQ(Polynominal1(2.0f, 5.0f, x), 1);
  EXPECT_EQ(x, -2.5f);

  EXPECT_EQ(Polynominal2(1.0f, 0.0f, -1.0f, x0, x1), 2);
  EXPECT_EQ(x0, -1.0f);
  EXPECT_EQ(x1, 1.0f);
  x1 = 7;
  // A double root is counted once and written to x0 only, so x1 keeps its marker.
  EXPECT_EQ(Polynominal2(1.0f, 2.0f, 1.0f, x0, x1), 1);
  EXPECT_EQ(x0, -1.0f);
  EXPECT_EQ(x1, 7.0f);
  EXPECT_EQ(Polynominal2(1.0f, 0.0f, 1.0f, x0, x1), 0);
  // With a = 0 the equation is solved as linear: 2x - 4 = 0 gives 2.
  EXPECT_EQ(Polynominal2(0.0f, 2.0f, -4.0f, x0, x1), 1);
  EXPECT_EQ(x0, 2.0f);
  EXPECT_EQ(Polynominal2(0.0f, 0.0f, 3.0f, x0, x1), 0);
  EXPECT_EQ(Polynominal2(0.0f, 0.0f, 0.0f, x0, x1), -1);
  Dbl d0, d1;
  EXPECT_EQ(Polynominal2(-2.0, 0.0, 8.0, d0, d1), 2);
  EXPECT_DOUBLE_EQ(d0, 2.0); // for a < 0 the order flips
  EXPECT_DOUBLE_EQ(d1, -2.0);
}

TEST(Scalar, Polynominal3) {
  // A 7 marks an output that must stay unwritten. Unlike the quadratic, repeated roots are listed
  // each time, so (x - 1)^3 gives 3 roots, and the order is not sorted: 3, 1, 2. A zero a falls
  // back to the quadratic.
  struct Row { Flt a, b, c, d; Int n; Flt x0, x1, x2; } rows[] = {
      {1, -6, 11, -6, 3, 3, 1, 2}, {1, 0, 0, -8, 1, 2, 7, 7}, {1, -3, 3, -1, 3, 1, 1, 1},
      {1, 0, -3, 2, 3, 1, -2, 1},  {0, 1, 0, -4, 2, -2, 2, 7}, {2, -12, 22, -12, 3, 3, 1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.a << " " << r.b << " " << r.c << " " << r.d);
    Flt x0 = 7, x1 = 7, x2 = 7;
    ASSERT_EQ(Polynominal3(r.a, r.b, r.c, r.d, x0, x1, x2), r.n);
    EXPECT_NEAR(x0, r.x0, 2e-5f);
    EXPECT_NEAR(x1, r.x1, 2e-5f);
    EXPECT_NEAR(x2, r.x2, 2e-5f);
  }
  Dbl x0, x1, x2;
  ASSERT_EQ(Polynominal3(1.0, -6.0, 11.0, -6.0, x0, x1, x2), 3);
  EXPECT_NEAR(x0, 3, 1e-12);
  EXPECT_NEAR(x1, 1, 1e-12);
  EXPECT_NEAR(x2, 2, 1e-12);
  ASSERT_EQ(Polynominal3(1.0, 0.0, 0.0, -8.0, x0, x1, x2), 1);
  EXPECT_NEAR(x0, 2, 1e-12);
  ASSERT_EQ(Polynominal3(1.0, -3.0, 3.0, -1.0, x0, x1, x2), 3);
  EXPECT_EQ(x0, 1.0);
  EXPECT_EQ(x2, 1.0);
  Flt f0, f1, f2;
  EXPECT_EQ(Polynominal3(1.0f, kNaN, 0.0f, 0.0f, f0, f1, f2), 0); // a NaN reaches no root
}

TEST(Scalar, Solve) {
  Flt x = 9, y = 9;
  EXPECT_EQ(Solve(1.0f, 0.0f, 0.0f, 1.0f, 3.0f, 4.0f, x, y), 1);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 4.0f);
  x = y = 9;
  // The columns (1, 2) and (2, 4) are parallel and cannot reach (1, 1), so there is no solution. A
  // zero right side returns -1 instead, and neither call may touch x or y.
  EXPECT_EQ(Solve(1.0f, 2.0f, 2.0f, 4.0f, 1.0f, 1.0f, x, y), 0);
  EXPECT_EQ(Solve(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, x, y), -1);
  EXPECT_EQ(x, 9.0f);
  EXPECT_EQ(y, 9.0f);
  Dbl dx, dy; // x*(1, 1) + y*(1, -1) = (4, 2)
  EXPECT_EQ(Solve(1.0, 1.0, 1.0, -1.0, 4.0, 2.0, dx, dy), 1);
  EXPECT_DOUBLE_EQ(dx, 3.0);
  EXPECT_DOUBLE_EQ(dy, 1.0);
}

TEST(Scalar, HalfFloatPatterns) {
  EXPECT_EQ(F16To32(0x3C00), 1.0f);
  EXPECT_EQ(std::bit_cast<UInt>(F16To32(0x8000)), 0u); // +0
  // The top exponent is an ordinary one here, with no infinities or NaNs: 0x7FFF is 65536 * (1 +
  // 1023/1024) = 131008.
  EXPECT_EQ(F16To32(0x7C00), 65536.0f);
  EXPECT_EQ(F16To32(0x7FFF), 131008.0f);
  EXPECT_EQ(F16To32(0x0001), std::ldexp(1.0f + 1.0f / 1024, -15)); // an implicit leading one
  EXPECT_EQ(F16To32(0xC000), -2.0f);
  EXPECT_EQ(F32To16(1.0f), 0x3C00);
  EXPECT_EQ(F32To16(-2.0f), 0xC000);
  EXPECT_EQ(F32To16(1.0009766f), 0x3C01);
  EXPECT_EQ(F32To16(1.0014648f), 0x3C01); // truncation
  EXPECT_EQ(F32To16(0.0f), 0);
  EXPECT_EQ(F32To16(-0.0f), 0);
  EXPECT_EQ(F32To16(65536.0f), 0x7C00);
  // Every pattern but the zeros converts back to itself.
  for (UInt h = 0; h < 0x10000; h++)
    if (h & 0x7FFF) {
      // 0x0000 and 0x8000 are left out because both read as +0, so 0x8000 would come back as 0.
      ASSERT_EQ(F32To16(F16To32(h)), h) << std::hex << h;
    }
}

// Out of the format's range: the largest half of the sign, or +-0, never a
// wrapped exponent.
TEST(Scalar, HalfFloatOutOfRangeSaturatesOrFlushes) {
  // 2^-15 flushes to zero because its pattern would be 0x0000, which already means zero. 131071 is
  // above the largest half, 131008, and is cut down to it.
  struct Row { Flt f; U16 h; } rows[] = {
      {1e-6f, 0x0000},   {-1e-6f, 0x8000},  {131072.0f, 0x7FFF}, {-131072.0f, 0xFFFF}, {1e30f, 0x7FFF},
      {kInf, 0x7FFF},    {-kInf, 0xFFFF},   {1e-40f, 0x0000},    {std::ldexp(1.0f, -15), 0x0000},
      {std::ldexp(1.0f, -16), 0x0000},     {131071.0f, 0x7FFF},
  };
  for (const Row& r : rows) EXPECT_EQ(F32To16(r.f), r.h) << r.f;
  EXPECT_EQ(F16To32(F32To16(1e-6f)), 0.0f);
  EXPECT_EQ(F16To32(F32To16(5e6f)), 131008.0f);
}
// Sign, magnitude and saturation: what each does to the sign bit of a float
// and to the integers at the ends of their range (wrapping, never C++
// overflow).
TEST(Scalar, SignMagnitudeAndSaturationForms) {
  const UInt negZero = 0x80000000u;
  // Expected results are bit patterns, since a NaN does not equal itself and -0 equals 0 under ==.
  struct Row { Flt x; UInt chs, abs, ABS; } rows[] = {
      {0.0f, negZero, 0, 0},
      {-0.0f, 0, negZero, 0}, // Abs leaves -0, ABS clears its sign bit
      {2.5f, std::bit_cast<UInt>(-2.5f), std::bit_cast<UInt>(2.5f), std::bit_cast<UInt>(2.5f)},
      {-kInf, std::bit_cast<UInt>(kInf), std::bit_cast<UInt>(kInf), std::bit_cast<UInt>(kInf)},
      {std::bit_cast<Flt>(0xFFC00001u), 0x7FC00001u, 0xFFC00001u, 0x7FC00001u}, // a NaN: Abs keeps it, bits move
  };
  for (const Row& r : rows) {
    Flt c = r.x, a = r.x;
    CHS(c);
    ABS(a);
    EXPECT_EQ(std::bit_cast<UInt>(c), r.chs) << r.x;
    EXPECT_EQ(std::bit_cast<UInt>(Abs(r.x)), r.abs) << r.x;
    EXPECT_EQ(std::bit_cast<UInt>(a), r.ABS) << r.x;
  }
  Dbl d = 0.0;
  CHS(d);
  EXPECT_TRUE(std::signbit(d));
  ABS(d);
  EXPECT_FALSE(std::signbit(d));
  EXPECT_TRUE(std::signbit(Abs(-0.0)));

  // The magnitude of INT_MIN does not fit in an Int, so the result stays negative; callers cannot
  // assume Abs of an integer is at least 0.
  EXPECT_EQ(Abs(INT_MIN), INT_MIN);
  EXPECT_EQ(Abs(I64(INT64_MIN)), INT64_MIN);
  EXPECT_EQ(Abs(I64(-5)), 5);
  Int i = INT_MIN;
  CHS(i);
  EXPECT_EQ(i, INT_MIN);
  i = -7;
  ABS(i);
  EXPECT_EQ(i, 7);
  I64 l = INT64_MIN;
  ABS(l);
  EXPECT_EQ(l, INT64_MIN);
  l = 9;
  CHS(l);
  EXPECT_EQ(l, -9);

  struct SatRow { Flt x, sat; } sats[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {-3.0f, 0.0f}, {7.0f, 1.0f}, {-0.0f, 0.0f}};
  for (const SatRow& r : sats) {
    Flt x = r.x;
    SAT(x);
    EXPECT_EQ(x, r.sat) << r.x;
  }
  Flt nan = kNaN;
  // NaN passes through the clamp unchanged.
  SAT(nan);
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_EQ(Sat(INT_MIN), 0);
  EXPECT_EQ(Sat(0), 0);
  EXPECT_EQ(Sat(12), 1);
  EXPECT_EQ(Sat(I64(INT64_MAX)), 1);
  I64 s = -4;
  SAT(s);
  EXPECT_EQ(s, 0);
  Int si = 3;
  SAT(si);
  EXPECT_EQ(si, 1);

  EXPECT_EQ(SignBool(true), 1);
  EXPECT_EQ(SignBool(false), -1);
  // The low 32 bits of this value are all zero, so narrowing it to Int first would give 0.
  EXPECT_EQ(Sign(I64(-1) << 40), -1);
  EXPECT_EQ(Sign(kNaN), 0);
  EXPECT_EQ(Sign(kNaND), 0);
  // SignEps: 0 up to and including the tolerance.
  EXPECT_EQ(SignEps(3e-5f), 0);
  EXPECT_EQ(SignEps(4e-5f), 1);
  EXPECT_EQ(SignEps(EPS), 0);
  EXPECT_EQ(SignEps(std::nextafter(EPS, 1.0f)), 1);
  EXPECT_EQ(SignEps(-std::nextafter(EPS, 1.0f)), -1);
  EXPECT_EQ(SignEps(4.999999987376214e-07), 0);
  EXPECT_EQ(SignEps(-5.0e-07), -1);
  EXPECT_EQ(SignEps(kNaN), 0);
}

TEST(Scalar, IntegerSquaresAndDistancesWrap) {
  EXPECT_EQ(Sqr(65536), 0);
  EXPECT_EQ(Sqr(-3), 9);
  // 1291 cubed is 2151685171. The expected value is computed unsigned, where wrapping is defined.
  EXPECT_EQ(Cube(1291), Int(1291u * 1291u * 1291u)); // past INT_MAX
  EXPECT_EQ(Cube(-2), -8);
  EXPECT_EQ(Dist2(3, 4), 25);
  EXPECT_EQ(Dist2(1, 2, 2), 9);
  EXPECT_EQ(Dist2(46341, 0), Int(46341u * 46341u)); // past INT_MAX: negative, so Dist gives 0
  EXPECT_EQ(Dist(46341, 0), 0.0f);
  EXPECT_EQ(Dist2(3.0f, 4.0f), 25.0f);
  EXPECT_EQ(Dist2(1.0, 2.0, 2.0), 9.0);
  for (Int n : {0, 1, 7}) EXPECT_EQ(Dist(n * 3, n * 4), Flt(n * 5));
  EXPECT_EQ(Dist(3.0, 4.0, 0.0), 5.0);
  EXPECT_EQ(Dist(0.0f, -0.0f), 0.0f);
  // Lerp and LerpR of integers take the differences as wrapped Ints.
  EXPECT_EQ(Lerp(2, 4, 0.5f), 3.0f);
  // INT_MIN - INT_MAX wraps to 1, so the result is INT_MAX + 1. In the next line both differences
  // wrap to -1, and their quotient is 1.
  EXPECT_EQ(Lerp(INT_MAX, INT_MIN, 1.0f), Flt(1) + Flt(INT_MAX));
  EXPECT_EQ(LerpR(INT_MIN, INT_MAX, INT_MAX), 1.0f);
  EXPECT_EQ(LerpR(INT_MAX, INT_MIN, 0), Flt(Int(UInt(0) - UInt(INT_MAX))) / 1.0f);
}

TEST(Scalar, DegreesAndRadiansRoundFromDouble) {
  EXPECT_EQ(DegToRad(180), PI);
  EXPECT_EQ(DegToRad(180.0f), PI);
  EXPECT_EQ(DegToRad(180.0), PID);
  EXPECT_EQ(RadToDeg(PID), 180.0);
  // 57 degrees: the float constant times 57 would be 0.994837642.
  EXPECT_EQ(DegToRad(57.0f), Flt(57 * 0.017453292519943295));
  // Confirms that 57 tells the two methods apart; if both rounded to the same float, the check
  // above would prove nothing.
  EXPECT_NE(DegToRad(57.0f), 57.0f * Flt(0.017453292519943295));
  EXPECT_EQ(DegToRad(57), DegToRad(57.0f));
  EXPECT_EQ(RadToDeg(1.0f), Flt(57.29577951308232));
  EXPECT_TRUE(std::isnan(DegToRad(kNaN)));
}

TEST(Scalar, Polynominal0) {
  // A zero constant is solved by every x, hence -1. Anything else, NaN included, has no solution
  // and gives 0.
  EXPECT_EQ(Polynominal0(0.0f), -1);
  EXPECT_EQ(Polynominal0(-0.0), -1);
  EXPECT_EQ(Polynominal0(2.0f), 0);
  EXPECT_EQ(Polynominal0(kNaN), 0);
  EXPECT_EQ(Polynominal0(kNaND), 0);
}
} // namespace
