// The draws of planes (declared with Plane): grids of 3D lines, or a filled
// square, in the plane's own axes.
#include <climits>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/draw_help.h"
#include "math/matrix.h"
#include "math/plane.h"

namespace MV {
namespace {
struct PlaneAxes {
  Vec x, z; // span the plane: z = PerpN(normal), x = Cross(normal, z)
  explicit PlaneAxes(const Vec& normal) {
    Matrix3 m;
    m.setUp(normal);
    x = m.x;
    z = m.z;
  }
};

// n + 1 lines in each direction over the square of side n*e centred at c.
void Grid(const Color& color, const Vec& c, const PlaneAxes& a, Int n, Flt e) {
  const Vec &x = a.x, &z = a.z;
  Flt g = n * e * 0.5f;
  VI.color(color);
  for (Int k = n; k >= 0; k--) {
    VI.line(c + (z - x) * g + x * (k * e), c - (x + z) * g + x * (k * e));
    VI.line(c + (x - z) * g + z * (k * e), c - (x + z) * g + z * (k * e));
  }
  VI.end();
}

// The point of the plane nearest the camera, snapped to cells of size e.
Vec SnappedCenter(const Plane& p, const PlaneAxes& a, Flt e) {
  Vec d = CamMatrix.pos - p.pos;
  Flt r = 1 / e, u = Round(Dot(d, a.x) * r) * e, v = Round(Dot(d, a.z) * r) * e;
  return p.pos + a.x * u + a.z * v;
}
} // namespace

void Plane::drawLocal(const Color& color, Flt size, Bool fill, Int resolution) const {
  PlaneAxes a(normal);
  const Vec &x = a.x, &z = a.z;
  if (fill) {
    // As a filled quad: a strip of its corners 0, 1, 3, 2.
    Vec q[4] = {pos + (z - x) * size, pos + (x + z) * size, pos + (x - z) * size, pos - (x + z) * size};
    DrawCorners<Vec>(color, VI_STRIP, {q[0], q[1], q[3], q[2]});
    return;
  }
  resolution = DrawResolution(resolution, 16, 2);
  Grid(color, pos, a, resolution, 2 * size / resolution);
}

void Plane::drawInfiniteBySize(const Color& color, Flt cell) const {
  Flt cells = D.viewRange() * 2 * (1 / cell);
  // No grid without a positive cell that the view range can count (and no
  // Int overflow rounding the count up).
  if (!(cells >= 0 && cells < Flt(INT_MAX - 1))) return;
  Int n = Ceil(cells);
  n = (n + 1) & ~1; // even
  PlaneAxes a(normal);
  Grid(color, SnappedCenter(*this, a, cell), a, n, cell);
}

void Plane::drawInfiniteByResolution(const Color& color, Int resolution) const {
  resolution = DrawResolution(resolution, 32, 2);
  Flt e = D.viewRange() * 2 / resolution;
  PlaneAxes a(normal);
  Grid(color, SnappedCenter(*this, a, e), a, resolution, e);
}
} // namespace MV
