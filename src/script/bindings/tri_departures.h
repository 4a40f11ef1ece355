// The free operators of the triangles that build a new triangle: the engine
// declares them as friends inside the classes, where a qualified name does
// not reach them, so each text has a named function here that applies the
// engine's operator (found through its arguments). The lists name these
// with via=.
#pragma once
#include "math/tri.h"

namespace MV::Departure {
inline Tri2  Tri2Plus(const Tri2& t, const Vec2& v) { return t + v; }
inline Tri2  Tri2Minus(const Tri2& t, const Vec2& v) { return t - v; }
inline Tri2  Tri2Divided(const Tri2& t, Flt s) { return t / s; }
inline Tri2  Tri2Times(const Tri2& t, Flt s) { return t * s; }
inline TriD2 TriD2Plus(const TriD2& t, const VecD2& v) { return t + v; }
inline TriD2 TriD2Minus(const TriD2& t, const VecD2& v) { return t - v; }
inline TriD2 TriD2Times(const TriD2& t, Dbl s) { return t * s; }
inline TriD2 TriD2Divided(const TriD2& t, Dbl s) { return t / s; }
inline Tri   TriPlus(const Tri& t, const Vec& v) { return t + v; }
inline Tri   TriMinus(const Tri& t, const Vec& v) { return t - v; }
inline Tri   TriTimes(const Tri& t, Flt s) { return t * s; }
inline Tri   TriDivided(const Tri& t, Flt s) { return t / s; }
inline TriD  TriDPlus(const TriD& t, const VecD& v) { return t + v; }
inline TriD  TriDMinus(const TriD& t, const VecD& v) { return t - v; }
inline TriD  TriDTimes(const TriD& t, Dbl s) { return t * s; }
inline TriD  TriDDivided(const TriD& t, Dbl s) { return t / s; }
} // namespace MV::Departure
