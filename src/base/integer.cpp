#include "base/integer.h"

namespace MV {
UInt CeilPow2(UInt x) {
  UInt p = 1;
  while (p < x && p != 0x80000000u) p <<= 1;
  return p;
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
} // namespace MV
