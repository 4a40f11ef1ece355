// The camera controller's entries: the shots (fixed, marker, cut), the peek
// view, the camera moves (spotted, look at target, level-up, close look) and
// the marker lookup. Shots and the close look are refused while the player
// is spotted: that moment belongs to the spotted move.
#include "base/text_compare.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/inventory.h"

using namespace MV;

// Of markers sharing a name, the last in the container wins. Callers copy its matrix and direction
// at once and keep no pointer.
CamCutscene* CameraControl::FindMarker(const Str& name) {
  auto& cams = GetGameGlobals().cutsceneCams;
  for (Int i = cams.elms() - 1; i >= 0; i--)
    if (Equal(cams[i].name, name)) return &cams[i];
  return nullptr;
}

// Callers test the spotted flag first, because these steps already change the hands, the focus and
// the player. Anything a shot sets differently, such as its focus range, must come after this
// call.
void CameraControl::prepareShot(Bool release) {
  GetInventory().emptyHands();
  D.dofPower(1).dofRange(100).dofZ(0);
  if (release) GetSkillManager().requestRelease();
  if (Player* p = GetPlayer()) p->ctrl.actor.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  Renderer.setFade(0.5f, false);
}

// Reads the axes of markerMatrix, so the marker has to be copied there first.
void CameraControl::driftBy(Int moveDir) {
  switch (moveDir) {
    case CamCutscene::FORWARD: drift = markerMatrix.z; break;
    case CamCutscene::LEFT: drift = -markerMatrix.x; break;
    case CamCutscene::RIGHT: drift = markerMatrix.x; break;
    case CamCutscene::BACK: drift = -markerMatrix.z; break;
    default: break;
  }
}

void CameraControl::setFixedView(const Vec& /*side*/, const Vec& up, const Vec& dir, const Vec& pos, Flt seconds,
                                 const Vec& focusPoint) {
  if (CameraPlayerSpotted()) return;
  prepareShot(false);
  GetInventory().open = false;
  mode = 7;
  lookAtBone = false;
  // Replaces the range of 100 just set by prepareShot. With pos (0,0,0) and focusPoint (0,0,5) the
  // range is 5 + 1 = 6, so the point lies inside it.
  D.dofRange(focusPoint == Vec(0, 0, 0) ? 100 : Dist(pos, focusPoint) + 1);
  drift = shotDir = dir;
  shotUp = up;
  shotPos = pos;
  viewCam.setPosDir(pos, dir, up);
  cinematic = true;
  duration = seconds;
  elapsed = 0;
  if (Player* p = GetPlayer()) p->actionBreak();
}

void CameraControl::useCutsceneCamera(Flt seconds, const Str& markerName, const CSkelBone* bone, Bool smooth) {
  if (CameraPlayerSpotted()) return;
  prepareShot(true);
  elapsed = 0;
  cinematic = lookAtBone = false;
  mode = 7;
  lookBone = bone;
  smoothLook = smooth;
  // A smooth shot never looks up markerName, and markerMatrix keeps its earlier value.
  if (smooth) {
    // The shot stays where the camera is and turns toward the bone (toward
    // the current look-at point without one); it does not drift.
    shotPos = viewCam.matrix.pos;
    shotDir = viewCam.matrix.z;
    shotUp = viewCam.matrix.y;
    // One step ahead along the present view, so the turn begins from the direction already on
    // screen.
    lookPoint = viewCam.matrix.pos + viewCam.matrix.z;
    drift.zero();
  } else {
    // An unknown name leaves the last markerMatrix in use, and the shot then drifts forward along
    // it.
    Int moveDir = CamCutscene::FORWARD;
    if (CamCutscene* m = FindMarker(markerName)) {
      markerMatrix = m->matrix();
      moveDir = m->moveDir;
    }
    shotPos = markerMatrix.pos;
    driftBy(moveDir);
    shotDir = markerMatrix.z;
    shotUp = markerMatrix.y;
  }
  lookAtBone = true;
  duration = seconds;
  cinematic = true;
  viewCam.setPosDir(shotPos, shotDir, shotUp);
  if (Player* p = GetPlayer()) p->actionBreak();
}

void CameraControl::cutToMarker(Flt seconds, const Str& markerName, Bool longFade, Int moveDir) {
  if (CameraPlayerSpotted()) return;
  prepareShot(true);
  lookAtBone = false;
  if (longFade) {
    fadeAtShotEnd = true;
    GetEffectsManager().fade(0, 2, 1); // black at once, held 1 s, cleared over 2 s
  } else {
    // The short form holds the black for 0.2 s and clears it over 0.2 s, which covers the jump.
    GetEffectsManager().fade(0, 0.2f, 0.2f);
  }
  if (CamCutscene* m = FindMarker(markerName)) {
    markerFound = true;
    markerMatrix = m->matrix();
    shotPos = markerMatrix.pos;
    // Resolved only when the marker exists. With an unknown name 4 goes on to driftBy, which has
    // no case for it, so the last drift stays.
    if (moveDir == 4) moveDir = m->moveDir;
  }
  // An unknown name reuses the last marker; with none ever found there is
  // no shot.
  if (!markerFound) return;
  mode = 7;
  driftBy(moveDir);
  shotDir = markerMatrix.z;
  shotUp = markerMatrix.y;
  duration = seconds;
  elapsed = 0;
  cinematic = true;
  viewCam.setPosDir(shotPos, shotDir, shotUp);
  if (Player* p = GetPlayer()) p->actionBreak();
}

// Sets neither mode nor cinematic: the peek is a variant of the follow mode, so followCam is
// placed rather than viewCam.
void CameraControl::setMarkerCamera(const Str& markerName, Bool stay) {
  if (CamCutscene* m = FindMarker(markerName)) {
    markerMatrix = m->matrix();
    // World up instead of the marker's own y axis, so a rolled marker still gives a level view.
    followCam.setPosDir(markerMatrix.pos, markerMatrix.z, Vec(0, 1, 0));
  }
  markerStay = stay;
  peekView = true;
}

// The start is read from viewCam, so a move begun during another shot continues from the picture
// on screen. The mode is left to the caller.
void CameraControl::startMove(const Vec& dest, const Vec& at, Flt seconds) {
  target = at;
  moveDest = dest;
  duration = seconds;
  elapsed = 0;
  moveAt = viewCam.at;
  movePos = viewCam.matrix.pos;
  cinematic = true;
}

void CameraControl::showSpotted(const Vec& offset, const Vec& at) {
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->addSpotted();
  mode = 10;
  // Raises the flag that CameraPlayerSpotted reads, so shots and close looks are refused from here
  // on.
  if (Player* p = GetPlayer()) p->interruptPower();
  Str text;
  GetStoryScreen().showText(GetLocalization().text(text, Localization::GAMETEXT, 20), 3, 0, 0, 1, false);
  GetSkillManager().requestRelease();
  GetEffectsManager().spotted();
  startMove(at + offset, at, 3);
}

void CameraControl::lookAtTarget(const Vec& offset, const Vec& at, Flt seconds) {
  GetEffectsManager().setParallelWorld(true);
  GetSkillManager().requestRelease();
  // The offset is relative to the target: target (4,1,0) with offset (0,1,-2) sends the eye toward
  // (4,2,-2).
  startMove(at + offset, at, seconds);
  mode = 11;
}

void CameraControl::levelUpView(const Vec& offset, const Vec& at, Flt seconds) {
  GetSkillManager().requestRelease();
  // On an idle shake this starts at half the amplitude, 0.075 m, and dies out in about 2 s at 0.25
  // a second.
  shake.addStrength(0.5f);
  GetGameMusic().play(7);
  SoundPlay(u"sound/sfx/effect_hallelujah.wav", 1, VOLUME_FX);
  SoundPlay(u"sound/sfx/ui_level_up.wav", 1, VOLUME_MUSIC);
  // Overwrites the follow distance without saving the old one.
  followCam.dist = 2;
  startMove(at + offset, at, seconds);
  mode = 5;
}

void CameraControl::lookAtClose(const Vec& dir, const Vec& at) {
  if (CameraPlayerSpotted()) return;
  GetInventory().emptyHands();
  GetSkillManager().requestRelease();
  // With a unit dir (0,0,1) and a target at (0,1,5) the eye heads for (0,1,4.7).
  startMove(at - 0.3f * dir, at, 3);
  mode = 12;
}
