// Integer and byte vector forms for scripts. A script's Int arithmetic wraps
// (32-bit two's complement), so the wrappers compute on the unsigned bit
// patterns where the engine's C++ operators would overflow a signed Int;
// wherever those do not overflow the results are the engine's. Divisions
// fault on a zero divisor before any component changes (the machine's
// integer division: the most negative value divided by -1 stays itself);
// shift counts use their low 5 bits. The postfix increment and decrement
// give the updated object by reference, as their texts say; the engine's
// C++ postfix operators (which return the old value) stay as they are.
// The lists name these with via=; a method's object comes first.
//
// Index:
//   Int arithmetic           wrapping add, subtract, multiply, negate, shifts
//   each component           the per-vector forms of the operators
//   byte vectors             VecB4 forms over the engine's byte operators
//   other members            swizzles, setting from parts, scaling into floats
#pragma once
#include "math/box.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "script/script_fault.h"

namespace MV::Departure {
// --- Int arithmetic -----------------------------------------------------------------------
inline Int WrapAdd(Int a, Int b) { return Int(UInt(a) + UInt(b)); }
inline Int WrapSub(Int a, Int b) { return Int(UInt(a) - UInt(b)); }
inline Int WrapMul(Int a, Int b) { return Int(UInt(a) * UInt(b)); }
inline Int WrapNeg(Int a) { return Int(0u - UInt(a)); }
inline Int ShiftLeft(Int a, Int count) { return Int(UInt(a) << (count & 31)); }
inline Int ShiftRight(Int a, Int count) { return a >> (count & 31); } // copies the sign bit

// --- each component ---------------------------------------------------------------------------
template <typename V, typename F> inline V& IntVecEach(V& v, F f) {
  for (Int i = 0; i < Elms(v); i++) v[i] = f(v[i], i);
  return v;
}
template <typename V> inline V& IntVecDivide(V& v, const V& by) {
  for (Int i = 0; i < Elms(v); i++)
    if (!by[i]) ThrowScriptFault("integer division by zero");
  return IntVecEach(v, [&](Int c, Int i) { return ScriptDiv(c, by[i]); });
}
template <typename V> inline V& IntVecDivide(V& v, Int by) {
  if (!by) ThrowScriptFault("integer division by zero");
  return IntVecEach(v, [&](Int c, Int) { return ScriptDiv(c, by); });
}
template <typename V> inline Int IntVecSum(const V& v) {
  Int s = 0;
  for (Int i = 0; i < Elms(v); i++) s = WrapAdd(s, v[i]);
  return s;
}
template <typename V> inline Int IntVecDist2(const V& a, const V& b) {
  Int s = 0;
  for (Int i = 0; i < Elms(a); i++) {
    Int d = WrapSub(a[i], b[i]);
    s = WrapAdd(s, WrapMul(d, d));
  }
  return s;
}

#define MV_INT_VEC_DEPARTURES(V)                                                                                      \
  inline V& V##AddInt(V& v, Int s) { return IntVecEach(v, [&](Int c, Int) { return WrapAdd(c, s); }); }              \
  inline V& V##SubInt(V& v, Int s) { return IntVecEach(v, [&](Int c, Int) { return WrapSub(c, s); }); }              \
  inline V& V##MulInt(V& v, Int s) { return IntVecEach(v, [&](Int c, Int) { return WrapMul(c, s); }); }              \
  inline V& V##Add(V& v, const V& o) { return IntVecEach(v, [&](Int c, Int i) { return WrapAdd(c, o[i]); }); }       \
  inline V& V##Sub(V& v, const V& o) { return IntVecEach(v, [&](Int c, Int i) { return WrapSub(c, o[i]); }); }       \
  inline V& V##Mul(V& v, const V& o) { return IntVecEach(v, [&](Int c, Int i) { return WrapMul(c, o[i]); }); }       \
  inline V& V##Div(V& v, const V& o) { return IntVecDivide(v, o); }                                                  \
  inline V& V##ShiftLeft(V& v, Int n) { return IntVecEach(v, [&](Int c, Int) { return ShiftLeft(c, n); }); }         \
  inline V& V##ShiftRight(V& v, Int n) { return IntVecEach(v, [&](Int c, Int) { return ShiftRight(c, n); }); }       \
  inline V& V##PostInc(V& v, Int) { return IntVecEach(v, [](Int c, Int) { return WrapAdd(c, 1); }); }                \
  inline V& V##PostDec(V& v, Int) { return IntVecEach(v, [](Int c, Int) { return WrapSub(c, 1); }); }                \
  inline V& V##Chs(V& v) { return IntVecEach(v, [](Int c, Int) { return WrapNeg(c); }); }                           \
  inline V& V##Abs(V& v) { return IntVecEach(v, [](Int c, Int) { return c < 0 ? WrapNeg(c) : c; }); }               \
  inline Int V##Sum(const V& v) { return IntVecSum(v); }                                                             \
  inline Bool V##Eq(const V& a, const V& b) { return a == b; }                                                       \
  inline Bool V##Ne(const V& a, const V& b) { return a != b; }
MV_INT_VEC_DEPARTURES(VecI2)
MV_INT_VEC_DEPARTURES(VecI)
MV_INT_VEC_DEPARTURES(VecI4)
#undef MV_INT_VEC_DEPARTURES

inline VecI2& VecI2DivInt(VecI2& v, Int s) { return IntVecDivide(v, s); }
inline VecI&  VecIDivInt(VecI& v, Int s) { return IntVecDivide(v, s); }

// The four Int of a rectangle (both corners), as those of a VecI4.
inline RectI& RectIShiftLeft(RectI& r, Int n) {
  r.min.set(ShiftLeft(r.min.x, n), ShiftLeft(r.min.y, n));
  r.max.set(ShiftLeft(r.max.x, n), ShiftLeft(r.max.y, n));
  return r;
}
inline RectI& RectIShiftRight(RectI& r, Int n) {
  r.min.set(ShiftRight(r.min.x, n), ShiftRight(r.min.y, n));
  r.max.set(ShiftRight(r.max.x, n), ShiftRight(r.max.y, n));
  return r;
}
inline Bool RectIEq(const RectI& a, const RectI& b) { return a == b; }
inline Bool RectINe(const RectI& a, const RectI& b) { return a != b; }

inline Int   VecI2Dist2(const VecI2& a, const VecI2& b) { return IntVecDist2(a, b); }
inline Int   VecIDist2(const VecI& a, const VecI& b) { return IntVecDist2(a, b); }
inline Flt   VecI2Dist(const VecI2& a, const VecI2& b) { return Sqrt(IntVecDist2(a, b)); }
inline Flt   VecIDist(const VecI& a, const VecI& b) { return Sqrt(IntVecDist2(a, b)); }
inline VecI2 VecI2Perp(const VecI2& v) { return VecI2(v.y, WrapNeg(v.x)); }

// --- byte vectors: the engine's byte operators wrap modulo 256 ---------------------------------
inline VecB4& VecB4AddInt(VecB4& v, Int s) { return v += Byte(s); } // the low 8 bits
inline VecB4& VecB4SubInt(VecB4& v, Int s) { return v -= Byte(s); }
inline VecB4& VecB4PostInc(VecB4& v, Int) { return ++v; }
inline VecB4& VecB4PostDec(VecB4& v, Int) { return --v; }
inline Int    VecB4Min(const VecB4& v) { return v.min(); }
inline Int    VecB4Max(const VecB4& v) { return v.max(); }
inline Bool   VecB4Eq(const VecB4& a, const VecB4& b) { return a == b; }
inline Bool   VecB4Ne(const VecB4& a, const VecB4& b) { return a != b; }

// --- other members ---------------------------------------------------------------------------------
inline VecI2& VecI2ClampRect(VecI2& v, const RectI& r) { return v &= r; }
inline VecI&  VecIClampBox(VecI& v, const BoxI& b) { return v &= b; }

inline VecI VecI2XY0(const VecI2& v) { return VecI(v.x, v.y, 0); }
inline VecI VecI2X0Y(const VecI2& v) { return VecI(v.x, 0, v.y); }
inline VecI VecI2ZeroYX(const VecI2& v) { return VecI(0, v.y, v.x); }
inline VecI VecI4Tri0(const VecI4& v) { return VecI(v.x, v.y, v.w); }
inline VecI VecI4Tri1(const VecI4& v) { return VecI(v.w, v.y, v.z); }

inline VecI4& VecI4SetXYZW(VecI4& v, const VecI2& xy, Int z, Int w) { return v.set(xy.x, xy.y, z, w); }
inline VecI4& VecI4SetXYZ(VecI4& v, const VecI& xyz, Int w) { return v.set(xyz.x, xyz.y, xyz.z, w); }
inline VecI4& VecI4SetHalves(VecI4& v, const VecI2& a, const VecI2& b) { return v.set(a.x, a.y, b.x, b.y); }

// Each component converted to Flt and scaled; a division multiplies by the
// Flt reciprocal.
inline Vec2 VecI2Scaled(const VecI2& v, Flt s) { return Vec2(v) * s; }
inline Vec  VecIScaled(const VecI& v, Flt s) { return Vec(v) * s; }
inline Vec4 VecI4Scaled(const VecI4& v, Flt s) { return Vec4(v) * s; }
inline Vec2 VecI2Divided(const VecI2& v, Flt s) { return Vec2(v) * (1 / s); }
inline Vec  VecIDivided(const VecI& v, Flt s) { return Vec(v) * (1 / s); }
inline Vec4 VecI4Divided(const VecI4& v, Flt s) { return Vec4(v) * (1 / s); }
} // namespace MV::Departure
