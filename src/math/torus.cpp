#include "math/torus.h"

#include "base/str.h"
#include "math/matrix.h"

namespace MV {
Str Torus::asText() const { return S + "MainRadius: " + R + ", TubeRadius: " + r + ", Pos: " + pos + ", Up: " + up; }

Torus& Torus::operator*=(const Matrix3& m) {
  pos *= m;
  up *= m;
  up.normalize();
  Flt s = m.maxScale();
  R *= s;
  r *= s;
  return *this;
}
// The axes, then the translation: a point times a matrix adds m.pos last.
Torus& Torus::operator*=(const Matrix& m) {
  *this *= m.orn();
  pos += m.pos;
  return *this;
}
} // namespace MV
