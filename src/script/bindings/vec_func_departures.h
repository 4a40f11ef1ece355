// Free vector and scalar functions that scripts have and the engine does
// not: the signed fraction and the component count shared by the vector
// types of one size. The lists name them with via=.
#pragma once
#include <cmath>

#include "base/types.h"

namespace MV::Departure {
// What truncation toward zero leaves: negative for a negative x. The whole
// part is taken in the value's own type, so a value beyond the Int range
// (a whole number) gives 0, not its distance from the Int bound.
inline Flt FracSFlt(Flt x) { return x - std::trunc(x); }
inline Dbl FracSDbl(Dbl x) { return x - std::trunc(x); }
inline Flt FracSFltRange(Flt x, Flt range) {
  Flt t = x / range;
  return (t - std::trunc(t)) * range;
}
inline Dbl FracSDblRange(Dbl x, Dbl range) {
  Dbl t = x / range;
  return (t - std::trunc(t)) * range;
}

// An argument the function does not read. The Elms of every vector type of
// one component count share a wrapper, which never looks at the vector.
struct Unread {};
inline Int Elms2(const Unread&) { return 2; }
inline Int Elms3(const Unread&) { return 3; }
inline Int Elms4(const Unread&) { return 4; }
} // namespace MV::Departure
