// Integer helpers for buffer sizes and indexes.
#pragma once
#include "base/types.h"

namespace MV {
template <typename T> struct Memc;

// x rounded up to a multiple of 2, 4, 8, 16.
inline UInt Ceil2(UInt x) { return (x + 1) & ~1u; }
inline UInt Ceil4(UInt x) { return (x + 3) & ~3u; }
inline UInt Ceil8(UInt x) { return (x + 7) & ~7u; }
inline UInt Ceil16(UInt x) { return (x + 15) & ~15u; }

// The smallest power of two >= x: 1 for x <= 1, 2^31 for every x above 2^30.
inline UInt CeilPow2(UInt x) {
  if (x <= 1) return 1;
  if (x > 0x80000000u) return 0x80000000u;
  return 1u << (32 - __builtin_clz(x - 1));
}
// The largest power of two <= x; 0 for 0.
UInt FloorPow2(UInt x);
// The nearer of FloorPow2(x) and twice it; ties (x = 1.5 f) go down, and
// nothing rounds up beyond 2^31.
UInt NearestPow2(UInt x);
// True for powers of two, and for 0.
inline Bool IsPow2(UInt x) { return !(x & (x - 1)); }
// Index of the highest set bit; 0 for 0 and for 1.
Int HighestBit(UInt x);

// Shifts by a signed amount: a negative n shifts the other way, and amounts
// beyond 31 either way give 0.
inline UInt ShiftLeft(UInt x, Int n) {
  return (n >= 0 && n <= 31) ? x << n : (n < 0 && n >= -31) ? x >> -n : 0;
}
inline UInt ShiftRight(UInt x, Int n) {
  return (n >= 0 && n <= 31) ? x >> n : (n < 0 && n >= -31) ? x << -n : 0;
}

// x wrapped into min .. max; an empty range (max = min - 1) gives min.
// The caller keeps max >= min - 1.
Int MidMod(Int x, Int min, Int max);

// A new array of `elms` Bools (free it with Free), true at each listed index
// (ListToNotFlags: false at each listed index, true elsewhere); indexes
// outside 0 .. elms-1 are skipped. null when elms <= 0.
Bool* ListToFlags(const Memc<Int>& list, Int elms);
Bool* ListToNotFlags(const Memc<Int>& list, Int elms);
} // namespace MV
