// The chapter's trip to the tutorial room: the fade and the change of world,
// the intro (the music, the hell environment, the wake-up played at its
// waypoint), the end of the wake-up, and the return fade back to the main
// world with the day's levels.
#include "animation/cskeleton.h"
#include "base/time.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/display.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"

using namespace MV;

extern GameSaves Saves;

namespace {
constexpr CChar* WAKE_WAYPOINT = u"Cut_tutorial_vedrin";
constexpr Flt    WAKE_LONGEST = 16.5f; // the wake-up ends by then whatever its events

// The intro's placement: the player lies at the waypoint's first point,
// turned along +x, out of the physics while the wake-up plays through the
// skeleton alone.
void LayDown(Player& p, const Game::Waypoint& w) {
  p.ctrl.actor.kinematic(true);
  p.playAnimation(u"Anim/Cutscenes/Cut_tutorial_vedrinwakeup.anim");
  const Vec at = w.points[0].pos;
  p.pos(at);
  ChrFaceTowards(p, at + Vec(1, 0, 0));
  p.ctrl.actor.collision(false).ray(false).kinematic(true).sleep(true);
  p.setClothes(1);
  p.skeletonOnly = true;
  D.motionScale(0);
}

// The wake-up's end: standing a metre above the point, turned along +z,
// back in the physics, the camera the player's own again.
void StandUp(Player& p, const Game::Waypoint& w) {
  D.motionScale(0.04f);
  p.ctrl.actor.active(true);
  const Vec at = w.points[0].pos;
  p.pos(at + Vec(0, 1, 0));
  ChrFaceTowards(p, at + Vec(0, 0, 1));
  p.skeletonOnly = false;
  CameraControl& cc = GetCameraControl();
  cc.mode = 1;
  cc.cinematic = false;
  GetEffectsManager().fade(0, 2, 1);
}

Game::Waypoint* WakeWaypoint() {
  Game::Waypoint* w = Game::World.findWaypoint(WAKE_WAYPOINT);
  return w && w->points.elms() ? w : nullptr;
}
} // namespace

Bool DayProgress::startTutorial() {
  if (GetCameraControl().cinematic) return false;
  GetEffectsManager().fade(0, 2, 1);
  tutorialRequest = wakeDone = introDone = false;
  fade = 0;
  return true;
}

void DayProgress::updateTutorial() {
  const Flt dt = Time.d();
  // 1. The trip.
  if (tutorialRequest && startTutorial()) {
    inTutorial = true;
    Saves.requestWorldChange(u"World/tutorialroom.world", u"start");
  } else if (inTutorial) {
    Player* p = GetPlayer();
    if (!introDone) {
      // 2. The intro, once.
      GetGameMusic().play(8);
      GetEnvironmentPresets().apply(u"Data/LocalData/hell.environment.txt", true, WEATHER_CLEAR);
      introDone = true;
      if (Game::Waypoint* w = WakeWaypoint())
        if (p) LayDown(*p, *w);
      fade = 1;
    } else if (!wakeDone && p) {
      // 3. The wake-up, seen through the player's camera bone.
      if (const CSkelBone* bone = p->skel.findBone("Extern01")) GetCameraControl().followBone(bone);
      const Motion& m = p->oneOffMotion;
      const Bool    ended = !m.is() || m.eventOccured("End") || m.time > WAKE_LONGEST;
      if (ended)
        if (Game::Waypoint* w = WakeWaypoint()) {
          StandUp(*p, *w);
          wakeDone = true;
        }
    }
  }
  // 4. The return fade (5 s), or the room's effect fading (10 s).
  if (tutorialExit) {
    if (fade < 1) fade += dt * 0.2f;
    if (fade >= 1) returnToWorld();
  } else if (fade > 0) {
    fade = Max(fade - dt * 0.1f, 0.0f);
  }
}

void DayProgress::returnToWorld() {
  GameGlobals& g = GetGameGlobals();
  tutorialExit = false;
  // The agent's helper leaves, the agent's script ends its lesson.
  if (g.enemies.elms() > 1) {
    g.enemies[1].removeRequest = true;
    if (EnemyScript* s = g.enemies[0].script) s->setState(1);
  }
  Inventory& inv = GetInventory();
  inv.putAwayHeldItem();
  if (inv.open) inv.open = false;
  GetSkillManager().cancelCombustion();
  const Int day = GetWorldTime().day;
  if (day == 0) runNotice = true;
  GrantDayLevels(day);
  introDone = false;
  chapterReturned = true;
  GetWorldTime().setSpeed(1);
  GetEffectsManager().setParallelWorld(false);
  D.viewFov(1.13446f, FOV_MODE(0));
  Saves.requestWorldChange(u"World/World.world", u"start");
}
