// Reading an image's pixels from code that holds it const: locking changes
// only the image's lock state, never its pixels.
#pragma once
#include "graphics/image.h"

namespace MV {
inline Bool LockRead(const Image& image, Int mip_map = 0, Int face = 0) {
  return const_cast<Image&>(image).lock(LOCK_READ, mip_map, DIR_ENUM(face));
}
inline void UnlockImage(const Image& image) { const_cast<Image&>(image).unlock(); }
} // namespace MV
