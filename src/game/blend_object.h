// BlendObject: something drawn in the blend pass by its own code, sorted
// among the blended meshes by the position it is scheduled at.
#pragma once
#include "base/types.h"

namespace MV {
struct Vec;

struct BlendObject {
  virtual void drawBlend() = 0; // called as its record is drawn
  virtual ~BlendObject();
  // Adds its record to the blend list, at `pos` for sorting; nothing while
  // object callbacks are suppressed.
  void scheduleDrawBlend(const Vec& pos);
};
} // namespace MV
