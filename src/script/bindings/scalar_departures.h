// Hand-written functions behind scalar bindings whose text names no engine
// function of that form (mixed signedness, an Int against an I64, the average
// of plain numbers), or states another rule than the engine function of the
// same name. The lists name them with via= (one name per form); the engine
// functions keep their own rules for C++ callers.
#pragma once
#include <cmath>

#include "math/scalar.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace MV::Departure {
// Both arguments as unsigned 32-bit numbers, so -1 is the largest; the
// chosen argument's 32 bits are the result whatever the text calls its type.
inline Int  MinIntUInt(Int a, UInt b) { return UInt(a) < b ? a : Int(b); }
inline Int  MinUIntInt(UInt a, Int b) { return a < UInt(b) ? Int(a) : b; }
inline UInt MinUInt(UInt a, UInt b) { return a < b ? a : b; }
inline UInt MaxIntUInt(Int a, UInt b) { return UInt(a) > b ? UInt(a) : b; }
inline UInt MaxUIntInt(UInt a, Int b) { return a > UInt(b) ? a : UInt(b); }
inline UInt MaxUInt(UInt a, UInt b) { return a > b ? a : b; }

// The Int widened with its sign, compared as 64-bit numbers.
inline I64 MinIntI64(Int a, I64 b) { return I64(a) < b ? I64(a) : b; }
inline I64 MaxIntI64(Int a, I64 b) { return I64(a) > b ? I64(a) : b; }

// Sum and product in the argument type; a third is the constant of that
// type, so there is no division.
inline Flt AvgFlt2(Flt a, Flt b) { return (a + b) * 0.5f; }
inline Dbl AvgDbl2(Dbl a, Dbl b) { return (a + b) * 0.5; }
inline Flt AvgFlt3(Flt a, Flt b, Flt c) { return (a + b + c) * 0.33333334f; }
inline Dbl AvgDbl3(Dbl a, Dbl b, Dbl c) { return (a + b + c) * 0.3333333333333333; }
inline Flt AvgFlt4(Flt a, Flt b, Flt c, Flt d) { return (a + b + c + d) * 0.25f; }
inline Dbl AvgDbl4(Dbl a, Dbl b, Dbl c, Dbl d) { return (a + b + c + d) * 0.25; }

// "SinCos" of two references and an angle: the engine's SinAndCos (its
// SinCos of one number is the cosine belonging to a sine).
inline void SinCosFlt(Flt& sin, Flt& cos, Flt angle) { SinAndCos(sin, cos, angle); }
inline void SinCosDbl(Dbl& sin, Dbl& cos, Dbl angle) { SinAndCos(sin, cos, angle); }

// AngleFull multiplies by 1/(2 pi) where the engine divides by 2 pi, so the
// two may differ in the last bit (3 gives 2.99999976 here, 3 there).
inline Flt AngleFullFlt(Flt x) {
  Flt t = x * 0.15915494f;
  return (t - std::floor(t)) * 6.2831855f;
}
inline Dbl AngleFullDbl(Dbl x) { return Frac(x * 0.15915494309189535) * 6.283185307179586; }

// Abs of float vectors: the scalar Abs on each component, so -0 stays -0
// (the engine's vector Abs clears the sign bits).
inline Vec2  AbsVec2(const Vec2& v) { return Vec2(Abs(v.x), Abs(v.y)); }
inline VecD2 AbsVecD2(const VecD2& v) { return VecD2(Abs(v.x), Abs(v.y)); }
inline Vec   AbsVec(const Vec& v) { return Vec(Abs(v.x), Abs(v.y), Abs(v.z)); }
inline VecD  AbsVecD(const VecD& v) { return VecD(Abs(v.x), Abs(v.y), Abs(v.z)); }
inline Vec4  AbsVec4(const Vec4& v) { return Vec4(Abs(v.x), Abs(v.y), Abs(v.z), Abs(v.w)); }
inline VecD4 AbsVecD4(const VecD4& v) { return VecD4(Abs(v.x), Abs(v.y), Abs(v.z), Abs(v.w)); }
} // namespace MV::Departure
