// AlternatingIndex: 0, 1, 2, 3, 4, ... to 0, 1, -1, 2, -2, ...: offsets
// tried nearest first on alternate sides (a character dropping an item).
#pragma once
#include "base/types.h"

namespace MV {
constexpr Int AlternatingIndex(UInt i) { return (i & 1) ? Int(i / 2 + 1) : -Int(i / 2); }
} // namespace MV
