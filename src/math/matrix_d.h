// MatrixD3 and MatrixD: Matrix3 and Matrix in double precision, for large
// worlds; they carry only directions, conversions and vector transforms.
#pragma once
#include "math/matrix.h"

namespace MV {
struct EdgeD;
struct EdgeD2;
struct File;

struct MatrixD3 {
  VecD x, y, z;

  MatrixD3() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);

  MatrixD3& setDir(const VecD& dir); // z = dir, y = PerpN(dir), x = Cross(y, z)
  // Points in the plane of the x and y axes.
  VecD convert(const VecD2& v) const { return x * v.x + y * v.y; }
  VecD2 convert(const VecD& v, Bool normalized) const {
    VecD2 r(Dot(v, x), Dot(v, y));
    if (!normalized) { r.x /= Dot(x, x); r.y /= Dot(y, y); }
    return r;
  }
};

struct MatrixD : MatrixD3 {
  VecD pos;

  MatrixD() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);

  MatrixD3& orn() { return *this; }
  const MatrixD3& orn() const { return *this; }
  MatrixD& setPosDir(const VecD& p, const VecD& dir) { setDir(dir); pos = p; return *this; }
  VecD2 convert(const VecD& v, Bool normalized) const { return MatrixD3::convert(v - pos, normalized); }
  EdgeD2 convert(const EdgeD& e, Bool normalized) const; // both ends as above (math/edge.h)
};

inline Matrix3::Matrix3(const MatrixD3& m) : x(m.x), y(m.y), z(m.z) {}
inline Matrix::Matrix(const MatrixD& m) : Matrix3(m.orn()), pos(m.pos) {}

// --- vectors by matrices ------------------------------------------------------------
inline VecD operator*(const VecD& v, const MatrixD3& m) {
  return VecD(v.x * m.x.x + v.y * m.y.x + v.z * m.z.x, v.x * m.x.y + v.y * m.y.y + v.z * m.z.y,
              v.x * m.x.z + v.y * m.y.z + v.z * m.z.z);
}
inline VecD operator*(const VecD& v, const MatrixD& m) { return v * m.orn() + m.pos; }
inline VecD& VecD::mul(const MatrixD3& m) { return *this = *this * m; }
inline VecD& VecD::mul(const MatrixD& m) { return *this = *this * m; }
inline VecD& VecD::div(const MatrixD3& m, Bool normalized) {
  VecD r(Dot(*this, m.x), Dot(*this, m.y), Dot(*this, m.z));
  if (!normalized) { r.x /= Dot(m.x, m.x); r.y /= Dot(m.y, m.y); r.z /= Dot(m.z, m.z); }
  return *this = r;
}
inline VecD& VecD::div(const MatrixD& m, Bool normalized) { *this -= m.pos; return div(m.orn(), normalized); }
inline VecD operator/(const VecD& v, const MatrixD3& m) { VecD r = v; return r.div(m, false); }
inline VecD operator/(const VecD& v, const MatrixD& m) { VecD r = v; return r.div(m, false); }

inline VecD2 operator*(const VecD2& v, const MatrixD3& m) {
  return VecD2(v.x * m.x.x + v.y * m.y.x, v.x * m.x.y + v.y * m.y.y);
}
inline VecD2 operator*(const VecD2& v, const MatrixD& m) {
  return VecD2(v.x * m.x.x + v.y * m.y.x + m.pos.x, v.x * m.x.y + v.y * m.y.y + m.pos.y);
}
inline VecD2& VecD2::mul(const MatrixD3& m) { return *this = *this * m; }
inline VecD2& VecD2::mul(const MatrixD& m) { return *this = *this * m; }
inline VecD2& VecD2::div(const MatrixD3& m, Bool normalized) {
  VecD v(x, y, 0);
  VecD2 r(Dot(v, m.x), Dot(v, m.y));
  if (!normalized) { r.x /= Dot(m.x, m.x); r.y /= Dot(m.y, m.y); }
  return *this = r;
}
inline VecD2& VecD2::div(const MatrixD& m, Bool normalized) {
  VecD v = VecD(x, y, 0) - m.pos;
  VecD2 r(Dot(v, m.x), Dot(v, m.y));
  if (!normalized) { r.x /= Dot(m.x, m.x); r.y /= Dot(m.y, m.y); }
  return *this = r;
}
inline VecD2 operator/(const VecD2& v, const MatrixD3& m) { VecD2 r = v; return r.div(m, false); }
inline VecD2 operator/(const VecD2& v, const MatrixD& m) { VecD2 r = v; return r.div(m, false); }

static_assert(sizeof(MatrixD3) == 72 && sizeof(MatrixD) == 96);
} // namespace MV
