// The swept capsule and its motion box.
#include "physics/kcontroller/swept_volume.h"

namespace MV {
SweptCapsule::SweptCapsule(Flt r, Flt h, const VecD& c) : radius(r), height(h) {
  center = c;
  // From the centre to the cap's tip: height 2 and radius 0.5 give 1.5.
  halfHeight = h / 2 + r;
}

BoxD SweptCapsule::motionBox(const VecD& c, const VecD& d, Flt skin, Int up) const {
  VecD e(radius, radius, radius);
  e[up] += height / 2;
  e += skin;
  VecD to = c + d;
  BoxD b;
  for (Int a = 0; a < 3; a++) {
    // Taking the smaller end per axis covers motion in either direction.
    b.min[a] = Min(c[a], to[a]) - e[a];
    b.max[a] = Max(c[a], to[a]) + e[a];
  }
  return b;
}
} // namespace MV
