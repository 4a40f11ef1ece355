// Fabius's days: the stops in his room with their waits, the day set-ups
// (the piano pinned and rebuilt, day 10's doors and cutscene 24), the wait
// for the player at "cutscene10b", the cellar ritual with its shackles,
// candles and cups, his final place and the knife, his lines and his death.
//
// Index: tables · set-up and days · the routines · talk · events and death
#include "characters/grandfather.h"

#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "ui/inventory.h"

using namespace MV;

// Inside a namespace of its own: the scripts are built together in one
// translation unit, where every file's unnamed namespace is the same.
namespace fabius {
namespace {
// --- tables ----------------------------------------------------------------------------------

// The three stops in his room: the point of his waypoint he heads for when
// the stop comes next, how near its next point counts as there, the way he
// turns while he waits, and whether he mumbles as the wait starts.
struct Stop {
  Int  point;
  Flt  near;
  Vec  face;
  Bool mumble;
};
const Stop STOPS[3] = {
    {1, 0.7f, Vec(0, 0, -1), false},
    {3, 0.7f, Vec(-1, 0, 0), true},
    {6, 0.9f, Vec(0, 0, 1), false},
};
constexpr Int WAIT_MIN = 5, WAIT_MAX = 10; // whole seconds
constexpr Flt MUMBLE_RANGE = 5;
constexpr CChar8* MUMBLE = "/vo_male_mumbling.wav";

// His idle remarks by day: the lines in turn (wrapping, or staying on the
// last), how long each shows, and the cooldown's range afterwards.
struct IdleDay {
  Int  day; // 0: every other day
  Int  lines[3];
  Int  count;
  Bool wrap;
  Flt  seconds, cooldownMin, cooldownMax;
};
const IdleDay IDLE_DAYS[] = {
    {7, {10, 11}, 2, true, 7, 15, 25},
    {8, {12, 13, 14}, 3, true, 7, 15, 25},
    {9, {15, 16, 17}, 3, false, 7, 15, 25},
    {0, {6, 7}, 2, true, 2, 25, 50},
};

// Day 10's night-closed doors.
const struct {
  CChar8* door;
  Bool    nightClosed;
} DAY10_DOORS[] = {{"yellow01", true},          {"vedrinhallway", true}, {"wwStairs", false},
                   {"wwf2hallway1door", false}, {"vedrinbalcony", false}, {"parents02", false}};

// His lines (category 15) and the game's text.
enum Line : Int { LINE_HATCH = 3, LINE_NOISE = 18 };
constexpr Int CANDLES_TEXT = 12; // game text once every candle burns

constexpr CChar8* ROOM_WAYPOINT = "grandfatherRoom";
constexpr CChar8* READ_ANIM = "Anim/Grandfather/read.anim";
constexpr CChar8* CANDLE_PARTICLES = "candles.particle";
constexpr CChar* CANDLE_MESH = u"../data/scene/cellar/cellar_chamber/candles/particlemesh.mesh";
constexpr Flt     CANDLE_SECONDS = 200;
constexpr Int     READ_POINT = 4, FINAL_POINT = 2;
constexpr Flt     MEET_RANGE = 8;

void TeleportToPoint(EnemyManager& e, CChar8* waypoint, Int n) {
  if (const Vec* p = Script::WorldWaypointPoint(Str(waypoint), n)) e.teleport(*p);
}
} // namespace
} // namespace fabius

// --- set-up and days -------------------------------------------------------------------------

void Grandfather::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  piano.set(Script::FirstNamed(g.items, "flygel"));
  knife.set(Script::FirstNamed(g.items, "GrandfatherKnife"));
  shackles.set(Script::FirstNamed(g.items, "shackles"));
  strap.set(Script::FirstNamed(g.items, "strap"));
  for (Int i = 0; i < CUPS; i++) cups[i].set(Script::FirstNamed(g.items, Str8(S + "cup" + (i + 1))()));
  for (Int i = 0; i < CANDLES; i++) candles[i].set(Script::FirstNamed(g.items, Str8(S + "candles" + (i + 1))()));
  cupTrigger.set(Script::LastTaking(g.usableTriggers, "cup4"));
  hatch.set(Script::LastNamed(g.doors, "hatch"));
  e.decalKind = 2;
  e.state = 2;
  e.setWaypoint("grandfather1");
  e.cutsceneFlag = 0;
  routine = ROOM;
  shacklesDone = candlesDone = cupsDone = seated = false;
  for (Bool& lit : candleLit) lit = false;
  stop = idleLine = 0;
  e.canSpot = false;
}

void Grandfather::setDay(Int day) {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  idleLine = 0;
  if (day <= 10)
    Script::EachNamed(g.statics, "straps", [](StaticObject& s) {
      if (s.mesh()) s.mesh()->hide("ring");
    });
  if (day >= 1 && day <= 3) {
    e.noNightRest = true;
    e.setInactive(true);
    Script::FreezeBody(e.ctrl.actor);
    return;
  }
  if (day < 4) return;
  e.noNightRest = false;
  // Days 1 to 3 froze his body; a day that follows them in the same world
  // would leave him unable to walk his stops.
  Script::FreeBody(e.ctrl.actor);
  switch (day) {
    case 4:
    case 5:
      routine = ROOM;
      e.setWaypoint(fabius::ROOM_WAYPOINT);
      fabius::TeleportToPoint(e, fabius::ROOM_WAYPOINT, 0);
      e.state = 0;
      if (ItemObject* p = piano.get()) {
        if (day == 4) {
          p->isStatic = true;
        } else {
          // Its creation starts from the defaults, its kept parameters
          // among them: it is built from a copy.
          Game::ObjParams params = p->params;
          p->create(params);
        }
      }
      break;
    case 6: routine = DAY6; break;
    case 7:
    case 8:
      e.state = WAIT_STATE;
      routine = ROOM;
      e.setWaypoint(fabius::ROOM_WAYPOINT);
      fabius::TeleportToPoint(e, fabius::ROOM_WAYPOINT, 4);
      break;
    case 9:
      if (const Vec* p = Script::WorldWaypointPoint(u"gfday9", 0)) {
        e.actionBreak();
        routine = NONE;
        e.teleport(*p);
        e.faceTowards(Vec(0, 0, -1));
        e.state = 2;
      }
      break;
    case 10:
      for (const auto& d : fabius::DAY10_DOORS)
        Script::EachNamed(g.doors, d.door, [&](DoorsObject& door) { door.nightClosed = d.nightClosed; });
      e.setWaypoint("grandfather4");
      routine = DAY10;
      e.state = 2;
      Script::RaiseProfile(PROFILE, 1);
      GetCutsceneDirector().start(24, 23, 30, false); // its end calls setState(2)
      break;
    default: break;
  }
}

// --- the routines ----------------------------------------------------------------------------

void Grandfather::update() {
  if (GetWorldTime().day < 1) return;
  switch (routine) {
    case ROOM: roomStops(); break;
    case WAITING: waiting(); break;
    case RITUAL: ritual(); break;
    case FINAL: finalPlace(); break;
    default: break; // 0, 5, 6 and numbers he does not know
  }
}

void Grandfather::roomStops() {
  EnemyManager& e = *owner;
  if (e.state == 2) e.state = 0;
  if (e.state == WAIT_STATE) {
    e.state = 0;
    stop = (stop + 1) % 3;
    e.setWaypointIndex(fabius::STOPS[stop].point);
  }
  const fabius::Stop& s = fabius::STOPS[stop];
  if (e.state == 0 && e.distanceToPoint(e.pointIndex) < s.near) {
    e.setWaitState(Flt(Random(fabius::WAIT_MIN, fabius::WAIT_MAX)), WAIT_STATE);
    Player* p = GetPlayer();
    if (s.mumble && p && GameGlobals::sameDayPart(p->pos().y, e.pos().y) && e.distToPlayer < fabius::MUMBLE_RANGE &&
        !GetCameraControl().cinematic && !e.voice.playing())
      e.voice.play(Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + fabius::MUMBLE, e.pos(), 0.5f, false, 1,
                   VOLUME_VOICE);
  }
  if (e.state == 14) e.rotateTowards(e.pos() + s.face);
}

void Grandfather::waiting() {
  if (owner->distToPlayer >= fabius::MEET_RANGE) return;
  GetCutsceneDirector().start(25, 23, 30, false);
  routine = RITUAL;
}

void Grandfather::ritual() {
  EnemyManager& e = *owner;
  if (e.state == EnemyManager::STATE_CUTSCENE) return;
  // 1. Seated with his book, once.
  if (!seated) {
    e.setWaypoint("grandfather4");
    e.setActionAnim(1, fabius::READ_ANIM);
    e.ctrl.actor.kinematic(false);
    e.state = 2;
    seated = true;
    e.targetDay = 11;
    if (const Vec* p = Script::WaypointPoint(e.waypoint, fabius::READ_POINT)) e.teleport(*p);
    if (ItemObject* k = knife.get()) e.faceTowards(k->pos());
    Script::PlayAction(e, 1, 1, 1, true);
  }
  // 2. The shackles strapped on.
  ItemObject* sh = shackles.get();
  if (!shacklesDone && sh && sh->allUsesDone) {
    shacklesDone = true;
    GetInventory().dropHeldItem();
    if (ItemObject* st = strap.get()) {
      st->actor().pos(sh->pos() - Vec(0, 0.5f, 0));
      if (st->mesh()) st->mesh()->hideAll();
    }
    Script::EachNamed(GetGameGlobals().statics, "straps", [](StaticObject& s) {
      if (s.mesh()) s.mesh()->showAll();
    });
  }
  // 3. Each candle's flame once, in its own slot.
  for (Int i = 0; i < CANDLES; i++) {
    ItemObject* c = candles[i].get();
    if (!c || !c->allUsesDone || candleLit[i]) continue;
    candleLit[i] = true;
    MeshPtr mesh;
    mesh.get(fabius::CANDLE_MESH);
    GetEffectsManager().particlesOnMesh(i + 1, fabius::CANDLE_PARTICLES, fabius::CANDLE_SECONDS, mesh, c->matrix());
  }
  if (!candlesDone && candleLit[0] && candleLit[1] && candleLit[2] && candleLit[3]) {
    candlesDone = true;
    Script::ShowGameText(fabius::CANDLES_TEXT);
  }
  // 4. The fourth cup: put away raises his profile; filled, its place
  // appears in the ordinary world.
  if (ItemObject* c4 = cups[3].get()) {
    if (c4->putAwayFlag) Script::RaiseProfile(PROFILE, 3);
    if (c4->combined && c4->terrainCombined)
      if (UsableTrigger* t = cupTrigger.get()) t->disabled = true;
  }
  // 5.
  if (!cupsDone) {
    Bool all = true;
    for (const ObjRef<ItemObject>& c : cups) all = all && c.get() && c.get()->placed;
    cupsDone = all;
  }
  // 6. All three done: up to his final place.
  if (cupsDone && shacklesDone && candlesDone) {
    if (ItemObject* st = strap.get()) st->markUsed();
    if (DoorsObject* h = hatch.get()) h->unlock();
    e.say(CATEGORY, fabius::LINE_HATCH, 5, 0);
    e.mainMotion.updateOut(1);
    e.setWaypointIndex(0);
    e.setWaypoint("grandfather_final");
    e.state = 0;
    routine = FINAL;
    Script::RaiseProfile(PROFILE, 4);
  }
}

void Grandfather::finalPlace() {
  EnemyManager& e = *owner;
  if (e.state != 0 || e.prevPointIndex != fabius::FINAL_POINT) return;
  e.state = 2;
  Script::PlayAction(e, 5, 1, 1, true);
}

// --- talk ------------------------------------------------------------------------------------

void Grandfather::use() {
  EnemyManager& e = *owner;
  if (routine == FINAL) {
    // The knife in hand; any other item does nothing.
    ItemObject* held = GetInventory().heldItem();
    if (!held || !knife.id.valid() || held->id() != knife.id) return;
    GetGameMusic().play(2);
    GetInventory().dropHeldItem();
    GetCutsceneDirector().start(23, 7, 30, false);
    return;
  }
  if (!e.talking) idleTalk(GetWorldTime().day);
}

void Grandfather::idleTalk(Int day) {
  EnemyManager&  e = *owner;
  const fabius::IdleDay* d = &fabius::IDLE_DAYS[0];
  while (d->day && d->day != day) d++;
  const Int n = d->wrap ? idleLine % d->count : Min(idleLine, d->count - 1);
  e.say(CATEGORY, d->lines[n], d->seconds, 0);
  idleLine = d->wrap ? (n + 1) % d->count : Min(idleLine + 1, d->count - 1);
  e.talkCooldown = Time.time() + Random.f(d->cooldownMin, d->cooldownMax);
}

void Grandfather::hearNoise() { owner->say(CATEGORY, fabius::LINE_NOISE, 4, 0); }

// --- events and death ------------------------------------------------------------------------

void Grandfather::setState(Int event) {
  EnemyManager& e = *owner;
  if (event == 1) {
    e.say(CATEGORY, fabius::LINE_HATCH, 5, 0);
    Script::RaiseProfile(PROFILE, 2);
    if (DoorsObject* h = hatch.get()) {
      h->toggleLock();
      h->toggle();
    }
    routine = RITUAL;
  } else if (event == 2) {
    routine = WAITING;
    e.setInactive(false);
    e.noNightRest = true;
    e.setWaypoint("cutscene10b");
    e.state = 2;
    fabius::TeleportToPoint(e, "cutscene10b", 0);
  }
}

void Grandfather::die() {
  EnemyManager& e = *owner;
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement("ACH_KILL_10");
  if (Player* p = GetPlayer()) p->dropHeldItemAndReset();
  e.state = 1;
}
