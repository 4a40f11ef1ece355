// SweepPlanePoint for scripts: the plane moves by the text's second vector
// towards the still point that is its third, which is the point's sweep
// against the still plane with the motion reversed. The engine's C++
// function of that name takes the point before the motion; scripts keep
// their own order, so these call SweepPointPlane themselves. No hit
// position is produced; a null fraction pointer is passed on as null.
// The lists name these with via=.
#pragma once
#include "math/plane.h"

namespace MV::Departure {
inline Bool SweepPlanePoint2(const Plane2& plane, const Vec2& move, const Vec2& point, Flt* hit_frac) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}
inline Bool SweepPlanePointD2(const PlaneD2& plane, const VecD2& move, const VecD2& point, Dbl* hit_frac) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}
inline Bool SweepPlanePoint3(const Plane& plane, const Vec& move, const Vec& point, Flt* hit_frac) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}
inline Bool SweepPlanePointD3(const PlaneD& plane, const VecD& move, const VecD& point, Dbl* hit_frac) {
  return SweepPointPlane(point, -move, plane, hit_frac, null);
}
} // namespace MV::Departure
