// The draws of circles and cones (declared with them) through the batcher:
// circles in plain 2D vertices, cones in 3D.
#include "graphics/draw_help.h"
#include "math/circle.h"
#include "math/cone.h"
#include "math/matrix.h"

namespace MV {
namespace {
Vec2 OnCircle(const Vec2& pos, Flt r, Flt angle) { return pos + Vec2(Cos(angle), Sin(angle)) * r; }
} // namespace

// Walks the angles downwards from a full turn, whose point equals the start at angle 0, so the
// step n = 0 closes the circle. With res = 4 the points are at 270, 180, 90 and 0 degrees.
void Circle::draw(const Color& color, Bool fill, Int res) const {
  res = DrawResolution(res, 96, 3);
  VI.color(color);
  Vec2 prev = pos + Vec2(r, 0);
  for (Int n = res - 1; n >= 0; n--) {
    Vec2 p = OnCircle(pos, r, n * PI2 / res);
    if (fill) VI.tri(pos, p, prev);
    else VI.line(prev, p);
    prev = p;
  }
  VI.end();
}

void Circle::drawPie(const Color& color, Flt r_start, Flt angle_start, Flt angle_range, Bool fill, Int res) const {
  // The outline of a full ring is two circles without the radial lines a partial pie has at its
  // ends; a filled ring goes through the quads below.
  if (Abs(angle_range) >= PI2 && !fill) {
    Circle(r_start, pos).draw(color, false, res);
    draw(color, false, res);
    return;
  }
  res = DrawResolution(res, 96, 3);
  VI.color(color);
  Flt end = angle_start + angle_range;
  // Starts at the end angle and steps back to angle_start, which n = 0 hits exactly; a negative
  // range works the same way.
  Vec2 s = OnCircle(pos, r, end), i = OnCircle(pos, r_start, end); // outer and inner
  if (!fill) VI.line(i, s);
  for (Int n = res - 1; n >= 0; n--) {
    Flt a = angle_start + n * angle_range / res;
    Vec2 s2 = OnCircle(pos, r, a), i2 = OnCircle(pos, r_start, a);
    if (fill) VI.quad(s, s2, i2, i);
    else {
      VI.line(s, s2);
      VI.line(i, i2);
    }
    s = s2;
    i = i2;
  }
  if (!fill) VI.line(s, i);
  VI.end();
}

// Draws the side wall only, without caps. The rims lie in the plane of m.x and m.z, across up, and
// up needs unit length for h to be the true height.
void Cone::draw(const Color& color, Bool fill, Int res) const {
  res = DrawResolution(res, 24, 3);
  Matrix3 m;
  m.setUp(up);
  Vec top = pos + up * h;
  auto rim = [&](const Vec& c, Flt radius, Flt a) { return c + (m.x * Cos(a) + m.z * Sin(a)) * radius; };
  VI.color(color);
  Vec lo = rim(pos, r_low, 0), hi = rim(top, r_high, 0);
  for (Int n = 1; n <= res; n++) {
    Flt a = n * PI2 / res;
    Vec lo2 = rim(pos, r_low, a), hi2 = rim(top, r_high, a);
    if (fill) VI.quad(lo, hi, hi2, lo2);
    else {
      VI.line(lo, hi);
      VI.line(lo, lo2);
      VI.line(hi, hi2);
    }
    lo = lo2;
    hi = hi2;
  }
  VI.end();
}
} // namespace MV
