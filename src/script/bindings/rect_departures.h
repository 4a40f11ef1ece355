// Rectangle forms for scripts whose text the engine's C++ does not have as
// such, or whose rule differs from the engine's inline member:
//   Rect      equality as members (the engine's are free operators), and
//             the division in place by a Vec2 as a true division of each
//             coordinate (the engine's multiplies by the reciprocals)
//   RectI     a script's Int arithmetic wraps (32-bit two's complement), so
//             sizes, centres, areas, scaling and extension compute on the
//             unsigned bit patterns where the engine's C++ would overflow a
//             signed Int; divisions fault on a zero divisor before any
//             component changes (the most negative value divided by -1
//             stays itself); shift counts use their low 5 bits. Where the
//             engine's C++ does not overflow, the results are the engine's.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "math/rect.h"
#include "math/vec_int.h"
#include "script/bindings/vec_int_departures.h"
#include "script/script_fault.h"

namespace MV::Departure {
// --- Rect -----------------------------------------------------------------------------------------------
// min first; max only when the mins are equal (different), bit for bit as
// the vectors compare.
inline Bool RectEq(const Rect& a, const Rect& b) { return a.min == b.min && a.max == b.max; }
inline Bool RectNe(const Rect& a, const Rect& b) { return a.min != b.min || a.max != b.max; }

inline Rect& RectDivVec2(Rect& r, const Vec2& v) {
  r.min.x /= v.x;
  r.max.x /= v.x;
  r.min.y /= v.y;
  r.max.y /= v.y;
  return r;
}

// --- RectI: the four Int, min x, min y, max x, max y ---------------------------------------------------
template <typename F> inline RectI& RectIEach(RectI& r, F f) {
  r.min.set(f(r.min.x), f(r.min.y));
  r.max.set(f(r.max.x), f(r.max.y));
  return r;
}
inline RectI& RectIMulInt(RectI& r, Int s) { return RectIEach(r, [&](Int c) { return WrapMul(c, s); }); }
inline RectI& RectIDivInt(RectI& r, Int s) {
  if (!s) ThrowScriptFault("integer division by zero");
  return RectIEach(r, [&](Int c) { return ScriptDiv(c, s); });
}
inline VecI4& VecI4DivInt(VecI4& v, Int s) { return IntVecDivide(v, s); }

// New rectangles: the in-place forms on a copy.
inline RectI RectITimes(const RectI& r, Int s) { RectI c = r; return RectIMulInt(c, s); }
inline RectI RectIDivided(const RectI& r, Int s) { RectI c = r; return RectIDivInt(c, s); }
inline RectI RectIShiftedLeft(const RectI& r, Int n) { RectI c = r; return RectIShiftLeft(c, n); }
inline RectI RectIShiftedRight(const RectI& r, Int n) { RectI c = r; return RectIShiftRight(c, n); }

inline Int   RectIW(const RectI& r) { return WrapSub(r.max.x, r.min.x); }
inline Int   RectIH(const RectI& r) { return WrapSub(r.max.y, r.min.y); }
inline Int   RectIArea(const RectI& r) { return WrapMul(RectIH(r), RectIW(r)); }
// The Int sum halved toward zero (no overflow left to divide); the F forms
// take the same Int sum to Flt and halve it there.
inline Int   RectICenterX(const RectI& r) { return WrapAdd(r.min.x, r.max.x) / 2; }
inline Int   RectICenterY(const RectI& r) { return WrapAdd(r.min.y, r.max.y) / 2; }
inline VecI2 RectICenter(const RectI& r) { return VecI2(RectICenterX(r), RectICenterY(r)); }
inline Flt   RectICenterXF(const RectI& r) { return Flt(WrapAdd(r.min.x, r.max.x)) * 0.5f; }
inline Flt   RectICenterYF(const RectI& r) { return Flt(WrapAdd(r.min.y, r.max.y)) * 0.5f; }
inline Vec2  RectICenterF(const RectI& r) { return Vec2(RectICenterXF(r), RectICenterYF(r)); }

// A negative amount shrinks.
inline RectI& RectIExtend2(RectI& r, Int ex, Int ey) {
  r.min.set(WrapSub(r.min.x, ex), WrapSub(r.min.y, ey));
  r.max.set(WrapAdd(r.max.x, ex), WrapAdd(r.max.y, ey));
  return r;
}
inline RectI& RectIExtend(RectI& r, Int e) { return RectIExtend2(r, e, e); }
inline RectI& RectIExtendVec(RectI& r, const VecI2& e) { return RectIExtend2(r, e.x, e.y); }
inline RectI& RectIExtendX(RectI& r, Int e) {
  r.min.x = WrapSub(r.min.x, e);
  r.max.x = WrapAdd(r.max.x, e);
  return r;
}
inline RectI& RectIExtendY(RectI& r, Int e) {
  r.min.y = WrapSub(r.min.y, e);
  r.max.y = WrapAdd(r.max.y, e);
  return r;
}
} // namespace MV::Departure
