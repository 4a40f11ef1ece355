/*
 * Turns, scales and transforms a facing direction and an up vector, rebuilding the third axis by
 * cross product when needed. The turns and the transposed inverse rely on both being unit length
 * and perpendicular. Relative orientations go through the parent's inverse.
 */
#include "math/orient.h"

namespace MV {
Matrix3::Matrix3(const Orient& o) : x(o.cross()), y(o.perp), z(o.dir) {}
Matrix::Matrix(const OrientP& o) : Matrix3(static_cast<const Orient&>(o)), pos(o.pos) {}

Orient& Orient::fixPerp() {
  // Needs a unit dir: with dir (0,0,1), perp (0,3,4) projects to (0,3,0), then normalises to
  // (0,1,0).
  perp = PointOnPlane(perp, dir);
  if (!perp.normalize()) perp = PerpN(dir);
  return *this;
}

Bool Orient::fix() {
  if (!dir.normalize()) return false;
  fixPerp();
  return true;
}

Orient& Orient::operator*=(const Vec& s) {
  dir *= s;
  perp *= s;
  if (dir.normalize()) fixPerp();
  return *this;
}

Orient& Orient::transform(const Matrix3& m, Bool normalized) {
  dir *= m;
  perp *= m;
  if (!normalized) { dir.normalize(); perp.normalize(); }
  return *this;
}

Orient& Orient::operator/=(const Matrix3& m) {
  dir.div(m, false).normalize();
  perp.div(m, false).normalize();
  return *this;
}

Matrix3& Orient::inverse(Matrix3& dest) const {
  Vec x = cross();
  dest.x.set(x.x, perp.x, dir.x);
  dest.y.set(x.y, perp.y, dir.y);
  dest.z.set(x.z, perp.z, dir.z);
  return dest;
}

Orient& Orient::rotateDir(Flt angle) {
  if (angle) {
    Flt s, c;
    SinAndCos(s, c, angle);
    perp = perp * c - cross() * s;
  }
  return *this;
}

Orient& Orient::rotatePerp(Flt angle) {
  if (angle) {
    Flt s, c;
    SinAndCos(s, c, angle);
    dir = dir * c + cross() * s;
  }
  return *this;
}

Orient& Orient::rotateCross(Flt angle) {
  if (angle) {
    Flt s, c;
    SinAndCos(s, c, angle);
    // The old dir is kept because perp is computed after dir is overwritten.
    Vec d = dir;
    dir = d * c - perp * s;
    perp = d * s + perp * c;
  }
  return *this;
}

AxisRoll& AxisRoll::from(const Orient& start, const Orient& result) {
  axis = Cross(start.dir, result.dir);
  axis.setLength(AbsAngleBetween(start.dir, result.dir));
  Matrix3 r;
  r.setRotate(!axis, axis.length());
  Orient s = start * r;
  Matrix3 m(s);
  // Both up vectors are measured in the x-y plane of the swung start, so the difference is the
  // roll still left.
  roll = AngleNormalize(Angle(result.perp, m.x, m.y) - Angle(s.perp, m.x, m.y));
  return *this;
}

AxisRoll& AxisRoll::transform(const Matrix3& m) {
  Flt length = axis.length();
  axis *= m;
  axis.setLength(length);
  return *this;
}

Orient RelativeOrient(const Orient& o, const Orient* parent) {
  if (!parent) return o;
  Matrix3 inv;
  // An orthonormal o equal to its parent gives the identity, dir (0,0,1).
  return o * parent->inverse(inv);
}

Orient TransformOrient(const Orient& o, const Matrix3& m, const Orient* parent, const Matrix3* parent_m) {
  Orient r = o * m;
  if (parent && parent_m) {
    // The parent is moved first, so r is told relative to its new orientation.
    Orient frame = *parent * *parent_m;
    r = RelativeOrient(r, &frame);
  }
  return r;
}
} // namespace MV
