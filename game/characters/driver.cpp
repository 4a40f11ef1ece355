// Michael's days: the waiting places, the talk with the mechanic, the walk
// to the car and its radio, the rag, mind control's arrival, the engine
// started by telekinesis, the four death steps, the father's talk on day
// 12, his lines, his death and his save.
//
// Index: constants and tables · helpers · set-up and days · the update ·
// the routines · the frame · talk · death · save
#include "characters/driver.h"

#include "animation/cskeleton.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/matrix.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"

using namespace MV;

// --- constants and tables --------------------------------------------------------------------

// The file's own helpers, named apart from the other scripts' in a unity
// build; its constants are the class's.
namespace Michael {
constexpr CChar8* RADIO = "Sound/sfx/ambient_radio.ogg";
constexpr CChar8* ENGINE = "Sound/sfx/effect_carrunning.ogg";
constexpr CChar8* CAR_START = "Sound/sfx/effect_carstart.ogg";
constexpr CChar8* HAT = "hat";               // the mesh part left off on day 6
constexpr CChar8* CORPSE = "drivercorpse";   // his body from day 15
constexpr Int     ENGINE_TEXT = 14;           // game text: the car under telekinesis, and the "pick"
constexpr Flt     RADIO_RANGE = 10, RUNNING_RADIO_RANGE = 15;

// One line of a scripted conversation: who says it, which, for how long, to
// whom, and the Driver's talk cooldown it leaves (seconds from now).
enum Who : Int { DRIVER, MECHANIC, FATHER };
struct TalkRow {
  Who who;
  Int line;
  Flt seconds;
  Int listener;
  Flt cooldown;
};
// Routine 0, with the mechanic; after the last line the talk ends.
const TalkRow MECHANIC_TALK[] = {
    {MECHANIC, 1, 7, Driver::SELF, 10},     {DRIVER, 1, 9, Driver::MECHANIC, 10},
    {MECHANIC, 2, 2, Driver::SELF, 10},     {DRIVER, 2, 9, Driver::MECHANIC, 10},
    {DRIVER, 3, 7, Driver::MECHANIC, 10},   {MECHANIC, 3, 5, Driver::SELF, 10},
    {DRIVER, 4, 3, Driver::MECHANIC, 10},   {MECHANIC, 4, 3, Driver::SELF, 10},
};
// Routine 8, with the father on day 12 (chatStep 1 to 3; the first waits
// until he has turned towards the father).
const TalkRow FATHER_TALK[] = {
    {DRIVER, 15, 5, Driver::FATHER, 5.2f},
    {FATHER, 22, 6, Driver::SELF, 6.2f},
    {DRIVER, 16, 2, Driver::FATHER, 2.2f},
};

// The idle lines, said in turn: with the cassette still in the world, on
// day 5 without it, on the other days.
struct Line {
  Int number;
  Flt seconds;
};
const Line IDLE_CASSETTE[] = {{6, 9}, {11, 2}, {14, 6}};
const Line IDLE_DAY5[] = {{8, 9}, {9, 2}, {5, 5}};
const Line IDLE_OTHER[] = {{9, 2}, {5, 5}};

// The steps of his day set-up for each day before 15 (the rest of the
// days' work is in setDay).
struct DayRow {
  Int  day;
  Int  routine;   // -1: by the cassette and the trigger (the waiting places)
  Bool hatOff;    // mesh part "hat" hidden
  Bool thinnerOn; // the thinner in play
};
const DayRow DAYS[] = {
    {6, Driver::DAY6, true, false},
    {8, Driver::DAY8, false, false},
    {14, -1, false, true},
};

Str GameLine(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::GAMETEXT, n);
}
Bool NamedEmitter(ParticleObject& p, CChar8* name) { return Equal(p.nameCopy(), name); }
void HideProp(ItemObject* it) {
  if (!it) return;
  it->setHidden(true);
  Script::FreezeBody(it->actor());
}
} // namespace Michael

// --- helpers ---------------------------------------------------------------------------------

void Driver::say(Int line, Flt seconds, Int listener) { owner->say(CATEGORY, line, seconds, listener); }

// The radio on his position (range 1, not looped, volume 0.4).
void Driver::playRadio() { radio.play(Michael::RADIO, owner->pos(), 1, false, 0.4f); }

// --- set-up and days -------------------------------------------------------------------------

void Driver::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  handPoint = e.skel.findPoint("HandPoint");
  thinner.set(Script::FirstNamed(g.items, "thinner"));
  car.set(Script::FirstNamed(g.items, "car"));
  rag.set(Script::FirstNamed(g.items, "rag"));
  cassette.set(Script::FirstNamed(g.items, "cassette"));
  meetTrigger.set(Script::LastNamed(g.triggers, "driver"));
  deathCamera.set(Script::FirstNamed(g.cutsceneCams, "driverdeath"));
  mechanic.set(Script::FirstNamed(g.enemies, "mechanic"));
  exhaustGas.set(Script::FirstWhere(g.particles, [](ParticleObject& p) { return Michael::NamedEmitter(p, "exhaustgas"); }));
  exhaustIn.set(Script::FirstWhere(g.particles, [](ParticleObject& p) { return Michael::NamedEmitter(p, "exhaustin"); }));
  if (ParticleObject* p = exhaustGas.get()) p->setEnabled(false);
  if (ParticleObject* p = exhaustIn.get()) p->setEnabled(false);
  if (ItemObject* c = car.get()) {
    c->setAnimating(false);
    c->weight = 5;
  }
  talkStep = idleStep = chatStep = 0;
  ragWet = remarked = carStarted = cassetteGiven = false;
  if (routine == TALK) routine = WAITING; // a loaded routine survives
  radio.create(Michael::RADIO, false, 1);
  if (radio.playing()) radio.stop();
}

void Driver::setDay(Int day) {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  idleStep = chatStep = 0;
  if (e.mesh) e.mesh->showAll();
  const Michael::DayRow* row = nullptr;
  for (const Michael::DayRow& r : Michael::DAYS)
    if (r.day == day) row = &r;
  if (row) {
    if (row->hatOff && e.mesh) e.mesh->hide(Michael::HAT);
    if (row->routine >= 0) routine = row->routine;
    if (ItemObject* t = thinner.get()) {
      if (row->thinnerOn) {
        t->setHidden(false);
        Script::FreeBody(t->actor());
      } else {
        Michael::HideProp(t);
      }
    }
  }
  if (day == 8) {
    if (const Vec* p = Script::WorldWaypointPoint("grandfather3", 0)) e.teleport(*p);
    if (const Vec* p = Script::WorldWaypointPoint("vedrin_grandfather3", 0)) e.faceTowards(*p);
  } else if (day == 14) {
    if (routine == DEAD) {
      // He died earlier: placed at his rag.
      Game::Waypoint* w = Game::World.findWaypoint("DriverRag");
      if (w) e.setWaypoint("DriverRag");
      if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p);
      if (const Vec* p = Script::WaypointPoint(w, 1)) e.faceTowards(*p);
      e.actionBreak();
      e.state = STATE_STOPPED;
    } else {
      if (routine == AT_CAR) Script::RaiseProfile(PROFILE, 1);
      if (Script::FirstNamed(g.items, "cassette")) cassetteGiven = false;
      if (!cassetteGiven) {
        routine = TO_CAR;
      } else if (routine != AT_CAR) {
        if (const Vec* p = Script::WaypointPoint(e.waypoint, 2)) e.teleport(*p);
        routine = AT_CAR;
      }
    }
  } else if (day != 6 && day < 15) {
    // The waiting places: at "driverStart" while the cassette is still in
    // the world, else at point 2 of "Driver" facing the mechanic's place.
    if (cassette.valid()) {
      if (const Vec* p = Script::WorldWaypointPoint("driverStart", 0)) {
        if (TriggerObject* t = meetTrigger.get(); t && t->disabled) t->disabled = false;
        routine = TO_CAR;
        e.actionBreak();
        e.teleport(*p);
        e.state = STATE_STOPPED;
        e.faceTowards(e.pos() + Vec(1, 0, 0));
      }
    } else if (const Vec* p = Script::WorldWaypointPoint("Driver", 2)) {
      e.teleport(*p);
      e.actionBreak();
      e.state = STATE_STOPPED;
      if (const Vec* m = Script::WorldWaypointPoint("Mechanic", 0)) e.faceTowards(*m);
    }
    Michael::HideProp(thinner.get());
    routine = meetTrigger.valid() ? Int(WAITING) : Int(TO_CAR);
  }
  radio.stop();
  // His corpse stands in for him from day 15.
  const Bool corpse = day >= 15;
  Script::EachNamed(g.statics, Michael::CORPSE, [corpse](StaticObject& s) {
    s.visible(corpse);
    if (corpse) Script::FreeBody(s.actor());
    else Script::FreezeBody(s.actor());
  });
  if (corpse) {
    e.removeRequest = true;
    if (ItemObject* c = car.get()) Script::FreeBody(c->actor());
  }
}

// --- the update ------------------------------------------------------------------------------

void Driver::update() {
  EnemyManager& e = *owner;
  // Mind control has brought him to the wet rag: he works at the car.
  if (e.state == STATE_ARRIVED) {
    ItemObject* r = rag.get();
    e.playAction(2, 0, true, 1, true, r ? r->pos() : Vec(0, 0, 0), 1);
    routine = CAR;
    e.canSpot = false;
    if (ItemObject* c = car.get()) c->weight = 4;
    e.setMindControllable(false);
  }
  switch (routine) {
    case TALK: talkWithMechanic(); break;
    case AT_CAR: atCar(); break;
    case CAR: carRunning(); break;
    case WAITING: waiting(); break;
    case TO_CAR: toCar(); break;
    case DYING: deathStep(); break;
    case WITH_FATHER: talkWithFather(); break;
    default: break; // 6, 7, 9 and any number a save holds: nothing
  }
}

// --- the routines ----------------------------------------------------------------------------

void Driver::talkWithMechanic() {
  EnemyManager& e = *owner;
  EnemyManager* m = mechanic.get();
  const Player* p = GetPlayer();
  if (e.talking || (m && m->talking) || !p || p->floor != 1) return;
  const Int steps = Int(sizeof(Michael::MECHANIC_TALK) / sizeof(Michael::MECHANIC_TALK[0]));
  if (talkStep >= steps) {
    talkStep = 0;
    routine = TO_CAR;
    if (m && m->script) m->script->setState(4);
    return;
  }
  const Michael::TalkRow& r = Michael::MECHANIC_TALK[talkStep++];
  if (r.who == Michael::DRIVER) say(r.line, r.seconds, r.listener);
  else if (m) m->say(MECHANIC_CATEGORY, r.line, r.seconds, r.listener); // without him his lines are skipped
  e.talkCooldown = Time.time() + r.cooldown;
}

void Driver::waiting() {
  TriggerObject* t = meetTrigger.get();
  if (!t) {
    routine = TO_CAR;
    return;
  }
  if (GetWorldTime().day != 8 && t->triggered) {
    t->removeRequest = true;
    routine = TALK;
  }
}

void Driver::toCar() {
  EnemyManager& e = *owner;
  if (e.prevPointIndex == 2) {
    e.actionBreak();
    e.state = STATE_STOPPED;
    routine = AT_CAR;
    playRadio();
  } else if (!cassette.valid()) {
    // The cassette is in: he walks his waypoint (with it still out there
    // he waits for it).
    e.state = STATE_REST;
  }
}

void Driver::atCar() {
  EnemyManager& e = *owner;
  const Player* p = GetPlayer();
  const Flt     dist = e.distToPlayer;
  // 1. to 3. the radio near the player, at point 2 of his waypoint
  if (!radio.playing() && dist < Michael::RADIO_RANGE) playRadio();
  if (e.prevPointIndex != 2) e.state = STATE_REST;
  if (!p || dist > Michael::RADIO_RANGE) {
    radio.fadeOut(2);
    return;
  }
  // 4. his remarks, until the rag is wet
  if (!ragWet) {
    if (remarked) {
      EnemyManager* m = mechanic.get();
      if (Time.time() > e.talkCooldown && GetWorldTime().day > 8 && m && Dist(m->pos(), e.pos()) < 3) {
        if (chatStep == 0) {
          m->say(MECHANIC_CATEGORY, 20, 7, SELF);
          e.talkCooldown = Time.time() + 8;
          chatStep = 1;
        } else {
          say(18, 4);
          e.talkCooldown = Time.time() + Random.f(15, 25);
          chatStep = 0;
        }
      }
    } else if (!e.talking && e.action == Game::ACTION_NONE) {
      say(17, 8, MECHANIC);
      e.talkCooldown = Time.time() + 9;
      remarked = true;
      Script::PlayAction(e, 1, 5, 1, true);
    }
  }
  // 5. the rag, wet once placed: a destination of mind control
  if (ItemObject* r = rag.get()) {
    if (r->placed) {
      ragWet = true;
      r->mc = true;
    }
  } else {
    rag.set(Script::FirstNamed(GetGameGlobals().items, "wetrag"));
  }
}

void Driver::carRunning() {
  EnemyManager& e = *owner;
  const Player* p = GetPlayer();
  if (p && p->floor == 1) {
    if (e.distToPlayer > Michael::RUNNING_RADIO_RANGE) radio.fadeOut(2);
    else if (!radio.playing()) playRadio();
  }
  ItemObject* c = car.get();
  if (!c || carStarted || GetSkillManager().target.get() != c) return;
  GetStoryScreen().showSubtitle(Michael::GameLine(Michael::ENGINE_TEXT));
  if (!Script::PowerHolds(c)) return;
  // The engine started by telekinesis.
  c->actor().ray(false);
  c->setAnimating(true);
  SoundPlay(Michael::CAR_START, 2);
  Script::RaiseProfile(PROFILE, 4);
  carStarted = true;
  if (EnemyManager* m = mechanic.get(); m && m->script) m->script->setState(3);
  if (ParticleObject* x = exhaustGas.get()) x->setEnabled(true);
  if (ParticleObject* x = exhaustIn.get()) x->setEnabled(true);
  engine.play(Michael::ENGINE, c->pos(), 10, true, 10);
}

// One step per update while no cutscene camera is in use; each runs once.
void Driver::deathStep() {
  EnemyManager&  e = *owner;
  CameraControl& cc = GetCameraControl();
  if (cc.cinematic || talkStep >= 4) return;
  switch (++talkStep) {
    case 1:
      if (ParticleObject* x = exhaustIn.get()) {
        GetEffectsManager().startOverlayEffect(x->pos());
        x->setEnabled(false);
      }
      break;
    case 2:
      if (CamCutscene* cam = deathCamera.get()) {
        GetSkillManager().requestRelease();
        const Matrix m = cam->matrix();
        cc.setFixedView(m.x, m.y, m.z, m.pos, 5, Vec(0, 0, 0));
      }
      break;
    case 3:
      radio.stop();
      engine.stop();
      // The blend to the second marker: a shot from it over 5 s, looking at him.
      cc.useCutsceneCamera(5, "driverDeath2", e.bodyBone, false);
      GetGameMusic().play(2);
      break;
    default: die(); break;
  }
}

void Driver::talkWithFather() {
  EnemyManager& e = *owner;
  EnemyManager* f = GetGameGlobals().character(FATHER);
  if (!f || Time.time() <= e.talkCooldown || e.talking || f->talking) return;
  if (chatStep < 1 || chatStep > 3) return; // the talk is over
  if (chatStep == 1 && (e.action != Game::ACTION_NONE || !e.rotateTowards(f->pos()))) return;
  const Michael::TalkRow& r = Michael::FATHER_TALK[chatStep - 1];
  if (r.who == Michael::DRIVER) say(r.line, r.seconds, r.listener);
  else f->say(FATHER_CATEGORY, r.line, r.seconds, r.listener);
  e.talkCooldown = Time.time() + r.cooldown;
  chatStep++;
}

// --- the frame -------------------------------------------------------------------------------

void Driver::think() {
  if (routine != CAR) return;
  EnemyManager& e = *owner;
  Script::RaiseProfile(PROFILE, 3);
  if (e.mainMotion.eventAfter("pick")) Script::HoldAt(rag.get(), handPoint);
  if (e.mainMotion.eventOccured("pick")) GetStoryScreen().showSubtitle(Michael::GameLine(Michael::ENGINE_TEXT));
}

// --- talk ------------------------------------------------------------------------------------

void Driver::use() {
  EnemyManager& e = *owner;
  const Int     day = GetWorldTime().day;
  Inventory&    inv = GetInventory();
  ItemObject*   held = inv.heldItem();
  // 1. day 8: any cassette in his hand is taken
  if (day == 8 && !cassetteGiven && !e.talking && held && Equal(held->name(), "cassette")) {
    say(7, 8);
    inv.dropHeldItem();
    held->markUsed();
    cassetteGiven = true;
  }
  // 2. waiting for it: the cassette sends him to the car
  held = inv.heldItem();
  if (routine == TO_CAR && held && held == cassette.get()) {
    if (!e.talking) say(7, 8);
    e.state = STATE_REST;
    inv.dropHeldItem();
    held->markUsed();
    if (day == 14) Script::RaiseProfile(PROFILE, 1);
  }
  // 3.
  if (!e.talking) idleTalk(day);
}

void Driver::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (routine == CAR || routine == DYING || routine == DEAD || routine == WITH_FATHER || day == 6) return;
  if (day == 8 && cassetteGiven) return;
  EnemyManager* m = mechanic.get();
  EnemyManager* f = GetGameGlobals().character(FATHER);
  if ((m && m->talking) || (f && f->talking)) return;
  const Michael::Line* lines = Michael::IDLE_OTHER;
  Int                  count = 2;
  if (cassette.valid()) lines = Michael::IDLE_CASSETTE, count = 3;
  else if (day == 5) lines = Michael::IDLE_DAY5, count = 3;
  idleStep %= count;
  say(lines[idleStep].number, lines[idleStep].seconds);
  idleStep++;
  e.talkCooldown = Time.time() + Random.f(25, 45);
}

void Driver::hearNoise() { say(19, 5); }

void Driver::setState(Int event) {
  EnemyManager& e = *owner;
  switch (event) {
    case 1: routine = DYING; break;
    case 2:
      if (!cassetteGiven) {
        say(14, 5, MAID03);
        e.talkCooldown = Time.time() + 6;
      }
      break;
    case 3:
      e.actionBreak();
      if (const Vec* p = Script::WorldWaypointPoint("motherNight10", 5)) e.teleport(*p);
      if (const Vec* p = Script::WorldWaypointPoint("father_getpapers", 4)) e.moveTo(*p, true);
      chatStep = 1;
      routine = WITH_FATHER;
      break;
    case 4: radio.volume(5); break;
    default: break;
  }
}

// --- death -----------------------------------------------------------------------------------

void Driver::die() {
  EnemyManager& e = *owner;
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement("ACH_KILL_14");
  e.keepAfterDeath = true;
  if (ItemObject* c = car.get()) {
    c->setAnimating(false);
    if (ParticleObject* x = exhaustGas.get()) x->stop(true);
    if (ParticleObject* x = exhaustIn.get()) x->stop(true);
    exhaustGas.clear();
    exhaustIn.clear();
  }
  GetEffectsManager().enableOverlayEffect(false);
  Script::RaiseProfile(15, 3);
  routine = DEAD;
  e.state = STATE_DEAD;
}

// --- save ------------------------------------------------------------------------------------

void Driver::save(File& f) { f.putInt(routine); }

Bool Driver::load(File& f) {
  Int r = 0;
  if (!f.get(&r, 4)) return true; // a short block leaves him as setup makes him
  routine = r;
  return true;
}
