// DisplayDraw: the display's 2D drawing face, the second base of D. It holds
// the 2D zoom: screen units are the display's unscaled ones divided by it.
#pragma once
#include "base/types.h"

namespace MV {
struct Display;

struct DisplayDraw {
  Bool textDepth() const { return _textDepth; } // text is drawn with a depth value
  Flt  scale() const { return _scale; }
  // A new zoom: with a device the screen's half sizes follow at once and
  // the screen counts as changed.
  Display& scale(Flt s);

 protected:
  Bool _textDepth = false;
  Flt  _scale = 1;
};
} // namespace MV
