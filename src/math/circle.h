// Circles: Circle (Flt) and CircleD (Dbl), the 2D round shape - distances
// and tests against points, rectangles and other circles, the crossings of
// a line or a circle with a circle, and the 2D sweeps of points, edges and
// circles against circles (on which the 3D sweeps of the round solids are
// built). Angles are in radians from +x towards +y.
#pragma once
#include "math/vec.h"

namespace MV {
struct Color;
struct Edge2;
struct EdgeD2;
struct File;
struct Rect;
struct Str;

struct Circle {
  Flt  r;   // radius
  Vec2 pos; // centre

  Circle() = default;
  constexpr Circle(Flt r, Flt x, Flt y) : r(r), pos(x, y) {}
  constexpr Circle(Flt r, const Vec2& pos) : r(r), pos(pos) {}

  Circle& set(Flt r, Flt x, Flt y) { this->r = r; pos.set(x, y); return *this; }
  Circle& set(Flt r, const Vec2& pos) { this->r = r; this->pos = pos; return *this; }

  // In double precision: r * r * pi, 2pi * r.
  Flt area() const { return Flt(Dbl(r) * r * PID); }
  Flt perimeter() const { return Flt(PI2D * r); }

  Circle& operator+=(const Vec2& v) { pos += v; return *this; }
  Circle& operator-=(const Vec2& v) { pos -= v; return *this; }
  Circle& operator+=(const Vec& v) { pos.x += v.x; pos.y += v.y; return *this; }
  Circle& operator-=(const Vec& v) { pos.x -= v.x; pos.y -= v.y; return *this; }
  // The radius changes by the amount.
  Circle& operator+=(Flt e) { r += e; return *this; }
  Circle& operator-=(Flt e) { r -= e; return *this; }
  Circle& extend(Flt e) { r += e; return *this; }
  // Radius and centre scale.
  Circle& operator*=(Flt s) { r *= s; pos *= s; return *this; }
  Circle& operator/=(Flt s) { return *this *= 1 / s; }

  Str asText() const; // "Radius: " r ", Pos: " pos

  // The 12-byte raw form: r, pos.x, pos.y as little-endian floats.
  Bool save(File& f) const;
  Bool load(File& f);

  // Through the batcher in 2D (graphics library). res segments (below 0:
  // 96, at least 3); fill draws a fan of triangles, otherwise the outline.
  void draw(const Color& color, Bool fill = true, Int res = -1) const;
  // The ring sector between r_start and r from angle_start through
  // angle_start + angle_range; without fill a full turn draws the two circles.
  void drawPie(const Color& color, Flt r_start, Flt angle_start, Flt angle_range, Bool fill = true,
               Int res = -1) const;
};

struct CircleD {
  Dbl   r;
  VecD2 pos;

  CircleD() = default;
  constexpr CircleD(Dbl r, Dbl x, Dbl y) : r(r), pos(x, y) {}
  constexpr CircleD(Dbl r, const VecD2& pos) : r(r), pos(pos) {}

  CircleD& set(Dbl r, Dbl x, Dbl y) { this->r = r; pos.set(x, y); return *this; }
  CircleD& set(Dbl r, const VecD2& pos) { this->r = r; this->pos = pos; return *this; }

  Dbl area() const { return PID * r * r; }
  Dbl perimeter() const { return PI2D * r; }
};

inline Circle operator+(const Circle& c, const Vec2& v) { return Circle(c.r, c.pos + v); }
inline Circle operator-(const Circle& c, const Vec2& v) { return Circle(c.r, c.pos - v); }

// --- distances (0 when touching or overlapping) and tests (touching counts) -----------------------------
inline Flt Dist(const Vec2& p, const Circle& c) { Flt d = Dist(p, c.pos) - c.r; return d > 0 ? d : 0; }
Flt Dist(const Rect& rc, const Circle& c);
inline Flt Dist(const Circle& a, const Circle& b) { Flt d = Dist(a.pos, b.pos) - a.r - b.r; return d > 0 ? d : 0; }
inline Bool Cuts(const Vec2& p, const Circle& c) { return Dist2(p, c.pos) <= c.r * c.r; }
Bool Cuts(const Rect& rc, const Circle& c);
inline Bool Cuts(const Circle& a, const Circle& b) { return Dist2(a.pos, b.pos) <= Sqr(a.r + b.r); }

// The line through pos with the unit normal against the circle: 0 apart,
// 1 touching (a the touching point, half 0), 2 crossing (a and b the
// crossings, half the half-length of the chord). Outputs may be null.
Int CutsStrCircle(const Vec2& pos, const Vec2& normal, const Circle& c, Vec2* a = null, Vec2* b = null,
                  Flt* half = null);
// -1 for the same circle twice, 0 for none (apart, one inside the other, or
// concentric), 1 touching (a the touching point), 2 crossing (a and b).
Int CutsCircleCircle(const Circle& c1, const Circle& c2, Vec2* a = null, Vec2* b = null, Flt* half = null);

// --- sweeps --------------------------------------------------------------------------------------------
// The first shape moves by move against the second; a start at most 0.0002
// inside still hits (at fraction 0). The fraction and the unit normal (of
// the surface that is hit, pointing against the move) are written only on
// contact. A move of zero length makes no contact.
Bool SweepPointCircle(const Vec2& point, const Vec2& move, const Circle& c, Flt* hit_frac = null,
                      Vec2* hit_normal = null);
Bool SweepCirclePoint(const Circle& c, const Vec2& move, const Vec2& point, Flt* hit_frac = null,
                      Vec2* hit_normal = null);
// Edges are one-sided: only their front (where PerpN of p[1] - p[0] points)
// meets the circle along its length; from behind only the ends do.
Bool SweepEdgeCircle(const Edge2& e, const Vec2& move, const Circle& c, Flt* hit_frac = null,
                     Vec2* hit_normal = null);
Bool SweepCircleEdge(const Circle& c, const Vec2& move, const Edge2& e, Flt* hit_frac = null,
                     Vec2* hit_normal = null);
Bool SweepCircleCircle(const Circle& c1, const Vec2& move, const Circle& c2, Flt* hit_frac = null,
                       Vec2* hit_normal = null);

Bool SweepPointCircle(const VecD2& point, const VecD2& move, const CircleD& c, Dbl* hit_frac = null,
                      VecD2* hit_normal = null);
Bool SweepCirclePoint(const CircleD& c, const VecD2& move, const VecD2& point, Dbl* hit_frac = null,
                      VecD2* hit_normal = null);
Bool SweepEdgeCircle(const EdgeD2& e, const VecD2& move, const CircleD& c, Dbl* hit_frac = null,
                     VecD2* hit_normal = null);
Bool SweepCircleEdge(const CircleD& c, const VecD2& move, const EdgeD2& e, Dbl* hit_frac = null,
                     VecD2* hit_normal = null);
Bool SweepCircleCircle(const CircleD& c1, const VecD2& move, const CircleD& c2, Dbl* hit_frac = null,
                       VecD2* hit_normal = null);
} // namespace MV
