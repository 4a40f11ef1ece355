// The player's share of the days: the reset of a new day, the autosave and
// the chapter save named by the day, the scripted moves to a waypoint (a
// teleport, a walk along its points) and the story's trigger boxes.
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/renderer.h"
#include "objects/chores.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

extern GameSaves Saves;

namespace {
// The number wakeUpInRoom() hands to the cutscene director as a plain 41; updateAutosave() waits
// while the director holds it, so the two values have to change together.
constexpr Int WAKE_UP_CUTSCENE = 41;

// The three parts are joined as they are, with no separator added, so the file must bring its own
// leading slash, as the callers' names do.
Str SavePath(const Str& file) { return GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName + file; }
} // namespace

// Day 0 and below fall back to the first chapter's file. One-digit days get a leading zero: 5
// gives "/Chapter 05.sav", 16 gives "/Chapter 16.sav".
Str ChapterSaveName(Int day) {
  if (day <= 0) return u"/Chapter 01.sav";
  if (day <= 9) return S + "/Chapter 0" + day + ".sav";
  return S + "/Chapter " + day + ".sav";
}

// Reads the clock at the moment of the call, so nextDay() calls it after the time skip.
void ShowDayTitle() { GetStoryScreen().showTitle(GetLocalization().dayTitle(GetWorldTime().day)); }

// Works on the first player from GetPlayer(), not on this object. The chapter check comes first
// because its early return must leave the charges, the clock and the scripts as they are.
void Player::nextDay(Bool wakeUp) {
  GameGlobals& g = GetGameGlobals();
  DayProgress& dp = GetDayProgress();
  // 1. A day that opens a chapter goes to the tutorial room instead.
  if (dp.advanceChapter()) {
    if (ItemObject* held = GetInventory().heldItem()) held->putAway();
    // The clock has not been skipped on this path, so the chapter starts with the day that was
    // current on entry.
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

// Forces the power levels of days 14 to 18. From day 15 on, the combustion level doubles as the
// mark that the day's levels are already set, so repeated calls change nothing more.
void Player::applyLateDayLevels() {
  SkillManager& sk = GetSkillManager();
  switch (GetWorldTime().day) {
    case 14: sk.combustionLevel = 0; break;
    case 15:
      // The comma keeps both assignments under the one condition. Coming from day 14 with
      // combustion at 0, the levels become 5, 5, 5 and 2.
      if (sk.combustionLevel != 2)
        sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = 5, sk.combustionLevel = 2;
      break;
    case 16:
    case 17:
      // The selected power is dropped only in the call that takes combustion away; without the
      // test each call would undo the player's choice of another power.
      if (sk.combustionLevel != 0) power = 0, sk.combustionLevel = 0;
      break;
    case 18:
      if (sk.combustionLevel != 5) sk.setAllLevels(5);
      break;
    default: break;
  }
}

void Player::resetForNewDay() {
  GameGlobals& g = GetGameGlobals();
  if (g.players.elms() > 1) g.players[1].extraPlayer = true;
  GetEnvironmentPresets().applyForDay();
  // Only a request: updateAutosave() does the writing, so with nextDay(true) the save waits until
  // the wake-up cutscene is over.
  autosaveRequest = true;
  power = 0;
  ragdolled = false;
  Actor& a = ctrl.actor;
  // Gives the body back its collision, ray hits and dynamics, the very settings takeDown()
  // switches off.
  a.collision(true).ray(true).kinematic(false).sleep(false);
  // Cleared so that no movement from the day before carries on into the new one.
  a.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  GetChores().refresh();
  GetSkillManager().setPowerActive(false);
  g.objUnderCursor.clear();
}

void Player::updateAutosave() {
  // Leaves both request flags standing, so a save asked for during a cutscene is made by a later
  // call.
  if (GetCameraControl().cinematic || GetCutsceneDirector().number == WAKE_UP_CUTSCENE) return;
  // A failed save is told by the save writer; play goes on and the previous
  // file stays whole.
  if (autosaveRequest) {
    // Both files are written from the same state; on day 6 the second is "/Chapter 06.sav".
    Saves.save(SavePath(u"/autosave.sav"));
    Saves.save(SavePath(ChapterSaveName(GetWorldTime().day)));
    autosaveRequest = false;
  }
  if (saveRequest) {
    Saves.save(SavePath(u"/autosave.sav"));
    saveRequest = false;
  }
}

// The player is put at the waypoint's first point whatever the point argument says; that argument
// only picks the point to face. A missing or empty waypoint ends in Exit, so a return is always
// true.
Bool Player::teleportToWaypoint(const Str& name, Int point) {
  Game::Waypoint* w = Game::World.findWaypoint(name);
  if (!w || !w->points.elms()) Exit(S + "Waypoint named : " + name + " not found ");
  pos(w->points[0].pos + Vec(0, 0.5f, 0));
  actionBreak();
  ctrl.update(Vec(0, 0, 0), false, 0);
  // Point 0 keeps the present facing, 2 turns the player to the third point. The index has to be
  // below the number of points.
  if (point >= 1) {
    if (point >= w->points.elms()) Exit(S + "Waypoint named: " + name + "Did not have point nummber: " + point);
    ChrFaceTowards(*this, w->points[point].pos);
  }
  return true;
}

// Only prepares the walk: it puts the player on point 0 and sets the state the movement follows.
void Player::walkPath(const Str& name) {
  Game::Waypoint* w = Game::World.findWaypoint(name);
  if (!w || !w->points.elms()) Exit(S + "ERROR:123415 \n Did not find waypoint: " + name);
  // The pointer is kept beyond this call, so the waypoint must stay in the world while the walk
  // lasts.
  pathWaypoint = w;
  actionBreak();
  speed = 3.5f;
  anim.timeSpeed = 1.2068965f;
  moveWalking = true;
  scripted = true;
  pathPoint = 0;
  pos(w->points[0].pos);
}

// --- trigger boxes ---------------------------------------------------------------------------

namespace {
void Subtitle(Int number) {
  Str t;
  GetStoryScreen().showSubtitle(GetLocalization().text(t, Localization::GAMETEXT, number));
}

// The night of day 5: the parents' and the garden doors open for the night,
// the mother walks her round from its first point, the police watch.
void NightMom() {
  GameGlobals& g = GetGameGlobals();
  Subtitle(40);
  Renderer.setFade(1);
  for (Int i = 0; i < g.doors.elms(); i++) {
    DoorsObject& d = g.doors[i];
    if (d.name() == u"parents01" || d.name() == u"wwgarden") {
      d.unlock();
      d.nightClosed = false;
    }
  }
  GetCameraControl().cutToMarker(4, u"nightMom", false, 4);
  for (Int i = 0; i < g.enemies.elms(); i++) {
    EnemyManager& e = g.enemies[i];
    if (e.name == u"mother") {
      e.setInactive(false);
      e.noNightRest = true;
      // Without the waypoint she is still woken, but stays where she stands and keeps her script
      // state.
      if (Game::Waypoint* w = Game::World.findWaypoint(u"nightMom"); w && w->points.elms()) {
        e.actionBreak();
        e.teleport(w->points[0].pos);
        e.setWaypointIndex(0);
        if (e.script) e.script->setState(2);
        e.setWaypoint(u"nightMom");
        e.state = 0;
      }
      // Played after the teleport, so it sounds from her new place.
      SoundPlay(u"sound/sfx/sfx_door_delay.wav", e.pos(), 1, 1);
    } else if (e.name == u"Police01") {
      e.setInactive(false);
      if (e.script) e.script->setState(5);
    }
  }
}

// Every trigger of that name: its done flag, its fired flag left alone.
void MarkTriggersDone(CChar* name, Bool done) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.triggers.elms(); i++)
    if (g.triggers[i].name == name) g.triggers[i].disabled = done;
}
} // namespace

void Player::onTrigger(const Str& name) {
  const Int day = GetWorldTime().day;
  GameGlobals& g = GetGameGlobals();
  if (day == 5 && name == u"nightMom") {
    NightMom();
    return;
  }
  // The progress set to 3 below makes this condition fail, so the scene does not repeat when the
  // bed is touched again.
  if (day == 5 && GetProfileProgress(5) < 1 && name == u"bed") {
    // Sleeping through the night of day 5: 2 o'clock, back in bed, saved.
    Subtitle(41);
    SetProfileProgress(5, 3, false);
    SoundPlay(u"Sound/sfx/ui_item_get.ogg", 1);
    GetEffectsManager().fade(0.5f, 6, 1);
    Renderer.setFade(2);
    GetGameMusic().play(1);
    GetWorldTime().setTime(2, 0, false);
    teleportToWaypoint(u"start", 0);
    actionBreak();
    ctrl.update(Vec(0, 0, 0), false, 0);
    // The bed triggers are live while the two files are written and off again right after, so the
    // saves are taken with the bed usable while the running game has it done.
    MarkTriggersDone(u"bed", false);
    Saves.save(SavePath(u"/autosave.sav"));
    // Its own name keeps it apart from "/Chapter 05.sav", the save from the start of the day.
    Saves.save(SavePath(u"/Chapter 05b.sav"));
    MarkTriggersDone(u"bed", true);
    for (Int i = 0; i < g.triggers.elms(); i++)
      if (g.triggers[i].name == u"nightMom") g.triggers[i].triggered = false;
    // Comes after the saves, which are made directly here because updateAutosave() would hold them
    // back during this cutscene.
    wakeUpInRoom();
    return;
  }
  if (name == u"Grandfather") {
    // The achievement needs a day before 7; the subtitle and the sound below come on any day.
    if (g.achievements && day < 7) g.achievements->SetAchievement("ACH_EXPLORER");
    if (GetProfileProgress(8) > 0) SetProfileProgress(8, 2, false);
    Subtitle(42);
    SoundPlay(u"Sound/sfx/ui_item_get.ogg", 1);
    return;
  }
  if (day == 16 && name == u"shack") SetProfileProgress(16, 2, false);
}
