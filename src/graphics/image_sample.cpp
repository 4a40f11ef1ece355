// Sampling the locked level at fractional coordinates: linear and cubic
// (Catmull-Rom) interpolation of pixelF and colorF, clamping or wrapping.
#include "graphics/image.h"
#include "math/scalar.h"

namespace MV {
namespace {
// One axis: the sample indices and the fraction. A coordinate that is no
// number counts as 0; infinite ones saturate to the farthest integer
// (Floor goes through the saturating Trunc), before clamping or wrapping.
struct Axis {
  Int i[4];
  Flt f;
};

Axis Linear(Flt c, Int n, Bool clamp) {
  Axis a;
  if (c != c) c = 0;
  Int fl = Floor(c);
  a.f = Inf(c) ? 0 : c - Flt(fl);
  if (!(a.f >= 0 && a.f < 1)) a.f = 0; // beyond 2^24 the fraction is lost anyway
  if (clamp) {
    a.i[0] = Mid(fl, 0, n - 1);
    a.i[1] = Int(fl < INT_MAX ? Mid(fl + 1, 0, n - 1) : n - 1);
  } else {
    a.i[0] = Mod(fl, n);
    a.i[1] = (a.i[0] + 1) % n;
  }
  return a;
}

Axis Cubic(Flt c, Int n, Bool clamp) {
  Axis a;
  if (c != c) c = 0;
  Int fl = Floor(c);
  a.f = Inf(c) ? 0 : c - Flt(fl);
  if (!(a.f >= 0 && a.f < 1)) a.f = 0;
  if (clamp) {
    for (Int k = 0; k < 4; k++) {
      I64 v = I64(fl) - 1 + k; // in 64 bits: fl may be INT_MIN or INT_MAX
      a.i[k] = Int(v < 0 ? 0 : v > n - 1 ? n - 1 : v);
    }
  } else {
    a.i[0] = Int((I64(fl) - 1) % n);
    if (a.i[0] < 0) a.i[0] += n;
    for (Int k = 1; k < 4; k++) a.i[k] = (a.i[0] + k) % n;
  }
  return a;
}

inline Flt Lerp1(Flt a, Flt b, Flt f) { return (1 - f) * a + f * b; }
inline Vec4 Lerp1(const Vec4& a, const Vec4& b, Flt f) { return a * (1 - f) + b * f; }
// Catmull-Rom through p0..p3 at t.
inline Flt CatmullRom(Flt p0, Flt p1, Flt p2, Flt p3, Flt t) {
  return p1 + t * (0.5f * (p2 - p0) + t * (p0 - 2.5f * p1 + 2 * p2 - 0.5f * p3 + t * (0.5f * (p3 - p0) + 1.5f * (p1 - p2))));
}
inline Vec4 CatmullRom(const Vec4& p0, const Vec4& p1, const Vec4& p2, const Vec4& p3, Flt t) {
  return Vec4(CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t),
              CatmullRom(p0.z, p1.z, p2.z, p3.z, t), CatmullRom(p0.w, p1.w, p2.w, p3.w, t));
}

// The four reads, over any sample type T read by `get`.
template <typename T, typename Get> T Linear2D(const Image& im, Flt x, Flt y, Bool clamp, Get get) {
  if (im.lx() <= 0 || im.ly() <= 0) return T{};
  Axis ax = Linear(x, im.lx(), clamp), ay = Linear(y, im.ly(), clamp);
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
  Axis ax = Cubic(x, im.lx(), clamp), ay = Cubic(y, im.ly(), clamp);
  T row[4];
  for (Int j = 0; j < 4; j++)
    row[j] = CatmullRom(get(ax.i[0], ay.i[j], 0), get(ax.i[1], ay.i[j], 0), get(ax.i[2], ay.i[j], 0),
                        get(ax.i[3], ay.i[j], 0), ax.f);
  return CatmullRom(row[0], row[1], row[2], row[3], ay.f);
}
template <typename T, typename Get> T Cubic3D(const Image& im, Flt x, Flt y, Flt z, Bool clamp, Get get) {
  if (im.lx() <= 0 || im.ly() <= 0 || im.lz() <= 0) return T{};
  Axis ax = Cubic(x, im.lx(), clamp), ay = Cubic(y, im.ly(), clamp), az = Cubic(z, im.lz(), clamp);
  T slice[4];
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
Vec4 Image::colorFIC(Flt x, Flt y, Bool clamp) const {
  return Cubic2D<Vec4>(*this, x, y, clamp, [this](Int i, Int j, Int) { return colorF(i, j); });
}
Vec4 Image::color3DFIC(Flt x, Flt y, Flt z, Bool clamp) const {
  return Cubic3D<Vec4>(*this, x, y, z, clamp, [this](Int i, Int j, Int k) { return color3DF(i, j, k); });
}
} // namespace MV
