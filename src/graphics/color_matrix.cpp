// The hue rotation of ColorMatrix.
#include "graphics/color_matrix.h"

#include <cmath>

namespace MV {
ColorMatrix& ColorMatrix::setHue(Flt hue) {
  auto sat = [](Flt v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
  Flt f = hue - std::floor(hue); // toward minus infinity also for negative hues
  Flt t = 3 * f;
  Flt a = 2 - sat(t) - sat(3 - t), b = 1 - sat(std::fabs(t - 1)), c = 1 - sat(std::fabs(t - 2));
  return rows(Vec(a, b, c), Vec(c, a, b), Vec(b, c, a));
}
} // namespace MV
