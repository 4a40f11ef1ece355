// Byte counting of the engine's heap blocks, for tests and tools: off by
// default, so Alloc and Free pay one relaxed load. While on, the sizes of the
// blocks Alloc makes and Free releases (as the heap sized them) are summed;
// the peak is the highest sum since counting was switched on, and every block
// made or resized is counted too (memory.cpp).
#pragma once
#include "base/types.h"

namespace MV {
void MemCountBytes(Bool on); // also zeroes the sums and the block count
Long MemLiveBytes();
Long MemPeakBytes();
Long MemAllocs(); // blocks made or resized while counting
} // namespace MV
