// Colours in failure messages as (r, g, b, a).
#pragma once
#include <ostream>

#include "math/color.h"

namespace MV {
inline void PrintTo(const Color& c, std::ostream* os) { *os << "(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ")"; }
} // namespace MV
