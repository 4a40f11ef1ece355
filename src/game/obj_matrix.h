// Matrices of world objects: the placement with unit axes that most
// classes keep (drawn with the axes scaled: Matrix::scaleOrn).
#pragma once
#include "math/matrix.h"

namespace MV::Game {
inline Matrix UnitAxes(const Matrix& m) {
  Matrix u = m;
  u.x.normalize(), u.y.normalize(), u.z.normalize();
  return u;
}
} // namespace MV::Game
