/*
 * Text output, segment and distance tests for rectangles, and the grid that maps a position to a
 * cell. Both create() forms end in the one taking cell counts, which sets the rectangle, counts
 * and cell size together; coords() relies on all three agreeing.
 */
#include "math/rect.h"

#include <cmath>

#include "base/str.h"
#include "math/edge.h"

namespace MV {
Str Rect::asText() const { return S + "Min: " + min + ", Max: " + max; }
Str RectI::asText() const { return S + "Min: " + min + ", Max: " + max; }

namespace {
// Whether the segment a-b crosses the line where the coordinate ax (0 x, 1 y)
// equals v, within min..max of the other coordinate.
Bool CrossesSide(const Vec2& a, const Vec2& b, Int ax, Flt v, Flt min, Flt max) {
  Flt d0 = a[ax] - v, d1 = b[ax] - v;
  // A segment lying along the line has sign 0 at both ends and is rejected here; the end point
  // tests and the two perpendicular sides catch it when it touches the rectangle.
  if (Sign(d0) == Sign(d1)) return false;
  Int o = !ax;
  Flt c = PointOnPlane(a[o], b[o], d0, d1);
  return c >= min && c <= max;
}
} // namespace

Bool Cuts(const Edge2& e, const Rect& r) {
  const Vec2 &a = e.p[0], &b = e.p[1];
  if (Cuts(a, r) || Cuts(b, r)) return true;
  return CrossesSide(a, b, 0, r.min.x, r.min.y, r.max.y) || CrossesSide(a, b, 0, r.max.x, r.min.y, r.max.y) ||
         CrossesSide(a, b, 1, r.min.y, r.min.x, r.max.x) || CrossesSide(a, b, 1, r.max.y, r.min.x, r.max.x);
}

Flt Dist2(const Vec2& p, const Rect& r) {
  if (p.x > r.max.x) {
    if (p.y < r.min.y) return Dist2(p, r.rd());
    if (p.y > r.max.y) return Dist2(p, r.max);
    return Sqr(p.x - r.max.x);
  }
  if (p.x < r.min.x) {
    if (p.y > r.max.y) return Dist2(p, r.lu());
    if (p.y < r.min.y) return Dist2(p, r.min);
    return Sqr(r.min.x - p.x);
  }
  if (p.y > r.max.y) return Sqr(p.y - r.max.y);
  if (p.y < r.min.y) return Sqr(r.min.y - p.y);
  return 0;
}
Flt Dist(const Vec2& p, const Rect& r) {
  if (p.x > r.max.x) {
    if (p.y < r.min.y) return Dist(p, r.rd());
    if (p.y > r.max.y) return Dist(p, r.max);
    return p.x - r.max.x;
  }
  if (p.x < r.min.x) {
    if (p.y > r.max.y) return Dist(p, r.lu());
    if (p.y < r.min.y) return Dist(p, r.min);
    return r.min.x - p.x;
  }
  if (p.y > r.max.y) return p.y - r.max.y;
  if (p.y < r.min.y) return r.min.y - p.y;
  return 0;
}
Flt Dist(const Rect& a, const Rect& b) {
  // Centre distance less both half sizes: for x ranges 0..2 and 5..9 that is 6 - 3 = 3. Overlap
  // makes it negative, hence the clamp before squaring.
  Flt gx = Abs(a.centerX() - b.centerX()) - (a.w() + b.w()) * 0.5f,
      gy = Abs(a.centerY() - b.centerY()) - (a.h() + b.h()) * 0.5f;
  if (gx < 0) gx = 0;
  if (gy < 0) gy = 0;
  return Sqrt(gx * gx + gy * gy);
}

// --- partition ------------------------------------------------------------------------------------------
RectPartition& RectPartition::create(const Rect& r, const VecI2& cells) {
  rect = r;
  this->cells.set(Max(cells.x, 1), Max(cells.y, 1));
  cellSize.set(r.w() / this->cells.x, r.h() / this->cells.y);
  return *this;
}
RectPartition& RectPartition::create(const Rect& r, Int elms) {
  Flt w = r.w(), h = r.h(), big = Max(w, h), small = Min(w, h);
  VecI2 c;
  // A zero side also lands here, which keeps w * h below from being a zero divisor.
  if (big >= small * 25) {
    c = w > h ? VecI2(elms, 1) : VecI2(1, elms); // one row along the longer side
  } else {
    // For 100 elements on 20 x 5, f is 1 and the grid is 20 x 5 cells.
    Flt f = Sqrt(Flt(elms) / (w * h)); // cells per unit of length
    c.set(Round(f * w), Round(f * h));
  }
  // Only the upper limit is applied here; a count rounded to 0 is raised to 1 by the other
  // create().
  c.set(Min(c.x, 255), Min(c.y, 255));
  return create(r, c);
}
VecI2 RectPartition::coords(const Vec2& p) const {
  VecI2 c;
  for (Int i = 0; i < 2; i++) {
    Flt q = (p[i] - rect.min[i]) / cellSize[i];
    // A zero size (infinite or undefined quotient) is cell 0; the rest is truncated and clamped.
    c[i] = std::isfinite(q) ? Mid(Trunc(q), 0, cells[i] - 1) : 0;
  }
  return c;
}
} // namespace MV
