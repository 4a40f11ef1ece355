#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"

#include "animation/cskeleton.h"
#include "application/mouse.h"
#include "base/time.h"
#include "frame/device_data.h"
#include "math/ball.h"
#include "math/random.h"
#include "objects/game_globals.h"
#include "physics/physics_world.h"
#include "ui/inventory.h"

using namespace MV;

void CutsceneDirector::reset() {
  music.del();
  effects.del();
  number = 0;
  soundsPaused = false;
  desaturate = false;
}

CutsceneDirector& GetCutsceneDirector() {
  static CutsceneDirector d;
  return d;
}

CameraControl& GetCameraControl() {
  static CameraControl c;
  static const bool kept = (KeepsDeviceData([] { c.mirrorTarget.del(); }), true);
  (void)kept;
  return c;
}

// --- the camera controller ---
CameraControl::CameraControl() {
  followCam.yaw = PI;
  followCam.dist = 1;
}

void CameraControl::levelUpView(const Vec& offset, const Vec& target, Flt seconds) {
  moveTarget = target + offset;
  duration = seconds;
  elapsed = 0;
  mode = 5;
  cinematic = true;
}

void CameraControl::setMarkerCamera(const Str& marker) {
  markerName = marker;
  markerView = true;
}

void CameraControl::followBone(const CSkelBone& bone) {
  mode = 8;
  const Flt speed = bone.vel().length();
  if (speed > 15) boneJump = true;
  else if (speed < 3) boneJump = false;
  const Matrix& m = bone.matrix();
  viewCam.setPosDir(bone.center(), m.x, -m.y);
  if (!boneJump) viewCam.set();
  cinematic = true;
}

void CameraControl::blendToCutsceneCamera(Flt seconds, const Str& marker, const Vec& track, Bool /*flag*/,
                                          Int /*moveMode*/) {
  blendMarker = marker;
  moveTarget = track;
  duration = seconds;
  elapsed = 0;
  if (Player* p = GetPlayer()) p->actionBreak();
}

void CameraControl::update() {
  if (invert == 0) invert = -1;
  Player* p = GetPlayer();
  if (!p || Ms.visible()) {
    shake.update();
    return;
  }
  // The bone view lasts only while a script repeats it; it has placed the
  // camera itself.
  if (mode == 8) return;
  const OrientP* face = p->skel.findPoint("face");
  const Vec      at = face ? face->pos : p->eyePoint();
  if (mode == 1) {
    Camera& f = followCam;
    if (!GetInventory().open) {
      f.yaw = AngleNormalize(f.yaw - lookSpeedX * Ms.d().x);
      f.pitch -= Flt(invert) * lookSpeedY * Ms.d().y;
      f.pitch = Mid(f.pitch, Flt(-PI_2), 1.0f);
      if (const Int wheel = Ms.wheel()) {
        const Flt x = -0.25f * Flt(wheel), k = x >= 0 ? 1 + x : 1 / (1 - x);
        f.dist = Mid(Min(f.dist * k, 4.5f) * k, 0.5f, 4.5f);
      }
    }
    f.setSpherical(at, f.yaw, f.pitch, 0, f.dist);
    // Kept out of walls: a small ball from the face toward the camera,
    // past the player's own capsule.
    Ball ball(0.1f, f.at);
    Physics.move(ball, f.matrix.pos - f.at, ~(1u << p->ctrl.actor.group()));
    viewCam.setPosDir(ball.pos, f.matrix.z, f.matrix.y);
  } else if (mode == 5) {
    followCam.yaw += 0.5f * Time.d();
    followCam.setSpherical(at, followCam.yaw, -0.6f, 0, 1);
    viewCam.setPosDir(followCam.matrix.pos, followCam.matrix.z, followCam.matrix.y);
    if (elapsed > duration) {
      elapsed = 0;
      cinematic = false;
      mode = 1;
    } else {
      elapsed += Time.d();
    }
  }
  shake.update();
  viewCam.matrix.pos += shake.offset;
  viewCam.updateVelocities(CAM_ATTACH_ACTOR);
  viewCam.set();
}

// --- camera shake ---
void CameraShake::addStrength(Flt x) { slow = Sat(slow + x); }
void CameraShake::addMedium(Flt x) { medium = Sat(medium + x); }
void CameraShake::addFade(Flt x) { fast = Sat(fast + x); }

void CameraShake::update() {
  const Flt dt = Time.d();
  const Flt a = amplitude * Min(slow + medium + fast, 1.0f);
  slow = Max(slow - dt * 0.25f, 0.0f);
  medium = Max(medium - dt, 0.0f);
  fast = Max(fast - dt * 4, 0.0f);
  if (a <= 0.0002f) {
    offset.zero();
    velocity.zero();
    return;
  }
  phase -= dt * 20;
  if (phase <= 0) {
    phase -= Floor(phase); // -0.3 becomes 0.7
    from = to;
    to = Random(Ball(1, Vec(0, 0, 0)), true);
  }
  offset = a * (to + (from - to) * phase);
  velocity = a * 20 * (to - from);
}
