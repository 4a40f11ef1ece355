// Hand-written functions behind scalar bindings whose text names no engine
// function of that form, or states another rule than the engine function of
// the same name (the lists name them with via=). The engine functions keep
// their own rules for C++ callers.
#pragma once
#include <cmath>

#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace MV::Departure {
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
