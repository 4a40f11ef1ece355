// The row-sharing resampler: a few source rows interpolated along x kept in
// slots by row number, each target row interpolating them along y; and the
// nearest-pixel copy.
#include "graphics/image_resample.h"

#include <cstring>
#include <vector>

#include "graphics/image_sample_axis.h"

namespace MV {
using namespace ImageSampleAxis;

namespace {
// T is the sample (Vec4 or Flt); read(x, y) gives the source's, write(x, y, v) stores one.
template <typename T, typename Read, typename Write>
void ResampleRows(Int sw, Int sh, Int w, Int h, Bool cubic, Flt sx, Flt ox, Flt sy, Flt oy, Read read, Write write) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  std::vector<Axis> ax(static_cast<size_t>(w));
  for (Int i = 0; i < w; i++) ax[size_t(i)] = cubic ? Cubic(Flt(i) * sx + ox, sw, true) : Linear(Flt(i) * sx + ox, sw, true);
  // A row's samples stay in slot row & 7: the rows one target row needs are
  // at most 4 consecutive numbers, so they never share a slot.
  struct Slot {
    Int            row = -1;
    std::vector<T> v;
  };
  Slot slots[8];
  auto row = [&](Int r) -> const T* {
    Slot& s = slots[r & 7];
    if (s.row != r) {
      s.v.resize(size_t(w));
      for (Int i = 0; i < w; i++) {
        const Axis& a = ax[size_t(i)];
        s.v[size_t(i)] = cubic ? CatmullRom(read(a.i[0], r), read(a.i[1], r), read(a.i[2], r), read(a.i[3], r), a.f)
                               : Lerp1(read(a.i[0], r), read(a.i[1], r), a.f);
      }
      s.row = r;
    }
    return s.v.data();
  };
  for (Int j = h; --j >= 0;) {
    const Flt y = Flt(j) * sy + oy;
    if (cubic) {
      const Axis ay = Cubic(y, sh, true);
      const T *  r0 = row(ay.i[0]), *r1 = row(ay.i[1]), *r2 = row(ay.i[2]), *r3 = row(ay.i[3]);
      for (Int i = w; --i >= 0;) write(i, j, CatmullRom(r0[i], r1[i], r2[i], r3[i], ay.f));
    } else {
      const Axis ay = Linear(y, sh, true);
      const T *  r0 = row(ay.i[0]), *r1 = row(ay.i[1]);
      for (Int i = w; --i >= 0;) write(i, j, Lerp1(r0[i], r1[i], ay.f));
    }
  }
}

Bool CopiesExactly(IMAGE_TYPE t) {
  switch (t) {
    case IMAGE_B8G8R8A8:
    case IMAGE_R8G8B8A8:
    case IMAGE_F32:
    case IMAGE_F32_2:
    case IMAGE_F32_3:
    case IMAGE_F32_4: return true;
    default: return false;
  }
}
} // namespace

void ImageResampleColours(const Image& src, Image& dest, Bool cubic, Flt sx, Flt ox, Flt sy, Flt oy) {
  // The 8-bit RGBA types read through the inline byte colour (the same values colorF gives).
  const Bool bytes = src.hwType() == IMAGE_B8G8R8A8 || src.hwType() == IMAGE_R8G8B8A8;
  ResampleRows<Vec4>(
      src.lx(), src.ly(), dest.lx(), dest.ly(), cubic, sx, ox, sy, oy,
      [&](Int x, Int y) { return bytes ? src.color(x, y).asVec4() : src.colorF(x, y); },
      [&](Int x, Int y, const Vec4& c) { dest.colorF(x, y, c); });
}

void ImageResampleScalars(const Image& src, Image& dest, Bool cubic, Flt sx, Flt ox, Flt sy, Flt oy) {
  // 32-bit floats read straight from their rows (the values pixelF gives).
  const Bool floats = src.hwType() == IMAGE_F32;
  ResampleRows<Flt>(
      src.lx(), src.ly(), dest.lx(), dest.ly(), cubic, sx, ox, sy, oy,
      [&](Int x, Int y) {
        if (!floats) return src.pixelF(x, y);
        Flt v;
        std::memcpy(&v, src.data() + size_t(y) * src.pitch() + size_t(x) * 4, 4);
        return v;
      },
      [&](Int x, Int y, Flt v) {
        if (dest.hwType() == IMAGE_F32) std::memcpy(dest.data() + size_t(y) * dest.pitch() + size_t(x) * 4, &v, 4);
        else dest.pixelF(x, y, v);
      });
}

Bool ImageResampleNearest(const Image& src, Image& dest, Flt sx, Flt ox, Flt sy, Flt oy) {
  if (!CopiesExactly(src.hwType()) || dest.hwType() != src.hwType()) return false;
  const Int w = dest.lx(), h = dest.ly(), sw = src.lx(), sh = src.ly(), bpp = src.bytePP();
  if (w <= 0 || h <= 0) return true;
  std::vector<Int> cols(static_cast<size_t>(w));
  for (Int i = 0; i < w; i++) cols[size_t(i)] = Round(Flt(i) * sx + ox);
  for (Int j = h; --j >= 0;) {
    const Int r = Round(Flt(j) * sy + oy);
    Byte*     to = dest.data() + size_t(j) * dest.pitch();
    if (r < 0 || r >= sh) {
      std::memset(to, 0, size_t(w) * size_t(bpp));
      continue;
    }
    const Byte* from = src.data() + size_t(r) * src.pitch();
    for (Int i = 0; i < w; i++) {
      const Int c = cols[size_t(i)];
      if (c >= 0 && c < sw) std::memcpy(to + size_t(i) * bpp, from + size_t(c) * bpp, size_t(bpp));
      else std::memset(to + size_t(i) * bpp, 0, size_t(bpp));
    }
  }
  return true;
}
} // namespace MV
