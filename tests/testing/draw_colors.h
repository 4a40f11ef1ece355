// Colours the drawing tests draw with.
#pragma once
#include "math/color.h"

namespace MVTest {
inline constexpr MV::Color Red(255, 0, 0, 255), Green(0, 255, 0, 255), Blue(0, 0, 255, 128), Clear(0, 0, 255, 0);
} // namespace MVTest
