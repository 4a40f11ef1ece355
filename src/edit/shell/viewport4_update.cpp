// Viewport4::update: the per-frame input of the four views. The gestures
// come from the mouse and keyboard state; the edit camera is view 2 while
// the cameras are locked (the other three are rebuilt from it every frame),
// else the view that last had the mouse.
#include "application/cam_handle.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/time.h"
#include "edit/shell/viewport4.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
// Key codes the keyboard movement and the turn gesture read.
constexpr Int KeyA = 0x1E, KeyD = 0x20, KeyS = 0x1F, KeyW = 0x11, KeyQ = 0x10, KeyE = 0x12, KeySpace = 0x39;
constexpr Int KeyFind = 229;
constexpr Int MsMiddle = 2, Ms4 = 3, Ms5 = 4;

} // namespace

// No widget that reads keys holds the keyboard focus: the desktop always
// holds it at least, and a view takes it when clicked, but neither types.
Bool Viewport4::keyboardFree() {
  GuiObj* k = Gui.kb();
  return !k || k->type() == GO_DESKTOP || getView(k);
}

Viewport4& Viewport4::update() {
  // 1. The view under the mouse; a control over a view is not that view.
  focus_ = getView(Gui.ms());
  if (focus_) active = focus_;

  // 2. The cube's animated turn.
  if (animView) {
    animTime += Time.ad();
    Flt     s = Sat(5 * animTime);
    Camera& c = animView->camera;
    Vec     eye = c.matrix.pos;
    c.yaw = LerpAngle(animYawFrom, animYawTo, s);
    c.pitch = LerpAngle(animPitchFrom, animPitchTo, s);
    c.setSpherical();
    if (fppOn) c += eye - c.matrix.pos;
    if (s >= 1) animView = null;
  }

  // 3. Gestures.
  Bool mid = Ms.b(MsMiddle);
  Bool wheelZoom = Ms.wheel() != 0 && !Kb.ctrl() && !Kb.shift() && !fppOn;
  Bool dragZoom = mid && Kb.alt() && Kb.ctrl();
  Bool rotate = Ms.b(Ms5) || Kb.win() || Kb.b(KeyFind) || (mid && !Kb.alt());
  Bool move = (Ms.b(Ms4) || Kb.b(KeySpace) || (mid && (Kb.alt() || Kb.ctrl()))) && !dragZoom;
  Bool otherPlane = false;
  if (rotate && move) {
    rotate = move = false;
    otherPlane = true;
  }

  // 4. The edit camera.
  View& edit = lockOn ? view[2] : *active;
  edit.setDisplayView();
  edit.camera.set();
  Flt distMax = 0.5f * active->range;

  // 5. The mouse turns and zooms the edit camera.
  if (focus_) {
    if (rotate || move || otherPlane || dragZoom) Ms.freeze();
    Vec eye = Cam.matrix.pos;
    if (dragZoom) {
      Flt factor = ZoomFactor(-(Ms.d().x + Ms.d().y));
      if (perspectiveOn) Cam.dist = Mid(Cam.dist * factor, 0.01f, distMax);
      else scaleSizes(factor);
    }
    UInt flags = CAMH_NO_VEL_UPDATE;
    if (rotate) flags |= CAMH_ROT;
    if (wheelZoom && perspectiveOn) flags |= CAMH_ZOOM;
    CamHandle(0.01f, distMax, flags);
    if (wheelZoom && !perspectiveOn) scaleSizes(ZoomFactor(Flt(Ms.wheel()) * -0.3f));
    if (fppOn) Cam += eye - Cam.matrix.pos;
  }

  // 6. Locked: the four cameras from the edit camera with their offsets.
  if (lockOn) {
    for (Int i = 0; i < 4; i++) {
      Camera& c = view[i].camera;
      c.setSpherical(Cam.at, Cam.yaw + YawOffset(i), Cam.pitch + PitchOffset(i), Cam.roll, Cam.dist);
      if (fppOn) c += Cam.matrix.pos - c.matrix.pos;
    }
  } else {
    active->camera = Cam;
  }

  // 7. Keyboard and mouse movement through the focus view.
  if (focus_ && keyboardFree()) {
    focus_->setDisplayView();
    focus_->camera.setSpherical();
    focus_->camera.set();
    Vec at = Cam.at;
    if (keyboardOn && !Kb.ctrl() && !Kb.alt()) {
      Flt v = moveSpeed(focus_, true);
      if (Kb.b(KeyA)) Cam.at -= Cam.matrix.x * v;
      if (Kb.b(KeyD)) Cam.at += Cam.matrix.x * v;
      if (Kb.b(KeyS)) Cam.at -= Cam.matrix.z * v;
      if (Kb.b(KeyW)) Cam.at += Cam.matrix.z * v;
      if (Kb.b(KeyQ)) Cam.at.y -= v;
      if (Kb.b(KeyE)) Cam.at.y += v;
    }
    if (move || otherPlane) {
      Bool plane = horizontalOn ? move : otherPlane; // without `horizontal` the two swap
      CamHandle(0.01f, distMax, (plane ? CAMH_MOVE_XZ : CAMH_MOVE) | CAMH_NO_VEL_UPDATE);
    }
    Vec offset = Cam.at - at;
    if (lockOn)
      for (View& v : view) v.camera += offset;
    else
      focus_->camera += offset;
  }

  // 8. Every camera rebuilt; the active view's display view and camera last.
  for (View& v : view) {
    v.camera.setSpherical();
    v.camera.updateVelocities(CAM_ATTACH_FREE);
  }
  active->setViewportCamera();
  return *this;
}
} // namespace MV::Edit
