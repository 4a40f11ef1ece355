/*
 * Carries out the calculator's operators on tagged values and converts such values to other types,
 * text and failure messages. The binary operators other than CalcPow hand a kind and their symbol
 * to one of four shared workers (Arith, CompareOp, Logic, IntOp). These test the operand kinds
 * before writing anything, so a refused operation leaves both operands as they were. The result
 * replaces the first operand, whose members share one storage area, so its old value has to be
 * read before the new one is set. Refusals go through CalcFail, which fills the calling thread's
 * CalcError and returns false.
 */
#include "base/calc_value.h"

#include <bit>
#include <cmath>

#include "base/calc_kinds.h"
#include "base/round_u32.h"
#include "base/text_copy.h"
#include "math/scalar.h"

namespace MV {
thread_local Char CalcError[128];

namespace {

// Int arithmetic wraps like the 32-bit machine integers it stands for.
Int WrapInt(U64 v) { return Int(UInt(v)); }

// The three vector kinds, component by component: `f(a, b)` per component.
template <typename F> void EachComponent(CalcValue& a, Int n, const Dbl* b, Int bn, F f) {
  // Components of `a` from n on are left alone. Where `b` has fewer than n components, f gets 0
  // instead; with bn 0, b is never read and may be null.
  Dbl* c = Comps(a);
  for (Int k = 0; k < n; k++) c[k] = f(c[k], k < bn ? b[k] : 0);
}

enum OpKind { OP_ADD, OP_SUB, OP_MUL, OP_DIV };

Dbl ApplyOp(OpKind op, Dbl x, Dbl y) {
  switch (op) {
    case OP_ADD: return x + y;
    case OP_SUB: return x - y;
    case OP_MUL: return x * y;
    default: return x / y;
  }
}

// "+", "-", "*" and "/": the tables of the four arithmetic operators.
Bool Arith(OpKind op, CChar8* name, CalcValue* a, CalcValue* b) {
  CalcValue& x = *a;
  const CalcValue& y = *b;
  Bool additive = op == OP_ADD || op == OP_SUB;
  if (IsScalar(x) && IsScalar(y)) {
    if (x.type == CVAL_INT && y.type == CVAL_INT) {
      // Going through UInt to U64 keeps the arithmetic free of signed overflow: even the largest
      // product fits 64 bits, and WrapInt then keeps the low 32. So 2147483647 + 1 gives
      // -2147483648.
      U64 p = UInt(x.i), q = UInt(y.i);
      switch (op) {
        case OP_ADD: x.i = WrapInt(p + q); return true;
        case OP_SUB: x.i = WrapInt(p - q); return true;
        case OP_MUL: x.i = WrapInt(p * q); return true;
        // Two Ints divide as reals, so 7 / 2 is 3.5 and a zero divisor gives an infinity or NaN
        // instead of trapping.
        default: x.set(Dbl(x.i) / y.i); return true;
      }
    }
    // With at least one Real both sides are computed as doubles, so 1 + 0.5 is the Real 1.5.
    x.set(ApplyOp(op, ScalarOf(x), ScalarOf(y)));
    return true;
  }
  if (IsScalar(x) && IsVector(y)) {
    // A scalar on the left only adds to or multiplies a Vec2 or a Vec.
    if ((op == OP_ADD || op == OP_MUL) && y.type != CVAL_VEC4) {
      // The scalar has to be saved first: the next line overwrites x with the vector, because the
      // result belongs in the left operand and takes the vector's kind.
      Dbl s = ScalarOf(x);
      x = y;
      EachComponent(x, Components(x.type), null, 0, [&](Dbl c, Dbl) { return ApplyOp(op, s, c); });
      return true;
    }
    return CalcFail(name, a, b);
  }
  if (IsVector(x) && IsScalar(y)) {
    Dbl s = ScalarOf(y);
    if (op == OP_DIV) {
      // One reciprocal serves all components. Each result is thus rounded twice and can differ in
      // the last bit from a direct c / s.
      Dbl r = 1 / s;
      EachComponent(x, Components(x.type), null, 0, [&](Dbl c, Dbl) { return c * r; });
    } else {
      EachComponent(x, Components(x.type), null, 0, [&](Dbl c, Dbl) { return ApplyOp(op, c, s); });
    }
    return true;
  }
  if (IsVector(x) && IsVector(y)) {
    if (x.type == y.type) {
      EachComponent(x, Components(x.type), Comps(y), Components(y.type), [&](Dbl c, Dbl d) { return ApplyOp(op, c, d); });
      return true;
    }
    // Vec with Vec2: "+" and "-" change x and y and keep z.
    if (additive && x.type == CVAL_VEC && y.type == CVAL_VEC2) {
      // The count of 2 keeps z out of the loop: Vec (1, 2, 3) + Vec2 (10, 20) gives (11, 22, 3).
      // The reverse order, Vec2 + Vec, is refused below.
      EachComponent(x, 2, Comps(y), 2, [&](Dbl c, Dbl d) { return ApplyOp(op, c, d); });
      return true;
    }
  }
  // Matrices, values without a kind and the remaining mixes of vector kinds end here, with *a not
  // yet touched.
  return CalcFail(name, a, b);
}

enum CmpKind { CMP_EQ, CMP_NE, CMP_GT, CMP_LT, CMP_GE, CMP_LE };

// For doubles the usual NaN rules apply: with a NaN on either side only CMP_NE is true.
template <typename T> Bool Cmp(CmpKind k, T x, T y) {
  switch (k) {
    case CMP_EQ: return x == y;
    case CMP_NE: return x != y;
    case CMP_GT: return x > y;
    case CMP_LT: return x < y;
    case CMP_GE: return x >= y;
    default: return x <= y;
  }
}

Bool CompareOp(CmpKind k, CChar8* name, CalcValue* a, CalcValue* b) {
  CalcValue& x = *a;
  const CalcValue& y = *b;
  Bool r;
  if (IsScalar(x) && IsScalar(y)) {
    r = (x.type == CVAL_INT && y.type == CVAL_INT) ? Cmp(k, x.i, y.i) : Cmp(k, ScalarOf(x), ScalarOf(y));
  } else if ((k == CMP_EQ || k == CMP_NE) && IsVector(x) && x.type == y.type) {
    Bool eq = x.type == CVAL_VEC2 ? Equal(x.vec2, y.vec2) : x.type == CVAL_VEC ? Equal(x.vec, y.vec) : Equal(x.vec4, y.vec4);
    // CMP_NE flips the answer: for unequal vectors eq is false, `k == CMP_EQ` is false too, and
    // false == false gives true.
    r = (k == CMP_EQ) == eq;
  } else {
    return CalcFail(name, a, b);
  }
  // The result is an Int, 1 or 0, whatever was compared, so it can go on into the integer
  // operators as well as the logical ones.
  x.set(Int(r));
  return true;
}

// Meaningful for scalars only, which Logic checks beforehand. A NaN counts as true, since it
// differs from 0.
Bool Truth(const CalcValue& v) { return v.type == CVAL_INT ? v.i != 0 : v.r != 0; }

enum LogicKind { LOGIC_AND, LOGIC_OR, LOGIC_XOR };

Bool Logic(LogicKind k, CChar8* name, CalcValue* a, CalcValue* b) {
  // Both operands are already values here, so there is no short circuit: 0 && a vector fails
  // instead of giving 0.
  if (!IsScalar(*a) || !IsScalar(*b)) return CalcFail(name, a, b);
  Bool p = Truth(*a), q = Truth(*b);
  a->set(Int(k == LOGIC_AND ? (p && q) : k == LOGIC_OR ? (p || q) : (p != q)));
  return true;
}

enum IntKind { INT_AND, INT_OR, INT_XOR, INT_SHL, INT_SHR, INT_MOD };

Bool IntOp(IntKind k, CChar8* name, CalcValue* a, CalcValue* b) {
  // Whole-numbered Reals are refused too: 4.0 % 2 fails, and so does using the Real result of an
  // Int division.
  if (a->type != CVAL_INT || b->type != CVAL_INT) return CalcFail(name, a, b);
  Int x = a->i, y = b->i;
  switch (k) {
    case INT_AND: x &= y; break;
    case INT_OR: x |= y; break;
    case INT_XOR: x ^= y; break;
    // The shift is done unsigned so that bits may move into the sign position. Masking keeps the
    // count in 0..31: 1 << 33 shifts by 1 and gives 2, and a count of -1 shifts by 31.
    case INT_SHL: x = Int(UInt(x) << (y & 31)); break;
    // Copies of the sign bit are shifted in, so -8 >> 1 is -4.
    case INT_SHR: x >>= (y & 31); break;
    // Otherwise the remainder takes the sign of the dividend: -7 % 3 is -1.
    case INT_MOD: x = (y == 0 || y == -1) ? 0 : x % y; break; // INT_MIN % -1 would trap
  }
  a->i = x;
  return true;
}

} // namespace

// --- conversions -------------------------------------------------------------------------------------------
Dbl CalcValue::asDbl() const {
  switch (type) {
    case CVAL_INT: return i;
    // Reading r also yields the x of a vector, as they are the same double: Vec2 (3, 4) gives 3.
    // The matrix is single precision and does not share that layout, so it falls to the default
    // and gives 0.
    case CVAL_REAL: case CVAL_VEC2: case CVAL_VEC: case CVAL_VEC4: return r;
    default: return 0;
  }
}
Flt CalcValue::asFlt() const { return Flt(asDbl()); }
Int CalcValue::asInt() const {
  switch (type) {
    case CVAL_INT: return i;
    case CVAL_REAL: case CVAL_VEC2: case CVAL_VEC: case CVAL_VEC4: return Round(r);
    default: return 0;
  }
}
UInt CalcValue::asUInt() const {
  switch (type) {
    // The bits are kept, so the Int -1 becomes 4294967295.
    case CVAL_INT: return UInt(i);
    case CVAL_REAL: case CVAL_VEC2: case CVAL_VEC: case CVAL_VEC4: return RoundU32(r);
    default: return 0;
  }
}

// The other vector conversions go through this one and drop the components they have no room for.
// Shorter vectors are padded with 0, so Vec2 (1, 2) read as a VecD is (1, 2, 0).
VecD4 CalcValue::asVecD4() const {
  switch (type) {
    case CVAL_INT: return VecD4(Dbl(i));
    case CVAL_REAL: return VecD4(r);
    case CVAL_VEC2: return VecD4(vec2.x, vec2.y, 0, 0);
    case CVAL_VEC: return VecD4(vec.x, vec.y, vec.z, 0);
    case CVAL_VEC4: return vec4;
    default: return VecD4(0);
  }
}
VecD2 CalcValue::asVecD2() const { VecD4 v = asVecD4(); return VecD2(v.x, v.y); }
VecD  CalcValue::asVecD() const { VecD4 v = asVecD4(); return VecD(v.x, v.y, v.z); }
Vec2  CalcValue::asVec2() const { VecD4 v = asVecD4(); return Vec2(Flt(v.x), Flt(v.y)); }
Vec   CalcValue::asVec() const { VecD4 v = asVecD4(); return Vec(Flt(v.x), Flt(v.y), Flt(v.z)); }
Vec4  CalcValue::asVec4() const { VecD4 v = asVecD4(); return Vec4(Flt(v.x), Flt(v.y), Flt(v.z), Flt(v.w)); }
VecI4 CalcValue::asVecI4() const {
  // An Int is copied to all four components directly, without a detour through doubles and
  // rounding.
  if (type == CVAL_INT) return VecI4(i, i, i, i);
  VecD4 v = asVecD4();
  return VecI4(Round(v.x), Round(v.y), Round(v.z), Round(v.w));
}
VecI2 CalcValue::asVecI2() const { VecI4 v = asVecI4(); return VecI2(v.x, v.y); }
VecI  CalcValue::asVecI() const { VecI4 v = asVecI4(); return VecI(v.x, v.y, v.z); }

Matrix CalcValue::asMatrix() const {
  if (type == CVAL_MATRIX) return matrix;
  Matrix m;
  m.identity();
  return m;
}

CChar* CalcValue::typeName() const {
  switch (type) {
    case CVAL_INT: return u"Int";
    case CVAL_REAL: return u"Real";
    case CVAL_VEC2: return u"Vec2";
    case CVAL_VEC: return u"Vec";
    case CVAL_VEC4: return u"Vec4";
    case CVAL_MATRIX: return u"Matrix";
    default: return null;
  }
}

Str CalcValue::asText() const {
  switch (type) {
    case CVAL_INT: return S + i;
    case CVAL_REAL: return S + r;
    case CVAL_VEC2: return S + vec2;
    case CVAL_VEC: return S + vec;
    case CVAL_VEC4: return S + vec4;
    case CVAL_MATRIX: return matrix.asText();
    default: return Str();
  }
}

// --- failure -----------------------------------------------------------------------------------------------
Bool CalcFail(CChar8* name, const CalcValue* a, const CalcValue* b, const CalcValue* c, const CalcValue* d) {
  Str text = name;
  text += '(';
  const CalcValue* args[] = {a, b, c, d};
  // The list ends at the first null, so operands must be passed without gaps. CalcFail("!", x)
  // with a matrix gives "!(Matrix)".
  for (Int k = 0; k < 4 && args[k]; k++) {
    if (k) text += ", ";
    text += args[k]->typeName();
  }
  text += ')';
  Set(CalcError, text(), Elms(CalcError));
  return false;
}

// --- prefix operators --------------------------------------------------------------------------------------
Bool CalcNot(CalcValue* x) {
  switch (x->type) {
    case CVAL_INT: x->i = x->i == 0; return true;
    // The result stays Real, unlike that of a comparison: !2.5 is 0.0, which the integer operators
    // still refuse.
    case CVAL_REAL: x->r = x->r == 0 ? 1.0 : 0.0; return true;
    case CVAL_VEC2: x->vec2 = !x->vec2; return true;
    case CVAL_VEC: x->vec = !x->vec; return true;
    case CVAL_VEC4: x->vec4 = !x->vec4; return true;
    default: return CalcFail("!", x);
  }
}

Bool CalcInvert(CalcValue* x) {
  switch (x->type) {
    case CVAL_INT: x->i = ~x->i; return true;
    case CVAL_MATRIX: {
      // The inverse is written to a separate matrix, so the source stays intact while it is being
      // read.
      Matrix m;
      x->matrix.inverse(m, false);
      x->matrix = m;
      return true;
    }
    default: return CalcFail("~", x);
  }
}

Bool CalcSqrt(CalcValue* x) {
  if (IsScalar(*x)) {
    // An Int becomes a Real here even when the root is whole: Sqrt(9) is 3.0.
    x->set(Sqrt(ScalarOf(*x)));
    return true;
  }
  if (IsVector(*x)) {
    EachComponent(*x, Components(x->type), null, 0, [](Dbl c, Dbl) { return Sqrt(c); });
    return true;
  }
  return CalcFail("Sqrt", x);
}

Bool CalcNegate(CalcValue* x) {
  switch (x->type) {
    // Negating as unsigned avoids signed overflow for the smallest Int, which wraps back to
    // itself: -2147483648 stays -2147483648.
    case CVAL_INT: x->i = WrapInt(0 - U64(UInt(x->i))); return true;
    // Flipping only the sign bit turns 0.0 into -0.0, which 0 - r would not do.
    case CVAL_REAL: x->r = std::bit_cast<Dbl>(std::bit_cast<U64>(x->r) ^ 0x8000000000000000ull); return true;
    case CVAL_VEC2: case CVAL_VEC: case CVAL_VEC4:
      EachComponent(*x, Components(x->type), null, 0, [](Dbl c, Dbl) { return -c; });
      return true;
    case CVAL_MATRIX: {
      Matrix& m = x->matrix;
      m.x = -m.x;
      m.y = -m.y;
      m.z = -m.z;
      m.pos = -m.pos;
      return true;
    }
    default: return CalcFail("-", x);
  }
}

// --- binary operators --------------------------------------------------------------------------------------
Bool CalcAdd(CalcValue* a, CalcValue* b) { return Arith(OP_ADD, "+", a, b); }
// In these wrappers the kind selects the work; the text serves only as the name in CalcError, so a
// failed subtraction reads like "-(Vec2, Vec)".
Bool CalcSub(CalcValue* a, CalcValue* b) { return Arith(OP_SUB, "-", a, b); }
Bool CalcMul(CalcValue* a, CalcValue* b) { return Arith(OP_MUL, "*", a, b); }
Bool CalcDiv(CalcValue* a, CalcValue* b) { return Arith(OP_DIV, "/", a, b); }
Bool CalcMod(CalcValue* a, CalcValue* b) { return IntOp(INT_MOD, "%", a, b); }
Bool CalcAnd(CalcValue* a, CalcValue* b) { return IntOp(INT_AND, "&", a, b); }
Bool CalcOr(CalcValue* a, CalcValue* b) { return IntOp(INT_OR, "|", a, b); }
Bool CalcXor(CalcValue* a, CalcValue* b) { return IntOp(INT_XOR, "^", a, b); }
Bool CalcShl(CalcValue* a, CalcValue* b) { return IntOp(INT_SHL, "<<", a, b); }
Bool CalcShr(CalcValue* a, CalcValue* b) { return IntOp(INT_SHR, ">>", a, b); }
Bool CalcEqual(CalcValue* a, CalcValue* b) { return CompareOp(CMP_EQ, "==", a, b); }
Bool CalcNotEqual(CalcValue* a, CalcValue* b) { return CompareOp(CMP_NE, "!=", a, b); }
Bool CalcGreater(CalcValue* a, CalcValue* b) { return CompareOp(CMP_GT, ">", a, b); }
Bool CalcLess(CalcValue* a, CalcValue* b) { return CompareOp(CMP_LT, "<", a, b); }
Bool CalcGreaterEqual(CalcValue* a, CalcValue* b) { return CompareOp(CMP_GE, ">=", a, b); }
Bool CalcLessEqual(CalcValue* a, CalcValue* b) { return CompareOp(CMP_LE, "<=", a, b); }
Bool CalcAndL(CalcValue* a, CalcValue* b) { return Logic(LOGIC_AND, "&&", a, b); }
Bool CalcOrL(CalcValue* a, CalcValue* b) { return Logic(LOGIC_OR, "||", a, b); }
Bool CalcXorL(CalcValue* a, CalcValue* b) { return Logic(LOGIC_XOR, "^^", a, b); }
Bool CalcPow(CalcValue* a, CalcValue* b) {
  if (!IsScalar(*a) || !IsScalar(*b)) return CalcFail("Pow", a, b);
  // Both operands are read as doubles before set overwrites *a. The result is Real even for two
  // Ints, so 2 ** 3 is 8.0 and cannot be used with "&" or "<<".
  a->set(Pow(ScalarOf(*a), ScalarOf(*b)));
  return true;
}
} // namespace MV
