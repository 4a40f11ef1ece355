/*
 * Finds powers of two and bit positions, wraps integers into a range, and turns index lists into
 * flag arrays.
 */
#include "base/integer.h"

#include <cstring>

#include "base/memc.h"
#include "base/memory.h"

namespace MV {
UInt FloorPow2(UInt x) {
  // For x = 0 the bit is finally shifted out and p becomes 0, which ends the loop.
  UInt p = 0x80000000u;
  while (p > x) p >>= 1;
  return p;
}

UInt NearestPow2(UInt x) {
  UInt f = FloorPow2(x);
  // 2^31 is returned unchanged, since doubling it would wrap to 0.
  return (f == 0x80000000u || x <= f + f / 2) ? f : f * 2;
}

Int HighestBit(UInt x) {
  Int b = 0;
  if (x >= 1u << 16) { x >>= 16; b += 16; }
  if (x >= 1u << 8) { x >>= 8; b += 8; }
  if (x >= 1u << 4) { x >>= 4; b += 4; }
  if (x >= 1u << 2) { x >>= 2; b += 2; }
  if (x >= 1u << 1) b += 1;
  return b;
}

// The size and the offset are taken in 64 bits: max - min + 1 and x - min
// leave the Int range for wide ranges.
Int MidMod(Int x, Int min, Int max) {
  I64 size = I64(max) - min + 1;
  if (size <= 0) return min;
  I64 r = (I64(x) - min) % size;
  // The remainder has the sign of x - min, so a negative one counts back from max: x = -1 in 0 ..
  // 3 gives r = -1 and the result 3.
  return Int(r < 0 ? max + r + 1 : min + r);
}

static Bool* Flags(const Memc<Int>& list, Int elms, Bool listed) {
  if (elms <= 0) return null;
  Bool* flags = static_cast<Bool*>(Alloc(UIntPtr(elms) * sizeof(Bool)));
  std::memset(flags, !listed, UIntPtr(elms) * sizeof(Bool));
  for (Int k = 0; k < list.elms(); k++) {
    Int i = list[k];
    if (i >= 0 && i < elms) flags[i] = listed;
  }
  return flags;
}
Bool* ListToFlags(const Memc<Int>& list, Int elms) { return Flags(list, elms, true); }
Bool* ListToNotFlags(const Memc<Int>& list, Int elms) { return Flags(list, elms, false); }
} // namespace MV
