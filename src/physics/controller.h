// Controller: a character's capsule controller. The capsule, its actor and
// the movement come with the character controller; what is here already
// is the current height that scripts read.
#pragma once
#include "base/types.h"

namespace MV {
struct Controller {
  Flt heightCur() const { return _heightCur; } // the capsule's current height (standing or crouched)

  Flt _heightCur = 0;
};
} // namespace MV
