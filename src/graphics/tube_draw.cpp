// The draws of tubes, capsules and tori (declared with their shapes), through
// the batcher.
#include "graphics/draw_help.h"
#include "math/capsule.h"
#include "math/matrix.h"
#include "math/torus.h"
#include "math/tube.h"

namespace MV {
// Draws the side wall only, without end caps; pos is the middle of the axis, so the rims lie at
// pos - top and pos + top.
void Tube::draw(const Color& color, Bool fill, Int res) const {
  res = DrawResolution(res, 24, 3);
  Matrix3 m;
  m.setUp(up);
  Vec top = up * (h * 0.5f);
  auto rim = [&](Int j) {
    // With res 24 a step is 15 degrees, and rim(res) comes round to rim(0), closing the wall.
    Flt a = j * Flt(PI2D / res);
    return pos + (m.x * Cos(a) + m.z * Sin(a)) * r;
  };
  VI.color(color);
  for (Int j = 0; j < res; j++) {
    Vec p0 = rim(j), p1 = rim(j + 1);
    if (fill) {
      VI.quad(p0 - top, p1 - top, p1 + top, p0 + top);
    } else {
      VI.line(p0 - top, p0 + top);
      VI.line(p0 + top, p1 + top);
      VI.line(p0 - top, p1 - top);
    }
  }
  VI.end();
}

void Capsule::draw(const Color& color, Bool fill, Int res) const {
  res = DrawResolution(res, 24, 3);
  // The cap radius is held to half the height. With r 0.5 and h 3, e is 0.5, the tube is 2 high
  // and the cap centres lie 1 from pos; with r 1 and h 1, e is 0.5 and the tube shrinks to
  // nothing.
  Flt e = Min(r, h * 0.5f), half = (h - 2 * e) * 0.5f;
  Tube(e, h - 2 * e, pos, up).draw(color, fill, res);
  Ball(e, pos + up * half).drawAngle(color, 0, Flt(PI_2), up, fill, VecI2(res, res / 3));
  Ball(e, pos - up * half).drawAngle(color, 0, -Flt(PI_2), up, fill, VecI2(res, res / 3));
}

void Torus::draw(const Color& color, Bool fill, const VecI2& res) const {
  Int nx = DrawResolution(res.x, 12, 3), ny = DrawResolution(res.y, 12, 3);
  Matrix3 m;
  m.setUp(up);
  // The ring lies in the plane of the frame's x and z axes.
  auto point = [&](Int i, Int j) {
    Flt a = i * Flt(PI2D / nx), b = j * Flt(PI2D / ny);
    // R reaches the centre of the tube and r is the tube's own radius: b = 0 gives the outer edge
    // at R + r, half a turn the inner edge at R - r.
    return pos + (m.x * Cos(a) + m.z * Sin(a)) * (R + r * Cos(b)) + m.y * (r * Sin(b));
  };
  VI.color(color);
  for (Int i = 0; i < nx; i++)
    for (Int j = 0; j < ny; j++) {
      Vec p = point(i, j);
      if (fill) {
        VI.quad(p, point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
      } else {
        // Each point draws only its two forward edges; its neighbours draw the other two.
        VI.line(p, point(i + 1, j)); // around the ring
        VI.line(p, point(i, j + 1)); // around the tube
      }
    }
  VI.end();
}
} // namespace MV
