// Quads: Quad2 and QuadD2 (2D, clockwise with y up), Quad and QuadD (3D with
// the unit normal n of corners 0, 1 and 3). A quad splits along the diagonal
// from corner 1 to corner 3 into tri013 and tri123. The normal follows the
// rules of the triangles (tri.h). Also the quad tests.
#pragma once
#include "math/tri.h"

namespace MV {
struct QuadD;

struct Quad2 {
  Vec2 p[4];

  Quad2() = default;
  Quad2(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) : p{a, b, c, d} {}

  Quad2& set(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    p[0] = a; p[1] = b; p[2] = c; p[3] = d;
    return *this;
  }

  Tri2 tri013() const { return Tri2(p[0], p[1], p[3]); }
  Tri2 tri123() const { return Tri2(p[1], p[2], p[3]); }
  Vec2 center() const { return (p[0] + p[1] + p[2] + p[3]) * 0.25f; }
  // The signed areas of the two halves added before the absolute value.
  Flt area() const { return Abs(Cross(p[1] - p[0], p[3] - p[0]) + Cross(p[2] - p[1], p[3] - p[1])) * 0.5f; }
  // Every corner farther than EPS from the diagonal joining its neighbours.
  Bool valid() const;

  Quad2& operator+=(const Vec2& v) { for (Vec2& c : p) c += v; return *this; }
  Quad2& operator-=(const Vec2& v) { for (Vec2& c : p) c -= v; return *this; }
  Quad2& operator*=(Flt s) { for (Vec2& c : p) c *= s; return *this; }
  Quad2& operator/=(Flt s) { return *this *= 1 / s; }
  friend Quad2 operator+(Quad2 q, const Vec2& v) { return q += v; }
  friend Quad2 operator-(Quad2 q, const Vec2& v) { return q -= v; }
  friend Quad2 operator*(Quad2 q, Flt s) { return q *= s; }
  friend Quad2 operator/(Quad2 q, Flt s) { return q /= s; }

  // Graphics library: a filled strip, or the closed outline.
  void draw(const Color& color, Bool fill = false) const;
};

struct QuadD2 {
  VecD2 p[4];

  QuadD2() = default;
  QuadD2(const VecD2& a, const VecD2& b, const VecD2& c, const VecD2& d) : p{a, b, c, d} {}

  QuadD2& set(const VecD2& a, const VecD2& b, const VecD2& c, const VecD2& d) {
    p[0] = a; p[1] = b; p[2] = c; p[3] = d;
    return *this;
  }

  TriD2 tri013() const { return TriD2(p[0], p[1], p[3]); }
  TriD2 tri123() const { return TriD2(p[1], p[2], p[3]); }
  VecD2 center() const { return (p[0] + p[1] + p[2] + p[3]) * 0.25; }
  Dbl area() const { return Abs(Cross(p[1] - p[0], p[3] - p[0]) + Cross(p[2] - p[1], p[3] - p[1])) * 0.5; }

  QuadD2& operator+=(const VecD2& v) { for (VecD2& c : p) c += v; return *this; }
  QuadD2& operator-=(const VecD2& v) { for (VecD2& c : p) c -= v; return *this; }
  QuadD2& operator*=(Dbl s) { for (VecD2& c : p) c *= s; return *this; }
  QuadD2& operator/=(Dbl s) { return *this *= 1 / s; }
  friend QuadD2 operator+(QuadD2 q, const VecD2& v) { return q += v; }
  friend QuadD2 operator-(QuadD2 q, const VecD2& v) { return q -= v; }
  friend QuadD2 operator*(QuadD2 q, Dbl s) { return q *= s; }
  friend QuadD2 operator/(QuadD2 q, Dbl s) { return q /= s; }
};

struct Quad {
  Vec p[4], n;

  Quad() = default;
  // n = *normal when given, else GetNormal(a, b, d).
  Quad(const Vec& a, const Vec& b, const Vec& c, const Vec& d, const Vec* normal = null) { set(a, b, c, d, normal); }
  explicit Quad(const QuadD& q);

  Quad& set(const Vec& a, const Vec& b, const Vec& c, const Vec& d, const Vec* normal = null) {
    p[0] = a; p[1] = b; p[2] = c; p[3] = d;
    if (normal) n = *normal; else setNormal();
    return *this;
  }
  Quad& setNormal() { n = GetNormal(p[0], p[1], p[3]); return *this; }

  // The halves, each with the normal of its own corners.
  Tri tri013() const { return Tri(p[0], p[1], p[3]); }
  Tri tri123() const { return Tri(p[1], p[2], p[3]); }
  Vec center() const { return (p[0] + p[1] + p[2] + p[3]) * 0.25f; }
  Flt area() const {
    return (Cross(p[1] - p[0], p[3] - p[0]).length() + Cross(p[2] - p[1], p[3] - p[1]).length()) * 0.5f;
  }
  Bool valid() const; // as Quad2
  // Every corner within EPS of q's plane.
  Bool coplanar(const Quad& q) const;

  Quad& operator+=(const Vec& v) { for (Vec& c : p) c += v; return *this; }
  Quad& operator-=(const Vec& v) { for (Vec& c : p) c -= v; return *this; }
  Quad& operator*=(Flt s) { for (Vec& c : p) c *= s; return *this; }
  Quad& operator/=(Flt s) { return *this *= 1 / s; }
  friend Quad operator+(Quad q, const Vec& v) { return q += v; }
  friend Quad operator-(Quad q, const Vec& v) { return q -= v; }
  friend Quad operator*(Quad q, Flt s) { return q *= s; }
  friend Quad operator/(Quad q, Flt s) { return q /= s; }

  void draw(const Color& color, Bool fill = false) const; // as Quad2, in 3D
};

struct QuadD {
  VecD p[4], n;

  QuadD() = default;
  QuadD(const VecD& a, const VecD& b, const VecD& c, const VecD& d, const VecD* normal = null) {
    set(a, b, c, d, normal);
  }
  // The normal is computed again from the widened corners.
  explicit QuadD(const Quad& q) { set(VecD(q.p[0]), VecD(q.p[1]), VecD(q.p[2]), VecD(q.p[3])); }

  QuadD& set(const VecD& a, const VecD& b, const VecD& c, const VecD& d, const VecD* normal = null) {
    p[0] = a; p[1] = b; p[2] = c; p[3] = d;
    if (normal) n = *normal; else setNormal();
    return *this;
  }
  QuadD& setNormal() { n = GetNormal(p[0], p[1], p[3]); return *this; }

  TriD tri013() const { return TriD(p[0], p[1], p[3]); }
  TriD tri123() const { return TriD(p[1], p[2], p[3]); }
  VecD center() const { return (p[0] + p[1] + p[2] + p[3]) * 0.25; }
  Dbl area() const {
    return (Cross(p[1] - p[0], p[3] - p[0]).length() + Cross(p[2] - p[1], p[3] - p[1]).length()) * 0.5;
  }

  QuadD& operator+=(const VecD& v) { for (VecD& c : p) c += v; return *this; }
  QuadD& operator-=(const VecD& v) { for (VecD& c : p) c -= v; return *this; }
  QuadD& operator*=(Dbl s) { for (VecD& c : p) c *= s; return *this; }
  QuadD& operator/=(Dbl s) { return *this *= 1 / s; }
  friend QuadD operator+(QuadD q, const VecD& v) { return q += v; }
  friend QuadD operator-(QuadD q, const VecD& v) { return q -= v; }
  friend QuadD operator*(QuadD q, Dbl s) { return q *= s; }
  friend QuadD operator/(QuadD q, Dbl s) { return q /= s; }
};

inline Quad::Quad(const QuadD& q) : p{Vec(q.p[0]), Vec(q.p[1]), Vec(q.p[2]), Vec(q.p[3])}, n(q.n) {}

inline Flt DistPointPlane(const Vec& point, const Quad& q) { return DistPointPlane(point, q.p[0], q.n); }
inline Dbl DistPointPlane(const VecD& point, const QuadD& q) { return DistPointPlane(point, q.p[0], q.n); }

// --- tests (as the triangle tests, with four sides) ------------------------------------------------------
Flt Dist(const Vec2& point, const Quad2& q, DIST_TYPE* type = null);
// tri_pair false: one planar face with the stored normal; true: the nearer
// of tri013 and tri123, the diagonal reported as the face.
Flt Dist(const Vec& point, const Quad& q, DIST_TYPE* type = null, Bool tri_pair = false);

Bool Cuts(const Vec2& point, const Quad2& q);
// tri_pair true: inside tri013 or tri123, each with its own normal.
Bool Cuts(const Vec& point, const Quad& q, Bool tri_pair = false);
Bool CutsEps(const Vec2& point, const Quad2& q);
Bool CutsEps(const Vec& point, const Quad& q, Bool tri_pair = false);

// one_plane: one sweep against the quad's plane, the hit in either half;
// otherwise tri013, then tri123, each against its own plane.
Bool SweepPointQuad(const Vec& point, const Vec& move, const Quad& q, Flt* hit_frac = null, Vec* hit_pos = null,
                    Bool one_plane = false);
Bool SweepPointQuadEps(const Vec& point, const Vec& move, const Quad& q, Flt* hit_frac = null, Vec* hit_pos = null,
                       Bool one_plane = false);
} // namespace MV
