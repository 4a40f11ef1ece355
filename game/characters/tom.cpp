// Tom's days: his room, day 6, Susan on day 7, the drinking on his bed on
// day 8 with the poisoned bottle's swap and cutscene 19, his lines and his
// death.
//
// Index: helpers · set-up · the days · the routines · the bottle · lines ·
// death · save
#include "characters/tom.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/matrix.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

namespace {
constexpr CChar8* NAKED = "naked";  // his mesh parts: in bed with Susan, and dressed
constexpr CChar8* NORMAL = "normal";
constexpr CChar*  ROOM_WAYPOINT = u"uncletom";
// The waypoint needs at least 8 points for this one to exist; with fewer he is not teleported.
constexpr Int     ROOM_POINT = 7;
constexpr CChar*  SUSAN_WAYPOINT = u"maid03_day7";
constexpr CChar*  BED_WAYPOINT = u"tom_bed";
constexpr CChar8* POISON_NAME = "Poisonedbottle"; // the item, and the usable trigger's item
constexpr CChar8* CHUCK = "chuckbottle";
constexpr CChar*  WINE_BOTTLE = u"obj/special/winebottle.obj";
constexpr CChar*  CHUCK_BOTTLE = u"obj/special/chuckbottle.obj";
constexpr CChar*  SUSAN_SOUND = u"sound/sfx/sfx_screwingsounds.wav";
constexpr Int     SUSAN_FLOOR = 2;
constexpr Int     SUBTITLE_LINE = 10; // game text: the poisoned bottle is in
const Vec         BOTTLE_OFFSET(0.3f, 0, 0.2f); // the chuck bottle beside the trigger
const Vec         AHEAD(0, 0, 1);              // the way he faces from a point

// Action n held, without the kinematic flag, at blend speeds 1.
void Act(EnemyManager& e, Int n) { Script::PlayAction(e, n, 1, 1, true); }

// One part is hidden whenever the other is shown, so the two bodies are not drawn over each other.
void ShowParts(EnemyManager& e, Bool naked) {
  if (!e.mesh) return;
  if (naked) e.mesh->show(NAKED), e.mesh->hide(NORMAL);
  else e.mesh->hide(NAKED), e.mesh->show(NORMAL);
}


// Returned by value, because the text is fetched through a local string that ends with the call.
Str GameLine(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::GAMETEXT, n);
}
} // namespace

// --- set-up ----------------------------------------------------------------------------------

void Tom::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // References are looked up once here and may stay empty, which is why later code checks get()
  // before each use. The chuck bottle is not among them: setDayBed() finds or makes it on day 8.
  maid.set(Script::FirstNamed(g.enemies, "Maid02"));
  bottleTrigger.set(Script::FirstTaking(g.usableTriggers, POISON_NAME));
  poisonedBottle.set(Script::FirstNamed(g.items, POISON_NAME));
  roomDoor.set(Script::LastNamed(g.doors, "sexroom"));
  grandfatherTrigger.set(Script::FirstNamed(g.triggers, "Grandfather"));
  lineStep = 0;
  bottleSwapped = false;
  bottleSpot = Vec(0, 0, 0);
  e.decalKind = 3;
  e.mcArrived = true;
  e.state = 0;
  leftHand = e.skel.findPoint("LHandPoint");
  e.keepAfterDeath = true;
  // Clears the flag that setDayBed() sets again when day 8 puts him on the bed.
  if (UsableTrigger* t = bottleTrigger.get()) t->disabled = false;
}

// --- the days --------------------------------------------------------------------------------

void Tom::setDay(Int day) {
  EnemyManager& e = *owner;
  if (day < 6) {
    ShowParts(e, false);
    if (Game::Waypoint* w = Game::World.findWaypoint(ROOM_WAYPOINT)) {
      e.setWaypoint(ROOM_WAYPOINT);
      if (const Vec* p = Script::WaypointPoint(w, ROOM_POINT)) e.teleport(*p);
    }
    // The running action is ended before the state is set further down, so that the 2 is what
    // stands afterwards.
    e.actionBreak();
    if (DoorsObject* d = roomDoor.get()) d->lock();
    bottleSwapped = false;
    routine = ROOM;
    e.state = 2;
    lineStep = 0;
  } else if (day == 6) {
    // DAY6 has no case in update(), so he gets no routine work; his place and the door stay as the
    // day before left them.
    routine = DAY6;
    ShowParts(e, false);
  } else if (day == 7) {
    if (DoorsObject* d = roomDoor.get()) d->unlock();
    ShowParts(e, true);
    routine = SUSAN;
    if (Game::Waypoint* w = Game::World.findWaypoint(SUSAN_WAYPOINT)) {
      e.setWaypoint(SUSAN_WAYPOINT);
      e.actionBreak();
      // His body leaves the physics before he is sunk half a unit below the point, so collisions
      // cannot push him back out.
      Script::FreezeBody(e.ctrl.actor);
      Act(e, 2);
      if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p - Vec(0, 0.5f, 0));
      // Must follow the teleport, as it reads his new position. With the point at (4, 1.5, 9) he
      // is put at (4, 1, 9) and faces (4, 1, 10).
      e.faceTowards(e.pos() + AHEAD);
    }
    lineStep = 0;
  } else if (day == 8) {
    setDayBed();
  } else {
    e.removeRequest = true;
  }
}

// Gives him a bottle in one of two ways: an existing chuck bottle is moved beside the trigger, or,
// when there is none, a set of bottles is made around the bed waypoint's point 0. The routine
// becomes DRINKING even without the waypoint.
void Tom::setDayBed() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  Script::EachNamed(g.usableAnimated, "tomstv", [](UsableAnimated& tv) {
    if (!tv.on) tv.use(1);
  });
  ShowParts(e, false);
  e.setInactive(false);
  if (Game::Waypoint* w = Game::World.findWaypoint(BED_WAYPOINT)) {
    // drinking() later reads his facing point from the character's current waypoint, so it has to
    // be this one.
    e.setWaypoint(BED_WAYPOINT);
    e.setWaypointIndex(1);
    e.actionBreak();
    if (const Vec* p = Script::WaypointPoint(w, 1)) e.teleport(*p);
    UsableTrigger* t = bottleTrigger.get();
    Script::EachNamed(g.items, CHUCK, [&](ItemObject& it) {
      // Set before the trigger check, so he has a bottle to drink from even when there is no place
      // to move it to. With several of that name the walk runs from last to first, and the first
      // in the container is the one kept.
      chuckBottle.set(&it);
      if (!t) return; // nowhere to put it
      bottleSpot = t->pos() + BOTTLE_OFFSET;
      it.pos(bottleSpot);
    });
    if (!chuckBottle.valid()) {
      const Vec* at = Script::WaypointPoint(w, 0);
      // Passes 0 to 3 make wine bottles and pass 4 the chuck bottle, the only one whose reference
      // is kept. Without point 0 none is made.
      for (Int i = 0; at && i < 5; i++) {
        Game::ObjParams* tpl = Game::ObjParams::_Objs.get(i < 4 ? WINE_BOTTLE : CHUCK_BOTTLE);
        if (!tpl) continue; // the data lacks the bottle
        // Each axis is shifted by up to 0.4 either way, so around (2, 1, 5) the x lies between 1.6
        // and 2.4. This keeps the five from being created in one spot.
        const Matrix m(tpl->scale(), *at + Vec(Random.f(-0.4f, 0.4f), Random.f(-0.4f, 0.4f), Random.f(-0.4f, 0.4f)));
        if (i < 4) Game::World.objCreate(*tpl, m);
        else if (auto* it = dynamic_cast<ItemObject*>(Game::World.objCreateNear(*tpl, m))) chuckBottle.set(it);
      }
    }
    Act(e, 1);
    e.actionBreak();
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.faceTowards(*p + AHEAD);
  }
  routine = DRINKING;
  lineStep = 0;
  if (UsableTrigger* t = bottleTrigger.get()) t->disabled = true;
}

// --- the routines ----------------------------------------------------------------------------

void Tom::update() {
  if (GetCutsceneDirector().running()) return;
  // POISONED and IN_BED also fall to the default, so after think() or setState() sets them nothing
  // here starts his drinking or the Susan loop again.
  switch (routine) {
    case ROOM: room(); break;
    case DRINKING: drinking(); break;
    case SUSAN: withSusan(); break;
    default: break; // nothing, whatever a save holds
  }
}

void Tom::room() {
  EnemyManager& e = *owner;
  if (e.state != 2) {
    e.actionBreak();
    e.state = 2;
  }
  // The talking check keeps a new line from starting on every step while the door stands open.
  if (DoorsObject* d = roomDoor.get(); d && d->isOpened() && !e.talking) e.say(CATEGORY, Random(1, 2), 8, 0);
}

void Tom::drinking() {
  EnemyManager& e = *owner;
  // State 1 is what die() leaves him in, so he is no longer turned once dead.
  if (e.state != 1)
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.faceTowards(*p + AHEAD);
  UsableTrigger* t = bottleTrigger.get();
  // This block runs on every step while the trigger is active, not just on the first.
  if (t && t->isActive()) {
    GetStoryScreen().showSubtitle(GameLine(SUBTITLE_LINE));
    Script::EachNamed(GetGameGlobals().items, POISON_NAME, [&](ItemObject& it) {
      poisonedBottle.set(&it);
      // Frozen so that think() can carry the bottle by setting its matrix without physics pulling
      // at it; die() gives the body back.
      Script::FreezeBody(it.actor());
    });
    Script::RaiseProfile(PROFILE, 4);
  }
  // State 9 is taken to mean that the held action is running. Without the check the animation
  // would be started anew on each step, and think() relies on its events.
  if (e.state != 9) Act(e, 1);
  // Level 3 stands for 0.75 of the profile. After the 4 above, which is 1.0, it changes nothing.
  if (t && t->target.valid()) Script::RaiseProfile(PROFILE, 3);
}

void Tom::withSusan() {
  EnemyManager& e = *owner;
  if (e.state != 9) {
    Act(e, 2);
    if (Game::Waypoint* w = Game::World.findWaypoint(SUSAN_WAYPOINT)) {
      e.actionBreak();
      Act(e, 2);
      if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p - Vec(0, 0.5f, 0));
      e.faceTowards(e.pos() + AHEAD);
    }
  }
  const Player* p = GetPlayer();
  const Bool    upstairs = p && p->floor == SUSAN_FLOOR;
  // Started only when silent, or the loop would begin again on every step. Without a player he
  // counts as not upstairs, and a playing sound fades.
  if (!e.voice.playing() && upstairs) e.voice.play(SUSAN_SOUND, true, 5, VOLUME_FX);
  else if (!upstairs && e.voice.playing()) e.voice.fadeOut(2);
}

void Tom::setState(Int event) {
  if (event != 1) return;
  EnemyManager& e = *owner;
  Game::Waypoint* w = Game::World.findWaypoint(BED_WAYPOINT);
  // Without the bed waypoint the event is dropped whole: routine, state and sound stay as they
  // were.
  if (!w) return;
  e.setWaypoint(BED_WAYPOINT);
  e.actionBreak();
  if (const Vec* p = Script::WaypointPoint(w, 1)) {
    e.teleport(*p);
    e.faceTowards(*p + AHEAD);
  }
  e.actionBreak();
  e.state = 2;
  routine = IN_BED;
  // Only withSusan() fades the loop, and it no longer runs once the routine is IN_BED, so the
  // sound has to be ended here.
  e.voice.stop();
}

// --- the bottle ------------------------------------------------------------------------------

Bool Tom::poisonIn() const {
  const UsableTrigger* t = bottleTrigger.get();
  return poisonedBottle.valid() && t && t->isActive();
}

ItemObject* Tom::bottleInHand() const {
  // The swap flag alone is not enough: should the trigger stop being active or the poisoned bottle
  // disappear, he goes back to the chuck bottle.
  if (bottleSwapped && poisonIn()) return poisonedBottle.get();
  return chuckBottle.get();
}

void Tom::think() {
  EnemyManager& e = *owner;
  if (routine != DRINKING || GetCameraControl().cinematic || e.currentAction() != 1) return;
  const Motion& m = e.mainMotion;
  // 1. Put down between "detach" and "attach", in his hand otherwise.
  if (!m.eventBetween("detach", "attach")) Script::HoldAt(bottleInHand(), leftHand);
  // 2. The drink put down: with the poisoned bottle in, the cutscene.
  if (m.eventOccured("detach")) {
    // From this event on the hand no longer places the bottle, so strong damping slows whatever
    // motion its body still has.
    if (ItemObject* c = chuckBottle.get()) c->actor().damping(10);
    // Poison put in before this event starts the scene at once, with the chuck bottle still the
    // one in use. Put in between "detach" and "attach", it is picked up as the poisoned bottle and
    // the scene starts at the following "detach".
    if (poisonIn()) {
      e.state = 2;
      GetEffectsManager().fade(0, 2, 1);
      // Leaving DRINKING makes the next think() return at its first check, so the cutscene is
      // started once.
      routine = POISONED;
      GetCutsceneDirector().start(19, 7, 30, false);
    }
  }
  // 3. Picked up again: from now on the poisoned one.
  if (m.eventOccured("attach") && poisonIn()) bottleSwapped = true;
}

// --- lines -----------------------------------------------------------------------------------

void Tom::use() {
  EnemyManager& e = *owner;
  if (routine != DRINKING || e.talking) return;
  static const struct {
    Int number;
    Flt seconds;
  } ANSWERS[4] = {{3, 7}, {4, 2}, {5, 6}, {6, 9}};
  e.say(CATEGORY, ANSWERS[lineStep].number, ANSWERS[lineStep].seconds, 0);
  lineStep = (lineStep + 1) % 4;
}

void Tom::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (day == 8 && routine == DRINKING && !e.talking) {
    static const struct {
      Int number;
      Flt seconds;
    } REMARKS[4] = {{3, 8}, {4, 3}, {5, 8}, {6, 8}};
    e.say(CATEGORY, REMARKS[lineStep].number, REMARKS[lineStep].seconds, 0);
    // Tested before the counter moves on, so the profile rises with the first remark. use() does
    // not raise it: if an answer took step 0, the rise waits until the counter comes round to a
    // remark at 0 again.
    if (lineStep == 0) {
      Script::RaiseProfile(PROFILE, 1);
      if (const TriggerObject* gt = grandfatherTrigger.get(); gt && gt->triggered) Script::RaiseProfile(PROFILE, 2);
    }
    lineStep = (lineStep + 1) % 4;
  }
  // Set on every call, even on days when he says nothing, to a moment 10 to 15 seconds ahead.
  e.talkCooldown = Time.time() + Random.f(10, 15);
}

void Tom::hearNoise() { owner->say(CATEGORY, 12, 5, 0); }

// --- death -----------------------------------------------------------------------------------

void Tom::die() {
  if (CSteamAchievements* a = GetGameGlobals().achievements) {
    a->addSuicide();
    a->SetAchievement("ACH_KILL_8");
  }
  // Undoes the freeze from drinking(), so the bottle is a dynamic body again and can drop.
  if (ItemObject* b = poisonedBottle.get()) Script::FreeBody(b->actor());
  owner->state = 1;
}

// --- save ------------------------------------------------------------------------------------

void Tom::save(File& f) { f.putInt(routine); }

Bool Tom::load(File& f) {
  // Read into a local so that a failed read cannot touch the routine. The number is not compared
  // with Routine; an unknown one ends in the default case of update().
  Int r = 0;
  if (!f.get(&r, 4)) return false;
  routine = r;
  return true;
}
