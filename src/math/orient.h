// Orientations: a facing direction and an up vector (the z and y axes of a
// rotation matrix; x follows as Cross(perp, dir)), with a position in
// OrientP, and AxisRoll, a rotation told as a rotation vector and a roll
// about the turned facing direction.
#pragma once
#include "math/matrix.h"
#include "math/plane.h"
#include "math/vec4.h"

namespace MV {
struct Color;

struct Orient {
  Vec dir, perp; // facing direction (matrix z) and up (matrix y)

  Orient() = default;
  Orient(const Vec& dir, const Vec& perp) : dir(dir), perp(perp) {}
  explicit Orient(const Matrix3& m) : dir(m.z), perp(m.y) {}

  Orient& zero() { dir.zero(); perp.zero(); return *this; }
  Orient& identity() { dir.set(0, 0, 1); perp.set(0, 1, 0); return *this; }
  Orient& setDir(const Vec& dir) { this->dir = dir; perp = PerpN(dir); return *this; }

  Vec cross() const { return Cross(perp, dir); } // the matrix x axis

  // perp made unit length and perpendicular to dir (PerpN(dir) when nothing
  // is left of it); fix also normalises dir and fails, changing nothing,
  // when dir is zero.
  Orient& fixPerp();
  Bool fix();

  // Sums and scales without normalising (weighted orientations are summed).
  Orient& operator+=(const Orient& o) { dir += o.dir; perp += o.perp; return *this; }
  Orient& operator*=(Flt s) { dir *= s; perp *= s; return *this; }
  // Scaled per axis, then dir normalised and perp fixed (unless dir became zero).
  Orient& operator*=(const Vec& s);

  // Both vectors transformed, normalised unless the matrix promises it.
  Orient& transform(const Matrix3& m, Bool normalized);
  Orient& operator*=(const Matrix3& m) { return transform(m, false); }
  Orient& operator/=(const Matrix3& m);
  // The transposed matrix of the orientation: its inverse rotation.
  Matrix3& inverse(Matrix3& dest) const;

  // Turns in the orientation's own frame, about dir, perp and cross(); an
  // angle of 0 changes nothing.
  Orient& rotateDir(Flt angle);
  Orient& rotatePerp(Flt angle);
  Orient& rotateCross(Flt angle);

  Orient& mirrorX() { dir.x = -dir.x; perp.x = -perp.x; return *this; }
  // On the plane normal to axis 0 (x), 1 (y) or 2 (z).
  Orient& mirror(Int axis) { dir[axis] = -dir[axis]; perp[axis] = -perp[axis]; return *this; }
};

struct OrientP : Orient {
  Vec pos;

  OrientP() = default;
  OrientP(const Vec& pos, const Vec& dir, const Vec& perp) : Orient(dir, perp), pos(pos) {}
  explicit OrientP(const Orient& o) : Orient(o), pos(0) {}
  explicit OrientP(const Matrix3& m) : Orient(m), pos(0) {}

  OrientP& zero() { Orient::zero(); pos.zero(); return *this; }
  OrientP& identity() { Orient::identity(); pos.zero(); return *this; }
  OrientP& setPosDir(const Vec& pos, const Vec& dir) { this->pos = pos; setDir(dir); return *this; }

  OrientP& operator+=(const OrientP& o) { Orient::operator+=(o); pos += o.pos; return *this; }
  OrientP& operator+=(const Vec& v) { pos += v; return *this; }
  OrientP& operator-=(const Vec& v) { pos -= v; return *this; }
  OrientP& operator*=(Flt s) { Orient::operator*=(s); pos *= s; return *this; }
  OrientP& operator*=(const Vec& s) { Orient::operator*=(s); pos *= s; return *this; }

  OrientP& transform(const Matrix3& m, Bool normalized) { Orient::transform(m, normalized); pos *= m; return *this; }
  // dir and perp by the axes of m, pos as a point (with m's position).
  OrientP& transform(const Matrix& m, Bool normalized) {
    Orient::transform(m.orn(), normalized);
    pos *= m;
    return *this;
  }
  OrientP& operator*=(const Matrix3& m) { return transform(m, false); }
  OrientP& operator*=(const Matrix& m) { return transform(m, false); }

  OrientP& mirrorX() { Orient::mirrorX(); pos.x = -pos.x; return *this; }
  OrientP& mirrorY() { dir.y = -dir.y; perp.y = -perp.y; pos.y = -pos.y; return *this; }
  OrientP& mirrorZ() { dir.z = -dir.z; perp.z = -perp.z; pos.z = -pos.z; return *this; }

  // A small arrow at pos along dir with a tick along perp (graphics library).
  void draw(const Color& color) const;
};

inline Orient operator*(const Orient& o, Flt s) { Orient r = o; return r *= s; }
inline Orient operator*(Flt s, const Orient& o) { Orient r = o; return r *= s; }
inline OrientP operator*(const OrientP& o, Flt s) { OrientP r = o; return r *= s; }
inline OrientP operator*(Flt s, const OrientP& o) { OrientP r = o; return r *= s; }
inline Orient operator*(const Orient& o, const Matrix3& m) { Orient r = o; return r.transform(m, false); }
inline OrientP operator*(const OrientP& o, const Matrix3& m) { OrientP r = o; return r.transform(m, false); }
inline OrientP operator*(const OrientP& o, const Matrix& m) { OrientP r = o; return r.transform(m, false); }

struct AxisRoll {
  Vec axis; // rotation axis, its length the angle in radians
  Flt roll; // further turn about the turned facing direction

  AxisRoll& zero() { axis.zero(); roll = 0; return *this; }
  Vec4 v4() const { return Vec4(axis, roll); }

  // The rotation that takes start to result.
  AxisRoll& from(const Orient& start, const Orient& result);

  // The axis turned by m, keeping its length (the angle).
  AxisRoll& transform(const Matrix3& m);
  AxisRoll& operator*=(const Matrix3& m) { return transform(m); }
  AxisRoll& operator*=(Flt s) { axis *= s; roll *= s; return *this; }
};

// o told in the frame of parent (o itself without a parent).
Orient RelativeOrient(const Orient& o, const Orient* parent);
// a told in the frame of b; a zero b (no frame) leaves a as it is.
inline Orient operator/(const Orient& a, const Orient& b) {
  return RelativeOrient(a, b.dir.any() || b.perp.any() ? &b : null);
}
// Turned back by m: both vectors inverse-transformed and normalised.
inline Orient operator/(const Orient& o, const Matrix3& m) { Orient r = o; return r /= m; }
// o*m, told in the frame of parent*parent_m when both are given.
Orient TransformOrient(const Orient& o, const Matrix3& m, const Orient* parent, const Matrix3* parent_m);
} // namespace MV
