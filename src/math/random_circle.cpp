// Random points in and on circles and cones (declared with Randomizer).
#include "math/circle.h"
#include "math/cone.h"
#include "math/matrix.h"
#include "math/random.h"

namespace MV {
// The angle first; inside, the square root of a second draw spreads the
// points evenly over the disc.
Vec2 Randomizer::operator()(const Circle& circle, Bool inside) {
  Flt a = f() * PI2, d = inside ? Sqrt(f()) * circle.r : circle.r;
  return circle.pos + Vec2(Cos(a), Sin(a)) * d;
}

// Heights are drawn so that the density follows the cross-section area: for
// a cone narrowing to a point by the cube (inside) or square (side wall)
// root, for a frustum by the same roots over the whole cone to its apex, of
// which the missing tip of height e is cut away. The narrow end is taken at
// s = 0 and the result turned over when the base is the wider end.
Vec Randomizer::operator()(const Cone& cone, Bool inside) {
  // The height fraction (the draws it takes), density by the volume (cube
  // roots) or by the side wall (square roots).
  auto height = [&](Bool volume) {
    if (cone.h <= 0) return 0.0f;
    if (Equal(cone.r_low, cone.r_high)) return f();
    auto root = [volume](Flt x) { return volume ? Cbrt(x) : Sqrt(x); };
    Flt a = Min(cone.r_low, cone.r_high), b = Max(cone.r_low, cone.r_high), s;
    if (a <= EPS) s = root(f());
    else {
      Flt e = a / ((b - a) / cone.h), hh = cone.h + e, k = e / hh;
      s = LerpRS(e, hh, root(f(volume ? Cube(k) : Sqr(k), 1)) * hh);
    }
    return cone.r_low > cone.r_high ? 1 - s : s;
  };
  Flt s;
  Vec2 c;
  if (inside) {
    s = height(true);
    c = (*this)(Circle(cone.r_low + (cone.r_high - cone.r_low) * s, 0, 0), true);
  } else {
    Dbl v = cone.area() * f(), low = PID * cone.r_low * cone.r_low, high = PID * cone.r_high * cone.r_high;
    if (low >= v) {
      s = 0;
      c = (*this)(Circle(cone.r_low, 0, 0), true);
    } else if (high >= v - low) {
      s = 1;
      c = (*this)(Circle(cone.r_high, 0, 0), true);
    } else {
      s = height(false);
      Flt phi = f() * PI2, r = cone.r_low + (cone.r_high - cone.r_low) * s;
      c.set(r * Cos(phi), r * Sin(phi));
    }
  }
  Matrix3 m;
  m.setUp(cone.up);
  return cone.pos + m.y * (cone.h * s) + m.x * c.x + m.z * c.y;
}
} // namespace MV
