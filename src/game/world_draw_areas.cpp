// The areas in view: the ground footprint of the current frustum in area
// cells (shifted by half an area, so that a cell of the footprint touches
// the areas of its corner), as a column range per row, then the active
// areas inside it - in rows, or nearest first along the view within the
// view range. Each projected frustum edge is first cut to the rows of the
// visible rectangle and its columns limited to the rectangle (widened), so
// that an edge reaching far beyond the loaded world costs no more cells
// than the rectangle has, while every row keeps the columns it reaches.
#include <climits>
#include <cmath>

#include "base/reorder.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "math/edge_walker.h"
#include "math/scalar.h"

namespace MV::Game {
namespace {
// v limited to lo..hi; lo for a NaN.
Flt Limit(Flt v, Flt lo, Flt hi) { return v > lo ? (v < hi ? v : hi) : lo; }

// Cuts the segment a-b to the rows lo..hi of y (parametric); false when
// nothing of it lies there.
Bool ClipRows(Vec2& a, Vec2& b, Flt lo, Flt hi) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
  if ((a.y < lo && b.y < lo) || (a.y > hi && b.y > hi)) return false;
  const Vec2 from = a, d = b - a;
  auto       at = [&](Flt y) { return d.y ? (y - from.y) / d.y : 0; };
  Flt        t0 = 0, t1 = 1;
  if (from.y < lo) t0 = at(lo);
  else if (from.y > hi) t0 = at(hi);
  if (b.y < lo) t1 = at(lo);
  else if (b.y > hi) t1 = at(hi);
  a = from + d * t0;
  b = from + d * t1;
  return true;
}

// Walks the cells of the segment with its x limited to lo..hi: the parts
// beyond run along the limit, so that every row keeps the side the
// segment reaches while the cells stay within the limits. `visit` takes
// each cell.
template <typename Visit> void WalkLimited(const Vec2& a, const Vec2& b, Flt lo, Flt hi, Visit visit) {
  Flt cuts[4] = {0, 0, 0, 1};
  Int n = 1;
  const Vec2 d = b - a;
  for (Flt x : {lo, hi})
    if (d.x) {
      const Flt t = (x - a.x) / d.x;
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  if (n == 3 && cuts[2] < cuts[1]) std::swap(cuts[1], cuts[2]);
  cuts[n++] = 1;
  for (Int i = 0; i + 1 < n; i++) {
    Vec2 p = a + d * cuts[i], q = a + d * cuts[i + 1];
    p.x = Mid(p.x, lo, hi), q.x = Mid(q.x, lo, hi);
    EdgeWalker::Walk(p, q, [&](const VecI2& c) { visit(c); });
  }
}
} // namespace

void WorldManager::setDrawAreas() { areasInFrustum(_drawAreas, true); }
void WorldManager::setShadowAreas() { areasInFrustum(_shadowAreas, false); }

void WorldManager::areasForView(Int spare, Bool begin, Bool sorted) {
  // The lists exchange their blocks: no copy, nothing allocated per view.
  Swap(&_drawAreas, &_spareAreas[spare & 1], sizeof(Memc<Area*>));
  if (begin) areasInFrustum(_drawAreas, sorted);
}

void WorldManager::areasInFrustum(Memc<Area*>& list, Bool sorted) {
  list.clear();
  _frustumCells = 0;
  if (!loaded() || !_rowRanges.elms() || !Frustum.points) return;
  const Flt    s = areaSize();
  const RectI& vr = _visibleRect;
  auto         ground = [s](const Vec& p) { return Vec2(p.x / s - 0.5f, p.z / s - 0.5f); };

  // Rows: the footprint's extent in z, cut to the visible rectangle.
  Flt min_z = ground(Frustum.point[0]).y, max_z = min_z;
  for (Int i = 1; i < Frustum.points; i++) {
    const Flt z = ground(Frustum.point[i]).y;
    if (!(z >= min_z)) min_z = z;
    if (!(z <= max_z)) max_z = z;
  }
  min_z = Limit(min_z, Flt(vr.min.y - 2), Flt(vr.max.y + 2));
  max_z = Limit(max_z, Flt(vr.min.y - 2), Flt(vr.max.y + 2));
  const Int y0 = Max(Floor(min_z), vr.min.y), y1 = Min(Floor(max_z) + 1, vr.max.y);
  if (y0 > y1) return;
  const Int rows = y1 - y0 + 1;
  if (_rowRanges.elms() < rows) _rowRanges.setNum(rows);
  for (Int r = 0; r < rows; r++) _rowRanges[r].set(INT_MAX, INT_MIN);

  // Columns of each row: the cells the projected edges cross, the edges cut
  // to the rows and limited to the columns around the visible rectangle.
  const Flt col_lo = Flt(vr.min.x - 2), col_hi = Flt(vr.max.x + 2);
  for (Int e = 0; e < Frustum.edges; e++) {
    Vec2 a = ground(Frustum.point[Frustum.edge[e].x]), b = ground(Frustum.point[Frustum.edge[e].y]);
    if (!ClipRows(a, b, Flt(y0 - 2), Flt(y1 + 2))) continue;
    WalkLimited(a, b, col_lo, col_hi, [&](const VecI2& c) {
      _frustumCells++;
      if (c.y > y1 || c.y + 1 < y0) return;
      for (Int r = c.y; r <= c.y + 1; r++)
        if (r >= y0 && r <= y1) {
          VecI2& range = _rowRanges[r - y0];
          range.x = Min(range.x, c.x);
          range.y = Max(range.y, c.x + 1);
        }
    });
  }
  Int x0 = INT_MAX, x1 = INT_MIN;
  for (Int r = 0; r < rows; r++) x0 = Min(x0, _rowRanges[r].x), x1 = Max(x1, _rowRanges[r].y);
  x0 = Max(x0, vr.min.x), x1 = Min(x1, vr.max.x);
  if (x0 > x1) return;
  auto inRow = [&](Int x, Int z) {
    const VecI2& range = _rowRanges[z - y0];
    return x >= range.x && x <= range.y;
  };

  if (!sorted) {
    for (Int z = y0; z <= y1; z++)
      for (Int x = Max(_rowRanges[z - y0].x, x0); x <= Min(_rowRanges[z - y0].y, x1); x++)
        if (Area* a = areaActive(VecI2(x, z))) list.New() = a;
    return;
  }

  // Nearest first: start cells along the rectangle's edge on the camera's
  // side, from each a walk across the view direction.
  const Vec& dir = CamMatrix.z;
  VecI2      v(0, 1);
  const Flt  big = Max(Abs(dir.x), Abs(dir.z));
  if (big > 0) v.set(Round(dir.x / big), Round(dir.z / big));
  VecI2 t(v.y, -v.x);
  if (v == VecI2(1, 1) || v == VecI2(1, 0) || v == VecI2(-1, -1) || v == VecI2(0, -1)) t = -t;
  const VecI2 cam(Floor(Limit(CamMatrix.pos.x / s, -1e9f, 1e9f)), Floor(Limit(CamMatrix.pos.z / s, -1e9f, 1e9f)));
  const I64   r = I64(Limit(D.viewRange() / s + 2.2f, 0, 1e9f));
  auto        inside = [&](const VecI2& c) { return c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1; };
  VecI2       start(v.x < 0 ? x1 : x0, v.y < 0 ? y1 : y0);
  for (;;) {
    for (VecI2 c = start; inside(c); c += t) {
      const I64 dx = c.x - cam.x, dz = c.y - cam.y;
      if (inRow(c.x, c.y) && dx * dx + dz * dz <= r * r)
        if (Area* a = areaActive(c)) list.New() = a;
    }
    if (v.x && inside(VecI2(start.x + v.x, start.y))) start.x += v.x;
    else if (v.y && inside(VecI2(start.x, start.y + v.y))) start.y += v.y;
    else break;
  }
}
} // namespace MV::Game
