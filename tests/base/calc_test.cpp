/*
 * Runs expression texts through Calc and checks the kind, the value and the error text that come
 * back. A call ends in one of three ways: true with a value, true with CVAL_NONE when the text
 * does not reduce to a single value, or false with a message in CalcError. Most tests hand a table
 * of texts to ExpectAll or ExpectFail; results those helpers cannot express, such as infinities,
 * matrices and signed zeros, are checked by hand. CalcError belongs to the calling thread and is
 * emptied by the next Calc, so it has to be read before another call on the same thread.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "base/calc.h"
#include "math/scalar.h"
#include "platform/utf.h"

using namespace MV;

namespace {
// Returns a copy, so the text stays valid for comparison even after a later Calc has replaced the
// message.
std::string Err() { return Platform::ToUtf8(CalcError); }

// An expected result. Scalars use x alone, and the zero defaults let rows for Int, Real and the
// shorter vectors leave out the components they lack.
struct Want {
  const char* text;
  CVAL_TYPE   type;
  Dbl         x, y = 0, z = 0, w = 0;
};

// Evaluates a table of texts that must succeed with the given kind and value.
void ExpectAll(std::initializer_list<Want> table, CalcVar* var = null, Int vars = 0) {
  // The trace puts the failing text into the report. A failed ASSERT returns from this helper
  // only: the rest of the table is skipped, but the calling test goes on.
  for (const Want& c : table) {
    SCOPED_TRACE(c.text);
    CalcValue v;
    ASSERT_TRUE(Calc(v, c.text, var, vars)) << Err();
    EXPECT_STREQ(Err().c_str(), "");
    ASSERT_EQ(v.type, c.type);
    // NaN needs its own branch because it compares unequal to everything, itself included. The
    // tolerance is absolute up to a magnitude of 1 and relative above it: 1e-12 for 0.5, but about
    // 0.002 for 2147483648.
    auto near = [](Dbl got, Dbl want) {
      if (std::isnan(want)) { EXPECT_TRUE(std::isnan(got)); }
      else EXPECT_NEAR(got, want, 1e-12 * std::fmax(1, std::fabs(want)));
    };
    // The vector cases fall through on purpose: a Vec4 checks w, then z through vec, then x and y
    // through vec2. This relies on the vector members sharing storage with their components in the
    // same places. A matrix would pass on its kind alone, so its contents must be checked
    // elsewhere.
    switch (v.type) {
      // A double holds every 32-bit integer exactly, so even INT_MIN survives the trip through x.
      case CVAL_INT: EXPECT_EQ(v.i, Int(c.x)); break;
      case CVAL_REAL: near(v.r, c.x); break;
      case CVAL_VEC4: near(v.vec4.w, c.w); [[fallthrough]];
      case CVAL_VEC: near(v.vec.z, c.z); [[fallthrough]];
      case CVAL_VEC2: near(v.vec2.x, c.x); near(v.vec2.y, c.y); break;
      default: break;
    }
  }
}

// Texts that must fail with exactly this message.
void ExpectFail(std::initializer_list<std::pair<const char*, const char*>> table, CalcVar* var = null, Int vars = 0) {
  for (auto& c : table) {
    SCOPED_TRACE(c.first);
    CalcValue v;
    // Starting from a real value makes the CVAL_NONE check below meaningful: it proves that a
    // failing Calc resets the result instead of leaving the old one.
    v.set(123);
    EXPECT_FALSE(Calc(v, c.first, var, vars));
    EXPECT_EQ(v.type, CVAL_NONE);
    EXPECT_EQ(Err(), c.second);
  }
}

// The x axis and the position mix positive and negative numbers, so the Abs check can tell cleared
// signs from untouched ones. The other two axes stay those of the identity.
CalcValue Mat() {
  Matrix m;
  m.identity();
  m.x = Vec(-1, 2, -3);
  m.pos = Vec(-4, 5, -6);
  CalcValue v;
  return v.set(m);
}

// Several rows differ from what C++ or mathematics would suggest. Powers group from the left, so 2
// ** 3 ** 2 is 8 ** 2 = 64 and not 512. A prefix minus binds tighter than a power, so -2 ** 2 is
// 4. And & binds tighter than <<, so 1 & 3 << 1 is (1 & 3) << 1 = 2, whereas + still comes before
// <<, making 1 << 2 + 1 equal to 1 << 3 = 8.
TEST(Calc, PrecedenceAndAssociativity) {
  ExpectAll({
      {"1 + 2 * 3", CVAL_INT, 7},
      {"(1 + 2) * 3", CVAL_INT, 9},
      {"7/2", CVAL_REAL, 3.5},
      {"2 ** 3 ** 2", CVAL_REAL, 64},
      {"-2 ** 2", CVAL_REAL, 4},
      {"2 - -3", CVAL_INT, 5},
      {"- - 3", CVAL_INT, 3},
      {"+5", CVAL_INT, 5},
      {"8 - 3 - 2", CVAL_INT, 3},
      {"1 << 2 + 1", CVAL_INT, 8},
      {"1 | 2 == 3", CVAL_INT, 1},
      {"1 & 3 << 1", CVAL_INT, 2},
      {"2 * (3 + 4) - 10 / 4", CVAL_REAL, 11.5},
      {"1 < 2 && 3 > 4 || 1", CVAL_INT, 1},
      {"0x7FFFFFFF + 1", CVAL_INT, INT_MIN},
      {"2147483647 + 1", CVAL_REAL, 2147483648.0}, // past 1342177279 decimals are Real
      {"(((((1)))))", CVAL_INT, 1},
  });
}

// The unusual operators are // as a prefix square root, ** for powers and ^^ for the logical
// exclusive or. Shift counts wrap at 32, so 1 << 33 shifts by 1 and gives 2. A remainder takes the
// sign of the left operand, and by zero it is 0. Division gives a Real even for two Ints, and !
// keeps the kind, so !2.5 is a Real 0.
TEST(Calc, EveryOperator) {
  ExpectAll({
      {"!0", CVAL_INT, 1},           {"!2.5", CVAL_REAL, 0},       {"~0", CVAL_INT, -1},
      {"//16", CVAL_REAL, 4},        {"2 ** 10", CVAL_REAL, 1024}, {"6 * 7", CVAL_INT, 42},
      {"1 / 4", CVAL_REAL, 0.25},    {"-7 % 2", CVAL_INT, -1},     {"5 % 0", CVAL_INT, 0},
      {"1 + 0.5", CVAL_REAL, 1.5},   {"1 - 3", CVAL_INT, -2},      {"6 & 3", CVAL_INT, 2},
      {"4 | 1", CVAL_INT, 5},        {"1 ^ 3", CVAL_INT, 2},       {"1 << 33", CVAL_INT, 2},
      {"-8 >> 1", CVAL_INT, -4},     {"2 == 2.0", CVAL_INT, 1},    {"3 != 3", CVAL_INT, 0},
      {"2 > 1", CVAL_INT, 1},        {"2 < 1", CVAL_INT, 0},       {"2 >= 2", CVAL_INT, 1},
      {"2 <= 1", CVAL_INT, 0},       {"1 && 0", CVAL_INT, 0},      {"0 || 0.5", CVAL_INT, 1},
      {"1 ^^ 1", CVAL_INT, 0},       {"-(2.5)", CVAL_REAL, -2.5},  {"Vec2(1, 2) * 2", CVAL_VEC2, 2, 4},
      {"Vec(1,2,3) + Vec2(1,1)", CVAL_VEC, 2, 3, 3},
  });
}

// A bracket next to a number, another bracket or a function call multiplies. A number directly
// before a name does not: 2pi and 2x are listed in NoSingleValueIsTrueWithNone.
TEST(Calc, ImplicitProducts) {
  ExpectAll({
      {"2(3)", CVAL_INT, 6},
      {"(2)3", CVAL_INT, 6},
      {"(1)(2)", CVAL_INT, 2},
      {"(2)Sin(0)", CVAL_REAL, 0},
      {"(2)(3)(4)", CVAL_INT, 24},
      {"3(1 + 1)", CVAL_INT, 6},
  });
}

// Digits after the point count in the base of the prefix: 0x1.8 is 1 + 8/16 = 1.5 and 0b1.01 is 1
// + 1/4 = 1.25. A second point is skipped while its digits still count, so 1.2.3 reads as 1.23.
// The border between Int and Real depends on the base: 1342177279 in decimal, 0x7FFFFFFF in
// hexadecimal and 28 digits in binary. The rows on both sides of a border pin it down.
TEST(Calc, Numbers) {
  ExpectAll({
      {"1 000", CVAL_INT, 1000},
      {"1/*thousand*/000", CVAL_INT, 1000},
      {"0x1F", CVAL_INT, 31},
      {"0X1f", CVAL_INT, 31},
      {"0x 1F", CVAL_INT, 31}, // spaces are skipped inside a number
      {"0b101", CVAL_INT, 5},
      {"0B11", CVAL_INT, 3},
      {"0x1.8", CVAL_REAL, 1.5},
      {"0b1.01", CVAL_REAL, 1.25},
      {"1.2.3", CVAL_REAL, 1.23},
      {"5.", CVAL_REAL, 5},
      {".5", CVAL_REAL, 0.5},
      {".", CVAL_REAL, 0},
      {"007", CVAL_INT, 7},
      {"1342177279", CVAL_INT, 1342177279},
      {"1342177280", CVAL_REAL, 1342177280.0},
      {"0x7FFFFFFF", CVAL_INT, 2147483647},
      {"0x80000000", CVAL_REAL, 2147483648.0},
      {"0b1111111111111111111111111111", CVAL_INT, 268435455},   // 28 digits
      {"0b11111111111111111111111111111", CVAL_REAL, 536870911}, // 29 digits
      {"12345678901234567890", CVAL_REAL, 12345678901234567890.0},
      {"0.1", CVAL_REAL, 0.1},
      {"3.14159265358979323846", CVAL_REAL, 3.141592653589793},
      {"1 /* an open comment ends the text", CVAL_INT, 1},
  });
  // Beyond the double range: infinity, never undefined behaviour.
  CalcValue v;
  // Four hundred nines are close to 1e400, while the largest double is about 1.8e308.
  std::string big(400, '9');
  ASSERT_TRUE(Calc(v, big.c_str()));
  ASSERT_EQ(v.type, CVAL_REAL);
  EXPECT_TRUE(std::isinf(v.r));
}

// Constants and functions are found whatever their case, and spaces or comments inside a name are
// dropped before the lookup, so "Le ngth" still means Length.
TEST(Calc, NamesConstantsAndCase) {
  ExpectAll({
      {"pi", CVAL_REAL, 3.141592653589793},
      {"PI", CVAL_REAL, 3.141592653589793},
      {"Pi", CVAL_REAL, 3.141592653589793},
      {"sin(0)", CVAL_REAL, 0},
      {"SIN(0)", CVAL_REAL, 0},
      {"Le ngth(Vec2(3, 4))", CVAL_REAL, 5}, // spaces are skipped inside a name
      {"Len/**/gth(Vec2(3, 4))", CVAL_REAL, 5},
      {"2 * pi", CVAL_REAL, 2 * 3.141592653589793},
  });
}

// Covers the middle outcome: each character and name is known, but the pieces do not combine into
// one value. Callers that test only the return value would take these texts for successes, so they
// have to look at the kind as well.
TEST(Calc, NoSingleValueIsTrueWithNone) {
  CalcVar x("x", CVAL_INT);
  x.value.i = 3;
  // The causes vary: empty text, a missing operand, a wrong number of arguments, unbalanced
  // brackets, a function without brackets, and neighbours with no operator between them.
  for (const char* text : {"", "   ", "/* only a comment */", "1 +", "Sin(1, 2)", "Sin(1", "2pi", "2x", "x = 5", "(1",
                           "1)", "()", "1 x", "Vec(1, 2)", "Pow(2)", ",", "Sin", "1 = = 1"}) {
    SCOPED_TRACE(text);
    CalcValue v;
    v.set(7);
    EXPECT_TRUE(Calc(v, text, &x, 1));
    EXPECT_EQ(v.type, CVAL_NONE);
    EXPECT_STREQ(Err().c_str(), "");
  }
  // The list above included "x = 5". That x still equals 3 shows that a single = assigns nothing.
  ExpectAll({{"x == 3", CVAL_INT, 1}}, &x, 1);
}

// A message takes one of three forms. An unreadable character gives the rest of the text from that
// character on, an unknown name gives just the name, and an operation on unsuitable kinds gives
// its name with the kinds in brackets. Other spellings are reported under one name: Len2 as
// Length2, // as Sqrt and ** as Pow.
TEST(Calc, Failures) {
  CalcVar var[2];
  var[0].set("M", CVAL_MATRIX).value = Mat();
  // A variable of no kind has no type name to print, which is why the messages for n show an empty
  // place: "-()" and "+(, Int)".
  var[1].set("n", CVAL_NONE);
  // The kinds in a message are those at the moment of the failure, after the inner parts were
  // worked out. In (1 + 2) * Vec4(1,2,3,4) - 1 the bracket has already become an Int, hence
  // "*(Int, Vec4)".
  ExpectFail(
      {
          {"1 # 2", "# 2"},
          {"foo + 1", "foo"},
          {"1 +\t2", "\t2"},
          {"1\n", "\n"},
          {"a.b", "a.b"},
          {"1 @ foo", "@ foo"}, // the character comes first: the name after it is never read
          {"Length(3)", "Length(Int)"},
          {"Len2(1)", "Length2(Int)"},
          {"Vec2(1,2) + Vec(1,2,3)", "+(Vec2, Vec)"},
          {"1 + Vec4(1,2,3,4)", "+(Int, Vec4)"},
          {"LerpSmoothPow(0, 10, 0.25, Vec2(1,1))", "LerpSmoothPow(Int, Int, Real, Vec2)"},
          {"Vec(1, Vec2(1,2), 3)", "Vec(Int, Vec2, Int)"},
          {"Lerp(1, 2, Vec2(1,1))", "Lerp(Int, Int, Vec2)"},
          {"Lerp(Vec2(0,0), Vec(0,0,0), 1)", "Lerp(Vec2, Vec, Int)"},
          {"Min(Vec2(1,2), Vec(1,2,3))", "Min(Vec2, Vec)"},
          {"Avg(1, Vec2(1,2))", "Avg(Int, Vec2)"},
          {"Trunc(Vec2(1,2))", "Trunc(Vec2)"},
          {"Frac(Vec2(1,1))", "Frac(Vec2)"},
          {"Dot(1.5, Vec2(1,2))", "Dot(Real, Vec2)"},
          {"Cross(Vec2(1,2), Vec2(1,2))", "Cross(Vec2, Vec2)"},
          {"Perp(Vec4(1,2,3,4))", "Perp(Vec4)"},
          {"Sin(Vec2(1,2))", "Sin(Vec2)"},
          {"F16To32(1.5)", "F16To32(Real)"},
          {"Sign(M)", "Sign(Matrix)"},
          {"Sqrt(M)", "Sqrt(Matrix)"},
          {"//M", "Sqrt(Matrix)"},
          {"2 ** Vec2(1,1)", "Pow(Int, Vec2)"},
          {"~1.5", "~(Real)"},
          {"!M", "!(Matrix)"},
          {"-n", "-()"},
          {"n + 1", "+(, Int)"},
          // Both fail in the first pass; the message is the last one's.
          {"Length(1) * Dot(1, 2)", "Dot(Int, Int)"},
          // A failure after passes that succeeded.
          {"(1 + 2) * Vec4(1,2,3,4) - 1", "*(Int, Vec4)"},
      },
      var, 2);
}

// Division by zero and logarithms of 0 or less are no failures: the IEEE
// result comes back with an empty error text.
TEST(Calc, IeeeResultsAreNoFailures) {
  struct Case {
    const char* text;
    Int         inf; // 1: +infinity, -1: -infinity, 0: NaN
  } cases[] = {
      {"1 / 0", 1}, {"-1 / 0", -1}, {"0 / 0", 0}, {"1.5 / 0.0", 1}, {"Ln(0)", -1},
      {"Log2(0)", -1}, {"Log(0, 10)", -1}, {"Ln(-1)", 0}, {"Log(5, 1)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CalcValue v;
    ASSERT_TRUE(Calc(v, c.text));
    EXPECT_STREQ(Err().c_str(), "");
    ASSERT_EQ(v.type, CVAL_REAL);
    // Multiplying by 1 or -1 gives the infinity with the wanted sign. Zero needs the other branch,
    // since 0 * INFINITY is NaN and an equality check against NaN can never pass.
    if (c.inf) { EXPECT_EQ(v.r, c.inf * INFINITY); }
    else EXPECT_TRUE(std::isnan(v.r));
  }
  // Per component, and for a vector divided by a vector.
  CalcValue v;
  // The components divide independently: 1 / 0 and -1 / 0 give infinities of opposite sign.
  ASSERT_TRUE(Calc(v, "Vec2(1, -1) / 0"));
  EXPECT_STREQ(Err().c_str(), "");
  EXPECT_EQ(v.vec2.x, INFINITY);
  EXPECT_EQ(v.vec2.y, -INFINITY);
  // Three results in one division: 1 / 0 is infinite, 0 / 0 is NaN and 2 / 4 is 0.5, so a zero
  // divisor in one component does not spoil the others.
  ASSERT_TRUE(Calc(v, "Vec(1, 0, 2) / Vec(0, 0, 4)"));
  EXPECT_EQ(v.vec.x, INFINITY);
  EXPECT_TRUE(std::isnan(v.vec.y));
  EXPECT_EQ(v.vec.z, 0.5);
}

TEST(Calc, ErrorTextsAreCutAndEmptiedPerCall) {
  CalcValue v;
  std::string name(200, 'q');
  EXPECT_FALSE(Calc(v, name.c_str()));
  // Messages hold at most 127 characters, so the 200-letter name loses its tail.
  EXPECT_EQ(Err(), name.substr(0, 127));
  // The message starts at the $, index 2 of the text, and that character counts towards the limit:
  // 126 of the 200 letters remain.
  std::string rest = "1 $" + std::string(200, 'r');
  EXPECT_FALSE(Calc(v, rest.c_str()));
  EXPECT_EQ(Err(), rest.substr(2, 127));
  EXPECT_TRUE(Calc(v, "1"));
  EXPECT_STREQ(Err().c_str(), "");

  // Another thread's failure leaves this thread's message alone.
  EXPECT_FALSE(Calc(v, "mine"));
  std::string other;
  // The message has to be copied inside the thread, because the main thread cannot see it through
  // its own CalcError. Joining at once makes it sound to read the captured string afterwards.
  std::thread([&] {
    CalcValue w;
    Calc(w, "theirs");
    other = Err();
  }).join();
  EXPECT_EQ(other, "theirs");
  EXPECT_EQ(Err(), "mine");
}

// The kind of the result is part of each expectation. Abs, Sign, Sat and Sqr keep the kind of
// their argument, Trunc, Round, Floor and Ceil give an Int, and Min or Max of an Int and a Real
// give a Real, so Min(1, 2.5) is 1 as a Real.
TEST(Calc, Functions) {
  // Edge values worth knowing before a change: Round moves halves away from zero, conversions to
  // Int saturate while Sqr and Cube wrap, and Sqrt(-4) and ACos(2) give 0 instead of NaN. Frac
  // measures from the floor, so -1.25 gives -1.25 + 2 = 0.75. The align functions round the
  // quotient: -7 / 2 = -3.5 becomes -3 or -4, hence -6 or -8. The LerpSmooth rows take their
  // expected values from the single-precision math functions, so double-precision versions would
  // miss the tolerance.
  ExpectAll({
      {"Abs(-3)", CVAL_INT, 3},
      {"Abs(-0x7FFFFFFF - 1)", CVAL_INT, INT_MIN},
      {"Abs(-1.5)", CVAL_REAL, 1.5},
      {"Abs(Vec(-1, 2, -3))", CVAL_VEC, 1, 2, 3},
      {"Sign(-7)", CVAL_INT, -1},
      {"Sign(0)", CVAL_INT, 0},
      {"Sign(0.25)", CVAL_REAL, 1},
      {"Sign(0/0)", CVAL_REAL, 0}, // NaN
      {"Sign(Vec2(-2, 0))", CVAL_VEC2, -1, 0},
      {"Sat(5)", CVAL_INT, 1},
      {"Sat(-5)", CVAL_INT, 0},
      {"Sat(1.5)", CVAL_REAL, 1},
      {"Sat(0.25)", CVAL_REAL, 0.25},
      {"Sat(Vec2(2, -1))", CVAL_VEC2, 1, 0},
      {"Min(2, 1)", CVAL_INT, 1},
      {"Min(1, 2.5)", CVAL_REAL, 1},
      {"Max(2, 1.5)", CVAL_REAL, 2},
      {"Max(0/0, 1)", CVAL_REAL, 1}, // NaN loses to the second
      {"Min(Vec2(1, 5), Vec2(3, 2))", CVAL_VEC2, 1, 2},
      {"Max(Vec4(1,5,0,0), Vec4(3,2,0,-1))", CVAL_VEC4, 3, 5, 0, 0},
      {"Avg(1, 2)", CVAL_REAL, 1.5},
      {"Avg(Vec2(0, 2), Vec2(2, 4))", CVAL_VEC2, 1, 3},
      {"Trunc(-2.7)", CVAL_INT, -2},
      {"Trunc(5)", CVAL_INT, 5},
      {"Trunc(10000000000.0)", CVAL_INT, INT_MAX},
      {"Round(-2.5)", CVAL_INT, -3},
      {"Round(2.5)", CVAL_INT, 3},
      {"Round(0/0)", CVAL_INT, 0},
      {"Floor(-2.5)", CVAL_INT, -3},
      {"Floor(-100000000000.0)", CVAL_INT, INT_MIN},
      {"Ceil(-2.5)", CVAL_INT, -2},
      {"Frac(3)", CVAL_REAL, 0},
      {"Frac(-1.25)", CVAL_REAL, 0.75},
      {"AlignTrunc(-7, 2)", CVAL_REAL, -6},
      {"AlignRound(7, 2)", CVAL_REAL, 8},
      {"AlignFloor(-7, 2)", CVAL_REAL, -8},
      {"AlignCeil(-7, 2)", CVAL_REAL, -6},
      {"Ln(1)", CVAL_REAL, 0},
      {"Log2(8)", CVAL_REAL, 3},
      {"Log(100, 10)", CVAL_REAL, 2},
      {"Sin(pi / 2)", CVAL_REAL, 1},
      {"Cos(0)", CVAL_REAL, 1},
      {"Tan(pi / 4)", CVAL_REAL, 1},
      {"Ctg(pi / 4)", CVAL_REAL, 1},
      {"ACos(2)", CVAL_REAL, 0},
      {"ACos(0)", CVAL_REAL, PID / 2},
      {"ATan(1)", CVAL_REAL, PID / 4},
      {"DegToRad(180)", CVAL_REAL, PID},
      {"RadToDeg(pi)", CVAL_REAL, 180},
      {"Angle(0, 1)", CVAL_REAL, PID / 2},
      {"Angle(-1, 0)", CVAL_REAL, PID},
      {"Sqr(3)", CVAL_INT, 9},
      {"Sqr(65536)", CVAL_INT, 0}, // wraps
      {"Sqr(1.5)", CVAL_REAL, 2.25},
      {"Sqr(Vec2(2, 3))", CVAL_VEC2, 4, 9},
      {"Cube(-2)", CVAL_INT, -8},
      {"Cube(2048)", CVAL_INT, 0}, // 2^33 wraps
      {"Cube(1.5)", CVAL_REAL, 3.375},
      {"Cube(Vec(1, 2, 3))", CVAL_VEC, 1, 8, 27},
      {"Sqrt(16)", CVAL_REAL, 4},
      {"Sqrt(-4)", CVAL_REAL, 0},
      {"Sqrt(Vec2(4, 9))", CVAL_VEC2, 2, 3},
      {"Cbrt(27)", CVAL_REAL, 3},
      {"Cbrt(-8)", CVAL_REAL, -2},
      {"Cbrt(Vec2(8, 1))", CVAL_VEC2, 2, 1},
      {"Pow(2, 10)", CVAL_REAL, 1024},
      {"Pinch(0.5, 3)", CVAL_REAL, 0.75},
      {"Vec2(1, 2.5)", CVAL_VEC2, 1, 2.5},
      {"Vec(1, 2, 3)", CVAL_VEC, 1, 2, 3},
      {"Vec4(1, 2, 3, 4)", CVAL_VEC4, 1, 2, 3, 4},
      {"Len(Vec(2, 3, 6))", CVAL_REAL, 7},
      {"Length(Vec4(1, 1, 1, 1))", CVAL_REAL, 2},
      {"Len2(Vec2(3, 4))", CVAL_REAL, 25},
      {"Length2(Vec(1, 2, 3))", CVAL_REAL, 14},
      {"Dot(Vec(1, 2, 3), Vec(4, 5, 6))", CVAL_REAL, 32},
      {"Dot(Vec4(1, 2, 3, 4), Vec4(1, 1, 1, 1))", CVAL_REAL, 10},
      {"Cross(Vec(1, 0, 0), Vec(0, 1, 0))", CVAL_VEC, 0, 0, 1},
      {"Perp(Vec2(1, 2))", CVAL_VEC2, 2, -1},
      {"Perp(Vec(1, 0, 0))", CVAL_VEC, 0, 1, 0},
      {"Lerp(0, 10, 0.25)", CVAL_REAL, 2.5},
      {"Lerp(Vec2(0, 0), Vec2(4, 8), 0.5)", CVAL_VEC2, 2, 4},
      {"LerpR(0, 10, 5)", CVAL_REAL, 0.5},
      {"LerpRS(0, 10, 20)", CVAL_REAL, 1},
      {"LerpRS(0, 10, -5)", CVAL_REAL, 0},
      {"LerpCube(0, 10, 0.5)", CVAL_REAL, 5},
      {"LerpSmoothSin(0, 10, 0.3)", CVAL_REAL, Dbl(LerpSmoothSin(0, 10, 0.3f))},
      {"LerpSmoothPow(0, 10, 0.25, 2)", CVAL_REAL, Dbl(LerpSmoothPow(0, 10, 0.25f, 2))},
      {"LerpSmoothPow(0, 10, 0.25, 2.0)", CVAL_REAL, Dbl(LerpSmoothPow(0, 10, 0.25f, 2))},
      {"LerpSmoothPinch(0, 10, 0.3, 2)", CVAL_REAL, Dbl(LerpSmoothPinch(0, 10, 0.3f, 2))},
      {"ScaleFactor(1)", CVAL_REAL, 2},
      {"ScaleFactor(-1)", CVAL_REAL, 0.5},
      {"ScaleFactor(0.1)", CVAL_REAL, Dbl(1.0f + 0.1f)}, // single precision
      {"ScaleFactorR(2)", CVAL_REAL, 1},
      {"ScaleFactorR(0.5)", CVAL_REAL, -1},
      {"F16To32(0x3C00)", CVAL_REAL, 1},
      {"F16To32(0xC000)", CVAL_REAL, -2},
      {"F32To16(1)", CVAL_INT, 0x3C00},
      {"F32To16(-2.0)", CVAL_INT, 0xC000},
      {"F32To16(1000000000000000000000000000000000000000000.0)", CVAL_INT, 0x7FFF}, // beyond the float range
  });
  // A matrix keeps its kind and loses every sign.
  CalcVar m("m", CVAL_MATRIX);
  // Checked by hand because ExpectAll does not compare the contents of matrices.
  m.value = Mat();
  CalcValue v;
  ASSERT_TRUE(Calc(v, "Abs(m)", &m, 1));
  ASSERT_EQ(v.type, CVAL_MATRIX);
  EXPECT_EQ(v.matrix.x, Vec(1, 2, 3));
  EXPECT_EQ(v.matrix.pos, Vec(4, 5, 6));
  // The sign bit of a Real is cleared, -0 included.
  ASSERT_TRUE(Calc(v, "Abs(-0.0)"));
  // An ordinary comparison would not do here, since -0.0 equals 0.0; only the sign bit tells them
  // apart.
  EXPECT_FALSE(std::signbit(v.r));
}

TEST(Calc, Variables) {
  CalcVar var[5];
  var[0].set("x", CVAL_INT).value.i = 1;
  var[1].set("X", CVAL_INT).value.i = 2; // later: wins over "x"
  // The kind passed to set and the member written afterwards have to agree, because evaluation
  // picks the member to read by the kind.
  var[2].set("dir", CVAL_VEC2).value.vec2 = VecD2(1, 2);
  var[3].set("pi", CVAL_INT).value.i = 5;
  var[4].set(u"obj.\u0142", CVAL_REAL).value.r = 0.5; // "." and letters from U+0080 belong to names
  // With x resolved to 2, the second row is (1, 2) * 2 + (2, 2) = (4, 6).
  ExpectAll(
      {
          {"x", CVAL_INT, 2},
          {"dir * 2 + Vec2(x, x)", CVAL_VEC2, 4, 6},
          {"-dir", CVAL_VEC2, -1, -2},
          {"pi", CVAL_REAL, 3.141592653589793}, // the constant wins
      },
      var, 5);
  EXPECT_EQ(var[2].value.vec2.x, 1); // the calculator works on copies

  CalcValue v;
  // The variable holds 0.5, so the result lies halfway between 0 and 4.
  EXPECT_TRUE(Calc(v, u"Lerp(0, 4, obj.\u0142)", var, 5));
  EXPECT_EQ(v.r, 2);
  // U+0141 is the capital form of U+0142, so ignoring case has to work beyond ASCII too.
  EXPECT_TRUE(Calc(v, u"OBJ.\u0141 * 2", var, 5)); // names compare without case
  EXPECT_EQ(v.r, 1);

  // A variable named like a function is never reached.
  CalcVar sin("Sin", CVAL_INT);
  sin.value.i = 9;
  EXPECT_TRUE(Calc(v, "Sin", &sin, 1));
  EXPECT_EQ(v.type, CVAL_NONE);

  // Without variables every name fails; a negative count means none.
  EXPECT_FALSE(Calc(v, "x", null, 3));
  // The array does hold an "x", so only the count can make this lookup fail.
  EXPECT_FALSE(Calc(v, "x", var, -1));
  EXPECT_FALSE(Calc(v, "x", var, 0));
  EXPECT_EQ(Err(), "x");
}

// The typed forms return a bare number or vector. A failure, a text without a single value and a
// matrix all come back as zero, so callers who must tell these from a true 0 need Calc itself.
TEST(Calc, TypedForms) {
  CalcVar m("m", CVAL_MATRIX);
  m.value = Mat();
  // Halves round away from zero in both directions.
  EXPECT_EQ(CalcI("2.5"), 3);
  EXPECT_EQ(CalcI("-2.5"), -3);
  EXPECT_EQ(CalcI("0x10 | 1"), 17);
  // A vector gives its first component, here 1.5, which then rounds to 2.
  EXPECT_EQ(CalcI("Vec2(1.5, 9)"), 2);
  EXPECT_EQ(CalcI("foo"), 0);
  EXPECT_EQ(CalcI("1 +"), 0);
  EXPECT_EQ(CalcI("m", &m, 1), 0);
  EXPECT_EQ(CalcI("10000000000.0"), INT_MAX);

  EXPECT_EQ(CalcR("7"), 7.0);
  EXPECT_EQ(CalcR("Vec(0.25, 1, 2)"), 0.25);
  EXPECT_EQ(CalcR("Length(1)"), 0.0);
  EXPECT_EQ(CalcR("m", &m, 1), 0.0);

  // A scalar fills every component, whereas a shorter vector, as in the next two checks, gets
  // zeros for the ones it lacks.
  VecD2 a = CalcV2("3");
  EXPECT_EQ(a, VecD2(3, 3));
  VecD b = CalcV("Vec2(1, 2)");
  EXPECT_EQ(b, VecD(1, 2, 0));
  VecD4 c = CalcV4("Vec(1, 2, 3)");
  EXPECT_EQ(c, VecD4(1, 2, 3, 0));
  EXPECT_EQ(CalcV4("Vec4(1,2,3,4) + Vec(1,1,1)"), VecD4(0, 0, 0, 0)); // failed
  EXPECT_EQ(CalcV("m", &m, 1), VecD(0, 0, 0));
}

// Deep brackets and long chains reduce; random texts never misbehave.
TEST(Calc, StressAndGarbage) {
  // Two thousand nested brackets would expose an evaluator whose depth is limited by a small fixed
  // buffer or by the call stack.
  std::string deep = std::string(2000, '(') + "1" + std::string(2000, ')');
  EXPECT_EQ(CalcI(deep.c_str()), 1);
  std::string chain = "0";
  for (Int i = 0; i < 3000; i++) chain += " + 1";
  EXPECT_EQ(CalcI(chain.c_str()), 3000);

  CalcVar var("v", CVAL_VEC);
  // The pieces include halves of tokens, such as number prefixes, comment marks and single
  // brackets, so joining them at random also builds broken numbers, open comments and calls
  // without arguments.
  const char* pieces[] = {"0", "1", "9", ".", "0x", "0b", "F", "(", ")", ",", "+", "-", "*", "/", "%", "&", "|", "^",
                          "!", "~", "<", ">", "=", " ", "/*", "*/", "pi", "Sin", "Vec2", "Lerp", "v", "Abs", "#", "\t",
                          "**", "//", "Vec4", "Dot", "Cross", "2147483647", "Trunc", "F32To16"};
  // The seed is fixed and the standard defines the output of mt19937, so each run builds the same
  // texts. Taking remainders instead of using a distribution class keeps that true across standard
  // libraries.
  std::mt19937 rng(12345);
  for (Int round = 0; round < 20000; round++) {
    std::string text;
    // Between 0 and 23 pieces, so the empty text occurs as well.
    Int n = Int(rng() % 24);
    for (Int i = 0; i < n; i++) text += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
    CalcValue v;
    Bool ok = Calc(v, text.c_str(), &var, 1);
    EXPECT_TRUE(v.type >= CVAL_NONE && v.type <= CVAL_VEC4) << text;
    // Only a failure fixes the kind. Success may bring a value or CVAL_NONE, so nothing more can
    // be asked of a random text.
    if (!ok) {
      EXPECT_EQ(v.type, CVAL_NONE) << text;
    }
  }
}
} // namespace
