// The camera controller's frame: the update's steps, the follow mode and the
// per-frame work of the scripted modes (the entries are camera_shots.cpp).
//
// Index: singleton and lifetime · update · follow · inspect · level-up ·
// shot · camera moves · bone
#include "cutscenes/camera_control.h"

#include "animation/cskeleton.h"
#include "application/cam_handle.h"
#include "application/mouse.h"
#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "frame/device_data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "math/ball.h"
#include "objects/game_globals.h"
#include "physics/physics_world.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
constexpr Flt PITCH_MIN = Flt(-PI_2), PITCH_MAX = 1; // the follow mode's
constexpr Flt PEEK_YAW = Flt(0.4 * PI), PEEK_PITCH = Flt(0.3 * PI); // the peek view's (72 and 54 degrees)

// The cancel binding: the player's key binding 6 (default: mouse button 1).
const InputButton* CancelBinding(const Player& p) { return p.keyDrop; }
} // namespace

// --- singleton and lifetime ---
CameraControl& GetCameraControl() {
  static CameraControl c;
  static const bool kept = (KeepsDeviceData([] { c.cubeMap.del(); }), true);
  (void)kept;
  return c;
}

CameraControl::CameraControl() { followCam.yaw = Flt(PI); }

CameraControl::~CameraControl() { cubeMap.del(); }

Bool CameraPlayerSpotted() {
  const Player* p = GetPlayer();
  return p && p->powerInterrupted;
}

void CameraControl::reset() {
  mode = 1;
  cinematic = fixedView = peekView = zoomedIn = markerFound = boneJump = fadeAtShotEnd = false;
  lookAtBone = smoothLook = aimHold = markerStay = false;
  sensitivity = 0.5f;
  skipTime = elapsed = savedZoom = 0;
  drift = lookPoint = shotPos = shotDir = shotUp = target = movePos = moveAt = moveDest = Vec(0, 0, 0);
  markerMatrix = Matrix(Vec(0, 0, 0), Vec(0, 0, 0));
  // The game's own flags go back to their defaults with the camera.
  grabEnabled = true;
  hidePlayer = keepBodyDrawn = freeCursor = skipHint = false;
}

void CameraControl::setInspectMode(Bool on) {
  if (on) {
    mode = 3;
    D.dofRange(1).dofZ(0);
  } else {
    mode = 1;
  }
}

void CameraControl::setNormalMode() {
  mode = 1;
  cinematic = lookAtBone = false;
  elapsed = 0;
}

// --- update ---
void CameraControl::update() {
  // 1. The stored sign of vertical look.
  if (invertMouse == 0) invertMouse = -1;
  // 2. The face point.
  Player* p = GetPlayer();
  if (p)
    if (const OrientP* face = p->skel.findPoint("face")) facePoint = *face;
  // 3. Without a player the engine's mouse camera; with the cursor shown
  // nothing moves.
  if (!p) {
    if (!Ms.visible()) CamHandle(0.1f, 100, Ms.b(1) ? CAMH_ZOOM | CAMH_MOVE : CAMH_ZOOM | CAMH_ROT);
    return;
  }
  if (Ms.visible()) return;
  // 4. The mode.
  switch (mode) {
    case 1: followMode(); break;
    case 3: inspectMode(); break;
    case 5: levelUpMode(); break;
    case 7: shotMode(); break;
    case 10:
    case 11:
    case 12: moveMode(); break;
    default: break; // 8: followBone has placed the camera
  }
  // 5. The shake, the velocities, the current camera. The offset is taken
  // back once the camera is set, so views that stay put do not wander.
  if (mode != 8) {
    shake.update();
    viewCam.matrix.pos += shake.offset;
    viewCam.updateVelocities(CAM_ATTACH_ACTOR);
    viewCam.set();
    viewCam.matrix.pos -= shake.offset;
  }
}

// --- follow ---
void CameraControl::followMode() {
  Player& p = *GetPlayer();
  // 1. The inventory's window takes the mouse.
  if (GetInventory().open) return;
  Camera&             f = followCam;
  const InputButton*  cancel = CancelBinding(p);
  const SkillManager& sk = GetSkillManager();
  const Flt           dt = Time.d();
  // 2. Turning; the telekinesis aim holds the yaw, or lets it follow only
  // once zoomed in and not straining at a heavy item.
  Bool turnYaw = true, turnPitch = true;
  if (aimZoom && p.power == 1) {
    const ItemObject* heavy = sk.targetItem();
    turnYaw = !aimHold && zoomedIn && !(heavy && heavy->weight == 4);
    turnPitch = zoomedIn && !KeyOn(cancel);
  }
  if (turnYaw) f.yaw = AngleNormalize(f.yaw - yawSpeed * Ms.d().x);
  if (turnPitch) f.pitch -= Flt(invertMouse) * pitchSpeed * Ms.d().y;
  // 3. Not below straight down, not above one radian up.
  f.pitch = Mid(f.pitch, PITCH_MIN, PITCH_MAX);
  // 4. The distance: the aiming zoom to the head and back, else the wheel
  // (its factor applied twice, as the game always has).
  if (aimZoom) {
    if (savedZoom == 0) savedZoom = f.dist - 0.1f;
    if (f.dist > 0) f.dist = Max(f.dist - 10 * dt, 0.0f);
    if (f.dist <= 0) zoomedIn = true;
  } else if (zoomedIn || savedZoom > f.dist) {
    if (f.dist < 1) f.dist += 5 * dt;
    if (f.dist >= 1) {
      zoomedIn = false;
      savedZoom = 0;
    }
  } else {
    const Flt k = ScaleFactor(-0.25f * Flt(Ms.wheel()));
    f.dist = Min(f.dist * k, 4.5f);
    f.dist = Mid(f.dist * k, 0.5f, 4.5f);
  }
  // 5. The orbit about the face.
  f.setSpherical(facePoint.pos, f.yaw, f.pitch, 0, f.dist);
  // 6. Kept out of walls: a small ball swept from the look-at point toward
  // the orbit's position stops at the first thing in the way.
  Ball ball(0.1f, f.at);
  Physics.move(ball, f.matrix.pos - f.at);
  if (fixedView) {
    // 7. The marker's matrix as it stands.
    viewCam.setPosDir(markerMatrix.pos, markerMatrix.z, markerMatrix.y);
    f.pitch = Mid(f.pitch, PITCH_MIN, PITCH_MAX);
    if (KeyPushed(cancel)) {
      fixedView = false;
      GetGameGlobals().objUnderCursor.clear();
    }
  } else if (peekView) {
    // 8. Looking around from the marker, in focus at 6.
    D.dofPower(1).dofRange(5.5f).dofZ(6);
    f.yaw = Mid(f.yaw, -PEEK_YAW, PEEK_YAW);
    f.pitch = Mid(f.pitch, -PEEK_PITCH, PEEK_PITCH);
    viewCam.setSpherical(markerMatrix.pos, f.yaw, f.pitch, 0, 0);
    if (cinematic || (KeyPushed(cancel) && !markerStay && sk.phase == 0)) {
      p.freeze(false);
      peekView = false;
    }
  } else {
    // 9. The orbit's view from where the ball stopped.
    if (!cinematic && !fixedView && !GetDayProgress().inTutorial) D.dofRange(100);
    viewCam.setPosDir(ball.pos, f.matrix.z, f.matrix.y);
  }
}

// --- inspect ---
void CameraControl::inspectMode() {
  Player& p = *GetPlayer();
  if ((KeyOn(CancelBinding(p)) || GetInventory().heldItem()) && !cinematic) mode = 1;
}

// --- level-up ---
void CameraControl::levelUpMode() {
  Player&   p = *GetPlayer();
  const Flt dt = Time.d();
  Camera&   f = followCam;
  f.yaw += 0.5f * dt;
  f.dist = 1;
  f.pitch = -0.6f;
  f.setSpherical(facePoint.pos, f.yaw, -0.6f, 0, 1);
  Ball ball(0.1f, movePos);
  Physics.move(ball, f.matrix.pos - movePos, ~(1u << 9));
  LightCone(3, p.pos() + Vec(0, 1, 0), Vec(0, -1, 0), Vec(1, 1, 1), 0, 0).add(1, nullptr, nullptr, 1, TRANSPARENT, 0);
  viewCam.setPosDir(ball.pos, f.matrix.z, f.matrix.y);
  if (elapsed > duration) {
    GetEffectsManager().setParallelWorld(false);
    elapsed = 0;
    cinematic = false;
    mode = 1;
    lookAtBone = false;
  } else {
    elapsed += dt;
  }
}

// --- shot ---
void CameraControl::shotMode() {
  const Flt dt = Time.d();
  // The drift runs on real time: slow motion does not slow the camera.
  shotPos += drift * 0.05f * Time.rd();
  if (lookAtBone) {
    if (smoothLook) {
      if (lookBone && Dist(lookPoint, lookBone->center()) > 0.01f)
        AdjustValTime(lookPoint, lookBone->center(), 0.1f, 0.1f * dt);
      viewCam.setFromAt(shotPos, lookPoint, 0);
    } else if (lookBone) {
      viewCam.setFromAt(shotPos, lookBone->center(), 0);
    }
  } else {
    viewCam.setPosDir(shotPos, shotDir, shotUp);
  }
  if (elapsed > duration) {
    if (fadeAtShotEnd) {
      fadeAtShotEnd = false;
      GetEffectsManager().fade(0, 2, 1);
    }
    Renderer.setFade(1, false);
    cinematic = lookAtBone = false;
    mode = 1;
    elapsed = 0;
  } else {
    elapsed += dt;
  }
}

// --- camera moves ---
void CameraControl::moveMode() {
  const Flt dt = Time.d();
  if (mode != 12 || elapsed < duration) {
    AdjustValTime(movePos, moveDest, 0.1f, (mode == 11 ? 0.1f : 0.5f) * dt);
    AdjustValTime(moveAt, target, 0.1f, dt);
  }
  viewCam.setFromAt(movePos, moveAt, 0);
  if (mode == 12) {
    if (KeyOn(CancelBinding(*GetPlayer()))) {
      cinematic = false;
      mode = 1;
      elapsed = 0;
    } else {
      elapsed += dt;
    }
  } else if (elapsed > duration) {
    GetEffectsManager().setParallelWorld(false);
    elapsed = 0;
    cinematic = false;
    mode = 1;
  } else {
    elapsed += dt;
  }
}

// --- bone ---
void CameraControl::followBone(const CSkelBone* bone) {
  if (!bone) return;
  // A cut inside the animation: the view holds (pulsing the cross-fade
  // after a faded cut) until the director's cut time is back at 1.
  const CutsceneDirector& cut = GetCutsceneDirector();
  if (cut.cutTime < 1) {
    if (cut.fadeCut) Renderer.setFade(0.2f, false);
    return;
  }
  peekView = false;
  mode = 8;
  const Flt speed = bone->vel().length();
  if (speed > 15) boneJump = true;
  else if (speed < 3) boneJump = false;
  const Matrix& m = bone->matrix();
  viewCam.setPosDir(bone->center(), m.x, -m.y);
  if (!boneJump) viewCam.set();
  cinematic = true;
}
