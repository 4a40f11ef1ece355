// Alastair's days: the bottle of day 4, the rat poison and the beds of day
// 5, the lights job of day 6 with the ice on his way and his fall.
//
// Index: tables and helpers · set-up and the days · the routines · think ·
// use and talk · death
#include "characters/butler.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/steam_achievements.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/chores.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

extern GameSaves Saves;

// --- tables and helpers ----------------------------------------------------------------------

namespace {
constexpr CChar8* ICESTICK_PART = "icestick"; // his own mesh's stick, never shown
constexpr CChar*  ICE_FIELD = u"obj/icefield.obj";
constexpr CChar*  DUST_CLOUD = u"obj/particles/dust/largedustcloud.obj";
constexpr CChar*  ITEM_SOUND = u"sound/sfx/ui_item_get.ogg";
constexpr CChar*  FALL_SOUND = u"sound/sfx/effect_fall_to_grass.ogg";
constexpr Int     CLUE = 7;                 // the journal's entry of the bottle
constexpr Int     MARY = 1;                 // the character entry he talks to
constexpr Int     STATE_STOPPED = 2, STATE_ACTING = 9, STATE_ACTED = 10, STATE_WAITING = 14;
constexpr Int     FIX_POINT = 3, ICE_POINT = 2; // on "butlerLights"

struct Line {
  Int number;
  Flt seconds;
};
// Idle remarks by talkStep: day 5's two lines to Mary (then he waits for
// the bottle talk at step 3), day 6's three (step 3 is silent and goes on
// at 1).
const Line DAY5_IDLE[] = {{9, 6}, {10, 12}};
const Line DAY6_IDLE[] = {{14, 5}, {7, 5}, {8, 5}};

Int Day() { return GetWorldTime().day; }

// Accepts null, so callers can pass an object reference's get() straight in; an object without a
// mesh or parts is skipped as well.
void Glow(StaticObject* s, Flt glow) {
  if (!s || !s->mesh() || !s->mesh()->parts.elms()) return;
  if (Material* m = s->mesh()->parts[0].material(0)()) {
    m->glow = glow;
    m->validate();
  }
}

} // namespace

// Adds his text category, so the callers here give just the line, its seconds and the listener.
void Butler::say(Int line, Flt seconds, Int listener) { owner->say(CATEGORY, line, seconds, listener); }

// --- set-up and the days ---------------------------------------------------------------------

void Butler::setup() {
  GameGlobals& g = GetGameGlobals();
  owner->state = STATE_STOPPED;
  bedsEnabled = fixingLights = false;
  bottle.set(Script::FirstNamed(g.items, "bottle_1930"));
  iceStick.set(Script::FirstNamed(g.items, "iceStick"));
  waterCup.set(Script::FirstNamed(g.items, "watercup"));
  bulbs.set(Script::FirstNamed(g.statics, "cbulbs"));
  lightSocket.set(Script::FirstNamed(g.usableAnimated, "lightSocket"));
  // The trigger is found by the item it takes, not by a name of its own. Its later disappearance
  // is what lights reads as the ice being in place.
  waterCupTrigger.set(Script::FirstTaking(g.usableTriggers, "watercup"));
  if (ItemObject* s = iceStick.get()) s->setHidden(true);
  talkStep = 0;
  routine = IDLE;
}

// Uses the references that setup finds, so setup has to run first. Days 6 and 5 have their own
// branches; the rest of the method is for earlier days in the main mode.
void Butler::setDay(Int day) {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (e.mesh) e.mesh->hide(ICESTICK_PART);
  talkStep = 0;
  UsableAnimated* socket = lightSocket.get();
  if (day == 6) {
    if (Game::Waypoint* w = Game::World.findWaypoint(u"butler"); w && w->points.elms())
      e.teleport(w->points[0].pos + Vec(0, 1, 0));
    Script::RaiseProfile(PROFILE, 1);
    // The stick was hidden in setup and comes into play on this day, where onIce waits for it to
    // be held.
    if (ItemObject* s = iceStick.get()) s->setHidden(false);
    routine = LIGHTS;
    e.state = STATE_STOPPED;
    GetCutsceneDirector().start(14, 18, 30, false);
    if (socket) socket->noShadow = false;
    return;
  }
  if (day == 5) {
    // Without this waypoint he is neither moved nor given the post, and the poison stays as it
    // was. The socket below is set either way.
    if (Game::Waypoint* w = Game::World.findWaypoint(u"butler_day5"); w && w->points.elms()) {
      routine = DAY5_POST;
      e.teleport(w->points[0].pos);
      // The first point is where he stands and the second is what he looks at, so the second may
      // be missing.
      if (w->points.elms() > 1) e.faceTowards(w->points[1].pos);
      Script::PlayAction(e, 3, 1, 1, true);
      Script::EachNamed(g.items, "ratpoison", [](ItemObject& it) {
        it.setHidden(false);
        // Hiding froze the body on an earlier day, so showing the poison has to free it again.
        if (it.actor().is()) Script::FreeBody(it.actor());
      });
    }
    if (socket) socket->noShadow = true;
    return;
  }
  if (socket) socket->noShadow = true;
  // Days 5 and 6 have returned by now, so the first test stops later days. In another mode the
  // items and his place are left alone.
  if (day >= 5 || Saves.mode != GameSaves::MAIN) return;
  if (ItemObject* s = iceStick.get()) s->setHidden(true);
  Script::EachNamed(g.items, "ratpoison", [](ItemObject& it) {
    it.setHidden(true);
    if (it.actor().is()) Script::FreezeBody(it.actor());
  });
  if (e.ctrl.actor.is()) Script::FreeBody(e.ctrl.actor);
  // He starts at the last point of the route here, whereas day 6 puts him one unit above its
  // first.
  if (Game::Waypoint* w = Game::World.findWaypoint(u"butler"); w && w->points.elms()) e.teleport(w->points[w->points.elms() - 1].pos);
  routine = IDLE;
  e.state = STATE_STOPPED;
}

// --- the routines ----------------------------------------------------------------------------

void Butler::update() {
  // FALLING and IDLE match no branch, so in them he is left to the cutscene or to his ordinary
  // behaviour.
  if (routine == DAY5_POST) post();
  else if (routine == LIGHTS) lights();
  else if (routine == ON_ICE) onIce();
  if (ItemObject* cup = waterCup.get(); cup && cup->allUsesDone) {
    cup->setCombined(true);
    cup->terrainCombined = true;
  }
}

void Butler::post() {
  EnemyManager& e = *owner;
  // Keeps him at his post: action 3 is started again whenever he is neither acting nor waiting.
  if (e.state != STATE_ACTING && e.state != STATE_WAITING) Script::PlayAction(e, 3, 1, 1, true);
  // The beds' triggers open once the progress of entry 5 passes a quarter; exactly 0.25 is not
  // enough. Repeating this in later steps changes nothing more.
  if (GetProfileProgress(5) > 0.25f) {
    bedsEnabled = true;
    Script::EachNamed(GetGameGlobals().triggers, "bed", [](TriggerObject& t) { t.disabled = false; });
  }
}

// The water is checked in each step, before or after the socket breaks. fixingLights then chooses
// between waiting for the break and the walk along "butlerLights".
void Butler::lights() {
  EnemyManager& e = *owner;
  // 1. The water poured out freezes on his way.
  if (UsableTrigger* t = waterCupTrigger.get(); t && t->isActive())
    if (ItemObject* water = t->target.get()) {
      water->markUsed();
      // The new ice takes the trigger's position and is remembered so that die can remove it.
      if (Game::ObjParams* tpl = Game::ObjParams::_Objs.get(ICE_FIELD))
        iceField.set(dynamic_cast<StaticObject*>(Game::World.objCreateNear(*tpl, Matrix(1, t->pos()))));
      // With the trigger gone, waterCupTrigger stops being valid, and the test for the ice further
      // down can pass.
      t->removeRequest = true;
    }
  // 2. On his way: the bulbs at point 3, the ice at point 2.
  if (fixingLights) {
    if (e.prevPointIndex == FIX_POINT) {
      Glow(bulbs.get(), 1);
      if (UsableAnimated* s = lightSocket.get()) {
        s->on = false;
        s->playUsed();
      }
      Script::PlayAction(e, 3, 1, 1);
      e.setWaypoint(u"butler");
      // He joins the route at the third point from its end: with 8 points that is index 5.
      if (e.waypoint) e.setWaypointIndex(e.waypoint->points.elms() - 3);
      e.state = 0;
      say(13, 8);
      fixingLights = false;
    }
    if (e.state == STATE_STOPPED) e.state = 0;
    // fixingLights is tested again because the branch above may have just cleared it and put him
    // on the other route, where the same index means another place.
    if (!waterCupTrigger.valid() && e.prevPointIndex == ICE_POINT && fixingLights) {
      routine = ON_ICE;
      Script::RaiseProfile(PROFILE, 4);
      Script::PlayAction(e, 2, 100, 1, true);
    }
    return;
  }
  // 3. Waiting for the socket to break.
  if (e.state == STATE_STOPPED) e.state = 0;
  if (e.state == STATE_ACTED && e.currentAction() == 4) e.state = 0;
  UsableAnimated* socket = lightSocket.get();
  // The socket's on flag stands for the break; until it is set nothing below runs.
  if (!socket || !socket->on) return;
  if (!e.talking) say(12, 0);
  GetCameraControl().useCutsceneCamera(4, u"butlerLights", nullptr, false);
  Script::RaiseProfile(PROFILE, 3);
  Glow(bulbs.get(), 0);
  e.state = 0;
  // From the next step the part above takes over, so the line, the camera and the sound are not
  // repeated.
  fixingLights = true;
  e.setWaypoint(u"butlerLights");
  SoundPlay(ITEM_SOUND, 0.5f);
}

// Lasts until the player's power holds the stick. Changing the routine to FALLING then keeps the
// cutscene from being started again.
void Butler::onIce() {
  owner->canSpot = false;
  ItemObject* stick = iceStick.get();
  if (stick && Script::PowerHolds(stick)) {
    GetCutsceneDirector().start(15, 7, 30, false);
    routine = FALLING;
  }
}

// --- think -----------------------------------------------------------------------------------

void Butler::think() {
  EnemyManager& e = *owner;
  if (routine == DAY5_POST && Day() == 5) {
    // The cast gives null both when nothing is under the cursor and when it is some other kind of
    // object.
    ItemObject* poison = dynamic_cast<ItemObject*>(GetGameGlobals().objUnderCursor.get());
    if (!poison || !Equal(poison->name(), "ratpoison")) return;
    if (poison->outlined) Script::RaiseProfile(5, 2);
    const Player* p = GetPlayer();
    // He objects when the use key is pressed on the poison while the player is spotted and has no
    // power selected.
    if (!e.talking && GetGameHud().spotted && p && p->power == 0 && KeyPushed(p->keyUse)) say(11, 4);
    return;
  }
  if (routine == ON_ICE && Day() == 6) {
    if (e.mainMotion.eventOccured("scream")) {
      // A line still playing is cut off so that the scream falls on its moment in the motion.
      if (e.voice.playing()) e.voice.stop();
      say(15, 5);
      e.talkCooldown = Time.time() + 15;
    }
    if (e.mainMotion.eventOccured("land")) {
      // The cloud is placed half a unit below his head at the template's own scale. A missing
      // template loses the cloud but not the sound.
      if (Game::ObjParams* tpl = Game::ObjParams::_Objs.get(DUST_CLOUD))
        Game::World.objCreateNear(*tpl, Matrix(tpl->scale(), e.headPos() - Vec(0, 0.5f, 0)));
      SoundPlay(FALL_SOUND, e.pos(), 2, 2);
    }
  }
}

// --- use and talk ----------------------------------------------------------------------------

void Butler::use() {
  EnemyManager& e = *owner;
  const Int     day = Day();
  // 1.
  if (routine == ON_ICE && !e.talking) {
    say(15, 8);
    e.talkCooldown = Time.time() + 15;
  }
  // 2. The bottle handed over, on any day it is still in the world.
  Inventory&  inv = GetInventory();
  ItemObject* held = inv.heldItem();
  // While he is acting with the player's hands empty, the bottle is passed over, except on day 5,
  // when his post keeps him acting nearly all the time.
  if ((e.state != STATE_ACTING || held || day == 5) && bottle.valid()) {
    // The bottle is known to exist here, so a match also means that held is not null.
    if (held == bottle.get()) {
      say(1, 5);
      GetChores().add(0.6f, CLUE);
      inv.dropHeldItem();
      held->markUsed();
      SoundPlay(ITEM_SOUND, 0.5f);
    } else if (!e.talking) {
      bottleTalk();
    }
    return;
  }
  // 3.
  if (e.talking) return;
  const Bool hasBottle = bottle.valid();
  if (day == 4) {
    if (hasBottle) {
      if (talkStep > 2) talkStep = 0;
      say(talkStep == 0 ? 3 : 5, 6);
      GetJournal().unlockClue(CLUE);
    } else {
      say(7, 5);
    }
  } else if (day == 5 || day == 6) {
    if (talkStep > 3) talkStep = 0;
    if (hasBottle && talkStep == 0) {
      say(3, 4);
      GetJournal().unlockClue(CLUE);
    } else {
      say(day == 5 ? 7 + talkStep : 5 + talkStep, day == 5 ? 4 : 5);
    }
  } else {
    // Returning here leaves talkStep unchanged on days that have no lines.
    return;
  }
  talkStep++;
}

// Tells the caller whether he spoke, so idleTalk can use another remark when the bottle is gone.
// From step 0 he makes small talk, then says 3, then 5; step 3 wraps to 0 after the small talk's
// test, so he says 5 and goes on from 1.
Bool Butler::bottleTalk() {
  EnemyManager& e = *owner;
  if (!bottle.valid() || e.talking) return false;
  if (talkStep == 0) {
    say(Random(6, 7), 5, MARY);
  } else {
    GetJournal().unlockClue(CLUE);
    if (talkStep > 2) talkStep = 0;
    say(talkStep == 1 ? 3 : 5, 10);
  }
  talkStep++;
  e.talkCooldown = Time.time() + Random.f(15, 25);
  return true;
}

// Day 5 stays silent at step 2: it is use that brings talkStep to 3, after which the bottle talk
// can follow.
void Butler::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (day == 4) {
    if (!bottleTalk()) say(Random(6, 8), 5, MARY);
  } else if (day == 5) {
    if (talkStep < 2) {
      say(DAY5_IDLE[talkStep].number, DAY5_IDLE[talkStep].seconds, MARY);
      talkStep++;
    } else if (talkStep == 3 && !bottleTalk()) {
      say(Random(6, 7), 5, MARY);
      talkStep = 0;
    }
  } else if (day == 6) {
    if (routine == ON_ICE) {
      say(15, 8);
    } else if (talkStep >= 0 && talkStep < 3) {
      say(DAY6_IDLE[talkStep].number, DAY6_IDLE[talkStep].seconds);
      talkStep++;
    } else {
      talkStep = 1;
    }
  }
  // This replaces the 15 to 25 seconds that bottleTalk may have just set.
  e.talkCooldown = Time.time() + Random.f(15, 35);
}

void Butler::hearNoise() { say(16, 5); }

// --- death -----------------------------------------------------------------------------------

void Butler::die() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (g.achievements) g.achievements->SetAchievement("ACH_KILL_6");
  Script::GoLimp(e);
  Script::RaiseProfile(7, 1);
  e.state = 1;
  // The ice exists only if the water was poured out, so the reference may be empty.
  if (StaticObject* ice = iceField.get()) ice->removeRequest = true;
  if (ItemObject* s = iceStick.get()) s->markUsed();
}
