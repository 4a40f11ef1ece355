// ColorMatrix: a Matrix used as a colour transform. Output channel i (red,
// green, blue for i = 0, 1, 2) is the dot product of row i (x, y, z) with
// the input colour, plus pos[i].
#pragma once
#include "math/matrix.h"

namespace MV {
struct ColorMatrix : Matrix {
  // Every channel unchanged: the identity, position 0.
  ColorMatrix& setRGB() { identity(); return *this; }
};
} // namespace MV
