// Triangles: Tri2 and TriD2 (2D, clockwise with y up, no normal), Tri and
// TriD (3D with the unit normal n, counter-clockwise seen from where n
// points). Side i runs from corner i to corner i+1. The stored normal is
// set by construction or setNormal and kept by moves and scales; changing
// corners directly does not update it, and every test uses it as stored.
// Also: normals of three points, blend weights, and the point, edge, plane
// and sweep tests of triangles.
#pragma once
#include "math/edge.h"
#include "math/vec4.h"

namespace MV {
struct Color;
struct TriD2;
struct TriD;

// Cross(b - a, c - a), normalised (GetNormal) or not (GetNormalU); three
// points on a line give the zero vector.
inline Vec GetNormal(const Vec& a, const Vec& b, const Vec& c) { return CrossN(a - c, b - a); }
inline VecD GetNormal(const VecD& a, const VecD& b, const VecD& c) { return CrossN(a - c, b - a); }
inline Vec GetNormalU(const Vec& a, const Vec& b, const Vec& c) { return Cross(a - c, b - a); }

struct Tri2 {
  Vec2 p[3];

  Tri2() = default;
  Tri2(const Vec2& a, const Vec2& b, const Vec2& c) : p{a, b, c} {}
  explicit Tri2(const TriD2& t);

  Tri2& set(const Vec2& a, const Vec2& b, const Vec2& c) { p[0] = a; p[1] = b; p[2] = c; return *this; }

  Edge2 edge0() const { return Edge2(p[0], p[1]); }
  Edge2 edge1() const { return Edge2(p[1], p[2]); }
  Edge2 edge2() const { return Edge2(p[2], p[0]); }
  Vec2 center() const { return (p[0] + p[1] + p[2]) * 0.33333334f; }
  Flt area() const { return Abs(Cross(p[0] - p[2], p[1] - p[0])) * 0.5f; }
  // Every corner farther than EPS from the line through the other two.
  Bool valid() const;

  // An equilateral triangle on the unit circle, corner 0 at the angle.
  Tri2& setArrow(Flt angle);
  // A fan of count triangles around p[0] whose outer corners run on a curve
  // from p[1] to p[2], their distance from p[0] blended between the sides'.
  // Nothing below 1; out holds count triangles.
  void circularLerp(Tri2* out, Int count) const;

  Tri2& operator+=(const Vec2& v) { p[0] += v; p[1] += v; p[2] += v; return *this; }
  Tri2& operator-=(const Vec2& v) { p[0] -= v; p[1] -= v; p[2] -= v; return *this; }
  Tri2& operator*=(Flt s) { p[0] *= s; p[1] *= s; p[2] *= s; return *this; }
  Tri2& operator/=(Flt s) { return *this *= 1 / s; }
  friend Tri2 operator+(Tri2 t, const Vec2& v) { return t += v; }
  friend Tri2 operator-(Tri2 t, const Vec2& v) { return t -= v; }
  friend Tri2 operator*(Tri2 t, Flt s) { return t *= s; }
  friend Tri2 operator/(Tri2 t, Flt s) { return t /= s; }

  // Graphics library: one filled triangle, or the closed outline.
  void draw(const Color& color, Bool fill = false) const;
};

struct TriD2 {
  VecD2 p[3];

  TriD2() = default;
  TriD2(const VecD2& a, const VecD2& b, const VecD2& c) : p{a, b, c} {}
  explicit TriD2(const Tri2& t) : p{VecD2(t.p[0]), VecD2(t.p[1]), VecD2(t.p[2])} {}

  TriD2& set(const VecD2& a, const VecD2& b, const VecD2& c) { p[0] = a; p[1] = b; p[2] = c; return *this; }

  EdgeD2 edge0() const { return EdgeD2(p[0], p[1]); }
  EdgeD2 edge1() const { return EdgeD2(p[1], p[2]); }
  EdgeD2 edge2() const { return EdgeD2(p[2], p[0]); }
  VecD2 center() const { return (p[0] + p[1] + p[2]) * (1.0 / 3); }
  Dbl area() const { return Abs(Cross(p[0] - p[2], p[1] - p[0])) * 0.5; }

  TriD2& operator+=(const VecD2& v) { p[0] += v; p[1] += v; p[2] += v; return *this; }
  TriD2& operator-=(const VecD2& v) { p[0] -= v; p[1] -= v; p[2] -= v; return *this; }
  TriD2& operator*=(Dbl s) { p[0] *= s; p[1] *= s; p[2] *= s; return *this; }
  TriD2& operator/=(Dbl s) { return *this *= 1 / s; }
  friend TriD2 operator+(TriD2 t, const VecD2& v) { return t += v; }
  friend TriD2 operator-(TriD2 t, const VecD2& v) { return t -= v; }
  friend TriD2 operator*(TriD2 t, Dbl s) { return t *= s; }
  friend TriD2 operator/(TriD2 t, Dbl s) { return t /= s; }

  void draw(const Color& color, Bool fill = false) const; // as Tri2, in Flt
};

inline Tri2::Tri2(const TriD2& t) : p{Vec2(t.p[0]), Vec2(t.p[1]), Vec2(t.p[2])} {}

struct Tri {
  Vec p[3], n;

  Tri() = default;
  // n = *normal when given, else computed from the corners.
  Tri(const Vec& a, const Vec& b, const Vec& c, const Vec* normal = null) { set(a, b, c, normal); }
  explicit Tri(const TriD& t);

  Tri& set(const Vec& a, const Vec& b, const Vec& c, const Vec* normal = null) {
    p[0] = a; p[1] = b; p[2] = c;
    if (normal) n = *normal; else setNormal();
    return *this;
  }
  Tri& setNormal() { n = GetNormal(p[0], p[1], p[2]); return *this; }

  Plane plane() const { return Plane(p[0], n); }
  Edge edge0() const { return Edge(p[0], p[1]); }
  Edge edge1() const { return Edge(p[1], p[2]); }
  Edge edge2() const { return Edge(p[2], p[0]); }
  Edge edge(Int i) const { i = Mod(i, 3); return Edge(p[i], p[i == 2 ? 0 : i + 1]); } // -1 is side 2
  Vec center() const { return (p[0] + p[1] + p[2]) * 0.33333334f; }
  Flt area() const { return Cross(p[0] - p[2], p[1] - p[0]).length() * 0.5f; }
  Bool valid() const; // as Tri2
  // Every corner within EPS of t's plane.
  Bool coplanar(const Tri& t) const;

  // As Tri2; every output triangle gets this one's normal.
  void circularLerp(Tri* out, Int count) const;

  Tri& operator+=(const Vec& v) { p[0] += v; p[1] += v; p[2] += v; return *this; }
  Tri& operator-=(const Vec& v) { p[0] -= v; p[1] -= v; p[2] -= v; return *this; }
  Tri& operator*=(Flt s) { p[0] *= s; p[1] *= s; p[2] *= s; return *this; }
  Tri& operator/=(Flt s) { return *this *= 1 / s; }
  friend Tri operator+(Tri t, const Vec& v) { return t += v; }
  friend Tri operator-(Tri t, const Vec& v) { return t -= v; }
  friend Tri operator*(Tri t, Flt s) { return t *= s; }
  friend Tri operator/(Tri t, Flt s) { return t /= s; }

  void draw(const Color& color, Bool fill = false) const; // as Tri2, in 3D
};

struct TriD {
  VecD p[3], n;

  TriD() = default;
  TriD(const VecD& a, const VecD& b, const VecD& c, const VecD* normal = null) { set(a, b, c, normal); }
  // The normal is computed again from the widened corners.
  explicit TriD(const Tri& t) { set(VecD(t.p[0]), VecD(t.p[1]), VecD(t.p[2])); }

  TriD& set(const VecD& a, const VecD& b, const VecD& c, const VecD* normal = null) {
    p[0] = a; p[1] = b; p[2] = c;
    if (normal) n = *normal; else setNormal();
    return *this;
  }
  TriD& setNormal() { n = GetNormal(p[0], p[1], p[2]); return *this; }

  PlaneD plane() const { return PlaneD(p[0], n); }
  EdgeD edge0() const { return EdgeD(p[0], p[1]); }
  EdgeD edge1() const { return EdgeD(p[1], p[2]); }
  EdgeD edge2() const { return EdgeD(p[2], p[0]); }
  VecD center() const { return (p[0] + p[1] + p[2]) * (1.0 / 3); }
  Dbl area() const { return Cross(p[0] - p[2], p[1] - p[0]).length() * 0.5; }
  Bool coplanar(const TriD& t) const; // within EPSD

  TriD& operator+=(const VecD& v) { p[0] += v; p[1] += v; p[2] += v; return *this; }
  TriD& operator-=(const VecD& v) { p[0] -= v; p[1] -= v; p[2] -= v; return *this; }
  TriD& operator*=(Dbl s) { p[0] *= s; p[1] *= s; p[2] *= s; return *this; }
  TriD& operator/=(Dbl s) { return *this *= 1 / s; }
  friend TriD operator+(TriD t, const VecD& v) { return t += v; }
  friend TriD operator-(TriD t, const VecD& v) { return t -= v; }
  friend TriD operator*(TriD t, Dbl s) { return t *= s; }
  friend TriD operator/(TriD t, Dbl s) { return t /= s; }

  void draw(const Color& color, Bool fill = false) const; // as Tri, in Flt
};

inline Tri::Tri(const TriD& t) : p{Vec(t.p[0]), Vec(t.p[1]), Vec(t.p[2])}, n(t.n) {}

// Signed distance to the plane through corner 0 with the stored normal.
inline Flt DistPointPlane(const Vec& point, const Tri& t) { return DistPointPlane(point, t.p[0], t.n); }
inline Dbl DistPointPlane(const VecD& point, const TriD& t) { return DistPointPlane(point, t.p[0], t.n); }

// --- blend weights ------------------------------------------------------------------------------------
// The weights of p[0], p[1], p[2] that give the point (not clamped: negative
// outside); a degenerate triangle, or the point exactly at p[2], gives (0, 0, 1).
// The 3D forms work in the two axes of the triangle's largest extents,
// without projecting the point onto the plane.
Vec TriBlend(const Vec2& point, const Tri2& t);
VecD TriBlend(const VecD2& point, const TriD2& t);
Vec TriBlend(const Vec& point, const Tri& t);
VecD TriBlend(const VecD& point, const TriD& t);
// The weights of the tetrahedron's corners a, b, c, d; a flat tetrahedron
// leaves the first three undivided.
Vec4 TetraBlend(const Vec& point, const Vec& a, const Vec& b, const Vec& c, const Vec& d);

// --- tests --------------------------------------------------------------------------------------------
// Side i's outward normal: Perp(p[i] - p[i+1]) in 2D, Cross(n, p[i] - p[i+1])
// in 3D. The 3D containment tests take the infinite prism over the face.

// The distance to the triangle (3D: inside the prism, to the plane); type
// tells the nearest corner, side or the face.
Flt Dist(const Vec2& point, const Tri2& t, DIST_TYPE* type = null);
Flt Dist(const Vec& point, const Tri& t, DIST_TYPE* type = null);
Flt Dist(const Edge& e, const Tri& t); // 0 when the edge passes through
Flt Dist(const Tri& a, const Tri& b);  // between the sides and the other triangle

// Outside no side (the boundary included).
Bool Cuts(const Vec2& point, const Tri2& t);
Bool Cuts(const VecD2& point, const TriD2& t);
Bool Cuts(const Vec& point, const Tri& t);
Bool Cuts(const VecD& point, const TriD& t);
// Grown by EPS (EPSD) on every side, each corner cut off square to its
// bisector at the same distance.
Bool CutsEps(const Vec2& point, const Tri2& t);
Bool CutsEps(const VecD2& point, const TriD2& t);
Bool CutsEps(const Vec& point, const Tri& t);
Bool CutsEps(const VecD& point, const TriD& t);
// The edge meets the triangle's plane at a point inside the triangle.
Bool Cuts(const Edge& e, const Tri& t);

// Where the triangle meets the plane: 0 no contact; -1 the triangle lies in
// the plane; 1 one corner touches it (out.p[0]); 2 a piece from out.p[0] to
// out.p[1]. The Eps forms take corners within EPS (EPSD) as lying on it.
Int CutsTriPlane(const Tri& t, const Plane& plane, Edge& out);
Int CutsTriPlane(const TriD& t, const PlaneD& plane, EdgeD& out);
Int CutsTriPlaneEps(const Tri& t, const Plane& plane, Edge& out);
Int CutsTriPlaneEps(const TriD& t, const PlaneD& plane, EdgeD& out);

// Keeps the part of the edge inside the triangle: 2 (e holds it), 1 (it only
// touches, at e.p[0]) or 0 (nothing inside; e unchanged unless the clip gave up).
Int Clip(Edge2& e, const Tri2& t);
Int Clip(EdgeD2& e, const TriD2& t);

// A point moving against the triangle's front; the outputs are written only
// on a hit.
Bool SweepPointTri(const Vec& point, const Vec& move, const Tri& t, Flt* hit_frac = null, Vec* hit_pos = null);
Bool SweepPointTriEps(const Vec& point, const Vec& move, const Tri& t, Flt* hit_frac = null, Vec* hit_pos = null);
} // namespace MV
