// Float vector forms whose text the engine's C++ does not have as such: an
// operator the engine declares as a free function where the text names a
// member (or the other way round), and the small members scripts have that
// the engine leaves to its callers (swizzles into a bigger vector, squared
// lengths, setting from two halves). Each calls the engine where it has the
// operation. The lists name them with via=; a method's object comes first.
#pragma once
#include "math/box.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV::Departure {
// --- comparison: the engine's bitwise operators ----------------------------------------
inline Bool Vec2Eq(const Vec2& a, const Vec2& b) { return a == b; }
inline Bool Vec2Ne(const Vec2& a, const Vec2& b) { return a != b; }
inline Bool VecD2Eq(const VecD2& a, const VecD2& b) { return a == b; }
inline Bool VecD2Ne(const VecD2& a, const VecD2& b) { return a != b; }
inline Bool VecEq(const Vec& a, const Vec& b) { return a == b; }
inline Bool VecNe(const Vec& a, const Vec& b) { return a != b; }
inline Bool VecDEq(const VecD& a, const VecD& b) { return a == b; }
inline Bool VecDNe(const VecD& a, const VecD& b) { return a != b; }
inline Bool Vec4Eq(const Vec4& a, const Vec4& b) { return a == b; }
inline Bool Vec4Ne(const Vec4& a, const Vec4& b) { return a != b; }
inline Bool VecD4Eq(const VecD4& a, const VecD4& b) { return a == b; }
inline Bool VecD4Ne(const VecD4& a, const VecD4& b) { return a != b; }

// --- clamping into a rectangle or box, in place ------------------------------------------
inline Vec2& Vec2ClampRect(Vec2& v, const Rect& r) { return v &= r; }
inline Vec&  VecClampBox(Vec& v, const Box& b) { return v &= b; }

// --- "operator!" as a free function: the normalised copy ------------------------------------
inline Vec2  Vec2Normalized(const Vec2& v) { return !v; }
inline VecD2 VecD2Normalized(const VecD2& v) { return !v; }
inline Vec   VecNormalized(const Vec& v) { return !v; }
inline VecD  VecDNormalized(const VecD& v) { return !v; }
inline Vec4  Vec4Normalized(const Vec4& v) { return !v; }
inline VecD4 VecD4Normalized(const VecD4& v) { return !v; }

// --- swizzles into three components ----------------------------------------------------------
inline Vec Vec2XY0(const Vec2& v) { return Vec(v.x, v.y, 0); }
inline Vec Vec2X0Y(const Vec2& v) { return Vec(v.x, 0, v.y); }
inline Vec Vec2ZeroYX(const Vec2& v) { return Vec(0, v.y, v.x); }

// --- squared lengths, summed from x on -------------------------------------------------------
inline Flt Vec2Length2(const Vec2& v) { return v.x * v.x + v.y * v.y; }
inline Dbl VecD2Length2(const VecD2& v) { return v.x * v.x + v.y * v.y; }
inline Flt VecLength2(const Vec& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline Dbl VecDLength2(const VecD& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline Flt Vec4Length2(const Vec4& v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }
inline Dbl VecD4Length2(const VecD4& v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }

// --- four components from smaller vectors -------------------------------------------------------
inline Vec4&  Vec4SetXYZW(Vec4& v, const Vec2& xy, Flt z, Flt w) { return v.set(xy.x, xy.y, z, w); }
inline Vec4&  Vec4SetHalves(Vec4& v, const Vec2& a, const Vec2& b) { return v.set(a.x, a.y, b.x, b.y); }
inline Vec4   Vec4OfHalves(const Vec2& a, const Vec2& b) { return Vec4(a.x, a.y, b.x, b.y); }
inline VecD4& VecD4SetXYZW(VecD4& v, const VecD2& xy, Dbl z, Dbl w) { return v.set(xy.x, xy.y, z, w); }
inline VecD4& VecD4SetHalves(VecD4& v, const VecD2& a, const VecD2& b) { return v.set(a.x, a.y, b.x, b.y); }
inline VecD4  VecD4OfHalves(const VecD2& a, const VecD2& b) { return VecD4(a.x, a.y, b.x, b.y); }
// Each byte as its unsigned value, unscaled: 255 gives 255.0.
inline Vec4 Vec4OfBytes(const VecB4& v) { return Vec4(Flt(v.x), Flt(v.y), Flt(v.z), Flt(v.w)); }
} // namespace MV::Departure
