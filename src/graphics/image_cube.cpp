// Cube textures to and from a horizontal strip of six squares, in the order
// -X, +Z, +X, -Z, -Y, +Y (the order of a panorama turning right).
#include <cstring>

#include "graphics/image_edit.h"
#include "math/matrix3.h"

namespace MV {
namespace {
// Converts between a cube texture and a flat strip of its six faces, both directions using this
// table to match squares to faces. Each builds its result aside and touches its own image only at
// the end, so a failure leaves that image unchanged.
const DIR_ENUM StripFaces[6] = {DIR_LEFT, DIR_FORWARD, DIR_RIGHT, DIR_BACK, DIR_DOWN, DIR_UP};
}

Bool Image::toCube(const Image& src, Int type) {
  if (!src.is() || src.mode() == IMAGE_CUBE) return false;
  Image c;
  if (!c.createTry(src.y(), src.y(), 1, IMAGE_TYPE(type > 0 ? type : src.type()), IMAGE_CUBE, 1, true)) return false;
  if (src.x() * 2 < src.y() * 7) { // x / y below 3.5: the whole image on every face
    for (Int f = 0; f < 6; f++)
      if (!c.injectMipMap(src, 0, DIR_ENUM(f))) return false;
  } else {
    Image        decoded;
    const Image* s = &src;
    if (ImageTypeCompressed(src.hwType())) {
      // Decoded once here, so that each square is cropped from plain pixels.
      if (!src.copyTry(decoded, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR, true)) return false;
      s = &decoded;
    }
    const Int w = s->x() / 6;
    for (Int n = 0; n < 6; n++) {
      Image square;
      // Multiplying before dividing spreads the remainder: a width of 100 starts the squares at 0,
      // 16, 33, 50, 66 and 83.
      s->crop(square, n * s->x() / 6, 0, 0, w, s->y(), 1);
      if (!square.is() || !c.injectMipMap(square, 0, StripFaces[n])) return false;
    }
  }
  Swap(c, *this);
  return true;
}

Bool Image::fromCube(const Image& src, Int type, IMAGE_MODE mode) {
  if (src.mode() != IMAGE_CUBE || !src.is()) return false;
  if (type < 1) type = src.type();
  if (mode == IMAGE_CUBE) mode = IMAGE_SOFT;
  const Int  c = src.y();
  const Bool blocks = ImageTypeCompressed(type);
  Image      strip;
  // Blocks can't be spliced by pixel rows, so a compressed target is assembled as plain pixels and
  // encoded by the final copyTry.
  if (!strip.createTry(6 * c, c, 1, blocks ? IMAGE_B8G8R8A8 : IMAGE_TYPE(type), blocks ? IMAGE_SOFT : mode, 1, true) ||
      !strip.lock(LOCK_WRITE))
    return false;
  const UInt row = UInt(c) * strip.bytePP();
  for (Int n = 5; n >= 0; n--) {
    Image face;
    // Extracted in the strip's own hardware type, so rows of both have the same byte layout.
    if (!src.extractMipMap(face, strip.hwType(), strip.mode(), 0, StripFaces[n]) || !face.lock(LOCK_READ)) {
      strip.unlock();
      return false;
    }
    for (Int y = 0; y < c; y++)
      std::memcpy(strip.data() + ULong(y) * strip.pitch() + ULong(n) * row, face.data() + ULong(y) * face.pitch(), row);
    face.unlock();
  }
  strip.unlock();
  return strip.copyTry(*this, -1, -1, -1, type, mode, -1, FILTER_LINEAR, true);
}
} // namespace MV
