// The debug draws of the math types (declared with the types): they go
// through the batcher VI, and the projection of 3D points through the active
// camera, so the math library itself needs no graphics.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/draw_help.h"
#include "graphics/obj_matrix.h"
#include "math/edge.h"

namespace MV {
void Vec2::draw(const Color& color, Flt r) const {
  DrawCorners<Vec2>(color, VI_STRIP, {Vec2(x - r, y + r), Vec2(x + r, y + r), Vec2(x - r, y - r), Vec2(x + r, y - r)});
}

void VecD2::draw(const Color& color, Flt r) const { Vec2(*this).draw(color, r); }

void Vec::draw(const Color& color, Flt r) const {
  Vec2 screen;
  if (PosToScreenM(*this, screen)) screen.draw(color, r);
}

void Vec::drawP(const Color& color, Flt r) const {
  Vec2 screen;
  if (!PosToScreenM(*this, screen)) return;
  // The depth by which the projection divides: w of the point in clip space
  // (the view-space z for a perspective view, 1 for an orthographic one).
  // The object matrix is included as in the projection, so the depth is
  // positive whenever the point is drawn.
  Vec l = *this * ObjMatrix * CamMatrixInv;
  const Matrix4& p = ProjMatrix;
  Flt depth = l.x * p.x.w + l.y * p.y.w + l.z * p.z.w + p.pos.w;
  screen.draw(color, r / depth);
}

void VecD::draw(const Color& color, Flt r) const { Vec(*this).draw(color, r); }
void VecD::drawP(const Color& color, Flt r) const { Vec(*this).drawP(color, r); }

void Matrix3::draw(const Vec& p, const Color& cx, const Color& cy, const Color& cz, Bool arrow) const {
  if (arrow) {
    DrawArrow(cx, p, p + x, 0.1f, 0.1f);
    DrawArrow(cy, p, p + y, 0.1f, 0.1f);
    DrawArrow(cz, p, p + z, 0.1f, 0.1f);
    return;
  }
  // One flat batch per axis, in the axis's colour.
  VI.color(cx);
  VI.line(p, p + x);
  VI.color(cy);
  VI.line(p, p + y);
  VI.color(cz);
  VI.line(p, p + z);
  VI.end();
}
} // namespace MV
