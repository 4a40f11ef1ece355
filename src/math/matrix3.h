// Matrix3: an orientation and scale as three axis rows x, y, z. Row-vector
// form: a point v becomes v.x*x + v.y*y + v.z*z, and a*b applies a first,
// then b. Dividing by a matrix applies its inverse; a flag `normalized`
// promises orthonormal axes.
#pragma once
#include "math/vec.h"

namespace MV {
struct File;
struct Str;
struct Matrix;
struct Matrix4;
struct MatrixD3;
struct Quaternion;
struct Orient;

// The six axis directions, in the order of VecDir.
enum DIR_ENUM : Int {
  DIR_RIGHT,   // (1, 0, 0)
  DIR_LEFT,    // (-1, 0, 0)
  DIR_UP,      // (0, 1, 0)
  DIR_DOWN,    // (0, -1, 0)
  DIR_FORWARD, // (0, 0, 1)
  DIR_BACK,    // (0, 0, -1)
  DIR_NUM,
};
inline constexpr Vec VecDir[DIR_NUM] = {Vec(1, 0, 0), Vec(-1, 0, 0), Vec(0, 1, 0),
                                        Vec(0, -1, 0), Vec(0, 0, 1), Vec(0, 0, -1)};

struct Matrix3 {
  Vec x, y, z;

  Matrix3() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);
  constexpr explicit Matrix3(Flt s) : x(s, 0, 0), y(0, s, 0), z(0, 0, s) {}
  constexpr explicit Matrix3(const Vec& s) : x(s.x, 0, 0), y(0, s.y, 0), z(0, 0, s.z) {}
  explicit Matrix3(const MatrixD3& m);
  explicit Matrix3(const Matrix4& m);
  explicit Matrix3(const Quaternion& q); // math/quaternion.cpp
  explicit Matrix3(const Orient& o); // x = o.cross(), y = o.perp, z = o.dir

  // --- products (dest may be either operand) ---
  void mul(const Matrix3& m, Matrix3& dest) const;
  Matrix3& mul(const Matrix3& m) { mul(m, *this); return *this; }
  Matrix3& operator*=(const Matrix3& m) { return mul(m); }
  Matrix3& operator+=(const Matrix3& m) { x += m.x; y += m.y; z += m.z; return *this; }
  Matrix3& operator-=(const Matrix3& m) { x -= m.x; y -= m.y; z -= m.z; return *this; }

  // --- inverses and division ---
  // The transpose, each row divided by its squared length unless normalized:
  // exact for matrices whose axes are mutually perpendicular. Returns dest.
  Matrix3& inverse(Matrix3& dest, Bool normalized = false) const;
  Matrix3& inverse(Bool normalized = false) { inverse(*this, normalized); return *this; }
  // The adjugate over the determinant; a determinant of exactly 0 leaves dest alone.
  void inverseNonOrthogonal(Matrix3& dest) const;
  // this * inverse(m).
  void div(const Matrix3& m, Matrix3& dest, Bool normalized = false) const;
  Matrix3& div(const Matrix3& m, Bool normalized = false) { div(m, *this, normalized); return *this; }
  Matrix3& operator/=(const Matrix3& m) { return div(m, false); }

  // --- measures and decomposition ---
  Flt avgScale() const;
  Flt maxScale() const;
  Bool rightHanded() const { return Dot(Cross(y, z), x) >= 0; }
  // (x, y, z) such that the matrix is setRotateZ(z), then rotateX(x), then rotateY(y).
  Vec angles() const;
  Vec axis(Bool normalized = false) const;
  Flt angle(Bool normalized = false) const;
  Flt axisAngle(Vec& axis, Bool normalized = false) const;

  // Points in the plane of the x and y axes.
  Vec convert(const Vec2& v) const { return x * v.x + y * v.y; }
  Vec2 convert(const Vec& v, Bool normalized) const;

  // --- setters ---
  Matrix3& identity() { return setScale(1); }
  Matrix3& setScale(Flt s) { x.set(s, 0, 0); y.set(0, s, 0); z.set(0, 0, s); return *this; }
  Matrix3& setScale(const Vec& s) { x.set(s.x, 0, 0); y.set(0, s.y, 0); z.set(0, 0, s.z); return *this; }
  // A positive angle about X turns the y axis towards z.
  Matrix3& setRotateX(Flt angle);
  Matrix3& setRotateY(Flt angle);
  Matrix3& setRotateZ(Flt angle);
  Matrix3& setRotateXY(Flt x_angle, Flt y_angle); // RotX then RotY
  Matrix3& setRotate(const Vec& axis, Flt angle);  // about a unit axis
  // Directions are used as given (not normalised).
  Matrix3& setDir(const Vec& dir);
  Matrix3& setUp(const Vec& up);
  Matrix3& setDir(const Vec& dir, const Vec& up);
  Matrix3& setDir(const Vec& dir, const Vec& up, const Vec& right);
  Matrix3& setOrient(DIR_ENUM dir); // z = VecDir[dir]; other values give the identity

  // --- rotating in place (after the matrix: about the world axes) ---
  Matrix3& rotateX(Flt angle);
  Matrix3& rotateY(Flt angle);
  Matrix3& rotateZ(Flt angle);
  Matrix3& rotateXY(Flt x_angle, Flt y_angle);
  Matrix3& rotate(const Vec& axis, Flt angle);
  // About the matrix's own axis, which stays.
  Matrix3& rotateXVec(Flt angle);
  Matrix3& rotateYVec(Flt angle);
  Matrix3& rotateZVec(Flt angle);
  // Rolls about from, then turns from towards to by the fraction blend.
  Matrix3& setRotation(const Vec& from, const Vec& to, Flt blend, Flt roll);

  // --- scaling in place ---
  Matrix3& scale(Flt s) { x *= s; y *= s; z *= s; return *this; }
  Matrix3& operator*=(Flt s) { return scale(s); }
  Matrix3& operator/=(Flt s) { return scale(1 / s); }
  Matrix3& scale(const Vec& s) { x *= s; y *= s; z *= s; return *this; }
  Matrix3& operator*=(const Vec& s) { return scale(s); }
  Matrix3& operator/=(const Vec& s) { x /= s; y /= s; z /= s; return *this; }
  Matrix3& scale(const Vec& dir, Flt s);      // by s along the unit direction
  Matrix3& scalePlane(const Vec& nrm, Flt s); // by s within the plane of the unit normal
  // Each axis to unit length; a zero axis makes the identity.
  Matrix3& normalize() {
    if (!x.normalize() || !y.normalize() || !z.normalize()) identity();
    return *this;
  }
  Matrix3& normalize(Flt length);
  Matrix3& normalize(const Vec& length);

  // The three axes from p to p + axis in the colours cx, cy, cz: lines, or
  // arrows with tips of 0.1; drawn by the graphics library.
  void draw(const Vec& p, const Color& cx, const Color& cy, const Color& cz, Bool arrow = false) const;

  // "X: " x ", Y: " y ", Z:" z (no space after the last colon).
  Str asText() const;
};

inline constexpr Matrix3 MatrixIdentity3(1.0f);

// --- vectors by matrices ------------------------------------------------------------
inline Vec operator*(const Vec& v, const Matrix3& m) {
  return Vec(v.x * m.x.x + v.y * m.y.x + v.z * m.z.x, v.x * m.x.y + v.y * m.y.y + v.z * m.z.y,
             v.x * m.x.z + v.y * m.y.z + v.z * m.z.z);
}
inline Vec& Vec::mul(const Matrix3& m) { return *this = *this * m; }
inline Vec& Vec::div(const Matrix3& m, Bool normalized) {
  Vec r(Dot(*this, m.x), Dot(*this, m.y), Dot(*this, m.z));
  if (!normalized) { r.x /= Dot(m.x, m.x); r.y /= Dot(m.y, m.y); r.z /= Dot(m.z, m.z); }
  return *this = r;
}
inline Vec operator/(const Vec& v, const Matrix3& m) { Vec r = v; return r.div(m, false); }

inline Vec2 operator*(const Vec2& v, const Matrix3& m) {
  return Vec2(v.x * m.x.x + v.y * m.y.x, v.x * m.x.y + v.y * m.y.y);
}
inline Vec2& Vec2::mul(const Matrix3& m) { return *this = *this * m; }
inline Vec2& Vec2::div(const Matrix3& m, Bool normalized) {
  Vec v(x, y, 0);
  Vec2 r(Dot(v, m.x), Dot(v, m.y));
  if (!normalized) { r.x /= Dot(m.x, m.x); r.y /= Dot(m.y, m.y); }
  return *this = r;
}
inline Vec2 operator/(const Vec2& v, const Matrix3& m) { Vec2 r = v; return r.div(m, false); }

// --- matrix products -------------------------------------------------------------------
inline void Matrix3::mul(const Matrix3& m, Matrix3& dest) const {
  Vec rx = x * m, ry = y * m, rz = z * m; // dest may be m
  dest.x = rx; dest.y = ry; dest.z = rz;
}
inline Matrix3 operator*(const Matrix3& a, const Matrix3& b) { Matrix3 r; a.mul(b, r); return r; }
inline Matrix3 operator/(const Matrix3& a, const Matrix3& b) { Matrix3 r; a.div(b, r, false); return r; }
inline Matrix3 operator~(const Matrix3& m) { Matrix3 r; m.inverse(r, false); return r; }

// The matrix t with start * t = result.
inline Matrix3 GetTransform(const Matrix3& start, const Matrix3& result) { return ~start * result; }

// --- angles of a vector in a matrix's plane ------------------------------------------------
inline Flt Angle(const Vec& v, const Vec& x, const Vec& y, Bool fast = false) {
  return Angle(Vec2(Dot(v, x), Dot(v, y)), fast);
}
inline Flt Angle(const Vec& v, const Matrix3& m, Bool fast = false) { return Angle(v, m.x, m.y, fast); }
inline Flt AngleXZ(const Vec& v, const Matrix3& m, Bool fast = false) { return Angle(v, m.x, m.z, fast); }

static_assert(sizeof(Matrix3) == 36);
} // namespace MV
