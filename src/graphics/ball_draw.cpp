// The draws of balls (declared with Ball): latitude-longitude zones and the
// cube sphere, through the batcher.
#include "graphics/draw_help.h"
#include "math/ball.h"
#include "math/matrix.h"

namespace MV {
namespace {
// The zone of the unit sphere from latitude `from` to `to` (y up in the frame
// m), nx segments around and ny latitudes.
void Zone(const Color& color, const Matrix& m, Flt from, Flt to, Int nx, Int ny, Bool fill) {
  auto point = [&](Flt lat, Int j) {
    Flt a = j * Flt(PI2D / nx), c = Cos(lat);
    return Vec(c * Cos(a), Sin(lat), c * Sin(a)) * m;
  };
  auto lat = [&](Int i) { return Lerp(from, to, Flt(i) / (ny - 1)); };
  VI.color(color);
  for (Int i = 0; i < ny; i++) {
    Flt l0 = lat(i), l1 = i + 1 < ny ? lat(i + 1) : l0;
    // A parallel at a pole is a single point: nothing to draw.
    Bool parallel = !fill && Abs(Cos(l0)) >= EPS;
    for (Int j = 0; j < nx; j++) {
      Vec p00 = point(l0, j), p01 = point(l0, j + 1);
      if (parallel) VI.line(p00, p01);
      if (i + 1 >= ny) continue;
      Vec p10 = point(l1, j);
      if (fill) VI.quad(p00, p01, point(l1, j + 1), p10);
      else VI.line(p00, p10); // meridian
    }
  }
  VI.end();
}
} // namespace

void Ball::draw(const Color& color, Bool fill, const VecI2& res) const {
  Zone(color, Matrix(r, pos), -Flt(PI_2), Flt(PI_2), DrawResolution(res.x, 24, 3), DrawResolution(res.y, 24, 3), fill);
}

void Ball::drawAngle(const Color& color, Flt from, Flt to, const Vec& up, Bool fill, const VecI2& res) const {
  Matrix m;
  m.setPosUp(Vec(0, 0, 0), up).scale(r);
  m.pos = pos;
  Zone(color, m, from, to, DrawResolution(res.x, 24, 3), DrawResolution(res.y, 24, 3), fill);
}

void Ball::draw2(const Color& color, Bool fill, Int res) const {
  Int n = DrawResolution(res, 12, 1);
  // Each face as its normal and two axes across it (Cross(u, v) = normal).
  static const Vec faces[6][3] = {
      {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)},  {Vec(-1, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0)},
      {Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 0, 0)},  {Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 1)},
      {Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 0)},  {Vec(0, 0, -1), Vec(0, 1, 0), Vec(1, 0, 0)},
  };
  Flt step = 2.0f / n;
  VI.color(color);
  for (const auto& f : faces) {
    auto corner = [&](Int a, Int b) {
      Vec c = f[0] + f[1] * (a * step - 1) + f[2] * (b * step - 1);
      c.setLength(r);
      return pos + c;
    };
    for (Int a = 0; a <= n; a++)
      for (Int b = 0; b < n; b++) {
        if (fill) {
          if (a < n) VI.quad(corner(a, b), corner(a + 1, b), corner(a + 1, b + 1), corner(a, b + 1));
        } else {
          VI.line(corner(a, b), corner(a, b + 1));
          VI.line(corner(b, a), corner(b + 1, a));
        }
      }
  }
  VI.end();
}
} // namespace MV
