// Reordering raw element arrays in place.
#pragma once
#include "base/types.h"

namespace MV {
// Exchanges the contents of two areas of `size` bytes.
void Swap(Ptr a, Ptr b, UInt size);
// Element k trades places with element elms-1-k; an odd middle one stays.
void _ReverseOrder(Ptr data, Int elms, UInt elm_size);
// Shuffles with the global Random: one draw Random(i, elms-1) per position i
// from 0 to elms-2, so a seeded generator gives a repeatable order. Fewer
// than 2 elements: nothing, no draw.
void _RandomizeOrder(Ptr data, Int elms, UInt elm_size);
// Element i moves to (i + offset) modulo elms; any offset, negative too.
void _RotateOrder(Ptr data, Int elms, UInt elm_size, Int offset);
} // namespace MV
