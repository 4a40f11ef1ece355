// The view cube: a small cube mesh seen from its view's camera, whose named
// parts (faces, edges, corners) turn the view to axis-aligned directions on
// a click, while a drag on it turns or moves the view instead. Without the
// mesh (or with an empty one) the cubes neither draw, nor hit, nor react.
// Section index: the pick table; display set-up; hit test; update; draw.
#include <cstring>

#include "application/cam_handle.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/time.h"
#include "edit/shell/viewport4.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/obj_matrix.h"
#include "gui/gui.h"
#include "math/scalar.h"
#include "mesh/mesh_sweep.h"

namespace MV::Edit {
namespace {
// --- the pick table ------------------------------------------------------------------------------
struct Pick {
  const char* name;
  Flt         yaw, pitch;
  Bool        defaultYaw; // the faces up and down keep the viewport's default yaw
};
constexpr Flt Q = Flt(PID / 4), H = Flt(PID / 2);
const Pick Picks[] = {
    {"l", -H, 0, false},          {"r", H, 0, false},           {"f", PI, 0, false},          {"b", 0, 0, false},
    {"u", 0, -H, true},           {"d", 0, H, true},            {"lb", -Q, 0, false},         {"lf", -3 * Q, 0, false},
    {"rf", 3 * Q, 0, false},      {"rb", Q, 0, false},          {"lu", -H, -Q, false},        {"ru", H, -Q, false},
    {"uf", PI, -Q, false},        {"ub", 0, -Q, false},         {"ld", -H, Q, false},         {"rd", H, Q, false},
    {"df", PI, Q, false},         {"db", 0, Q, false},          {"lub", -Q, -Q, false},       {"luf", -3 * Q, -Q, false},
    {"ruf", 3 * Q, -Q, false},    {"rub", Q, -Q, false},        {"ldb", -Q, Q, false},        {"ldf", -3 * Q, Q, false},
    {"rdf", 3 * Q, Q, false},     {"rdb", Q, Q, false},
};

Bool SameIgnoringCase(const Char8* a, const char* b) {
  for (;; a++, b++) {
    const char x = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : char(*a);
    if (x != *b) return false;
    if (!x) return true;
  }
}

// The target angles of a part name; any other name turns to yaw 0, pitch 0.
void PickAngles(const Char8* name, Flt defaultYaw, Flt& yaw, Flt& pitch) {
  yaw = pitch = 0;
  for (const Pick& p : Picks)
    if (SameIgnoringCase(name, p.name)) {
      yaw = p.defaultYaw ? defaultYaw : p.yaw;
      pitch = p.pitch;
      return;
    }
}

// The pointer of the cube: the newest touch on it, else the mouse while the
// cube is the GUI's mouse object, with the state of its first button.
struct CubePointer {
  const Touch* touch = null;
  Vec2         pos{0, 0};
  Bool         pushed = false, released = false;
};
Bool FindPointer(const GuiObj& cube, CubePointer& p) {
  for (Int i = Touches.elms() - 1; i >= 0; i--)
    if (Touches[i].guiObj() == &cube) {
      p.touch = &Touches[i];
      p.pos = p.touch->pos();
      p.pushed = p.touch->pd();
      p.released = p.touch->rs();
      return true;
    }
  if (Gui.ms() != &cube) return false;
  p.pos = Ms.pos();
  p.pushed = Ms.bp(0);
  p.released = Ms.br(0);
  return true;
}
} // namespace

// --- display set-up ------------------------------------------------------------------------------
void Viewport4::Cube::setDisplay(const GuiPC& gpc) {
  saved.cam = Cam;
  saved.rect = D.viewRectI();
  saved.from = D.viewFrom();
  saved.range = D.viewRange();
  saved.fov.set(D.viewFovX(), D.viewFovY());
  saved.mode = D.viewFovMode();
  D.view(rect + gpc.offset, 0.1f, 100, Vec2(PI / 6, PI / 6), FOV_Y);
  view->camera.set();
  // 3.3 units in front of the eye, unturned, so it shows the world's axes.
  matrix = Matrix(Vec(0, 0, 3.3f) * view->camera.matrix);
}

void Viewport4::Cube::restoreDisplay() {
  D.view(saved.rect, saved.from, saved.range, saved.fov, saved.mode);
  saved.cam.set();
}

// --- hit test --------------------------------------------------------------------------------------
GuiObj* Viewport4::Cube::test(const GuiPC& gpc, const Vec2& pos) {
  Mesh* mesh = owner ? owner->cubeReady() : null;
  if (!mesh || !GuiObj::test(gpc, pos)) return null;
  setDisplay(gpc);
  Vec start, dir;
  ScreenToPosDir(pos, start, dir);
  Int part = -1;
  const Bool hit = Sweep(start, dir * 100, *mesh, &matrix, null, null, null, &part);
  restoreDisplay();
  hoverPart = hit ? part : -1;
  return hit ? this : null;
}

// --- update ------------------------------------------------------------------------------------------
void Viewport4::Cube::update(const GuiPC& gpc) {
  Mesh* mesh = owner ? owner->cubeReady() : null;
  CubePointer p;
  if (!mesh || !live(gpc) || !FindPointer(*this, p)) return;
  // 1-2. A click is short and still. The mouse is frozen while it turns
  // the view, so its travel is summed instead of read from its position.
  if (p.pushed) {
    pressTime = Time.appTime();
    pressPos = p.pos;
    drift.zero();
  }
  const Bool turn = p.touch ? p.touch->on() : (Ms.b(0) || Ms.b(2) || Ms.b(4));
  if (turn && !p.touch) drift += Ms.d();
  const Bool click = Time.appTime() <= pressTime + 0.15f && Dist2(p.pos + drift, pressPos) < 0.0001f;

  // 3. Turning while held; a drag never ends in a pick.
  if (turn) {
    Vec2 d;
    if (p.touch) {
      d = p.touch->d() * 3;
    } else {
      d = Ms.d();
      Ms.freeze();
    }
    Camera&   c = owner->turnedCamera(*view);
    const Vec eye = c.matrix.pos;
    c.yaw -= d.x;
    c.pitch += d.y;
    c.setSpherical();
    if (owner->fpp()) c += eye - c.matrix.pos;
    if (!click) hoverPart = -1;
  }

  // 4. Moving with the second or fourth button, as the view's own gesture.
  if (!p.touch && (Ms.b(1) || Ms.b(3))) {
    Ms.freeze();
    const Camera keep = Cam;
    view->camera.set();
    const Vec at = Cam.at;
    CamHandle(0, 0, (owner->horizontal() ? CAMH_MOVE_XZ : CAMH_MOVE) | CAMH_NO_VEL_UPDATE);
    owner->moveCameras(*view, Cam.at - at);
    keep.set();
  }

  // 5. A click on a part picks its direction.
  if (p.released && click && UInt(hoverPart) < UInt(mesh->parts.elms())) {
    Flt yaw, pitch;
    PickAngles(mesh->parts[hoverPart].name, owner->defaultYaw, yaw, pitch);
    View* animated = view;
    if (owner->lock()) {
      // The clicked view ends at the picked direction; view 2 leads the others.
      animated = &owner->view[2];
      yaw += animated->camera.yaw - view->camera.yaw;
      pitch += animated->camera.pitch - view->camera.pitch;
    }
    owner->animView = animated;
    owner->animTime = 0;
    owner->animYawFrom = animated->camera.yaw;
    owner->animPitchFrom = animated->camera.pitch;
    owner->animYawTo = yaw;
    owner->animPitchTo = pitch;
  }
}

// --- draw ----------------------------------------------------------------------------------------------
void Viewport4::Cube::draw(const GuiPC& gpc) {
  Mesh* mesh = owner ? owner->cubeReady() : null;
  if (!mesh || hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  setDisplay(gpc);
  DisplayState::samplersDefault();
  // The mesh's own depth state applies while it draws; the GUI's comes back.
  const Bool       depthOn = D.depthOn, depthWrite = D.depthWriteOn, depthLocked = D.depthLocked, cull = D.cullOn;
  const ALPHA_MODE alpha = ALPHA_MODE(D.alphaMode);
  DisplayState::zUnlock();
  mesh->drawBlend(matrix);
  if (Gui.ms() == this && UInt(hoverPart) < UInt(mesh->parts.elms())) {
    const Vec4 bright(2, 2, 2, 2);
    mesh->parts[hoverPart].drawBlend(&bright);
  }
  DisplayState::alpha(alpha);
  DisplayState::cull(cull);
  DisplayState::depth(depthOn);
  DisplayState::depthWrite(depthWrite);
  if (depthLocked) DisplayState::zLock(depthOn);
  DisplayState::samplersLinearClamp();
  restoreDisplay();
}
} // namespace MV::Edit
