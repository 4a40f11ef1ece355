// Touch: one touch point on the screen. The touch screen's devices and the
// list of active touches come with them; what is here already is the
// movement that scripts read.
#pragma once
#include "math/vec2.h"

namespace MV {
struct Touch {
  const Vec2& d() const { return _d; } // moved since the previous frame, in screen units

  Vec2 _d{0, 0};
};
} // namespace MV
