// Lab through XYZ to sRGB with the sRGB transfer curve; CMYK by the simple
// ink product.
#include "graphics/color_space.h"

#include <cmath>

namespace MV {
namespace {
Byte Unit255(Dbl v) {
  if (!(v > 0)) return 0; // NaN too
  if (v >= 1) return 255;
  return Byte(std::lround(v * 255));
}
// Negative values, from colours outside the sRGB range, take the linear branch, so pow never sees
// them; Unit255 then turns them into 0.
Dbl Srgb(Dbl v) { return v > 0.0031308 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v; }
Dbl LabCurve(Dbl f) {
  Dbl f3 = f * f * f;
  return f3 > 0.008856 ? f3 : (f - 16.0 / 116) / 7.787;
}
} // namespace

Color XyzToRgb(Flt X, Flt Y, Flt Z) {
  const Dbl x = X / 100.0, y = Y / 100.0, z = Z / 100.0;
  const Dbl r = 3.2406 * x - 1.5372 * y - 0.4986 * z, g = -0.9689 * x + 1.8758 * y + 0.0415 * z,
            b = 0.0557 * x - 0.2040 * y + 1.0570 * z;
  return Color(Unit255(Srgb(r)), Unit255(Srgb(g)), Unit255(Srgb(b)), 255);
}

// Undoes the Lab curve per axis and scales by the white point: l = 100 with a = b = 0 gives
// 95.047, 100, 108.883, which is white.
Color LabToRgb(Flt l, Flt a, Flt b) {
  const Dbl fy = (l + 16.0) / 116, fx = fy + a / 500.0, fz = fy - b / 200.0;
  return XyzToRgb(Flt(95.047 * LabCurve(fx)), Flt(100 * LabCurve(fy)), Flt(108.883 * LabCurve(fz)));
}

// Each ink and black multiply what light remains, so k = 1 is black whatever the others are.
Color CmykToRgb(Flt c, Flt m, Flt y, Flt k) {
  return Color(Unit255((1.0 - c) * (1.0 - k)), Unit255((1.0 - m) * (1.0 - k)), Unit255((1.0 - y) * (1.0 - k)), 255);
}
} // namespace MV
