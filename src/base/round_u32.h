// Double to a 32-bit unsigned value as the calculator and member descriptions
// store it: the low 32 bits of the 64-bit truncation of x + 0.5.
#pragma once
#include <climits>

#include "base/types.h"

namespace MV {
// Truncation to 64 bits, defined for every double: NaN gives 0 and values
// beyond the range saturate (the plain conversion would be undefined).
inline I64 Trunc64(Dbl d) {
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return I64(d);
  return d != d ? 0 : d > 0 ? LLONG_MAX : LLONG_MIN;
}
inline UInt RoundU32(Dbl d) { return UInt(U64(Trunc64(d + 0.5))); }
} // namespace MV
