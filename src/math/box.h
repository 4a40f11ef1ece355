// Axis-aligned boxes: Box (Flt), BoxD (Dbl) and BoxI (Int), the engine's
// bounding volumes. x runs from left (min.x) to right, y from down to up, z
// from back to forward. Both ends belong to a box: every containment and
// overlap test is inclusive at min and at max. A box is valid when
// max >= min on every axis; nothing normalises one, so setting the ends
// directly, scaling by a negative factor or intersecting disjoint boxes may
// give an invalid box, which then cuts nothing.
//
// Corner numbering (toCorners, OBox::toCorners): corner i takes x from max
// when bit 0 of i is set, y when bit 1 is set, z when bit 2 is set.
#pragma once
#include "math/vec.h"

namespace MV {
struct Ball;
struct BoxD;
struct BoxI;
struct Capsule;
struct Circle;
struct Color;
struct Cone;
struct Edge;
struct EdgeD;
struct File;
struct Matrix3;
struct Matrix;
struct MeshBase;
struct OBox;
struct Plane;
struct Pyramid;
struct Quad;
struct QuadD;
struct Rect;
struct Shape;
struct Skeleton;
struct Str;
struct Torus;
struct Tri;
struct TriD;
struct Tube;

struct Box {
  Vec min, max;

  Box() = default;
  constexpr explicit Box(const Vec& p) : min(p), max(p) {}
  constexpr Box(const Vec& min, const Vec& max) : min(min), max(max) {}
  Box(Flt r, const Vec& pos) { set(r, pos); }
  Box(Flt w, Flt h, Flt d, const Vec& pos) { set(w, h, d, pos); }
  explicit Box(const BoxD& b);
  explicit Box(const BoxI& b);
  // The boxes around other shapes.
  explicit Box(const Rect& r);    // z = 0
  explicit Box(const Circle& c);  // z = 0
  explicit Box(const Edge& e);
  explicit Box(const Tri& t);
  explicit Box(const Quad& q);
  explicit Box(const Pyramid& p); // of its apex and base corners
  explicit Box(const Ball& b);
  explicit Box(const Capsule& c);
  explicit Box(const Tube& t);
  explicit Box(const Torus& t);
  explicit Box(const Cone& c);
  explicit Box(const OBox& o);    // the exact box of its eight corners
  // By the shape's kind; a point gives the box of that point, none and a
  // plane the zero box.
  explicit Box(const Shape& s);
  explicit Box(const MeshBase& mesh);   // of the vertex positions; zero without vertices (mesh library)
  explicit Box(const Skeleton& skel);   // of the bone positions; zero without bones (animation library)

  Box& zero() { min.zero(); max.zero(); return *this; }
  Box& set(const Vec& min, const Vec& max) { this->min = min; this->max = max; return *this; }
  Box& set(Flt r, const Vec& pos) { min = pos - r; max = pos + r; return *this; }
  // Centred at pos.
  Box& set(Flt w, Flt h, Flt d, const Vec& pos) {
    Vec e(w * 0.5f, h * 0.5f, d * 0.5f);
    min = pos - e; max = pos + e;
    return *this;
  }
  // One face at pos (right, left, upper, lower, forward, back), centred on
  // the other two axes.
  Box& setR(Flt w, Flt h, Flt d, const Vec& pos) {
    h *= 0.5f; d *= 0.5f;
    return set(Vec(pos.x - w, pos.y - h, pos.z - d), Vec(pos.x, pos.y + h, pos.z + d));
  }
  Box& setL(Flt w, Flt h, Flt d, const Vec& pos) {
    h *= 0.5f; d *= 0.5f;
    return set(Vec(pos.x, pos.y - h, pos.z - d), Vec(pos.x + w, pos.y + h, pos.z + d));
  }
  Box& setU(Flt w, Flt h, Flt d, const Vec& pos) {
    w *= 0.5f; d *= 0.5f;
    return set(Vec(pos.x - w, pos.y - h, pos.z - d), Vec(pos.x + w, pos.y, pos.z + d));
  }
  Box& setD(Flt w, Flt h, Flt d, const Vec& pos) {
    w *= 0.5f; d *= 0.5f;
    return set(Vec(pos.x - w, pos.y, pos.z - d), Vec(pos.x + w, pos.y + h, pos.z + d));
  }
  Box& setF(Flt w, Flt h, Flt d, const Vec& pos) {
    w *= 0.5f; h *= 0.5f;
    return set(Vec(pos.x - w, pos.y - h, pos.z - d), Vec(pos.x + w, pos.y + h, pos.z));
  }
  Box& setB(Flt w, Flt h, Flt d, const Vec& pos) {
    w *= 0.5f; h *= 0.5f;
    return set(Vec(pos.x - w, pos.y - h, pos.z), Vec(pos.x + w, pos.y + h, pos.z + d));
  }
  Box& setX(Flt x) { min.x = max.x = x; return *this; }
  Box& setY(Flt y) { min.y = max.y = y; return *this; }
  Box& setZ(Flt z) { min.z = max.z = z; return *this; }
  Box& setX(Flt min, Flt max) { this->min.x = min; this->max.x = max; return *this; }
  Box& setY(Flt min, Flt max) { this->min.y = min; this->max.y = max; return *this; }
  Box& setZ(Flt min, Flt max) { this->min.z = min; this->max.z = max; return *this; }
  // Always valid: min and max per component of the two points.
  Box& from(const Vec& a, const Vec& b) { min = Min(a, b); max = Max(a, b); return *this; }
  // The bounds of the points; false (the box unchanged) for none.
  Bool from(const Vec* points, Int n);

  Flt w() const { return max.x - min.x; }
  Flt h() const { return max.y - min.y; }
  Flt d() const { return max.z - min.z; }
  Vec size() const { return max - min; }
  Vec center() const { return (min + max) * 0.5f; }
  Flt centerX() const { return (min.x + max.x) * 0.5f; }
  Flt centerY() const { return (min.y + max.y) * 0.5f; }
  Flt centerZ() const { return (min.z + max.z) * 0.5f; }
  Flt lerpX(Flt s) const { return min.x + (max.x - min.x) * s; }
  Flt lerpY(Flt s) const { return min.y + (max.y - min.y) * s; }
  Flt lerpZ(Flt s) const { return min.z + (max.z - min.z) * s; }
  Vec lerp(Flt sx, Flt sy, Flt sz) const { return Vec(lerpX(sx), lerpY(sy), lerpZ(sz)); }
  // L/R: x from min/max, D/U: y from min/max, B/F: z from min/max.
  Vec cornerLDB() const { return Vec(min.x, min.y, min.z); }
  Vec cornerLDF() const { return Vec(min.x, min.y, max.z); }
  Vec cornerLUB() const { return Vec(min.x, max.y, min.z); }
  Vec cornerLUF() const { return Vec(min.x, max.y, max.z); }
  Vec cornerRDB() const { return Vec(max.x, min.y, min.z); }
  Vec cornerRDF() const { return Vec(max.x, min.y, max.z); }
  Vec cornerRUB() const { return Vec(max.x, max.y, min.z); }
  Vec cornerRUF() const { return Vec(max.x, max.y, max.z); }
  // Face centres.
  Vec left() const { return Vec(min.x, centerY(), centerZ()); }
  Vec right() const { return Vec(max.x, centerY(), centerZ()); }
  Vec down() const { return Vec(centerX(), min.y, centerZ()); }
  Vec up() const { return Vec(centerX(), max.y, centerZ()); }
  Vec back() const { return Vec(centerX(), centerY(), min.z); }
  Vec forward() const { return Vec(centerX(), centerY(), max.z); }
  Flt volume() const { return d() * h() * w(); } // in this order, with no test of validity
  Flt area() const { Flt x = w(), y = h(), z = d(); return 2 * (x * y + z * (x + y)); }
  Bool validX() const { return max.x >= min.x; }
  Bool validY() const { return max.y >= min.y; }
  Bool validZ() const { return max.z >= min.z; }
  Bool valid() const { return validX() && validY() && validZ(); }
  void toCorners(Vec (&corners)[8]) const;

  Box& operator+=(const Vec& v) { min += v; max += v; return *this; }
  Box& operator-=(const Vec& v) { min -= v; max -= v; return *this; }
  // A negative factor is not reordered.
  Box& operator*=(Flt s) { min *= s; max *= s; return *this; }
  Box& operator/=(Flt s) { return *this *= 1 / s; } // no check for zero
  Box& operator*=(const Vec& v) { min *= v; max *= v; return *this; }
  Box& operator/=(const Vec& v) { min /= v; max /= v; return *this; }
  // The box of the eight transformed corners: a rotation grows the box.
  Box& operator*=(const Matrix3& m);
  Box& operator*=(const Matrix& m);

  // A negative amount shrinks.
  Box& extend(Flt e) { min -= e; max += e; return *this; }
  Box& extend(const Vec& e) { min -= e; max += e; return *this; }
  Box& extendX(Flt e) { min.x -= e; max.x += e; return *this; }
  Box& extendY(Flt e) { min.y -= e; max.y += e; return *this; }
  Box& extendZ(Flt e) { min.z -= e; max.z += e; return *this; }
  // One end per call: the lower when the value is below min, else the upper.
  Box& includeX(Flt x) { if (x < min.x) min.x = x; else if (x > max.x) max.x = x; return *this; }
  Box& includeY(Flt y) { if (y < min.y) min.y = y; else if (y > max.y) max.y = y; return *this; }
  Box& includeZ(Flt z) { if (z < min.z) min.z = z; else if (z > max.z) max.z = z; return *this; }
  Box& include(const Vec& p) { includeX(p.x); includeY(p.y); return includeZ(p.z); }
  // Union: each end tested on its own.
  Box& include(const Box& b) {
    for (Int i = 0; i < 3; i++) {
      if (b.min[i] < min[i]) min[i] = b.min[i];
      if (b.max[i] > max[i]) max[i] = b.max[i];
    }
    return *this;
  }
  Box& operator|=(const Vec& p) { return include(p); }
  Box& operator|=(const Box& b) { return include(b); }
  // Intersection, without a validity check.
  Box& operator&=(const Box& b) { min = Max(min, b.min); max = Min(max, b.max); return *this; }

  Str asText() const; // "Min: " min ", Max: " max

  // The 24-byte raw form: min, then max, as little-endian floats.
  Bool save(File& f) const;
  Bool load(File& f);

  // Faces as quads, or the twelve edges as lines (graphics library).
  void draw(const Color& color, Bool fill = false) const;
};

struct BoxD {
  VecD min, max;

  BoxD() = default;
  constexpr BoxD(const VecD& min, const VecD& max) : min(min), max(max) {}
  constexpr explicit BoxD(const Box& b) : min(b.min), max(b.max) {}
  explicit BoxD(const EdgeD& e);
  explicit BoxD(const TriD& t);
  explicit BoxD(const QuadD& q);

  BoxD& set(const VecD& min, const VecD& max) { this->min = min; this->max = max; return *this; }
  BoxD& from(const VecD& a, const VecD& b) { min = Min(a, b); max = Max(a, b); return *this; }
  Bool from(const VecD* points, Int n);

  Dbl w() const { return max.x - min.x; }
  Dbl h() const { return max.y - min.y; }
  Dbl d() const { return max.z - min.z; }
  VecD size() const { return max - min; }

  BoxD& extend(Dbl e) { min -= e; max += e; return *this; }
  BoxD& extend(const VecD& e) { min -= e; max += e; return *this; }
  BoxD& extendX(Dbl e) { min.x -= e; max.x += e; return *this; }
  BoxD& extendY(Dbl e) { min.y -= e; max.y += e; return *this; }
  BoxD& extendZ(Dbl e) { min.z -= e; max.z += e; return *this; }
  BoxD& includeX(Dbl x) { if (x < min.x) min.x = x; else if (x > max.x) max.x = x; return *this; }
  BoxD& includeY(Dbl y) { if (y < min.y) min.y = y; else if (y > max.y) max.y = y; return *this; }
  BoxD& includeZ(Dbl z) { if (z < min.z) min.z = z; else if (z > max.z) max.z = z; return *this; }
  BoxD& include(const VecD& p) { includeX(p.x); includeY(p.y); return includeZ(p.z); }
  BoxD& include(const BoxD& b) {
    for (Int i = 0; i < 3; i++) {
      if (b.min[i] < min[i]) min[i] = b.min[i];
      if (b.max[i] > max[i]) max[i] = b.max[i];
    }
    return *this;
  }
  BoxD& operator|=(const VecD& p) { return include(p); }
  BoxD& operator|=(const BoxD& b) { return include(b); }
  BoxD& operator&=(const BoxD& b) { min = Max(min, b.min); max = Min(max, b.max); return *this; }
};

struct BoxI {
  VecI min, max;

  BoxI() = default;
  constexpr explicit BoxI(const VecI& p) : min(p), max(p) {}
  constexpr BoxI(const VecI& min, const VecI& max) : min(min), max(max) {}

  BoxI& zero() { min.zero(); max.zero(); return *this; }
  BoxI& set(const VecI& min, const VecI& max) { this->min = min; this->max = max; return *this; }

  BoxI& extend(Int e) { min -= e; max += e; return *this; }
  BoxI& extend(const VecI& e) { min -= e; max += e; return *this; }
  BoxI& extendX(Int e) { min.x -= e; max.x += e; return *this; }
  BoxI& extendY(Int e) { min.y -= e; max.y += e; return *this; }
  BoxI& extendZ(Int e) { min.z -= e; max.z += e; return *this; }
  BoxI& includeX(Int x) { if (x < min.x) min.x = x; else if (x > max.x) max.x = x; return *this; }
  BoxI& includeY(Int y) { if (y < min.y) min.y = y; else if (y > max.y) max.y = y; return *this; }
  BoxI& includeZ(Int z) { if (z < min.z) min.z = z; else if (z > max.z) max.z = z; return *this; }
  BoxI& include(const VecI& p) { includeX(p.x); includeY(p.y); return includeZ(p.z); }
  BoxI& include(const BoxI& b) {
    for (Int i = 0; i < 3; i++) {
      if (b.min[i] < min[i]) min[i] = b.min[i];
      if (b.max[i] > max[i]) max[i] = b.max[i];
    }
    return *this;
  }
  BoxI& operator|=(const VecI& p) { return include(p); }
  BoxI& operator|=(const BoxI& b) { return include(b); }
  BoxI& operator&=(const BoxI& b) { min = Max(min, b.min); max = Min(max, b.max); return *this; }

  Str asText() const; // "Min: " min ", Max: " max
};

inline Box::Box(const BoxD& b) : min(b.min), max(b.max) {}
inline Box::Box(const BoxI& b) : min(b.min), max(b.max) {}

inline Box operator+(const Box& b, const Vec& v) { Box r = b; return r += v; }
inline Box operator-(const Box& b, const Vec& v) { Box r = b; return r -= v; }
inline Box operator*(const Box& b, Flt s) { Box r = b; return r *= s; }
inline Box operator/(const Box& b, Flt s) { Box r = b; return r /= s; }
inline Box operator*(const Box& b, const Vec& v) { Box r = b; return r *= v; }
// By the reciprocals of v.
inline Box operator/(const Box& b, const Vec& v) { Box r = b; return r *= Vec(1 / v.x, 1 / v.y, 1 / v.z); }
inline Box operator|(const Box& b, const Vec& p) { Box r = b; return r |= p; }
inline Box operator|(const Box& a, const Box& b) { Box r = a; return r |= b; }
inline Box operator&(const Box& a, const Box& b) { Box r = a; return r &= b; }
inline Box operator*(const Box& b, const Matrix3& m) { Box r = b; return r *= m; }
inline Box operator*(const Box& b, const Matrix& m) { Box r = b; return r *= m; }
inline BoxD operator|(const BoxD& b, const VecD& p) { BoxD r = b; return r |= p; }
inline BoxD operator|(const BoxD& a, const BoxD& b) { BoxD r = a; return r |= b; }
inline BoxD operator&(const BoxD& a, const BoxD& b) { BoxD r = a; return r &= b; }
inline BoxI operator|(const BoxI& b, const VecI& p) { BoxI r = b; return r |= p; }
inline BoxI operator|(const BoxI& a, const BoxI& b) { BoxI r = a; return r |= b; }
inline BoxI operator&(const BoxI& a, const BoxI& b) { BoxI r = a; return r &= b; }

// --- points clamped into a box (both ends inclusive) ----------------------------------------------
inline Vec& operator&=(Vec& v, const Box& b) {
  for (Int i = 0; i < 3; i++)
    if (v[i] < b.min[i]) v[i] = b.min[i]; else if (v[i] > b.max[i]) v[i] = b.max[i];
  return v;
}
inline Vec operator&(const Vec& v, const Box& b) { Vec c = v; return c &= b; }
inline VecI& operator&=(VecI& v, const BoxI& b) {
  for (Int i = 0; i < 3; i++)
    if (v[i] < b.min[i]) v[i] = b.min[i]; else if (v[i] > b.max[i]) v[i] = b.max[i];
  return v;
}
inline VecI operator&(const VecI& v, const BoxI& b) { VecI c = v; return c &= b; }

// --- tests (inclusive: touching counts) ------------------------------------------------------------
inline Bool Cuts(const Vec& p, const Box& b) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}
inline Bool Cuts(const VecI& p, const BoxI& b) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}
Bool Cuts(const Rect& r, const Box& b); // x and y only
inline Bool Cuts(const Box& a, const Box& b) {
  return b.max.x >= a.min.x && a.max.x >= b.min.x && b.max.y >= a.min.y && a.max.y >= b.min.y &&
         b.max.z >= a.min.z && a.max.z >= b.min.z;
}
inline Bool Cuts(const BoxD& a, const BoxD& b) {
  return b.max.x >= a.min.x && a.max.x >= b.min.x && b.max.y >= a.min.y && a.max.y >= b.min.y &&
         b.max.z >= a.min.z && a.max.z >= b.min.z;
}
inline Bool Cuts(const BoxI& a, const BoxI& b) {
  return b.max.x >= a.min.x && a.max.x >= b.min.x && b.max.y >= a.min.y && a.max.y >= b.min.y &&
         b.max.z >= a.min.z && a.max.z >= b.min.z;
}
// Also true for boxes apart by up to EPS (EPSD).
inline Bool CutsEps(const Box& a, const Box& b) {
  return a.min.x <= b.max.x + EPS && a.max.x >= b.min.x - EPS && a.min.y <= b.max.y + EPS &&
         a.max.y >= b.min.y - EPS && a.min.z <= b.max.z + EPS && a.max.z >= b.min.z - EPS;
}
inline Bool CutsEps(const BoxD& a, const BoxD& b) {
  return a.min.x <= b.max.x + EPSD && a.max.x >= b.min.x - EPSD && a.min.y <= b.max.y + EPSD &&
         a.max.y >= b.min.y - EPSD && a.min.z <= b.max.z + EPSD && a.max.z >= b.min.z - EPSD;
}
// a lies within b.
inline Bool Inside(const Box& a, const Box& b) {
  return a.min.x >= b.min.x && a.min.y >= b.min.y && a.min.z >= b.min.z && a.max.x <= b.max.x &&
         a.max.y <= b.max.y && a.max.z <= b.max.z;
}
inline Bool Inside(const BoxD& a, const BoxD& b) {
  return a.min.x >= b.min.x && a.min.y >= b.min.y && a.min.z >= b.min.z && a.max.x <= b.max.x &&
         a.max.y <= b.max.y && a.max.z <= b.max.z;
}
inline Bool Inside(const BoxI& a, const BoxI& b) {
  return a.min.x >= b.min.x && a.min.y >= b.min.y && a.min.z >= b.min.z && a.max.x <= b.max.x &&
         a.max.y <= b.max.y && a.max.z <= b.max.z;
}
Bool Cuts(const Edge& e, const Box& b); // the segment has a point in the box

// --- distances ---------------------------------------------------------------------------------------
// To the nearest point of the box: 0 inside and on the surface.
Flt Dist2(const Vec& p, const Box& b);
Flt Dist(const Vec& p, const Box& b);
// Of the gaps between the boxes along each axis (0 where they overlap).
Flt Dist(const Box& a, const Box& b);
// Signed: the smallest plane distance of any corner, negative when the box
// reaches behind the plane.
Flt Dist(const Box& b, const Plane& plane);
// 0 when the segment touches the box.
Flt Dist(const Edge& e, const Box& b);

// --- sweep ---------------------------------------------------------------------------------------------
// The point moving by move against the box: from inside at once (fraction
// 0, the point itself); otherwise across the first face it enters, the x
// faces before y before z. The outputs are written only on a hit.
Bool SweepPointBox(const Vec& point, const Vec& move, const Box& box, Flt* hit_frac = null, Vec* hit_pos = null);
} // namespace MV
