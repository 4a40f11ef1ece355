// Neighbourhood filters of images: box blur (average) and bell-shaped blur
// along each axis, unsharp masking, and the small minimum and maximum
// filters over the four diagonal neighbours. Working images are made with
// createTry: when one can't be made the image stays as it was.
#include <cstring>
#include <vector>

#include "graphics/image_edit_frame.h"
#include "math/scalar.h"
#include "math/vec2.h"

namespace MV {
namespace {
// Filters an image by reading the locked source into a separate working image, then swapping the
// two once the result is complete. The single-axis methods go straight to AxisPass, the all-axis
// ones reach it three times through AllAxes, and minimum and maximum share Extreme. Sharpening
// differs: it blurs a soft copy, then rewrites its own pixels in place by pushing each one away
// from that copy. The lower mip levels are rebuilt after level 0 is done, and the editing frame
// ends last, on the finished image.
Byte Clamp8(Int v) { return Byte(v < 0 ? 0 : v > 255 ? 255 : v); }

// One pass along `axis` (0 x, 1 y, 2 z) with the window x - range .. x + range:
// plain sums (bell == false) or BlendGaus weights.
Image& AxisPass(Image& image, Int axis, Byte range, Bool clamp, Bool bell) {
  const Int length = axis == 0 ? image.x() : axis == 1 ? image.y() : image.z();
  // With range 0 the window is the pixel alone, and along an axis of length 1 there is no
  // neighbour to mix in, so both leave the image as it is.
  if (!range || length <= 1) return image;
  ImageEditState frame;
  if (!frame.begin(image)) return image;
  if (!image.lock(LOCK_READ)) return image;
  Image work;
  if (!work.createTry(image.x(), image.y(), image.z(), image.type(), image.mode(), image.mipMaps()) ||
      !work.lock(LOCK_WRITE)) {
    image.unlock();
    frame.end(image);
    return image;
  }
  // The kernel, once per call: floats for high precision, bytes otherwise.
  const Int        n = 2 * range + 1;
  std::vector<Flt> wf(size_t(n), 1.0f);
  std::vector<Int> wb(size_t(n), 1);
  if (bell)
    for (Int k = -range; k <= range; k++) {
      // Dividing by range + 1 keeps the outermost samples short of 1: range 2 evaluates the curve
      // at -2/3, -1/3, 0, 1/3 and 2/3.
      wf[size_t(k + range)] = BlendGaus(Flt(k) / Flt(range + 1));
      wb[size_t(k + range)] = Round(wf[size_t(k + range)] * 255);
    }
  const Bool high = ImageTI[image.hwType()].highPrecision;
  const Int  w = image.lx(), h = image.ly(), d = image.lz();
  for (Int z = 0; z < d; z++)
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) {
        const Int pos[3] = {x, y, z};
        Vec4      sf(0, 0, 0, 0);
        Flt       wsf = 0;
        Int       si[4] = {0, 0, 0, 0}, wsi = 0;
        for (Int k = -range; k <= range; k++) {
          Int p[3] = {pos[0], pos[1], pos[2]};
          Int& a = p[axis];
          a += k;
          if (clamp) {
            // A skipped sample adds nothing to the weight sum either, so edges don't darken: a box
            // of range 1 at position 0 averages two pixels, not three.
            if (a < 0 || a >= length) continue;
          } else
            a = Mod(a, length);
          if (high) {
            const Flt wk = wf[size_t(k + range)];
            sf += image.color3DF(p[0], p[1], p[2]) * wk;
            wsf += wk;
          } else {
            const Int   wk = wb[size_t(k + range)];
            const Color c = image.color3D(p[0], p[1], p[2]);
            si[0] += c.r * wk, si[1] += c.g * wk, si[2] += c.b * wk, si[3] += c.a * wk;
            wsi += wk;
          }
        }
        if (high) work.color3DF(x, y, z, wsf ? sf / wsf : Vec4(0, 0, 0, 0));
        else if (wsi) {
          // Adding half the divisor rounds to nearest: a sum of 5 over weight 3 gives (5 + 1) / 3
          // = 2, where plain division would give 1.
          auto ch = [&](Int s) { return Byte((s + wsi / 2) / wsi); };
          work.color3D(x, y, z, Color(ch(si[0]), ch(si[1]), ch(si[2]), ch(si[3])));
        }
      }
  work.unlock();
  work.updateMipMaps(false, false);
  image.unlock();
  // Both images are unlocked by now; the old pixels move into work and go with it at the end of
  // the scope.
  Swap(image, work);
  frame.end(image);
  return image;
}

// The three passes in one frame.
Image& AllAxes(Image& image, Byte range, Bool clamp, Bool bell) {
  if (!range) return image;
  ImageEditState frame;
  if (!frame.begin(image)) return image;
  // Each pass reads the result of the one before, so range 2 costs 3 x 5 reads per pixel instead
  // of 125. A flat image returns at once from the z pass.
  for (Int axis = 0; axis < 3; axis++) AxisPass(image, axis, range, clamp, bell);
  frame.end(image);
  return image;
}

// minimum (-1) and maximum (+1): the pixel and its four diagonal samples at `radius`.
Image& Extreme(Image& image, Flt radius, Int sign) {
  if (radius >= 1) radius = 1;
  // At such a small radius the samples would fall on the pixel itself; negative radii leave here
  // too.
  if (radius <= 0.0002f) return image;
  ImageEditState frame;
  if (!frame.begin(image)) return image;
  Image work;
  if (!work.createTry(image.x(), image.y(), 1, image.type(), image.mode(), frame.blocks() ? 1 : frame.mipMaps)) {
    frame.end(image);
    return image;
  }
  if (!work.lock(LOCK_READ_WRITE)) {
    frame.end(image);
    return image;
  }
  if (!image.lock(LOCK_READ)) {
    work.unlock();
    return image;
  }
  static const Int diagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const Int        w = image.x(), h = image.y();
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      Vec4 c = image.colorF(x, y);
      for (const auto& dg : diagonals) {
        const Int i = dg[0], j = dg[1];
        // The test uses the whole-pixel neighbour, not the sampled point, so a corner pixel of a
        // larger image is compared with one diagonal only.
        if (x + i < 0 || x + i >= w || y + j < 0 || y + j >= h) continue;
        Vec2 o{Flt(i), Flt(j)};
        // The diagonal is scaled to the radius: (1, 1) at radius 1 becomes about (0.707, 0.707),
        // hence the interpolated read below.
        o.setLength(radius);
        const Vec4 s = image.colorFI(x + o.x, y + o.y, true);
        c = sign < 0 ? Min(c, s) : Max(c, s);
      }
      work.colorF(x, y, c);
    }
  work.unlock();
  image.unlock();
  work.updateMipMaps(false, false);
  Swap(image, work);
  frame.end(image);
  return image;
}
} // namespace

Image& Image::averageX(Byte range, Bool clamp) { return AxisPass(*this, 0, range, clamp, false); }
Image& Image::averageY(Byte range, Bool clamp) { return AxisPass(*this, 1, range, clamp, false); }
Image& Image::averageZ(Byte range, Bool clamp) { return AxisPass(*this, 2, range, clamp, false); }
Image& Image::average(Byte range, Bool clamp) { return AllAxes(*this, range, clamp, false); }
Image& Image::blurX(Byte range, Bool clamp) { return AxisPass(*this, 0, range, clamp, true); }
Image& Image::blurY(Byte range, Bool clamp) { return AxisPass(*this, 1, range, clamp, true); }
Image& Image::blurZ(Byte range, Bool clamp) { return AxisPass(*this, 2, range, clamp, true); }
Image& Image::blur(Byte range, Bool clamp) { return AllAxes(*this, range, clamp, true); }

Image& Image::sharpen(Flt power, Byte range, Bool clamp, Bool blur) {
  if (!range) return *this;
  ImageEditState frame;
  if (!frame.begin(*this)) return *this;
  // The blurred copy: the stored bytes of level 0, in memory.
  Image soft;
  // Made in the same hardware type, so the rows can be copied as raw bytes without converting
  // pixels.
  if (!soft.createTry(_x, _y, _z, _hwType, IMAGE_SOFT, 1)) {
    frame.end(*this);
    return *this;
  }
  if (!lock(LOCK_READ_WRITE)) return *this;
  const Int  rows = ImageBlocksY(_x, _y, 0, _hwType);
  // The two images may pad their rows differently; the shorter pitch keeps the copy inside both.
  const UInt n = _pitch < soft.pitch() ? _pitch : soft.pitch();
  for (Int z = 0; z < _lz; z++)
    for (Int y = 0; y < rows; y++)
      std::memcpy(soft.data() + ULong(z) * soft.pitch2() + ULong(y) * soft.pitch(),
                  _data + ULong(z) * _pitch2 + ULong(y) * _pitch, n);
  if (blur) soft.blur(range, clamp);
  else soft.average(range, clamp);
  for (Int z = _lz; --z >= 0;)
    for (Int y = _ly; --y >= 0;)
      for (Int x = _lx; --x >= 0;) {
        const Color o = color3D(x, y, z), s = soft.color3D(x, y, z);
        // The difference from the blurred value is added back, scaled: 100 over a blurred 80 at
        // power 0.5 gives 110, while 250 over 200 at power 1 gives 300, limited to 255.
        auto        ch = [&](Byte ov, Byte sv) { return Clamp8(ov + Round((Int(ov) - Int(sv)) * power)); };
        color3D(x, y, z, Color(ch(o.r, s.r), ch(o.g, s.g), ch(o.b, s.b), ch(o.a, s.a)));
      }
  unlock();
  updateMipMaps(false, false);
  frame.end(*this);
  return *this;
}

Image& Image::minimum(Flt radius) { return Extreme(*this, radius, -1); }
Image& Image::maximum(Flt radius) { return Extreme(*this, radius, +1); }
} // namespace MV
