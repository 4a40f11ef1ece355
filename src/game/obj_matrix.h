// Matrices of world objects: the placement with unit axes that most
// classes keep, and its drawn form with the axes scaled.
#pragma once
#include "math/matrix.h"

namespace MV::Game {
inline Matrix UnitAxes(const Matrix& m) {
  Matrix u = m;
  u.x.normalize(), u.y.normalize(), u.z.normalize();
  return u;
}
inline Matrix ScaledAxes(const Matrix& m, Flt scale) {
  Matrix s = m;
  s.x *= scale, s.y *= scale, s.z *= scale;
  return s;
}
} // namespace MV::Game
