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
  Flt a = Min(cone.r_low, cone.r_high), b = Max(cone.r_low, cone.r_high);
  auto apex = [&](Flt& e, Flt& hh) { e = a / ((b - a) / cone.h); hh = cone.h + e; };
  Flt s, cx, cy;
  if (inside) {
    if (cone.h <= 0) s = 0;
    else if (Equal(cone.r_low, cone.r_high)) s = f();
    else {
      if (a <= EPS) s = Cbrt(f());
      else {
        Flt e, hh;
        apex(e, hh);
        s = Sat((Cbrt(f(Cube(e / hh), 1)) * hh - e) / (hh - e));
      }
      if (cone.r_low > cone.r_high) s = 1 - s;
    }
    Vec2 c = (*this)(Circle(cone.r_low + (cone.r_high - cone.r_low) * s, 0, 0), true);
    cx = c.x;
    cy = c.y;
  } else {
    Dbl v = cone.area() * f(), low = PID * cone.r_low * cone.r_low, high = PID * cone.r_high * cone.r_high;
    if (low >= v) {
      s = 0;
      Vec2 c = (*this)(Circle(cone.r_low, 0, 0), true);
      cx = c.x;
      cy = c.y;
    } else if (high >= v - low) {
      s = 1;
      Vec2 c = (*this)(Circle(cone.r_high, 0, 0), true);
      cx = c.x;
      cy = c.y;
    } else {
      if (cone.h <= 0) s = 0;
      else if (Equal(cone.r_low, cone.r_high)) s = f();
      else {
        if (a <= EPS) s = Sqrt(f());
        else {
          Flt e, hh;
          apex(e, hh);
          s = LerpRS(e, hh, Sqrt(f(Sqr(e / hh), 1)) * hh);
        }
        if (cone.r_low > cone.r_high) s = 1 - s;
      }
      Flt phi = f() * PI2, r = cone.r_low + (cone.r_high - cone.r_low) * s;
      cx = r * Cos(phi);
      cy = r * Sin(phi);
    }
  }
  Matrix3 m;
  m.setUp(cone.up);
  return cone.pos + m.y * (cone.h * s) + m.x * cx + m.z * cy;
}
} // namespace MV
