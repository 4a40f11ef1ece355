// FIT_MODE: how Image::drawFs fits an image of aspect e (width/height) to a
// screen of aspect A (D.w / D.h).
#pragma once
#include "base/types.h"

namespace MV {
enum FIT_MODE : Int {
  FIT_FULL        = 0, // the whole image visible: as FIT_WIDTH when e > A, else as FIT_HEIGHT
  FIT_WIDTH       = 1, // full screen width, centred vertically
  FIT_HEIGHT      = 2, // full screen height, centred horizontally
  FIT_WIDTH_TOP   = 3, // full screen width, aligned to the top edge
  FIT_HEIGHT_LEFT = 4, // full screen height, aligned to the left edge
};
} // namespace MV
