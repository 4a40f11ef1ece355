// Animation: an animation: keyframes of a skeleton's bones, and its resource cache Animations.
#pragma once
#include "base/cache.h"

namespace MV {
struct Animation {
  // Loads an animation file into this record; false on failure.
  Bool load(const Str& name);

  Flt length() const { return _length; } // in seconds

  Flt _length = 0;
};
extern Cache<Animation> Animations;
} // namespace MV
