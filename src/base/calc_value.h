// The calculator's tagged value (integer, real, vectors in double precision,
// a single-precision matrix), its conversions and text, named variables, and
// the operations of the calculator's operators.
//
// An operation works in place on its first operand and returns true; for
// operand kinds it does not support it returns false, leaves the operands
// unchanged and sets CalcError to its name and the operands' kinds, for
// example "+(Vec2, Vec)".
#pragma once
#include "base/str.h"
#include "math/matrix.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV {
enum CVAL_TYPE : Int {
  CVAL_NONE,
  CVAL_INT,
  CVAL_REAL,
  CVAL_VEC2,
  CVAL_VEC,
  CVAL_VEC4,
  CVAL_MATRIX,
};

struct CalcValue {
  CVAL_TYPE type;
  // One storage area: r and the x of the vectors are the same double.
  union {
    Int    i;
    Dbl    r;
    VecD2  vec2;
    VecD   vec;
    VecD4  vec4;
    Matrix matrix;
  };

  CalcValue() : type(CVAL_NONE), matrix() {} // all of the storage zeroed

  CalcValue& set(Int v) { type = CVAL_INT; i = v; return *this; }
  CalcValue& set(Dbl v) { type = CVAL_REAL; r = v; return *this; }
  CalcValue& set(const VecD2& v) { type = CVAL_VEC2; vec2 = v; return *this; }
  CalcValue& set(const VecD& v) { type = CVAL_VEC; vec = v; return *this; }
  CalcValue& set(const VecD4& v) { type = CVAL_VEC4; vec4 = v; return *this; }
  CalcValue& set(const Matrix& m) { type = CVAL_MATRIX; matrix = m; return *this; }

  // Reals round half away from zero; values beyond the Int range saturate.
  Int   asInt() const;
  // Reals: the low 32 bits of trunc64(x + 0.5) (saturated to the 64-bit range).
  UInt  asUInt() const;
  Dbl   asDbl() const;
  Flt   asFlt() const;
  Vec2  asVec2() const;
  VecD2 asVecD2() const;
  VecI2 asVecI2() const;
  Vec   asVec() const;
  VecD  asVecD() const;
  VecI  asVecI() const;
  Vec4  asVec4() const;
  VecD4 asVecD4() const;
  VecI4 asVecI4() const;
  Matrix asMatrix() const; // the identity for every other kind

  CChar* typeName() const; // "Int", "Real", "Vec2", "Vec", "Vec4", "Matrix"; null for none
  Str     asText() const;
};

// A named variable handed to the calculator; the caller sets `value`.
struct CalcVar {
  Str       name;
  CalcValue value;

  CalcVar() { value.type = CVAL_REAL; }
  CalcVar(const Str& name, CVAL_TYPE type) { set(name, type); }
  CalcVar& set(const Str& name, CVAL_TYPE type) {
    this->name = name;
    value.type = type;
    return *this;
  }
};

// The message of the calculator's last failure (at most 127 characters).
// One per thread, so concurrent evaluations keep their own messages.
extern thread_local Char CalcError[128];

// Sets CalcError to name + "(" + the operands' kind names joined by ", " + ")"
// (an operand without kind adds an empty name) and returns false.
Bool CalcFail(CChar8* name, const CalcValue* a, const CalcValue* b = null, const CalcValue* c = null,
              const CalcValue* d = null);

// Prefix operators.
Bool CalcNot(CalcValue* x);    // "!": Int/Real 1 when 0 else 0 (kind kept); vectors normalised
Bool CalcInvert(CalcValue* x); // "~": Int bits inverted; Matrix inverted
Bool CalcSqrt(CalcValue* x);   // "//" and Sqrt: Real Sqrt of a scalar; vectors per component
Bool CalcNegate(CalcValue* x); // "-": every kind negated (Real sign bit, Matrix all twelve components)

// Binary operators: the result replaces *a.
Bool CalcAdd(CalcValue* a, CalcValue* b);
Bool CalcSub(CalcValue* a, CalcValue* b);
Bool CalcMul(CalcValue* a, CalcValue* b);
Bool CalcDiv(CalcValue* a, CalcValue* b);      // Int / Int gives a Real
Bool CalcMod(CalcValue* a, CalcValue* b);      // Ints; divisor 0 gives 0
Bool CalcAnd(CalcValue* a, CalcValue* b);      // "&"
Bool CalcOr(CalcValue* a, CalcValue* b);       // "|"
Bool CalcXor(CalcValue* a, CalcValue* b);      // "^"
Bool CalcShl(CalcValue* a, CalcValue* b);      // "<<": count = low five bits
Bool CalcShr(CalcValue* a, CalcValue* b);      // ">>": keeps the sign
Bool CalcEqual(CalcValue* a, CalcValue* b);    // "==": scalars, or vectors of one kind within EPSD
Bool CalcNotEqual(CalcValue* a, CalcValue* b); // "!="
Bool CalcGreater(CalcValue* a, CalcValue* b);
Bool CalcLess(CalcValue* a, CalcValue* b);
Bool CalcGreaterEqual(CalcValue* a, CalcValue* b);
Bool CalcLessEqual(CalcValue* a, CalcValue* b);
Bool CalcAndL(CalcValue* a, CalcValue* b);     // "&&"
Bool CalcOrL(CalcValue* a, CalcValue* b);      // "||"
Bool CalcXorL(CalcValue* a, CalcValue* b);     // "^^"
Bool CalcPow(CalcValue* a, CalcValue* b);      // "**" and Pow: Real Pow of two scalars
} // namespace MV
