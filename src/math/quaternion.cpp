#include "math/quaternion.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace MV {
namespace {
inline Vec Xyz(const Vec4& q) { return Vec(q.x, q.y, q.z); }
inline Quaternion Normalized(Vec4 r) { r.normalize(); return r; } // all zero stays zero
} // namespace

// --- setters ----------------------------------------------------------------------------------
// With h = -a/2 the vector part carries the engine's sign (see the header).
Quaternion& Quaternion::setRotateX(Flt angle) {
  Flt s, c; SinAndCos(s, c, angle * -0.5f);
  set(s, 0, 0, c);
  return *this;
}
Quaternion& Quaternion::setRotateY(Flt angle) {
  Flt s, c; SinAndCos(s, c, angle * -0.5f);
  set(0, s, 0, c);
  return *this;
}
Quaternion& Quaternion::setRotateZ(Flt angle) {
  Flt s, c; SinAndCos(s, c, angle * -0.5f);
  set(0, 0, s, c);
  return *this;
}
Quaternion& Quaternion::setRotate(const Vec& axis, Flt angle) {
  Flt s, c; SinAndCos(s, c, angle * -0.5f);
  set(axis * s, c);
  return *this;
}
Quaternion& Quaternion::setRotate(Flt ax, Flt ay, Flt az) {
  Flt sx, cx, sy, cy, sz, cz;
  SinAndCos(sx, cx, ax * -0.5f);
  SinAndCos(sy, cy, ay * -0.5f);
  SinAndCos(sz, cz, az * -0.5f);
  set(cz * cy * sx - sz * sy * cx, cz * sy * cx + sz * cy * sx, sz * cy * cx - cz * sy * sx, sz * sy * sx + cz * cy * cx);
  return *this;
}

Flt Quaternion::angle() const { return 2 * Acos(w); }
Vec Quaternion::axis() const { return !Vec(-x, -y, -z); }

// --- conversions ----------------------------------------------------------------------------------
Matrix3::Matrix3(const Quaternion& q) {
  Flt qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  x.set(1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qw * qz), 2 * (qw * qy + qx * qz));
  y.set(2 * (qw * qz + qx * qy), 1 - 2 * (qz * qz + qx * qx), 2 * (qz * qy - qw * qx));
  z.set(2 * (qz * qx - qw * qy), 2 * (qz * qy + qw * qx), 1 - 2 * (qy * qy + qx * qx));
#if defined(__SSE2__)
  // normalize() on the three rows at once, lane i for row i: the same
  // products, sums, roots and quotients in the same order, so the same bits.
  __m128 a = _mm_setr_ps(x.x, y.x, z.x, 1), b = _mm_setr_ps(x.y, y.y, z.y, 1), c = _mm_setr_ps(x.z, y.z, z.z, 1);
  __m128 len2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, a), _mm_mul_ps(b, b)), _mm_mul_ps(c, c));
  if (_mm_movemask_ps(_mm_cmpeq_ps(len2, _mm_setzero_ps())) & 7) { // a zero row
    identity();
    return;
  }
  __m128 r = _mm_div_ps(_mm_set1_ps(1), _mm_sqrt_ps(len2));
  alignas(16) Flt ra[4], rb[4], rc[4];
  _mm_store_ps(ra, _mm_mul_ps(a, r));
  _mm_store_ps(rb, _mm_mul_ps(b, r));
  _mm_store_ps(rc, _mm_mul_ps(c, r));
  x.set(ra[0], rb[0], rc[0]);
  y.set(ra[1], rb[1], rc[1]);
  z.set(ra[2], rb[2], rc[2]);
#else
  normalize();
#endif
}

// The largest of w, x, y, z decides the root that is taken, so that k never
// divides by a small number; the last three branches take the negative root
// (q and -q are the same turn).
Quaternion::Quaternion(const Matrix3& m) {
  Flt t = m.x.x + m.y.y + m.z.z + 1;
  if (t > 0.4f) {
    w = Sqrt(t) * 0.5f;
    Flt k = 0.25f / w;
    x = (m.z.y - m.y.z) * k;
    y = (m.x.z - m.z.x) * k;
    z = (m.y.x - m.x.y) * k;
  } else if (m.x.x > m.y.y && m.x.x > m.z.z) {
    x = Sqrt(m.x.x + 1 - m.y.y - m.z.z) * -0.5f;
    Flt k = 0.25f / x;
    y = (m.y.x + m.x.y) * k;
    z = (m.z.x + m.x.z) * k;
    w = (m.z.y - m.y.z) * k;
  } else if (m.y.y > m.z.z) {
    y = Sqrt(m.y.y + 1 - m.x.x - m.z.z) * -0.5f;
    Flt k = 0.25f / y;
    x = (m.y.x + m.x.y) * k;
    z = (m.z.y + m.y.z) * k;
    w = (m.x.z - m.z.x) * k;
  } else {
    z = Sqrt(m.z.z + 1 - m.x.x - m.y.y) * -0.5f;
    Flt k = 0.25f / z;
    x = (m.z.x + m.x.z) * k;
    y = (m.z.y + m.y.z) * k;
    w = (m.y.x - m.x.y) * k;
  }
}

// --- interpolation -----------------------------------------------------------------------------------
namespace {
// The spherical blend of a and b (d = Dot(a, b), not near +-1).
Vec4 SphericalBlend(const Vec4& a, const Vec4& b, Flt d, Flt t) {
  Flt theta = Acos(d), s = 1 / Sin(theta);
  return a * (Sin(theta * (1 - t)) * s) + b * (Sin(theta * t) * s);
}
} // namespace

Quaternion Slerp(const Quaternion& a, const Quaternion& b, Flt t) {
  Vec4 to = b;
  Flt d = Dot(a, b);
  if (d < 0) { to.chs(); d = -d; } // the shorter way
  if (d >= 0.95f) return Normalized(a + (to - a) * t);
  return Normalized(SphericalBlend(a, to, d, t));
}

Quaternion SlerpNoInvert(const Quaternion& a, const Quaternion& b, Flt t) {
  Flt d = Dot(a, b);
  if (d >= 0.95f || d <= -0.95f) return Normalized(a + (b - a) * t);
  return Normalized(SphericalBlend(a, b, d, t));
}

Quaternion Squad(const Quaternion& q0, const Quaternion& q1, const Quaternion& s0, const Quaternion& s1, Flt t) {
  return SlerpNoInvert(SlerpNoInvert(q0, q1, t), SlerpNoInvert(s0, s1, t), 2 * t * (1 - t));
}

Quaternion GetTangent(const Quaternion& prev, const Quaternion& cur, const Quaternion& next) {
  Quaternion c(-cur.x, -cur.y, -cur.z, cur.w); // the inverse of a unit quaternion
  Quaternion l1 = Log(c * next), l2 = Log(c * prev);
  return cur * Exp((l1 + l2) * -0.25f);
}

Quaternion Log(const Quaternion& q) {
  Vec v = Xyz(q);
  Flt a = v.length();
  if (a <= EPS) return Quaternion(v.x, v.y, v.z, 0);
  return Vec4(v * (Acos(q.w) / a), 0);
}

Quaternion Exp(const Quaternion& q) {
  Vec v = Xyz(q);
  Flt a = v.length();
  if (a <= EPS) return Quaternion(v.x, v.y, v.z, Cos(a));
  return Vec4(v * (Sin(a) / a), Cos(a));
}
} // namespace MV
