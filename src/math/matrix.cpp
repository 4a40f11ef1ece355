/*
 * Composes, divides, inverts and reshapes affine transforms held as three axes plus a position,
 * with row vectors, so the right-hand factor acts last. The 3x3 base handles the axes, and the
 * code here works out the matching position. Since a destination may also be an operand, values
 * still needed are read or copied before they are overwritten. The closing function turns two
 * poses into linear and angular velocity.
 */
#include "math/matrix.h"

#include "math/matrix4.h"
#include "math/plane.h"

namespace MV {
// --- products --------------------------------------------------------------------------------
void Matrix::mul(const Matrix& m, Matrix4& dest) const {
  Matrix r; mul(m, r);
  dest = Matrix4(r);
}
void Matrix::mul(const Matrix4& m, Matrix4& dest) const {
  // The axes are directions and take no part of m.pos; only the position row adds it. All four
  // rows are built before any is stored, so dest may be m.
  Vec4 rx = m.x * x.x + m.y * x.y + m.z * x.z, ry = m.x * y.x + m.y * y.y + m.z * y.z,
       rz = m.x * z.x + m.y * z.y + m.z * z.z, rp = m.x * pos.x + m.y * pos.y + m.z * pos.z + m.pos;
  dest.x = rx; dest.y = ry; dest.z = rz; dest.pos = rp;
}

// Moving p to the origin first makes the transform act about p instead of the world origin.
Matrix& Matrix::transformAtPos(const Vec& p, const Matrix3& m) { pos -= p; mul(m); pos += p; return *this; }
Matrix& Matrix::transformAtPos(const Vec& p, const Matrix& m) { pos -= p; mul(m); pos += p; return *this; }
Matrix& Matrix::setTransformAtPos(const Vec& p, const Matrix3& m) {
  Vec np = -p * m; // m may be this
  orn() = m;
  pos = np + p;
  return *this;
}
Matrix& Matrix::setTransformAtPos(const Vec& p, const Matrix& m) {
  // Here -p * m includes m's translation, so p itself ends at p + m.pos.
  Vec np = -p * m;
  orn() = m.orn();
  pos = np + p;
  return *this;
}

// --- inverses and division ---------------------------------------------------------------------
Matrix& Matrix::inverse(Matrix& dest, Bool normalized) const {
  // Undoing v * R + pos gives v * Rinv - pos * Rinv, so the rotation has to be inverted first.
  Matrix3::inverse(dest, normalized);
  dest.pos = -(pos * dest.orn()); // pos is still this one's when dest is this
  return dest;
}
void Matrix::inverseNonOrthogonal(Matrix& dest) const {
  Matrix3::inverseNonOrthogonal(dest);
  dest.pos = -(pos * dest.orn());
}
void Matrix::div(const Matrix3& m, Matrix& dest, Bool normalized) const {
  // The short path reads m's axes after dest's are written, so it is barred when m is dest's own
  // rotation; that case goes through t.
  if (normalized && &m != static_cast<const Matrix3*>(&dest)) {
    Matrix3::div(m, dest, true);
    dest.pos.set(Dot(pos, m.x), Dot(pos, m.y), Dot(pos, m.z));
    return;
  }
  Matrix3 t;
  m.inverse(t, normalized);
  mul(t, dest);
}
void Matrix::div(const Matrix& m, Matrix& dest, Bool normalized) const {
  if (normalized) {
    // The divisor's axes are copied, so that dest may be m and the result
    // is still the same to the last bit as into another matrix.
    Vec     p = pos - m.pos;
    Matrix3 axes = m.orn();
    Matrix3::div(axes, dest, true);
    dest.pos.set(Dot(p, axes.x), Dot(p, axes.y), Dot(p, axes.z));
    return;
  }
  Matrix3 t;
  m.Matrix3::inverse(t, normalized);
  // Taken before dest's axes and position change, as dest may be m or this.
  Vec p = pos * t - m.pos * t;
  Matrix3::mul(t, dest);
  dest.pos = p;
}

// --- rotating in place ---------------------------------------------------------------------------
Matrix& Matrix::rotateX(Flt angle) {
  // Only an exact zero skips the product, leaving the matrix untouched.
  if (angle == 0) return *this;
  Matrix3 r; r.setRotateX(angle);
  return mul(r);
}
Matrix& Matrix::rotateY(Flt angle) {
  if (angle == 0) return *this;
  Matrix3 r; r.setRotateY(angle);
  return mul(r);
}
Matrix& Matrix::rotateZ(Flt angle) {
  if (angle == 0) return *this;
  Matrix3 r; r.setRotateZ(angle);
  return mul(r);
}
Matrix& Matrix::rotateXY(Flt x_angle, Flt y_angle) {
  if (x_angle == 0 && y_angle == 0) return *this;
  Matrix3 r; r.setRotateXY(x_angle, y_angle);
  return mul(r);
}
Matrix& Matrix::rotate(const Vec& axis, Flt angle) {
  if (angle == 0) return *this;
  Matrix3 r; r.setRotate(axis, angle);
  return mul(r);
}
Matrix& Matrix::setRotation(const Vec& p, const Vec& from, const Vec& to, Flt blend, Flt roll) {
  Matrix3::identity();
  // With p at the origin, the turns below also swing the position around p. Roll is applied first,
  // about from, then the blended turn towards to: 90 degrees at blend 0.5 turns 45.
  pos = -p;
  if (roll != 0) rotate(from, roll);
  Flt a = AbsAngleBetween(from, to) * blend;
  if (a > EPS) {
    Vec axis = CrossN(from, to);
    if (!axis.any()) axis = PerpN(from); // opposite directions: any perpendicular axis turns one into the other
    rotate(axis, a);
  }
  pos += p;
  return *this;
}

// --- scaling in place ------------------------------------------------------------------------------
Matrix& Matrix::scale(const Vec& dir, Flt s) {
  Matrix3::scale(dir, s);
  // Only the part along dir, a unit vector, is scaled: 3 along it with s = 2 gains 3 and becomes
  // 6.
  pos += dir * (Dot(pos, dir) * (s - 1));
  return *this;
}
Matrix& Matrix::scalePlane(const Vec& nrm, Flt s) {
  Matrix3::scalePlane(nrm, s);
  pos *= s;
  // Gives back the part along nrm: 3 becomes 6 at s = 2, then 6 * (1/2 - 1) = -3 restores 3.
  if (s != 0) pos += nrm * (Dot(pos, nrm) * (1 / s - 1));
  return *this;
}

// --- mirroring -------------------------------------------------------------------------------------
Matrix& Matrix::mirror(const Plane& p) {
  x = Mirror(x, p.normal);
  y = Mirror(y, p.normal);
  z = Mirror(z, p.normal);
  // The axes are directions and need just the normal; the position also depends on where the plane
  // lies.
  pos = Mirror(pos, p.pos, p.normal);
  return *this;
}

// --- velocities --------------------------------------------------------------------------------------
void GetVel(Vec& vel, Vec& ang_vel, const Matrix& from, const Matrix& to, Flt dt) {
  vel = to.pos - from.pos;
  // The turn is split in two: first the one that brings z onto its target, then the one left about
  // that z, measured from y after the first turn. Acos of the dots relies on unit axes.
  Flt a1 = Acos(Dot(from.z, to.z));
  Vec w1 = CrossN(from.z, to.z);
  ang_vel = w1 * a1;
  Vec u = from.y;
  if (Abs(a1) > 0.001f) u *= Matrix3().setRotate(w1, a1);
  Flt a2 = Acos(Dot(u, to.y));
  ang_vel += CrossN(u, to.y) * a2;
  // For a dt up to EPS the outputs stay plain differences, not rates.
  if (dt > EPS) {
    Flt r = 1 / dt;
    vel *= r;
    ang_vel *= r;
  }
}
} // namespace MV
