// Nancy's days: the chores she hands out and checks, her daytime walk, the
// night patrol, the day-7 talk with the tutor, the television and the
// blackout of day 10, the walk to the janitor, the park bench of day 16 and
// her death.
//
// Index: tables · helpers · set-up and days · events · the update · the
// chores · the routines · the park bench · the frame · talk · death · save
#include "characters/mother.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/chores.h"
#include "objects/doors_object.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/object_debris.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "objects/wire_object.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

// --- tables ----------------------------------------------------------------------------------

// The file's own helpers, named apart from the other scripts' in a unity build.
namespace Nancy {
constexpr CChar8* CHORE_SOUND = "Sound/sfx/ui_chore_done.wav";
constexpr CChar8* WALK_WAYPOINT = "mother_start";
constexpr CChar8* SIT_WAYPOINT = "MotherSit";
constexpr CChar8* TV_CHAIR = "motherChair";
constexpr CChar8* BENCH = "mother_parkbench";
constexpr CChar*  NAIL = u"obj/special/nail.obj";
// These are values of EnemyManager's state as this script uses them. The routines below write
// REST, STOPPED and SPOTTED-type states to steer her and wait for ACTED or SEATED before taking
// their next step.
constexpr Int     STATE_REST = 0, STATE_STOPPED = 2, STATE_ACTING = 9, STATE_ACTED = 10, STATE_DOOR = 12,
              STATE_SPOTTED = 18, STATE_SEATED = 26;
constexpr Flt     WAIT = 5; // "W": the wait before a line

// One step of a day's idle talk: the wait first, the line (0: none) and
// its display time.
struct TalkStep {
  Bool wait;
  Int  line;
  Flt  seconds;
};
// What follows a day's last step: the chore reminder, the same step again,
// or the day's first step.
enum After : Int { TO_REMINDER, REPEAT_LAST, FROM_START };
struct TalkDay {
  Int             day;
  const TalkStep* steps;
  Int             count;
  After           after;
  Flt             coolMin, coolMax; // the cooldown's random range; coolMin < 0: unchanged
};
constexpr TalkStep DAY2[] = {{true, 1, 6}, {false, 2, 6}, {false, 3, 6}};
constexpr TalkStep DAY3[] = {{true, 4, 6}, {false, 5, 6}};
constexpr TalkStep DAY4[] = {{true, 0, 0}};
constexpr TalkStep DAY5[] = {{true, 6, 6}, {false, 7, 6}, {false, 8, 6}};
constexpr TalkStep DAY8[] = {{true, 14, 6}, {false, 15, 6}, {false, 16, 6}, {false, 17, 6}, {false, 18, 6}};
constexpr TalkStep DAY9[] = {{true, 19, 6}, {true, 20, 6}, {true, 21, 6}, {true, 22, 6}, {true, 23, 6}, {false, 24, 6}};
constexpr TalkStep DAY12[] = {{true, 29, 6}, {false, 30, 6}, {false, 31, 6}, {false, 32, 6}, {false, 33, 6}, {false, 34, 6}};
constexpr TalkStep DAY13[] = {{true, 35, 6}, {false, 36, 6}, {false, 37, 6}, {false, 38, 6}, {false, 39, 6}, {false, 40, 6}};
constexpr TalkStep DAY14[] = {{true, 23, 5}, {false, 39, 6}, {false, 40, 7}, {false, 41, 6}};
constexpr TalkStep DAY15[] = {{true, 42, 6}};
constexpr TalkStep DAY16[] = {{false, 43, 8}};
// N is deduced from the array, so a step added to a day's table changes its count by itself and
// idleTalk never indexes past the end.
template <Int N> constexpr TalkDay Day(Int day, const TalkStep (&s)[N], After after, Flt lo, Flt hi) {
  return {day, s, N, after, lo, hi};
}
// A day without an entry, such as 10 or 11, finds nothing in idleTalk's loop, so she stays silent
// then. Day 7 is handled by TUTOR_TALK before the table is searched.
const TalkDay IDLE_TALK[] = {
    Day(2, DAY2, TO_REMINDER, 8, 15),   Day(3, DAY3, TO_REMINDER, 8, 15),  Day(4, DAY4, TO_REMINDER, -1, -1),
    Day(5, DAY5, TO_REMINDER, 8, 15),   Day(8, DAY8, REPEAT_LAST, 8, 15),  Day(9, DAY9, REPEAT_LAST, 8, 15),
    Day(12, DAY12, TO_REMINDER, 8, 15), Day(13, DAY13, FROM_START, 8, 15), Day(14, DAY14, REPEAT_LAST, -1, -1),
    Day(15, DAY15, REPEAT_LAST, 10, 20), Day(16, DAY16, REPEAT_LAST, 8, 10),
};

// The day-7 talk with the tutor, one step per call: who speaks (the tutor
// or she), the line, its time, and her cooldown after it (a fixed delay,
// or a random one between 20 and 40 s; 0: unchanged).
struct TutorTalk {
  Bool tutor;
  Int  line;
  Flt  seconds;
  Flt  cooldown;     // game time + this, when above 0
  Bool randomPause;  // game time + 20..40 s instead
};
// Steps run 0 to 6 and then alternate 5, 6, 5, 6. The fixed cooldowns are 0.2 s longer than their
// lines, so the tutor's 8 s line is over before the next step at 8.2 s.
const TutorTalk TUTOR_TALK[] = {
    {true, 15, 8, 8.2f, false}, {true, 16, 7, 7.2f, false}, {false, 11, 2, 0, false}, {false, 13, 8, 0, false},
    {false, 12, 2, 0, false},   {true, 17, 3, 0, true},     {false, 12, 2, 0, true},
};
constexpr Int TUTOR_TALK_RANGE_STEP = 4; // her idle-talk range back to 2 after this step
constexpr Int TUTOR_TALK_LOOP = 5;       // after the last step the talk goes back here

Flt  Now() { return Time.time(); }
Bool Night() { return GetWorldTime().dayNight == WorldTime::NIGHT; }
Bool CutsceneRunning() { return GetCutsceneDirector().running(); }
Bool PlayerBusy() { return GetCameraControl().cinematic; }
// The wire still hinged to what it carries.
Bool Joined(const WireObject& w) { return w.joint.is(); }
} // namespace Nancy

// --- helpers ---------------------------------------------------------------------------------

void Mother::say(Int line, Flt seconds) { owner->say(CATEGORY, line, seconds, 0); }

// For chores that pay a fixed amount and always sound. The toys and the laundry call
// GetChores().add directly for a partial delivery, which counts without the sound.
void Mother::choreDone(Flt amount, Int text) {
  GetChores().add(amount, text);
  SoundPlay(Nancy::CHORE_SOUND, 1, VOLUME_FX);
}

// Back on her television chair at point 0 of her waypoint.
void Mother::sitDown() {
  // The running action is broken off first, then she is put at point 0, so that useChair starts
  // from the chair's place and not from wherever she had walked.
  EnemyManager& e = *owner;
  e.actionBreak();
  if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
  e.useChair(Nancy::TV_CHAIR);
}

void Mother::holdFlashlight() { Script::HoldAt(flashlight.get(), owner->handPoint); }

// --- set-up and days -------------------------------------------------------------------------

void Mother::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1.
  e.decalKind = 2;
  // 2.
  compressor.set(Script::FirstNamed(g.items, "compressor"));
  nailgun.set(Script::FirstNamed(g.items, "nailgun"));
  compPlugin.set(Script::FirstNamed(g.items, "compPlugin"));
  toothbrush.set(Script::FirstNamed(g.items, "toothbrush"));
  antenna.set(Script::FirstNamed(g.items, "antenna"));
  earings.set(Script::FirstNamed(g.items, "earings"));
  fuse.set(Script::FirstTaking(g.usableTriggers, "fuse"));
  nailgunSwitch.set(Script::LastTaking(g.usableTriggers, "nailgun"));
  nailgunWire.set(Script::LastNamed(g.wires, "nailgunwire"));
  father.set(Script::FirstNamed(g.enemies, "father"));
  toybox.set(Script::FirstNamed(g.triggers, "toybox"));
  trashcan.set(Script::FirstNamed(g.triggers, "trashcan"));
  coloredClothes.set(Script::FirstNamed(g.triggers, "coloredClothes"));
  whiteClothes.set(Script::FirstNamed(g.triggers, "whiteClothes"));
  tv.set(Script::FirstNamed(g.usableAnimated, "motherTv"));
  // 3.
  wireAttached = benchSetUp = dead = doorUnlocked = patrolActionDone = autosavePending = false;
  blackoutDone = chairSetUp = fuseDone = plugged = false;
  routine = WALK;
  talkCounter = pointCounter = 0;
  // A nailgunTime of 0 is harmless at the start because bench() compares it with the clock only
  // once the compressor's weight is 3, and its set-up makes that weight 5 first.
  nailgunTime = autosaveTime = wireTime = 0;
  // 4.
  if (UsableTrigger* s = nailgunSwitch.get()) s->disabled = false;
  // 5.
  if (e.mesh) e.mesh->hide("gore");
  // 6. What a save brought back, within its range.
  if (choreStep < 1 || choreStep > ALL_DONE) choreStep = 0;
  // A count outside its range falls back to 0 and is not clamped to the nearest limit.
  if (toysCount < 1 || toysCount > TOYS_NEEDED) toysCount = 0;
  if (clothesCount < 1 || clothesCount > CLOTHES_NEEDED) clothesCount = 0;
  toothbrushOpen = true;
}

void Mother::setDay(Int day) {
  EnemyManager& e = *owner;
  // 1.
  e.idleTalkRange = 2;
  // Each day's talk starts at its first step; without this a REMINDER left from the day before
  // would skip the new day's lines.
  talkCounter = 0;
  e.speed = 4.1f;
  e.moveWalking = true;
  if (TriggerObject* t = toybox.get()) t->disabled = day < 2;
  // 2.
  if (day == 7) {
    // The wider range lets the talk with the tutor start from further off. day7Talk puts it back
    // to 2 after its step 4, and so does the next setDay.
    e.idleTalkRange = 5;
    if (Game::Waypoint* w = Game::World.findWaypoint("teacherDeath")) {
      e.actionBreak();
      if (const Vec* p = Script::WaypointPoint(w, 1)) e.teleport(*p);
      e.state = Nancy::STATE_STOPPED;
      // DAY7 has no case in update(), so she stands where she was put while the chores are still
      // checked and idleTalk drives the scene.
      routine = DAY7;
      e.faceTowards(e.pos() - Vec(0, 0, 1));
    }
    return;
  }
  // 3.
  if (day < 1) return;
  // 4.
  if (day <= 3) {
    // Days 2 and 3 come through here and are placed again by step 8 below; day 1 in the ordinary
    // mode has only this placing.
    e.setWaypoint(Nancy::WALK_WAYPOINT);
    if (e.hasWaypoint)
      if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
  }
  // 5.
  if (day == 6) {
    e.actionBreak();
    e.state = Nancy::STATE_STOPPED;
    routine = DAY6;
    return;
  }
  // 6.
  if (day == 10) {
    e.actionBreak();
    e.setInactive(false);
    e.noNightRest = true;
    e.setWaypoint("motherNight10");
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
    e.useChair(Nancy::TV_CHAIR);
    routine = TELEVISION;
    e.ignoreFloor = true;
    e.standingChoice = 0;
    // Returning here matters: day 10 also lies in the range of step 8, which would put WALK in
    // place of TELEVISION and take her off the chair.
    return;
  }
  // 7.
  if (day == 11) {
    // The flashlight belongs to the blackout night. The return leaves her routine and place as
    // they were, since step 8 would otherwise cover day 11 too.
    if (ItemObject* f = flashlight.get()) f->markUsed();
    return;
  }
  // 8.
  if ((day >= 2 && day <= 15) || Saves.mode == GameSaves::OTHER) {
    routine = WALK;
    e.setWaypoint(Nancy::WALK_WAYPOINT);
    // Half a unit above the point, so she settles down onto the floor and does not start inside
    // it.
    if (const Vec* p = Script::WorldWaypointPoint(Nancy::WALK_WAYPOINT, 0)) e.teleport(*p + Vec(0, 0.5f, 0));
    e.state = Nancy::STATE_REST;
    e.standingChoice = 1;
  }
  // 9.
  if (day == 16) {
    Game::Waypoint* w = Game::World.findWaypoint(Nancy::SIT_WAYPOINT);
    if (!w) return;
    Script::RaiseProfile(PROFILE, 1);
    routine = BENCH;
    e.actionBreak();
    e.setWaypoint(Nancy::SIT_WAYPOINT);
    GetStoryScreen().fade(0, 3, 3);
    // This offset lasts only until the first bench() update, which puts her exactly on point 0
    // before seating her. The player is set on point 1, the point she faces.
    if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p - Vec(0, 0, 0.25f));
    if (const Vec* p = Script::WaypointPoint(w, 1)) e.faceTowards(*p);
    e.standingChoice = 1;
    e.state = Nancy::STATE_STOPPED;
    if (Player* pl = GetPlayer())
      if (const Vec* p = Script::WaypointPoint(w, 1)) pl->pos(*p + Vec(0, 0.5f, 0));
  }
}

// --- events ----------------------------------------------------------------------------------

void Mother::setState(Int event) {
  EnemyManager& e = *owner;
  // An event without a case, such as 4, changes nothing.
  switch (event) {
    case 1:
      if (Game::Waypoint* w = Game::World.findWaypoint(Nancy::SIT_WAYPOINT)) {
        e.actionBreak();
        if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p);
        if (const Vec* p = Script::WaypointPoint(w, 1)) e.faceTowards(*p);
        e.standingChoice = 0;
        e.state = Nancy::STATE_STOPPED;
      }
      // The save is only scheduled here. update() raises the player's autosaveRequest on its first
      // step after the time has passed: an event at 100 s saves just after 103 s, and clearing
      // autosavePending keeps it to one request.
      autosaveTime = Nancy::Now() + 3;
      autosavePending = true;
      break;
    case 2:
      e.actionBreak();
      // Nothing has to call her back from the patrol by event: nightPatrol() itself returns to
      // WALK at daybreak.
      routine = NIGHT_PATROL;
      e.standingChoice = 1;
      e.ignoreFloor = true;
      break;
    case 3:
      routine = WALK;
      if (Game::Waypoint* w = Game::World.findWaypoint(Nancy::WALK_WAYPOINT)) {
        e.setWaypoint(Nancy::WALK_WAYPOINT);
        e.state = Nancy::STATE_REST;
        if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p);
        if (const Vec* p = Script::WaypointPoint(w, 1)) e.faceTowards(*p);
        e.standingChoice = 1;
      }
      break;
    case 5:
      Script::UseUp(flashlight);
      break;
    case 6:
      e.moveWalking = false;
      e.speed = 3;
      // The target is the janitor's place at this moment, 1.5 to the side along z, so she stops
      // beside him. Without a janitor there is no walk, and janitor() goes on as soon as she has
      // no action and her voice is silent.
      if (EnemyManager* j = GetGameGlobals().character(JANITOR_ENTRY)) e.moveTo(j->pos() + Vec(0, 0, 1.5f), true);
      e.state = Nancy::STATE_STOPPED;
      routine = JANITOR;
      break;
    default: break;
  }
}

// --- the update ------------------------------------------------------------------------------

void Mother::update() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  // 1.
  if (GetCutsceneDirector().number == 9 && e.voice.playing()) e.voice.stop();
  // 2. Hurt: she comes to the player and holds him.
  if (e.health < 100 && p && !Nancy::PlayerBusy()) {
    // Nothing in this script restores her health, so while she is hurt and no cinematic runs each
    // update ends here: the chores, the routine and the pending autosave stand still.
    p->closeMap();
    e.state = Nancy::STATE_STOPPED;
    e.actionBreak();
    e.moveTo(p->pos(), true);
    e.faceTowards(p->pos());
    say(21, 3);
    p->closeMap();
    return;
  }
  // 3.
  choreCheck();
  // 4.
  if (GetWorldTime().day < 1) return;
  // DAY6, DAY7, DONE and AWAITING_DEATH have no case: in them she moves only through events, day
  // changes or other scripts.
  switch (routine) {
    case WALK: walk(); break;
    case BENCH: bench(); break;
    case NIGHT_PATROL: nightPatrol(); break;
    case TELEVISION: television(); break;
    case JANITOR: janitor(); break;
    default: break;
  }
  if (autosavePending && Nancy::Now() > autosaveTime) {
    autosavePending = false;
    if (p) p->autosaveRequest = true;
  }
}

// --- the chores ------------------------------------------------------------------------------

void Mother::choreCheck() {
  // 1. The open chore is the first whose object is still in the world.
  if (toybox.valid()) choreStep = TOYS;
  else if (choreStep <= TOOTHBRUSH) choreStep = TOOTHBRUSH;
  else if (trashcan.valid()) choreStep = TRASH;
  else if (earings.valid()) choreStep = EARRINGS;
  else if (coloredClothes.valid()) choreStep = LAUNDRY;
  else choreStep = ALL_DONE;
  // 2. Toys: each delivery counts; from the fifth on the box is done.
  if (TriggerObject* t = toybox.get(); t && t->triggered) {
    // The trigger's count is taken and zeroed below, so the next delivery reports only its own
    // toys and none is counted twice.
    const Int added = t->count;
    toysCount += added;
    t->count = 0;
    t->triggered = false;
    if (toysCount >= TOYS_NEEDED) {
      // The reward is 0.1 a toy, with the last delivery capped at the number needed. With 3 toys
      // in the box and 2 more delivered the total is 5, which adds 0.2 and removes the box; 7
      // delivered at once would add 0.5, not 0.7.
      GetChores().add(0.1f * Flt(Min(added, TOYS_NEEDED)), 0);
      SoundPlay("sound/sfx/ui_chore_done.wav", 1, VOLUME_FX);
      t->removeRequest = true;
    } else {
      GetChores().add(0.1f * Flt(added), 9);
    }
  }
  // 3.
  if (const ItemObject* b = toothbrush.get(); b && choreStep == TOOTHBRUSH && b->allUsesDone) {
    // Setting the step to TRASH is what lets step 1 move on: at TOOTHBRUSH or below it would
    // choose TOOTHBRUSH again at every update. It also keeps the reward to one payment. While the
    // toy box remains, the step is TOYS, so a finished toothbrush is only credited after the toys.
    toothbrushOpen = false;
    choreStep = TRASH;
    choreDone(0.25f, 1);
  }
  // 4.
  if (TriggerObject* t = trashcan.get(); t && t->triggered) {
    // The trash pays whenever it is delivered, even while an earlier chore is still the open one;
    // only the toothbrush must wait for its turn.
    choreDone(0.25f, 2);
    t->removeRequest = true;
  }
  // 5. Laundry: either basket counts one a delivery; only a count of
  // exactly ten after this update's deliveries completes it.
  Int delivered = 0;
  for (TriggerObject* t : {coloredClothes.get(), whiteClothes.get()})
    if (t && t->triggered) {
      t->triggered = false;
      clothesCount++;
      delivered++;
    }
  if (delivered) {
    if (clothesCount == CLOTHES_NEEDED) {
      choreDone(0.1f, 4);
      // Both baskets go, including one that received nothing, because step 1 keeps LAUNDRY open as
      // long as the coloured one exists.
      for (TriggerObject* t : {coloredClothes.get(), whiteClothes.get()})
        if (t) t->removeRequest = true;
    } else {
      GetChores().add(0.1f, 9);
    }
  }
  // 6. The earrings are handed to her (use).
}

// --- the routines ----------------------------------------------------------------------------

void Mother::walk() {
  EnemyManager& e = *owner;
  if (e.state == Nancy::STATE_SPOTTED || GetCameraControl().cinematic || Nancy::CutsceneRunning()) return;
  // 1.
  if (e.state != Nancy::STATE_ACTING && e.state != Nancy::STATE_DOOR && !e.talking) {
    // The counter names the point she is expected to reach next. It runs 0, 1, 2, 3, 4 and then
    // wraps to 1, so point 0 is awaited only on the first round.
    if (pointCounter == 5) pointCounter = 1;
    e.state = Nancy::STATE_REST;
    if (e.prevPointIndex == pointCounter) {
      if (pointCounter == 3) Script::PlayAction(e, 2, 1, 1);
      else if (pointCounter == 2 || pointCounter == 4) Script::PlayAction(e, 3, 1, 1);
      // Moving the counter on at once makes the action play once a visit, since prevPointIndex
      // keeps the same value until she reaches another point.
      pointCounter++;
    }
  }
  // 2.
  if (e.state == Nancy::STATE_ACTED) e.state = Nancy::STATE_REST;
}

void Mother::nightPatrol() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  // 1. Daybreak ends the patrol.
  if (!Nancy::Night()) {
    // Only the routine changes here; the rest of this call still runs as a patrol step, and walk()
    // takes over at the next update.
    e.state = Nancy::STATE_REST;
    routine = WALK;
  }
  // 2.
  if (!e.nearby || !p || Nancy::PlayerBusy()) return;
  const Flt          d = e.distToPlayer;
  const StoryScreen& ss = GetStoryScreen();
  // 3. Close by, or running nearby while nobody else sees him.
  const Bool chase = (d < 1 && !ss.titleShown && !ss.narrationRunning) ||
                     (d < 4 && p->isRunning() && !GetGameHud().spotted);
  if (chase) {
    // The chase order is given only from REST or ACTING. Once she is STOPPED the same chase does
    // not renew it, so she heads for the place where the player was when it began, until another
    // state lets it start again.
    if (e.state == Nancy::STATE_REST || e.state == Nancy::STATE_ACTING) {
      e.state = Nancy::STATE_STOPPED;
      e.actionBreak();
      e.moveTo(p->pos(), true);
    }
  } else if (e.state == Nancy::STATE_STOPPED && !e.playerInView) {
    // 4. Lost him: back to her round.
    patrolActionDone = false;
    // From a point past 15 she is sent back to 15, so she comes to point 16 again and, with the
    // flag just cleared, repeats the action there.
    if (e.prevPointIndex > 15) e.setWaypointIndex(15);
    e.state = Nancy::STATE_REST;
  }
  // 5. Caught.
  if (e.playerInView && d < 10) {
    // She turns to him and closes his map at each update while she sees him within 10, but the
    // line starts only when she is not already speaking.
    if (!e.talking) say(45, 3);
    e.actionBreak();
    e.faceTowards(p->pos());
    p->closeMap();
  }
  // 6.
  if (!doorUnlocked && e.prevPointIndex == 9) {
    doorUnlocked = true;
    if (DoorsObject* door = Script::LastNamed(GetGameGlobals().doors, "yellow01")) door->unlock();
  }
  // 7.
  if (e.prevPointIndex == 16 && e.distanceToPoint(16) < 2 && !patrolActionDone && e.state != Nancy::STATE_ACTING) {
    // Besides setup, only losing the player in step 4 clears this flag, so walking the round again
    // without a chase does not repeat the action.
    patrolActionDone = true;
    if (const Vec* at = Script::WaypointPoint(e.waypoint, 16)) e.faceTowards(*at + Vec(1, 0, 0));
    Script::PlayAction(e, 1, 1, 1, true);
  }
}

void Mother::television() {
  EnemyManager& e = *owner;
  // 1.
  if (!chairSetUp) {
    // A television that is already on is left alone, whether the player or an earlier scene
    // switched it on.
    if (UsableAnimated* t = tv.get(); t && !t->on) t->use(1);
    chairSetUp = true;
    sitDown();
  }
  // 2.
  flashlightWatch();
  // 3. Until the antenna is pulled away.
  if (!blackoutDone) {
    ItemObject* a = antenna.get();
    if (!a) GetStoryScreen().showNotice("Mother Antenna missing");
    if (a && Script::PowerHolds(a)) {
      // This flag closes the whole branch, so the sparks, the sounds and the darkness happen once,
      // and it opens step 4 from this same update on.
      blackoutDone = true;
      SoundPlay("sound/sfx/sfx_electric_blackout.wav", a->pos(), 3, 4, VOLUME_FX);
      EffectsManager& fx = GetEffectsManager();
      fx.particlesAt(8, a->pos(), u"sparkles.particle", false, Vec(0, 0, 0), 5);
      SoundPlay("sound/sfx/ui_item_get.ogg", 0.5f, VOLUME_FX);
      fx.blackout = true;
      Script::FreezeBody(a->actor());
    } else if (e.action == Game::ACTION_NONE && e.state != Nancy::STATE_SEATED) {
      // Before the blackout she is put back on the chair whenever she has no action and is not
      // seated, so an interruption cannot leave her standing.
      sitDown();
    }
  }
  // 4. The dark house: up, the flashlight fetched at point 1, the search.
  if (!blackoutDone) return;
  if (e.state == Nancy::STATE_SEATED) {
    // She stays seated until the signal arrives; only then does she speak, and REST lets her walk
    // her waypoint toward point 1.
    if (e.consumeSignal()) {
      say(25, 6);
      e.state = Nancy::STATE_REST;
    }
  } else if (e.state == Nancy::STATE_REST && e.prevPointIndex == 1 && !flashlight.valid()) {
    Script::PlayAction(e, 3, 1, 1);
  } else if (e.state == Nancy::STATE_ACTED) {
    if (!flashlight.valid())
      if (ItemObject* it = Script::NewFlashlight()) {
        flashlight.set(it);
        Script::ReadyToCarry(*it);
      }
    // REST is set even when no flashlight could be made. She is then still at point 1 without one,
    // so the branch above plays the action again and another attempt follows.
    e.state = Nancy::STATE_REST;
  }
}

void Mother::flashlightWatch() {
  EnemyManager&   e = *owner;
  const Player*   p = GetPlayer();
  if (!p) return;
  // Lit means only that her flashlight exists. It is absent until television() makes it during the
  // blackout.
  const Bool lit = flashlight.valid();
  const Bool interrupted = p->powerInterrupted, spotted = e.state == Nancy::STATE_SPOTTED;
  // With his power not interrupted and she not yet alerted, seeing him is enough while the house
  // has light or she has the flashlight. Without the flashlight, being seen within 4 always
  // suffices. In the dark with no flashlight a player seen at 6 goes unnoticed, at 3 he is
  // spotted.
  if (e.playerInView && ((!GetEffectsManager().blackout && !interrupted && !spotted) ||
                         (!interrupted && !spotted && lit) || (e.distToPlayer < 4 && !lit)))
    e.spotPlayer();
  if (e.state == Nancy::STATE_SPOTTED && !GetCameraControl().cinematic && Nancy::Now() > e.talkCooldown &&
      !e.talking) {
    say(45, 8);
    // The line comes at most once in 30 s, though the SPOTTED state itself may last longer.
    e.talkCooldown = Nancy::Now() + 30;
  }
  holdFlashlight();
}

void Mother::janitor() {
  EnemyManager& e = *owner;
  if (e.action != Game::ACTION_NONE || e.voice.playing()) return;
  // The routine is left before the line starts, so the line and the action run once, after her
  // walk has ended and any earlier voice is silent.
  routine = DONE;
  e.voice.play(Str("sound/voiceovers_") + GetLocalization().voiceLanguage + "/vo_nancy_21.wav", false, 0.25f,
               VOLUME_FX);
  Script::PlayAction(e, 4, 1, 1);
}

// --- the park bench --------------------------------------------------------------------------

void Mother::benchHints() {
  if (fuseDone) return;
  const ItemObject*    c = compressor.get();
  const UsableTrigger* f = fuse.get();
  if (c && nailgun.valid() && c->allUsesDone && f && !f->isActive()) Script::ShowGameText(17);
  if (f && f->isActive() && GetProfileProgress(PROFILE) > 0.4f) {
    // fuseDone is the gate for the later bench steps. An active fuse is not enough: the profile
    // must also have passed 0.4, and until then this is tried again at each update.
    Script::RaiseProfile(PROFILE, 3);
    fuseDone = true;
  }
}

void Mother::bench() {
  EnemyManager&  e = *owner;
  ItemObject*    c = compressor.get();
  ItemObject*    gun = nailgun.get();
  UsableTrigger* f = fuse.get();
  // 1.
  benchHints();
  // 2.
  if (!benchSetUp) {
    if (Game::Waypoint* w = Game::World.findWaypoint(Nancy::SIT_WAYPOINT)) {
      if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p);
      if (const Vec* p = Script::WaypointPoint(w, 1)) e.faceTowards(*p);
    }
    benchSetUp = true;
    // The weight doubles as the scene's marker: 5 means still waiting for the parts, 3 means that
    // step 4 has passed and step 6 may run.
    if (c) c->weight = 5;
    e.useChair(Nancy::BENCH);
  }
  // 3.
  if (const ItemObject* plug = compPlugin.get(); !plugged && plug && plug->placed) {
    // Kept once set: taking the plug out again does not undo it, and the hint text is shown only
    // this once.
    plugged = true;
    if (!(f && f->isActive())) Script::ShowGameText(17);
  }
  // 4. Everything in place: the compressor can be lifted, the scene goes on 8 s later.
  if (plugged && fuseDone && c && c->weight == 5 && gun && gun->combined && gun->terrainCombined) {
    c->weight = 3;
    // If the parts are complete at 200 s, the father's scene is due after 208 s, and it waits
    // further while the inventory is open. The test against 1000 keeps the 50000 set by
    // fatherToNailgun from being replaced.
    if (nailgunTime < 1000) nailgunTime = Nancy::Now() + 8;
  }
  // 5.
  if (!wireAttached && plugged && fuseDone && c && gun && c->allUsesDone && gun->readyToUse()) {
    if (WireObject* w = nailgunWire.get()) w->attachObject();
    SoundPlay("Sound/Sfx/sfx_extinquish.wav", 1, VOLUME_FX);
    wireAttached = true;
    if (UsableTrigger* s = nailgunSwitch.get()) s->disabled = true;
  }
  // 6.
  if (c && c->weight == 3 && !GetInventory().open && Nancy::Now() > nailgunTime) fatherToNailgun();
  // 7. The wire lets go half a second after it was joined.
  if (WireObject* w = nailgunWire.get(); wireAttached && w && Nancy::Joined(*w)) {
    // The time is counted in update steps of 0.1, not read from the clock, and only while the wire
    // is joined; at about the sixth step it passes 0.5 and the wire is detached.
    wireTime += 0.1f;
    if (wireTime > 0.5f) w->detach();
  }
  // 8. The nail gun laid in its place.
  if (const ItemObject* g = gun; wireAttached && plugged && fuseDone && g && g->placed) {
    Script::RaiseProfile(PROFILE, 4);
    // Leaving BENCH stops update() from calling this routine, so the music, the text and the
    // father's event 1 come once.
    routine = AWAITING_DEATH;
    GetGameMusic().play(8);
    Script::ShowGameText(18);
    if (UsableTrigger* s = nailgunSwitch.get()) s->removeRequest = true;
    if (EnemyManager* dad = father.get(); dad && dad->script) dad->script->setState(1);
  }
}

void Mother::fatherToNailgun() {
  GetEffectsManager().fade(0, 2, 1);
  // Set before the check for the waypoint and the father, so a missing one ends the scene for good
  // and does not repeat the fade at each update.
  nailgunTime = 50000; // never again
  Script::ShowGameText(57);
  GetInventory().putAwayHeldItem();
  Game::Waypoint* w = Game::World.findWaypoint("grandfather4");
  EnemyManager*   dad = father.get();
  if (!w || !dad) return;
  dad->standingChoice = 0;
  if (const Vec* p = Script::WaypointPoint(w, 1)) dad->teleport(*p);
  if (const Vec* p = Script::WaypointPoint(w, 2)) dad->faceTowards(*p);
  // His own action and state are stopped before event 6, so that his script starts from a
  // standstill at the nail gun and does not carry on a walk.
  dad->actionBreak();
  dad->state = Nancy::STATE_STOPPED;
  if (dad->script) dad->script->setState(6);
  GetCameraControl().useCutsceneCamera(5, "grandfather4", dad->headBone, false);
}

// --- the frame -------------------------------------------------------------------------------

void Mother::think() {
  EnemyManager& e = *owner;
  // 1.
  Script::HeedDoorNoise(e, 5);
  // 2.
  Script::CarryFlashlight(e, flashlight.get(), e.handPoint, 5);
}

// --- talk ------------------------------------------------------------------------------------

void Mother::use() {
  // The checks are in order of precedence: the janitor scene, the night, the blackout, an item in
  // the hand, and only then talk. At night even the earrings are not accepted.
  EnemyManager& e = *owner;
  // 1.
  if (routine == JANITOR) return;
  // 2.
  if (Nancy::Night()) {
    if (!e.talking) {
      e.spotPlayer();
      say(45, 8);
    }
    return;
  }
  // 3.
  if (GetEffectsManager().blackout) return;
  // 4. The earrings handed over.
  Inventory& inv = GetInventory();
  if (ItemObject* held = inv.heldItem()) {
    // Any other held item ends the call, so she neither takes it nor talks while the player's hand
    // is full.
    if (!Equal(held->name(), "earings")) return;
    GetChores().add(0.5f, 3);
    inv.dropHeldItem();
    held->markUsed();
    SoundPlay(Nancy::CHORE_SOUND, 1, VOLUME_FX);
    return;
  }
  // 5.
  const Int day = GetWorldTime().day;
  // From day 15 on using her starts no talk; lines for days 15 and 16 can come only through
  // idleTalk called from elsewhere.
  if (e.talking || day >= 15) return;
  if (e.state != Nancy::STATE_SEATED) e.setWaitState(Nancy::WAIT, 0);
  if (choreStep > LAUNDRY) idleTalk(day);
  else say(47 + choreStep, 5);
  GetJournal().unlockClue(choreStep);
}

void Mother::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (routine == NIGHT_PATROL || routine == JANITOR) return;
  // The reminder phase repeats every 20 to 60 s while a chore is open, because the counter stays
  // at REMINDER. Once all are done this call says nothing and sets the counter to 0, so the next
  // starts the day's lines over.
  if (talkCounter == REMINDER) {
    if (e.state != Nancy::STATE_SEATED) e.setWaitState(Nancy::WAIT, 0);
    if (choreStep < ALL_DONE) {
      GetJournal().unlockClue(choreStep);
      say(47 + choreStep, 6);
    } else {
      talkCounter = 0;
    }
    e.talkCooldown = Nancy::Now() + Random.f(20, 60);
    return;
  }
  if (day == 7) {
    day7Talk();
    return;
  }
  for (const Nancy::TalkDay& t : Nancy::IDLE_TALK) {
    if (t.day != day) continue;
    const Int             i = Min(talkCounter, t.count - 1);
    const Nancy::TalkStep s = t.steps[i];
    if (s.wait) e.setWaitState(Nancy::WAIT, 0);
    if (s.line) say(s.line, s.seconds);
    if (i + 1 < t.count) talkCounter = i + 1;
    else if (t.after == Nancy::TO_REMINDER) talkCounter = REMINDER;
    else if (t.after == Nancy::FROM_START) talkCounter = 0;
    else talkCounter = i;
    // Day 4 and day 14 carry -1 and leave the cooldown to whoever set it before.
    if (t.coolMin >= 0) e.talkCooldown = Nancy::Now() + Random.f(t.coolMin, t.coolMax);
    return;
  }
}

// Only while the player is on her floor: the tutor and she in turn.
void Mother::day7Talk() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // The step is not advanced while he is on another floor, so the talk resumes where it stopped
  // and he misses nothing.
  if (!g.isPlayerOnFloor(FloorOfHeight(e.pos().y))) return;
  Int step = talkCounter;
  Clamp(step, 0, Int(std::size(Nancy::TUTOR_TALK)) - 1);
  const Nancy::TutorTalk& t = Nancy::TUTOR_TALK[step];
  if (!t.tutor) say(t.line, t.seconds);
  else if (EnemyManager* tutor = g.character(TUTOR_ENTRY)) tutor->say(TUTOR_CATEGORY, t.line, t.seconds, step == 0 ? SELF : 0);
  if (t.cooldown > 0) e.talkCooldown = Nancy::Now() + t.cooldown;
  if (t.randomPause) e.talkCooldown = Nancy::Now() + Random.f(20, 40);
  if (step == Nancy::TUTOR_TALK_RANGE_STEP) e.idleTalkRange = 2;
  // The counter moves on even when the tutor is not found, so his missing lines cannot block hers.
  talkCounter = step + 1 < Int(std::size(Nancy::TUTOR_TALK)) ? step + 1 : Nancy::TUTOR_TALK_LOOP;
}

void Mother::hearNoise() { say(44, 5); }

// --- death -----------------------------------------------------------------------------------

void Mother::die() {
  EnemyManager& e = *owner;
  // 1.
  if (CSteamAchievements* s = GetGameGlobals().achievements) s->SetAchievement("ACH_KILL_16");
  // 2.
  e.keepAfterDeath = true;
  dead = true;
  // 3. The nail flies out of her head.
  const Vec head = e.headPos();
  // A missing template or an object of another type costs only the nail; the blood and the rest of
  // the death go on.
  if (Game::ObjParams* tpl = Game::ObjParams::_Objs.get(Nancy::NAIL))
    if (auto* nail = dynamic_cast<ObjectDepris*>(Game::World.objCreateNear(*tpl, Matrix(1, head))))
      nail->actor().collision(false).addVel(Vec(0, -0.5f, -6));
  // 4.
  e.decal = true;
  // 5.
  EffectsManager& fx = GetEffectsManager();
  fx.particlesAt(0, head, u"bloodburst.particle", false, Vec(0, 0, 0), 2);
  fx.particlesAt(1, head, u"bloodburst3.particle", false, Vec(0, 0, 0), 3);
  fx.particlesAt(3, head, u"bloodburst2.particle", false, Vec(0, 0, -5), 3);
  fx.particlesOnSkeleton(&e.skel, true, u"bloodSpray4.particle", Vec(0, 0, 2), 15);
}

// --- save ------------------------------------------------------------------------------------

void Mother::save(File& f) {
  // The order and sizes must match load(): three 4-byte numbers, then one byte for the toothbrush.
  // A field added in between would shift what older saves read.
  f.putInt(choreStep);
  f.putInt(toysCount);
  f.putInt(clothesCount);
  f.putByte(toothbrushOpen ? 1 : 0);
}

Bool Mother::load(File& f) {
  // The values are read into locals first, so a block that ends early returns false and leaves the
  // fields untouched, not half replaced.
  Int  step = 0, toys = 0, clothes = 0;
  Byte brush = 0;
  if (!f.get(&step, 4) || !f.get(&toys, 4) || !f.get(&clothes, 4) || !f.get(&brush, 1)) return false;
  choreStep = step;
  toysCount = toys;
  clothesCount = clothes;
  toothbrushOpen = brush != 0;
  return true;
}
