/*
 * Builds, measures, inverts and rotates 3x3 matrices whose rows are the images of the three axes.
 * The setRotate functions write a rotation from scratch, while the rotate functions multiply one
 * on after the present contents, so an earlier step acts on a vector first. Single-axis turns
 * update each row directly; turns about two axes or a free axis go through a temporary matrix and
 * mul. Results that read several rows are gathered in locals before the first write, which lets
 * the destination be an operand.
 */
#include "math/matrix3.h"

namespace MV {
// --- inverses and division ---------------------------------------------------------------
Matrix3& Matrix3::inverse(Matrix3& dest, Bool normalized) const {
  // All nine components are copied before dest is written, because the in-place overload passes
  // *this as dest.
  Vec tx(x.x, y.x, z.x), ty(x.y, y.y, z.y), tz(x.z, y.z, z.z);
  if (!normalized) { // divide each source column by its squared length (no check for 0)
    tx *= 1 / Dot(tx, tx);
    ty *= 1 / Dot(ty, ty);
    tz *= 1 / Dot(tz, tz);
  }
  dest.x = tx; dest.y = ty; dest.z = tz;
  return dest;
}

void Matrix3::inverseNonOrthogonal(Matrix3& dest) const {
  // Expansion along the first column; the three brackets are the same cofactors that make up rx
  // below.
  Flt det = z.x * (x.y * y.z - x.z * y.y) + y.x * (x.z * z.y - x.y * z.z) + x.x * (y.y * z.z - y.z * z.y);
  if (det == 0) return;
  Vec rx(y.y * z.z - y.z * z.y, x.z * z.y - x.y * z.z, x.y * y.z - x.z * y.y),
      ry(y.z * z.x - y.x * z.z, x.x * z.z - x.z * z.x, x.z * y.x - x.x * y.z),
      rz(y.x * z.y - y.y * z.x, x.y * z.x - x.x * z.y, x.x * y.y - x.y * y.x);
  dest.x = rx / det; dest.y = ry / det; dest.z = rz / det;
}

void Matrix3::div(const Matrix3& m, Matrix3& dest, Bool normalized) const {
  // When dest is m, writing the first row would destroy an axis that the next rows still need, so
  // that case takes the temporary below. dest may be this, since the three dots of a row are
  // computed before set stores them.
  if (normalized && &m != &dest) { // this * transpose(m); each row only reads itself
    dest.x.set(Dot(x, m.x), Dot(x, m.y), Dot(x, m.z));
    dest.y.set(Dot(y, m.x), Dot(y, m.y), Dot(y, m.z));
    dest.z.set(Dot(z, m.x), Dot(z, m.y), Dot(z, m.z));
    return;
  }
  Matrix3 t;
  m.inverse(t, normalized);
  mul(t, dest);
}

// --- measures and decomposition -------------------------------------------------------------
Flt Matrix3::avgScale() const { return (x.length() + y.length() + z.length()) * 0.33333334f; }
// Comparing squared lengths leaves a single square root to take.
Flt Matrix3::maxScale() const { return Sqrt(Max(Dot(x, x), Dot(y, y), Dot(z, z))); }

// Peels the rotations off in reverse order: Y was applied last, so it is found and undone first,
// then X, and what remains is the Z turn. Works on a copy.
Vec Matrix3::angles() const {
  Matrix3 c = *this;
  Vec a;
  // The z row of a Z, X, Y product is (sin y * cos x, -sin x, cos y * cos x), as in setRotateXY,
  // so its x and z components give the Y angle. Angle measures from the first component, hence the
  // quarter turn minus it: a z row of (1, 0, 0) gives a.y = PI/2.
  a.y = AngleNormalize(1.5707964f - Angle(Vec2(c.z.x, c.z.z)));
  c.rotateY(-a.y);
  // With Y undone the z row is (0, -sin x, cos x), hence the minus sign.
  a.x = -Angle(Vec2(c.z.z, c.z.y));
  c.rotateX(-a.x);
  a.z = Angle(Vec2(c.x.x, c.x.y));
  return a;
}

// The rotation axis from the antisymmetric part; a zero one means no turn or a
// half turn, whose axis comes from the symmetric part.
static Flt AxisAngle(const Matrix3& src, Vec* axis_out, Bool normalized, Bool need_axis) {
  Matrix3 n;
  const Matrix3* m = &src;
  // The sums below equal sines and cosines only for unit axes, so a scaled source is normalized in
  // a copy and src stays as it was.
  if (!normalized) { n = src; n.normalize(); m = &n; }
  // For a turn by a about the unit axis n this is 2 * sin(a) * n. A quarter turn about Z has x.y =
  // 1 and y.x = -1, giving (0, 0, 2).
  Vec axis(m->y.z - m->z.y, m->z.x - m->x.z, m->x.y - m->y.x);
  if (axis.normalize() != 0) {
    if (axis_out) *axis_out = axis;
    // The diagonal sums to 1 + 2 * cos(a). The result lies in 0..PI, so a negative turn is
    // reported as a positive one about the opposite axis.
    return Acos((m->x.x + m->y.y + m->z.z - 1) * 0.5f);
  }
  if (m->x.x >= 0.999f) {
    if (axis_out) axis_out->set(1, 0, 0);
    return 0;
  }
  if (need_axis) {
    // In a half turn about n the diagonal holds 2 * n.x * n.x - 1 and so on, so xx is n.x squared
    // and xy is n.x * n.y. The signs of the axis are free, as n and -n give the same half turn.
    Flt xx = (m->x.x + 1) * 0.5f, yy = (m->y.y + 1) * 0.5f, zz = (m->z.z + 1) * 0.5f,
        xy = (m->y.x + m->x.y) * 0.25f, xz = (m->x.z + m->z.x) * 0.25f, yz = (m->z.y + m->y.z) * 0.25f;
    // The largest square is chosen so that the division is by a root well away from 0. A half turn
    // about Y has the diagonal (-1, 1, -1): yy = 1 and the others 0, so the axis is (0, 1, 0).
    if (xx > yy && xx > zz) {
      if (xx < EPS) axis.set(0, 0.70710677f, 0.70710677f);
      else { Flt s = Sqrt(xx); axis.set(s, xy / s, xz / s); }
    } else if (yy > zz) {
      if (yy < EPS) axis.set(0.70710677f, 0, 0.70710677f);
      else { Flt s = Sqrt(yy); axis.set(xy / s, s, yz / s); }
    } else {
      if (zz < EPS) axis.set(0.70710677f, 0.70710677f, 0);
      else { Flt s = Sqrt(zz); axis.set(xz / s, yz / s, s); }
    }
    *axis_out = axis;
  }
  return PI;
}
Vec Matrix3::axis(Bool normalized) const { Vec a; AxisAngle(*this, &a, normalized, true); return a; }
Flt Matrix3::angle(Bool normalized) const { return AxisAngle(*this, null, normalized, false); }
Flt Matrix3::axisAngle(Vec& axis, Bool normalized) const { return AxisAngle(*this, &axis, normalized, true); }

// Undoes convert(Vec2) for perpendicular axes; any part of v along z is dropped.
Vec2 Matrix3::convert(const Vec& v, Bool normalized) const {
  Vec2 r(Dot(v, x), Dot(v, y));
  if (!normalized) { r.x /= Dot(x, x); r.y /= Dot(y, y); }
  return r;
}

// --- setters ----------------------------------------------------------------------------------
Matrix3& Matrix3::setRotateX(Flt angle) {
  Flt s, c; SinAndCos(s, c, angle);
  x.set(1, 0, 0); y.set(0, c, s); z.set(0, -s, c);
  return *this;
}
Matrix3& Matrix3::setRotateY(Flt angle) {
  Flt s, c; SinAndCos(s, c, angle);
  // A positive angle turns z towards x.
  x.set(c, 0, -s); y.set(0, 1, 0); z.set(s, 0, c);
  return *this;
}
Matrix3& Matrix3::setRotateZ(Flt angle) {
  Flt s, c; SinAndCos(s, c, angle);
  // A positive angle turns x towards y.
  x.set(c, s, 0); y.set(-s, c, 0); z.set(0, 0, 1);
  return *this;
}
Matrix3& Matrix3::setRotateXY(Flt x_angle, Flt y_angle) {
  Flt sa, ca, sb, cb;
  SinAndCos(sa, ca, x_angle);
  SinAndCos(sb, cb, y_angle);
  // The product setRotateX * setRotateY written out.
  x.set(cb, 0, -sb); y.set(sb * sa, ca, cb * sa); z.set(sb * ca, -sa, cb * ca);
  return *this;
}
// The axis must have unit length, otherwise the rows are not orthonormal.
Matrix3& Matrix3::setRotate(const Vec& n, Flt angle) {
  Flt s, c; SinAndCos(s, c, angle);
  Flt t = 1 - c;
  x.set(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y);
  y.set(t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x);
  z.set(t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c);
  return *this;
}
// x = Cross(y, z) keeps the axes right-handed, so y and z have to be set first.
Matrix3& Matrix3::setDir(const Vec& dir) { z = dir; y = PerpN(dir); x = Cross(y, z); return *this; }
Matrix3& Matrix3::setUp(const Vec& up) { y = up; z = PerpN(up); x = Cross(y, z); return *this; }
// up is not made perpendicular to dir, and x takes its length from both.
Matrix3& Matrix3::setDir(const Vec& dir, const Vec& up) { z = dir; y = up; x = Cross(y, z); return *this; }
Matrix3& Matrix3::setDir(const Vec& dir, const Vec& up, const Vec& right) {
  z = dir; y = up; x = right;
  return *this;
}
Matrix3& Matrix3::setOrient(DIR_ENUM dir) {
  switch (dir) {
    case DIR_RIGHT:   x.set(0, 0, -1); y.set(0, 1, 0);  break;
    case DIR_LEFT:    x.set(0, 0, 1);  y.set(0, 1, 0);  break;
    case DIR_UP:      x.set(1, 0, 0);  y.set(0, 0, -1); break;
    case DIR_DOWN:    x.set(1, 0, 0);  y.set(0, 0, 1);  break;
    case DIR_FORWARD: x.set(1, 0, 0);  y.set(0, 1, 0);  break;
    case DIR_BACK:    x.set(-1, 0, 0); y.set(0, 1, 0);  break;
    // Returns before VecDir is indexed, so DIR_NUM and other values never read past the table.
    default: return identity();
  }
  // Each x above equals Cross(y, z) for this z, so the result is a right-handed rotation.
  z = VecDir[dir];
  return *this;
}

// --- rotating in place --------------------------------------------------------------------------
// One row times an elementary rotation.
static inline void RotX(Vec& r, Flt s, Flt c) { Flt y = r.y * c - r.z * s; r.z = r.y * s + r.z * c; r.y = y; }
// The new x waits in a local because r.z still needs the old one; RotX and RotZ do the same.
static inline void RotY(Vec& r, Flt s, Flt c) { Flt x = r.x * c + r.z * s; r.z = r.z * c - r.x * s; r.x = x; }
static inline void RotZ(Vec& r, Flt s, Flt c) { Flt x = r.x * c - r.y * s; r.y = r.x * s + r.y * c; r.x = x; }

Matrix3& Matrix3::rotateX(Flt angle) {
  if (angle == 0) return *this;
  Flt s, c; SinAndCos(s, c, angle);
  RotX(x, s, c); RotX(y, s, c); RotX(z, s, c);
  return *this;
}
Matrix3& Matrix3::rotateY(Flt angle) {
  if (angle == 0) return *this;
  Flt s, c; SinAndCos(s, c, angle);
  RotY(x, s, c); RotY(y, s, c); RotY(z, s, c);
  return *this;
}
Matrix3& Matrix3::rotateZ(Flt angle) {
  if (angle == 0) return *this;
  Flt s, c; SinAndCos(s, c, angle);
  RotZ(x, s, c); RotZ(y, s, c); RotZ(z, s, c);
  return *this;
}
Matrix3& Matrix3::rotateXY(Flt x_angle, Flt y_angle) {
  if (x_angle == 0 && y_angle == 0) return *this;
  // r is complete before mul changes any row.
  Matrix3 r; r.setRotateXY(x_angle, y_angle);
  return mul(r);
}
Matrix3& Matrix3::rotate(const Vec& axis, Flt angle) {
  if (angle == 0) return *this;
  Matrix3 r; r.setRotate(axis, angle);
  return mul(r);
}
// setRotate needs a unit axis and the row may be scaled, hence !x.
Matrix3& Matrix3::rotateXVec(Flt angle) { return angle == 0 ? *this : rotate(!x, angle); }
Matrix3& Matrix3::rotateYVec(Flt angle) { return angle == 0 ? *this : rotate(!y, angle); }
Matrix3& Matrix3::rotateZVec(Flt angle) { return angle == 0 ? *this : rotate(!z, angle); }

// The axis that turns from towards to. Opposite directions have no cross
// product; any axis perpendicular to from turns one into the other.
static Vec TurnAxis(const Vec& from, const Vec& to) {
  Vec axis = CrossN(from, to);
  if (!axis.any()) axis = PerpN(from);
  return axis;
}
Matrix3& Matrix3::setRotation(const Vec& from, const Vec& to, Flt blend, Flt roll) {
  // The roll comes first because turning about from leaves from in place, so the turn below still
  // starts there.
  if (roll != 0) setRotate(from, roll); else identity();
  // With from = (0, 0, 1), to = (1, 0, 0) and blend = 0.5 the turn is PI/4 about (0, 1, 0), taking
  // from to about (0.707, 0, 0.707).
  Flt a = AbsAngleBetween(from, to) * blend;
  if (a > EPS) rotate(TurnAxis(from, to), a);
  return *this;
}

// --- scaling in place ---------------------------------------------------------------------------
Matrix3& Matrix3::scale(const Vec& dir, Flt s) {
  // Each row already holds its part along dir once, so only s - 1 times that part is added. With
  // dir = (1, 0, 0) and s = 3 the row (2, 1, 0) gains 2 * 2 and becomes (6, 1, 0).
  Flt k = s - 1;
  x += dir * (Dot(x, dir) * k);
  y += dir * (Dot(y, dir) * k);
  z += dir * (Dot(z, dir) * k);
  return *this;
}
Matrix3& Matrix3::scalePlane(const Vec& nrm, Flt s) {
  scale(s);
  if (s != 0) {
    // Takes the uniform scale back along the normal. With s = 2 and nrm = (0, 1, 0) the row (1, 1,
    // 0) is first (2, 2, 0), then k = -0.5 makes it (2, 1, 0).
    Flt k = 1 / s - 1;
    x += nrm * (Dot(x, nrm) * k);
    y += nrm * (Dot(y, nrm) * k);
    z += nrm * (Dot(z, nrm) * k);
  }
  return *this;
}
// A zero axis stops the work and leaves the scaled identity.
Matrix3& Matrix3::normalize(Flt length) { return normalize(Vec(length)); }
Matrix3& Matrix3::normalize(const Vec& length) {
  // setScale replaces all three rows, including those already resized.
  if (!x.setLength(length.x) || !y.setLength(length.y) || !z.setLength(length.z)) setScale(length);
  return *this;
}
} // namespace MV
