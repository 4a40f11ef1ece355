/*
 * Draws an owner's 3D scene inside a GUI widget by pointing the display's view at the visible part
 * of the widget for the length of a callback. The view settings are a snapshot of the display's,
 * taken on creation and on loading, so later changes to the display are not followed. Only the
 * outline colour is stored after the base data.
 */
#include "gui/viewport.h"

#include "application/mouse.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/style_file.h"

namespace MV {
GuiObj& Viewport::del() {
  rectColor = Color(0, 0, 0, 0);
  drawFunc = null;
  fovMode = FOV_MODE(0);
  fov = from = range = 0;
  return GuiObj::del();
}

void Viewport::viewFromDisplay() {
  fovMode = D.viewFovMode();
  // One angle is kept, for the axis the mode names; it is later passed for both axes along with
  // that mode.
  fov = fovMode == FOV_X ? D.viewFovX() : D.viewFovY();
  from = D.viewFrom();
  range = D.viewRange();
}

Viewport& Viewport::create(void (*draw)(Viewport& viewport), Ptr user) {
  del();
  tag = user;
  rect = Rect(0, -0.3f, 0.3f, 0);
  _type = GO_VIEWPORT;
  rectColor = Color(0, 0, 0, 112);
  drawFunc = draw;
  viewFromDisplay();
  return *this;
}

void Viewport::setDisplayView() const {
  const Vec2 p = screenPos();
  const Vec2 s = size();
  // Y grows upwards and p is the top left corner, so the bottom is p.y - s.y. Unlike draw, nothing
  // is clipped or restored here.
  D.view(Rect(p.x, p.y - s.y, p.x + s.x, p.y), from, range, Vec2(fov, fov), fovMode);
}

void Viewport::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (drawFunc) {
    // 1.5 pixels inside the clip, so the 3D view never covers the outline.
    Rect clip = gpc.clip;
    if (D.x() > 0 && D.y() > 0) clip.extend(-3 * D.w() / D.x(), -3 * D.h() / D.y());
    const Rect v = r & clip;
    // A widget wholly outside the clip gives an inverted rectangle, and the callback is then
    // skipped.
    if (v.max.x >= v.min.x && v.max.y >= v.min.y) {
      const RectI    old_rect = D.viewRectI();
      const Flt      old_from = D.viewFrom(), old_range = D.viewRange();
      const Vec2     old_fov(D.viewFovX(), D.viewFovY());
      const FOV_MODE old_mode = D.viewFovMode();
      const Camera   old_cam = Cam;
      D.view(v, from, range, Vec2(fov, fov), fovMode);
      DisplayState::clip(gpc.clip);
      // The widget is still used afterwards, so the callback must not destroy it.
      drawFunc(*this);
      D.view(old_rect, old_from, old_range, old_fov, old_mode);
      old_cam.set();
    }
  }
  if (rectColor.a) {
    // Set again, since the callback may have changed the clip.
    DisplayState::clip(gpc.clip);
    DisplayDraw::rectL(rectColor, r);
  }
}

void Viewport::testMouse(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Vec2 m = Ms.pos();
  // Both tests are needed: a part of the widget cut off by the clip must not react.
  if (Cuts(m, rect + gpc.offset) && Cuts(m, gpc.clip)) {
    Gui.msLit(this);
    Gui.wheel(this);
  }
}

Bool Viewport::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(1);
  f << rectColor;
  return f.writeOK();
}

Bool Viewport::load(File& f) {
  // This also clears drawFunc, which is not stored, so the owner has to set it after loading.
  del();
  _type = GO_VIEWPORT;
  UInt version;
  Byte c[4];
  if (GuiObj::load(f) && StyleGetVersion(f, version) && version <= 1 && f.get(c, 4)) {
    _type = GO_VIEWPORT;
    viewFromDisplay();
    // Version 0 stored the colour as b, g, r, a.
    rectColor = version == 1 ? Color(c[0], c[1], c[2], c[3]) : Color(c[2], c[1], c[0], c[3]);
    return true;
  }
  del();
  return false;
}
} // namespace MV
