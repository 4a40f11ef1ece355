// The player's share of the days: the reset of a new day, the autosave and
// the chapter save named by the day, and the scripted moves to a waypoint
// (a teleport, a walk along its points).
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "objects/chores.h"
#include "objects/item_object.h"
#include "player/day_progress.h"
#include "ui/inventory.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_menu.h"

using namespace MV;

extern GameSaves Saves;

namespace {
constexpr Int WAKE_UP_CUTSCENE = 41;

Str SavePath(CChar* file) { return GetGameGlobals().saveFolder + GetGameMenu().profile + file; }
} // namespace

Str ChapterSaveName(Int day) {
  if (day <= 0) return u"/Chapter 01.sav";
  if (day <= 9) return S + "/Chapter 0" + day + ".sav";
  return S + "/Chapter " + day + ".sav";
}

void ShowDayTitle() { GetStoryScreen().showTitle(GetLocalization().dayTitle(GetWorldTime().day)); }

void Player::nextDay(Bool wakeUp) {
  GameGlobals& g = GetGameGlobals();
  DayProgress& dp = GetDayProgress();
  // 1. A day that opens a chapter goes to the tutorial room instead.
  if (dp.advanceChapter()) {
    if (ItemObject* held = GetInventory().heldItem()) held->putAway();
    dp.startChapter(GetWorldTime().day);
    return;
  }
  // 2.
  GetSkillManager().eraseCharges = 6;
  GetWorldTime().skipTime();
  // 3.
  if (Player* first = GetPlayer()) first->resetForNewDay();
  // 4, 5.
  const Int day = GetWorldTime().day;
  for (Int i = 0; i < g.enemies.elms(); i++) g.enemies[i].restartScript(day);
  for (Int i = 0; i < g.items.elms(); i++)
    if (g.items[i].musicbox) g.items[i].musicState = 0;
  // 6, 7.
  if (wakeUp)
    if (Player* first = GetPlayer()) first->wakeUpInRoom();
  ShowDayTitle();
}

void Player::applyLateDayLevels() {
  SkillManager& sk = GetSkillManager();
  switch (GetWorldTime().day) {
    case 14: sk.combustionLevel = 0; break;
    case 15:
      if (sk.combustionLevel != 2)
        sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = 5, sk.combustionLevel = 2;
      break;
    case 16:
    case 17:
      if (sk.combustionLevel != 0) power = 0, sk.combustionLevel = 0;
      break;
    case 18:
      if (sk.combustionLevel != 5)
        sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = sk.combustionLevel = 5;
      break;
    default: break;
  }
}

void Player::resetForNewDay() {
  GameGlobals& g = GetGameGlobals();
  if (g.players.elms() > 1) g.players[1].extraPlayer = true;
  GetEnvironmentPresets().applyForDay();
  autosaveRequest = true;
  power = 0;
  ragdolled = false;
  Actor& a = ctrl.actor;
  a.collision(true).ray(true).kinematic(false).sleep(false);
  a.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  GetChores().refresh();
  GetSkillManager().setPowerActive(false);
  g.objUnderCursor.clear();
}

void Player::updateAutosave() {
  if (GetCameraControl().scriptedView || GetCutsceneDirector().number == WAKE_UP_CUTSCENE) return;
  // A failed save is told by the save writer; play goes on and the previous
  // file stays whole.
  if (autosaveRequest) {
    Saves.save(SavePath(u"/autosave.sav"));
    Saves.save(GetGameGlobals().saveFolder + GetGameMenu().profile + ChapterSaveName(GetWorldTime().day));
    autosaveRequest = false;
  }
  if (saveRequest) {
    Saves.save(SavePath(u"/autosave.sav"));
    saveRequest = false;
  }
}

Bool Player::teleportToWaypoint(const Str& name, Int point) {
  Game::Waypoint* w = Game::World.findWaypoint(name);
  if (!w || !w->points.elms()) Exit(S + "Waypoint named : " + name + " not found ");
  pos(w->points[0].pos + Vec(0, 0.5f, 0));
  actionBreak();
  ctrl.update(Vec(0, 0, 0), false, 0);
  if (point >= 1) {
    if (point >= w->points.elms()) Exit(S + "Waypoint named: " + name + "Did not have point nummber: " + point);
    ChrFaceTowards(*this, w->points[point].pos);
  }
  return true;
}

void Player::walkPath(const Str& name) {
  Game::Waypoint* w = Game::World.findWaypoint(name);
  if (!w || !w->points.elms()) Exit(S + "ERROR:123415 \n Did not find waypoint: " + name);
  pathWaypoint = w;
  actionBreak();
  speed = 3.5f;
  anim.timeSpeed = 1.2068965f;
  moveWalking = true;
  scripted = true;
  pathPoint = 0;
  pos(w->points[0].pos);
}
