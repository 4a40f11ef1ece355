// The shared body of ClipPoly and SplitPoly for any corner type: P gives a
// corner's position, L the corner at fraction s from one corner to another.
#pragma once
#include "base/memc.h"
#include "math/plane.h"

namespace MV {
// back receives the part behind the plane, front (when given) the part in
// front; each side's crossing point is computed once for both.
template <typename T, typename P, typename L>
void _SplitPoly(const Memc<T>& poly, const Plane& plane, Memc<T>* front, Memc<T>& back, P pos, L lerp) {
  if (front) front->clear();
  back.clear();
  const Int n = poly.elms();
  if (!n) return;
  if (n == 1) {
    if (Dist(pos(poly[0]), plane) < 0) back.New() = poly[0];
    else if (front) front->New() = poly[0];
    return;
  }
  const T* prev = &poly[n - 1];
  Flt d_prev = Dist(pos(*prev), plane);
  for (Int i = 0; i < n; i++) {
    const T& cur = poly[i];
    Flt d_cur = Dist(pos(cur), plane);
    // Only between distances of different sides, so the divisor is never 0.
    Bool back_cross = (d_prev < 0 && d_cur >= 0) || (d_prev >= 0 && d_cur < 0),
         front_cross = front && ((d_prev > 0 && d_cur <= 0) || (d_prev <= 0 && d_cur > 0));
    T cross{};
    if (back_cross || front_cross) cross = lerp(*prev, cur, d_prev / (d_prev - d_cur));
    if (d_prev < 0) back.New() = *prev;
    if (back_cross) back.New() = cross;
    if (front) {
      if (d_prev > 0) front->New() = *prev;
      if (front_cross) front->New() = cross;
    }
    prev = &cur;
    d_prev = d_cur;
  }
}
} // namespace MV
