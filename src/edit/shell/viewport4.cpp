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
// Gives each view its fixed turn from the base yaw: 0, 45, 0 and 90 degrees for views 0 to 3. The
// cast to UInt turns a negative index, such as the -1 that index() returns for null, into a huge
// number, so it yields 0 instead of reading outside the table.
Flt Viewport4::YawOffset(Int i) {
  static const Flt yaw[4] = {0, PI / 4, 0, PI / 2};
  return UInt(i) < 4 ? yaw[i] : 0;
}
// Views 0 and 1 pitch by -90 and -45 degrees; views 2 and 3 add nothing. View 2 has both offsets
// 0, so it carries the base angles themselves.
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
  // Starting at 0 makes the closing sel(-1) a real change, so that call runs refresh() as well as
  // the layout.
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
  // Each kind for views 3 down to 0; later additions lie above the views.
  auto add = [&](auto& controls) {
    for (Int i = 3; i >= 0; i--) {
      Control& c = controls[i];
      c.create();
      c.owner = this;
      c.view = &view[i];
      Gui += c;
    }
  };
  add(cube), add(zoom), add(dpad), add(dpadY), add(apad), add(apadY), add(drag), add(dragY), add(arrows);
  created = true;
  // Needs the flags, defaults and ranges set above. As lockOn is true here, it places view 2's
  // camera only.
  resetPosOrn();
  sel(-1);
  return *this;
}

// With nothing selected the area is split at its centre, y growing upward: (-1, -1, 1, 1) gives
// view 0 the rectangle (-1, 0, 0, 1). With a view maximised only that view is resized; the others
// keep their old rectangles, and their controls are laid out from those.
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
  // About 0.212 for the round pads and 0.233 for the digital one. They are centred 45% of the way
  // up the view, each horizontal pad starting 0.01 to the right of its vertical strip.
  const Flt s = Sqrt(2.0f) * 0.15f, w = 1.1f * s;
  for (Int i = 0; i < 4; i++) {
    const Rect& v = view[i].rect;
    const Flt   x0 = v.min.x, y0 = v.min.y, x1 = v.max.x, y1 = v.max.y, cy = y0 + 0.45f * (y1 - y0);
    dpad[i].setRect(Rect(x0 + 0.09f, cy - w / 2, x0 + 0.09f + w, cy + w / 2));
    dpadY[i].setRect(Rect(x0, cy - w / 2, x0 + 0.08f, cy + w / 2));
    apad[i].setRect(Rect(x0 + 0.09f, cy - s / 2, x0 + 0.09f + s, cy + s / 2));
    drag[i].setRect(apad[i].rect);
    apadY[i].setRect(Rect(x0, cy - s / 2, x0 + 0.08f, cy + s / 2));
    dragY[i].setRect(apadY[i].rect);
    arrows[i].setRect(Rect(x0, cy - 0.135f, x0 + 0.405f, cy + 0.135f));
    zoom[i].setRect(Rect(x1 - 0.08f, cy - s / 2, x1, cy + s / 2));
    cube[i].setRect(SupportedTouches() ? Rect(x1 - 0.09f - s, cy - s / 2, x1 - 0.09f, cy + s / 2)
                                       : Rect(x0 + 0.018f, y1 - 0.018f - s, x0 + 0.018f + s, y1 - 0.018f));
  }
  return *this;
}

Viewport4& Viewport4::visible(Bool on) {
  for (Int i = 0; i < 4; i++) {
    // A control needs its view shown as well as its own switch, and moveModeOn admits at most one
    // kind of move control at a time.
    const Bool shown = on && (selected < 0 || selected == i);
    view[i].visible(shown);
    cube[i].visible(shown && drawCubeOn);
    zoom[i].visible(shown && drawZoomOn);
    dpad[i].visible(shown && moveModeOn == 1);
    dpadY[i].visible(shown && moveModeOn == 1);
    apad[i].visible(shown && moveModeOn == 2);
    apadY[i].visible(shown && moveModeOn == 2);
    drag[i].visible(shown && moveModeOn == 3);
    dragY[i].visible(shown && moveModeOn == 3);
    arrows[i].visible(shown && moveModeOn == 4);
  }
  return *this;
}
Bool Viewport4::visible() const {
  for (const View& v : view)
    if (!v.hidden()) return true;
  return false;
}
void Viewport4::refresh() {
  // A change of mode or selection made while everything is hidden must not bring the views back.
  if (visible()) visible(true);
}

// Out-of-range values are clamped, so 7 selects view 3 and -5 the grid. The layout is redone even
// when the selection stays the same.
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
  // A repeated call must not convert twice: fov would be read as a size while it holds the
  // perspective angle.
  if (on == perspectiveOn) return *this;
  perspectiveOn = on;
  Flt t = Tan(HalfFov);
  for (View& v : view) {
    if (on) {
      // Read before fov is overwritten. Size and distance convert through tan(37.5 degrees), about
      // 0.767: distance 10 becomes size 7.67, and back again, so what lies at the target keeps its
      // scale.
      Flt size = v.fov;
      v.fovMode = FOV_Y;
      v.fov = FovPerspective;
      v.camera.dist = size / t;
    } else {
      v.fovMode = FOV_ORTHO_Y;
      v.fov = t * v.camera.dist;
      // Without perspective the distance no longer sets the scale, so the eye backs off to half
      // the range. This must follow the line above, which still needs the old distance.
      v.camera.dist = v.range / 2;
    }
    v.camera.setSpherical();
  }
  return *this;
}

// keepDist keeps the target as well as the distance; otherwise the camera looks at the origin from
// the default distance, or from half the range without perspective. The fov is untouched, so an
// orthographic zoom survives a reset.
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

// Passing pitch 0 in place of defaultPitch leaves just the view's own offset: unlocked, view 1
// ends at defaultYaw + 45 degrees and pitch -45.
Viewport4& Viewport4::axisAlign() {
  if (lockOn) setBase(view[2], 2, 0, true);
  else if (active) setBase(*active, index(active), 0, true);
  return *this;
}

Viewport4& Viewport4::toggleLock() {
  lockOn = !lockOn;
  // On locking, view 2 takes over the place of the active view while keeping its own angles: the
  // eye position in first-person mode, otherwise the target.
  if (lockOn && active && active != &view[2]) {
    Camera& master = view[2].camera;
    if (fppOn) master += active->camera.matrix.pos - master.matrix.pos;
    else master.setSpherical(active->camera.at, master.yaw, master.pitch, master.roll, master.dist);
  }
  return *this;
}

Viewport4& Viewport4::moveTo(const Vec& p) {
  if (lockOn) {
    // Taken once before the loop, since the loop moves view 2 too. Every camera shifts by the same
    // amount, so their relative positions hold.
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

// Units per second, or per call's own unit without scaleByTime. The base is 5 in first-person mode
// or without a view, else the distance or orthographic size, at least 2.5. Distance 10 with shift
// held gives 40.
Flt Viewport4::moveSpeed(const View* v, Bool scaleByTime) const {
  Flt b = 5;
  if (!fppOn && v) b = Max(perspectiveOn ? v->camera.dist : v->fov, 2.5f);
  return (Kb.shift() ? 4 : 1) * b * (scaleByTime ? Time.d() : 1);
}

// --- moves of the controls ---------------------------------------------------------------------
Mesh* Viewport4::cubeReady() const {
  Mesh* m = cubeMesh;
  return m && m->parts.elms() > 0 ? m : null;
}

Vec Viewport4::planeOffset(const View& v, const Vec2& dir) const {
  const Camera& c = v.camera;
  if (!horizontalMove()) return c.matrix.x * dir.x + c.matrix.z * dir.y;
  Vec2 d = dir;
  if (c.matrix.y.y < 0) d.y = -d.y; // upside down: forward on screen is backward along the yaw
  // The direction is rotated by the yaw in the XZ plane and keeps its length, so pitch neither
  // slows the move nor adds height. Forward (0, 1) at yaw 0 gives (0, 0, 1).
  const Flt a = Angle(d) + c.yaw, l = d.length();
  return Vec(Cos(a) * l, 0, Sin(a) * l);
}

Vec Viewport4::verticalAxis(const View& v) const { return horizontalMove() ? Vec(0, 1, 0) : v.camera.matrix.y; }

void Viewport4::moveCameras(View& v, const Vec& offset) {
  // A NaN or infinity added to a camera position would stay there through every later move.
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) return;
  if (lockOn)
    for (View& w : view) w.camera += offset;
  else
    v.camera += offset;
}

void Viewport4::zoomBy(View& v, Flt factor) {
  // Written as a negated test so that NaN is rejected along with zero and negative factors.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const Flt distMax = 0.5f * (active ? active->range : v.range);
  auto one = [&](View& w) {
    if (perspectiveOn) {
      // With a range of 100, distance 40 and factor 2 stop at 50 rather than 80. The limit comes
      // from the active view's range even when v is another view.
      w.camera.dist = Mid(w.camera.dist * factor, 0.01f, distMax);
      w.camera.setSpherical();
    } else {
      w.fov *= factor;
    }
  };
  if (lockOn)
    for (View& w : view) one(w);
  else
    one(v);
}

// Scales fov in all four views whatever the lock or projection, so it suits orthographic mode,
// where fov is a size and not an angle.
void Viewport4::scaleSizes(Flt factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return; // a degenerate size never reaches a view
  for (View& v : view) v.fov *= factor;
}
} // namespace MV::Edit
