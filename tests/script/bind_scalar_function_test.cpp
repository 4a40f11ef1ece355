// Scalar function bindings: the sign, magnitude and saturation table, scale
// factors and distances, angles; and every scalar text against the engine
// function of its name over ten thousand operand sets (NaN, signed zeros,
// denormals, range ends among them), bit for bit. The texts whose rule
// differs from the engine function's (AngleFull, Abs of float vectors) are
// checked against their own rule.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

#include "bind_machine.h"
#include "math/matrix3.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "scalar_bind_source.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// A NaN compares unequal to itself, so the tests hold results against this one through their bits.
const Flt ScalarBindNaN = std::numeric_limits<Flt>::quiet_NaN();

// The bits of the Flt a binding of one Flt operand stores.
UInt ScalarBindFlt(const char* text, Flt x) {
  // Runs one Flt through the binding on a new machine, with the operand at 16 and the result at
  // 32.
  BindMachine m;
  m.put<Flt>(16, x);
  // perform returns 32 for a call of two operands, the result and x. The reference form below has
  // one operand and gives 20, a difference of 12 for the one operand.
  EXPECT_EQ(m.perform(text, {BStack(32), BStack(16)}), 32) << text;
  // Read back as UInt because a Flt comparison cannot tell 0 from -0 and fails for a NaN.
  return m.get<UInt>(32);
}
// The bits a binding of one reference operand leaves in it.
template <typename T> T ScalarBindInPlace(const char* text, T x) {
  // The value at 16 is operand and result at once. T sets both how much is stored before the call
  // and how much is read after it, so one helper serves the 32-bit and the 64-bit types.
  BindMachine m;
  m.put<T>(16, x);
  // Marks the bytes directly behind the value: for a Flt from offset 20, for a Dbl or I64 from
  // offset 24. A binding that stored a wider type than its text names would overwrite them.
  m.fill(16 + Int(sizeof(T)), 8, 0xEE);
  EXPECT_EQ(m.perform(text, {BStack(16)}), 20) << text;
  EXPECT_EQ(m.get<Byte>(16 + Int(sizeof(T))), 0xEE) << text << ": nothing beyond the value";
  return m.get<T>(16);
}
} // namespace

TEST(BindScalarFunctionTest, SignMagnitudeAndSaturationTable) {
  // CHS flips the sign bit, ABS clears it, Abs leaves -0 as it is.
  EXPECT_EQ(std::bit_cast<UInt>(ScalarBindInPlace("void MV.CHS(Flt&)", 0.0f)), 0x80000000u);
  // The flip works both ways: -0 has only the sign bit set, so flipping it leaves all bits 0.
  EXPECT_EQ(std::bit_cast<UInt>(ScalarBindInPlace("void MV.CHS(Flt&)", -0.0f)), 0u);
  EXPECT_EQ(std::bit_cast<UInt>(ScalarBindInPlace("void MV.ABS(Flt&)", -0.0f)), 0u);
  // Here Abs and ABS part: ABS cleared the sign bit of -0 just above, and Abs returns it with the
  // bit still set. The two must not be served by one rule.
  EXPECT_EQ(ScalarBindFlt("Flt MV.Abs(Flt)", -0.0f), 0x80000000u);
  EXPECT_EQ(ScalarBindFlt("Flt MV.Abs(Flt)", -2.5f), std::bit_cast<UInt>(2.5f));
  // 0.0 == -0.0 holds, so only signbit can show that the sign really changed.
  EXPECT_TRUE(std::signbit(ScalarBindInPlace("void MV.CHS(Dbl&)", 0.0)));
  EXPECT_FALSE(std::signbit(ScalarBindInPlace("void MV.ABS(Dbl&)", -0.0)));
  // Integers: the most negative value negates to itself, without overflow.
  EXPECT_EQ(ScalarBindInPlace<I32>("void MV.CHS(I32&)", INT_MIN), INT_MIN);
  EXPECT_EQ(ScalarBindInPlace<I32>("void MV.ABS(I32&)", INT_MIN), INT_MIN);
  EXPECT_EQ(ScalarBindInPlace<I32>("void MV.ABS(I32&)", -9), 9);
  // The positive counterpart of INT64_MIN does not fit in 64 bits, so the wrapping negation lands
  // on the same value again.
  EXPECT_EQ(ScalarBindInPlace<I64>("void MV.CHS(I64&)", INT64_MIN), INT64_MIN);
  // 2^40 lies beyond 32 bits, so a binding that worked on the low half alone would lose the value.
  EXPECT_EQ(ScalarBindInPlace<I64>("void MV.ABS(I64&)", -(I64(1) << 40)), I64(1) << 40);
  EXPECT_EQ(ScalarBindInPlace<I32>("void MV.SAT(I32&)", -4), 0);
  // The low 32 bits of 2^40 are all 0, so a 32-bit saturation would give 0 here instead of 1.
  EXPECT_EQ(ScalarBindInPlace<I64>("void MV.SAT(I64&)", I64(1) << 40), 1);
  EXPECT_EQ(ScalarBindInPlace("void MV.SAT(Flt&)", 7.0f), 1.0f);
  EXPECT_EQ(ScalarBindInPlace("void MV.SAT(Dbl&)", -7.0), 0.0);
  {
    // The forms that return a value get their own places for the results, and both widths must
    // give the most negative value back unchanged. The operand count, not the width, decides what
    // perform returns: 32 for both.
    BindMachine m;
    m.put<I32>(16, INT_MIN);
    m.put<I64>(32, INT64_MIN);
    EXPECT_EQ(m.perform("I32 MV.Abs(I32)", {BStack(48), BStack(16)}), 32);
    EXPECT_EQ(m.perform("I64 MV.Abs(I64)", {BStack(56), BStack(32)}), 32);
    EXPECT_EQ(m.get<I32>(48), INT_MIN);
    EXPECT_EQ(m.get<I64>(56), INT64_MIN);
  }
  // Sat: 1 from 1 up, 0 from 0 down, a NaN passes.
  EXPECT_EQ(ScalarBindFlt("Flt MV.Sat(Flt)", 0.5f), std::bit_cast<UInt>(0.5f));
  // The upper end itself: 1 must come back as exactly 1.
  EXPECT_EQ(ScalarBindFlt("Flt MV.Sat(Flt)", 1.0f), std::bit_cast<UInt>(1.0f));
  // The expected 0u are the bits of +0, so a negative input must not leave its sign on the zero.
  EXPECT_EQ(ScalarBindFlt("Flt MV.Sat(Flt)", -3.0f), 0u);
  // A NaN comes through with the same bits rather than being forced to 0 or 1.
  EXPECT_EQ(ScalarBindFlt("Flt MV.Sat(Flt)", ScalarBindNaN), std::bit_cast<UInt>(ScalarBindNaN));
  // Sign: NaN gives 0. SignEps: 0 within the tolerance of Equal.
  struct SignRow {
    const char* text;
    Flt         x;
    Int         sign;
  } signs[] = {{"Int MV.Sign(Flt)", ScalarBindNaN, 0},  {"Int MV.Sign(Flt)", -0.0f, 0},
               {"Int MV.Sign(Flt)", -1e-30f, -1},       {"Int MV.SignEps(Flt)", 3e-5f, 0},
               {"Int MV.SignEps(Flt)", 4e-5f, 1},       {"Int MV.SignEps(Flt)", -4e-5f, -1},
               {"Int MV.SignEps(Flt)", 3.5e-5f, 0},     {"Int MV.SignEps(Flt)", ScalarBindNaN, 0}};
  for (const SignRow& r : signs) {
    BindMachine m;
    m.put<Flt>(16, r.x);
    // 99 is no possible sign, so a row that expects 0 passes only if the binding stored something.
    m.put<Int>(32, 99);
    m.perform(r.text, {BStack(32), BStack(16)});
    EXPECT_EQ(m.get<Int>(32), r.sign) << r.text << " " << r.x;
  }
  BindMachine m;
  // Two neighbouring inputs fix the Dbl limit from both sides: the first still gives 0, so the
  // limit belongs to the tolerance, and the slightly larger 5.0e-07 gives 1.
  m.put<Dbl>(16, 4.999999987376214e-07);
  m.put<Dbl>(24, 5.0e-07);
  m.perform("Int MV.SignEps(Dbl)", {BStack(32), BStack(16)});
  m.perform("Int MV.SignEps(Dbl)", {BStack(36), BStack(24)});
  EXPECT_EQ(m.get<Int>(32), 0) << "the bound itself";
  EXPECT_EQ(m.get<Int>(36), 1);
  // SignBool reads one byte.
  m.put<UInt>(40, 0x0100);
  m.perform("Int MV.SignBool(Bool)", {BStack(44), BStack(40)});
  EXPECT_EQ(m.get<Int>(44), -1);
}

TEST(BindScalarFunctionTest, AbsOfFloatVectorsKeepsNegativeZero) {
  // Component by component the scalar Abs: -0 stays -0 (the engine's
  // vector Abs clears the sign bit instead).
  BindMachine m;
  // One Vec4 at 16 serves the Vec2, Vec and Vec4 texts, which read its first two, three or four
  // components. The VecD4 at 32 does the same for the Dbl texts.
  m.make<Vec4>(16, -0.0f, -2.0f, 3.0f, ScalarBindNaN);
  m.make<VecD4>(32, -0.0, -2.0, 3.0, -0.5);
  m.make<VecI4>(64, INT_MIN, -2, 3, 0);
  const char* texts[] = {"MV.Vec2 MV.Abs(const MV.Vec2&)", "MV.Vec MV.Abs(const MV.Vec&)", "MV.Vec4 MV.Abs(const MV.Vec4&)"};
  for (Int i = 0; i < 3; i++) {
    // The marker is renewed for each text, since the one before has written here; without that the
    // check for stray bytes would see old results.
    m.fill(128, 16, 0xEE);
    EXPECT_EQ(m.perform(texts[i], {BStack(128), BStack(16)}), 32);
    EXPECT_EQ(m.get<UInt>(128), 0x80000000u) << texts[i];
    EXPECT_EQ(m.get<Flt>(132), 2.0f) << texts[i];
    // Only Vec and Vec4 have a third component; for Vec2 these bytes must still hold the marker.
    if (i) {
      EXPECT_EQ(m.get<Flt>(136), 3.0f) << texts[i];
    }
    if (i < 2) {
      // The first byte past the result: offset 136 behind the 8 bytes of a Vec2 for i = 0, and 140
      // behind the 12 bytes of a Vec for i = 1.
      EXPECT_EQ(m.get<Byte>(128 + 8 + 4 * i), 0xEE) << texts[i] << ": nothing past the result";
    } else {
      // The Vec4 fills all 16 marked bytes, so instead of a stray byte its last component is
      // checked, a NaN whose bits must not change.
      EXPECT_EQ(m.get<UInt>(140), std::bit_cast<UInt>(ScalarBindNaN)) << "a NaN as it was";
    }
  }
  const char* textsD[] = {"MV.VecD2 MV.Abs(const MV.VecD2&)", "MV.VecD MV.Abs(const MV.VecD&)", "MV.VecD4 MV.Abs(const MV.VecD4&)"};
  for (const char* text : textsD) {
    // Offset 32 holds the VecD4 for all three texts, and the second Dbl of a result lies 8 bytes
    // in, at 136.
    m.perform(text, {BStack(128), BStack(32)});
    EXPECT_TRUE(std::signbit(m.get<Dbl>(128))) << text;
    EXPECT_EQ(m.get<Dbl>(136), 2.0) << text;
  }
  EXPECT_EQ(m.perform("MV.VecI4 MV.Abs(const MV.VecI4&)", {BStack(128), BStack(64)}), 32);
  // As with the scalar form, INT_MIN has no positive counterpart and stays as it is, while -2
  // becomes 2.
  EXPECT_EQ(m.obj<VecI4>(128), VecI4(INT_MIN, 2, 3, 0));
  // Shows that the two rules really differ. The engine's vector Abs therefore cannot supply the
  // expected values in the loop below.
  EXPECT_FALSE(std::signbit(Abs(Vec2(-0.0f, 1)).x)) << "the engine's own vector Abs, for C++ callers";
  // Over random vectors: each component as the scalar Abs gives it.
  ScalarBindSource src;
  for (Int r = 0; r < 2000; r++) {
    // C++ leaves open in which order these four calls run, but the operand and the expected vector
    // both come from v, so the order does not matter.
    Vec4 v(src.next<Flt>(), src.next<Flt>(), src.next<Flt>(), src.next<Flt>());
    m.make<Vec4>(16, v);
    m.perform("MV.Vec4 MV.Abs(const MV.Vec4&)", {BStack(128), BStack(16)});
    // Built from the scalar Abs one component at a time, which is the rule the binding follows.
    const Vec4 expect(Abs(v.x), Abs(v.y), Abs(v.z), Abs(v.w));
    // The bytes are compared so that NaNs and signed zeros count, and the first mismatch ends the
    // test with the failing vector shown in hex.
    ASSERT_EQ(std::memcmp(m.at(128), &expect, sizeof expect), 0) << ScalarBindHex(v);
  }
}

TEST(BindScalarFunctionTest, ScaleFactorsAndDistances) {
  // The two functions undo each other: -1 becomes a factor of 0.5, and 0.5 leads back to -1.
  EXPECT_EQ(ScalarBindFlt("Flt MV.ScaleFactor(Flt)", -1), std::bit_cast<UInt>(0.5f));
  EXPECT_EQ(ScalarBindFlt("Flt MV.ScaleFactorR(Flt)", 0.5f), std::bit_cast<UInt>(-1.0f));
  // The inputs lie below, at and above 0. EXPECT_FLOAT_EQ allows a few units in the last place,
  // because the way there and back rounds more than once.
  for (Flt x : {-3.0f, -0.25f, 0.0f, 0.75f, 5.0f}) {
    Flt f = std::bit_cast<Flt>(ScalarBindFlt("Flt MV.ScaleFactor(Flt)", x));
    EXPECT_FLOAT_EQ(std::bit_cast<Flt>(ScalarBindFlt("Flt MV.ScaleFactorR(Flt)", f)), x);
  }
  // 3, 4 (and 0) give 5 in every form; a sum of squares of 0 gives 0.
  BindMachine m;
  // The same numbers 3, -4 and 0 are laid out as Int from 16, as Flt from 32 and as Dbl from 48,
  // so the operand offsets below pick the type. The -4 also shows that the sign drops out in the
  // square.
  m.put<Int>(16, 3), m.put<Int>(20, -4), m.put<Int>(24, 0);
  m.put<Flt>(32, 3), m.put<Flt>(36, -4), m.put<Flt>(40, 0);
  m.put<Dbl>(48, 3), m.put<Dbl>(56, -4), m.put<Dbl>(64, 0);
  m.perform("Flt MV.Dist(Int,Int)", {BStack(80), BStack(16), BStack(20)});
  m.perform("Flt MV.Dist(Int,Int,Int)", {BStack(84), BStack(16), BStack(20), BStack(24)});
  m.perform("Flt MV.Dist(Flt,Flt)", {BStack(88), BStack(32), BStack(36)});
  // The 0 comes first here, last in the Int form and in the middle in the Dbl form, so a wrapper
  // that ignored or mixed up one operand would miss the 5 in some form.
  m.perform("Flt MV.Dist(Flt,Flt,Flt)", {BStack(92), BStack(40), BStack(32), BStack(36)});
  m.perform("Dbl MV.Dist(Dbl,Dbl)", {BStack(96), BStack(48), BStack(56)});
  m.perform("Dbl MV.Dist(Dbl,Dbl,Dbl)", {BStack(104), BStack(48), BStack(64), BStack(56)});
  for (Int at : {80, 84, 88, 92}) EXPECT_EQ(m.get<Flt>(at), 5.0f) << at;
  EXPECT_EQ(m.get<Dbl>(96), 5.0);
  EXPECT_EQ(m.get<Dbl>(104), 5.0);
  // The squared distance stays an Int: 9 + 16 + 0 = 25.
  m.perform("Int MV.Dist2(Int,Int,Int)", {BStack(112), BStack(16), BStack(20), BStack(24)});
  EXPECT_EQ(m.get<Int>(112), 25);
  // The operands become 0, -0 and 0. Comparing the bits with 0u makes sure that the root is +0.
  m.put<Flt>(32, -0.0f);
  m.perform("Flt MV.Dist(Flt,Flt,Flt)", {BStack(116), BStack(40), BStack(32), BStack(40)});
  EXPECT_EQ(m.get<UInt>(116), 0u);
  // An Int sum past INT_MAX wraps negative, and the root of that is 0.
  m.put<Int>(16, 46341);
  m.perform("Flt MV.Dist(Int,Int)", {BStack(120), BStack(16), BStack(24)});
  EXPECT_EQ(m.get<Flt>(120), 0.0f);
}

TEST(BindScalarFunctionTest, Angles) {
  // AngleFull multiplies by the float 1/(2 pi): -0.5 gives 5.78318548.
  EXPECT_EQ(std::bit_cast<Flt>(ScalarBindFlt("Flt MV.AngleFull(Flt)", -0.5f)), 5.78318548f);
  // A looser check of the same call, which tells a result that is off in its last bits from one
  // that is plainly wrong.
  EXPECT_NEAR(std::bit_cast<Flt>(ScalarBindFlt("Flt MV.AngleFull(Flt)", -0.5f)), 5.7831855f, 1e-6f);
  // ... where the engine divides by 2 pi: 3 gives 2.99999976 here and 3 there.
  EXPECT_EQ(std::bit_cast<Flt>(ScalarBindFlt("Flt MV.AngleFull(Flt)", 3.0f)), 2.99999976f);
  // The engine's own function gives exactly 3, so it cannot serve as the reference for this
  // binding. The comparison over many operands further down writes the binding's rule out instead.
  EXPECT_EQ(AngleFull(3.0f), 3.0f);
  EXPECT_EQ(ScalarBindFlt("Flt MV.AngleFull(Flt)", ScalarBindNaN), std::bit_cast<UInt>(ScalarBindNaN));
  // Never negative, and below a full turn (or at most at it, from just below 0).
  ScalarBindSource   src;
  BindMachine        m;
  // Both handlers are looked up once before the loop, so ten thousand rounds do not search for the
  // same texts again.
  InstructionHandler full = Bound("Flt MV.AngleFull(Flt)"), fullD = Bound("Dbl MV.AngleFull(Dbl)");
  for (Int r = 0; r < 10000; r++) {
    Flt x = src.next<Flt>();
    Dbl d = src.next<Dbl>();
    m.put<Flt>(16, x);
    m.put<Dbl>(24, d);
    m.perform(full, {BStack(32), BStack(16)});
    m.perform(fullD, {BStack(40), BStack(24)});
    Flt a = m.get<Flt>(32);
    Dbl ad = m.get<Dbl>(40);
    // A NaN result is left out here because NaN and infinite inputs lead to it: infinity minus its
    // floor is NaN.
    if (!std::isnan(a)) {
      // Follows from the same rule: a result that is a number can only come from a finite input.
      ASSERT_TRUE(std::isfinite(x)) << x;
      ASSERT_GE(a, 0.0f) << x;
      // The upper end is included because of rounding. For a tiny negative x the floor is -1, and
      // the fraction, just under 1, rounds to 1, which gives the full turn itself.
      ASSERT_LE(a, 6.2831855f) << x;
    }
    if (!std::isnan(ad)) {
      ASSERT_GE(ad, 0.0) << d;
    }
  }
  // AngleDelta takes the shorter way.
  m.put<Flt>(16, 0.1f);
  // From 0.1 to 6.2 the direct way is 6.1, more than half a turn. Less one full turn it is 6.1 -
  // 6.2831853 = -0.1831853, so the result is negative.
  m.put<Flt>(20, 6.2f);
  EXPECT_EQ(m.perform("Flt MV.AngleDelta(Flt,Flt)", {BStack(24), BStack(16), BStack(20)}), 44);
  EXPECT_NEAR(m.get<Flt>(24), -0.1831853f, 1e-6f);
  m.put<Dbl>(32, 0.1);
  m.put<Dbl>(40, 6.2);
  m.perform("Dbl MV.AngleDelta(Dbl,Dbl)", {BStack(48), BStack(32), BStack(40)});
  EXPECT_NEAR(m.get<Dbl>(48), -0.18318530717958645, 1e-12);
  // SinCos of one number is the root of 1 - x x: 0 at and beyond 1.
  for (Flt x : {1.0f, -1.0f, 1.5f, -2.0f, 1e20f}) EXPECT_EQ(ScalarBindFlt("Flt MV.SinCos(Flt)", x), 0u) << x;
  // 1 - 0.36 = 0.64 and its root is about 0.8. The expected value is computed in Flt with the
  // engine's Sqrt, so that both sides round alike.
  EXPECT_EQ(std::bit_cast<Flt>(ScalarBindFlt("Flt MV.SinCos(Flt)", 0.6f)), Sqrt(1 - 0.6f * 0.6f));
  // SinCos of two references and an angle: the sine first, then the cosine.
  m.put<Flt>(56, 0.5f);
  // Marks both places, so that a sine or cosine that was not written cannot pass by accident.
  m.fill(64, 8, 0xEE);
  // There is no result operand: the two references come first, at 64 and 68, and the angle at 56
  // comes last. That makes three operands and a return of 44.
  EXPECT_EQ(m.perform("void MV.SinCos(Flt&,Flt&,Flt)", {BStack(64), BStack(68), BStack(56)}), 44);
  EXPECT_EQ(m.get<Flt>(64), std::sin(0.5f));
  EXPECT_EQ(m.get<Flt>(68), std::cos(0.5f));
  m.put<Dbl>(72, 0.5);
  // The Dbl form needs its two references 8 bytes apart, at 80 and 88.
  m.perform("void MV.SinCos(Dbl&,Dbl&,Dbl)", {BStack(80), BStack(88), BStack(72)});
  EXPECT_EQ(m.get<Dbl>(80), std::sin(0.5));
  EXPECT_EQ(m.get<Dbl>(88), std::cos(0.5));
  // Degrees to radians in Dbl, then rounded: 57 degrees.
  m.put<Int>(96, 57);
  m.perform("Flt MV.DegToRad(Int)", {BStack(100), BStack(96)});
  // The product is formed in Dbl and rounded to Flt once at the end. Rounding the factor to Flt
  // first could change the last bit.
  EXPECT_EQ(m.get<Flt>(100), Flt(57 * 0.017453292519943295));
  EXPECT_EQ(std::bit_cast<Flt>(ScalarBindFlt("Flt MV.DegToRad(Flt)", 180.0f)), PI);
  // The Matrix3 forms of Angle use the x axis with the y axis, AngleXZ with the z axis.
  Matrix3 axes;
  // Rotating the axes makes it visible if a wrapper used fixed coordinate axes instead of those of
  // the matrix.
  axes.setRotateXY(0.4f, 1.3f);
  Vec v(0.3f, -2.0f, 1.5f);
  m.make<Vec>(112, v);
  m.make<Matrix3>(128, axes);
  // The flag is passed on to the engine's Angle as well, so both settings are compared with their
  // own result.
  for (Bool fast : {false, true}) {
    m.put<Bool>(176, fast);
    m.perform("Flt MV.Angle(const MV.Vec&,const MV.Matrix3&,Bool)", {BStack(184), BStack(112), BStack(128), BStack(176)});
    m.perform("Flt MV.AngleXZ(const MV.Vec&,const MV.Matrix3&,Bool)", {BStack(188), BStack(112), BStack(128), BStack(176)});
    // The expected value calls the engine's Angle with the two axes written out, which fixes the
    // pair each text has to use: x with y here, x with z for AngleXZ below.
    EXPECT_EQ(m.get<Flt>(184), Angle(v, axes.x, axes.y, fast));
    EXPECT_EQ(m.get<Flt>(188), Angle(v, axes.x, axes.z, fast));
  }
}

// Every scalar text of the sign, power, distance, angle, interpolation and
// equation families against the engine function of its name.
TEST(BindScalarFunctionTest, EveryScalarTextAgreesWithItsEngineFunction) {
  // Sign, magnitude and saturation.
  ScalarBindAgrees("void MV.CHS(I32&)", +[](I32& x) { CHS(x); }, SCALAR_BIND_EXACT_NAN);
  // Each lambda's parameter type picks one overload of the engine function, and the unary plus
  // turns the lambda into a plain function pointer. The text and the lambda must name the same
  // types in the same order, or the comparison covers the wrong overload.
  ScalarBindAgrees("void MV.CHS(I64&)", +[](I64& x) { CHS(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.CHS(Flt&)", +[](Flt& x) { CHS(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.CHS(Dbl&)", +[](Dbl& x) { CHS(x); }, SCALAR_BIND_EXACT_NAN);
  // From here the pairs alternate between a form that returns its result, such as Abs, and one
  // that changes its operand in place, such as ABS. They are listed apart because they treat -0
  // differently.
  ScalarBindAgrees("I32 MV.Abs(I32)", +[](I32 x) { return Abs(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("I64 MV.Abs(I64)", +[](I64 x) { return Abs(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Flt MV.Abs(Flt)", +[](Flt x) { return Abs(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Dbl MV.Abs(Dbl)", +[](Dbl x) { return Abs(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.ABS(I32&)", +[](I32& x) { ABS(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.ABS(I64&)", +[](I64& x) { ABS(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.ABS(Flt&)", +[](Flt& x) { ABS(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.ABS(Dbl&)", +[](Dbl& x) { ABS(x); }, SCALAR_BIND_EXACT_NAN);
  // Sat and SAT are compared in all four number types, as the integer ones have no NaN or fraction
  // and the Flt ones have both.
  ScalarBindAgrees("I32 MV.Sat(I32)", +[](I32 x) { return Sat(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("I64 MV.Sat(I64)", +[](I64 x) { return Sat(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Flt MV.Sat(Flt)", +[](Flt x) { return Sat(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Dbl MV.Sat(Dbl)", +[](Dbl x) { return Sat(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.SAT(I32&)", +[](I32& x) { SAT(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.SAT(I64&)", +[](I64& x) { SAT(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.SAT(Flt&)", +[](Flt& x) { SAT(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("void MV.SAT(Dbl&)", +[](Dbl& x) { SAT(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Int MV.SignBool(Bool)", +[](Bool b) { return SignBool(b); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Int MV.Sign(I32)", +[](I32 x) { return Sign(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Int MV.Sign(I64)", +[](I64 x) { return Sign(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Int MV.Sign(Flt)", +[](Flt x) { return Sign(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Int MV.Sign(Dbl)", +[](Dbl x) { return Sign(x); }, SCALAR_BIND_EXACT_NAN);
  // These two end the group that passes SCALAR_BIND_EXACT_NAN; the comparisons after them leave
  // that argument out.
  ScalarBindAgrees("Int MV.SignEps(Flt)", +[](Flt x) { return SignEps(x); }, SCALAR_BIND_EXACT_NAN);
  ScalarBindAgrees("Int MV.SignEps(Dbl)", +[](Dbl x) { return SignEps(x); }, SCALAR_BIND_EXACT_NAN);
  // Scale factors, powers, roots, logarithms, distances.
  ScalarBindAgrees("Flt MV.ScaleFactor(Flt)", +[](Flt x) { return ScaleFactor(x); });
  ScalarBindAgrees("Flt MV.ScaleFactorR(Flt)", +[](Flt x) { return ScaleFactorR(x); });
  // The operand sets contain the range ends, so the Int forms of Sqr, Cube and Dist2 are also
  // compared where the true result does not fit.
  ScalarBindAgrees("Int MV.Sqr(Int)", +[](Int x) { return Sqr(x); });
  ScalarBindAgrees("Flt MV.Sqr(Flt)", +[](Flt x) { return Sqr(x); });
  ScalarBindAgrees("Dbl MV.Sqr(Dbl)", +[](Dbl x) { return Sqr(x); });
  ScalarBindAgrees("Int MV.Cube(Int)", +[](Int x) { return Cube(x); });
  ScalarBindAgrees("Flt MV.Cube(Flt)", +[](Flt x) { return Cube(x); });
  ScalarBindAgrees("Dbl MV.Cube(Dbl)", +[](Dbl x) { return Cube(x); });
  // An Int goes in and a Flt comes out, so the conversion is part of what must agree.
  ScalarBindAgrees("Flt MV.Sqrt(Int)", +[](Int x) { return Sqrt(x); });
  ScalarBindAgrees("Flt MV.Sqrt(Flt)", +[](Flt x) { return Sqrt(x); });
  ScalarBindAgrees("Dbl MV.Sqrt(Dbl)", +[](Dbl x) { return Sqrt(x); });
  ScalarBindAgrees("Flt MV.Cbrt(Flt)", +[](Flt x) { return Cbrt(x); });
  ScalarBindAgrees("Dbl MV.Cbrt(Dbl)", +[](Dbl x) { return Cbrt(x); });
  // For texts with two operands the order matters: Pow(x, y) and Pow(y, x) differ, so the lambda
  // passes them on in the order of the text.
  ScalarBindAgrees("Flt MV.Pow(Flt,Flt)", +[](Flt x, Flt y) { return Pow(x, y); });
  ScalarBindAgrees("Dbl MV.Pow(Dbl,Dbl)", +[](Dbl x, Dbl y) { return Pow(x, y); });
  ScalarBindAgrees("Flt MV.Ln(Flt)", +[](Flt x) { return Ln(x); });
  ScalarBindAgrees("Dbl MV.Ln(Dbl)", +[](Dbl x) { return Ln(x); });
  ScalarBindAgrees("Flt MV.Log2(Flt)", +[](Flt x) { return Log2(x); });
  ScalarBindAgrees("Dbl MV.Log2(Dbl)", +[](Dbl x) { return Log2(x); });
  ScalarBindAgrees("Flt MV.Log(Flt,Flt)", +[](Flt x, Flt b) { return Log(x, b); });
  ScalarBindAgrees("Dbl MV.Log(Dbl,Dbl)", +[](Dbl x, Dbl b) { return Log(x, b); });
  ScalarBindAgrees("Flt MV.Pinch(Flt,Flt)", +[](Flt x, Flt p) { return Pinch(x, p); });
  ScalarBindAgrees("Int MV.Dist2(Int,Int)", +[](Int x, Int y) { return Dist2(x, y); });
  ScalarBindAgrees("Flt MV.Dist2(Flt,Flt)", +[](Flt x, Flt y) { return Dist2(x, y); });
  ScalarBindAgrees("Dbl MV.Dist2(Dbl,Dbl)", +[](Dbl x, Dbl y) { return Dist2(x, y); });
  ScalarBindAgrees("Int MV.Dist2(Int,Int,Int)", +[](Int x, Int y, Int z) { return Dist2(x, y, z); });
  ScalarBindAgrees("Flt MV.Dist2(Flt,Flt,Flt)", +[](Flt x, Flt y, Flt z) { return Dist2(x, y, z); });
  ScalarBindAgrees("Dbl MV.Dist2(Dbl,Dbl,Dbl)", +[](Dbl x, Dbl y, Dbl z) { return Dist2(x, y, z); });
  // The Int forms of Dist return a Flt, so both the wrapped Int sum and the root taken from it
  // have to match.
  ScalarBindAgrees("Flt MV.Dist(Int,Int)", +[](Int x, Int y) { return Dist(x, y); });
  ScalarBindAgrees("Flt MV.Dist(Flt,Flt)", +[](Flt x, Flt y) { return Dist(x, y); });
  ScalarBindAgrees("Dbl MV.Dist(Dbl,Dbl)", +[](Dbl x, Dbl y) { return Dist(x, y); });
  ScalarBindAgrees("Flt MV.Dist(Int,Int,Int)", +[](Int x, Int y, Int z) { return Dist(x, y, z); });
  ScalarBindAgrees("Flt MV.Dist(Flt,Flt,Flt)", +[](Flt x, Flt y, Flt z) { return Dist(x, y, z); });
  ScalarBindAgrees("Dbl MV.Dist(Dbl,Dbl,Dbl)", +[](Dbl x, Dbl y, Dbl z) { return Dist(x, y, z); });
  // Angles and trigonometry.
  ScalarBindAgrees("Flt MV.DegToRad(Int)", +[](Int x) { return DegToRad(x); });
  ScalarBindAgrees("Flt MV.DegToRad(Flt)", +[](Flt x) { return DegToRad(x); });
  ScalarBindAgrees("Dbl MV.DegToRad(Dbl)", +[](Dbl x) { return DegToRad(x); });
  ScalarBindAgrees("Flt MV.RadToDeg(Flt)", +[](Flt x) { return RadToDeg(x); });
  ScalarBindAgrees("Dbl MV.RadToDeg(Dbl)", +[](Dbl x) { return RadToDeg(x); });
  ScalarBindAgrees("Flt MV.Sin(Flt)", +[](Flt x) { return Sin(x); });
  ScalarBindAgrees("Dbl MV.Sin(Dbl)", +[](Dbl x) { return Sin(x); });
  ScalarBindAgrees("Flt MV.Cos(Flt)", +[](Flt x) { return Cos(x); });
  ScalarBindAgrees("Dbl MV.Cos(Dbl)", +[](Dbl x) { return Cos(x); });
  // The text and the engine function have different names here: the form with two references is
  // SinAndCos in C++, while the engine's SinCos used further down takes one number.
  ScalarBindAgrees("void MV.SinCos(Flt&,Flt&,Flt)", +[](Flt& s, Flt& c, Flt a) { SinAndCos(s, c, a); });
  ScalarBindAgrees("void MV.SinCos(Dbl&,Dbl&,Dbl)", +[](Dbl& s, Dbl& c, Dbl a) { SinAndCos(s, c, a); });
  ScalarBindAgrees("Flt MV.Tan(Flt)", +[](Flt x) { return Tan(x); });
  ScalarBindAgrees("Dbl MV.Tan(Dbl)", +[](Dbl x) { return Tan(x); });
  ScalarBindAgrees("Flt MV.Ctg(Flt)", +[](Flt x) { return Ctg(x); });
  ScalarBindAgrees("Dbl MV.Ctg(Dbl)", +[](Dbl x) { return Ctg(x); });
  ScalarBindAgrees("Flt MV.Acos(Flt)", +[](Flt x) { return Acos(x); });
  ScalarBindAgrees("Dbl MV.Acos(Dbl)", +[](Dbl x) { return Acos(x); });
  ScalarBindAgrees("Flt MV.Atan(Flt)", +[](Flt x) { return Atan(x); });
  ScalarBindAgrees("Dbl MV.Atan(Dbl)", +[](Dbl x) { return Atan(x); });
  ScalarBindAgrees("Flt MV.AngleNormalize(Flt)", +[](Flt x) { return AngleNormalize(x); });
  ScalarBindAgrees("Dbl MV.AngleNormalize(Dbl)", +[](Dbl x) { return AngleNormalize(x); });
  ScalarBindAgrees("Flt MV.AngleDelta(Flt,Flt)", +[](Flt a, Flt b) { return AngleDelta(a, b); });
  ScalarBindAgrees("Dbl MV.AngleDelta(Dbl,Dbl)", +[](Dbl a, Dbl b) { return AngleDelta(a, b); });
  // This SinCos turns a sine into the matching cosine or the other way round, so it takes a plain
  // number and not an angle.
  ScalarBindAgrees("Flt MV.SinCos(Flt)", +[](Flt x) { return SinCos(x); });
  ScalarBindAgrees("Dbl MV.SinCos(Dbl)", +[](Dbl x) { return SinCos(x); });
  ScalarBindAgrees("Flt MV.GetTangent(Flt,Flt)", +[](Flt a, Flt b) { return GetTangent(a, b); });
  // AngleFull: its own rule, the float 1/(2 pi) times x, its fraction times the float 2 pi.
  ScalarBindAgrees("Flt MV.AngleFull(Flt)", +[](Flt x) {
    // For x = -0.5, t is about -0.0795775 and its floor is -1, which leaves a fraction of
    // 0.9204225; times 6.2831855 that is about 5.783185. Taking the floor instead of truncating is
    // what lifts negative angles into the positive range.
    Flt t = x * 0.15915494f;
    return (t - std::floor(t)) * 6.2831855f;
  });
  ScalarBindAgrees("Dbl MV.AngleFull(Dbl)", +[](Dbl x) {
    // The same rule with both constants in Dbl precision; the Flt constants would limit the result
    // to Flt accuracy.
    Dbl t = x * 0.15915494309189535;
    return (t - std::floor(t)) * 6.283185307179586;
  });
  // Interpolation and equations.
  ScalarBindAgrees("Flt MV.Lerp(Int,Int,Flt)", +[](Int a, Int b, Flt s) { return Lerp(a, b, s); });
  // The Flt and Dbl forms keep their type throughout, while the Int form before them mixes Int
  // ends with a Flt step and returns a Flt.
  ScalarBindAgrees("Flt MV.Lerp(Flt,Flt,Flt)", +[](Flt a, Flt b, Flt s) { return Lerp(a, b, s); });
  ScalarBindAgrees("Dbl MV.Lerp(Dbl,Dbl,Dbl)", +[](Dbl a, Dbl b, Dbl s) { return Lerp(a, b, s); });
  // LerpR takes a value as its third operand instead of a step. With three Int operands it still
  // returns a Flt, so the quotient must not be cut to an integer.
  ScalarBindAgrees("Flt MV.LerpR(Int,Int,Int)", +[](Int a, Int b, Int v) { return LerpR(a, b, v); });
  ScalarBindAgrees("Flt MV.LerpR(Flt,Flt,Flt)", +[](Flt a, Flt b, Flt v) { return LerpR(a, b, v); });
  ScalarBindAgrees("Dbl MV.LerpR(Dbl,Dbl,Dbl)", +[](Dbl a, Dbl b, Dbl v) { return LerpR(a, b, v); });
  ScalarBindAgrees("Flt MV.LerpRS(Int,Int,Int)", +[](Int a, Int b, Int v) { return LerpRS(a, b, v); });
  ScalarBindAgrees("Flt MV.LerpRS(Flt,Flt,Flt)", +[](Flt a, Flt b, Flt v) { return LerpRS(a, b, v); });
  ScalarBindAgrees("Dbl MV.LerpRS(Dbl,Dbl,Dbl)", +[](Dbl a, Dbl b, Dbl v) { return LerpRS(a, b, v); });
  ScalarBindAgrees("Flt MV.LerpAngle(Flt,Flt,Flt)", +[](Flt a, Flt b, Flt s) { return LerpAngle(a, b, s); });
  // The fourth operand shapes the step in LerpPow and the forms like it, so these texts are one
  // operand longer than the plain Lerp.
  ScalarBindAgrees("Flt MV.LerpPow(Flt,Flt,Flt,Flt)", +[](Flt a, Flt b, Flt s, Flt e) { return LerpPow(a, b, s, e); });
  ScalarBindAgrees("Flt MV.LerpPinch(Flt,Flt,Flt,Flt)", +[](Flt a, Flt b, Flt s, Flt p) { return LerpPinch(a, b, s, p); });
  ScalarBindAgrees("Flt MV.Lerp4(Flt,Flt,Flt,Flt,Flt)",
                   +[](Flt a, Flt b, Flt c, Flt d, Flt s) { return Lerp4(a, b, c, d, s); });
  ScalarBindAgrees("Flt MV.LerpTan(Flt,Flt,Flt,Flt,Flt)",
                   +[](Flt a, Flt b, Flt s, Flt ta, Flt tb) { return LerpTan(a, b, s, ta, tb); });
  ScalarBindAgrees("Flt MV.LerpCube(Flt)", +[](Flt s) { return LerpCube(s); });
  // LerpCube has two overloads, one with the step alone and one with both ends as well; the
  // operand list in the text tells them apart.
  ScalarBindAgrees("Flt MV.LerpCube(Flt,Flt,Flt)", +[](Flt a, Flt b, Flt s) { return LerpCube(a, b, s); });
  ScalarBindAgrees("Flt MV.LerpSmoothSin(Flt,Flt,Flt)", +[](Flt a, Flt b, Flt s) { return LerpSmoothSin(a, b, s); });
  ScalarBindAgrees("Flt MV.LerpSmoothPow(Flt,Flt,Flt,Flt)",
                   +[](Flt a, Flt b, Flt s, Flt e) { return LerpSmoothPow(a, b, s, e); });
  ScalarBindAgrees("Flt MV.LerpSmoothPinch(Flt,Flt,Flt,Flt)",
                   +[](Flt a, Flt b, Flt s, Flt p) { return LerpSmoothPinch(a, b, s, p); });
  // The AdjustVal functions return nothing and change their first operand through the reference,
  // so the value left there is what has to agree.
  ScalarBindAgrees("void MV.AdjustValDir(Flt&,Int,Flt)", +[](Flt& v, Int d, Flt s) { AdjustValDir(v, d, s); });
  // This overload takes one more Flt than the one above, and the texts differ only in that.
  // Swapping the last two operands would still compile, so their order needs care.
  ScalarBindAgrees("void MV.AdjustValDir(Flt&,Int,Flt,Flt)", +[](Flt& v, Int d, Flt i, Flt e) { AdjustValDir(v, d, i, e); });
  ScalarBindAgrees("void MV.AdjustValBool(Flt&,Bool,Flt)", +[](Flt& v, Bool on, Flt s) { AdjustValBool(v, on, s); });
  ScalarBindAgrees("void MV.AdjustValBool(Flt&,Bool,Flt,Flt)",
                   +[](Flt& v, Bool on, Flt i, Flt d) { AdjustValBool(v, on, i, d); });
  // Two Bool operands stand side by side here, and exchanging them would compile without a
  // complaint too.
  ScalarBindAgrees("void MV.AdjustValBoolSet(Flt&,Bool,Bool,Flt)",
                   +[](Flt& v, Bool on, Bool set, Flt s) { AdjustValBoolSet(v, on, set, s); });
  ScalarBindAgrees("void MV.AdjustValBoolSet(Flt&,Bool,Bool,Flt,Flt)",
                   +[](Flt& v, Bool on, Bool set, Flt i, Flt d) { AdjustValBoolSet(v, on, set, i, d); });
  ScalarBindAgrees("void MV.AdjustValTime(Flt&,Flt,Flt,Flt)",
                   +[](Flt& v, Flt t, Flt e, Flt dt) { AdjustValTime(v, t, e, dt); });
  ScalarBindAgrees("void MV.AdjustValTarget(Flt&,Flt,Flt)", +[](Flt& v, Flt t, Flt s) { AdjustValTarget(v, t, s); });
  ScalarBindAgrees("void MV.AdjustValTarget(Flt&,Flt,Flt,Flt)",
                   +[](Flt& v, Flt t, Flt i, Flt d) { AdjustValTarget(v, t, i, d); });
  ScalarBindAgrees("Flt MV.BlendSqr(Flt)", +[](Flt x) { return BlendSqr(x); });
  ScalarBindAgrees("Flt MV.BlendCube(Flt)", +[](Flt x) { return BlendCube(x); });
  ScalarBindAgrees("Flt MV.BlendGaus(Flt)", +[](Flt x) { return BlendGaus(x); });
  // The Polynominal functions return an Int, whatever the type of their coefficients.
  ScalarBindAgrees("Int MV.Polynominal0(Flt)", +[](Flt x) { return Polynominal0(x); });
  ScalarBindAgrees("Int MV.Polynominal0(Dbl)", +[](Dbl x) { return Polynominal0(x); });
  // Besides the Int result there is a reference for the solution, which the lambda hands on to the
  // engine function so that it can write there.
  ScalarBindAgrees("Int MV.Polynominal1(Flt,Flt,Flt&)", +[](Flt a, Flt b, Flt& x) { return Polynominal1(a, b, x); });
  ScalarBindAgrees("Int MV.Polynominal1(Dbl,Dbl,Dbl&)", +[](Dbl a, Dbl b, Dbl& x) { return Polynominal1(a, b, x); });
  ScalarBindAgrees("Int MV.Polynominal2(Flt,Flt,Flt,Flt&,Flt&)",
                   +[](Flt a, Flt b, Flt c, Flt& x0, Flt& x1) { return Polynominal2(a, b, c, x0, x1); });
  ScalarBindAgrees("Int MV.Polynominal2(Dbl,Dbl,Dbl,Dbl&,Dbl&)",
                   +[](Dbl a, Dbl b, Dbl c, Dbl& x0, Dbl& x1) { return Polynominal2(a, b, c, x0, x1); });
  // Seven operands, of which the last three are references; the coefficients come first in the
  // order a, b, c, d.
  ScalarBindAgrees("Int MV.Polynominal3(Flt,Flt,Flt,Flt,Flt&,Flt&,Flt&)",
                   +[](Flt a, Flt b, Flt c, Flt d, Flt& x0, Flt& x1, Flt& x2) {
                     return Polynominal3(a, b, c, d, x0, x1, x2);
                   });
  ScalarBindAgrees("Int MV.Polynominal3(Dbl,Dbl,Dbl,Dbl,Dbl&,Dbl&,Dbl&)",
                   +[](Dbl a, Dbl b, Dbl c, Dbl d, Dbl& x0, Dbl& x1, Dbl& x2) {
                     return Polynominal3(a, b, c, d, x0, x1, x2);
                   });
  // With six coefficients and two references this is the longest operand list in the test. Both
  // solutions are handed back through x and y, and the Int tells the outcome.
  ScalarBindAgrees("Int MV.Solve(Flt,Flt,Flt,Flt,Flt,Flt,Flt&,Flt&)",
                   +[](Flt a, Flt b, Flt c, Flt d, Flt e, Flt f, Flt& x, Flt& y) { return Solve(a, b, c, d, e, f, x, y); });
  ScalarBindAgrees("Int MV.Solve(Dbl,Dbl,Dbl,Dbl,Dbl,Dbl,Dbl&,Dbl&)",
                   +[](Dbl a, Dbl b, Dbl c, Dbl d, Dbl e, Dbl f, Dbl& x, Dbl& y) { return Solve(a, b, c, d, e, f, x, y); });
}
