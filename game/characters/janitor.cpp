// Ivor's days: the work of days 1 and 2, day 3's room with the bottle, the
// plunger and the notepad, the walk to the piano and the fixing under it
// until telekinesis lifts it, his lines and his death.
//
// Index: helpers · update · set-up and days · the routines · frame · talk · death · save
#include "characters/janitor.h"

#include "base/app.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
constexpr CChar8* WRENCH_PART = "janitorwrench";
constexpr CChar8* FIX_LOOP = "Anim/janitor01/fix_piano_loop.anim";
constexpr Int     FIX_POINT = 7; // the point of "janitor01" under the piano

// The props he looks for, with the notice each one's absence shows.
struct PropRow {
  // A pointer to member rather than an object, so the one constant table can be applied to the
  // running script as this->*r.ref.
  ObjRef<ItemObject> Janitor::*ref;
  CChar8*                      notice;
};
const PropRow PROPS[] = {
    {&Janitor::bottle, "Janitor bottle not found"},
    {&Janitor::notepad, "Janitor notepad not found"},
    {&Janitor::piano, "Janitor flygel not found"},
    {&Janitor::plunger, "Janitor plunger not found"},
};

// The doors day 3 locks.
const CChar8* const DAY3_DOORS[] = {"wwgarden", "wwMid", "wwStairs", "butchery"};

// Where each working day puts him: the waypoint, teleported to its point 0
// facing its point 1.
struct WorkDay {
  Int     day;
  CChar8* waypoint;
};
// Day 3 is left out on purpose of the lookup: setDay() returns as soon as a row matches and
// handles day 3 after the loop.
const WorkDay WORK_DAYS[] = {{1, "janitor03"}, {2, "janitor02"}};

Flt  RealNow() { return Time.curTime(); }
} // namespace

// --- update ----------------------------------------------------------------------------------

void Janitor::update() {
  // 1.
  if (GetWorldTime().day < 1) return;
  // 2.
  propNotices();
  // 3.
  mumble();
  // 4.
  switch (routine) {
    case WORK: work(); break;
    case ROOM: room(); break;
    case PIANO: atPiano(); break;
    default: break; // 5 (the cutscene runs) and numbers he does not know
  }
  // 5. The wrench in the hand.
  if (ItemObject* held = GetInventory().heldItem(); held && held->id() == wrenchId) Script::RaiseProfile(PROFILE, 2);
  // 6.
  if (ItemObject* p = piano.get(); !pianoReady && p && p->allUsesDone) {
    // pianoReady, set two lines below, keeps this block to a single run. atPiano() waits for the
    // same flag before it lets him start fixing.
    p->weight = 4;
    Script::RaiseProfile(PROFILE, 3);
    pianoReady = true;
    Script::ShowGameText(5);
  }
}

// Runs on every update from day 1 on, so a notice is asked for again as long as its reference
// stays invalid.
void Janitor::propNotices() {
  for (const PropRow& r : PROPS)
    if (!(this->*r.ref).valid()) GetStoryScreen().showNotice(r.notice);
}

void Janitor::mumble() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  // The cheap tests come first: no player, another floor, or too early. Later tests keep him quiet
  // at the piano, during cinematics and while his voice still plays.
  if (!p || !SameFloor(p->pos().y, e.pos().y) || RealNow() <= nextMumbleTime) return;
  if (routine == PIANO || routine == LIFTED || GetCameraControl().cinematic || !e.nearby) return;
  if (e.distToPlayer >= 7 || e.voice.playing()) return;
  const Str file = Random(0, 1) ? "/vo_ivor_mumbling2.wav" : "/vo_ivor_mumbling.wav";
  e.voice.play(Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + file, e.pos(), 1, false, 1, VOLUME_VOICE);
  // The clip's own length is added, so the 3 to 6 is the silence after it. A clip of length 4
  // started at 100 allows the next one between 107 and 110.
  nextMumbleTime = RealNow() + e.voice.length() + Random.f(3, 6);
}

// --- set-up and days -------------------------------------------------------------------------

void Janitor::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  remarkTime = 0;
  loopStarted = remarkGiven = noteWritten = fixingStarted = pianoReady = false;
  greetLine = 0;
  ItemObject* wrench = Script::FirstNamed(g.items, "wrench");
  // The id is kept instead of a reference, because update() only has to compare it with the id of
  // the item in the player's hand.
  wrenchId = wrench ? wrench->id() : UID{};
  bottle.set(Script::FirstNamed(g.items, "vkbottle"));
  notepad.set(Script::FirstNamed(g.items, "notepad"));
  piano.set(Script::FirstNamed(g.items, "flygel"));
  plunger.set(Script::FirstNamed(g.items, "plunger"));
  // Either prop may be missing or have no body, so both are tested before the damping is set.
  for (ItemObject* heavy : {bottle.get(), plunger.get()})
    if (heavy && heavy->actor().is()) heavy->actor().damping(10);
  routine = ROOM;
  e.state = 2;
  e.setWaypoint("janitor01");
  rightHand = e.skel.findPoint("RightHandPoint");
  e.speed = 3;
  // The animation rate follows the walking speed: speed 3 gives 3 / 2 = 1.5. Change the speed
  // alone and the steps no longer match the ground covered.
  e.anim.timeSpeed = e.speed / 2;
  nextMumbleTime = 0;
  // The wrench part stays hidden until think() shows it, when he leaves the room for the piano.
  if (e.mesh) e.mesh->hide(WRENCH_PART).hide("ExploHead").hide("Blood");
  idleLine = 0;
}

// Days other than 1, 2 and 3 fall through both parts and leave his routine and place as they were.
void Janitor::setDay(Int day) {
  EnemyManager& e = *owner;
  for (const WorkDay& w : WORK_DAYS) {
    if (w.day != day) continue;
    e.actionBreak();
    routine = WORK;
    // State 2 matters to work(): it starts its action only when the state is not 9, so a leftover
    // 9 would pass for work already under way.
    e.state = 2;
    e.setWaypoint(w.waypoint);
    // Without the waypoint he stays where he is.
    if (Game::Waypoint* wp = Game::World.findWaypoint(Str(w.waypoint)); wp && wp->points.elms()) {
      e.teleport(wp->points[0].pos);
      if (wp->points.elms() > 1) e.faceTowards(wp->points[1].pos);
    }
    return;
  }
  if (day != 3) return;
  e.actionBreak();
  routine = ROOM;
  e.state = 2;
  e.setWaypoint("janitor01");
  // He is put at point 1, and room() then turns him towards point 0 of the same waypoint.
  if (Game::Waypoint* wp = Game::World.findWaypoint(u"janitor01"); wp && wp->points.elms() > 1)
    e.teleport(wp->points[1].pos);
  for (CChar8* name : DAY3_DOORS) Script::EachNamed(GetGameGlobals().doors, name, [](DoorsObject& d) { d.lock(); });
}

// --- the routines ----------------------------------------------------------------------------

void Janitor::work() {
  // State 9 means an action is running. Without the test the action would be started afresh on
  // every update.
  if (owner->state != 9) Script::PlayAction(*owner, 6, 1, 1, true);
}

// The room runs as a chain: action 1 repeats until idleTalk() has set remarkGiven, action 2
// follows with the bottle, and action 5 gets him up once the notepad is done. think() then
// switches to PIANO.
void Janitor::room() {
  EnemyManager& e = *owner;
  const Int     s = e.state;
  // 1. After the remark, the bottle once he faces it; 2. else action 1 again.
  if (s == 10 && e.currentAction() == 1 && remarkGiven) {
    // rotateTowards() is asked again on each update and answers true once he faces the bottle.
    // Until then the state stays 10 and this branch is entered again.
    if (ItemObject* b = bottle.get(); b && e.rotateTowards(b->pos())) Script::PlayAction(e, 2, 1, 1, true);
  } else if (s == 0 || s == 2 || s == 10) {
    e.actionBreak();
    Script::PlayAction(e, 1, 1, 1);
    if (e.waypoint && e.waypoint->points.elms()) e.faceTowards(e.waypoint->points[0].pos);
  }
  // 3. Every use made on the notepad.
  if (ItemObject* n = notepad.get(); !noteWritten && n && !n->useTargets.elms()) {
    sound.play("sound/sfx/ui_item_get.ogg", false, 0.5f, VOLUME_FX);
    Script::ShowGameText(4);
    // Set once the list of uses is empty. It keeps the chime and text from repeating and is one of
    // the conditions for getting up below.
    noteWritten = true;
  }
  // 4.
  // Up from his seat, the action moving him itself.
  if (noteWritten && e.currentAction() == 2 && e.mainMotion.eventAfter("sit"))
    e.playAction(5, 0, false, 1, true, Vec(0, 0, 0), 1);
}

void Janitor::atPiano() {
  EnemyManager& e = *owner;
  ItemObject*   p = piano.get();
  // 1.
  if (e.state == 0) {
    // Both tests are needed: the index tells which point he reached last, the distance that he is
    // still near it.
    if (e.prevPointIndex == FIX_POINT && e.distanceToPoint(FIX_POINT) < 2) {
      // fixingStarted is set only by an event inside action 3, so the action number is tested as
      // well. It covers the time between the start of the action and that event.
      if (pianoReady && !fixingStarted && e.currentAction() != 3) {
        e.state = 2;
        if (p) e.faceTowards(p->pos());
        Script::PlayAction(e, 3, 1, 1, true);
        if (!e.talking) e.say(CATEGORY, 8, 10, 0);
      }
      if (!pianoReady && !fixingStarted && !e.talking) e.say(CATEGORY, 9, 10, 0);
    }
    if (e.prevPointIndex == 0 && !e.talking) {
      e.setWaitState(4, 0);
      e.say(CATEGORY, greetLine + 5, 10, 0);
      greetLine = (greetLine + 1) % 3;
    }
  }
  // 2.
  if (!fixingStarted) return;
  if (p) e.faceTowards(p->pos());
  Script::RaiseProfile(PROFILE, 4);
  if (!p) {
    // With the piano gone the text comes back at most once in 8 seconds, and the return below
    // keeps the rest from using a null piano.
    if (RealNow() > remarkTime) {
      Script::ShowGameText(7);
      remarkTime = RealNow() + 8;
    }
    return;
  }
  if (Script::PowerHolds(p)) {
    sound.stop();
    // State 1 is what die() sets, so a dead janitor starts no cutscene. LIFTED then has no case in
    // update(), which keeps this from running twice.
    if (e.state != 1) GetCutsceneDirector().start(8, 7, 30, false);
    routine = LIFTED;
  } else if (e.distToPlayer < 7 && RealNow() > remarkTime) {
    if (!e.talking) e.say(CATEGORY, Random(11, 14), 6, 0);
    // The time moves on even if he was talking and the line was skipped, so the next try is 15
    // seconds away in either case.
    remarkTime = RealNow() + 15;
  } else if (!sound.playing() && routine != LIFTED) {
    sound.play(Str("Sound/Sfx/object_piano_fix_0") + Random(1, 5) + ".wav", e.pos() + e.matrix().z * 1.5f, 1, false,
               1, VOLUME_FX);
  }
}

// --- frame -----------------------------------------------------------------------------------

void Janitor::think() {
  EnemyManager& e = *owner;
  const Motion& m = e.mainMotion;
  if (routine == ROOM) {
    // The hand point is dereferenced below when the bottle is held, so the program stops here with
    // a message instead.
    if (!rightHand) Exit("ERROR:109258 \n Could not find RightHandPoint from Janitor");
    Matrix hand;
    if (e.currentAction() == 1) Script::HoldAt(plunger.get(), rightHand);
    // The bottle follows the hand only between the two animation events. Outside them this code
    // leaves it where it is.
    if (ItemObject* b = bottle.get(); b && e.currentAction() == 2 && m.eventBetween("attachBottle", "detachBottle"))
      b->matrix(hand.setPosDir(rightHand->pos, rightHand->dir));
    if (e.currentAction() == 5 && m.eventOccured("continue")) {
      routine = PIANO;
      if (e.mesh) e.mesh->show(WRENCH_PART);
      // State 0 is what atPiano() tests before it looks at the points he has reached.
      e.state = 0;
    }
  } else if (routine == PIANO) {
    // Tested before fixingStarted is set on the next line, so the loop event counts only from a
    // later frame.
    if (fixingStarted && m.eventOccured("startLoop")) loopStarted = true;
    if (e.currentAction() == 3 && m.eventAfter("startFixing")) fixingStarted = true;
    if (loopStarted) e.playOverlayAnim(FIX_LOOP, true, 1);
  }
}

// --- talk ------------------------------------------------------------------------------------

void Janitor::use() {
  EnemyManager& e = *owner;
  if (Time.time() < e.talkCooldown || e.talking) return;
  const Int day = GetWorldTime().day;
  if (day == 2) {
    e.say(CATEGORY, Random(1, 4), 6, 0);
    e.talkCooldown = Time.time() + 1;
  } else if (day == 3) {
    // He counts as talking for an instant only; the subtitle keeps its
    // shortest showing time.
    e.say(CATEGORY, Random(11, 14), 0.01f, 0);
    // As the line ends almost at once, e.talking does not hold back a second use. This cooldown of
    // 6 seconds does.
    e.talkCooldown = Time.time() + 6;
  }
}

void Janitor::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (e.state == 9 && e.currentAction() == 2) return; // drinking
  if (day == 3) {
    if (routine == ROOM && !remarkGiven) {
      e.say(CATEGORY, 2, 11, 0);
      Script::RaiseProfile(PROFILE, 1);
      remarkGiven = true;
    }
  } else if (day == 2) {
    if (idleLine > 3) idleLine = 0;
    e.say(CATEGORY, idleLine + 1, 11, 0);
    idleLine++;
  }
  // use() tests the same cooldown, so after idle talk the player waits 8 to 15 seconds for an
  // answer.
  e.talkCooldown = Time.time() + Random.f(8, 15);
}

// --- death -----------------------------------------------------------------------------------

void Janitor::die() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1.
  if (g.achievements) g.achievements->SetAchievement("ACH_KILL_3");
  // 2.
  e.voice.stop();
  // Comes before the ragdoll is built, because fromSkel() takes its pose from this skeleton.
  e.skel.clear();
  // 3.
  if (Game::ObjParams* dust = Game::ObjParams::_Objs.get(u"obj/particles/dust/largedustcloud.obj")) {
    Matrix m(2);
    m.pos = e.ctrl.actor.pos();
    Game::World.objCreate(*dust, m);
  }
  // 4.
  e.ragdollValidate();
  e.ragdoll.fromSkel(e.skel, Vec(0, 0, 0));
  e.ragdollEnable();
  // Kinematic bodies are not moved by gravity or pushes, so the ragdoll does not fall by itself.
  e.ragdoll.kinematic(true);
  // 5.
  e.state = 1;
  // 6. The mother hears of it.
  if (EnemyManager* mother = g.character(16); mother && mother->script) mother->script->setState(6);
}

// --- save ------------------------------------------------------------------------------------

void Janitor::save(File& f) { f.putInt(routine); }

Bool Janitor::load(File& f) {
  // Read into a local first, so a failed read leaves routine untouched.
  Int r = 0;
  if (!f.get(&r, sizeof(r))) return false;
  routine = r;
  return true;
}
