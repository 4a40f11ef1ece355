/*
 * Evaluates a text expression to a CalcValue. Reader turns the text into a list of operator, value
 * and function tokens, InsertProducts adds the "*" that the text leaves out, and Pass then shrinks
 * the list in place, again and again, until it stops changing or an operation refuses its
 * operands. Rows ties operators and functions to a priority or argument count and to the routine
 * that computes them; the routines overwrite their first operand with the result, and Pass keeps
 * that token while it removes the others. Calc runs these steps in that order after clearing
 * CalcError; CalcI, CalcR and the vector forms wrap it and convert the outcome.
 */
#include "base/calc.h"

#include <bit>
#include <cfloat>
#include <cmath>

#include "base/calc_kinds.h"
#include "base/char.h"
#include "base/meml.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "math/scalar.h"

namespace MV {
namespace calc_expr {
namespace {
// --- argument helpers ---------------------------------------------------------------------------------------
// Double to float without the undefined conversion of values beyond the
// float range: they become infinities, as the hardware would make them.
Flt ToFlt(Dbl d) {
  // The test is negated because comparisons with NaN are false; written as fabs(d) <= FLT_MAX it
  // would let NaN fall through to -INFINITY.
  if (!(std::fabs(d) > FLT_MAX)) return Flt(d); // NaN too
  // Values below the halfway point to the next power of two still round to FLT_MAX.
  if (std::fabs(d) < 0x1.ffffffp127) return d > 0 ? FLT_MAX : -FLT_MAX;
  // The halfway point itself ends up here: a tie rounds to the even neighbour, which is 2^128 and
  // not FLT_MAX, and 2^128 is beyond the float range.
  return d > 0 ? INFINITY : -INFINITY;
}
// The same for the wide sum of the number reader, to double.
Dbl ToDbl(long double d) {
  if (!(fabsl(d) > DBL_MAX)) return Dbl(d);
  // The bound is DBL_MAX plus half a unit in its last place, the same rule as in ToFlt.
  if (fabsl(d) < 0x1.fffffffffffff8p1023L) return d > 0 ? DBL_MAX : -DBL_MAX;
  return d > 0 ? INFINITY : -INFINITY;
}
Flt   ScF(const CalcValue& v) { return ToFlt(ScalarOf(v)); }
// Multiplies as unsigned because signed overflow is undefined; the product wraps modulo 2^32, so
// 65536 * 65536 gives 0.
Int   WrapMul(Int a, Int b) { return Int(UInt(a) * UInt(b)); }
// Testing a alone for being a vector is enough, since b must have the same type.
Bool  SameVectors(const CalcValue& a, const CalcValue& b) { return IsVector(a) && a.type == b.type; }

// Rewrites the components in place and leaves the type alone, so a vector stays a vector of the
// same size.
void EachComp(CalcValue& x, Dbl (*f)(Dbl)) {
  Dbl* c = Comps(x);
  for (Int k = 0, n = Components(x.type); k < n; k++) c[k] = f(c[k]);
}

// A Real computed from scalars only.
Bool Real1(CalcValue* x, CChar8* name, Dbl (*f)(Dbl)) {
  // x is still untouched here, so CalcFail gets the operand as it was given.
  if (!IsScalar(*x)) return CalcFail(name, x);
  x->set(f(ScalarOf(*x)));
  return true;
}
Bool Real2(CalcValue* a, CalcValue* b, CChar8* name, Dbl (*f)(Dbl, Dbl)) {
  if (!IsScalar(*a) || !IsScalar(*b)) return CalcFail(name, a, b);
  // Both operands are read before set() replaces the first one. b keeps its value; Pass drops its
  // token afterwards.
  a->set(f(ScalarOf(*a), ScalarOf(*b)));
  return true;
}
Bool Real3(CalcValue* a, CalcValue* b, CalcValue* c, CChar8* name, Dbl (*f)(Dbl, Dbl, Dbl)) {
  if (!IsScalar(*a) || !IsScalar(*b) || !IsScalar(*c)) return CalcFail(name, a, b, c);
  a->set(f(ScalarOf(*a), ScalarOf(*b), ScalarOf(*c)));
  return true;
}
// Curves computed in single precision.
Bool Flt1(CalcValue* x, CChar8* name, Flt (*f)(Flt)) {
  if (!IsScalar(*x)) return CalcFail(name, x);
  // The result is widened back to Dbl but has float precision: an argument of 0.1 reaches f as the
  // nearest float.
  x->set(Dbl(f(ScF(*x))));
  return true;
}
Bool Flt2(CalcValue* a, CalcValue* b, CChar8* name, Flt (*f)(Flt, Flt)) {
  if (!IsScalar(*a) || !IsScalar(*b)) return CalcFail(name, a, b);
  a->set(Dbl(f(ScF(*a), ScF(*b))));
  return true;
}
Bool Flt3(CalcValue* a, CalcValue* b, CalcValue* c, CChar8* name, Flt (*f)(Flt, Flt, Flt)) {
  if (!IsScalar(*a) || !IsScalar(*b) || !IsScalar(*c)) return CalcFail(name, a, b, c);
  a->set(Dbl(f(ScF(*a), ScF(*b), ScF(*c))));
  return true;
}
Bool Flt4(CalcValue* a, CalcValue* b, CalcValue* c, CalcValue* d, CChar8* name, Flt (*f)(Flt, Flt, Flt, Flt)) {
  if (!IsScalar(*a) || !IsScalar(*b) || !IsScalar(*c) || !IsScalar(*d)) return CalcFail(name, a, b, c, d);
  a->set(Dbl(f(ScF(*a), ScF(*b), ScF(*c), ScF(*d))));
  return true;
}
// Real -> Int by one of the defined (saturating) conversions.
Bool ToInt(CalcValue* x, CChar8* name, Int (*f)(Dbl)) {
  // An Int is already the answer and stays as it is; vectors and matrices are refused by the next
  // test.
  if (x->type == CVAL_INT) return true;
  if (x->type != CVAL_REAL) return CalcFail(name, x);
  x->set(f(x->r));
  return true;
}

// --- the built-in functions ---------------------------------------------------------------------------------
Bool FnAbs(CalcValue* x) {
  switch (x->type) {
    // Negates in unsigned arithmetic, since -x->i would overflow for -2^31; there 0u - 0x80000000u
    // is 0x80000000u again.
    case CVAL_INT: x->i = Int(x->i < 0 ? 0u - UInt(x->i) : UInt(x->i)); return true; // -2^31 stays
    // Clears the sign bit and nothing else, so -0.0 becomes 0.0 without a comparison.
    case CVAL_REAL: x->r = std::bit_cast<Dbl>(std::bit_cast<U64>(x->r) & 0x7FFFFFFFFFFFFFFFull); return true;
    case CVAL_VEC2: case CVAL_VEC: case CVAL_VEC4: EachComp(*x, [](Dbl c) { return std::fabs(c); }); return true;
    case CVAL_MATRIX: {
      Matrix& m = x->matrix;
      m.x.abs();
      m.y.abs();
      m.z.abs();
      m.pos.abs();
      return true;
    }
    default: return CalcFail("Abs", x);
  }
}

// NaN fails both comparisons and yields 0, as do 0.0 and -0.0.
Dbl SignD(Dbl c) { return c > 0 ? 1.0 : c < 0 ? -1.0 : 0.0; }

Bool FnSign(CalcValue* x) {
  if (x->type == CVAL_INT) x->i = Sign(x->i);
  else if (x->type == CVAL_REAL) x->r = SignD(x->r);
  else if (IsVector(*x)) EachComp(*x, SignD);
  else return CalcFail("Sign", x);
  return true;
}

Bool FnSat(CalcValue* x) {
  // An Int clamped to 0..1 can be just 0 or 1: 5 gives 1, -3 gives 0.
  if (x->type == CVAL_INT) x->i = x->i > 0;
  else if (x->type == CVAL_REAL) x->r = Sat(x->r);
  else if (IsVector(*x)) EachComp(*x, [](Dbl c) { return Sat(c); });
  else return CalcFail("Sat", x);
  return true;
}

// Min, Max and Avg: Int with Int, any scalars, or two vectors of one kind.
Bool Pair(CalcValue* a, CalcValue* b, CChar8* name, Int (*fi)(Int, Int), Dbl (*fd)(Dbl, Dbl)) {
  if (IsScalar(*a) && IsScalar(*b)) {
    // The Int path needs both operands to be Int and an fi. Min(1, 2.0) therefore gives the Real
    // 1.0, and Avg, which passes null for fi, gives 1.5 for the Ints 1 and 2.
    if (fi && a->type == CVAL_INT && b->type == CVAL_INT) a->i = fi(a->i, b->i);
    else a->set(fd(ScalarOf(*a), ScalarOf(*b)));
    return true;
  }
  if (SameVectors(*a, *b)) {
    Dbl* c = Comps(*a);
    const Dbl* d = Comps(*b);
    for (Int k = 0, n = Components(a->type); k < n; k++) c[k] = fd(c[k], d[k]);
    return true;
  }
  return CalcFail(name, a, b);
}
// With a NaN the comparison is false and the second operand is returned: Min(NaN, 1) is 1 while
// Min(1, NaN) is NaN. FnMax behaves the same way.
Bool FnMin(CalcValue* a, CalcValue* b) {
  return Pair(a, b, "Min", [](Int x, Int y) { return x < y ? x : y; }, [](Dbl x, Dbl y) { return x < y ? x : y; });
}
Bool FnMax(CalcValue* a, CalcValue* b) {
  return Pair(a, b, "Max", [](Int x, Int y) { return x > y ? x : y; }, [](Dbl x, Dbl y) { return x > y ? x : y; });
}
Bool FnAvg(CalcValue* a, CalcValue* b) { return Pair(a, b, "Avg", null, [](Dbl x, Dbl y) { return (x + y) * 0.5; }); }

Bool FnTrunc(CalcValue* x) { return ToInt(x, "Trunc", [](Dbl d) { return Trunc(d); }); }
Bool FnRound(CalcValue* x) { return ToInt(x, "Round", [](Dbl d) { return Round(d); }); }
Bool FnFloor(CalcValue* x) { return ToInt(x, "Floor", [](Dbl d) { return Floor(d); }); }
Bool FnCeil(CalcValue* x) { return ToInt(x, "Ceil", [](Dbl d) { return Ceil(d); }); }
Bool FnFrac(CalcValue* x) {
  // A whole number has no fraction, but the result is still a Real, so the type does not depend on
  // the argument.
  if (x->type == CVAL_INT) x->set(0.0);
  else if (x->type == CVAL_REAL) x->r = Frac(x->r);
  else return CalcFail("Frac", x);
  return true;
}
Bool FnAlignTrunc(CalcValue* a, CalcValue* b) {
  return Real2(a, b, "AlignTrunc", [](Dbl x, Dbl s) { return AlignTrunc(x, s); });
}
Bool FnAlignRound(CalcValue* a, CalcValue* b) {
  return Real2(a, b, "AlignRound", [](Dbl x, Dbl s) { return AlignRound(x, s); });
}
Bool FnAlignFloor(CalcValue* a, CalcValue* b) {
  return Real2(a, b, "AlignFloor", [](Dbl x, Dbl s) { return AlignFloor(x, s); });
}
Bool FnAlignCeil(CalcValue* a, CalcValue* b) {
  return Real2(a, b, "AlignCeil", [](Dbl x, Dbl s) { return AlignCeil(x, s); });
}

Bool FnLn(CalcValue* x) { return Real1(x, "Ln", [](Dbl d) { return Ln(d); }); }
Bool FnLog2(CalcValue* x) { return Real1(x, "Log2", [](Dbl d) { return Log2(d); }); }
Bool FnLog(CalcValue* a, CalcValue* b) { return Real2(a, b, "Log", [](Dbl x, Dbl base) { return Log(x, base); }); }
Bool FnSin(CalcValue* x) { return Real1(x, "Sin", [](Dbl d) { return Sin(d); }); }
Bool FnCos(CalcValue* x) { return Real1(x, "Cos", [](Dbl d) { return Cos(d); }); }
Bool FnTan(CalcValue* x) { return Real1(x, "Tan", [](Dbl d) { return Tan(d); }); }
Bool FnCtg(CalcValue* x) { return Real1(x, "Ctg", [](Dbl d) { return Ctg(d); }); }
Bool FnACos(CalcValue* x) { return Real1(x, "ACos", [](Dbl d) { return Acos(d); }); }
Bool FnATan(CalcValue* x) { return Real1(x, "ATan", [](Dbl d) { return Atan(d); }); }
Bool FnDegToRad(CalcValue* x) { return Real1(x, "DegToRad", [](Dbl d) { return d * 0.017453292519943295; }); }
Bool FnRadToDeg(CalcValue* x) { return Real1(x, "RadToDeg", [](Dbl d) { return d * 57.29577951308232; }); }
// The x component comes first and y second, the reverse of the order in atan2(y, x).
Bool FnAngle(CalcValue* a, CalcValue* b) { return Real2(a, b, "Angle", [](Dbl x, Dbl y) { return Angle(VecD2(x, y)); }); }

Bool FnSqr(CalcValue* x) {
  // Int squares wrap instead of turning into a Real: 50000 squared is 2500000000, which comes out
  // as -1794967296.
  if (x->type == CVAL_INT) x->i = WrapMul(x->i, x->i);
  else if (x->type == CVAL_REAL) x->r *= x->r;
  else if (IsVector(*x)) EachComp(*x, [](Dbl c) { return c * c; });
  else return CalcFail("Sqr", x);
  return true;
}
Bool FnCube(CalcValue* x) {
  if (x->type == CVAL_INT) x->i = WrapMul(WrapMul(x->i, x->i), x->i);
  else if (x->type == CVAL_REAL) x->r = x->r * x->r * x->r;
  else if (IsVector(*x)) EachComp(*x, [](Dbl c) { return c * c * c; });
  else return CalcFail("Cube", x);
  return true;
}
Bool FnCbrt(CalcValue* x) {
  if (IsScalar(*x)) x->set(Cbrt(ScalarOf(*x)));
  else if (IsVector(*x)) EachComp(*x, [](Dbl c) { return Cbrt(c); });
  else return CalcFail("Cbrt", x);
  return true;
}
Bool FnPinch(CalcValue* a, CalcValue* b) { return Flt2(a, b, "Pinch", [](Flt x, Flt p) { return Pinch(x, p); }); }

Bool FnVec2(CalcValue* a, CalcValue* b) {
  if (!IsScalar(*a) || !IsScalar(*b)) return CalcFail("Vec2", a, b);
  a->set(VecD2(ScalarOf(*a), ScalarOf(*b)));
  return true;
}
Bool FnVec(CalcValue* a, CalcValue* b, CalcValue* c) {
  if (!IsScalar(*a) || !IsScalar(*b) || !IsScalar(*c)) return CalcFail("Vec", a, b, c);
  a->set(VecD(ScalarOf(*a), ScalarOf(*b), ScalarOf(*c)));
  return true;
}
Bool FnVec4(CalcValue* a, CalcValue* b, CalcValue* c, CalcValue* d) {
  if (!IsScalar(*a) || !IsScalar(*b) || !IsScalar(*c) || !IsScalar(*d)) return CalcFail("Vec4", a, b, c, d);
  a->set(VecD4(ScalarOf(*a), ScalarOf(*b), ScalarOf(*c), ScalarOf(*d)));
  return true;
}

Bool FnLength(CalcValue* x) {
  // Scalars are refused here; their magnitude comes from Abs.
  switch (x->type) {
    case CVAL_VEC2: x->set(x->vec2.length()); return true;
    case CVAL_VEC: x->set(x->vec.length()); return true;
    case CVAL_VEC4: x->set(x->vec4.length()); return true;
    default: return CalcFail("Length", x);
  }
}
Bool FnLength2(CalcValue* x) {
  if (!IsVector(*x)) return CalcFail("Length2", x);
  const Dbl* c = Comps(*x);
  Dbl s = 0;
  for (Int k = 0, n = Components(x->type); k < n; k++) s += c[k] * c[k];
  x->set(s);
  return true;
}
Bool FnDot(CalcValue* a, CalcValue* b) {
  if (!SameVectors(*a, *b)) return CalcFail("Dot", a, b);
  const Dbl* c = Comps(*a);
  const Dbl* d = Comps(*b);
  Int n = Components(a->type);
  // Sums from the last component down to the first. Floating-point addition is not associative, so
  // another order can change the last bits of the result.
  Dbl s = c[n - 1] * d[n - 1];
  for (Int k = n - 2; k >= 0; k--) s += c[k] * d[k];
  a->set(s);
  return true;
}
Bool FnCross(CalcValue* a, CalcValue* b) {
  if (a->type != CVAL_VEC || b->type != CVAL_VEC) return CalcFail("Cross", a, b);
  a->vec = Cross(a->vec, b->vec);
  return true;
}
Bool FnPerp(CalcValue* x) {
  if (x->type == CVAL_VEC2) x->vec2 = Perp(x->vec2);
  else if (x->type == CVAL_VEC) x->vec = Perp(x->vec);
  else return CalcFail("Perp", x);
  return true;
}

Bool FnLerp(CalcValue* a, CalcValue* b, CalcValue* s) {
  // The weight must be a scalar even when a and b are vectors; one weight then serves all
  // components.
  if (IsScalar(*s)) {
    Dbl t = ScalarOf(*s);
    if (IsScalar(*a) && IsScalar(*b)) {
      // The weight is not clamped: Lerp(10, 20, 1.5) gives 25. Two Ints also give a Real.
      a->set((ScalarOf(*b) - ScalarOf(*a)) * t + ScalarOf(*a));
      return true;
    }
    if (SameVectors(*a, *b)) {
      Dbl* c = Comps(*a);
      const Dbl* d = Comps(*b);
      for (Int k = 0, n = Components(a->type); k < n; k++) c[k] = c[k] + (d[k] - c[k]) * t;
      return true;
    }
  }
  return CalcFail("Lerp", a, b, s);
}
Bool FnLerpR(CalcValue* a, CalcValue* b, CalcValue* c) {
  return Real3(a, b, c, "LerpR", [](Dbl from, Dbl to, Dbl v) { return LerpR(from, to, v); });
}
Bool FnLerpRS(CalcValue* a, CalcValue* b, CalcValue* c) {
  return Real3(a, b, c, "LerpRS", [](Dbl from, Dbl to, Dbl v) { return LerpRS(from, to, v); });
}
Bool FnLerpCube(CalcValue* a, CalcValue* b, CalcValue* c) {
  return Flt3(a, b, c, "LerpCube", [](Flt from, Flt to, Flt s) { return LerpCube(from, to, s); });
}
Bool FnLerpSmoothSin(CalcValue* a, CalcValue* b, CalcValue* c) {
  return Flt3(a, b, c, "LerpSmoothSin", LerpSmoothSin);
}
Bool FnLerpSmoothPow(CalcValue* a, CalcValue* b, CalcValue* c, CalcValue* d) {
  return Flt4(a, b, c, d, "LerpSmoothPow", LerpSmoothPow);
}
Bool FnLerpSmoothPinch(CalcValue* a, CalcValue* b, CalcValue* c, CalcValue* d) {
  return Flt4(a, b, c, d, "LerpSmoothPinch", LerpSmoothPinch);
}
Bool FnScaleFactor(CalcValue* x) { return Flt1(x, "ScaleFactor", [](Flt f) { return ScaleFactor(f); }); }
Bool FnScaleFactorR(CalcValue* x) { return Flt1(x, "ScaleFactorR", [](Flt f) { return ScaleFactorR(f); }); }
Bool FnF16To32(CalcValue* x) {
  // The argument is a bit pattern and not a quantity, so a Real is refused instead of being
  // rounded.
  if (x->type != CVAL_INT) return CalcFail("F16To32", x);
  x->set(Dbl(F16To32(UInt(x->i))));
  return true;
}
Bool FnF32To16(CalcValue* x) {
  if (!IsScalar(*x)) return CalcFail("F32To16", x);
  x->set(Int(F32To16(ScF(*x))));
  return true;
}

// --- the table of operators and functions -------------------------------------------------------------------
typedef Bool (*Op1)(CalcValue*);
typedef Bool (*Op2)(CalcValue*, CalcValue*);
typedef Bool (*Op3)(CalcValue*, CalcValue*, CalcValue*);
typedef Bool (*Op4)(CalcValue*, CalcValue*, CalcValue*, CalcValue*);

// Kind word: low byte = priority (operators, punctuation) or argument count
// (functions); second byte = 1 prefix, 2 binary, 0 otherwise.
constexpr UInt PREFIX = 0x100, BINARY = 0x200;

// One operator, punctuation mark or function. The type of the routine selects the constructor and
// so which one of f1 to f4 is set. Pass picks the pointer from the kind word, so the two must
// agree: a function of two arguments listed with count 1 would be called through a null f1.
struct Row {
  UInt    kind;
  CChar8* name;
  Op1     f1 = null;
  Op2     f2 = null;
  Op3     f3 = null;
  Op4     f4 = null;

  constexpr Row(UInt k, CChar8* n) : kind(k), name(n) {}
  constexpr Row(UInt k, CChar8* n, Op1 f) : kind(k), name(n), f1(f) {}
  constexpr Row(UInt k, CChar8* n, Op2 f) : kind(k), name(n), f2(f) {}
  constexpr Row(UInt k, CChar8* n, Op3 f) : kind(k), name(n), f3(f) {}
  constexpr Row(UInt k, CChar8* n, Op4 f) : kind(k), name(n), f4(f) {}

  Int  low() const { return Int(kind & 0xFF); } // priority or argument count
  Bool prefix() const { return (kind >> 8 & 0xFF) == 1; }
  Bool binary() const { return (kind >> 8 & 0xFF) == 2; }
};

// Indices into Rows, in the same order as its entries. The static_assert below checks the counts
// but not the order, so a row that is moved or inserted needs the same change here.
enum : Int {
  ROW_NOT, ROW_INVERT, ROW_SQRT, ROW_POW, ROW_MUL, ROW_DIV, ROW_MOD, ROW_ADD, ROW_SUB, ROW_AND, ROW_OR, ROW_XOR,
  ROW_SHL, ROW_SHR, ROW_EQ, ROW_NE, ROW_GT, ROW_LT, ROW_GE, ROW_LE, ROW_ANDL, ROW_ORL, ROW_XORL, ROW_COMMA,
  ROW_OPEN, ROW_CLOSE, ROW_FIRST_FUNC,
};

// A lower priority number binds tighter: "**" is 1, "*" is 2, "+" is 3. The comma (8) and the
// parentheses (9) stand above the operators so that they never hold back an operator beside them:
// in "(1+2)" the "+" sees 9 on both sides and may run. Function rows carry their argument count in
// the same place, so their numbers are not priorities.
const Row Rows[] = {
  {PREFIX | 0, "!", CalcNot},
  {PREFIX | 0, "~", CalcInvert},
  {PREFIX | 0, "//", CalcSqrt},
  {BINARY | 1, "**", CalcPow},
  {BINARY | 2, "*", CalcMul},
  {BINARY | 2, "/", CalcDiv},
  {BINARY | 2, "%", CalcMod},
  {BINARY | 3, "+", CalcAdd},
  {BINARY | 3, "-", CalcSub},
  {BINARY | 4, "&", CalcAnd},
  {BINARY | 4, "|", CalcOr},
  {BINARY | 4, "^", CalcXor},
  {BINARY | 5, "<<", CalcShl},
  {BINARY | 5, ">>", CalcShr},
  {BINARY | 6, "==", CalcEqual},
  {BINARY | 6, "!=", CalcNotEqual},
  {BINARY | 6, ">", CalcGreater},
  {BINARY | 6, "<", CalcLess},
  {BINARY | 6, ">=", CalcGreaterEqual},
  {BINARY | 6, "<=", CalcLessEqual},
  {BINARY | 7, "&&", CalcAndL},
  {BINARY | 7, "||", CalcOrL},
  {BINARY | 7, "^^", CalcXorL},
  {8, ","},
  {9, "("},
  {9, ")"},
  // Functions (26..79).
  {1, "Abs", FnAbs},
  {1, "Sign", FnSign},
  {1, "Sat", FnSat},
  {2, "Min", FnMin},
  {2, "Max", FnMax},
  {2, "Avg", FnAvg},
  {1, "Trunc", FnTrunc},
  {1, "Round", FnRound},
  {1, "Floor", FnFloor},
  {1, "Ceil", FnCeil},
  {1, "Frac", FnFrac},
  {2, "AlignTrunc", FnAlignTrunc},
  {2, "AlignRound", FnAlignRound},
  {2, "AlignFloor", FnAlignFloor},
  {2, "AlignCeil", FnAlignCeil},
  {1, "Ln", FnLn},
  {1, "Log2", FnLog2},
  {2, "Log", FnLog},
  {1, "Sin", FnSin},
  {1, "Cos", FnCos},
  {1, "Tan", FnTan},
  {1, "Ctg", FnCtg},
  {1, "ACos", FnACos},
  {1, "ATan", FnATan},
  {1, "DegToRad", FnDegToRad},
  {1, "RadToDeg", FnRadToDeg},
  {2, "Angle", FnAngle},
  {1, "Sqr", FnSqr},
  {1, "Cube", FnCube},
  {1, "Sqrt", CalcSqrt},
  {1, "Cbrt", FnCbrt},
  {2, "Pow", CalcPow},
  {2, "Pinch", FnPinch},
  {2, "Vec2", FnVec2},
  {3, "Vec", FnVec},
  {4, "Vec4", FnVec4},
  {1, "Len", FnLength},
  {1, "Length", FnLength},
  {1, "Len2", FnLength2},
  {1, "Length2", FnLength2},
  {2, "Dot", FnDot},
  {2, "Cross", FnCross},
  {1, "Perp", FnPerp},
  {3, "Lerp", FnLerp},
  {3, "LerpR", FnLerpR},
  {3, "LerpRS", FnLerpRS},
  {3, "LerpCube", FnLerpCube},
  {3, "LerpSmoothSin", FnLerpSmoothSin},
  {4, "LerpSmoothPow", FnLerpSmoothPow},
  {4, "LerpSmoothPinch", FnLerpSmoothPinch},
  {1, "ScaleFactor", FnScaleFactor},
  {1, "ScaleFactorR", FnScaleFactorR},
  {1, "F16To32", FnF16To32},
  {1, "F32To16", FnF32To16},
};
static_assert(Elms(Rows) == 80 && ROW_FIRST_FUNC == 26, "26 operator rows and 54 functions");

// --- tokens -------------------------------------------------------------------------------------------------
enum TokenKind : Int { TOKEN_OP = 1, TOKEN_VALUE = 2, TOKEN_FUNC = 4 };

struct Token {
  TokenKind kind = TOKEN_OP;
  Int       row  = 0; // operators and functions
  CalcValue value;    // values
};

typedef Meml<Token> Tokens;

// Null in, null out. The tests below accept null too, which lets Pass ask about neighbours past
// either end of the list without checking first.
Token* Tok(MemlNode* n) { return n ? static_cast<Token*>(n->data()) : null; }
Bool   IsValue(MemlNode* n) { return n && Tok(n)->kind == TOKEN_VALUE; }
Bool   IsOp(MemlNode* n) { return n && Tok(n)->kind == TOKEN_OP; }
Bool   IsOp(MemlNode* n, Int row) { return IsOp(n) && Tok(n)->row == row; }
Bool   IsFunc(MemlNode* n) { return n && Tok(n)->kind == TOKEN_FUNC; }

// The message is the offending text itself: the unknown name, or the rest of the expression from
// the character that could not be read.
void SetError(CChar* text) { Set(CalcError, text, Elms(CalcError)); }

// Turns the text into tokens in one run from left to right. It borrows the text, the variables and
// the token list from Calc, so it must not outlive them. Calc fills it by position, which makes
// the order of the fields matter.
struct Reader {
  CChar*      t;
  Int         len, pos = 0;
  Tokens&     out;
  CalcVar*    var;
  Int         vars;

  // Reads as 0 past the end, so looking one character ahead needs no length check.
  Char at(Int i) const { return i < len ? t[i] : Char(0); }

  // Spaces and comments; a comment without its end ends the text.
  void skip() {
    for (;;) {
      if (pos < len && t[pos] == ' ') {
        pos++;
      } else if (at(pos) == '/' && at(pos + 1) == '*') {
        // The search starts behind both opening characters, so the opening star cannot also serve
        // as the closing one.
        Int i = pos + 2;
        while (i + 1 < len && !(t[i] == '*' && t[i + 1] == '/')) i++;
        pos = (i + 1 < len) ? i + 2 : len;
      } else {
        return;
      }
    }
  }

  void addOp(Int row) {
    Token& k = out.New();
    k.kind = TOKEN_OP;
    k.row = row;
  }
  void addValue(const CalcValue& v) {
    Token& k = out.New();
    k.kind = TOKEN_VALUE;
    k.value = v;
  }

  // Reads an unsigned number; a minus sign is a token of its own, applied by Pass. Digits gather
  // in acc as an Int until a point or the size forces the switch to sum. Spaces and comments
  // between digits are skipped, so "1 2" reads as 12, and points after the first are ignored, so
  // "1.2.3" reads as 1.23.
  void number() {
    Int base = 10;
    if (t[pos] == '0') {
      Char c = at(pos + 1);
      if (c == 'b' || c == 'B') base = 2;
      else if (c == 'x' || c == 'X') base = 16;
      if (base != 10) pos += 2;
    }
    UInt        acc = 0;
    Bool        real = false, fraction = false;
    long double sum = 0, p = 0;
    for (;;) {
      skip();
      if (pos >= len) break;
      Char c = t[pos];
      if (c == '.') {
        pos++;
        if (!fraction) {
          // A number that has already outgrown acc keeps its sum; otherwise the whole digits read
          // so far move over.
          if (!real) sum = acc;
          real = fraction = true;
          // p is the weight of the next digit. For base 2 it starts at 0.5, so "0b1.1" is 1 + 1 *
          // 0.5 = 1.5.
          p = 1.0L / base;
        }
        continue;
      }
      Int digit = HexDigitValue(c);
      // HexDigitValue also accepts letters, so the base check is what ends a decimal number at a
      // letter and a binary one at a 2.
      if (digit < 0 || digit >= base) break;
      pos++;
      if (fraction) {
        sum += digit * p;
        p /= base;
      } else if (!real && acc < 134217728u) { // 2^27: the next digit still fits an Int
        // The largest acc let in is 2^27 - 1; in base 16 with digit 15 that gives 2^31 - 1, the
        // largest Int. The limit is the same for the other bases, so decimal 1342177280 becomes a
        // Real although it would fit: its first nine digits already make 134217728.
        acc = acc * base + digit;
      } else {
        if (!real) sum = acc;
        real = true;
        sum = sum * base + digit;
      }
    }
    CalcValue v;
    if (real) v.set(ToDbl(sum));
    else v.set(Int(acc));
    addValue(v);
  }

  // Collects letters, digits and points, skipping spaces and comments between them, so "x 2" is
  // the name "x2". The name is looked up as "pi", then among the functions, then among the
  // variables; a variable that shares its name with one of the earlier kinds is never reached.
  Bool name() {
    Str n;
    for (;;) {
      Char c = at(pos);
      if (pos >= len || !((CharFlag(c) & (CHARF_ALPHA | CHARF_DIG10)) || c == '.')) break;
      n += c;
      pos++;
      skip();
    }
    if (Equal(n(), "pi")) {
      CalcValue v;
      addValue(v.set(3.141592653589793));
      return true;
    }
    for (Int r = Elms(Rows) - 1; r >= ROW_FIRST_FUNC; r--)
      if (Equal(n(), Rows[r].name)) {
        Token& k = out.New();
        k.kind = TOKEN_FUNC;
        k.row = r;
        return true;
      }
    // Searches from the end, so of two variables with the same name the later one wins. The value
    // is copied into the token, and the evaluation does not change the variable.
    if (var)
      for (Int i = vars - 1; i >= 0; i--)
        if (Equal(n(), var[i].name())) {
          addValue(var[i].value);
          return true;
        }
    SetError(n());
    return false;
  }

  // Tries the two-character operators before the one-character ones, so "<<" is not read as two
  // "<". Whether a "+" or "-" is a sign or a binary operator is left open here; Pass decides that
  // from the neighbours.
  Bool op() {
    Char c = t[pos], d = at(pos + 1);
    Int  row = -1, size = 1;
    switch (c) {
      case '!': if (d == '=') { row = ROW_NE; size = 2; } else row = ROW_NOT; break;
      case '*': if (d == '*') { row = ROW_POW; size = 2; } else row = ROW_MUL; break;
      case '/': if (d == '/') { row = ROW_SQRT; size = 2; } else row = ROW_DIV; break;
      case '&': if (d == '&') { row = ROW_ANDL; size = 2; } else row = ROW_AND; break;
      case '|': if (d == '|') { row = ROW_ORL; size = 2; } else row = ROW_OR; break;
      case '^': if (d == '^') { row = ROW_XORL; size = 2; } else row = ROW_XOR; break;
      case '<':
        if (d == '<') { row = ROW_SHL; size = 2; }
        else if (d == '=') { row = ROW_LE; size = 2; }
        else row = ROW_LT;
        break;
      case '>':
        if (d == '>') { row = ROW_SHR; size = 2; }
        else if (d == '=') { row = ROW_GE; size = 2; }
        else row = ROW_GT;
        break;
      case '=':
        if (d == '=') { row = ROW_EQ; size = 2; }
        else { pos++; return true; } // a single "=" gives no token
        break;
      case '~': row = ROW_INVERT; break;
      case '%': row = ROW_MOD; break;
      case '+': row = ROW_ADD; break;
      case '-': row = ROW_SUB; break;
      case ',': row = ROW_COMMA; break;
      case '(': row = ROW_OPEN; break;
      case ')': row = ROW_CLOSE; break;
      default: SetError(t + pos); return false;
    }
    pos += size;
    addOp(row);
    return true;
  }

  // The first character decides: a digit or point starts a number, a letter starts a name, and the
  // rest goes to op(). Digits are tested first, so a name can contain digits but not begin with
  // one.
  Bool read() {
    for (;;) {
      skip();
      if (pos >= len) return true;
      Char c = t[pos];
      UInt f = CharFlag(c);
      if ((f & CHARF_DIG10) || c == '.') number();
      else if (f & CHARF_ALPHA) { if (!name()) return false; }
      else if (!op()) return false;
    }
  }
};

// "*" between a value and "(", and between ")" and a value, a function or "(".
void InsertProducts(Tokens& list) {
  // The inserted "*" has its ordinary priority, so "6/2(3)" is worked out as (6/2)*3. Two values
  // in a row, or a value before a function, get no "*": "2 pi" stays two tokens.
  for (MemlNode* n = list.first(); n; n = n->next()) {
    MemlNode* next = n->next();
    if (!next) break;
    Bool times = (IsValue(n) && IsOp(next, ROW_OPEN)) ||
                 (IsOp(n, ROW_CLOSE) && (IsValue(next) || IsFunc(next) || IsOp(next, ROW_OPEN)));
    if (times) {
      Token* k = Tok(list.addAfter(n));
      k->kind = TOKEN_OP;
      k->row = ROW_MUL;
      // Steps onto the new "*" so that the loop goes on with the token behind it.
      n = n->next(); // the inserted token
    }
  }
}

// Meaningful for operator tokens alone; callers check IsOp first, because a function row holds its
// argument count here.
Int Priority(MemlNode* n) { return Rows[Tok(n)->row].low(); }

// One pass over the list; returns whether anything changed. `failed` is set
// when an operation refused its operands.
Bool Pass(Tokens& list, Bool& failed) {
  // Walks from left to right and applies each rule where its operands are already plain values.
  // Whatever still waits for an inner result is passed over and tried again in the next pass: for
  // "2-3**2" the first pass makes 2-9 and the second makes -7.
  Bool changed = false;
  MemlNode* t = list.first();
  while (t) {
    // The neighbours are fetched anew at each step, since the previous one may have removed nodes.
    MemlNode* p = t->prev();
    MemlNode* n = t->next();
    MemlNode* p2 = p ? p->prev() : null;
    MemlNode* n2 = n ? n->next() : null;
    Token&    tk = *Tok(t);

    if (tk.kind == TOKEN_OP && IsValue(n)) {
      const Row& row = Rows[tk.row];
      // The operand must be a value already, so in "!!x" the inner "!" runs first and the outer
      // one in a later pass.
      if (row.prefix()) {
        if (!row.f1(&Tok(n)->value)) failed = true;
        list.remove(t);
        t = n->next();
        changed = true;
        continue;
      }
      // Runs when the operator on the left binds looser and the one on the right no tighter. The
      // strict test on the left and the ">=" on the right make equal priorities group from the
      // left: "8-3-2" is 5-2 = 3, and "2**3**2" is 8**2 = 64.
      if (row.binary() && IsValue(p) && (!p2 || (IsOp(p2) && Priority(p2) > row.low())) &&
          (!n2 || (IsOp(n2) && Priority(n2) >= row.low()))) {
        if (!row.f2(&Tok(p)->value, &Tok(n)->value)) failed = true;
        list.remove(t);
        list.remove(n);
        t = p->next();
        changed = true;
        continue;
      }
      // A "+" or "-" at the start or behind an operator is a sign. Behind ")" it is binary and has
      // to wait until the parentheses are gone. A sign is applied as soon as its value is known,
      // before any operator to its right, so "-2**2" is (-2)**2 = 4.
      if ((tk.row == ROW_ADD || tk.row == ROW_SUB) && (!p || (IsOp(p) && Tok(p)->row != ROW_CLOSE))) {
        if (tk.row == ROW_SUB && !CalcNegate(&Tok(n)->value)) failed = true;
        list.remove(t);
        t = n->next();
        changed = true;
        continue;
      }
      // Parentheses around a single value are dropped, except behind a function, whose branch
      // below needs them to recognise its argument list.
      if (tk.row == ROW_OPEN && IsOp(n2, ROW_CLOSE) && !IsFunc(p)) {
        list.remove(t);
        list.remove(n2);
        t = n->next();
        changed = true;
        continue;
      }
    } else if (tk.kind == TOKEN_FUNC) {
      // Exactly "(", value, n-1 times ("," value), ")".
      const Row& row = Rows[tk.row];
      Int        count = row.low();
      MemlNode*  args[4];
      MemlNode*  x = t->next();
      Bool       match = IsOp(x, ROW_OPEN);
      // A missing token turns match false through the null-tolerant tests and ends the loop before
      // x is followed any further. Arguments that are not yet plain values also fail to match, so
      // "Abs(1-3)" waits until "1-3" has become -2.
      for (Int i = 0; match && i < count; i++) {
        if (i) {
          x = x->next();
          match = IsOp(x, ROW_COMMA);
          if (!match) break;
        }
        x = x->next();
        match = IsValue(x);
        args[i] = x;
      }
      if (match) match = IsOp(x->next(), ROW_CLOSE);
      if (match) {
        CalcValue* a = &Tok(args[0])->value;
        Bool ok = count == 1 ? row.f1(a)
                : count == 2 ? row.f2(a, &Tok(args[1])->value)
                : count == 3 ? row.f3(a, &Tok(args[1])->value, &Tok(args[2])->value)
                             : row.f4(a, &Tok(args[1])->value, &Tok(args[2])->value, &Tok(args[3])->value);
        if (!ok) failed = true;
        // Everything from the function to the ")" goes, except the first value.
        MemlNode* end = x->next()->next();
        for (MemlNode* r = t; r != end;) {
          // The successor is read before r can be removed, as a removed node must not be used
          // again.
          MemlNode* next = r->next();
          if (r != args[0]) list.remove(r);
          r = next;
        }
        t = args[0]->next();
        changed = true;
        continue;
      }
    }
    t = n;
  }
  return changed;
}
} // namespace
} // namespace calc_expr

// Returns false when the text cannot be read or an operation refuses its operands; value then
// stays CVAL_NONE. A true result alone does not promise a value: an empty text or one that does
// not reduce to a single token, such as "2 pi", also returns true with CVAL_NONE, so callers
// should check the type as well.
Bool Calc(CalcValue& value, const Str& expression, CalcVar* var, Int vars) {
  using namespace calc_expr;
  value.type = CVAL_NONE;
  CalcError[0] = 0;

  Tokens tokens;
  // With a count of zero or less the variables are passed as null, and name() skips their lookup.
  Reader reader{expression(), expression.length(), 0, tokens, vars > 0 ? var : null, vars};
  if (!reader.read()) return false;
  InsertProducts(tokens);

  Bool failed = false;
  // Ends for any input, because each change in Pass removes at least one token and adds none. A
  // failure stops the loop after the pass in which it happened.
  while (Pass(tokens, failed) && !failed) {}
  if (failed) return false;

  if (tokens.elms() == 1 && IsValue(tokens.first())) value = Tok(tokens.first())->value;
  return true;
}

// Drops the Bool from Calc. After a failure v is still CVAL_NONE and asInt() converts that, so a
// caller who must tell an error from a result should use Calc itself.
Int CalcI(const Str& expression, CalcVar* var, Int vars) {
  CalcValue v;
  Calc(v, expression, var, vars);
  return v.asInt();
}

Dbl CalcR(const Str& expression, CalcVar* var, Int vars) {
  CalcValue v;
  Calc(v, expression, var, vars);
  return v.asDbl();
}

// The vector forms also leave the conversion to CalcValue, whatever type the expression produced,
// and report no error of their own.
VecD2 CalcV2(const Str& expression, CalcVar* var, Int vars) {
  CalcValue v;
  Calc(v, expression, var, vars);
  return v.asVecD2();
}

VecD CalcV(const Str& expression, CalcVar* var, Int vars) {
  CalcValue v;
  Calc(v, expression, var, vars);
  return v.asVecD();
}

VecD4 CalcV4(const Str& expression, CalcVar* var, Int vars) {
  CalcValue v;
  Calc(v, expression, var, vars);
  return v.asVecD4();
}
} // namespace MV
