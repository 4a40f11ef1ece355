// The three-way comparisons of the number types, computed by the wrappers:
// -1 when the first is less, else 1 when it is greater, else 0. Unsigned
// types compare without sign; the 64-bit forms compare the high 32 bits
// (signed for I64) and then the low 32 bits without sign; the reals compare
// as IEEE numbers, so a NaN on either side and -0 against +0 give 0.
#pragma once
#include "base/types.h"

namespace MV::Departure {
template <typename T> inline Int ThreeWay(T a, T b) { return a < b ? -1 : a > b ? 1 : 0; }

inline Int CompareByte(const Byte& a, const Byte& b) { return ThreeWay(a, b); }
inline Int CompareInt(const Int& a, const Int& b) { return ThreeWay(a, b); }
inline Int CompareUInt(const UInt& a, const UInt& b) { return ThreeWay(a, b); }
inline Int CompareFlt(const Flt& a, const Flt& b) { return ThreeWay(a, b); }
inline Int CompareDbl(const Dbl& a, const Dbl& b) { return ThreeWay(a, b); }

template <typename High, typename T> inline Int CompareHalves(T a, T b) {
  if (Int c = ThreeWay(High(U64(a) >> 32), High(U64(b) >> 32))) return c;
  return ThreeWay(UInt(U64(a)), UInt(U64(b)));
}
inline Int CompareI64(const I64& a, const I64& b) { return CompareHalves<Int>(a, b); }
inline Int CompareU64(const U64& a, const U64& b) { return CompareHalves<UInt>(a, b); }
} // namespace MV::Departure
