// Viewport4: set-up, layout, visibility, projection and the camera
// operations of the four views.
#include "edit/shell/viewport4.h"

#include <cmath>

#include "application/touch.h"
#include "application/keyboard.h"
#include "base/time.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
Flt Viewport4::YawOffset(Int i) {
  static const Flt yaw[4] = {0, PI / 4, 0, PI / 2};
  return UInt(i) < 4 ? yaw[i] : 0;
}
Flt Viewport4::PitchOffset(Int i) {
  static const Flt pitch[4] = {-PI / 2, -PI / 4, 0, 0};
  return UInt(i) < 4 ? pitch[i] : 0;
}

void Viewport4::View::setViewportCamera() {
  setDisplayView();
  camera.set();
}

Viewport4& Viewport4::create(void (*draw)(Viewport& viewport), Flt pitch, Flt yaw, Flt dist, Flt from,
                             Flt range) {
  selected = 0;
  perspectiveOn = horizontalOn = keyboardOn = true;
  fppOn = false;
  lockOn = true;
  drawCubeOn = true;
  drawZoomOn = SupportedTouches();
  moveModeOn = 0;
  rect = Rect(-D.w(), -D.h(), D.w(), D.h());
  defaultPitch = pitch;
  defaultYaw = yaw;
  defaultDist = dist;
  focus_ = animView = null;
  active = &view[0];
  // A missing cube mesh leaves the cubes inert; it must not end the editor.
  cubeMesh.get(u"gui/viewcube/0.mesh");
  for (Int i = 3; i >= 0; i--) {
    View& v = view[i];
    v.create(draw, &v);
    Gui += v;
    v.rectColor = Color(64, 64, 64, 192);
    v.fovMode = FOV_Y;
    v.fov = FovPerspective;
    v.from = from;
    v.range = range;
  }
  created = true;
  resetPosOrn();
  sel(-1);
  return *this;
}

Viewport4& Viewport4::setRect(const Rect& r) {
  rect = r;
  if (selected < 0) {
    Vec2 c = (r.min + r.max) / 2;
    view[0].setRect(Rect(r.min.x, c.y, c.x, r.max.y));
    view[1].setRect(Rect(c.x, c.y, r.max.x, r.max.y));
    view[2].setRect(Rect(r.min.x, r.min.y, c.x, c.y));
    view[3].setRect(Rect(c.x, r.min.y, r.max.x, c.y));
  } else {
    view[selected].setRect(r);
  }
  return *this;
}

Viewport4& Viewport4::visible(Bool on) {
  for (Int i = 0; i < 4; i++) view[i].visible(on && (selected < 0 || selected == i));
  return *this;
}
Bool Viewport4::visible() const {
  for (const View& v : view)
    if (!v.hidden()) return true;
  return false;
}
void Viewport4::refresh() {
  if (visible()) visible(true);
}

Viewport4& Viewport4::sel(Int i) {
  i = Mid(i, -1, 3);
  if (i != selected) {
    selected = i;
    refresh();
  }
  return setRect(rect);
}

Viewport4& Viewport4::moveMode(MOVE_MODE m) {
  moveModeOn = m;
  refresh();
  return *this;
}
Viewport4& Viewport4::toggleCube() {
  drawCubeOn = !drawCubeOn;
  refresh();
  return *this;
}
Viewport4& Viewport4::toggleZoom() {
  drawZoomOn = !drawZoomOn;
  refresh();
  return *this;
}

Viewport4& Viewport4::perspective(Bool on) {
  if (on == perspectiveOn) return *this;
  perspectiveOn = on;
  Flt t = Tan(HalfFov);
  for (View& v : view) {
    if (on) {
      Flt size = v.fov;
      v.fovMode = FOV_Y;
      v.fov = FovPerspective;
      v.camera.dist = size / t;
    } else {
      v.fovMode = FOV_ORTHO_Y;
      v.fov = t * v.camera.dist;
      v.camera.dist = v.range / 2;
    }
    v.camera.setSpherical();
  }
  return *this;
}

void Viewport4::setBase(View& v, Int i, Flt pitch, Bool keepDist) {
  Flt d = keepDist ? v.camera.dist : (perspectiveOn ? defaultDist : v.range / 2);
  Vec at = keepDist ? v.camera.at : Vec(0, 0, 0);
  v.camera.setSpherical(at, defaultYaw + YawOffset(i), pitch + PitchOffset(i), 0, d);
}

Viewport4& Viewport4::resetPosOrn() {
  if (lockOn) {
    View& v = view[2];
    Flt   d = perspectiveOn ? defaultDist : v.range / 2;
    v.camera.setSpherical(Vec(0, 0, 0), defaultYaw, defaultPitch, 0, d);
  } else if (active) {
    setBase(*active, index(active), defaultPitch, false);
  }
  return *this;
}

Viewport4& Viewport4::axisAlign() {
  if (lockOn) setBase(view[2], 2, 0, true);
  else if (active) setBase(*active, index(active), 0, true);
  return *this;
}

Viewport4& Viewport4::toggleLock() {
  lockOn = !lockOn;
  if (lockOn && active && active != &view[2]) {
    Camera& master = view[2].camera;
    if (fppOn) master += active->camera.matrix.pos - master.matrix.pos;
    else master.setSpherical(active->camera.at, master.yaw, master.pitch, master.roll, master.dist);
  }
  return *this;
}

Viewport4& Viewport4::moveTo(const Vec& p) {
  if (lockOn) {
    Vec d = p - view[2].camera.at;
    for (View& v : view) v.camera += d;
  } else if (active) {
    active->camera.at = p;
    active->camera.setSpherical();
  }
  return *this;
}

Viewport4& Viewport4::setViewportCamera() {
  if (active) active->setViewportCamera();
  return *this;
}

Viewport4::View* Viewport4::getView(GuiObj* obj) {
  for (View& v : view)
    if (obj == &v) return &v;
  return null;
}
Viewport4::View* Viewport4::lit() const { return const_cast<Viewport4*>(this)->getView(Gui.msLit()); }

Flt Viewport4::moveSpeed(const View* v, Bool scaleByTime) const {
  Flt b = 5;
  if (!fppOn && v) b = Max(perspectiveOn ? v->camera.dist : v->fov, 2.5f);
  return (Kb.shift() ? 4 : 1) * b * (scaleByTime ? Time.d() : 1);
}

void Viewport4::scaleSizes(Flt factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return; // a degenerate size never reaches a view
  for (View& v : view) v.fov *= factor;
}
} // namespace MV::Edit
