// Sorting and binary search of raw element arrays and plain numbers.
#pragma once
#include "base/types.h"

namespace MV {
// Returns exactly -1, 0 or 1: the sorts test for 1 (ascending) and -1
// (reversed), so any other "greater" value counts as not greater.
typedef Int (*CompareFunc)(CPtr a, CPtr b);

// Typed compare functions (Int compare(const A&, const B&)) are taken by the
// containers' sort and binarySearch, which call them through their own type
// (base/sort_engine.h).

// In-place, not stable: quicksort with the median of three and an explicit
// range stack, ranges under 16 elements finished by one insertion pass.
void _Sort(Ptr data, Int elms, Int elm_size, CompareFunc compare, Bool reverse = false);
// Ascending by < and >; `reverse` reverses the result afterwards.
void Sort(Int* data, Int elms, Bool reverse = false);
void Sort(Flt* data, Int elms, Bool reverse = false);
void Sort(Dbl* data, Int elms, Bool reverse = false);

// compare(element, value) over sorted elements: true and the index of an
// equal element, or false and the index at which `value` would be inserted.
Bool _BinarySearch(CPtr data, Int elms, Int elm_size, CPtr value, Int& index, CompareFunc compare);
} // namespace MV
