// The draws of edges and arrows (declared with the edges): lines and bands
// through the batcher, 3D bands projected through the active camera.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/draw_help.h"
#include "graphics/obj_matrix.h"
#include "math/edge.h"

namespace MV {
void Edge2::draw(const Color& color) const { DrawCorners<Vec2>(color, VI_LINE, {p[0], p[1]}); }

void Edge2::draw(const Color& color, Flt width) const {
  Vec2 o = Perp(p[1] - p[0]);
  o.setLength(width);
  DrawCorners<Vec2>(color, VI_STRIP, {p[0] - o, p[1] - o, p[0] + o, p[1] + o});
}

void Edge::draw(const Color& color) const { DrawCorners<Vec>(color, VI_LINE, {p[0], p[1]}); }

void Edge::draw(const Color& color, Flt width) const {
  // Distances in front of the near clipping plane, in view space.
  Matrix to_view = ObjMatrix * CamMatrixInv;
  Flt d0 = (p[0] * to_view).z - D.viewFrom(), d1 = (p[1] * to_view).z - D.viewFrom();
  if (d0 >= 0 && d1 >= 0) { Edge2(PosToScreenM(p[0]), PosToScreenM(p[1])).draw(color, width); return; }
  if (d0 < 0 && d1 < 0) return;
  // Only the visible piece: from the visible end to where the edge meets the near plane.
  Vec c = PointOnPlane(p[0], p[1], d0, d1);
  Edge2(PosToScreenM(d0 >= 0 ? p[0] : p[1]), PosToScreenM(c)).draw(color, width);
}

void EdgeD2::draw(const Color& color) const { Edge2(*this).draw(color); }
void EdgeD2::draw(const Color& color, Flt width) const { Edge2(*this).draw(color, width); }
void EdgeD::draw(const Color& color) const { Edge(*this).draw(color); }
void EdgeD::draw(const Color& color, Flt width) const { Edge(*this).draw(color, width); }

namespace {
// The ends of the three tip lines, for k = 2, 1, 0.
void ArrowTip(const Vec& start, const Vec& end, Flt tip_radius, Flt tip_length, Vec (&out)[3]) {
  Vec dir = end - start;
  Flt len = dir.normalize();
  Matrix3 m;
  m.setDir(dir);
  Vec x = m.x * (len * tip_radius), y = m.y * (len * tip_radius), base = end - dir * (len * tip_length);
  for (Int k = 2; k >= 0; k--) {
    Flt a = Flt(k * 2.0943951023931953);
    out[2 - k] = base + x * Cos(a) + y * Sin(a);
  }
}
} // namespace

void DrawArrow(const Color& color, const Vec& start, const Vec& end, Flt tip_radius, Flt tip_length) {
  Vec tip[3];
  ArrowTip(start, end, tip_radius, tip_length, tip);
  VI.color(color);
  VI.line(start, end);
  for (const Vec& t : tip) VI.line(end, t);
  VI.end();
}

void DrawArrow2(const Color& color, const Vec& start, const Vec& end, Flt width, Flt tip_radius, Flt tip_length) {
  Vec tip[3];
  ArrowTip(start, end, tip_radius, tip_length, tip);
  Edge(start, end).draw(color, width);
  for (const Vec& t : tip) Edge(end, t).draw(color, width);
}
} // namespace MV
