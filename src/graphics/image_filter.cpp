// Pixel adjustments of images: clearing, alpha from a key colour or from
// brightness, un-premultiplying, noise, a linear colour transform and its
// automatic form, the value range, and normal maps from height maps.
// Section index: clearing; alpha; noise and transforms; range; normal maps.
#include <cstring>

#include "graphics/color.h"
#include "graphics/image_edit_frame.h"
#include "math/random.h"
#include "math/scalar.h"
#include "math/vec.h"

namespace MV {
namespace {
// Changes pixels in place, or derives a normal map from heights, by visiting level 0 voxel by
// voxel. The in-place operations run inside an edit frame that begins before the pixels are locked
// and is meant to end by restoring the image's type and mode; those that set alpha use AlphaFrame,
// which may first convert to a type with alpha. normalize is built from two other operations,
// getMinMax for the range and mulAdd for the change. Methods that only read work on a decoded copy
// when the image is compressed.
Byte Clamp8(Int v) { return Byte(v < 0 ? 0 : v > 255 ? 255 : v); }

// Every voxel of the locked level 0, slices, rows and columns from the last down.
template <typename Visit> void EveryVoxel(const Image& image, Visit&& visit) {
  // An empty dimension gives no visits. noise draws random numbers during the visits, so another
  // order would give the voxels other values.
  for (Int z = image.lz(); --z >= 0;)
    for (Int y = image.ly(); --y >= 0;)
      for (Int x = image.lx(); --x >= 0;) visit(x, y, z);
}

// A type without alpha becomes "B8G8R8A8" in the frame's mode and levels,
// which is then the type to encode back to. False when that can't be done.
Bool GiveAlpha(Image& image, ImageEditState& frame, IMAGE_TYPE type) {
  if (ImageTI[type].a) return true;
  if (!image.copyTry(image, -1, -1, -1, IMAGE_B8G8R8A8, frame.mode, frame.mipMaps, FILTER_LINEAR, true)) return false;
  // Without this the frame would encode back to the old type and lose the alpha just added.
  frame.type = IMAGE_B8G8R8A8;
  return true;
}

// The frame around an operation that may first have to give the image alpha.
template <typename Work> Image& AlphaFrame(Image& image, Bool by_hw_type, Work&& work) {
  ImageEditState frame;
  if (!frame.begin(image)) return image;
  // The caller picks which type is tested for alpha, the frame's or the image's current one. On
  // failure the frame is still ended, so the image isn't left in its editing form.
  if (!GiveAlpha(image, frame, by_hw_type ? frame.type : image.type())) {
    frame.end(image);
    return image;
  }
  if (!image.lock(LOCK_READ_WRITE)) return image;
  work();
  image.unlock();
  // The visits changed level 0 only; the smaller levels are rebuilt from it after the unlock and
  // before the frame ends.
  image.updateMipMaps(false, false);
  frame.end(image);
  return image;
}
} // namespace

// --- clearing ----------------------------------------------------------------------------------
Image& Image::clear() {
  // Relies on the order of the mode constants: render target textures and modes past
  // IMAGE_SURF_DEFAULT are returned unchanged.
  if (_mode == IMAGE_RT_TEXTURE || _mode > IMAGE_SURF_DEFAULT) return *this;
  const Int faces = _mode == IMAGE_CUBE ? 6 : 1;
  for (Int f = 0; f < faces; f++)
    for (Int m = 0; m < _mipMaps; m++)
      if (lock(LOCK_WRITE, m, DIR_ENUM(f))) {
        // A cube is locked one face at a time, so one slice is cleared; otherwise all slices of
        // the locked level are.
        std::memset(_data, 0, ULong(_pitch2) * ULong(_mode == IMAGE_CUBE ? 1 : _lz));
        unlock();
      }
  return *this;
}

// --- alpha -------------------------------------------------------------------------------------
Image& Image::alphaFromKey(const Color& key) {
  return AlphaFrame(*this, true, [&] {
    EveryVoxel(*this, [&](Int x, Int y, Int z) {
      const Color c = color3D(x, y, z);
      // The old alpha of voxels that don't match is discarded for full opacity.
      color3D(x, y, z, c == key ? TRANSPARENT : Color(c.r, c.g, c.b, 255));
    });
  });
}

Image& Image::alphaFromBrightness() {
  return AlphaFrame(*this, false, [&] {
    EveryVoxel(*this, [&](Int x, Int y, Int z) {
      Color c = color3D(x, y, z);
      // The colour stays as it is: (10, 200, 30) gets alpha 200.
      c.a = Max(c.r, Max(c.g, c.b));
      color3D(x, y, z, c);
    });
  });
}

Image& Image::divRgbByAlpha() {
  if (!ImageTI[_type].a) return *this;
  return ImageEditFrame(*this, LOCK_READ_WRITE, [&] {
    EveryVoxel(*this, [&](Int x, Int y, Int z) {
      Color c = color3D(x, y, z);
      // Leaves fully transparent voxels alone, which also keeps the division below from dividing
      // by zero.
      if (!c.a) return;
      // Integer division rounds down: 64 at alpha 128 gives 127. A colour above its alpha would
      // pass 255 and is clamped: 200 at alpha 128 gives 398, stored as 255.
      auto div = [&](Byte v) { return Clamp8(v * 255 / c.a); };
      color3D(x, y, z, Color(div(c.r), div(c.g), div(c.b), c.a));
    });
  });
}

// --- noise and transforms ----------------------------------------------------------------------
Image& Image::noise(Byte r, Byte g, Byte b, Byte a) {
  if (!r && !g && !b && !a) return *this;
  return ImageEditFrame(*this, LOCK_READ_WRITE, [&] {
    const Bool grey = _hwType == IMAGE_L8 || _hwType == IMAGE_L8A8;
    const Int  m = Max(r, Max(g, b));
    EveryVoxel(*this, [&](Int x, Int y, Int z) {
      Color c = color3D(x, y, z);
      if (grey) {
        // One draw serves all three channels, so a grey image stays grey; its range is the largest
        // of the three amounts. The sum is an integer, clamped before it becomes a byte.
        const Byte l = Clamp8(c.r + Random(-m, m));
        c.r = c.g = c.b = l;
        c.a = Clamp8(c.a + Random(-Int(a), Int(a)));
      } else {
        c.r = Clamp8(c.r + Random(-Int(r), Int(r)));
        c.g = Clamp8(c.g + Random(-Int(g), Int(g)));
        c.b = Clamp8(c.b + Random(-Int(b), Int(b)));
        c.a = Clamp8(c.a + Random(-Int(a), Int(a)));
      }
      color3D(x, y, z, c);
    });
  });
}

Image& Image::mulAdd(const Vec4& mul, const Vec4& add) {
  return ImageEditFrame(*this, LOCK_READ_WRITE, [&] {
    EveryVoxel(*this, [&](Int x, Int y, Int z) {
      const Vec4 c = color3DF(x, y, z);
      color3DF(x, y, z, Vec4(c.x * mul.x + add.x, c.y * mul.y + add.y, c.z * mul.z + add.z, c.w * mul.w + add.w));
    });
  });
}

// --- range -------------------------------------------------------------------------------------
Bool Image::getMinMax(Vec4& min, Vec4& max) const {
  // Set first, so that both outputs hold zeros on the early failures.
  min = max = Vec4(0, 0, 0, 0);
  if (!_x || !_y || !_z) return false;
  Image        decoded;
  const Image* s = this;
  if (ImageTypeCompressed(_hwType)) {
    if (!copyTry(decoded, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR, true)) return false;
    s = &decoded;
  }
  Image& src = const_cast<Image&>(*s); // a lock changes the lock state only
  if (!src.lock(LOCK_READ)) return false;
  Bool first = true;
  EveryVoxel(src, [&](Int x, Int y, Int z) {
    const Vec4 c = src.color3DF(x, y, z);
    // The first voxel seeds both ends; starting from zero would give a wrong minimum for an image
    // whose values are all positive.
    if (first) min = max = c, first = false;
    else min = Min(min, c), max = Max(max, c);
  });
  src.unlock();
  return !first;
}

Image& Image::normalize(Bool r, Bool g, Bool b, Bool a) {
  ImageEditState frame;
  if (!frame.begin(*this)) return *this;
  Vec4 lo, hi;
  if (getMinMax(lo, hi)) {
    Vec4       mul(1, 1, 1, 1), add(0, 0, 0, 0);
    const Bool chosen[4] = {r, g, b, a};
    // Walks x, y, z, w as an array, which needs the four members of Vec4 to lie next to each other
    // in that order.
    Flt*       m = &mul.x;
    Flt*       d = &add.x;
    const Flt* l = &lo.x;
    const Flt* h = &hi.x;
    // A channel not chosen, or with one constant value, keeps factor 1 and offset 0; a constant
    // one would divide by zero.
    for (Int c = 0; c < 4; c++)
      if (chosen[c] && l[c] != h[c]) {
        // Maps the lowest value to 0 and the highest to 1: for 0.2 to 0.7 the factor is 2 and the
        // offset -0.4.
        m[c] = 1 / (h[c] - l[c]);
        d[c] = -l[c] * m[c];
      }
    mulAdd(mul, add);
  }
  frame.end(*this);
  return *this;
}

// --- normal maps -------------------------------------------------------------------------------
Image& Image::bumpToNormal(Image& dest, Flt scale) const {
  if (!is()) return dest;
  Image        decoded;
  const Image* s = this;
  if (ImageTypeCompressed(_hwType)) {
    if (!copyTry(decoded, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR, true)) return dest;
    s = &decoded;
  }
  Image& src = const_cast<Image&>(*s); // a lock changes the lock state only
  if (!src.lock(LOCK_READ)) return dest;
  Image result;
  // Built apart from dest, which changes only in the final Swap, so a failure leaves dest as it
  // was.
  if (!result.createTry(src.x(), src.y(), 1, IMAGE_B8G8R8A8, _mode, 0) || !result.lock(LOCK_WRITE)) {
    src.unlock();
    return dest;
  }
  const Bool one = ImageTI[src.type()].channels == 1;
  const Int  bytes = src.bytePP() < 4 ? src.bytePP() : 4;
  // Scales heights to 0 to 1: a single channel of 2 bytes is divided by 65535, while other types
  // use red divided by 255.
  const Dbl  k = one ? 1.0 / (Dbl(ULong(1) << (8 * bytes)) - 1) : 1.0 / 255;
  const Int  w = src.x(), h = src.y();
  auto       height = [&](Int x, Int y) -> Dbl {
    // Wraps at the edges, so the left neighbour of column 0 is the last column and the normals
    // tile.
    x = Mod(x, w), y = Mod(y, h);
    return one ? Dbl(src.pixel(x, y)) : Dbl(src.color(x, y).r);
  };
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      // The neighbours lie two pixels apart, hence the z of 2. With scale 1, a left height of 0
      // and a right one of 1 give (-1, 0, 2), normalised to about (-0.447, 0, 0.894) and stored as
      // 71, 128, 242.
      Vec n(Flt(scale * k * (height(x - 1, y) - height(x + 1, y))), Flt(scale * k * (height(x, y - 1) - height(x, y + 1))), 2);
      n.normalize();
      auto enc = [](Flt v) { return Byte(Round(v * 127) + 128); }; // modulo 256
      const Dbl here = height(x, y);
      // Alpha keeps the height itself, brought to 8 bits: 32768 in a 16-bit channel becomes 128.
      result.color(x, y, Color(enc(n.x), enc(n.y), enc(n.z), one ? Clamp8(Round(here * k * 255)) : Byte(here)));
    }
  result.unlock();
  src.unlock();
  result.updateMipMaps(false, false);
  Swap(result, dest);
  return dest;
}
} // namespace MV
