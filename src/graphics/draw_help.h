// Helpers shared by the debug draws of the math types.
#pragma once
#include "graphics/vtx_ind_buf.h"

namespace MV {
// A resolution argument: negative takes the draw's default, others are raised to the least it can draw.
inline Int DrawResolution(Int res, Int neg, Int min) { return res < 0 ? neg : Max(res, min); }
} // namespace MV
