// Integer helpers for buffer sizes and indexes.
#pragma once
#include "base/types.h"

namespace MV {
// The smallest power of two >= x: 1 for x <= 1, 2^31 for every x above 2^30.
UInt CeilPow2(UInt x);
// Index of the highest set bit; 0 for 0 and for 1.
Int HighestBit(UInt x);
} // namespace MV
