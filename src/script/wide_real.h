// Exact arithmetic and comparison of a 64-bit signed integer with a double,
// for the operators whose computing type is "wide": the exact result of the
// two values, rounded once to double precision (ties to even). Converting
// the integer to double first would round it a second time above 2^53.
//
// Integers of magnitude up to 2^53 convert exactly, so the plain double
// operation is already exact-then-rounded; only larger ones take the exact
// 128-bit path (wide_real.cpp).
#pragma once
#include "base/types.h"

namespace MV {
namespace WideDetail {
inline Bool ExactInDouble(Long a) { return ULong(a) + (1ull << 53) <= (1ull << 54); }
Dbl Sum(Long a, Dbl b);         // a + b
Dbl Difference(Long a, Dbl b);  // a - b
Dbl Difference(Dbl a, Long b);  // a - b
Dbl Product(Long a, Dbl b);     // a * b
Dbl Quotient(Long a, Dbl b);    // a / b
Dbl QuotientOf(Dbl a, Long b);  // a / b
Int Compare(Long a, Dbl b);
} // namespace WideDetail

inline Dbl WideAdd(Long a, Dbl b) { return WideDetail::ExactInDouble(a) ? Dbl(a) + b : WideDetail::Sum(a, b); }
inline Dbl WideSub(Long a, Dbl b) { return WideDetail::ExactInDouble(a) ? Dbl(a) - b : WideDetail::Difference(a, b); }
inline Dbl WideSub(Dbl a, Long b) { return WideDetail::ExactInDouble(b) ? a - Dbl(b) : WideDetail::Difference(a, b); }
inline Dbl WideMul(Long a, Dbl b) { return WideDetail::ExactInDouble(a) ? Dbl(a) * b : WideDetail::Product(a, b); }
inline Dbl WideDiv(Long a, Dbl b) { return WideDetail::ExactInDouble(a) ? Dbl(a) / b : WideDetail::Quotient(a, b); }
inline Dbl WideDiv(Dbl a, Long b) { return WideDetail::ExactInDouble(b) ? a / Dbl(b) : WideDetail::QuotientOf(a, b); }

// -1, 0 or 1 as a is below, equal to or above b exactly; 2 when b is a NaN.
inline Int WideCompare(Long a, Dbl b) {
  if (WideDetail::ExactInDouble(a)) {
    Dbl x = Dbl(a);
    return x < b ? -1 : x > b ? 1 : x == b ? 0 : 2;
  }
  return WideDetail::Compare(a, b);
}
} // namespace MV
