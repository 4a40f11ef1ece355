// Oriented boxes: an axis-aligned box in the local space of a transform.
// The tests, distances and the sweep go to local space through the inverse
// of an orthonormal matrix, so the axes must stay unit length and
// perpendicular; the matrix operations keep them unit length by moving
// their lengths into the box.
#pragma once
#include "math/box.h"
#include "math/matrix.h"

namespace MV {
struct Edge;
struct File;
struct Plane;
struct Torus;

struct OBox {
  Box    box;    // in the local space of matrix
  Matrix matrix; // local to world

  OBox() = default;
  constexpr OBox(const Box& box, const Matrix& matrix) : box(box), matrix(matrix) {}
  // The torus's ring in the local x-z plane, y along its axis.
  explicit OBox(const Torus& t);

  Vec center() const { return box.center() * matrix; }
  Flt area() const { return box.area(); }
  Flt volume() const { return box.volume(); }
  OBox& extend(Flt e) { box.extend(e); return *this; }
  // The numbering of Box::toCorners, in world space.
  void toCorners(Vec (&corners)[8]) const;

  OBox& operator+=(const Vec& v) { matrix.pos += v; return *this; }
  OBox& operator-=(const Vec& v) { matrix.pos -= v; return *this; }
  // The box and the position scale; the axes stay.
  OBox& operator*=(Flt s) { box *= s; matrix.pos *= s; return *this; }
  OBox& operator/=(Flt s) { return *this *= 1 / s; }
  // Unless normalized, the axes are brought back to unit length and their
  // lengths moved into the box (a zero axis stays zero).
  OBox& mul(const Matrix3& m, Bool normalized);
  OBox& mul(const Matrix& m, Bool normalized);
  OBox& operator*=(const Matrix3& m) { return mul(m, false); }
  OBox& operator*=(const Matrix& m) { return mul(m, false); }
  OBox& div(const Matrix3& m, Bool normalized);
  OBox& div(const Matrix& m, Bool normalized);
  OBox& operator/=(const Matrix3& m) { return div(m, false); }
  OBox& operator/=(const Matrix& m) { return div(m, false); }
  // Mirrored through the plane x = 0 (y = 0, z = 0); twice gives the box back.
  OBox& mirrorX();
  OBox& mirrorY();
  OBox& mirrorZ();

  Str asText() const; // the box alone: "Min: " min ", Max: " max

  // The 72-byte raw form: the 24-byte box, then the 48-byte matrix.
  Bool save(File& f) const;
  Bool load(File& f);

  // Faces as quads, or the twelve edges as lines (graphics library).
  void draw(const Color& color, Bool fill = false) const;
};

inline OBox operator+(const OBox& o, const Vec& v) { OBox r = o; return r += v; }
inline OBox operator-(const OBox& o, const Vec& v) { OBox r = o; return r -= v; }
inline OBox operator*(const OBox& o, Flt s) { OBox r = o; return r *= s; }
inline OBox operator/(const OBox& o, Flt s) { OBox r = o; return r /= s; }
inline OBox operator*(const OBox& o, const Matrix3& m) { OBox r = o; return r *= m; }
inline OBox operator*(const OBox& o, const Matrix& m) { OBox r = o; return r *= m; }

// --- tests (inclusive: touching counts) ----------------------------------------------------------------
Bool Cuts(const Vec& p, const OBox& o);
Bool Cuts(const Edge& e, const OBox& o);
// Separating axes: the three world axes, the three box axes and their nine
// cross products.
Bool Cuts(const Box& a, const OBox& b);
Bool Cuts(const OBox& a, const OBox& b);

// --- distances -------------------------------------------------------------------------------------------
Flt Dist2(const Vec& p, const OBox& o);
Flt Dist(const Vec& p, const OBox& o);
Flt Dist(const Edge& e, const OBox& o);
// Signed: the smallest plane distance of any corner.
Flt Dist(const OBox& o, const Plane& plane);

// As the box sweep, in the box's local space; hit_pos is in world space.
Bool SweepPointBox(const Vec& point, const Vec& move, const OBox& o, Flt* hit_frac = null, Vec* hit_pos = null);
} // namespace MV
