// Projections between world and screen positions through the active camera
// and the display's current view.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/obj_matrix.h"

namespace MV {
// The factors turn view-space x and y (over the depth when perspective)
// into screen units: the half-angle tangents (or half sizes) over the
// view's half sizes, so a view smaller than the screen maps its frustum onto
// its own rectangle (the screen's half sizes for an empty view).
static Vec2 Factors() {
  const DisplayViewport& v = MainViewport;
  const Flt hw = v.rect.w() > 0 ? v.rect.w() / 2 : D.w(), hh = v.rect.h() > 0 ? v.rect.h() / 2 : D.h();
  return Vec2(v.fov_tan.x / hw, v.fov_tan.y / hh);
}

static Bool ViewToScreen(const Vec& l, Vec2& screen) {
  const DisplayViewport& v = MainViewport;
  Vec2 f = Factors();
  if (v.perspective()) screen.set(l.x / (f.x * l.z), l.y / (f.y * l.z));
  else screen.set(l.x / f.x, l.y / f.y);
  screen += v.center;
  return l.z > v.from;
}

Bool PosToScreen(const Vec& pos, Vec2& screen) { return ViewToScreen(pos * CamMatrixInv, screen); }
Vec2 PosToScreen(const Vec& pos) {
  Vec2 screen;
  PosToScreen(pos, screen);
  return screen;
}
Bool PosToScreenM(const Vec& pos, Vec2& screen) { return ViewToScreen(pos * ObjMatrix * CamMatrixInv, screen); }
Vec2 PosToScreenM(const Vec& pos) {
  Vec2 screen;
  PosToScreenM(pos, screen);
  return screen;
}

Vec ScreenToPosD(const Vec2& delta, Flt z) {
  Vec2 f = Factors();
  if (MainViewport.perspective()) return CamMatrix.x * (delta.x * f.x * z) + CamMatrix.y * (delta.y * f.y * z);
  return CamMatrix.x * (delta.x * f.x) + CamMatrix.y * (delta.y * f.y);
}
Vec ScreenToPos(const Vec2& screen, Flt z) {
  return CamMatrix.pos + ScreenToPosD(screen - MainViewport.center, z) + CamMatrix.z * z;
}
Vec ScreenToPosM(const Vec2& screen, Flt z) { return ScreenToPos(screen, z).div(ObjMatrix, false); }
Vec ScreenToPosDM(const Vec2& delta, Flt z) { return ScreenToPosD(delta, z).div(ObjMatrix.orn(), false); }

Vec ScreenToDir(const Vec2& screen) {
  if (!MainViewport.perspective()) return CamMatrix.z;
  Vec2 d = screen - MainViewport.center, f = Factors();
  return !(CamMatrix.x * (d.x * f.x) + CamMatrix.y * (d.y * f.y) + CamMatrix.z);
}

void ScreenToPosDir(const Vec2& screen, Vec& pos, Vec& dir) {
  if (MainViewport.perspective()) {
    pos = CamMatrix.pos;
    dir = ScreenToDir(screen);
  } else {
    Vec2 d = screen - MainViewport.center, f = Factors();
    pos = CamMatrix.pos + CamMatrix.x * (d.x * f.x) + CamMatrix.y * (d.y * f.y);
    dir = CamMatrix.z;
  }
}

Int CompareTransparencyOrder(const Vec& a, const Vec& b) {
  Flt d = Dot(CamMatrix.pos - (a + b) * 0.5f, b - a);
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}
} // namespace MV
