// Matrix: a Matrix3 plus a position, the placement of objects, bones and
// cameras. A point v becomes v*orn + pos; a*b applies a first, then b.
#pragma once
#include "math/matrix3.h"

namespace MV {
struct Box;
struct File;
struct Str;
struct MatrixD;
struct OrientP;
struct Plane;

struct Matrix : Matrix3 {
  Vec pos;

  Matrix() = default;
  // The raw components in order, no header (little-endian, as in memory).
  Bool save(File& f) const;
  Bool load(File& f);
  constexpr explicit Matrix(const Matrix3& orn) : Matrix3(orn), pos(0, 0, 0) {}
  constexpr Matrix(const Matrix3& orn, const Vec& pos) : Matrix3(orn), pos(pos) {}
  constexpr Matrix(const Vec& pos, const Matrix3& orn) : Matrix3(orn), pos(pos) {}
  explicit Matrix(const MatrixD& m);
  explicit Matrix(const Matrix4& m);
  explicit Matrix(const OrientP& o); // Matrix3(o) at o.pos
  constexpr explicit Matrix(Flt s) : Matrix3(s), pos(0, 0, 0) {}
  constexpr explicit Matrix(const Vec& pos) : Matrix3(1.0f), pos(pos) {}
  Matrix(const Vec& pos, Flt s) : Matrix3(s), pos(pos * s) {}                 // move, then scale
  constexpr Matrix(Flt s, const Vec& pos) : Matrix3(s), pos(pos) {}           // scale, then move
  constexpr Matrix(const Vec& s, const Vec& pos) : Matrix3(s), pos(pos) {}    // scale, then move

  Matrix3& orn() { return *this; }
  const Matrix3& orn() const { return *this; }

  // --- products (dest may be either operand) ---
  void mul(const Matrix3& m, Matrix& dest) const;
  void mul(const Matrix& m, Matrix& dest) const;
  void mul(const Matrix& m, Matrix4& dest) const;  // as a 4x4
  void mul(const Matrix4& m, Matrix4& dest) const; // this as a 4x4 times m
  Matrix& mul(const Matrix3& m) { mul(m, *this); return *this; }
  Matrix& mul(const Matrix& m) { mul(m, *this); return *this; }
  Matrix& operator*=(const Matrix3& m) { return mul(m); }
  Matrix& operator*=(const Matrix& m) { return mul(m); }
  Matrix& operator+=(const Matrix& m) { Matrix3::operator+=(m); pos += m.pos; return *this; }
  Matrix& operator-=(const Matrix& m) { Matrix3::operator-=(m); pos -= m.pos; return *this; }
  // The transform applied about the point p.
  Matrix& transformAtPos(const Vec& p, const Matrix3& m);
  Matrix& transformAtPos(const Vec& p, const Matrix& m);
  Matrix& setTransformAtPos(const Vec& p, const Matrix3& m);
  Matrix& setTransformAtPos(const Vec& p, const Matrix& m);

  // --- moving (only pos changes) ---
  Matrix& move(const Vec& v) { pos += v; return *this; }
  Matrix& move(const Vec2& v) { pos.x += v.x; pos.y += v.y; return *this; }
  Matrix& move(Flt x, Flt y, Flt z) { pos.x += x; pos.y += y; pos.z += z; return *this; }
  Matrix& operator+=(const Vec& v) { return move(v); }
  Matrix& operator-=(const Vec& v) { pos -= v; return *this; }
  Matrix& operator+=(const Vec2& v) { return move(v); }
  Matrix& operator-=(const Vec2& v) { pos.x -= v.x; pos.y -= v.y; return *this; }

  // --- inverses and division ---
  Matrix& inverse(Matrix& dest, Bool normalized = false) const; // returns dest
  Matrix& inverse(Bool normalized = false) { inverse(*this, normalized); return *this; }
  // When the determinant is 0 only pos is recomputed, from dest's axes.
  void inverseNonOrthogonal(Matrix& dest) const;
  void div(const Matrix3& m, Matrix& dest, Bool normalized = false) const;
  void div(const Matrix& m, Matrix& dest, Bool normalized = false) const;
  Matrix& div(const Matrix3& m, Bool normalized = false) { div(m, *this, normalized); return *this; }
  Matrix& div(const Matrix& m, Bool normalized = false) { div(m, *this, normalized); return *this; }
  Matrix& operator/=(const Matrix3& m) { return div(m, false); }
  Matrix& operator/=(const Matrix& m) { return div(m, false); }

  Vec convert(const Vec2& v) const { return pos + x * v.x + y * v.y; }
  Vec2 convert(const Vec& v, Bool normalized) const { return Matrix3::convert(v - pos, normalized); }

  // --- setters (pos 0 unless named) ---
  Matrix& identity() { Matrix3::identity(); pos.zero(); return *this; }
  Matrix& setScale(Flt s) { Matrix3::setScale(s); pos.zero(); return *this; }
  Matrix& setScale(const Vec& s) { Matrix3::setScale(s); pos.zero(); return *this; }
  Matrix& setPos(const Vec& p) { Matrix3::identity(); pos = p; return *this; }
  Matrix& setPos(const Vec2& p) { Matrix3::identity(); pos.set(p, 0); return *this; }
  Matrix& setPosScale(const Vec& p, Flt s) { Matrix3::setScale(s); pos = p * s; return *this; }
  Matrix& setPosScale(const Vec& p, const Vec& s) { Matrix3::setScale(s); pos = p * s; return *this; }
  Matrix& setScalePos(Flt s, const Vec& p) { Matrix3::setScale(s); pos = p; return *this; }
  Matrix& setScalePos(const Vec& s, const Vec& p) { Matrix3::setScale(s); pos = p; return *this; }
  Matrix& setRotateX(Flt angle) { Matrix3::setRotateX(angle); pos.zero(); return *this; }
  Matrix& setRotateY(Flt angle) { Matrix3::setRotateY(angle); pos.zero(); return *this; }
  Matrix& setRotateZ(Flt angle) { Matrix3::setRotateZ(angle); pos.zero(); return *this; }
  Matrix& setRotateXY(Flt x_angle, Flt y_angle) { Matrix3::setRotateXY(x_angle, y_angle); pos.zero(); return *this; }
  Matrix& setRotate(const Vec& axis, Flt angle) { Matrix3::setRotate(axis, angle); pos.zero(); return *this; }
  Matrix& setPosDir(const Vec& p, const Vec& dir) { setDir(dir); pos = p; return *this; }
  Matrix& setPosDir(const Vec& p, const Vec& dir, const Vec& up) { setDir(dir, up); pos = p; return *this; }
  Matrix& setPosDir(const Vec& p, const Vec& dir, const Vec& up, const Vec& right) {
    setDir(dir, up, right); pos = p; return *this;
  }
  Matrix& setPosUp(const Vec& p, const Vec& up) { setUp(up); pos = p; return *this; }
  Matrix& setPosOrient(const Vec& p, DIR_ENUM dir) { setOrient(dir); pos = p; return *this; }
  // Maps the box from onto the box to, axis by axis (no check for empty boxes).
  Matrix& set(const Box& from, const Box& to);
  // A uniform scale that brings the box's centre to the origin and its x (y,
  // z, or largest) extent to length 1; an extent of at most EPS only moves.
  Matrix& setNormalizeX(const Box& b);
  Matrix& setNormalizeY(const Box& b);
  Matrix& setNormalizeZ(const Box& b);
  Matrix& setNormalize(const Box& b);

  // --- rotating in place: the whole placement turns about the origin ---
  Matrix& rotateX(Flt angle);
  Matrix& rotateY(Flt angle);
  Matrix& rotateZ(Flt angle);
  Matrix& rotateXY(Flt x_angle, Flt y_angle);
  Matrix& rotate(const Vec& axis, Flt angle);
  // Turns about the point p.
  Matrix& setRotation(const Vec& p, const Vec& from, const Vec& to, Flt blend, Flt roll);

  // --- scaling in place ---
  Matrix& scaleOrn(Flt s) { Matrix3::scale(s); return *this; }
  Matrix& scaleOrn(const Vec& s) { Matrix3::scale(s); return *this; }
  Matrix& scale(Flt s) { Matrix3::scale(s); pos *= s; return *this; }
  Matrix& scale(const Vec& s) { Matrix3::scale(s); pos *= s; return *this; }
  Matrix& operator*=(Flt s) { return scale(s); }
  Matrix& operator*=(const Vec& s) { return scale(s); }
  Matrix& operator/=(Flt s) { return scale(1 / s); }
  Matrix& operator/=(const Vec& s) { Matrix3::operator/=(s); pos /= s; return *this; }
  Matrix& scale(const Vec& dir, Flt s);
  Matrix& scalePlane(const Vec& nrm, Flt s);
  Matrix& normalize() { Matrix3::normalize(); return *this; }
  Matrix& normalize(Flt length) { Matrix3::normalize(length); return *this; }
  Matrix& normalize(const Vec& length) { Matrix3::normalize(length); return *this; }

  // Mirrored in the plane (math/plane.h): the axes as directions, pos as a point.
  Matrix& mirror(const Plane& p);
  // The axes drawn at pos (Matrix3::draw).
  void draw(const Color& cx, const Color& cy, const Color& cz, Bool arrow = false) const {
    Matrix3::draw(pos, cx, cy, cz, arrow);
  }

  // The Matrix3 text followed by ", Pos: " and the position.
  Str asText() const;
};

inline constexpr Matrix MatrixIdentity(1.0f);

// --- vectors by matrices ------------------------------------------------------------
inline Vec operator*(const Vec& v, const Matrix& m) {
  return Vec(v.x * m.x.x + v.y * m.y.x + v.z * m.z.x + m.pos.x, v.x * m.x.y + v.y * m.y.y + v.z * m.z.y + m.pos.y,
             v.x * m.x.z + v.y * m.y.z + v.z * m.z.z + m.pos.z);
}
inline Vec& Vec::mul(const Matrix& m) { return *this = *this * m; }
inline Vec& Vec::div(const Matrix& m, Bool normalized) { *this -= m.pos; return div(m.orn(), normalized); }
inline Vec operator/(const Vec& v, const Matrix& m) { Vec r = v; return r.div(m, false); }

inline Vec2 operator*(const Vec2& v, const Matrix& m) {
  return Vec2(v.x * m.x.x + v.y * m.y.x + m.pos.x, v.x * m.x.y + v.y * m.y.y + m.pos.y);
}
inline Vec2& Vec2::mul(const Matrix& m) { return *this = *this * m; }
inline Vec2& Vec2::div(const Matrix& m, Bool normalized) {
  Vec v = Vec(x, y, 0) - m.pos;
  Vec2 r(Dot(v, m.x), Dot(v, m.y));
  if (!normalized) { r.x /= Dot(m.x, m.x); r.y /= Dot(m.y, m.y); }
  return *this = r;
}
inline Vec2 operator/(const Vec2& v, const Matrix& m) { Vec2 r = v; return r.div(m, false); }

// --- matrix products ---------------------------------------------------------------------
inline void Matrix::mul(const Matrix3& m, Matrix& dest) const {
  Vec rx = x * m, ry = y * m, rz = z * m, rp = pos * m; // dest may be m
  dest.x = rx; dest.y = ry; dest.z = rz; dest.pos = rp;
}
inline void Matrix::mul(const Matrix& m, Matrix& dest) const {
  Vec rx = x * m.orn(), ry = y * m.orn(), rz = z * m.orn(), rp = pos * m;
  dest.x = rx; dest.y = ry; dest.z = rz; dest.pos = rp;
}
inline Matrix operator*(const Matrix& a, const Matrix3& b) { Matrix r; a.mul(b, r); return r; }
inline Matrix operator*(const Matrix& a, const Matrix& b) { Matrix r; a.mul(b, r); return r; }
inline Matrix operator/(const Matrix& a, const Matrix3& b) { Matrix r; a.div(b, r, false); return r; }
inline Matrix operator/(const Matrix& a, const Matrix& b) { Matrix r; a.div(b, r, false); return r; }
inline Matrix operator~(const Matrix& m) { Matrix r; m.inverse(r, false); return r; }

// Only pos moves (a Vec2 moves its x and y).
inline Matrix operator+(const Matrix& m, const Vec& v) { Matrix r = m; return r.move(v); }
inline Matrix operator-(const Matrix& m, const Vec& v) { Matrix r = m; return r -= v; }
inline Matrix operator+(const Matrix& m, const Vec2& v) { Matrix r = m; return r.move(v); }
inline Matrix operator-(const Matrix& m, const Vec2& v) { Matrix r = m; return r -= v; }

// The matrix t with start * t = result.
inline Matrix GetTransform(const Matrix& start, const Matrix& result) { return ~start * result; }
// Linear and angular velocity from one placement to another over dt (the
// axes are taken as unit vectors); with dt <= EPS the unscaled differences.
void GetVel(Vec& vel, Vec& ang_vel, const Matrix& from, const Matrix& to, Flt dt);

inline Flt Angle(const Vec& v, const Matrix& m, Bool fast = false) { return Angle(v, m.orn(), fast); }
inline Flt AngleXZ(const Vec& v, const Matrix& m, Bool fast = false) { return AngleXZ(v, m.orn(), fast); }

static_assert(sizeof(Matrix) == 48);
} // namespace MV
