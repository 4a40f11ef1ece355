// Edges: line segments from p[0] to p[1] in 2D or 3D, Flt or Dbl, with the
// precomputed forms (*_I: unit direction, length and in 2D the normal) that
// one edge tested against many points pays for once; point, line and segment
// distances, contact and crossing tests, clipping by planes and the point
// sweep against a 2D edge. Flt forms use the tolerance EPS, Dbl forms EPSD.
#pragma once
#include "math/matrix_d.h"
#include "math/plane.h"

namespace MV {
struct Color;
struct EdgeD2;
struct EdgeD;
struct Str;

// Where the nearest point of a segment, triangle or quad lies.
enum DIST_TYPE : Int {
  DIST_VERTEX0 = 1, // corner 0 (an edge's p[0])
  DIST_VERTEX1 = 2,
  DIST_VERTEX2 = 3,
  DIST_VERTEX3 = 4,
  DIST_SIDE0   = 5, // inside side 0 (corner 0 to 1); of an edge: strictly between its ends
  DIST_SIDE1   = 6,
  DIST_SIDE2   = 7,
  DIST_SIDE3   = 8,
  DIST_FACE    = 9, // the point projects into the face
};

struct Edge2 {
  Vec2 p[2];

  Edge2() = default;
  Edge2(Flt x0, Flt y0, Flt x1, Flt y1) : p{Vec2(x0, y0), Vec2(x1, y1)} {}
  explicit Edge2(const Vec2& p) : p{p, p} {}
  Edge2(const Vec2& a, const Vec2& b) : p{a, b} {}
  explicit Edge2(const EdgeD2& e);

  Edge2& set(Flt x0, Flt y0, Flt x1, Flt y1) { p[0].set(x0, y0); p[1].set(x1, y1); return *this; }
  Edge2& set(const Vec2& a, const Vec2& b) { p[0] = a; p[1] = b; return *this; }

  Vec2 delta() const { return p[1] - p[0]; }
  Vec2 dir() const { return !delta(); }
  Flt length() const { return Dist(p[0], p[1]); }
  Str  asText() const; // "Point0: " p[0] ", Point1: " p[1]
  Vec2 center() const { return Avg(p[0], p[1]); }
  Flt centerX() const { return (p[0].x + p[1].x) * 0.5f; }
  Flt centerY() const { return (p[0].y + p[1].y) * 0.5f; }
  Vec2 lerp(Flt s) const { return p[0] + (p[1] - p[0]) * s; }
  Vec2 perp() const { return Perp(delta()); }
  Vec2 perpN() const { return PerpN(delta()); }
  Edge2& reverse() { Vec2 t = p[0]; p[0] = p[1]; p[1] = t; return *this; }

  Edge2& operator+=(const Vec2& v) { p[0] += v; p[1] += v; return *this; }
  Edge2& operator-=(const Vec2& v) { p[0] -= v; p[1] -= v; return *this; }
  Edge2& operator*=(Flt s) { p[0] *= s; p[1] *= s; return *this; }
  Edge2& operator/=(Flt s) { return *this *= 1 / s; }
  Edge2& operator*=(const Vec2& v) { p[0] *= v; p[1] *= v; return *this; }
  Edge2& operator/=(const Vec2& v) { p[0] /= v; p[1] /= v; return *this; }
  Edge2& operator*=(const Matrix3& m) { p[0] *= m; p[1] *= m; return *this; }
  Edge2& operator*=(const Matrix& m) { p[0] *= m; p[1] *= m; return *this; }

  // Screen-space draws (graphics library): a line, or a band reaching width
  // to each side of the line.
  void draw(const Color& color) const;
  void draw(const Color& color, Flt width) const;
};

struct Edge {
  Vec p[2];

  Edge() = default;
  explicit Edge(const Vec& p) : p{p, p} {}
  Edge(const Vec& a, const Vec& b) : p{a, b} {}
  Edge(const Edge2& e, Flt z) : p{Vec(e.p[0], z), Vec(e.p[1], z)} {}
  Edge(const Vec2& a, const Vec2& b, Flt z) : p{Vec(a, z), Vec(b, z)} {}
  explicit Edge(const EdgeD& e);

  Edge& set(const Vec& a, const Vec& b) { p[0] = a; p[1] = b; return *this; }
  Edge& set(const Edge2& e, Flt z) { p[0].set(e.p[0], z); p[1].set(e.p[1], z); return *this; }
  Edge& set(const Vec2& a, const Vec2& b, Flt z) { p[0].set(a, z); p[1].set(b, z); return *this; }

  Edge2 edge2() const { return Edge2(p[0].xy(), p[1].xy()); }
  Vec delta() const { return p[1] - p[0]; }
  Vec dir() const { return !delta(); }
  Flt length() const { return Dist(p[0], p[1]); }
  Vec center() const { return Avg(p[0], p[1]); }
  Flt centerX() const { return (p[0].x + p[1].x) * 0.5f; }
  Flt centerY() const { return (p[0].y + p[1].y) * 0.5f; }
  Flt centerZ() const { return (p[0].z + p[1].z) * 0.5f; }
  Vec lerp(Flt s) const { return p[0] + (p[1] - p[0]) * s; }
  Edge& reverse() { Vec t = p[0]; p[0] = p[1]; p[1] = t; return *this; }

  Edge& operator+=(const Vec& v) { p[0] += v; p[1] += v; return *this; }
  Edge& operator-=(const Vec& v) { p[0] -= v; p[1] -= v; return *this; }
  Edge& operator*=(Flt s) { p[0] *= s; p[1] *= s; return *this; }
  Edge& operator/=(Flt s) { return *this *= 1 / s; }
  Edge& operator*=(const Matrix3& m) { p[0] *= m; p[1] *= m; return *this; }
  Edge& operator*=(const Matrix& m) { p[0] *= m; p[1] *= m; return *this; }
  // The inverse transform; without normalized each coordinate is also divided
  // by its axis's squared length.
  Edge& div(const Matrix3& m, Bool normalized) { p[0].div(m, normalized); p[1].div(m, normalized); return *this; }
  Edge& div(const Matrix& m, Bool normalized) { p[0].div(m, normalized); p[1].div(m, normalized); return *this; }
  Edge& operator/=(const Matrix3& m) { return div(m, false); }
  Edge& operator/=(const Matrix& m) { return div(m, false); }

  Str asText() const; // "Point0: " p[0] ", Point1: " p[1]

  // World-space draws (graphics library): a 3D line, or a band of the given
  // screen width along the edge's projection, cut at the near clipping plane.
  void draw(const Color& color) const;
  void draw(const Color& color, Flt width) const;
};

struct EdgeD2 {
  VecD2 p[2];

  EdgeD2() = default;
  EdgeD2(Dbl x0, Dbl y0, Dbl x1, Dbl y1) : p{VecD2(x0, y0), VecD2(x1, y1)} {}
  explicit EdgeD2(const VecD2& p) : p{p, p} {}
  EdgeD2(const VecD2& a, const VecD2& b) : p{a, b} {}
  explicit EdgeD2(const Edge2& e) : p{VecD2(e.p[0]), VecD2(e.p[1])} {}

  EdgeD2& set(Dbl x0, Dbl y0, Dbl x1, Dbl y1) { p[0].set(x0, y0); p[1].set(x1, y1); return *this; }
  EdgeD2& set(const VecD2& a, const VecD2& b) { p[0] = a; p[1] = b; return *this; }

  VecD2 delta() const { return p[1] - p[0]; }
  VecD2 dir() const { return !delta(); }
  Dbl length() const { return Dist(p[0], p[1]); }
  VecD2 center() const { return Avg(p[0], p[1]); }
  Dbl centerX() const { return (p[0].x + p[1].x) * 0.5; }
  Dbl centerY() const { return (p[0].y + p[1].y) * 0.5; }
  VecD2 lerp(Dbl s) const { return p[0] + (p[1] - p[0]) * s; }
  VecD2 perp() const { return Perp(delta()); }
  VecD2 perpN() const { return PerpN(delta()); }
  EdgeD2& reverse() { VecD2 t = p[0]; p[0] = p[1]; p[1] = t; return *this; }

  EdgeD2& operator+=(const VecD2& v) { p[0] += v; p[1] += v; return *this; }
  EdgeD2& operator-=(const VecD2& v) { p[0] -= v; p[1] -= v; return *this; }
  EdgeD2& operator*=(Dbl s) { p[0] *= s; p[1] *= s; return *this; }
  EdgeD2& operator/=(Dbl s) { return *this *= 1 / s; }
  EdgeD2& operator*=(const MatrixD& m) { p[0] *= m; p[1] *= m; return *this; }

  void draw(const Color& color) const;            // as Edge2
  void draw(const Color& color, Flt width) const;
};

struct EdgeD {
  VecD p[2];

  EdgeD() = default;
  explicit EdgeD(const VecD& p) : p{p, p} {}
  EdgeD(const VecD& a, const VecD& b) : p{a, b} {}
  explicit EdgeD(const Edge& e) : p{VecD(e.p[0]), VecD(e.p[1])} {}

  EdgeD& set(const VecD& a, const VecD& b) { p[0] = a; p[1] = b; return *this; }
  EdgeD& set(const VecD2& a, const VecD2& b, Dbl z) { p[0].set(a, z); p[1].set(b, z); return *this; }

  VecD delta() const { return p[1] - p[0]; }
  VecD dir() const { return !delta(); }
  Dbl length() const { return Dist(p[0], p[1]); }
  VecD center() const { return Avg(p[0], p[1]); }
  Dbl centerX() const { return (p[0].x + p[1].x) * 0.5; }
  Dbl centerY() const { return (p[0].y + p[1].y) * 0.5; }
  Dbl centerZ() const { return (p[0].z + p[1].z) * 0.5; }
  VecD lerp(Dbl s) const { return p[0] + (p[1] - p[0]) * s; }
  EdgeD& reverse() { VecD t = p[0]; p[0] = p[1]; p[1] = t; return *this; }

  EdgeD& operator+=(const VecD& v) { p[0] += v; p[1] += v; return *this; }
  EdgeD& operator-=(const VecD& v) { p[0] -= v; p[1] -= v; return *this; }
  EdgeD& operator*=(Dbl s) { p[0] *= s; p[1] *= s; return *this; }
  EdgeD& operator/=(Dbl s) { return *this *= 1 / s; }
  EdgeD& operator*=(const MatrixD& m) { p[0] *= m; p[1] *= m; return *this; }

  void draw(const Color& color) const;            // as Edge
  void draw(const Color& color, Flt width) const;
};

inline Edge2::Edge2(const EdgeD2& e) : p{Vec2(e.p[0]), Vec2(e.p[1])} {}
inline Edge::Edge(const EdgeD& e) : p{Vec(e.p[0]), Vec(e.p[1])} {}

inline Edge2 operator+(const Edge2& e, const Vec2& v) { Edge2 r = e; return r += v; }
inline Edge2 operator-(const Edge2& e, const Vec2& v) { Edge2 r = e; return r -= v; }
inline Edge2 operator*(const Edge2& e, Flt s) { Edge2 r = e; return r *= s; }
inline Edge2 operator/(const Edge2& e, Flt s) { Edge2 r = e; return r /= s; }
inline Edge2 operator*(const Edge2& e, const Matrix3& m) { Edge2 r = e; return r *= m; }
inline Edge2 operator*(const Edge2& e, const Matrix& m) { Edge2 r = e; return r *= m; }
inline Edge operator+(const Edge& e, const Vec& v) { Edge r = e; return r += v; }
inline Edge operator-(const Edge& e, const Vec& v) { Edge r = e; return r -= v; }
inline Edge operator*(const Edge& e, Flt s) { Edge r = e; return r *= s; }
inline Edge operator/(const Edge& e, Flt s) { Edge r = e; return r /= s; }
inline Edge operator*(const Edge& e, const Matrix3& m) { Edge r = e; return r *= m; }
inline Edge operator*(const Edge& e, const Matrix& m) { Edge r = e; return r *= m; }
inline Edge operator/(const Edge& e, const Matrix3& m) { Edge r = e; return r /= m; }
inline Edge operator/(const Edge& e, const Matrix& m) { Edge r = e; return r /= m; }
inline EdgeD2 operator+(const EdgeD2& e, const VecD2& v) { EdgeD2 r = e; return r += v; }
inline EdgeD2 operator-(const EdgeD2& e, const VecD2& v) { EdgeD2 r = e; return r -= v; }
inline EdgeD2 operator*(const EdgeD2& e, Dbl s) { EdgeD2 r = e; return r *= s; }
inline EdgeD2 operator/(const EdgeD2& e, Dbl s) { EdgeD2 r = e; return r /= s; }
inline EdgeD2 operator*(const EdgeD2& e, const MatrixD& m) { EdgeD2 r = e; return r *= m; }
inline EdgeD operator+(const EdgeD& e, const VecD& v) { EdgeD r = e; return r += v; }
inline EdgeD operator-(const EdgeD& e, const VecD& v) { EdgeD r = e; return r -= v; }
inline EdgeD operator*(const EdgeD& e, Dbl s) { EdgeD r = e; return r *= s; }
inline EdgeD operator/(const EdgeD& e, Dbl s) { EdgeD r = e; return r /= s; }
inline EdgeD operator*(const EdgeD& e, const MatrixD& m) { EdgeD r = e; return r *= m; }

// --- precomputed edges ----------------------------------------------------------------------------
// Valid from set() until the ends are changed directly. In 2D without a
// normal: nrm = Perp(dir). With a normal n: nrm = n (used as given),
// dir = (-n.y, n.x) and len = the extent of the edge along that dir.
// A zero-length edge has a zero dir and len 0.
struct Edge2_I : Edge2 {
  Flt len;
  Vec2 dir, nrm;

  Edge2_I() = default;
  explicit Edge2_I(const Edge2& e, const Vec2* normal = null) { set(e.p[0], e.p[1], normal); }
  Edge2_I(const Vec2& a, const Vec2& b, const Vec2* normal = null) { set(a, b, normal); }

  Edge2_I& set(const Edge2& e, const Vec2* normal = null) { return set(e.p[0], e.p[1], normal); }
  Edge2_I& set(const Vec2& a, const Vec2& b, const Vec2* normal = null) {
    p[0] = a; p[1] = b;
    if (normal) { nrm = *normal; dir.set(-nrm.y, nrm.x); len = Dot(b - a, dir); }
    else { dir = b - a; len = dir.normalize(); nrm = Perp(dir); }
    return *this;
  }
};

struct EdgeD2_I : EdgeD2 {
  Dbl len;
  VecD2 dir, nrm;

  EdgeD2_I() = default;
  explicit EdgeD2_I(const EdgeD2& e, const VecD2* normal = null) { set(e.p[0], e.p[1], normal); }
  EdgeD2_I(const VecD2& a, const VecD2& b, const VecD2* normal = null) { set(a, b, normal); }

  EdgeD2_I& set(const EdgeD2& e, const VecD2* normal = null) { return set(e.p[0], e.p[1], normal); }
  EdgeD2_I& set(const VecD2& a, const VecD2& b, const VecD2* normal = null) {
    p[0] = a; p[1] = b;
    if (normal) { nrm = *normal; dir.set(-nrm.y, nrm.x); len = Dot(b - a, dir); }
    else { dir = b - a; len = dir.normalize(); nrm = Perp(dir); }
    return *this;
  }
};

struct Edge_I : Edge {
  Flt len;
  Vec dir;

  Edge_I() = default;
  explicit Edge_I(const Edge& e) { set(e.p[0], e.p[1]); }
  Edge_I(const Vec& a, const Vec& b) { set(a, b); }

  Edge_I& set(const Edge& e) { return set(e.p[0], e.p[1]); }
  Edge_I& set(const Vec& a, const Vec& b) { p[0] = a; p[1] = b; dir = b - a; len = dir.normalize(); return *this; }
};

struct EdgeD_I : EdgeD {
  Dbl len;
  VecD dir;

  EdgeD_I() = default;
  explicit EdgeD_I(const EdgeD& e) { set(e.p[0], e.p[1]); }
  EdgeD_I(const VecD& a, const VecD& b) { set(a, b); }

  EdgeD_I& set(const EdgeD& e) { return set(e.p[0], e.p[1]); }
  EdgeD_I& set(const VecD& a, const VecD& b) { p[0] = a; p[1] = b; dir = b - a; len = dir.normalize(); return *this; }
};

// --- distances to straight lines (a point and a unit direction) -----------------------------------
inline Flt DistPointStr(const Vec2& point, const Vec2& pos, const Vec2& dir) { return Abs(Dot(point - pos, Perp(dir))); }
inline Dbl DistPointStr(const VecD2& point, const VecD2& pos, const VecD2& dir) {
  return Abs(Dot(point - pos, Perp(dir)));
}
inline Flt DistPointStr(const Vec& point, const Vec& pos, const Vec& dir) {
  return Dist(point - dir * Dot(point - pos, dir), pos);
}
inline Dbl DistPointStr(const VecD& point, const VecD& pos, const VecD& dir) {
  return Dist(point - dir * Dot(point - pos, dir), pos);
}
inline Vec NearestPointOnStr(const Vec& point, const Vec& pos, const Vec& dir) {
  return pos + dir * Dot(point - pos, dir);
}
// Between two lines.
Flt DistStrStr(const Vec& pos_a, const Vec& dir_a, const Vec& pos_b, const Vec& dir_b);
// The mutually nearest points of two lines (out.p[0] on a, out.p[1] on b);
// false and out untouched for parallel lines.
Bool NearestPointOnStr(const Vec& pos_a, const Vec& dir_a, const Vec& pos_b, const Vec& dir_b, Edge& out);

// --- distances to segments -------------------------------------------------------------------------
// type (when given) tells whether a, b or the inside of the segment is nearest.
Flt DistPointEdge(const Vec2& point, const Vec2& a, const Vec2& b, DIST_TYPE* type = null);
Flt DistPointEdge(const Vec& point, const Vec& a, const Vec& b, DIST_TYPE* type = null);
Dbl DistPointEdge(const VecD2& point, const VecD2& a, const VecD2& b, DIST_TYPE* type = null);
Dbl DistPointEdge(const VecD& point, const VecD& a, const VecD& b, DIST_TYPE* type = null);
inline Flt Dist(const Vec2& point, const Edge2& e, DIST_TYPE* type = null) { return DistPointEdge(point, e.p[0], e.p[1], type); }
inline Flt Dist(const Vec& point, const Edge& e, DIST_TYPE* type = null) { return DistPointEdge(point, e.p[0], e.p[1], type); }
inline Dbl Dist(const VecD2& point, const EdgeD2& e, DIST_TYPE* type = null) {
  return DistPointEdge(point, e.p[0], e.p[1], type);
}
inline Dbl Dist(const VecD& point, const EdgeD& e, DIST_TYPE* type = null) {
  return DistPointEdge(point, e.p[0], e.p[1], type);
}
Vec2 NearestPointOnEdge(const Vec2& point, const Vec2& a, const Vec2& b);
Vec NearestPointOnEdge(const Vec& point, const Vec& a, const Vec& b);
inline Vec2 NearestPointOnEdge(const Vec2& point, const Edge2& e) { return NearestPointOnEdge(point, e.p[0], e.p[1]); }
inline Vec NearestPointOnEdge(const Vec& point, const Edge& e) { return NearestPointOnEdge(point, e.p[0], e.p[1]); }
Flt Dist(const Edge2& a, const Edge2& b);
Flt Dist(const Edge& a, const Edge& b);
// The smaller signed distance of the ends: negative when either end is behind.
inline Flt Dist(const Edge& e, const Plane& plane) { return Min(Dist(e.p[0], plane), Dist(e.p[1], plane)); }

// --- contact and crossing -----------------------------------------------------------------------------
// The point lies on the segment within the tolerance; snapped (when given)
// receives the end within the tolerance of the point, else the point. Nothing
// is written on failure.
// Inline: one edge is tested against many points.
template <typename V, typename E, typename S>
inline Bool _CutsPointEdgeEnds(const V& point, const E& e, V* snapped, S t, S tol) {
  if (t < -tol || t > e.len + tol) return false;
  if (snapped) *snapped = t <= tol ? e.p[0] : t >= e.len - tol ? e.p[1] : point;
  return true;
}
// A zero-length edge has no normal to measure against: the point must lie
// within the tolerance of its p[0].
inline Bool CutsPointEdge(const Vec2& point, const Edge2_I& e, Vec2* snapped = null) {
  Vec2 d = point - e.p[0];
  return Abs(Dot(d, e.nrm)) <= EPS && (e.len != 0 || e.nrm.any() || Dot(d, d) <= EPS * EPS) &&
         _CutsPointEdgeEnds(point, e, snapped, Dot(d, e.dir), EPS);
}
inline Bool CutsPointEdge(const VecD2& point, const EdgeD2_I& e, VecD2* snapped = null) {
  VecD2 d = point - e.p[0];
  return Abs(Dot(d, e.nrm)) <= EPSD && (e.len != 0 || e.nrm.any() || Dot(d, d) <= EPSD * EPSD) &&
         _CutsPointEdgeEnds(point, e, snapped, Dot(d, e.dir), EPSD);
}
inline Bool CutsPointEdge(const Vec& point, const Edge_I& e, Vec* snapped = null) {
  Flt t = Dot(point - e.p[0], e.dir);
  return Dist(point - e.dir * t, e.p[0]) <= EPS && _CutsPointEdgeEnds(point, e, snapped, t, EPS);
}
inline Bool CutsPointEdge(const VecD& point, const EdgeD_I& e, VecD* snapped = null) {
  Dbl t = Dot(point - e.p[0], e.dir);
  return Dist(point - e.dir * t, e.p[0]) <= EPSD && _CutsPointEdgeEnds(point, e, snapped, t, EPSD);
}
// 0 no contact, 1 one contact point (out.p[0]), 2 a common piece from
// out.p[0] to out.p[1]. Ends count as touching within the tolerance; a proper
// crossing needs b's ends strictly on both sides of a (2D) or the lines within
// the tolerance of each other (3D).
Int CutsEdgeEdge(const Edge2_I& a, const Edge2_I& b, Edge2* out = null);
Int CutsEdgeEdge(const Edge_I& a, const Edge_I& b, Edge* out = null);
Int CutsEdgeEdge(const EdgeD2_I& a, const EdgeD2_I& b, EdgeD2* out = null);
Int CutsEdgeEdge(const EdgeD_I& a, const EdgeD_I& b, EdgeD* out = null);
// Ends within EPS of the plane count; contact (when given) gets the point.
Bool Cuts(const Edge& e, const Plane& plane, Vec* contact = null);

// --- clipping: keeps the part behind the plane -------------------------------------------------------
// false (edge unchanged) when nothing or a single point remains. ClipEps
// takes ends within the tolerance of the plane as lying on it.
Bool Clip(Edge2& e, const Plane2& plane);
Bool Clip(EdgeD2& e, const PlaneD2& plane);
Bool Clip(Edge& e, const Plane& plane);
Bool Clip(EdgeD& e, const PlaneD& plane);
Bool ClipEps(Edge2& e, const Plane2& plane);
Bool ClipEps(EdgeD2& e, const PlaneD2& plane);
Bool ClipEps(Edge& e, const Plane& plane);
Bool ClipEps(EdgeD& e, const PlaneD& plane);

// --- sweeps -------------------------------------------------------------------------------------------
// A point moving against the front (normal) side of a 2D edge; the outputs
// are meaningful only when the result is true.
Bool SweepPointEdge(const Vec2& point, const Vec2& move, const Edge2_I& e, Flt* hit_frac = null, Vec2* hit_pos = null);
Bool SweepPointEdge(const VecD2& point, const VecD2& move, const EdgeD2_I& e, Dbl* hit_frac = null,
                    VecD2* hit_pos = null);

// --- arrows (graphics library) ------------------------------------------------------------------------
// The shaft from start to end and three tip lines from end to a ring of
// radius len*tip_radius, len*tip_length back from end; DrawArrow2 draws the
// four as bands of the given screen width.
void DrawArrow(const Color& color, const Vec& start, const Vec& end, Flt tip_radius, Flt tip_length);
void DrawArrow2(const Color& color, const Vec& start, const Vec& end, Flt width, Flt tip_radius, Flt tip_length);
} // namespace MV
