// Which symbols of the project a build lays out in the heap.
#pragma once
#include "base/types.h"

namespace MV {
struct Symbol;

// A global variable or static member of the project: laid out in the heap
// by the build and initialised by "global var init". Static locals are
// not: their function's compilation places them.
Bool IsHeapVariable(const Symbol& s);
} // namespace MV
