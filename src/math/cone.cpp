#include "math/cone.h"

#include "base/str.h"
#include "math/matrix.h"
#include "math/plane.h"

namespace MV {
Str Cone::asText() const {
  return S + "LowerRadius: " + r_low + ", HigherRadius: " + r_high + ", Height: " + h + ", Pos: " + pos +
         ", Up: " + up;
}

// A frustum is the cone to the apex less the missing tip, of height e.
Flt Cone::area() const {
  Dbl a = Max(r_low, r_high), b = Min(r_low, r_high), hh = h;
  if (b == 0) return Flt(PID * a * (Sqrt(hh * hh + a * a) + a));
  if (a == b) return Flt(2 * PID * a * (a + hh));
  Dbl e = hh * b / (a - b);
  return Flt(PID * (b * (b - Sqrt(e * e + b * b)) + a * (a + Sqrt((hh + e) * (hh + e) + a * a))));
}

Flt Cone::volume() const {
  constexpr Dbl PI_3 = 1.0471975511965976;
  Dbl a = Max(r_low, r_high), b = Min(r_low, r_high), hh = h;
  if (b == 0) return Flt(a * a * hh * PI_3);
  if (a == b) return Flt(a * a * hh * PID);
  Dbl e = hh * b / (a - b);
  return Flt((a * a * (hh + e) - b * b * e) * PI_3);
}

Cone& Cone::operator*=(const Matrix3& m) {
  pos *= m;
  up *= m;
  h *= up.normalize();
  Flt s = m.maxScale();
  r_low *= s;
  r_high *= s;
  return *this;
}
// The axes, then the translation: a point times a matrix adds m.pos last.
Cone& Cone::operator*=(const Matrix& m) {
  *this *= m.orn();
  pos += m.pos;
  return *this;
}

Bool Cuts(const Vec& p, const Cone& c) {
  if (!(c.h > 0)) return false;
  Flt t = DistPointPlane(p, c.pos, c.up); // height above the base
  if (!(t >= 0 && t <= c.h)) return false;
  return Dist2(p, c.pos + c.up * t) <= Sqr(c.r_low + (c.r_high - c.r_low) * t / c.h);
}
} // namespace MV
