// Kind tests and component access of calculator values, shared by the
// operators and the built-in functions.
#pragma once
#include "base/calc_value.h"

namespace MV {
inline Bool IsScalar(const CalcValue& v) { return v.type == CVAL_INT || v.type == CVAL_REAL; }
inline Bool IsVector(const CalcValue& v) { return v.type >= CVAL_VEC2 && v.type <= CVAL_VEC4; }
inline Int  Components(CVAL_TYPE t) { return t == CVAL_VEC2 ? 2 : t == CVAL_VEC ? 3 : t == CVAL_VEC4 ? 4 : 0; }
inline Dbl  ScalarOf(const CalcValue& v) { return v.type == CVAL_INT ? Dbl(v.i) : v.r; }
// The vectors' components, in the storage they share.
inline Dbl*       Comps(CalcValue& v) { return &v.vec4.x; }
inline const Dbl* Comps(const CalcValue& v) { return &v.vec4.x; }
} // namespace MV
