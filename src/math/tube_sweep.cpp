#include "math/circle.h"
#include "math/tube.h"

namespace MV {
// The outputs are kept aside until a contact is certain: a cap plane may be
// hit outside its rim.
Bool SweepPointTube(const Vec& point, const Vec& move, const Tube& t, Flt* hit_frac, Vec* hit_normal) {
  Flt half = t.h * 0.5f, f;
  Vec hit;
  for (Int side = 1; side >= -1; side -= 2) { // the top cap, then the bottom cap
    Vec centre = t.pos + t.up * (half * side), normal = t.up * Flt(side);
    if (SweepPointPlane(point, move, Plane(centre, normal), &f, &hit) && Dist(hit, centre) <= t.r) {
      if (hit_frac) *hit_frac = f;
      if (hit_normal) *hit_normal = normal;
      return true;
    }
  }
  // The side: across the axis the tube is a circle at the origin.
  Matrix m;
  m.setPosDir(t.pos, t.up);
  Vec2 n;
  if (!SweepPointCircle(m.convert(point, true), m.orn().convert(move, true), Circle(t.r, 0, 0), &f, &n)) return false;
  if (Abs(DistPointPlane(point + move * f, t.pos, t.up)) > half) return false;
  if (hit_frac) *hit_frac = f;
  if (hit_normal) *hit_normal = m.orn().convert(n);
  return true;
}
} // namespace MV
