/*
 * Checks CalcValue, a number, vector or matrix tagged with its kind, together with the operators
 * that work on it directly, without parsing any text. An operator takes two pointers, or one for a
 * prefix, writes its result over the left operand, possibly changing its kind, and returns true.
 * On unsuitable kinds it returns false and puts the operation and the kinds into the CalcError of
 * the calling thread. Since operands are overwritten, the tests build fresh ones with the small
 * helpers below before reusing them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <string>
#include <thread>

#include "base/calc_value.h"
#include "platform/utf.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::Txt;

namespace {
std::string ValueErr() { return Platform::ToUtf8(CalcError); }

CalcValue I(Int i) { CalcValue v; return v.set(i); }
CalcValue R(Dbl r) { CalcValue v; return v.set(r); }
CalcValue V2(Dbl x, Dbl y) { CalcValue v; return v.set(VecD2(x, y)); }
CalcValue V3(Dbl x, Dbl y, Dbl z) { CalcValue v; return v.set(VecD(x, y, z)); }
CalcValue V4(Dbl x, Dbl y, Dbl z, Dbl w) { CalcValue v; return v.set(VecD4(x, y, z, w)); }
// An identity with a translation can be inverted by eye: the inverse just negates the position,
// which PrefixOperators uses.
CalcValue M() {
  Matrix m;
  m.identity();
  m.pos = Vec(1, 2, 3);
  CalcValue v;
  return v.set(m);
}

// Narrowing to a scalar takes the first component, and a matrix counts as 0. Widening a scalar
// repeats it in every component, while widening a vector adds zeros.
TEST(CalcValue, Conversions) {
  EXPECT_EQ(R(-2.5).asInt(), -3);
  EXPECT_EQ(R(2.5).asInt(), 3);
  EXPECT_EQ(R(1e20).asInt(), INT_MAX); // saturates
  EXPECT_EQ(R(-1e20).asInt(), INT_MIN);
  EXPECT_EQ(R(NAN).asInt(), 0);
  // Signed and unsigned rounding differ below zero. asInt rounds -2.5 away from zero to -3, but
  // this result fits adding one half and cutting: -1.7 + 0.5 = -1.2 becomes -1, which is
  // 4294967295 as unsigned. Rounding to -2 first would give 4294967294.
  EXPECT_EQ(R(-1.7).asUInt(), 4294967295u);
  EXPECT_EQ(R(2.5).asUInt(), 3u);
  EXPECT_EQ(R(4294967296.0 + 5).asUInt(), 5u); // low 32 bits of the 64-bit truncation
  EXPECT_EQ(R(1e300).asUInt(), 0xFFFFFFFFu);
  EXPECT_EQ(R(NAN).asUInt(), 0u);
  EXPECT_EQ(I(-1).asUInt(), 4294967295u);
  EXPECT_EQ(V2(7.6, 1).asInt(), 8);
  EXPECT_EQ(M().asInt(), 0);
  EXPECT_EQ(CalcValue().asDbl(), 0);
  EXPECT_EQ(V4(1.5, 2, 3, 4).asDbl(), 1.5);
  EXPECT_EQ(I(3).asFlt(), 3.0f);

  VecD4 a = V3(1, 2, 3).asVecD4();
  EXPECT_EQ(a.x, 1);
  EXPECT_EQ(a.z, 3);
  EXPECT_EQ(a.w, 0);
  VecD b = V2(1, 2).asVecD();
  EXPECT_EQ(b.z, 0);
  EXPECT_EQ(b.y, 2);
  VecD2 c = R(2.5).asVecD2();
  EXPECT_EQ(c.y, 2.5);
  VecI4 d = R(2.5).asVecI4();
  EXPECT_EQ(d.w, 3);
  // Each component rounds separately with halves away from zero, and the missing z becomes 0.
  VecI e = V2(1.5, -1.5).asVecI();
  EXPECT_EQ(e.x, 2);
  EXPECT_EQ(e.y, -2);
  EXPECT_EQ(e.z, 0);
  VecI2 f = I(-4).asVecI2();
  EXPECT_EQ(f.y, -4);
  Vec4 g = V3(1, 2, 3).asVec4();
  EXPECT_EQ(g.z, 3);
  EXPECT_EQ(g.w, 0);
  Vec h = M().asVec();
  EXPECT_EQ(h.x, 0);
  Vec2 k = V4(0.1, 0.2, 0, 0).asVec2();
  // The stored double 0.1 is narrowed to single precision, so it has to be compared with 0.1f and
  // not with 0.1.
  EXPECT_EQ(k.x, 0.1f);

  // Where the vector conversions fall back to zeros, a value that is not a matrix becomes the
  // identity here, and the number 5 is not used as a scale.
  Matrix id = I(5).asMatrix();
  EXPECT_EQ(id.x.x, 1);
  EXPECT_EQ(id.y.y, 1);
  EXPECT_EQ(id.z.z, 1);
  EXPECT_EQ(id.x.y, 0);
  EXPECT_EQ(id.pos.x, 0);
  EXPECT_EQ(M().asMatrix().pos.z, 3);
}

TEST(CalcValue, NamesAndText) {
  // No kind means a null name and not an empty string, so code that prints the name has to allow
  // for null.
  EXPECT_EQ(CalcValue().typeName(), nullptr);
  EXPECT_EQ(MVTest::Txt(I(1).typeName()), "Int");
  EXPECT_EQ(MVTest::Txt(R(1).typeName()), "Real");
  EXPECT_EQ(MVTest::Txt(V2(1, 1).typeName()), "Vec2");
  EXPECT_EQ(MVTest::Txt(V3(1, 1, 1).typeName()), "Vec");
  EXPECT_EQ(MVTest::Txt(V4(1, 1, 1, 1).typeName()), "Vec4");
  EXPECT_EQ(MVTest::Txt(M().typeName()), "Matrix");
  CalcValue odd;
  // A tag outside the known kinds must also give null instead of reading past a table of names.
  odd.type = CVAL_TYPE(9);
  EXPECT_EQ(odd.typeName(), nullptr);

  EXPECT_EQ(Txt(CalcValue().asText()), "");
  EXPECT_EQ(Txt(I(-12).asText()), "-12");
  // Reals and vector components are written with nine decimals, matrices with three.
  EXPECT_EQ(Txt(R(1.5).asText()), "1.500000000");
  EXPECT_EQ(Txt(V2(1, -2).asText()), "1.000000000, -2.000000000");
  EXPECT_EQ(Txt(M().asText()), "X: 1.000, 0.000, 0.000, Y: 0.000, 1.000, 0.000, Z:0.000, 0.000, 1.000, "
                               "Pos: 1.000, 2.000, 3.000");
}

// A variable made without arguments is a usable Real 0 with an empty name, unlike a plain
// CalcValue, which starts without a kind.
TEST(CalcValue, VarsDefaultToReal) {
  CalcVar v;
  EXPECT_EQ(v.value.type, CVAL_REAL);
  EXPECT_EQ(v.value.r, 0);
  EXPECT_FALSE(v.name.is());
  CalcVar w(u"speed", CVAL_VEC);
  EXPECT_EQ(Txt(w.name), "speed");
  EXPECT_EQ(w.value.type, CVAL_VEC);
  // Returning the same object is what allows a call to set to be followed by an assignment to
  // value in one statement.
  EXPECT_EQ(&w.set("x", CVAL_INT), &w);
  EXPECT_EQ(Txt(w.name), "x");
}

// Result kind of a binary operation over the six kinds, or "-" for a failure
// whose CalcError must name the operation and both kinds.
struct KindCase {
  // The name as CalcError spells it, which need not be the operator sign: powers report as Pow.
  const char* name;
  Bool (*op)(CalcValue*, CalcValue*);
  // Indexed by left kind, then right kind, in the order that Sample uses.
  const char* table[6][6];
};

// The order of the cases has to match the rows and columns of the tables; swapping two of them
// would test the wrong pairs.
CalcValue Sample(Int kind) {
  switch (kind) {
    case 0: return I(6);
    case 1: return R(1.5);
    case 2: return V2(1, 2);
    case 3: return V3(1, 2, 3);
    case 4: return V4(1, 2, 3, 4);
    default: return M();
  }
}

// The tables are not symmetric. Vec4 + Int works but Int + Vec4 fails, and a scalar may be added
// to a Vec2 or Vec from the left but not have one subtracted from it. Vec accepts a Vec2 on the
// right for + and -, but not for * or /. Division and Pow give a Real even for two Ints, and
// comparisons give an Int.
TEST(CalcValue, ArithmeticKindMatrix) {
  // Rows: left operand Int, Real, Vec2, Vec, Vec4, Matrix; columns: the right operand.
  const KindCase cases[] = {
    {"+", CalcAdd, {{"Int", "Real", "Vec2", "Vec", "-", "-"}, {"Real", "Real", "Vec2", "Vec", "-", "-"},
                    {"Vec2", "Vec2", "Vec2", "-", "-", "-"},  {"Vec", "Vec", "Vec", "Vec", "-", "-"},
                    {"Vec4", "Vec4", "-", "-", "Vec4", "-"},  {"-", "-", "-", "-", "-", "-"}}},
    {"*", CalcMul, {{"Int", "Real", "Vec2", "Vec", "-", "-"}, {"Real", "Real", "Vec2", "Vec", "-", "-"},
                    {"Vec2", "Vec2", "Vec2", "-", "-", "-"},  {"Vec", "Vec", "-", "Vec", "-", "-"},
                    {"Vec4", "Vec4", "-", "-", "Vec4", "-"},  {"-", "-", "-", "-", "-", "-"}}},
    {"-", CalcSub, {{"Int", "Real", "-", "-", "-", "-"},      {"Real", "Real", "-", "-", "-", "-"},
                    {"Vec2", "Vec2", "Vec2", "-", "-", "-"},  {"Vec", "Vec", "Vec", "Vec", "-", "-"},
                    {"Vec4", "Vec4", "-", "-", "Vec4", "-"},  {"-", "-", "-", "-", "-", "-"}}},
    {"/", CalcDiv, {{"Real", "Real", "-", "-", "-", "-"},     {"Real", "Real", "-", "-", "-", "-"},
                    {"Vec2", "Vec2", "Vec2", "-", "-", "-"},  {"Vec", "Vec", "-", "Vec", "-", "-"},
                    {"Vec4", "Vec4", "-", "-", "Vec4", "-"},  {"-", "-", "-", "-", "-", "-"}}},
    {"==", CalcEqual, {{"Int", "Int", "-", "-", "-", "-"},    {"Int", "Int", "-", "-", "-", "-"},
                       {"-", "-", "Int", "-", "-", "-"},      {"-", "-", "-", "Int", "-", "-"},
                       {"-", "-", "-", "-", "Int", "-"},      {"-", "-", "-", "-", "-", "-"}}},
    {"<", CalcLess, {{"Int", "Int", "-", "-", "-", "-"},      {"Int", "Int", "-", "-", "-", "-"},
                     {"-", "-", "-", "-", "-", "-"},          {"-", "-", "-", "-", "-", "-"},
                     {"-", "-", "-", "-", "-", "-"},          {"-", "-", "-", "-", "-", "-"}}},
    {"&&", CalcAndL, {{"Int", "Int", "-", "-", "-", "-"},     {"Int", "Int", "-", "-", "-", "-"},
                      {"-", "-", "-", "-", "-", "-"},         {"-", "-", "-", "-", "-", "-"},
                      {"-", "-", "-", "-", "-", "-"},         {"-", "-", "-", "-", "-", "-"}}},
    {"%", CalcMod, {{"Int", "-", "-", "-", "-", "-"},         {"-", "-", "-", "-", "-", "-"},
                    {"-", "-", "-", "-", "-", "-"},           {"-", "-", "-", "-", "-", "-"},
                    {"-", "-", "-", "-", "-", "-"},           {"-", "-", "-", "-", "-", "-"}}},
    {"Pow", CalcPow, {{"Real", "Real", "-", "-", "-", "-"},   {"Real", "Real", "-", "-", "-", "-"},
                      {"-", "-", "-", "-", "-", "-"},         {"-", "-", "-", "-", "-", "-"},
                      {"-", "-", "-", "-", "-", "-"},         {"-", "-", "-", "-", "-", "-"}}},
  };
  // Nine operators over 6 by 6 kinds make 324 combinations, so a pair that starts or stops being
  // accepted shows up here.
  for (const KindCase& c : cases)
    for (Int l = 0; l < 6; l++)
      for (Int r = 0; r < 6; r++) {
        // The operator works in place, so a copy of the left operand is kept to prove that a
        // failure leaves it untouched.
        CalcValue a = Sample(l), b = Sample(r), before = a;
        // Emptied by hand so that a message from an earlier pair can pass neither for this failure
        // nor for text written by a success.
        CalcError[0] = 0;
        Bool ok = c.op(&a, &b);
        std::string want = c.table[l][r];
        // The names come from fresh samples because a may already have taken on the kind of the
        // result.
        SCOPED_TRACE(std::string(c.name) + "(" + MVTest::Txt(Sample(l).typeName()) + ", " + MVTest::Txt(Sample(r).typeName()) + ")");
        if (want == "-") {
          EXPECT_FALSE(ok);
          EXPECT_EQ(ValueErr(), std::string(c.name) + "(" + MVTest::Txt(Sample(l).typeName()) + ", " + MVTest::Txt(Sample(r).typeName()) + ")");
          EXPECT_EQ(a.type, before.type); // left unchanged
          // Comparing raw bytes avoids choosing a member by kind, and it notices changes that ==
          // would miss, such as 0 turning into -0.
          EXPECT_EQ(std::memcmp(&a.matrix, &before.matrix, sizeof(Matrix)), 0);
        } else {
          EXPECT_TRUE(ok);
          EXPECT_EQ(MVTest::Txt(a.typeName()), want);
          EXPECT_EQ(ValueErr(), "");
        }
      }
  // The other integer and logical operators share these checks.
  for (auto op : {CalcAnd, CalcOr, CalcXor, CalcShl, CalcShr}) {
    // The integer operators refuse a Real even when it holds a whole number.
    CalcValue a = R(1), b = I(1);
    EXPECT_FALSE(op(&a, &b));
  }
  for (auto op : {CalcOrL, CalcXorL}) {
    CalcValue a = V2(1, 1), b = I(1);
    EXPECT_FALSE(op(&a, &b));
  }
}

TEST(CalcValue, ArithmeticValues) {
  CalcValue a = I(7), b = I(2);
  CalcDiv(&a, &b);
  EXPECT_EQ(a.type, CVAL_REAL);
  EXPECT_EQ(a.r, 3.5);
  struct Row { Int x, y; Bool (*op)(CalcValue*, CalcValue*); Int want; };
  // The rows sit on the edges of 32-bit arithmetic. INT_MAX + 1 wraps to INT_MIN, and 65536 *
  // 65536 is 2^32, whose low 32 bits are 0. A shift by 33 acts as a shift by 1, and shifting -8
  // right keeps the sign. A remainder by 0, or of INT_MIN by -1, must give 0, although the plain
  // C++ operator is undefined for both.
  const Row rows[] = {
    {7, 2, CalcMod, 1},           {-7, 2, CalcMod, -1},           {5, 0, CalcMod, 0},
    {INT_MIN, -1, CalcMod, 0},    {INT_MAX, 1, CalcAdd, INT_MIN}, {INT_MIN, 1, CalcSub, INT_MAX},
    {65536, 65536, CalcMul, 0},   {1, 33, CalcShl, 2},            {-8, 1, CalcShr, -4},
    {1, 31, CalcShl, INT_MIN},    {6, 3, CalcAnd, 2},             {6, 3, CalcOr, 7},
    {6, 3, CalcXor, 5},           {2, 0, CalcAndL, 0},            {2, 0, CalcOrL, 1},
    {2, 5, CalcXorL, 0},          {0, 5, CalcXorL, 1},            {3, 3, CalcGreaterEqual, 1},
    {3, 4, CalcLessEqual, 1},     {3, 4, CalcGreater, 0},         {3, 4, CalcNotEqual, 1},
  };
  for (const Row& r : rows) {
    CalcValue x = I(r.x), y = I(r.y);
    EXPECT_TRUE(r.op(&x, &y));
    EXPECT_EQ(x.type, CVAL_INT);
    EXPECT_EQ(x.i, r.want) << r.x << " " << r.y;
  }

  // Vec (1, 2, 3) + Vec2 (1, 1) keeps z.
  CalcValue v = V3(1, 2, 3), w = V2(1, 1);
  EXPECT_TRUE(CalcAdd(&v, &w));
  EXPECT_EQ(v.vec.x, 2);
  EXPECT_EQ(v.vec.y, 3);
  EXPECT_EQ(v.vec.z, 3);
  // Built again because the addition above wrote its sum into v. The right operand w can be used
  // as it is.
  v = V3(1, 2, 3);
  EXPECT_FALSE(CalcMul(&v, &w));
  EXPECT_EQ(ValueErr(), "*(Vec, Vec2)");
  // Int 1 + Vec4 fails; Vec4 + Int 1 adds to every component.
  CalcValue one = I(1), v4 = V4(1, 2, 3, 4);
  EXPECT_FALSE(CalcAdd(&one, &v4));
  EXPECT_EQ(ValueErr(), "+(Int, Vec4)");
  one = I(1);
  EXPECT_TRUE(CalcAdd(&v4, &one));
  EXPECT_EQ(v4.vec4.w, 5);
  // A scalar on the left combines with every component.
  CalcValue s = R(10), v2 = V2(1, 2);
  EXPECT_TRUE(CalcMul(&s, &v2));
  // The left operand started as a Real and took the kind of the vector: 10 * (1, 2) is stored as
  // the Vec2 (10, 20).
  EXPECT_EQ(s.type, CVAL_VEC2);
  EXPECT_EQ(s.vec2.y, 20);
  // Division by a scalar multiplies by the reciprocal; by zero gives infinities.
  CalcValue q = V2(3, -3), zero = I(0);
  EXPECT_TRUE(CalcDiv(&q, &zero));
  EXPECT_TRUE(std::isinf(q.vec2.x));
  // The sign survives, since -3 times the infinite reciprocal is negative infinity.
  EXPECT_LT(q.vec2.y, 0);
  // Two vectors divide component by component, so z is 16 / 4.
  CalcValue q2 = V3(4, 9, 16), q3 = V3(2, 3, 4);
  EXPECT_TRUE(CalcDiv(&q2, &q3));
  EXPECT_EQ(q2.vec.z, 4);
  CalcValue p = I(2), e = R(10);
  EXPECT_TRUE(CalcPow(&p, &e));
  EXPECT_EQ(p.r, 1024);
  CalcValue bad = V2(1, 1), ee = I(2);
  EXPECT_FALSE(CalcPow(&bad, &ee));
  EXPECT_EQ(ValueErr(), "Pow(Vec2, Int)");
}

// NaN makes every comparison false except !=, which is true. An Int and a Real meet as doubles:
// rounding 2147483647.5 to an Int would saturate at INT_MAX and lose the "less" result.
TEST(CalcValue, Comparisons) {
  struct Row { CalcValue a, b; Bool (*op)(CalcValue*, CalcValue*); Int want; };
  // Vectors are equal within a small tolerance: a difference of 4e-7 in y passes, while 1e-6 does
  // not. The last row shows that a Real is tested for truth without rounding, as 0.1 would
  // otherwise become 0.
  const Row rows[] = {
    {I(1), R(NAN), CalcLess, 0},      {I(1), R(NAN), CalcGreater, 0},  {I(1), R(NAN), CalcEqual, 0},
    {I(1), R(NAN), CalcNotEqual, 1},  {R(NAN), R(NAN), CalcLessEqual, 0},
    {I(2), R(2.0), CalcEqual, 1},     {I(INT_MAX), R(2147483647.5), CalcLess, 1},
    {V2(1, 2), V2(1, 2.0000004), CalcEqual, 1}, {V2(1, 2), V2(1, 2.000001), CalcEqual, 0},
    {V3(0, 0, 0), V3(0, 0, 1e-7), CalcNotEqual, 0}, {V4(1, 1, 1, 1), V4(1, 1, 1, 2), CalcNotEqual, 1},
    {R(NAN), I(0), CalcAndL, 0},      {R(0.1), I(3), CalcAndL, 1},
  };
  for (const Row& r : rows) {
    // The table is const and the operators write into their left operand, so they need copies.
    CalcValue a = r.a, b = r.b;
    EXPECT_TRUE(r.op(&a, &b));
    EXPECT_EQ(a.type, CVAL_INT);
    EXPECT_EQ(a.i, r.want);
  }
  CalcValue a = V2(1, 1), b = V3(1, 1, 1);
  EXPECT_FALSE(CalcEqual(&a, &b));
  EXPECT_EQ(ValueErr(), "==(Vec2, Vec)");
  // Equality is defined for two vectors of the same kind, but order is not, so > has to fail even
  // for a matching pair.
  a = V2(1, 1);
  b = V2(1, 1);
  EXPECT_FALSE(CalcGreater(&a, &b));
  EXPECT_EQ(ValueErr(), ">(Vec2, Vec2)");
}

// The same prefix operator can mean something quite different for another kind, so a change for
// one kind should be checked against the rest.
TEST(CalcValue, PrefixOperators) {
  CalcValue x = R(0.5);
  EXPECT_TRUE(CalcNot(&x));
  EXPECT_EQ(x.type, CVAL_REAL);
  EXPECT_EQ(x.r, 0.0);
  x = R(0.0);
  CalcNot(&x);
  EXPECT_EQ(x.r, 1.0);
  x = I(0);
  CalcNot(&x);
  EXPECT_EQ(x.i, 1);
  x = I(-3);
  CalcNot(&x);
  EXPECT_EQ(x.i, 0);
  // On a vector, ! normalizes instead of negating: (3, 4) has length 5, so x becomes 3 / 5 = 0.6.
  x = V2(3, 4);
  CalcNot(&x);
  EXPECT_DOUBLE_EQ(x.vec2.x, 0.6);
  // A zero vector has no direction. It has to stay zero, as dividing by its length would be 0 / 0
  // and give NaN.
  x = V3(0, 0, 0);
  CalcNot(&x);
  EXPECT_EQ(x.vec.z, 0);
  EXPECT_FALSE(std::isnan(x.vec.x));
  x = M();
  EXPECT_FALSE(CalcNot(&x));
  EXPECT_EQ(ValueErr(), "!(Matrix)");

  x = I(5);
  EXPECT_TRUE(CalcInvert(&x));
  EXPECT_EQ(x.i, -6);
  x = R(1);
  EXPECT_FALSE(CalcInvert(&x));
  EXPECT_EQ(ValueErr(), "~(Real)");
  // For a matrix ~ means the inverse, so the translation (1, 2, 3) turns into (-1, -2, -3).
  x = M();
  EXPECT_TRUE(CalcInvert(&x));
  EXPECT_FLOAT_EQ(x.matrix.pos.x, -1);
  EXPECT_FLOAT_EQ(x.matrix.pos.z, -3);

  x = I(16);
  EXPECT_TRUE(CalcSqrt(&x));
  EXPECT_EQ(x.type, CVAL_REAL);
  EXPECT_EQ(x.r, 4);
  // Roots of negative numbers give 0, in a scalar as well as in a single vector component, while
  // the other components keep their own roots.
  x = R(-4);
  CalcSqrt(&x);
  EXPECT_EQ(x.r, 0);
  x = V3(4, 9, -1);
  CalcSqrt(&x);
  EXPECT_EQ(x.vec.y, 3);
  EXPECT_EQ(x.vec.z, 0);
  x = M();
  EXPECT_FALSE(CalcSqrt(&x));
  EXPECT_EQ(ValueErr(), "Sqrt(Matrix)");

  // 2147483648 does not fit into an Int, so negating INT_MIN wraps back to itself.
  x = I(INT_MIN);
  EXPECT_TRUE(CalcNegate(&x));
  EXPECT_EQ(x.i, INT_MIN);
  // Zero must change its sign bit. Computing 0 - x would give +0 and fail here.
  x = R(0.0);
  CalcNegate(&x);
  EXPECT_TRUE(std::signbit(x.r));
  x = V4(1, -2, 3, -4);
  CalcNegate(&x);
  EXPECT_EQ(x.vec4.y, 2);
  EXPECT_EQ(x.vec4.w, 4);
  // Negating a matrix flips all of its axes and the position, which is not the inverse that ~
  // gives.
  x = M();
  CalcNegate(&x);
  EXPECT_EQ(x.matrix.x.x, -1);
  EXPECT_EQ(x.matrix.pos.z, -3);
  x = CalcValue();
  EXPECT_FALSE(CalcNegate(&x));
  EXPECT_EQ(ValueErr(), "-()");
}

TEST(CalcValue, ErrorTextIsCutAndPerThread) {
  std::string name(200, 'n');
  CalcValue a = I(1), b = V2(1, 1), c = M(), d;
  // Returning false lets an operator report and fail in a single return statement. The kinds
  // follow the name in argument order, with as many entries as operands were passed.
  EXPECT_FALSE(CalcFail("Vec", &a, &b, &c));
  EXPECT_EQ(ValueErr(), "Vec(Int, Vec2, Matrix)");
  // An operand without a kind still takes its place in the list, so the comma is followed by
  // nothing but a space.
  EXPECT_FALSE(CalcFail("F", &a, &d));
  EXPECT_EQ(ValueErr(), "F(Int, )");
  // The name alone exceeds the 127 characters, so the bracket and the kinds are cut off with the
  // rest.
  EXPECT_FALSE(CalcFail(name.c_str(), &a));
  EXPECT_EQ(ValueErr(), name.substr(0, 127));
  CalcFail("main", &a);
  // The main thread has just stored "main(Int)", yet the new thread has to start with an empty
  // text of its own.
  std::thread t([] {
    EXPECT_EQ(CalcError[0], 0);
    CalcValue x = R(1);
    CalcFail("other", &x);
  });
  // Joining first makes sure the other failure has really happened before the message here is
  // checked.
  t.join();
  EXPECT_EQ(ValueErr(), "main(Int)");
}
} // namespace
