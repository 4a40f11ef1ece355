// Light baked into images: the light that reaches each voxel of a density
// volume along a set of directions, and the soft shadows of font glyphs.
#include <cstring>

#include "graphics/image_edit.h"
#include "math/scalar.h"

namespace MV {
namespace {
// A power of two has a single bit set: 64 & 63 is 0, while 48 & 47 is 32. Zero and negative sizes
// give false.
Bool Pow2(Int v) { return v > 0 && !(v & (v - 1)); }

// Luminance bytes of the locked "L8A8" level along marches of light.
void March(Image& image, UInt dirs, Flt density) {
  const Int size[3] = {image.lx(), image.ly(), image.lz()};
  // Direction per axis: +1, -1 or 0 (not in the set).
  const Int dir[3] = {dirs & 1 ? 1 : dirs & 2 ? -1 : 0, dirs & 4 ? 1 : dirs & 8 ? -1 : 0,
                      dirs & 16 ? 1 : dirs & 32 ? -1 : 0};
  // The march advances one voxel per step along y if it is in the set, else x, else z. Other axes
  // in the set drift sideways by one voxel per step, which makes the diagonals.
  const Int  main = dir[1] ? 1 : dir[0] ? 0 : 2;
  const Int  a1 = main == 0 ? 1 : 0, a2 = main == 2 ? 1 : 2; // the plane across the main axis
  // Scales an alpha byte to the share of light absorbed: at density 1, alpha 255 absorbs all of
  // it.
  const Flt  k = density * 0.003921569f;
  // Powers of two wrap with a mask; both forms give the same coordinates.
  const Bool masks = Pow2(size[0]) && Pow2(size[1]) && Pow2(size[2]);
  // The mask also brings negative values back into range: -1 & 7 is 7.
  auto       wrap = [&](Int v, Int n) { return masks ? v & (n - 1) : Mod(v, n); };
  Byte*      data = image.data();
  const ULong pitch = image.pitch(), pitch2 = image.pitch2();
  // One march starts from each cell of the cross plane. Sideways drift wraps around, so at every
  // step the marches still cover the whole plane and each voxel is written exactly once.
  for (Int u = 0; u < size[a1]; u++)
    for (Int v = 0; v < size[a2]; v++) {
      Int start[3];
      start[main] = 0, start[a1] = u, start[a2] = v;
      Flt light = 255;
      for (Int s = 0; s < size[main]; s++) {
        Int p[3];
        // The main axis runs from the side the light enters: from 0 upward for +1, from the last
        // voxel downward for -1. With size 8, direction -1 and start 2, a sideways axis at step 3
        // is at -1, wrapped to 7.
        for (Int a = 0; a < 3; a++)
          p[a] = a == main ? (dir[a] >= 0 ? s : size[a] - 1 - s) : dir[a] ? wrap(start[a] + dir[a] * s, size[a]) : start[a];
        Byte* voxel = data + ULong(p[2]) * pitch2 + ULong(p[1]) * pitch + ULong(p[0]) * 2; // luminance, alpha
        // Stored before this voxel's own absorption, so the first voxel gets 255. With density 1
        // and alpha 128 there, the next one gets 127.
        voxel[0] = Byte(Round(light));
        light *= 1 - Sat(voxel[1] * k);
      }
    }
}
} // namespace

// Bits 1 and 2 of light_dirs are the two ways along x, 4 and 8 along y, 16 and 32 along z. Alpha
// is the density that is read, luminance the result.
Image& Image::lumFromAlphaAndLight(UInt light_dirs, Flt density) {
  if (!is()) return *this;
  const IMAGE_MODE start_mode = _mode;
  // The luminance lives beside the alpha in "L8A8".
  if (_type != IMAGE_L8A8) {
    Image l;
    if (!l.createTry(_x, _y, _z, IMAGE_L8A8, _mode, _mipMaps) && !l.createTry(_x, _y, _z, IMAGE_L8A8, IMAGE_SOFT, 1))
      return *this;
    if (!lock(LOCK_READ)) return *this;
    if (l.lock(LOCK_WRITE)) {
      // Alpha goes into the high byte, which is the second byte in memory; luminance starts at 0.
      for (Int z = 0; z < l.lz(); z++)
        for (Int y = 0; y < l.ly(); y++)
          for (Int x = 0; x < l.lx(); x++) l.pixel3D(x, y, z, UInt(color3D(x, y, z).a) << 8);
      l.unlock();
      unlock();
      Swap(*this, l);
    } else
      unlock();
  }
  // The hardware type is tested too, because March and the loop below address two bytes per voxel
  // directly.
  if (_hwType == IMAGE_L8A8 && lock(LOCK_READ_WRITE)) {
    const Bool one_per_axis = (light_dirs & 3) != 3 && (light_dirs & 12) != 12 && (light_dirs & 48) != 48;
    // All six directions together mean full light everywhere. Other sets holding two opposite
    // directions, such as 3, leave the luminance as it is.
    if (light_dirs == 63) {
      for (Int z = 0; z < _lz; z++)
        for (Int y = 0; y < _ly; y++)
          for (Int x = 0; x < _lx; x++) _data[ULong(z) * _pitch2 + ULong(y) * _pitch + ULong(x) * 2] = 255;
    } else if (light_dirs && light_dirs < 64 && one_per_axis)
      March(*this, light_dirs, density);
    unlock();
    updateMipMaps(false, false);
  }
  if (_mode != start_mode) { // the "L8A8" image could only be made in memory
    // Tries to return to the starting mode, with B8G8R8A8 as second choice. If neither can be
    // made, the image stays in memory.
    Image back;
    if ((back.createTry(_x, _y, _z, IMAGE_L8A8, start_mode, 1) || back.createTry(_x, _y, _z, IMAGE_B8G8R8A8, start_mode, 1)) &&
        back.lock(LOCK_WRITE)) {
      for (Int z = 0; z < back.lz(); z++)
        for (Int y = 0; y < back.ly(); y++)
          for (Int x = 0; x < back.lx(); x++) back.color3D(x, y, z, color3D(x, y, z));
      back.unlock();
      Swap(*this, back);
    }
  }
  return *this;
}

// --- glyph shadows -------------------------------------------------------------------------------
Image& Image::createShadow(const Image& glyph, Int blur, Byte opacity) {
  if (blur < 0) blur = 0;
  Image shadow;
  // The blur needs room on every side: a glyph 10 wide with blur 3 gives a shadow 16 wide.
  if (!shadow.createTry(glyph.x() + 2 * blur, glyph.y() + 2 * blur, 1, IMAGE_A8, IMAGE_SOFT, 1)) return *this;
  Image& g = const_cast<Image&>(glyph); // a lock changes the lock state only
  if (g.lock(LOCK_READ)) {
    for (Int j = 0; j < shadow.y(); j++)
      for (Int i = 0; i < shadow.x(); i++) shadow.pixel(i, j, glyph.color(i - blur, j - blur).a);
    g.unlock();
  }
  // Clamped before the cast, since 300 would otherwise wrap to 44.
  shadow.blur(Byte(blur < 255 ? blur : 255), true);
  UInt m = 0;
  for (Int j = 0; j < shadow.y(); j++)
    for (Int i = 0; i < shadow.x(); i++) {
        const UInt p = shadow.pixel(i, j);
        if (p > m) m = p;
      }
  // Blurring lowers the peak, so values are rescaled until the strongest equals opacity: with
  // opacity 200 and peak 80, a pixel of 40 becomes 100. An all-zero shadow is skipped, which
  // avoids dividing by zero.
  if (m)
    for (Int j = 0; j < shadow.y(); j++)
      for (Int i = 0; i < shadow.x(); i++) {
        const UInt p = opacity * shadow.pixel(i, j) / m;
        shadow.pixel(i, j, p < 255 ? p : 255);
      }
  // Swapping last lets glyph be this same image, as it is read in full before being replaced.
  Swap(*this, shadow);
  return *this;
}

Image& Image::applyShadow(const Image& shadow, Int offset) {
  // The border is recovered from the size difference, so the shadow must be centred on the image
  // as createShadow makes it. With border 3 and offset 2, left is 1 and right is 5: a positive
  // offset moves the shadow right and down.
  const Int b = (shadow.x() - _x) / 2, bv = (shadow.y() - _y) / 2;
  const Int left = Max(0, b - offset), right = Max(0, b + offset), top = Max(0, bv - offset), bottom = Max(0, bv + offset);
  const Bool grey = _type == IMAGE_A8 || _type == IMAGE_L8 || _type == IMAGE_I8 || _type == IMAGE_I16 ||
                    _type == IMAGE_I24 || _type == IMAGE_I32;
  Image result;
  if (!result.createTry(_x + left + right, _y + top + bottom, 1, grey ? IMAGE_L8A8 : IMAGE_B8G8R8A8, IMAGE_SOFT, 1))
    return *this;
  if (!lock(LOCK_READ)) return *this;
  Image& s = const_cast<Image&>(shadow); // a lock changes the lock state only
  const Bool shadow_locked = s.lock(LOCK_READ);
  for (Int y = 0; y < result.y(); y++)
    for (Int x = 0; x < result.x(); x++) {
      Color c = color(x - left, y - top);
      // Colour comes from this image and alpha from the shadow alone. When the offset exceeds the
      // border, the index starts below 0, where pixel returns 0.
      c.a = Byte(shadow_locked ? shadow.pixel(x - left + b - offset, y - top + bv - offset) : 0);
      result.color(x, y, c);
    }
  if (shadow_locked) s.unlock();
  unlock();
  Swap(*this, result);
  return *this;
}

Image& Image::addShadow(Int blur, Byte opacity, Int offset) {
  Image shadow;
  shadow.createShadow(*this, blur, opacity);
  return applyShadow(shadow, offset);
}
} // namespace MV
