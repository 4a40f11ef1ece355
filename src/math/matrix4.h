// Matrix4: a full 4x4 matrix in rows x, y, z (axes with a w column) and pos
// (the translation and its w), for projections.
#pragma once
#include "math/matrix.h"
#include "math/vec4.h"

namespace MV {
struct File;
struct Matrix4 {
  Vec4 x, y, z, pos;

  Matrix4() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);
  constexpr explicit Matrix4(const Matrix3& m) : x(m.x, 0), y(m.y, 0), z(m.z, 0), pos(0, 0, 0, 1) {}
  constexpr explicit Matrix4(const Matrix& m) : x(m.x, 0), y(m.y, 0), z(m.z, 0), pos(m.pos, 1) {}

  // The ordinary 4x4 product this * m in row form (dest may be either operand).
  void mul(const Matrix4& m, Matrix4& dest) const;
  Matrix4& mul(const Matrix4& m) { mul(m, *this); return *this; }
  Matrix4& operator*=(const Matrix4& m) { return mul(m); }

  // In place; a determinant of exactly 0 leaves the matrix unchanged.
  Matrix4& inverse();
  Flt determinant() const;
};

inline void Matrix4::mul(const Matrix4& m, Matrix4& dest) const {
  Vec4 rx = m.x * x.x + m.y * x.y + m.z * x.z + m.pos * x.w, ry = m.x * y.x + m.y * y.y + m.z * y.z + m.pos * y.w,
       rz = m.x * z.x + m.y * z.y + m.z * z.z + m.pos * z.w,
       rp = m.x * pos.x + m.y * pos.y + m.z * pos.z + m.pos * pos.w;
  dest.x = rx; dest.y = ry; dest.z = rz; dest.pos = rp;
}
inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) { Matrix4 r; a.mul(b, r); return r; }
inline Matrix4 operator*(const Matrix& a, const Matrix4& b) { Matrix4 r; a.mul(b, r); return r; }

inline Matrix3::Matrix3(const Matrix4& m) : x(m.x.x, m.x.y, m.x.z), y(m.y.x, m.y.y, m.y.z), z(m.z.x, m.z.y, m.z.z) {}
inline Matrix::Matrix(const Matrix4& m) : Matrix3(m), pos(m.pos.x, m.pos.y, m.pos.z) {}

static_assert(sizeof(Matrix4) == 64);
} // namespace MV
