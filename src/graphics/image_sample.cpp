// Sampling the locked level at fractional coordinates: linear and cubic
// (Catmull-Rom) interpolation of pixelF and colorF, clamping or wrapping.
#include "graphics/image.h"
#include "graphics/image_sample_axis.h"

namespace MV {
namespace {
using namespace ImageSampleAxis;

// The four reads, over any sample type T read by `get`.
template <typename T, typename Get> T Linear2D(const Image& im, Flt x, Flt y, Bool clamp, Get get) {
  // Must come before the axes are built: wrapping takes a remainder by the side, and a side of 0
  // would divide by zero.
  if (im.lx() <= 0 || im.ly() <= 0) return T{};
  // Whole coordinates fall exactly on samples, with no half-pixel shift. With lx 4, x = 3.25 gives
  // fraction 0.25 and columns 3 and 3 when clamping, 3 and 0 when wrapping.
  Axis ax = Linear(x, im.lx(), clamp), ay = Linear(y, im.ly(), clamp);
  // Blends along x within each row, then the two results along y. The four reads happen even at
  // fraction 0, so both indices must be valid.
  return Lerp1(Lerp1(get(ax.i[0], ay.i[0], 0), get(ax.i[1], ay.i[0], 0), ax.f),
               Lerp1(get(ax.i[0], ay.i[1], 0), get(ax.i[1], ay.i[1], 0), ax.f), ay.f);
}
template <typename T, typename Get> T Linear3D(const Image& im, Flt x, Flt y, Flt z, Bool clamp, Get get) {
  if (im.lx() <= 0 || im.ly() <= 0 || im.lz() <= 0) return T{};
  Axis ax = Linear(x, im.lx(), clamp), ay = Linear(y, im.ly(), clamp), az = Linear(z, im.lz(), clamp);
  T plane[2];
  for (Int k = 0; k < 2; k++)
    plane[k] = Lerp1(Lerp1(get(ax.i[0], ay.i[0], az.i[k]), get(ax.i[1], ay.i[0], az.i[k]), ax.f),
                     Lerp1(get(ax.i[0], ay.i[1], az.i[k]), get(ax.i[1], ay.i[1], az.i[k]), ax.f), ay.f);
  return Lerp1(plane[0], plane[1], az.f);
}
template <typename T, typename Get> T Cubic2D(const Image& im, Flt x, Flt y, Bool clamp, Get get) {
  if (im.lx() <= 0 || im.ly() <= 0) return T{};
  // i[0] is the sample before the floor, so the point lies between i[1] and i[2]. With lx 4, x =
  // 0.5 reads columns 0, 0, 1, 2 clamped and 3, 0, 1, 2 wrapped.
  Axis ax = Cubic(x, im.lx(), clamp), ay = Cubic(y, im.ly(), clamp);
  T row[4];
  for (Int j = 0; j < 4; j++)
    row[j] = CatmullRom(get(ax.i[0], ay.i[j], 0), get(ax.i[1], ay.i[j], 0), get(ax.i[2], ay.i[j], 0),
                        get(ax.i[3], ay.i[j], 0), ax.f);
  // The curve can overshoot its samples: 0, 1, 1, 0 at fraction 0.5 give 1.125, and the result is
  // not limited here.
  return CatmullRom(row[0], row[1], row[2], row[3], ay.f);
}
template <typename T, typename Get> T Cubic3D(const Image& im, Flt x, Flt y, Flt z, Bool clamp, Get get) {
  if (im.lx() <= 0 || im.ly() <= 0 || im.lz() <= 0) return T{};
  Axis ax = Cubic(x, im.lx(), clamp), ay = Cubic(y, im.ly(), clamp), az = Cubic(z, im.lz(), clamp);
  T slice[4];
  // Sixteen rows along x shrink to four slice values, so one call costs 64 reads against 8 for the
  // linear form.
  for (Int k = 0; k < 4; k++) {
    T row[4];
    for (Int j = 0; j < 4; j++)
      row[j] = CatmullRom(get(ax.i[0], ay.i[j], az.i[k]), get(ax.i[1], ay.i[j], az.i[k]),
                          get(ax.i[2], ay.i[j], az.i[k]), get(ax.i[3], ay.i[j], az.i[k]), ax.f);
    slice[k] = CatmullRom(row[0], row[1], row[2], row[3], ay.f);
  }
  return CatmullRom(slice[0], slice[1], slice[2], slice[3], az.f);
}
} // namespace

Flt Image::pixelFI(Flt x, Flt y, Bool clamp) const {
  // T is given explicitly because the signature has it only as the return type, where it cannot be
  // deduced.
  return Linear2D<Flt>(*this, x, y, clamp, [this](Int i, Int j, Int) { return pixelF(i, j); });
}
Flt Image::pixel3DFI(Flt x, Flt y, Flt z, Bool clamp) const {
  return Linear3D<Flt>(*this, x, y, z, clamp, [this](Int i, Int j, Int k) { return pixel3DF(i, j, k); });
}
Flt Image::pixelFIC(Flt x, Flt y, Bool clamp) const {
  return Cubic2D<Flt>(*this, x, y, clamp, [this](Int i, Int j, Int) { return pixelF(i, j); });
}
Flt Image::pixel3DFIC(Flt x, Flt y, Flt z, Bool clamp) const {
  return Cubic3D<Flt>(*this, x, y, z, clamp, [this](Int i, Int j, Int k) { return pixel3DF(i, j, k); });
}
Vec4 Image::colorFI(Flt x, Flt y, Bool clamp) const {
  return Linear2D<Vec4>(*this, x, y, clamp, [this](Int i, Int j, Int) { return colorF(i, j); });
}
Vec4 Image::color3DFI(Flt x, Flt y, Flt z, Bool clamp) const {
  return Linear3D<Vec4>(*this, x, y, z, clamp, [this](Int i, Int j, Int k) { return color3DF(i, j, k); });
}
// The Vec4 overload runs the curve on x, y, z and w separately, so one channel can overshoot
// without the others.
Vec4 Image::colorFIC(Flt x, Flt y, Bool clamp) const {
  return Cubic2D<Vec4>(*this, x, y, clamp, [this](Int i, Int j, Int) { return colorF(i, j); });
}
Vec4 Image::color3DFIC(Flt x, Flt y, Flt z, Bool clamp) const {
  return Cubic3D<Vec4>(*this, x, y, z, clamp, [this](Int i, Int j, Int k) { return color3DF(i, j, k); });
}
} // namespace MV
