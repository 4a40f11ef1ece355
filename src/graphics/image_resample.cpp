// The row-sharing resampler: a few source rows interpolated along x kept in
// slots by row number, each target row interpolating them along y.
#include "graphics/image_resample.h"

#include <vector>

#include "graphics/image_sample_axis.h"

namespace MV {
using namespace ImageSampleAxis;

void ImageResampleColours(const Image& src, Image& dest, Bool cubic, Flt sx, Flt ox, Flt sy, Flt oy) {
  const Int w = dest.lx(), h = dest.ly(), sw = src.lx(), sh = src.ly();
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  std::vector<Axis> ax(static_cast<size_t>(w));
  for (Int i = 0; i < w; i++) ax[size_t(i)] = cubic ? Cubic(Flt(i) * sx + ox, sw, true) : Linear(Flt(i) * sx + ox, sw, true);
  // The 8-bit RGBA types read through the inline byte colour (the same values colorF gives).
  const Bool bytes = src.hwType() == IMAGE_B8G8R8A8 || src.hwType() == IMAGE_R8G8B8A8;
  auto       read = [&](Int x, Int y) { return bytes ? src.color(x, y).asVec4() : src.colorF(x, y); };
  // A row's samples stay in slot row & 7: the rows one target row needs are
  // at most 4 consecutive numbers, so they never share a slot.
  struct Slot {
    Int               row = -1;
    std::vector<Vec4> v;
  };
  Slot slots[8];
  auto row = [&](Int r) -> const Vec4* {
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
      const Axis  ay = Cubic(y, sh, true);
      const Vec4 *r0 = row(ay.i[0]), *r1 = row(ay.i[1]), *r2 = row(ay.i[2]), *r3 = row(ay.i[3]);
      for (Int i = w; --i >= 0;) dest.colorF(i, j, CatmullRom(r0[i], r1[i], r2[i], r3[i], ay.f));
    } else {
      const Axis  ay = Linear(y, sh, true);
      const Vec4 *r0 = row(ay.i[0]), *r1 = row(ay.i[1]);
      for (Int i = w; --i >= 0;) dest.colorF(i, j, Lerp1(r0[i], r1[i], ay.f));
    }
  }
}
} // namespace MV
