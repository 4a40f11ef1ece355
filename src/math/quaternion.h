// Quaternion: the rotation type for interpolation (Slerp, Squad) and its
// conversions to and from Matrix3. A turn by angle a about the unit axis n is
// stored as (-n*sin(a/2), cos(a/2)): the vector part has the opposite sign of
// the column-vector habit, so that Matrix3(q) rotates points exactly as the
// engine's row-vector matrices do and q1*q2 turns by q1 first, then by q2.
#pragma once
#include "math/matrix3.h"
#include "math/vec4.h"

namespace MV {
struct Quaternion : Vec4 {
  Quaternion() = default;
  constexpr Quaternion(Flt x, Flt y, Flt z, Flt w) : Vec4(x, y, z, w) {}
  constexpr Quaternion(const Vec4& v) : Vec4(v) {}
  explicit Quaternion(const Matrix3& m);

  Quaternion& identity() { set(0, 0, 0, 1); return *this; }
  Quaternion& setRotateX(Flt angle);
  Quaternion& setRotateY(Flt angle);
  Quaternion& setRotateZ(Flt angle);
  Quaternion& setRotate(const Vec& axis, Flt angle); // the axis is taken as unit length
  // About Z by z, then about Y by y, then about X by x.
  Quaternion& setRotate(Flt x, Flt y, Flt z);

  Flt angle() const;
  Vec axis() const; // a zero vector part gives a zero axis

  // dest = this (x) q, the Hamilton product: turns by this, then by q. dest
  // may be either operand. Inline: products run in loops.
  void mul(const Quaternion& q, Quaternion& dest) const {
    Vec a(x, y, z), b(q.x, q.y, q.z); // every input is read before dest is written
    Flt aw = w, bw = q.w;
    dest.set(b * aw + a * bw + Cross(a, b), aw * bw - Dot(a, b));
  }
  Quaternion& mul(const Quaternion& q) { mul(q, *this); return *this; }
  Quaternion& operator*=(const Quaternion& q) { return mul(q); }
  Quaternion& operator*=(Flt s) { Vec4::operator*=(s); return *this; }

  // The conjugate over the squared length (no check for a zero quaternion).
  Quaternion& inverse(Quaternion& dest) const {
    Flt r = 1 / (x * x + y * y + z * z + w * w);
    dest.set(-x * r, -y * r, -z * r, w * r);
    return dest;
  }
  Quaternion& inverse() { inverse(*this); return *this; }
};

inline Quaternion operator*(const Quaternion& a, const Quaternion& b) { Quaternion r; a.mul(b, r); return r; }

// Spherical interpolation the shorter way (b is negated when Dot(a, b) < 0);
// nearly equal rotations blend linearly. The result is normalised.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, Flt t);
// The same without choosing the shorter way (for Squad, whose tangents carry
// consistent signs).
Quaternion SlerpNoInvert(const Quaternion& a, const Quaternion& b, Flt t);
// Spherical cubic interpolation from q0 to q1 with the control quaternions s0
// and s1 of GetTangent.
Quaternion Squad(const Quaternion& q0, const Quaternion& q1, const Quaternion& s0, const Quaternion& s1, Flt t);
// The Squad control quaternion of cur between prev and next.
Quaternion GetTangent(const Quaternion& prev, const Quaternion& cur, const Quaternion& next);
Quaternion Log(const Quaternion& q);
Quaternion Exp(const Quaternion& q); // w is ignored

static_assert(sizeof(Quaternion) == 16);
} // namespace MV
