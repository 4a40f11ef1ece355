// Changing an image's size in software: resampling in 2D and 3D, halving
// (plain, alpha-weighted and alpha-biased, and for normal maps), cutting a
// box out, and blending the borders so that the image tiles.
// Working images are made with createTry: a size that can't be made, a zero
// target size included, leaves the image as it was.
#include <algorithm>
#include <cstring>

#include "graphics/image_edit_frame.h"
#include "graphics/image_resample.h"
#include "math/scalar.h"
#include "math/vec.h"

namespace MV {
namespace {
// Source position of target pixel i: i * scale + offset.
struct AxisMap {
  Flt scale, offset;
};
AxisMap Mapping(Int old_size, Int new_size, Bool keep_edges) {
  if (keep_edges) // first and last pixels coincide; a single target pixel reads pixel 0
    return AxisMap{new_size > 1 ? Flt(old_size - 1) / Flt(new_size - 1) : 0.0f, 0.0f};
  const Flt s = Flt(old_size) / Flt(new_size);
  return AxisMap{s, (s - 1) * 0.5f};
}

Int Half(Int v) { return v / 2 > 1 ? v / 2 : 1; }

// n / d for d in 1 .. 1020 (four alphas) and n below 2^18, by a multiply:
// with r = ceil(2^32 / d) the product's error stays below 2^-14, less than
// the gap 1/d between n / d and the next integer, so the quotient is exact.
struct AlphaDivider {
  ULong r[1021];
  AlphaDivider() {
    r[0] = 0;
    for (ULong d = 1; d <= 1020; d++) r[d] = ((ULong(1) << 32) + d - 1) / d;
  }
  Int operator()(Int n, Int d) const { return Int((ULong(UInt(n)) * r[d]) >> 32); }
};
const AlphaDivider AlphaDiv;
Int Shift2(Int v) { return v >> 2; }
} // namespace

Image& Image::resize(Int w, Int h, FILTER_TYPE filter, Bool keep_edges) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (!is() || (w == _x && h == _y) || !w || !h) return *this;
  Int              mips = _mipMaps;
  const IMAGE_MODE mode = _mode;
  const IMAGE_TYPE hw = _hwType;
  const Bool       blocks = ImageTypeCompressed(hw);
  if (blocks && !copyTry(*this, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR, true)) return *this;
  if (mips > 1) mips = 0;
  if (!lock(LOCK_READ)) return *this;
  Image work;
  if (!work.createTry(w, h, 1, _type, _mode, blocks ? 1 : mips) || !work.lock(LOCK_WRITE)) {
    unlock();
    if (blocks) ImageRecompress(hw, *this, mode, mips);
    return *this;
  }
  const AxisMap mx = Mapping(_x, w, keep_edges), my = Mapping(_y, h, keep_edges);
  const Bool    scalar = ImageTI[hw].channels < 2;
  // The same reads, each source row interpolated once (or each pixel's bytes copied).
  if (filter != FILTER_NONE) {
    if (scalar) ImageResampleScalars(*this, work, filter == FILTER_CUBIC, mx.scale, mx.offset, my.scale, my.offset);
    else ImageResampleColours(*this, work, filter == FILTER_CUBIC, mx.scale, mx.offset, my.scale, my.offset);
  } else if (!ImageResampleNearest(*this, work, mx.scale, mx.offset, my.scale, my.offset))
    for (Int y = h; --y >= 0;) {
      const Flt fy = y * my.scale + my.offset;
      for (Int x = w; --x >= 0;) {
        const Flt fx = x * mx.scale + mx.offset;
        if (scalar) work.pixelF(x, y, pixelF(Round(fx), Round(fy)));
        else work.colorF(x, y, colorF(Round(fx), Round(fy)));
      }
    }
  work.unlock();
  work.updateMipMaps(false, false);
  unlock();
  Swap(*this, work);
  ImageRecompress(hw, *this, mode, mips);
  return *this;
}

Image& Image::resize3D(Int w, Int h, Int d, FILTER_TYPE filter, Bool keep_edges) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (d < 0) d = 0;
  if (!is() || (w == _x && h == _y && d == _z) || !w || !h || !d) return *this;
  if (!lock(LOCK_READ)) return *this;
  Image work;
  if (!work.createTry(w, h, d, _type, _mode, _mipMaps <= 1 ? 1 : 0) || !work.lock(LOCK_WRITE)) {
    unlock();
    return *this;
  }
  if (ImageTypeCompressed(work.hwType())) // texel writes of block types do nothing: start from zeros
    for (Int z = 0; z < work.lz(); z++)
      std::memset(work.data() + ULong(z) * work.pitch2(), 0,
                  ULong(work.pitch()) * ULong(ImageBlocksY(work.x(), work.y(), 0, work.hwType())));
  const AxisMap mx = Mapping(_x, w, keep_edges), my = Mapping(_y, h, keep_edges), mz = Mapping(_z, d, keep_edges);
  const Bool    scalar = ImageTI[_type].channels < 2;
  for (Int z = d; --z >= 0;) {
    const Flt fz = z * mz.scale + mz.offset;
    for (Int y = h; --y >= 0;) {
      const Flt fy = y * my.scale + my.offset;
      for (Int x = w; --x >= 0;) {
        const Flt fx = x * mx.scale + mx.offset;
        if (scalar) {
          Flt v = filter == FILTER_NONE    ? pixel3DF(Round(fx), Round(fy), Round(fz))
                  : filter == FILTER_CUBIC ? pixel3DFIC(fx, fy, fz, true)
                                           : pixel3DFI(fx, fy, fz, true);
          work.pixel3DF(x, y, z, v);
        } else {
          Vec4 c = filter == FILTER_NONE    ? color3DF(Round(fx), Round(fy), Round(fz))
                   : filter == FILTER_CUBIC ? color3DFIC(fx, fy, fz, true)
                                            : color3DFI(fx, fy, fz, true);
          work.color3DF(x, y, z, c);
        }
      }
    }
  }
  work.unlock();
  work.updateMipMaps(false, false);
  unlock();
  Swap(*this, work);
  return *this;
}

// The rounded average of the four pixels of a 2x2 block, each channel
// (sum + 2) >> 2: `top` and `bottom` hold the block's two pixels of each row.
// Two channels of each pixel side by side in 16-bit lanes, so that one add
// sums two channels of two pixels and no lane carries into the next.
inline UInt BoxAverage(ULong top, ULong bottom) {
  constexpr ULong M = 0x00FF00FF00FF00FFull;
  const ULong     even = (top & M) + (bottom & M), odd = ((top >> 8) & M) + ((bottom >> 8) & M);
  UInt            e = UInt(even) + UInt(even >> 32), o = UInt(odd) + UInt(odd >> 32);
  e = ((e + 0x00020002u) >> 2) & 0x00FF00FFu;
  o = ((o + 0x00020002u) >> 2) & 0x00FF00FFu;
  return e | o << 8;
}

// downSample of 8-bit RGBA rows with every read inside, on the bytes (the
// colour channels alike in either byte order, alpha last). Four equal
// alphas weigh nothing: (sum * a + 2a) / 4a is the plain rounded average,
// which a block without an alpha bias takes whole.
template <Bool Weight, Bool Bias> void HalveRgba8(const Image& src, Image& work) {
  const Int w = work.lx(), h = work.ly();
  for (Int y = 0; y < h; y++) {
    const Byte* r0 = src.data() + ULong(2 * y) * src.pitch();
    const Byte* r1 = r0 + src.pitch();
    Byte*       o = work.data() + ULong(y) * work.pitch();
    for (Int x = 0; x < w; x++, r0 += 8, r1 += 8, o += 4) {
      if (!Bias) {
        ULong top, bottom;
        std::memcpy(&top, r0, 8);
        std::memcpy(&bottom, r1, 8);
        // The alphas are the top byte of each pixel: all four equal, or no weighing.
        if (!Weight || (!((top ^ bottom) & 0xFF000000FF000000ull) && !((top ^ (top >> 32)) & 0xFF000000ull))) {
          const UInt v = BoxAverage(top, bottom);
          std::memcpy(o, &v, 4);
          continue;
        }
      }
      const Byte *c0 = r0, *c1 = r0 + 4, *c2 = r1, *c3 = r1 + 4;
      const Int   s = c0[3] + c1[3] + c2[3] + c3[3];
      if (Weight && s > 0 && !(c0[3] == c1[3] && c0[3] == c2[3] && c0[3] == c3[3])) {
        for (Int k = 0; k < 3; k++)
          o[k] = Byte(AlphaDiv(c0[k] * c0[3] + c1[k] * c1[3] + c2[k] * c2[3] + c3[k] * c3[3] + (s >> 1), s));
      } else {
        for (Int k = 0; k < 3; k++) o[k] = Byte((c0[k] + c1[k] + c2[k] + c3[k] + 2) >> 2);
      }
      o[3] = Weight && !s ? 0 : Byte((s + 2) >> 2);
      if (Bias) {
        auto lean = [](Flt a, Flt b) { return Min(a, b) + 0.6f * (Max(a, b) - Min(a, b)); };
        o[3] = Byte(Round(lean(lean(c0[3], c1[3]), lean(c2[3], c3[3]))));
      }
    }
  }
}

void ImageHalve(const Image& src, Image& work, Bool alpha_weight, Bool alpha_bias) {
  const Int w = work.lx(), h = work.ly(), d = work.lz();
  if (src.lz() <= 1 && src.lx() >= 2 && src.ly() >= 2 && work.hwType() == src.hwType() && UInt(src.hwType() - IMAGE_B8G8R8A8) < 2) {
    // 8-bit RGBA with every read inside: the same sums on the bytes.
    if (alpha_weight) alpha_bias ? HalveRgba8<true, true>(src, work) : HalveRgba8<true, false>(src, work);
    else alpha_bias ? HalveRgba8<false, true>(src, work) : HalveRgba8<false, false>(src, work);
  } else if (src.lz() <= 1) {
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) {
        const Color c[4] = {src.color(2 * x, 2 * y), src.color(2 * x + 1, 2 * y), src.color(2 * x, 2 * y + 1),
                            src.color(2 * x + 1, 2 * y + 1)};
        Color out;
        const Int s = c[0].a + c[1].a + c[2].a + c[3].a;
        if (alpha_weight && s > 0) {
          out.r = Byte(AlphaDiv(c[0].r * c[0].a + c[1].r * c[1].a + c[2].r * c[2].a + c[3].r * c[3].a + (s >> 1), s));
          out.g = Byte(AlphaDiv(c[0].g * c[0].a + c[1].g * c[1].a + c[2].g * c[2].a + c[3].g * c[3].a + (s >> 1), s));
          out.b = Byte(AlphaDiv(c[0].b * c[0].a + c[1].b * c[1].a + c[2].b * c[2].a + c[3].b * c[3].a + (s >> 1), s));
          out.a = Byte((s + 2) >> 2);
        } else {
          out.r = Byte(Shift2(c[0].r + c[1].r + c[2].r + c[3].r + 2));
          out.g = Byte(Shift2(c[0].g + c[1].g + c[2].g + c[3].g + 2));
          out.b = Byte(Shift2(c[0].b + c[1].b + c[2].b + c[3].b + 2));
          out.a = alpha_weight ? 0 : Byte(Shift2(s + 2));
        }
        if (alpha_bias) {
          auto lean = [](Flt a, Flt b) { return Min(a, b) + 0.6f * (Max(a, b) - Min(a, b)); };
          out.a = Byte(Round(lean(lean(c[0].a, c[1].a), lean(c[2].a, c[3].a))));
        }
        work.color(x, y, out);
      }
  } else {
    for (Int z = 0; z < d; z++)
      for (Int y = 0; y < h; y++)
        for (Int x = 0; x < w; x++) {
          Int sum[4] = {0, 0, 0, 0}, weighted[3] = {0, 0, 0};
          for (Int k = 0; k < 2; k++)
            for (Int j = 0; j < 2; j++)
              for (Int i = 0; i < 2; i++) {
                const Color c = src.color3D(2 * x + i, 2 * y + j, 2 * z + k);
                sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                weighted[0] += c.r * c.a, weighted[1] += c.g * c.a, weighted[2] += c.b * c.a;
              }
          const Int s = sum[3];
          Color     out;
          if (alpha_weight && s > 0)
            out = Color(Byte((weighted[0] + (s >> 1)) / s), Byte((weighted[1] + (s >> 1)) / s),
                        Byte((weighted[2] + (s >> 1)) / s), Byte((s + 4) >> 3));
          else
            out = Color(Byte((sum[0] + 4) >> 3), Byte((sum[1] + 4) >> 3), Byte((sum[2] + 4) >> 3),
                        alpha_weight ? 0 : Byte((s + 4) >> 3));
          work.color3D(x, y, z, out);
        }
  }
}

Image& Image::downSample(Bool alpha_weight, Bool alpha_bias) {
  if (!is() || (_x <= 1 && _y <= 1 && _z <= 1)) return *this;
  ImageEditState frame;
  if (!frame.begin(*this)) return *this;
  if (!lock(LOCK_READ)) return *this;
  Image work;
  if (!work.createTry(Half(_x), Half(_y), Half(_z), _type, _mode, frame.blocks() ? 1 : frame.mipMaps) ||
      !work.lock(LOCK_WRITE)) {
    unlock();
    frame.end(*this);
    return *this;
  }
  ImageHalve(*this, work, alpha_weight, alpha_bias);
  work.unlock();
  work.updateMipMaps(false, false);
  unlock();
  Swap(*this, work);
  if (frame.blocks()) frame.end(*this);
  return *this;
}

Image& Image::downSampleNormal() {
  if (_z != 1 || (_x <= 1 && _y < 2)) return *this;
  ImageEditState frame;
  if (!frame.begin(*this)) return *this;
  if (!lock(LOCK_READ)) return *this;
  Image work;
  if (!work.createTry(Half(_x), Half(_y), 1, _type, _mode, frame.blocks() ? 1 : frame.mipMaps) ||
      !work.lock(LOCK_WRITE)) {
    unlock();
    frame.end(*this);
    return *this;
  }
  for (Int y = 0; y < work.ly(); y++)
    for (Int x = 0; x < work.lx(); x++) {
      const Color c[4] = {color(2 * x, 2 * y), color(2 * x + 1, 2 * y), color(2 * x, 2 * y + 1),
                          color(2 * x + 1, 2 * y + 1)};
      Vec n(Flt(c[0].r + c[1].r + c[2].r + c[3].r - 512), Flt(c[0].g + c[1].g + c[2].g + c[3].g - 512),
            Flt(c[0].b + c[1].b + c[2].b + c[3].b - 512));
      n.normalize();
      auto enc = [](Flt v) { Int i = Round(v * 127 + 128); return Byte(i < 0 ? 0 : i > 255 ? 255 : i); };
      work.color(x, y, Color(enc(n.x), enc(n.y), enc(n.z), Byte((c[0].a + c[1].a + c[2].a + c[3].a + 2) >> 2)));
    }
  work.unlock();
  work.updateMipMaps(false, false);
  unlock();
  Swap(*this, work);
  frame.end(*this);
  return *this;
}

namespace {
// The block of src at (x, y, z) into result's level 0 through the pixel
// reads and writes; zeros outside.
void CropPixels(const Image& src, Image& result, Int x, Int y, Int z) {
  const Int kind = src.bytePP() <= 4 ? 0 : ImageTI[src.type()].channels > 1 ? 1 : 2;
  for (Int k = 0; k < result.lz(); k++)
    for (Int j = 0; j < result.ly(); j++)
      for (Int i = 0; i < result.lx(); i++) {
        // Coordinates beyond the Int range are outside too.
        const I64 sx = I64(x) + i, sy = I64(y) + j, sz = I64(z) + k;
        const Bool inside = sx >= 0 && sy >= 0 && sz >= 0 && sx < src.x() && sy < src.y() && sz < src.lz();
        const Int  px = inside ? Int(sx) : -1, py = Int(sy), pz = inside ? Int(sz) : 0;
        if (kind == 0) result.pixel3D(i, j, k, px < 0 ? 0 : src.pixel3D(px, py, pz));
        else if (kind == 1) result.color3DF(i, j, k, px < 0 ? Vec4(0, 0, 0, 0) : src.color3DF(px, py, pz));
        else result.pixel3DF(i, j, k, px < 0 ? 0.0f : src.pixel3DF(px, py, pz));
      }
}

// The same by rows of bytes, for a result of src's own type: what the reads
// and writes above carry for every uncompressed type.
void CropBytes(const Image& src, Image& result, Int x, Int y, Int z) {
  const size_t bpp = src.bytePP();
  const I64    x0 = x > 0 ? x : 0, x1 = std::min(I64(src.x()), I64(x) + result.lx()); // the columns inside
  for (Int k = 0; k < result.lz(); k++)
    for (Int j = 0; j < result.ly(); j++) {
      Byte*     to = result.data() + size_t(k) * result.pitch2() + size_t(j) * result.pitch();
      const I64 sy = I64(y) + j, sz = I64(z) + k;
      std::memset(to, 0, size_t(result.lx()) * bpp);
      if (sy < 0 || sz < 0 || sy >= src.y() || sz >= src.lz() || x0 >= x1) continue;
      std::memcpy(to + size_t(x0 - x) * bpp,
                  src.data() + size_t(sz) * src.pitch2() + size_t(sy) * src.pitch() + size_t(x0) * bpp,
                  size_t(x1 - x0) * bpp);
    }
}
} // namespace

Image& Image::crop(Image& dest, Int x, Int y, Int z, Int w, Int h, Int d) const {
  if (!is() || (&dest == this && !x && !y && !z && w == _x && h == _y && d == _z)) return dest;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (d < 0) d = 0;
  Image        decoded;
  const Image* s = this;
  if (ImageTypeCompressed(_hwType)) {
    if (!copyTry(decoded, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR, true)) return dest;
    s = &decoded;
  }
  Image& src = const_cast<Image&>(*s); // a lock changes the lock state only
  if (!src.lock(LOCK_READ)) return dest;
  Image result;
  if (!result.createTry(w, h, d, src.type(), src.mode(), _mipMaps <= 1 ? 1 : 0) || !result.lock(LOCK_WRITE)) {
    src.unlock();
    return dest;
  }
  if (result.hwType() == src.hwType() && !ImageTypeCompressed(src.hwType())) CropBytes(src, result, x, y, z);
  else CropPixels(src, result, x, y, z);
  result.unlock();
  result.updateMipMaps(false, false);
  src.unlock();
  Swap(result, dest);
  return dest;
}

Image& Image::tile(Int range) {
  if (range < 0) return *this;
  const Int smaller = _x < _y ? _x : _y;
  if (range > smaller) range = smaller;
  if (!range || !is()) return *this;
  return ImageEditFrame(*this, LOCK_READ_WRITE, [&] {
    const Int w = _x, h = _y, add = (range + 2) >> 1;
    auto      blend = [&](const Color& a, const Color& b, Int i) {
      auto ch = [&](Int l, Int r) { return Byte((l * (range - i) + r * (i + 1) + add) / (range + 1)); };
      return Color(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a));
    };
    for (Int y = 0; y < h; y++)
      for (Int i = 0; i < range; i++) color(w - 1 - i, y, blend(color(i, y), color(w - 1 - i, y), i));
    for (Int x = 0; x < w; x++)
      for (Int i = 0; i < range; i++) color(x, h - 1 - i, blend(color(x, i), color(x, h - 1 - i), i));
  });
}
} // namespace MV
