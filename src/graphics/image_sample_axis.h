// The axes of sampling shared by the pixel reads at fractional coordinates
// and the resampling loops that reproduce them row by row: the sample
// indices and fraction of a coordinate, and the two interpolations.
#pragma once
#include "math/scalar.h"
#include "math/vec4.h"

namespace MV::ImageSampleAxis {
// One axis: the sample indices and the fraction. A coordinate that is no
// number counts as 0; infinite ones saturate to the farthest integer
// (Floor goes through the saturating Trunc), before clamping or wrapping.
struct Axis {
  Int i[4];
  Flt f;
};

inline Axis Linear(Flt c, Int n, Bool clamp) {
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

inline Axis Cubic(Flt c, Int n, Bool clamp) {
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
} // namespace MV::ImageSampleAxis
