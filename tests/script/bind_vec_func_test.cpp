// Vector and scalar function bindings: conversions to Int (halves away from
// zero, decided by the exact fraction; NaN and out-of-range values by the
// engine's saturating conversion), fractions, alignment, componentwise
// minimum and maximum, dot products, tolerant equality, ordering, and the
// component counts that never read their argument.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "bind_machine.h"
#include "math/color.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// A quiet NaN compares neither less than, greater than nor equal to any value, itself included, so
// the tests below give the result expected for it outright.
const Flt kVecFuncNaN = std::numeric_limits<Flt>::quiet_NaN();
const Dbl kVecFuncInf = std::numeric_limits<Dbl>::infinity();

// Compares the raw bytes at a machine address with v, so the match is exact: no tolerance applies,
// and -0.0 differs from 0.0. T needs to be a type without padding, whose stray bytes would
// otherwise count.
template <typename T> Bool VecFuncSame(const Byte* at, const T& v) { return !std::memcmp(at, &v, sizeof(T)); }

// "R text(Flt)" and "R text(Dbl)" of one value (the argument at 64, the result at 16).
template <typename R, typename A> R VecFuncOf(const std::string& text, A x) {
  BindMachine m;
  // Guard bytes around the result slot. The result takes the first sizeof(R) bytes from 16, so the
  // byte right after it must still read 0xEE. A wrapper for a Flt result that stored a Dbl would
  // overwrite byte 20 and fail the check below.
  m.fill(16, 16, 0xEE);
  m.put(64, x);
  // The value returned by perform depends on the number of operands: 32 for two here, 44 for three
  // in the integer vector tests.
  EXPECT_EQ(m.perform(text, {BStack(16), BStack(64)}), 32) << text;
  EXPECT_EQ(m.get<Byte>(16 + Int(sizeof(R))), 0xEE) << text << ": stored at its own width";
  return m.get<R>(16);
}
// Both arguments must have the same C++ type A, or deduction fails; callers therefore narrow both
// to Flt or leave both Dbl. A must also match the types named in the text, since the argument is
// stored with the width of A.
template <typename R, typename A> R VecFuncOf(const std::string& text, A x, A y) {
  BindMachine m;
  m.put(64, x);
  m.put(96, y);
  m.perform(text, {BStack(16), BStack(64), BStack(96)});
  return m.get<R>(16);
}
} // namespace

TEST(BindVecFuncTest, ConversionsToIntRoundHalvesAwayAndSaturate) {
  struct Row {
    // Used as it is for the Dbl overloads and narrowed to Flt for the others. Each value keeps the
    // same four results after narrowing, so one row serves both.
    Dbl x;
    // The four directions part on negative input: -2.5 gives -2 toward zero, -3 with the half
    // going away from zero, -3 downward and -2 upward.
    Int trunc, round, floor, ceil;
  } rows[] = {
      {2.5, 2, 3, 2, 3},
      {-2.5, -2, -3, -3, -2},
      {-0.4, 0, 0, -1, 0},
      {-1.7, -1, -2, -2, -1},
      {0.49999997019767761, 0, 0, 0, 1}, // the largest Flt below 0.5: its exact fraction is below a half
      {std::numeric_limits<Dbl>::quiet_NaN(), 0, 0, 0, 0},
      {3e9, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-3e9, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {kVecFuncInf, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-kVecFuncInf, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Trunc(Dbl)", r.x), r.trunc);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Round(Dbl)", r.x), r.round);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Floor(Dbl)", r.x), r.floor);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Ceil(Dbl)", r.x), r.ceil);
    // Narrowing leaves 0.49999997019767761 unchanged, as it is a Flt already. Rounding it by
    // adding 0.5 in Flt and truncating would fail: the sum lies midway between two Flts and
    // becomes 1, giving 1 instead of 0.
    Flt f = Flt(r.x);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Trunc(Flt)", f), r.trunc);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Round(Flt)", f), r.round);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Floor(Flt)", f), r.floor);
    EXPECT_EQ(VecFuncOf<Int>("Int MV.Ceil(Flt)", f), r.ceil);
  }
  // Every component, built at the result address.
  BindMachine m;
  // One component for each case: a positive half, a negative half, NaN, and a value above INT_MAX.
  // A wrapper that handled only the first component specially would show here.
  m.put(64, Vec4(2.5f, -2.5f, kVecFuncNaN, 3e9f));
  m.perform("MV.VecI4 MV.Round(const MV.Vec4&)", {BStack(16), BStack(64)});
  EXPECT_TRUE(VecFuncSame(m.at(16), VecI4(3, -3, 0, INT_MAX)));
  // The -0.0 has to come out as a plain Int 0, and -1.7 must go down to -2 rather than be cut to
  // -1.
  m.put(64, VecD(-1.7, 1.7, -0.0));
  m.perform("MV.VecI MV.Floor(const MV.VecD&)", {BStack(16), BStack(64)});
  EXPECT_EQ(m.get<VecI>(16).x, -2);
  EXPECT_EQ(m.get<VecI>(16).y, 1);
  EXPECT_EQ(m.get<VecI>(16).z, 0);
  m.put(64, Vec2(-1.7f, 1.2f));
  m.perform("MV.VecI2 MV.Ceil(const MV.Vec2&)", {BStack(16), BStack(64)});
  EXPECT_EQ(m.get<VecI2>(16).x, -1);
  EXPECT_EQ(m.get<VecI2>(16).y, 2);
  // The argument at 64 is still the Vec2 stored for Ceil, since the calls write only their result
  // at 16.
  m.perform("MV.VecI2 MV.Trunc(const MV.Vec2&)", {BStack(16), BStack(64)});
  EXPECT_EQ(m.get<VecI2>(16).x, -1);
}

TEST(BindVecFuncTest, FractionsUnsignedAndSigned) {
  struct Row {
    const char* text;
    // A range of 0 is a placeholder for the texts with one argument and is not passed on. With a
    // range, Frac of -1 by 4 is 3, in [0, 4), while FracS keeps the sign and gives -1.
    Dbl         x, range, result;
  } rows[] = {
      {"Flt MV.Frac(Flt)", -1.25, 0, 0.75},         {"Flt MV.FracS(Flt)", -1.25, 0, -0.25},
      {"Flt MV.Frac(Flt)", 2.5, 0, 0.5},            {"Dbl MV.Frac(Dbl)", -1.25, 0, 0.75},
      {"Dbl MV.FracS(Dbl)", -1.25, 0, -0.25},       {"Flt MV.Frac(Flt,Flt)", 7, 4, 3},
      {"Flt MV.Frac(Flt,Flt)", -1, 4, 3},           {"Flt MV.FracS(Flt,Flt)", -1, 4, -1},
      {"Dbl MV.Frac(Dbl,Dbl)", -1, 4, 3},           {"Dbl MV.FracS(Dbl,Dbl)", 9, 4, 1},
      // Whole numbers beyond the Int range have no fraction.
      {"Flt MV.FracS(Flt)", 1e10, 0, 0},            {"Flt MV.Frac(Flt)", -1e10, 0, 0},
      {"Dbl MV.FracS(Dbl)", -3e15 - 0.5, 0, -0.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " of " + std::to_string(r.x));
    // The signature itself steers the call: the first letter of the return type selects Dbl or
    // Flt, and a comma means that a range argument follows.
    Bool dbl = r.text[0] == 'D', two = std::string(r.text).find(',') != std::string::npos;
    Dbl  got = dbl ? (two ? VecFuncOf<Dbl>(r.text, r.x, r.range) : VecFuncOf<Dbl>(r.text, r.x))
                   : (two ? VecFuncOf<Flt>(r.text, Flt(r.x), Flt(r.range)) : VecFuncOf<Flt>(r.text, Flt(r.x)));
    // Exact equality works because the inputs and results are exactly representable. Even -3e15 -
    // 0.5 keeps its half in a Dbl, whose spacing at that size is 0.5.
    EXPECT_EQ(got, r.result);
  }
  BindMachine m;
  m.put(64, Vec(-1.25f, 2.5f, 7));
  m.perform("MV.Vec MV.Frac(const MV.Vec&)", {BStack(16), BStack(64)});
  // The whole number 7 must leave a positive zero, as the bytes are compared.
  EXPECT_TRUE(VecFuncSame(m.at(16), Vec(0.75f, 0.5f, 0)));
}

TEST(BindVecFuncTest, AlignmentPassesTheStepCountThroughAnInt) {
  struct Row {
    const char* name;
    // The result is the quotient x / step turned into an Int, times step. For 7.5 by 5 the
    // quotient 1.5 rounds to 2 and gives 10; for -7 by 5 it is -1.4, which floors to -2 and gives
    // -10.
    Dbl         x, step, result;
  } rows[] = {
      {"AlignRound", 7, 5, 5},   {"AlignRound", 7.5, 5, 10}, {"AlignTrunc", -7, 5, -5},
      {"AlignFloor", -7, 5, -10}, {"AlignCeil", 7, 5, 10},    {"AlignCeil", -7, 5, -5},
      {"AlignTrunc", 1e30, 1, 2147483647.0}, // the count saturates at the largest Int
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.x));
    EXPECT_EQ(VecFuncOf<Dbl>(std::string("Dbl MV.") + r.name + "(Dbl,Dbl)", r.x, r.step), r.result);
    // The expected value is narrowed too: 2147483647 has no exact Flt and becomes 2147483648,
    // which is also what the saturated count turns into as a Flt.
    EXPECT_EQ(VecFuncOf<Flt>(std::string("Flt MV.") + r.name + "(Flt,Flt)", Flt(r.x), Flt(r.step)), Flt(r.result));
  }
  EXPECT_EQ(VecFuncOf<Flt>("Flt MV.AlignFloor(Flt,Flt)", kVecFuncNaN, 1.0f), 0.0f) << "a NaN count is 0";
}

TEST(BindVecFuncTest, ComponentwiseMinimumMaximumAndDotProducts) {
  BindMachine m;
  // A NaN in the first argument gives way to the number in the second. It is tried in y and then
  // in x, with the second argument at 96 kept for both calls.
  m.put(64, Vec2(1, kVecFuncNaN));
  m.put(96, Vec2(2, 3));
  m.perform("MV.Vec2 MV.Min(const MV.Vec2&,const MV.Vec2&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_TRUE(VecFuncSame(m.at(16), Vec2(1, 3)));
  m.put(64, Vec2(kVecFuncNaN, 1));
  m.perform("MV.Vec2 MV.Min(const MV.Vec2&,const MV.Vec2&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_TRUE(VecFuncSame(m.at(16), Vec2(2, 1)));
  // Read as signed bytes, 200 would be -56 and lose to 100, so the first component tells the two
  // comparisons apart. The largest values come from different arguments: 200 from the first, 2 and
  // 255 from the second.
  m.put(64, VecB4(200, 1, 50, 0));
  m.put(96, VecB4(100, 2, 50, 255));
  m.put(112, VecB4(150, 0, 40, 7));
  m.perform("MV.VecB4 MV.Max(const MV.VecB4&,const MV.VecB4&,const MV.VecB4&)",
            {BStack(16), BStack(64), BStack(96), BStack(112)});
  EXPECT_TRUE(VecFuncSame(m.at(16), VecB4(200, 2, 50, 255))) << "bytes compare unsigned";

  // 1*5 + 2*6 + 3*7 + 4*8 = 70, small enough to be exact in Flt and Dbl alike.
  m.put(64, Vec4(1, 2, 3, 4));
  m.put(96, Vec4(5, 6, 7, 8));
  m.perform("Flt MV.Dot(const MV.Vec4&,const MV.Vec4&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Flt>(16), 70);
  m.put(64, VecD4(1, 2, 3, 4));
  m.put(96, VecD4(5, 6, 7, 8));
  m.perform("Dbl MV.Dot(const MV.VecD4&,const MV.VecD4&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Dbl>(16), 70);
  // Integer vectors give a Flt distance: the root of 3*3 + 4*4 is 5.
  m.put(64, VecI2(0, 0));
  m.put(96, VecI2(3, 4));
  m.perform("Flt MV.Dist(const MV.VecI2&,const MV.VecI2&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Flt>(16), 5);
}

TEST(BindVecFuncTest, EqualWithinTheEnginesTolerances) {
  struct Row {
    const char* text;
    // The tolerance is inclusive: 1 and 2 are equal within 1 but not within 0.5.
    Dbl         a, b, eps; // eps < 0: the text has no tolerance argument
    Bool        equal;
  } rows[] = {
      {"Bool MV.Equal(Flt,Flt)", 1.0, 1.00003, -1, true},
      {"Bool MV.Equal(Flt,Flt)", 1.0, 1.0001, -1, false},
      {"Bool MV.Equal(Flt,Flt)", 0, 3.5e-5, -1, true}, // exactly the tolerance
      {"Bool MV.Equal(Flt,Flt)", 0, 3.6e-5, -1, false},
      {"Bool MV.Equal(Dbl,Dbl)", 0, Dbl(5e-7f), -1, true},
      {"Bool MV.Equal(Dbl,Dbl)", 0, 5.0e-7, -1, false}, // 5e-7 is above the float 5e-7 widened
      {"Bool MV.Equal(Flt,Flt,Flt)", 1, 2, 1, true},
      {"Bool MV.Equal(Dbl,Dbl,Dbl)", 1, 2, 0.5, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.b));
    BindMachine m;
    // 0x55 is neither 0 nor 1, so a wrapper that never stored its Bool would fail, and byte 17
    // shows that only one byte was written.
    m.fill(16, 8, 0x55);
    // The return type is Bool in each row, so the argument type has to be found further inside the
    // text.
    Bool flt = std::string(r.text).find("Flt") != std::string::npos;
    if (flt) {
      m.put<Flt>(64, Flt(r.a));
      m.put<Flt>(72, Flt(r.b));
      m.put<Flt>(80, Flt(r.eps));
    } else {
      m.put<Dbl>(64, r.a);
      m.put<Dbl>(72, r.b);
      m.put<Dbl>(80, r.eps);
    }
    // For a negative eps the slot at 80 holds -1, but no operand names it, so the call relies on
    // the default tolerance.
    if (r.eps < 0) m.perform(r.text, {BStack(16), BStack(64), BStack(72)});
    else m.perform(r.text, {BStack(16), BStack(64), BStack(72), BStack(80)});
    EXPECT_EQ(m.get<Byte>(16), r.equal);
    EXPECT_EQ(m.get<Byte>(17), 0x55);
  }
  BindMachine m;
  m.put(64, Vec(0, 0, 0));
  // Only z differs, and by just more than the default 3.5e-5, so a test of the first components
  // alone would wrongly say equal. The explicit 1e-4 below then accepts the same pair.
  m.put(80, Vec(0, 0, 3.6e-5f));
  m.perform("Bool MV.Equal(const MV.Vec&,const MV.Vec&)", {BStack(16), BStack(64), BStack(80)});
  EXPECT_EQ(m.get<Byte>(16), 0) << "every component within the tolerance";
  m.put<Flt>(96, 1e-4f);
  m.perform("Bool MV.Equal(const MV.Vec&,const MV.Vec&,Flt)", {BStack(16), BStack(64), BStack(80), BStack(96)});
  EXPECT_EQ(m.get<Byte>(16), 1);
}

TEST(BindVecFuncTest, CompareStopsAtTheFirstComponentsThatDiffer) {
  BindMachine m;
  m.put(64, Vec2(1, 2));
  m.put(96, Vec2(1, 3));
  m.perform("Int MV.Compare(const MV.Vec2&,const MV.Vec2&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Int>(16), -1);
  // The second vector is still (1, 3). NaN against 1 is neither less nor greater, so the
  // comparison moves on to y, where 4 against 3 gives 1.
  m.put(64, Vec2(kVecFuncNaN, 4));
  m.perform("Int MV.Compare(const MV.Vec2&,const MV.Vec2&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Int>(16), 1) << "a NaN pair is no difference";
  m.put(64, VecI4(1, 2, 3, 4));
  // The deciding components are last and differ in sign, so they must be compared as signed Ints.
  m.put(96, VecI4(1, 2, 3, -4));
  m.perform("Int MV.Compare(const MV.VecI4&,const MV.VecI4&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Int>(16), 1);
  // Colours and byte vectors share a wrapper comparing unsigned bytes.
  EXPECT_EQ(Bound("Int MV.Compare(const MV.Color&,const MV.Color&)"),
            Bound("Int MV.Compare(const MV.VecB4&,const MV.VecB4&)"));
  // The second byte decides, 200 over 100. Signed bytes would reverse the answer, and so would
  // comparing whole little-endian words, where the trailing 255s weigh most.
  m.put(64, VecB4(1, 200, 0, 0));
  m.put(96, VecB4(1, 100, 255, 255));
  m.perform("Int MV.Compare(const MV.VecB4&,const MV.VecB4&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Int>(16), 1);
  m.put(96, VecB4(1, 200, 0, 1));
  m.perform("Int MV.Compare(const MV.Color&,const MV.Color&)", {BStack(16), BStack(64), BStack(96)});
  EXPECT_EQ(m.get<Int>(16), -1) << "the last byte decides";
}

TEST(BindVecFuncTest, ElmsCountsTheTypesComponentsWithoutReadingTheArgument) {
  struct Row {
    const char* type;
    Int         elms;
  } rows[] = {{"Vec2", 2}, {"VecD2", 2}, {"VecI2", 2}, {"Vec", 3},   {"VecD", 3},
              {"VecI", 3}, {"Vec4", 4},  {"VecD4", 4}, {"VecI4", 4}, {"VecB4", 4}};
  // Indexed by component count. The first type with a count records its handler, and later types
  // with that count must be bound to the same one.
  InstructionHandler byCount[5] = {};
  for (const Row& r : rows) {
    std::string text = std::string("Int MV.Elms(const MV.") + r.type + "&)";
    SCOPED_TRACE(text);
    BindMachine m;
    m.fill(16, 8, 0xEE);
    // The argument's operand gives a null address: reading it would fault.
    EXPECT_EQ(m.perform(text, {BStack(16), BResult()}), 32);
    EXPECT_EQ(m.get<Int>(16), r.elms);
    EXPECT_EQ(m.get<Byte>(20), 0xEE);
    if (!byCount[r.elms]) byCount[r.elms] = Bound(text);
    EXPECT_EQ(Bound(text), byCount[r.elms]) << "one wrapper per component count";
  }
  // The operands are the same for each type and the argument is not read, so the count has to come
  // from the wrapper itself.
  EXPECT_NE(byCount[2], byCount[3]);
  EXPECT_NE(byCount[3], byCount[4]);
}
