// Susan's days: her places by day, the plain and standing loops, the day-8
// talk with the Driver, the day-10 night watch with her flashlight, the
// day-13 round, the washing-machine scene, the bath and the hand-over to
// "maid03n", her lines, humming, and her save.
//
// Index: tables · helpers · set-up and days · the update · the routines ·
// the washing machine and the bath · the frame · talk · save
#include "characters/maid03.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/localization.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

// --- tables ----------------------------------------------------------------------------------

// The file's own helpers, named apart from the other scripts' in a unity
// build.
namespace Susan {
constexpr CChar* ROUND = u"maid03c";
constexpr CChar* CLOTHES = u"maid03_clothes";
constexpr Int    STATE_REST = 0, STATE_STOPPED = 2, STATE_ACTING = 9, STATE_ACTED = 10, STATE_SPOTTED = 18,
              STATE_CUTSCENE = 23;
constexpr Int    BATH_POINT = 33, PLAYER_POINT = 30; // the bathroom door; where the player is put after it
constexpr Int    BATH_FROM = 16;                     // past this point of the round she waits at the bath

// The day-8 talk: who does what, and the wait before the next step (a
// negative wait keeps talkTime).
enum TalkKind { DRIVER_SAYS, SHE_SAYS, DRIVER_CLOSES, TALK_AGAIN };
struct TalkRow {
  TalkKind kind;
  Int      line;
  Flt      seconds, next;
};
const TalkRow TALK[] = {
    {DRIVER_SAYS, 5, 5, 6}, {SHE_SAYS, 10, 5, 6},  {DRIVER_SAYS, 13, 8, 9},
    {SHE_SAYS, 11, 4, 5},   {DRIVER_CLOSES, 0, 0, -1}, {TALK_AGAIN, 0, 0, 0},
};
constexpr Flt TALK_NEAR = 4, TALK_FAR = 7, TALK_PAUSE_MIN = 30, TALK_PAUSE_MAX = 60;

// The day-13 round. At `point` (her last point, not in AI state 9 or 10; a
// row with `forwardOnly` also not walking backwards) she pauses (`action`
// 0) or plays the action (facing -x first with `faceWest`); once that has
// ended (AI state 10) the waypoint, its index and the walking direction
// change as given (null, -1 and -1 leave them), and the next row follows.
struct RouteRow {
  Int    point;
  Bool   forwardOnly;
  Int    action;
  Bool   faceWest;
  CChar* waypoint;
  Int    index, backwards;
};
const RouteRow ROUTE[] = {
    {0, true, 0, false, nullptr, -1, -1},  {1, false, 1, true, nullptr, -1, 0}, {8, false, 0, false, nullptr, 26, -1},
    {28, false, 0, false, CLOTHES, 1, -1}, {3, false, 2, false, nullptr, -1, -1}, {0, false, 0, false, ROUND, 28, 1},
    {17, false, 3, false, nullptr, -1, 0}, {32, false, 3, false, nullptr, 31, 1}, {24, false, 0, false, nullptr, 8, 1},
};

// Her lines in turn by talkStep (0, 1): wait, line, seconds.
struct StepLine {
  Flt wait;
  Int line;
  Flt seconds;
};
const StepLine DAY9_LINES[2] = {{7, 12, 7}, {5, 13, 5}};
const StepLine PLAIN_LINES[2] = {{2.5f, 1, 2.5f}, {2.5f, 17, 2.5f}};

// The idle lines of the days with one remark each: wait, line, seconds.
const struct {
  Int      day;
  StepLine line;
} IDLE_FIXED[] = {{4, {10, 5, 10}}, {5, {5, 6, 5}}};
} // namespace Susan

// --- helpers ---------------------------------------------------------------------------------

void Maid03::say(Int line, Flt seconds) { owner->say(CATEGORY, line, seconds, 0); }

void Maid03::waitAndSay(Flt wait, Int line, Flt seconds, Bool onlyAtRest) {
  EnemyManager& e = *owner;
  if (!onlyAtRest || e.state == Susan::STATE_REST) e.setWaitState(wait, 0);
  say(line, seconds);
}

void Maid03::faceWest() { owner->faceTowards(owner->pos() - Vec(1, 0, 0)); }

void Maid03::placeAt(const Str& waypoint, Int point) {
  EnemyManager&   e = *owner;
  Game::Waypoint* w = Game::World.findWaypoint(waypoint);
  if (!w) return;
  e.actionBreak();
  if (const Vec* p = Script::WaypointPoint(w, point)) e.teleport(*p);
  faceWest();
}

// --- set-up and days -------------------------------------------------------------------------

void Maid03::setup() {
  GameGlobals& g = GetGameGlobals();
  nakedSusan.set(Script::FirstNamed(g.enemies, "maid03n"));
  washingMachine.set(Script::FirstNamed(g.usableAnimated, "washingmachine"));
  bathCross.set(Script::FirstNamed(g.usableAnimated, "bathCross"));
  maidTrigger.set(Script::LastNamed(g.triggers, "maid03"));
  peepDoor.set(Script::LastNamed(g.doors, "peepwc"));
  talkStep = 0;
  machineSeen = false;
  routine = PLAIN;
  owner->setWaypoint(Susan::ROUND);
  nakedHidden = bathReady = false;
  talkTime = 0;
  walkStep = 0;
}

void Maid03::setDay(Int day) {
  EnemyManager& e = *owner;
  if (day == 6) {
    if (Game::Waypoint* w = Game::World.findWaypoint("Helper3")) {
      e.actionBreak();
      if (const Vec* p = Script::WaypointPoint(w, 13)) e.teleport(*p);
      e.state = Susan::STATE_STOPPED;
      faceWest();
    }
  } else if (day < 7 || day == 9 || day == 12) {
    placeAt(Susan::ROUND, 0);
    routine = STANDING;
    e.state = Susan::STATE_STOPPED;
  } else if (day == 7) {
    placeAt(Susan::ROUND, 0);
    e.setInactive(true);
  } else if (day == 8) {
    if (const Vec* p = Script::WorldWaypointPoint("vedrin_grandfather3", 0)) e.teleport(*p);
    if (const Vec* p = Script::WorldWaypointPoint("grandfather3", 0)) e.faceTowards(*p);
    talkStep = 0;
    talkTime = 0;
    routine = TALK;
    e.setInactive(false);
  } else if (day == 10) {
    e.ignoreFloor = true;
    e.setWaypoint("susanNight10");
    e.state = Susan::STATE_REST;
    e.setInactive(false);
    e.noNightRest = true;
    takeFlashlight();
    routine = NIGHT_WATCH;
  } else if (day == 11) {
    if (ItemObject* f = flashlight.get()) f->markUsed();
  } else if (day == 13) {
    routine = ROUTE;
    e.state = Susan::STATE_REST;
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
    walkStep = 0;
  }
  // Every day: only the container's last object is looked at.
  if (!bathCross.valid()) {
    auto& u = GetGameGlobals().usableAnimated;
    if (u.elms() && Equal(u[u.elms() - 1].name(), "bathCross")) bathCross.set(&u[u.elms() - 1]);
  }
  if (day > 13) e.removeRequest = true;
}

// A reference read from a save points at no object; the flashlight it named
// is most likely still in the world (saved with it), and making another
// would leave two. So the saved id is looked up first.
void Maid03::takeFlashlight() {
  if (!flashlight.valid() && flashlight.id.valid())
    if (ItemObject* it = dynamic_cast<ItemObject*>(Game::ObjLive(flashlight.id))) flashlight.set(it);
  if (!flashlight.valid())
    if (ItemObject* it = Script::NewFlashlight()) flashlight.set(it);
  if (ItemObject* f = flashlight.get()) Script::ReadyToCarry(*f);
}

void Maid03::setState(Int event) {
  if (event != 5) return;
  Script::UseUp(flashlight);
}

// --- the update ------------------------------------------------------------------------------

void Maid03::update() {
  if (owner->state == Susan::STATE_CUTSCENE || GetWorldTime().day == 6) return;
  switch (routine) {
    case TALK: talk(); break;
    case STANDING: standing(); break;
    case PLAIN: plain(); break;
    case BATH: bath(); break;
    case NIGHT_WATCH: nightWatch(); break;
    case ROUTE: route(); break;
    default: break; // nothing, whatever the routine holds
  }
  humming();
  washingMachineScene();
}

// --- the routines ----------------------------------------------------------------------------

void Maid03::plain() {
  EnemyManager& e = *owner;
  if (e.state != Susan::STATE_ACTING && e.state != Susan::STATE_ACTED) Script::PlayAction(e, 1, 1, 1);
  EnemyManager* naked = nakedSusan.get();
  if (GetWorldTime().day == 7) {
    if (naked) naked->setInactive(false);
    e.setInactive(true);
    e.noNightRest = true;
  } else if (!nakedHidden) {
    if (naked) naked->setInactive(true);
    nakedHidden = true;
  }
  if (e.state == Susan::STATE_ACTED) e.state = Susan::STATE_REST;
}

void Maid03::standing() {
  EnemyManager& e = *owner;
  if (e.state == Susan::STATE_STOPPED || e.state == Susan::STATE_ACTED) Script::PlayAction(e, 1, 1, 1);
}

void Maid03::talk() {
  EnemyManager& e = *owner;
  EnemyManager* driver = GetGameGlobals().character(DRIVER);
  if (Time.time() <= talkTime || e.distToPlayer <= Susan::TALK_NEAR || e.distToPlayer >= Susan::TALK_FAR) return;
  if (e.talking || (driver && driver->talking) || GetWorldTime().day != 8) return;
  const Int step = talkStep++;
  if (step < 0 || step >= Int(sizeof(Susan::TALK) / sizeof(Susan::TALK[0]))) return; // past the talk: nothing
  const Susan::TalkRow& r = Susan::TALK[step];
  switch (r.kind) {
    case Susan::DRIVER_SAYS:
      if (driver) driver->say(DRIVER_CATEGORY, r.line, r.seconds, SELF);
      break;
    case Susan::SHE_SAYS: e.say(CATEGORY, r.line, r.seconds, DRIVER); break;
    case Susan::DRIVER_CLOSES:
      if (driver && driver->script) driver->script->setState(2);
      break;
    case Susan::TALK_AGAIN:
      talkStep = 0;
      talkTime = Time.time() + Random.f(Susan::TALK_PAUSE_MIN, Susan::TALK_PAUSE_MAX);
      return;
  }
  if (r.next >= 0) talkTime = Time.time() + r.next;
}

void Maid03::nightWatch() {
  EnemyManager& e = *owner;
  const Player* p = GetPlayer();
  const Bool    interrupted = p && p->powerInterrupted;
  if (!GetEffectsManager().blackout && !interrupted && e.state != Susan::STATE_SPOTTED) {
    e.state = Susan::STATE_REST;
    if (e.playerInView) e.spotPlayer();
  } else if (!interrupted && e.state != Susan::STATE_SPOTTED && flashlight.valid() && e.playerInView) {
    e.spotPlayer();
  }
  if (e.state == Susan::STATE_SPOTTED && !GetCameraControl().cinematic && Time.time() > e.talkCooldown &&
      !e.talking) {
    say(20, 8);
    e.talkCooldown = Time.time() + 30;
  }
  holdFlashlight();
}

void Maid03::route() {
  EnemyManager& e = *owner;
  if (e.state == Susan::STATE_STOPPED && !e.talking) e.state = Susan::STATE_REST;
  if (walkStep < 0 || walkStep >= Int(sizeof(Susan::ROUTE) / sizeof(Susan::ROUTE[0]))) return;
  const Susan::RouteRow& r = Susan::ROUTE[walkStep];
  if (e.state == Susan::STATE_ACTED) {
    if (r.waypoint) e.setWaypoint(r.waypoint);
    if (r.index >= 0) e.setWaypointIndex(r.index);
    if (r.backwards >= 0) e.walkWaypointBackwards(r.backwards != 0);
    e.state = Susan::STATE_REST;
    walkStep = (walkStep + 1) % Int(sizeof(Susan::ROUTE) / sizeof(Susan::ROUTE[0]));
    return;
  }
  if (e.state == Susan::STATE_ACTING || e.prevPointIndex != r.point || (r.forwardOnly && e.walkBackwards)) return;
  if (r.action == 0) {
    e.state = Susan::STATE_ACTED; // a pause
    return;
  }
  if (r.faceWest) faceWest();
  Script::PlayAction(e, r.action, 1, 1);
}

// --- the washing machine and the bath --------------------------------------------------------

void Maid03::washingMachineScene() {
  EnemyManager&    e = *owner;
  UsableAnimated*  machine = washingMachine.get();
  const TriggerObject* t = maidTrigger.get();
  if (!t || !t->triggered || !machine || !machine->on || machineSeen) return;
  if (Dist(e.pos(), machine->pos()) < 9) {
    e.faceTowards(machine->pos());
    Script::RaiseProfile(PROFILE, 2);
    if (e.distToPlayer < 6) say(2, 0);
    machineSeen = true;
    e.actionBreak();
    routine = BATH;
    e.setWaypoint(Susan::ROUND);
    e.setWaypointIndex(2);
    e.walkWaypointBackwards(false);
    e.state = Susan::STATE_REST;
  } else if (routine != BATH) {
    // Back along her round, towards the machine.
    const Bool clothes = Equal(e.waypointName, Susan::CLOTHES);
    if (e.prevPointIndex > 2 && !clothes && !e.walkBackwards) {
      e.actionBreak();
      e.state = Susan::STATE_REST;
      e.setWaypointIndex(1);
      e.walkWaypointBackwards(true);
    } else if (clothes) {
      e.actionBreak();
      e.state = Susan::STATE_REST;
      e.setWaypoint(Susan::ROUND);
      e.setWaypointIndex(1);
      e.walkWaypointBackwards(true);
    }
  }
}

void Maid03::bath() {
  EnemyManager& e = *owner;
  if (e.prevPointIndex > Susan::BATH_FROM && !bathReady) {
    e.actionBreak();
    UsableAnimated* tap = bathCross.get();
    if (tap && tap->on) {
      Script::FreezeBody(tap->actor());
      e.state = Susan::STATE_REST;
      bathReady = true;
      Script::RaiseProfile(PROFILE, 3);
    } else if (e.state != Susan::STATE_ACTING) {
      Script::PlayAction(e, 3, 1, 1, true); // she waits at the bath until the tap is opened
    }
  }
  if (!bathReady) return;
  if (e.action == Game::ACTION_NONE)
    if (const Vec* p = Script::WaypointPoint(e.waypoint, Susan::BATH_POINT)) e.moveTo(*p, true);
  if (e.distanceToPoint(Susan::BATH_POINT) < 0.5f) bathroomDoor();
}

// At the bathroom door: the view on the door, the door shut and its lock
// turned, and "maid03n" in the bath in her place.
void Maid03::bathroomDoor() {
  EnemyManager& e = *owner;
  GetEffectsManager().fade(0, 2, 1);
  CameraControl& cc = GetCameraControl();
  cc.cutToMarker(8, "bathroom_door", false, 4);
  Player* p = GetPlayer();
  if (p) p->freeze(false);
  cc.peekView = false;
  if (DoorsObject* d = peepDoor.get()) {
    d->shut(false);
    d->toggleLock();
  }
  if (EnemyManager* naked = nakedSusan.get()) {
    naked->setInactive(false);
    if (naked->script) naked->script->setState(1);
  }
  e.noNightRest = true;
  e.setInactive(true);
  nakedHidden = false;
  if (const Vec* at = Script::WorldWaypointPoint(Susan::ROUND, Susan::PLAYER_POINT))
    if (p) p->pos(*at + Vec(0, 1, 0));
}

void Maid03::humming() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  if (!p || !SameFloor(p->pos().y, e.pos().y) || routine == TALK || routine == NIGHT_WATCH ||
      e.distToPlayer >= 5 || GetCameraControl().cinematic)
    return;
  const Int hum = Random(1, 2);
  if (!e.voice.playing())
    e.voice.play(S + "Sound/VoiceOvers_" + GetLocalization().voiceLanguage +
                     (hum == 1 ? "/vo_woman_humming.wav" : "/vo_woman_humming2.wav"),
                 e.pos(), 0.5f, false, 1, VOLUME_VOICE);
}

// --- the frame -------------------------------------------------------------------------------

void Maid03::holdFlashlight() { Script::HoldAt(flashlight.get(), owner->handPoint); }

void Maid03::think() {
  EnemyManager& e = *owner;
  Script::HeedDoorNoise(e, 5);
  Script::CarryFlashlight(e, flashlight.get(), e.handPoint, 5);
}

// --- talk ------------------------------------------------------------------------------------

void Maid03::use() {
  EnemyManager& e = *owner;
  if (GetWorldTime().dayNight == WorldTime::NIGHT) {
    if (!e.talking) {
      e.spotPlayer();
      say(20, 8);
    }
    return;
  }
  if (GetEffectsManager().blackout) return;
  if (routine == BATH) {
    if (!e.talking) say(4, 5);
    return;
  }
  if (e.talking) return;
  if (GetWorldTime().day == 9) {
    if (talkStep == 0 || talkStep == 1) {
      const Susan::StepLine& l = Susan::DAY9_LINES[talkStep];
      waitAndSay(l.wait, l.line, l.seconds, true);
    }
  } else {
    if (e.state == Susan::STATE_REST) e.setWaitState(2.5f, 0);
    if (talkStep == 0 || talkStep == 1) say(Susan::PLAIN_LINES[talkStep].line, Susan::PLAIN_LINES[talkStep].seconds);
  }
  talkStep = talkStep == 2 ? 0 : talkStep + 1;
}

void Maid03::idleTalk(Int day) {
  EnemyManager& e = *owner;
  Bool fixed = false;
  for (const auto& r : Susan::IDLE_FIXED)
    if (r.day == day) {
      waitAndSay(r.line.wait, r.line.line, r.line.seconds, true);
      fixed = true;
    }
  if (!fixed && day == 8) {
    waitAndSay(2.5f, Random(0, 1) ? 17 : 1, 2.5f, true);
  } else if (!fixed && (day == 9 || day == 12)) {
    if (talkStep == 0 || talkStep == 1) {
      const Susan::StepLine& l = Susan::DAY9_LINES[talkStep];
      waitAndSay(l.wait, l.line, l.seconds, true);
    }
  } else if (!fixed && day != 6) {
    if (e.state == Susan::STATE_REST) e.setWaitState(2.5f, 0);
    if (talkStep == 0 || talkStep == 1) say(Susan::PLAIN_LINES[talkStep].line, Susan::PLAIN_LINES[talkStep].seconds);
    if (day == 13) Script::RaiseProfile(PROFILE, 1);
  }
  if (day != 4 && day != 5 && day != 6 && day != 8) talkStep = talkStep == 1 ? 0 : talkStep + 1;
  e.talkCooldown = Time.time() + Random.f(20, 30);
}

void Maid03::seeCharacter(EnemyManager& other) {
  (void)other; // whoever it is, the same remark
  EnemyManager& e = *owner;
  say(Random(0, 1) ? 15 : 14, 3);
  e.setWaitState(3, 0);
  e.talkCooldown = Time.time() + Flt(Random(10, 30));
}

// --- save ------------------------------------------------------------------------------------

void Maid03::save(File& f) { flashlight.save(f); }

Bool Maid03::load(File& f) {
  flashlight.load(f); // a short block leaves the id as it was
  return true;
}
