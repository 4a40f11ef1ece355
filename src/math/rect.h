// Axis-aligned 2D rectangles (y up): Rect (Flt) and RectI (Int), and the
// RectPartition grid that buckets 2D elements by position.
// Both ends belong to a rectangle: every containment and overlap test is
// inclusive at min and at max. A rectangle is valid when max >= min on both
// axes; nothing normalises one, and an intersection may give an invalid
// rectangle, which then cuts nothing. RectI sizes are plain differences
// (max - min, no + 1 for the inclusive ends).
#pragma once
#include "math/vec.h"

namespace MV {
struct Box;
struct Circle;
struct Color;
struct Edge2;
struct MeshBase;
struct Quad2;
struct Str;
struct Tri2;

struct RectI {
  VecI2 min, max;

  RectI() = default;
  constexpr RectI(Int min_x, Int min_y, Int max_x, Int max_y) : min(min_x, min_y), max(max_x, max_y) {}
  constexpr RectI(const VecI2& min, const VecI2& max) : min(min), max(max) {}
  constexpr explicit RectI(const VecI2& p) : min(p), max(p) {}

  RectI& zero() { min.zero(); max.zero(); return *this; }
  RectI& set(Int min_x, Int min_y, Int max_x, Int max_y) { min.set(min_x, min_y); max.set(max_x, max_y); return *this; }
  RectI& set(const VecI2& min, const VecI2& max) { this->min = min; this->max = max; return *this; }
  // Always valid: min and max per component of the two points.
  RectI& from(const VecI2& a, const VecI2& b) { min = Min(a, b); max = Max(a, b); return *this; }
  RectI& setX(Int x) { min.x = max.x = x; return *this; }
  RectI& setY(Int y) { min.y = max.y = y; return *this; }
  RectI& setX(Int min, Int max) { this->min.x = min; this->max.x = max; return *this; }
  RectI& setY(Int min, Int max) { this->min.y = min; this->max.y = max; return *this; }

  Bool validX() const { return max.x >= min.x; }
  Bool validY() const { return max.y >= min.y; }
  Bool valid() const { return validX() && validY(); }
  Int w() const { return max.x - min.x; }
  Int h() const { return max.y - min.y; }
  Int area() const { return w() * h(); }
  VecI2 size() const { return max - min; }
  // Truncating halves of min + max; the F forms give the exact centre.
  Int centerX() const { return (min.x + max.x) / 2; }
  Int centerY() const { return (min.y + max.y) / 2; }
  VecI2 center() const { return VecI2(centerX(), centerY()); }
  Flt centerXF() const { return (Flt(min.x) + Flt(max.x)) * 0.5f; }
  Flt centerYF() const { return (Flt(min.y) + Flt(max.y)) * 0.5f; }
  Vec2 centerF() const { return Vec2(centerXF(), centerYF()); }
  VecI2 lu() const { return VecI2(min.x, max.y); }
  VecI2 ru() const { return max; }
  VecI2 ld() const { return min; }
  VecI2 rd() const { return VecI2(max.x, min.y); }
  VecI2 left() const { return VecI2(min.x, centerY()); }
  VecI2 right() const { return VecI2(max.x, centerY()); }
  VecI2 up() const { return VecI2(centerX(), max.y); }
  VecI2 down() const { return VecI2(centerX(), min.y); }

  Bool includesX(Int x) const { return x >= min.x && x <= max.x; }
  Bool includesY(Int y) const { return y >= min.y && y <= max.y; }
  Bool includes(const VecI2& p) const { return includesX(p.x) && includesY(p.y); }

  // A negative amount shrinks.
  RectI& extend(Int e) { min -= e; max += e; return *this; }
  RectI& extend(Int ex, Int ey) { min.x -= ex; min.y -= ey; max.x += ex; max.y += ey; return *this; }
  RectI& extend(const VecI2& e) { return extend(e.x, e.y); }
  RectI& extendX(Int e) { min.x -= e; max.x += e; return *this; }
  RectI& extendY(Int e) { min.y -= e; max.y += e; return *this; }
  RectI& includeX(Int x) { if (x < min.x) min.x = x; else if (x > max.x) max.x = x; return *this; }
  RectI& includeY(Int y) { if (y < min.y) min.y = y; else if (y > max.y) max.y = y; return *this; }
  // a is taken as the lower value and b as the upper.
  RectI& includeX(Int a, Int b) { if (a < min.x) min.x = a; if (b > max.x) max.x = b; return *this; }
  RectI& includeY(Int a, Int b) { if (a < min.y) min.y = a; if (b > max.y) max.y = b; return *this; }
  RectI& include(const VecI2& p) { includeX(p.x); return includeY(p.y); }
  RectI& include(const RectI& r) { min = Min(min, r.min); max = Max(max, r.max); return *this; }
  RectI& operator|=(const VecI2& p) { return include(p); }
  RectI& operator|=(const RectI& r) { return include(r); }
  // Intersection, without a validity check.
  RectI& operator&=(const RectI& r) { min = Max(min, r.min); max = Min(max, r.max); return *this; }

  RectI& operator+=(const VecI2& v) { min += v; max += v; return *this; }
  RectI& operator-=(const VecI2& v) { min -= v; max -= v; return *this; }
  RectI& operator*=(Int i) { min *= i; max *= i; return *this; }
  RectI& operator/=(Int i) { min /= i; max /= i; return *this; }
  RectI& operator<<=(Int i) { min <<= i; max <<= i; return *this; }
  RectI& operator>>=(Int i) { min >>= i; max >>= i; return *this; }

  Str asText() const; // "Min: " min ", Max: " max
};

struct Rect {
  Vec2 min, max;

  Rect() = default;
  constexpr Rect(Flt min_x, Flt min_y, Flt max_x, Flt max_y) : min(min_x, min_y), max(max_x, max_y) {}
  constexpr Rect(const Vec2& min, const Vec2& max) : min(min), max(max) {}
  constexpr explicit Rect(const Vec2& p) : min(p), max(p) {}
  constexpr explicit Rect(const RectI& r) : min(r.min), max(r.max) {}
  explicit Rect(const Box& b);    // the box's x and y ranges
  explicit Rect(const Circle& c); // centre +- radius on both axes
  // The x and y range of the mesh's vertex positions; zero for a mesh without
  // vertices (mesh library).
  explicit Rect(const MeshBase& mesh);
  explicit Rect(const Tri2& t);  // bounds of the corners
  explicit Rect(const Quad2& q);

  Rect& zero() { min.zero(); max.zero(); return *this; }
  Rect& set(Flt min_x, Flt min_y, Flt max_x, Flt max_y) { min.set(min_x, min_y); max.set(max_x, max_y); return *this; }
  Rect& set(const Vec2& min, const Vec2& max) { this->min = min; this->max = max; return *this; }
  // Always valid: min and max per component of the two points.
  Rect& from(const Vec2& a, const Vec2& b) { min = Min(a, b); max = Max(a, b); return *this; }
  Rect& setX(Flt x) { min.x = max.x = x; return *this; }
  Rect& setY(Flt y) { min.y = max.y = y; return *this; }
  Rect& setX(Flt min, Flt max) { this->min.x = min; this->max.x = max; return *this; }
  Rect& setY(Flt min, Flt max) { this->min.y = min; this->max.y = max; return *this; }
  // Centred at (x, y) with size (w, h), or a square of half size r.
  Rect& setC(Flt x, Flt y, Flt w, Flt h) {
    w *= 0.5f; h *= 0.5f;
    return set(x - w, y - h, x + w, y + h);
  }
  Rect& setC(const Vec2& c, Flt w, Flt h) { return setC(c.x, c.y, w, h); }
  Rect& setC(const Vec2& c, const Vec2& size) { return setC(c.x, c.y, size.x, size.y); }
  Rect& setC(Flt x, Flt y, Flt r) { return set(x - r, y - r, x + r, y + r); }
  Rect& setC(const Vec2& c, Flt r) { return setC(c.x, c.y, r); }
  // Size (w, h) with (x, y) at the middle of the left, right, upper or lower side.
  Rect& setL(Flt x, Flt y, Flt w, Flt h) { h *= 0.5f; return set(x, y - h, x + w, y + h); }
  Rect& setR(Flt x, Flt y, Flt w, Flt h) { h *= 0.5f; return set(x - w, y - h, x, y + h); }
  Rect& setU(Flt x, Flt y, Flt w, Flt h) { w *= 0.5f; return set(x - w, y - h, x + w, y); }
  Rect& setD(Flt x, Flt y, Flt w, Flt h) { w *= 0.5f; return set(x - w, y, x + w, y + h); }
  Rect& setL(const Vec2& p, Flt w, Flt h) { return setL(p.x, p.y, w, h); }
  Rect& setR(const Vec2& p, Flt w, Flt h) { return setR(p.x, p.y, w, h); }
  Rect& setU(const Vec2& p, Flt w, Flt h) { return setU(p.x, p.y, w, h); }
  Rect& setD(const Vec2& p, Flt w, Flt h) { return setD(p.x, p.y, w, h); }
  Rect& setL(const Vec2& p, const Vec2& size) { return setL(p.x, p.y, size.x, size.y); }
  Rect& setR(const Vec2& p, const Vec2& size) { return setR(p.x, p.y, size.x, size.y); }
  Rect& setU(const Vec2& p, const Vec2& size) { return setU(p.x, p.y, size.x, size.y); }
  Rect& setD(const Vec2& p, const Vec2& size) { return setD(p.x, p.y, size.x, size.y); }
  // Size (w, h) with (x, y) at that corner.
  Rect& setLU(Flt x, Flt y, Flt w, Flt h) { return set(x, y - h, x + w, y); }
  Rect& setRU(Flt x, Flt y, Flt w, Flt h) { return set(x - w, y - h, x, y); }
  Rect& setLD(Flt x, Flt y, Flt w, Flt h) { return set(x, y, x + w, y + h); }
  Rect& setRD(Flt x, Flt y, Flt w, Flt h) { return set(x - w, y, x, y + h); }
  Rect& setLU(const Vec2& p, Flt w, Flt h) { return setLU(p.x, p.y, w, h); }
  Rect& setRU(const Vec2& p, Flt w, Flt h) { return setRU(p.x, p.y, w, h); }
  Rect& setLD(const Vec2& p, Flt w, Flt h) { return setLD(p.x, p.y, w, h); }
  Rect& setRD(const Vec2& p, Flt w, Flt h) { return setRD(p.x, p.y, w, h); }
  Rect& setLU(const Vec2& p, const Vec2& size) { return setLU(p.x, p.y, size.x, size.y); }
  Rect& setRU(const Vec2& p, const Vec2& size) { return setRU(p.x, p.y, size.x, size.y); }
  Rect& setLD(const Vec2& p, const Vec2& size) { return setLD(p.x, p.y, size.x, size.y); }
  Rect& setRD(const Vec2& p, const Vec2& size) { return setRD(p.x, p.y, size.x, size.y); }

  Bool validX() const { return max.x >= min.x; }
  Bool validY() const { return max.y >= min.y; }
  Bool valid() const { return validX() && validY(); }
  Flt w() const { return max.x - min.x; }
  Flt h() const { return max.y - min.y; }
  Flt area() const { return w() * h(); }
  Vec2 size() const { return max - min; }
  Flt centerX() const { return (min.x + max.x) * 0.5f; }
  Flt centerY() const { return (min.y + max.y) * 0.5f; }
  Vec2 center() const { return Vec2(centerX(), centerY()); }
  Vec2 lu() const { return Vec2(min.x, max.y); }
  Vec2 ru() const { return max; }
  Vec2 ld() const { return min; }
  Vec2 rd() const { return Vec2(max.x, min.y); }
  Vec2 left() const { return Vec2(min.x, centerY()); }
  Vec2 right() const { return Vec2(max.x, centerY()); }
  Vec2 up() const { return Vec2(centerX(), max.y); }
  Vec2 down() const { return Vec2(centerX(), min.y); }
  Flt lerpX(Flt s) const { return min.x + (max.x - min.x) * s; }
  Flt lerpY(Flt s) const { return min.y + (max.y - min.y) * s; }
  Vec2 lerp(Flt sx, Flt sy) const { return Vec2(lerpX(sx), lerpY(sy)); }

  // A negative amount shrinks.
  Rect& extend(Flt e) { min -= e; max += e; return *this; }
  Rect& extend(Flt ex, Flt ey) { min.x -= ex; min.y -= ey; max.x += ex; max.y += ey; return *this; }
  Rect& extend(const Vec2& e) { return extend(e.x, e.y); }
  Rect& extendX(Flt e) { min.x -= e; max.x += e; return *this; }
  Rect& extendY(Flt e) { min.y -= e; max.y += e; return *this; }
  Rect& includeX(Flt x) { if (x < min.x) min.x = x; else if (x > max.x) max.x = x; return *this; }
  Rect& includeY(Flt y) { if (y < min.y) min.y = y; else if (y > max.y) max.y = y; return *this; }
  // a is taken as the lower value and b as the upper.
  Rect& includeX(Flt a, Flt b) { if (a < min.x) min.x = a; if (b > max.x) max.x = b; return *this; }
  Rect& includeY(Flt a, Flt b) { if (a < min.y) min.y = a; if (b > max.y) max.y = b; return *this; }
  Rect& include(const Vec2& p) { includeX(p.x); return includeY(p.y); }
  Rect& include(const Rect& r) { min = Min(min, r.min); max = Max(max, r.max); return *this; }
  Rect& operator|=(const Vec2& p) { return include(p); }
  Rect& operator|=(const Rect& r) { return include(r); }
  // Intersection, without a validity check.
  Rect& operator&=(const Rect& r) { min = Max(min, r.min); max = Min(max, r.max); return *this; }

  Rect& operator+=(const Vec2& v) { min += v; max += v; return *this; }
  Rect& operator-=(const Vec2& v) { min -= v; max -= v; return *this; }
  Rect& operator+=(const Vec& v) { return *this += v.xy(); }
  Rect& operator-=(const Vec& v) { return *this -= v.xy(); }
  Rect& operator*=(Flt s) { min *= s; max *= s; return *this; }
  Rect& operator*=(const Vec2& s) { min *= s; max *= s; return *this; }
  // By the reciprocal (no check for zero).
  Rect& operator/=(Flt s) { return *this *= 1 / s; }
  Rect& operator/=(const Vec2& s) { return *this *= Vec2(1 / s.x, 1 / s.y); }

  Str asText() const; // "Min: " min ", Max: " max

  // Screen-space draws through the batcher (graphics library). draw fills, or
  // outlines without fill; drawBorder fills the ring between the rectangle and
  // the rectangle shrunk by b; the shaded forms blend vertex colours: left to
  // right (X), top to bottom (Y), or c1 at the outer edge of the ring of width b
  // to c0 at its inner edge, and c0 inside.
  void draw(const Color& color, Bool fill = true) const;
  void drawBorder(const Color& color, Flt b) const;
  void drawShadedX(const Color& c0, const Color& c1) const;
  void drawShadedY(const Color& c0, const Color& c1) const;
  void drawShaded(const Color& c0, const Color& c1, Flt b) const;
};

inline Rect operator|(const Rect& a, const Rect& b) { Rect r = a; return r |= b; }
inline Rect operator&(const Rect& a, const Rect& b) { Rect r = a; return r &= b; }
inline Rect operator+(const Rect& a, const Vec2& v) { Rect r = a; return r += v; }
inline Rect operator-(const Rect& a, const Vec2& v) { Rect r = a; return r -= v; }
inline Rect operator+(const Rect& a, const Vec& v) { Rect r = a; return r += v; }
inline Rect operator-(const Rect& a, const Vec& v) { Rect r = a; return r -= v; }
inline Rect operator*(const Rect& a, Flt s) { Rect r = a; return r *= s; }
inline Rect operator*(const Rect& a, const Vec2& s) { Rect r = a; return r *= s; }
inline Rect operator/(const Rect& a, Flt s) { Rect r = a; return r /= s; }
inline Rect operator/(const Rect& a, const Vec2& s) { Rect r = a; return r /= s; }
// Bit for bit, as the vectors compare.
inline Bool operator==(const Rect& a, const Rect& b) { return a.min == b.min && a.max == b.max; }
inline Bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

inline RectI operator|(const RectI& a, const RectI& b) { RectI r = a; return r |= b; }
inline RectI operator&(const RectI& a, const RectI& b) { RectI r = a; return r &= b; }
inline RectI operator+(const RectI& a, const VecI2& v) { RectI r = a; return r += v; }
inline RectI operator-(const RectI& a, const VecI2& v) { RectI r = a; return r -= v; }
inline RectI operator*(const RectI& a, Int i) { RectI r = a; return r *= i; }
inline RectI operator/(const RectI& a, Int i) { RectI r = a; return r /= i; }
inline RectI operator<<(const RectI& a, Int i) { RectI r = a; return r <<= i; }
inline RectI operator>>(const RectI& a, Int i) { RectI r = a; return r >>= i; }
inline Bool operator==(const RectI& a, const RectI& b) { return a.min == b.min && a.max == b.max; }
inline Bool operator!=(const RectI& a, const RectI& b) { return !(a == b); }

// --- points clamped into a rectangle (both ends inclusive) ------------------------------------------
inline Vec2& operator&=(Vec2& v, const Rect& r) {
  if (v.x < r.min.x) v.x = r.min.x; else if (v.x > r.max.x) v.x = r.max.x;
  if (v.y < r.min.y) v.y = r.min.y; else if (v.y > r.max.y) v.y = r.max.y;
  return v;
}
inline Vec2 operator&(const Vec2& v, const Rect& r) { Vec2 c = v; return c &= r; }
inline VecI2& operator&=(VecI2& v, const RectI& r) {
  if (v.x < r.min.x) v.x = r.min.x; else if (v.x > r.max.x) v.x = r.max.x;
  if (v.y < r.min.y) v.y = r.min.y; else if (v.y > r.max.y) v.y = r.max.y;
  return v;
}
inline VecI2 operator&(const VecI2& v, const RectI& r) { VecI2 c = v; return c &= r; }

// --- tests and distances ------------------------------------------------------------------------------
inline Bool Cuts(const Vec2& p, const Rect& r) {
  return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}
inline Bool Cuts(const VecI2& p, const RectI& r) { return r.includes(p); }
// Touching counts.
inline Bool Cuts(const Rect& a, const Rect& b) {
  return b.max.x >= a.min.x && a.max.x >= b.min.x && b.max.y >= a.min.y && a.max.y >= b.min.y;
}
inline Bool Cuts(const RectI& a, const RectI& b) {
  return b.max.x >= a.min.x && a.max.x >= b.min.x && b.max.y >= a.min.y && a.max.y >= b.min.y;
}
// a lies within b.
inline Bool Inside(const Rect& a, const Rect& b) {
  return a.min.x >= b.min.x && a.min.y >= b.min.y && a.max.x <= b.max.x && a.max.y <= b.max.y;
}
inline Bool Inside(const RectI& a, const RectI& b) {
  return a.min.x >= b.min.x && a.min.y >= b.min.y && a.max.x <= b.max.x && a.max.y <= b.max.y;
}
Bool Cuts(const Edge2& e, const Rect& r);
// To the nearest point of the rectangle: 0 inside or on the border.
Flt Dist2(const Vec2& p, const Rect& r);
Flt Dist(const Vec2& p, const Rect& r);
// Between the rectangles' borders along each axis (0 where they overlap).
Flt Dist(const Rect& a, const Rect& b);

// --- partition ------------------------------------------------------------------------------------------
// A grid of equal cells over a rectangle, for bucketing 2D elements by position.
struct RectPartition {
  VecI2 cells{1, 1};   // per axis, at least 1
  Vec2 cellSize{0, 0};
  Rect rect{0, 0, 0, 0};

  // Counts below 1 are raised to 1.
  RectPartition& create(const Rect& r, const VecI2& cells);
  // About elms cells, square where the rectangle allows: a long strip (or a
  // rectangle with a zero side) gets one row; at most 255 cells per axis.
  RectPartition& create(const Rect& r, Int elms);
  // The cell of a point, clamped to the grid; an axis of zero size gives cell 0.
  VecI2 coords(const Vec2& p) const;
};
} // namespace MV
