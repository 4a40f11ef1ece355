// Second-series vector arithmetic whose text the engine's C++ does not have
// as a free function: a scalar divided by a float vector, the integer vector
// operators returning a new vector, the byte vector with an Int, and the
// x0z swizzle. Integer forms follow the script's Int arithmetic (wrapping,
// a division fault before any component is computed, shift counts by their
// low 5 bits); they build on the in-place forms of vec_int_departures.h.
// The lists name these with via=.
#pragma once
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "script/bindings/vec_int_departures.h"

namespace MV::Departure {
// --- a scalar over a float vector: a true division per component --------------------------
inline Vec2  FltDivVec2(Flt s, const Vec2& v) { return Vec2(s / v.x, s / v.y); }
inline VecD2 DblDivVecD2(Dbl s, const VecD2& v) { return VecD2(s / v.x, s / v.y); }
inline Vec   FltDivVec(Flt s, const Vec& v) { return Vec(s / v.x, s / v.y, s / v.z); }
inline VecD  DblDivVecD(Dbl s, const VecD& v) { return VecD(s / v.x, s / v.y, s / v.z); }
inline Vec4  FltDivVec4(Flt s, const Vec4& v) { return Vec4(s / v.x, s / v.y, s / v.z, s / v.w); }
inline VecD4 DblDivVecD4(Dbl s, const VecD4& v) { return VecD4(s / v.x, s / v.y, s / v.z, s / v.w); }

// --- integer vectors: a copy changed by the in-place form --------------------------------
#define MV_INT_VEC_ARITH(V)                                                                \
  inline V V##PlusInt(const V& v, Int s) { V r = v; return V##AddInt(r, s); }             \
  inline V V##MinusInt(const V& v, Int s) { V r = v; return V##SubInt(r, s); }            \
  inline V V##TimesInt(const V& v, Int s) { V r = v; return V##MulInt(r, s); }            \
  inline V V##OverInt(const V& v, Int s) { V r = v; return IntVecDivide(r, s); }          \
  inline V V##Plus(const V& a, const V& b) { V r = a; return V##Add(r, b); }              \
  inline V V##Minus(const V& a, const V& b) { V r = a; return V##Sub(r, b); }             \
  inline V V##Times(const V& a, const V& b) { V r = a; return V##Mul(r, b); }             \
  inline V V##Over(const V& a, const V& b) { V r = a; return V##Div(r, b); }              \
  inline V V##ShiftedLeft(const V& v, Int n) { V r = v; return V##ShiftLeft(r, n); }      \
  inline V V##ShiftedRight(const V& v, Int n) { V r = v; return V##ShiftRight(r, n); }
MV_INT_VEC_ARITH(VecI2)
MV_INT_VEC_ARITH(VecI)
MV_INT_VEC_ARITH(VecI4)
#undef MV_INT_VEC_ARITH

// --- bytes with an Int: its low 8 bits, modulo 256 -------------------------------------
inline VecB4 VecB4PlusInt(VecB4 v, Int s) { return VecB4AddInt(v, s); }
inline VecB4 VecB4MinusInt(VecB4 v, Int s) { return VecB4SubInt(v, s); }

// --- swizzles ---------------------------------------------------------------------------
inline Vec  VecX0Z(const Vec& v) { return Vec(v.x, 0, v.z); }
inline VecI VecIX0Z(const VecI& v) { return VecI(v.x, 0, v.z); }
} // namespace MV::Departure
