// The screen rectangles shapes cover in the current view, clipped at the
// near plane (lights and effects limit themselves to them).
#include <cmath>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/renderer.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/obox.h"
#include "math/plane.h"
#include "math/pyramid.h"
#include "math/shape.h"

namespace MV {
namespace {
// Edges of boxes (by corner index, Box::toCorners) and of pyramids (apex 0, base 1..4).
constexpr Byte BoxEdges[12][2] = {{6, 7}, {7, 3}, {3, 2}, {2, 6}, {4, 5}, {5, 1}, {1, 0}, {0, 4}, {5, 7}, {1, 3}, {4, 6}, {0, 2}};
// The last four pairs run 1-2-3-4-1, so toCorners has to give the base corners in order around the
// base; a row-by-row order would turn two of these edges into diagonals.
constexpr Byte PyramidEdges[8][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};

// Clips each edge at the near plane and grows rect around the projected ends. Returns false with
// rect untouched when no edge reaches past the plane; the result is not limited to the view's
// rectangle.
template <Int N>
Bool EdgesRect(const Vec* points, const Byte (&edges)[N][2], Rect& rect) {
  const Vec near_pos = CamMatrix.pos + CamMatrix.z * D.viewFrom(), n = CamMatrix.z;
  Bool      any = false;
  for (Int i = N - 1; i >= 0; i--) {
    Vec a = points[edges[i][0]], b = points[edges[i][1]];
    Flt da = Dot(a - near_pos, n), db = Dot(b - near_pos, n);
    if (da <= 0 && db <= 0) continue;
    // Moving the end behind onto the plane keeps negative depths out of the perspective division.
    // PosToScreen returns false for a point exactly on the plane but still fills in its position,
    // so its result is ignored below.
    if (da < 0) a = PointOnPlane(a, b, da, db);
    else if (db < 0) b = PointOnPlane(a, b, da, db);
    Vec2 sa, sb;
    PosToScreen(a, sa);
    PosToScreen(b, sb);
    if (!any) rect = Rect(sa);
    else rect.include(sa);
    rect.include(sb);
    any = true;
  }
  return any;
}

struct Extent {
  Flt left, right, bottom, top;
};

// Steps of the ball measure: the x or y range of its outline on the screen.
// `axis` is the camera axis whose component is removed (y for the x range).
void BallRange(const Vec& p, Flt r, Bool horizontal, Flt& lo, Flt& hi) {
  const Rect& view = MainViewport.rect;
  const Vec   c = CamMatrix.pos, axis = horizontal ? CamMatrix.y : CamMatrix.x;
  Vec         v = p - c;
  v -= axis * Dot(v, axis);
  Flt l = v.length();
  // The sine of the half angle the ball fills. From 1 up the camera is inside the flattened
  // outline and no tangent exists, so the view's whole range is taken.
  Flt s = l > 0 ? r / l : 1;
  if (s >= 1) {
    lo = horizontal ? view.min.x : view.min.y;
    hi = horizontal ? view.max.x : view.max.y;
    return;
  }
  v /= l;
  Vec t = Cross(axis, v);
  // Tangent points lie r * s nearer than the centre and this far aside: r = 3 at l = 5 gives s =
  // 0.6, so 1.8 nearer and 2.4 aside.
  t.setLength(r * std::sqrt(1 - s * s));
  Vec b = p - v * (r * s);
  if (horizontal) {
    if (Renderer.mirror()) t = -t;
    Vec2 sp;
    // A tangent point not beyond the near distance gives no usable position, so that side falls
    // back to the view's edge.
    hi = PosToScreen(b + t, sp) ? sp.x : view.max.x;
    lo = PosToScreen(b - t, sp) ? sp.x : view.min.x;
  } else {
    Vec2 sp;
    // The signs are opposite to the horizontal case because the cross product of the camera's x
    // axis and its forward direction points down.
    hi = PosToScreen(b - t, sp) ? sp.y : view.max.y;
    lo = PosToScreen(b + t, sp) ? sp.y : view.min.y;
  }
}

Extent BallExtent(const Vec& p, Flt r) {
  Extent e;
  BallRange(p, r, true, e.left, e.right);
  BallRange(p, r, false, e.bottom, e.top);
  return e;
}
} // namespace

Bool ToScreenRect(const Box& box, Rect& rect) {
  Vec corners[8];
  box.toCorners(corners);
  return EdgesRect(corners, BoxEdges, rect);
}

Bool ToScreenRect(const OBox& obox, Rect& rect) {
  Vec corners[8];
  obox.toCorners(corners);
  return EdgesRect(corners, BoxEdges, rect);
}

Bool ToScreenRect(const Pyramid& pyramid, Rect& rect) {
  if (Cuts(CamMatrix.pos, pyramid)) {
    rect = MainViewport.rect;
    return true;
  }
  Vec corners[5];
  pyramid.toCorners(corners);
  return EdgesRect(corners, PyramidEdges, rect);
}

Bool ToScreenRect(const Ball& ball, Rect& rect) {
  if (!Frustum(ball)) return false;
  if (Cuts(CamMatrix.pos, ball)) {
    rect = MainViewport.rect;
    return true;
  }
  Extent e = BallExtent(ball.pos, ball.r);
  // The fallback to the view's edges can cross the limits: a left side at 1.5 with the right side
  // set to a view edge of 1.3 leaves nothing to cover.
  if (e.left > e.right || e.bottom > e.top) return false;
  rect.set(e.left, e.bottom, e.right, e.top);
  return true;
}

Bool ToScreenRect(const Capsule& capsule, Rect& rect) {
  if (!Frustum(capsule)) return false;
  if (Cuts(CamMatrix.pos, capsule)) {
    rect = MainViewport.rect;
    return true;
  }
  // The height includes both round ends: h = 4 and r = 0.5 put the end balls' centres 1.5 from the
  // middle. The rectangle around both balls also holds the part between them.
  Vec    d = capsule.up * (capsule.h * 0.5f - capsule.r);
  Extent a = BallExtent(capsule.pos + d, capsule.r), b = BallExtent(capsule.pos - d, capsule.r);
  rect.set(Min(a.left, b.left), Min(a.bottom, b.bottom), Max(a.right, b.right), Max(a.top, b.top));
  return rect.max.x >= rect.min.x && rect.max.y >= rect.min.y;
}

Bool ToScreenRect(const Shape& shape, Rect& rect) {
  switch (shape.type) {
    case SHAPE_BOX: return ToScreenRect(shape.box, rect);
    case SHAPE_OBOX: return ToScreenRect(shape.obox, rect);
    case SHAPE_BALL: return ToScreenRect(shape.ball, rect);
    case SHAPE_CAPSULE: return ToScreenRect(shape.capsule, rect);
    case SHAPE_PYRAMID: return ToScreenRect(shape.pyramid, rect);
    default: return false;
  }
}

Bool ToScreenRect(const Shape* shapes, Int n, Rect& rect) {
  Bool any = false;
  for (Int i = n - 1; i >= 0; i--) {
    // Each shape is measured into its own rectangle, so one that fails cannot disturb the union.
    Rect r;
    if (!ToScreenRect(shapes[i], r)) continue;
    if (!any) rect = r;
    else rect.include(r);
    any = true;
  }
  return any;
}
} // namespace MV
