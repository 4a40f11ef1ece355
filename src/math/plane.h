// Planes (a point and a unit normal; lines with their normal in 2D): signed
// distances, projections, interpolation by signed distances, the point sweep
// and sliding a blocked movement along the planes that block it.
// Distances are plain dot products with the normal: a non-unit normal scales
// them. Nothing here checks a denominator: callers interpolate only between
// distances of different sign and cast rays only when they are not parallel.
#pragma once
#include "math/vec.h"

namespace MV {
struct Color;
struct Str;

struct Plane2 {
  Vec2 pos, normal;

  Plane2() = default;
  Plane2(const Vec2& pos, const Vec2& normal) : pos(pos), normal(normal) {}
  Plane2& set(const Vec2& pos, const Vec2& normal) { this->pos = pos; this->normal = normal; return *this; }
};

struct Plane {
  Vec pos, normal;

  Plane() = default;
  Plane(const Vec& pos, const Vec& normal) : pos(pos), normal(normal) {}
  Plane& set(const Vec& pos, const Vec& normal) { this->pos = pos; this->normal = normal; return *this; }

  Plane& operator+=(const Vec& v) { pos += v; return *this; }
  Plane& operator-=(const Vec& v) { pos -= v; return *this; }

  Str asText() const; // "Pos: " pos ", Normal: " normal

  // Debug draws (graphics library) in the plane's own axes (Matrix3::setUp of
  // the normal). drawLocal: a square of half size `size` around pos, filled
  // or as a grid of `resolution` cells a side (below 0: 16, at least 2).
  // The infinite forms: a grid around the point of the plane nearest the
  // camera, snapped to the cells and reaching the view range, of cells of
  // size `cell` or of `resolution` cells across (below 0: 32, at least 2).
  void drawLocal(const Color& color, Flt size, Bool fill, Int resolution) const;
  void drawInfiniteBySize(const Color& color, Flt cell) const;
  void drawInfiniteByResolution(const Color& color, Int resolution) const;
};
inline Plane operator+(const Plane& p, const Vec& v) { return Plane(p.pos + v, p.normal); }
inline Plane operator-(const Plane& p, const Vec& v) { return Plane(p.pos - v, p.normal); }

struct PlaneD2 {
  VecD2 pos, normal;

  PlaneD2() = default;
  PlaneD2(const VecD2& pos, const VecD2& normal) : pos(pos), normal(normal) {}
  PlaneD2& set(const VecD2& pos, const VecD2& normal) { this->pos = pos; this->normal = normal; return *this; }
};

struct PlaneD {
  VecD pos, normal;

  PlaneD() = default;
  PlaneD(const VecD& pos, const VecD& normal) : pos(pos), normal(normal) {}
  PlaneD& set(const VecD& pos, const VecD& normal) { this->pos = pos; this->normal = normal; return *this; }
};

// --- signed distances (positive in front) --------------------------------------------------
inline Flt DistPointPlane(const Vec2& point, const Vec2& pos, const Vec2& normal) { return Dot(point - pos, normal); }
inline Flt DistPointPlane(const Vec& point, const Vec& pos, const Vec& normal) { return Dot(point - pos, normal); }
inline Dbl DistPointPlane(const VecD2& point, const VecD2& pos, const VecD2& normal) { return Dot(point - pos, normal); }
inline Dbl DistPointPlane(const VecD& point, const VecD& pos, const VecD& normal) { return Dot(point - pos, normal); }
// To the plane through the origin.
inline Flt DistPointPlane(const Vec2& point, const Vec2& normal) { return Dot(point, normal); }
inline Flt DistPointPlane(const Vec& point, const Vec& normal) { return Dot(point, normal); }
inline Dbl DistPointPlane(const VecD2& point, const VecD2& normal) { return Dot(point, normal); }
inline Dbl DistPointPlane(const VecD& point, const VecD& normal) { return Dot(point, normal); }
// Flt also for the double forms.
inline Flt Dist(const Vec2& point, const Plane2& plane) { return DistPointPlane(point, plane.pos, plane.normal); }
inline Flt Dist(const Vec& point, const Plane& plane) { return DistPointPlane(point, plane.pos, plane.normal); }
inline Flt Dist(const VecD2& point, const PlaneD2& plane) { return Flt(DistPointPlane(point, plane.pos, plane.normal)); }
inline Flt Dist(const VecD& point, const PlaneD& plane) { return Flt(DistPointPlane(point, plane.pos, plane.normal)); }

// The distance along ray from the point to the plane, in multiples of ray.
inline Flt DistPointPlaneRay(const Vec2& point, const Vec2& normal, const Vec2& ray) {
  return -Dot(point, normal) / Dot(ray, normal);
}
inline Flt DistPointPlaneRay(const Vec& point, const Vec& normal, const Vec& ray) {
  return -Dot(point, normal) / Dot(ray, normal);
}
inline Dbl DistPointPlaneRay(const VecD2& point, const VecD2& normal, const VecD2& ray) {
  return -Dot(point, normal) / Dot(ray, normal);
}
inline Dbl DistPointPlaneRay(const VecD& point, const VecD& normal, const VecD& ray) {
  return -Dot(point, normal) / Dot(ray, normal);
}
inline Flt DistPointPlaneRay(const Vec2& point, const Vec2& pos, const Vec2& normal, const Vec2& ray) {
  return -Dot(point - pos, normal) / Dot(ray, normal);
}
inline Flt DistPointPlaneRay(const Vec& point, const Vec& pos, const Vec& normal, const Vec& ray) {
  return -Dot(point - pos, normal) / Dot(ray, normal);
}
inline Dbl DistPointPlaneRay(const VecD2& point, const VecD2& pos, const VecD2& normal, const VecD2& ray) {
  return -Dot(point - pos, normal) / Dot(ray, normal);
}
inline Dbl DistPointPlaneRay(const VecD& point, const VecD& pos, const VecD& normal, const VecD& ray) {
  return -Dot(point - pos, normal) / Dot(ray, normal);
}

// --- projections ----------------------------------------------------------------------------
inline Vec2 PointOnPlane(const Vec2& point, const Vec2& normal) { return point - normal * Dot(point, normal); }
inline Vec PointOnPlane(const Vec& point, const Vec& normal) { return point - normal * Dot(point, normal); }
inline VecD2 PointOnPlane(const VecD2& point, const VecD2& normal) { return point - normal * Dot(point, normal); }
inline VecD PointOnPlane(const VecD& point, const VecD& normal) { return point - normal * Dot(point, normal); }
inline Vec2 PointOnPlane(const Vec2& point, const Vec2& pos, const Vec2& normal) {
  return point - normal * Dot(point - pos, normal);
}
inline Vec PointOnPlane(const Vec& point, const Vec& pos, const Vec& normal) {
  return point - normal * Dot(point - pos, normal);
}
inline VecD2 PointOnPlane(const VecD2& point, const VecD2& pos, const VecD2& normal) {
  return point - normal * Dot(point - pos, normal);
}
inline VecD PointOnPlane(const VecD& point, const VecD& pos, const VecD& normal) {
  return point - normal * Dot(point - pos, normal);
}
// Where the ray from point meets the plane.
inline Vec2 PointOnPlaneRay(const Vec2& point, const Vec2& normal, const Vec2& ray) {
  return point + ray * DistPointPlaneRay(point, normal, ray);
}
inline Vec PointOnPlaneRay(const Vec& point, const Vec& normal, const Vec& ray) {
  return point + ray * DistPointPlaneRay(point, normal, ray);
}
inline VecD2 PointOnPlaneRay(const VecD2& point, const VecD2& normal, const VecD2& ray) {
  return point + ray * DistPointPlaneRay(point, normal, ray);
}
inline VecD PointOnPlaneRay(const VecD& point, const VecD& normal, const VecD& ray) {
  return point + ray * DistPointPlaneRay(point, normal, ray);
}
inline Vec2 PointOnPlaneRay(const Vec2& point, const Vec2& pos, const Vec2& normal, const Vec2& ray) {
  return point + ray * DistPointPlaneRay(point, pos, normal, ray);
}
inline Vec PointOnPlaneRay(const Vec& point, const Vec& pos, const Vec& normal, const Vec& ray) {
  return point + ray * DistPointPlaneRay(point, pos, normal, ray);
}
inline VecD2 PointOnPlaneRay(const VecD2& point, const VecD2& pos, const VecD2& normal, const VecD2& ray) {
  return point + ray * DistPointPlaneRay(point, pos, normal, ray);
}
inline VecD PointOnPlaneRay(const VecD& point, const VecD& pos, const VecD& normal, const VecD& ray) {
  return point + ray * DistPointPlaneRay(point, pos, normal, ray);
}

// --- interpolation by signed distances --------------------------------------------------------
// The point of a-b where the distance, linear from dist_a at a to dist_b at b, is 0.
inline Vec2 PointOnPlane(const Vec2& a, const Vec2& b, Flt dist_a, Flt dist_b) {
  return a + (b - a) * (dist_a / (dist_a - dist_b));
}
inline Vec PointOnPlane(const Vec& a, const Vec& b, Flt dist_a, Flt dist_b) {
  return a + (b - a) * (dist_a / (dist_a - dist_b));
}
inline VecD2 PointOnPlane(const VecD2& a, const VecD2& b, Dbl dist_a, Dbl dist_b) {
  return a + (b - a) * (dist_a / (dist_a - dist_b));
}
inline VecD PointOnPlane(const VecD& a, const VecD& b, Dbl dist_a, Dbl dist_b) {
  return a + (b - a) * (dist_a / (dist_a - dist_b));
}
inline Flt PointOnPlane(Flt a, Flt b, Flt dist_a, Flt dist_b) { return a + dist_a * ((b - a) / (dist_a - dist_b)); }
inline Dbl PointOnPlane(Dbl a, Dbl b, Dbl dist_a, Dbl dist_b) { return a + dist_a * ((b - a) / (dist_a - dist_b)); }

// --- sweeps -------------------------------------------------------------------------------------
// A point moving by move against the plane's front side; a start at most
// 0.0002 behind the plane hits at once. The outputs are written only on a hit.
Bool SweepPointPlane(const Vec2& point, const Vec2& move, const Plane2& plane, Flt* hit_frac = null,
                     Vec2* hit_pos = null);
Bool SweepPointPlane(const Vec& point, const Vec& move, const Plane& plane, Flt* hit_frac = null, Vec* hit_pos = null);
Bool SweepPointPlane(const VecD2& point, const VecD2& move, const PlaneD2& plane, Dbl* hit_frac = null,
                     VecD2* hit_pos = null);
Bool SweepPointPlane(const VecD& point, const VecD& move, const PlaneD& plane, Dbl* hit_frac = null,
                     VecD* hit_pos = null);
// The plane moves towards a still point.
inline Bool SweepPlanePoint(const Plane2& plane, const Vec2& point, const Vec2& move, Flt* hit_frac = null) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}
inline Bool SweepPlanePoint(const Plane& plane, const Vec& point, const Vec& move, Flt* hit_frac = null) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}
inline Bool SweepPlanePoint(const PlaneD2& plane, const VecD2& point, const VecD2& move, Dbl* hit_frac = null) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}
inline Bool SweepPlanePoint(const PlaneD& plane, const VecD& point, const VecD& move, Dbl* hit_frac = null) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}

// --- sliding ------------------------------------------------------------------------------------
// Changes move so that it runs into none of the plane normals: along the
// most blocking plane (keeping about EPS away from it), in 3D along the crease
// of two planes, or to zero when no way is left.
void SlideMovement(Vec2& move, const Vec2* normals, Int count);
void SlideMovement(Vec& move, const Vec* normals, Int count);
} // namespace MV
