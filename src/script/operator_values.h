// The value conversions of the primitive operators, each as the x86
// processor performs it, so that no value is left to C++'s undefined
// cases: integers convert modulo their width, reals truncate into a
// 32- or 64-bit intermediate that an out-of-range value, an infinity or a
// NaN sets to its most negative value, and a real's sign flips by its bit.
#pragma once
#include <climits>
#include <cstring>
#include <type_traits>

#include "base/types.h"
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace MV {
template <typename T> constexpr Bool IsRealValue = std::is_floating_point_v<T>;

// Truncation toward zero into a signed 32-bit intermediate.
inline Int TruncToInt(Dbl v) {
#if defined(__x86_64__)
  return _mm_cvttsd_si32(_mm_set_sd(v));
#else
  return v > -2147483649.0 && v < 2147483648.0 ? Int(v) : INT_MIN;
#endif
}
inline Int TruncToInt(Flt v) {
#if defined(__x86_64__)
  return _mm_cvtt_ss2si(_mm_set_ss(v));
#else
  return TruncToInt(Dbl(v));
#endif
}
// Truncation toward zero into a signed 64-bit intermediate.
inline Long TruncToLong(Dbl v) {
#if defined(__x86_64__)
  return _mm_cvttsd_si64(_mm_set_sd(v));
#else
  return v >= -9223372036854775808.0 && v < 9223372036854775808.0 ? Long(v) : LLONG_MIN;
#endif
}
inline Long TruncToLong(Flt v) {
#if defined(__x86_64__)
  return _mm_cvttss_si64(_mm_set_ss(v));
#else
  return TruncToLong(Dbl(v));
#endif
}

// A real into an integer type: through a 64-bit intermediate for uint,
// long and ulong, a 32-bit one for the narrower types and int; then the
// low bytes.
template <typename T, typename V> inline T RealToInteger(V v) {
  if constexpr (std::is_same_v<T, U32> || sizeof(T) == 8) return T(TruncToLong(v));
  else return T(TruncToInt(v));
}

// Negation of a real: only the sign bit changes (a NaN keeps its payload).
template <typename T> inline T FlipSign(T v) {
  typedef std::conditional_t<sizeof(T) == 4, U32, U64> Bits;
  Bits bits;
  std::memcpy(&bits, &v, sizeof(T));
  bits ^= Bits(1) << (sizeof(T) * 8 - 1);
  std::memcpy(&v, &bits, sizeof(T));
  return v;
}

// Truth of a value over its whole width; a real is true unless it equals
// 0.0 (so -0.0 is false and NaN true).
template <typename T> inline Bool IsTrue(T v) { return v != T(0); }
} // namespace MV
