// The matrix setters that take boxes (declared with Matrix).
#include "math/box.h"
#include "math/matrix.h"

namespace MV {
Matrix& Matrix::set(const Box& from, const Box& to) {
  Vec s = to.size() / from.size();
  Matrix3::setScale(s);
  // Scaling acts before translation: from 2..4 to 10..14 gives s = 2 and pos = 6, so 2 lands on
  // 10.
  pos = to.min - from.min * s;
  return *this;
}

namespace {
Matrix& SetNormalize(Matrix& m, const Box& b, Int axis) {
  // An extent of EPS or less keeps scale 1, so a flat box is only centred.
  Flt w = b.max[axis] - b.min[axis], c = w > EPS ? 1 / w : 1;
  m.Matrix3::setScale(c);
  m.pos = -b.center() * c;
  return m;
}
} // namespace

Matrix& Matrix::setNormalizeX(const Box& b) { return SetNormalize(*this, b, 0); }
Matrix& Matrix::setNormalizeY(const Box& b) { return SetNormalize(*this, b, 1); }
Matrix& Matrix::setNormalizeZ(const Box& b) { return SetNormalize(*this, b, 2); }
Matrix& Matrix::setNormalize(const Box& b) {
  Vec s = b.size();
  // Dividing by the longest side keeps the others within 1; ties favour x, then y.
  Int axis = (s.x >= s.y && s.x >= s.z) ? 0 : (s.y >= s.x && s.y >= s.z) ? 1 : 2;
  return SetNormalize(*this, b, axis);
}
} // namespace MV
