// Gene's day: the introduction, his chair with the glass before the
// television, the matches he asks for, the walk to the oven for a light and
// back, the gas that turns that walk into cutscene 6, and his lines.
//
// Index: tables · set-up and days · the routines · every frame · talk · events and death
#include "characters/guest01.h"

#include "base/app.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_states.h"
#include "frame/steam_achievements.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/usable_animated.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

namespace {
// --- tables ----------------------------------------------------------------------------------
constexpr CChar8* CHAIR = "geneChair";
// Distance to the oven is measured from the oven item, distance to the chair from point 0 of his
// waypoint. Both count together with the last waypoint point he reached.
constexpr Flt     NEAR_OVEN = 3, NEAR_CHAIR = 3;

// His lines (category 3) by what he says them for.
enum Line : Int {
  LINE_AT_OVEN = 4,   // arriving at the oven
  LINE_ASK_FIRST = 5, // asking for the matches the first time
  LINE_ASK_AGAIN = 6, // asking after a trip
  LINE_LIT = 8,       // after the light
  LINE_TV_OFF = 9,    // the television is off
  LINE_NOISE = 12,
};

// The events of his light (action 1) and what each does.
enum LightEffect { SMOKE, OVEN_FLAME, CIGARETTE_SHOWN, CIGARETTE_HIDDEN };
// think tests each row on its own, so two events falling in one update both take effect, in table
// order.
const struct {
  CChar8*     event;
  LightEffect effect;
} LIGHT_EVENTS[] = {
    {"smoke", SMOKE}, {"light", OVEN_FLAME}, {"showCig", CIGARETTE_SHOWN}, {"hideCig", CIGARETTE_HIDDEN}};
constexpr Int SMOKE_SLOT = 4, FLAME_SLOT = 8;
// Shared by the flame particles and the light, which keeps the glow on the flame.
constexpr Flt FLAME_RISE = 0.4f; // above the oven's position
} // namespace

// --- set-up and days -------------------------------------------------------------------------

void Guest01::setup() {
  GameGlobals& g = GetGameGlobals();
  gas.set(Script::FirstNamed(g.particles, "Gas"));
  gasOven.set(Script::FirstNamed(g.usableAnimated, "gasOven"));
  tv.set(Script::FirstNamed(g.usableAnimated, "diningtv"));
  glass.set(Script::FirstNamed(g.items, "guestglass"));
  matches.set(Script::FirstNamed(g.items, "matches"));
  oven.set(Script::FirstNamed(g.items, "Oven"));
  routine = SEATED;
  idleLine = asks = 0;
  askTime = 0;
  tvRemarked = gasOn = matchesTaken = introPending = false;
  if (ParticleObject* p = gas.get()) p->setEnabled(false);
  if (owner->mesh) owner->mesh->show("head").hide("cigarette").hide("burnhead");
  if (ItemObject* it = glass.get()) it->actor().kinematic(true);
}

void Guest01::setDay(Int day) {
  EnemyManager& e = *owner;
  const Bool    otherWorld = Saves.mode == GameSaves::OTHER;
  if (day <= 1) {
    if (otherWorld) return;
    e.setInactive(true);
    e.noNightRest = true;
    // The matches stay hidden until setState(1) shows them, so they can't start his asking before
    // the introduction has handed over.
    if (ItemObject* m = matches.get()) m->setHidden(true);
    if (ParticleObject* p = gas.get()) p->setEnabled(false);
    e.decalKind = 0;
  } else if (day == 2) {
    // Used only when off. A dark screen on his first day would set off the complaint in update at
    // once.
    if (UsableAnimated* t = tv.get(); t && !t->on) t->use(1);
    Script::RaiseProfile(PROFILE, 1);
    e.noNightRest = true;
    e.setInactive(false);
    // The cutscene isn't started here: update waits until no other cinematic is running. Until
    // setState(1) makes him SEATED, INTRO matches no branch in update, so no routine moves him.
    introPending = true;
    routine = INTRO;
  } else if (otherWorld) {
    routine = SEATED;
  }
}

// --- the routines ----------------------------------------------------------------------------

void Guest01::update() {
  EnemyManager& e = *owner;
  const Flt     now = Time.time();
  // 1. One complaint while the television is off, until it is on again.
  if (UsableAnimated* t = tv.get()) {
    if (t->on) {
      // Arms the remark again, so each time the television goes off brings one complaint.
      tvRemarked = false;
    } else if (!tvRemarked && !e.talking) {
      e.say(CATEGORY, LINE_TV_OFF, 5, 0);
      tvRemarked = true;
      e.talkCooldown = now + Random.f(8, 15);
    }
  }
  // 2.
  if (e.state == EnemyManager::STATE_CUTSCENE) return;
  // 3.
  if (routine == SEATED) seated();
  else if (routine == TO_OVEN) toOven();
  else if (routine == BACK) back();
  // 4.
  if (introPending && !GetCameraControl().cinematic) {
    GetCutsceneDirector().start(5, 7, 30, false);
    introPending = false;
  }
}

// Until the matches are taken he is put back in his chair whenever he is out of it (state 26 is
// sitting). Afterwards that step is off, or it would fight the walk to the oven, and back() has to
// seat him itself.
void Guest01::seated() {
  EnemyManager& e = *owner;
  const Flt     now = Time.time();
  // 1.
  if (!matchesTaken && e.state != 26) {
    e.ctrl.actor.kinematic(false);
    e.useChair(CHAIR);
  }
  // 2.
  if (ItemObject* m = matches.get(); !matchesTaken && m && m->inInventory) {
    // A latch: it stays set even if the matches leave the inventory. The first request comes 5
    // seconds later, and asks = 2 marks it as the first.
    matchesTaken = true;
    askTime = now + 5;
    Script::RaiseProfile(PROFILE, 2);
    asks = 2;
  }
  // 3.
  if (matchesTaken && now > askTime) {
    if (!e.talking) e.say(CATEGORY, asks == 2 ? LINE_ASK_FIRST : LINE_ASK_AGAIN, 10, 0);
    if (e.consumeSignal()) {
      asks++;
      idleLine = 0;
      // State 0 is what toOven takes as free to act on arrival. The walk itself is ordered there,
      // on the next update.
      e.state = 0;
      routine = TO_OVEN;
    }
  }
}

// Runs in stages told apart by the state: walking, arrival in state 0, the light playing (nothing
// to do here, think handles its events), and state 10 once it is over. Without an oven item the
// arrival test can't pass.
void Guest01::toOven() {
  EnemyManager& e = *owner;
  const Flt     now = Time.time();
  ItemObject*   o = oven.get();
  if (e.prevPointIndex == 1 && o && Dist(e.pos(), o->pos()) < NEAR_OVEN) {
    // 1.
    if (e.state == 0) {
      // Only the remark depends on the cooldown; the light or the cutscene below goes ahead either
      // way.
      if (now > e.talkCooldown && !e.talking) {
        e.talkCooldown = now + 20;
        e.say(CATEGORY, LINE_AT_OVEN, 10, 0);
      }
      // The gas is looked at only on arrival. If it comes on while he is already lighting up, he
      // finishes, walks back, and cutscene 6 waits for his next visit.
      if (gasOn) {
        GetCutsceneDirector().start(6, 7, 30, false);
        e.actionBreak();
        e.state = 2;
        // No branch in update handles CUTSCENE, so the visit can't start twice.
        routine = CUTSCENE;
      } else {
        Script::PlayAction(e, 1, 1, 1);
        e.faceTowards(o->pos());
      }
    }
    // 2.
    if (e.state == 10) {
      if (!e.talking) e.say(CATEGORY, LINE_LIT, 10, 0);
      e.talkCooldown = now + 5;
      // Aims him at point 0 before the routine changes, and state 0 below lets back() recognise
      // his arrival.
      e.setWaypointIndex(0);
      routine = BACK;
      e.state = 0;
      if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.moveTo(*p, true);
    }
  } else if (e.action == Game::ACTION_NONE) {
    // Ordered only when no action is running, so a walk under way isn't restarted on every update.
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.moveTo(*p, true);
  }
}

void Guest01::back() {
  EnemyManager& e = *owner;
  if (e.prevPointIndex == 0 && e.distanceToPoint(0) < NEAR_CHAIR && e.state == 0) {
    // The next request comes 40 seconds after he sits down, against 5 after the matches were
    // taken. The trips repeat for as long as the gas stays off.
    askTime = Time.time() + 40;
    e.useChair(CHAIR);
    asks = 3;
    routine = SEATED;
  } else if (e.action == Game::ACTION_NONE) {
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.moveTo(*p, true);
  }
}

// --- every frame -----------------------------------------------------------------------------

void Guest01::think() {
  EnemyManager& e = *owner;
  if (e.state == EnemyManager::STATE_CUTSCENE) return;
  // 1. The glass in his hand while he sits with it.
  if (e.state == 26 && e.chairMotion.eventBetween("attach", "detach")) {
    // The glass is moved with his hand only between these two events of the chair animation. setup
    // made its body kinematic, so physics doesn't pull it away.
    if (!e.hasHandPoint || !e.handPoint) Exit("Handpoint missing from guest");
    if (ItemObject* g = glass.get()) g->matrix(Matrix().setPosDir(e.handPoint->pos, e.handPoint->dir, Vec(0, 1, 0)));
  }
  // 2. The gas comes on once the oven has had all it needs.
  if (ItemObject* o = oven.get(); routine != CUTSCENE && !gasOn && o && o->allUsesDone) {
    if (ParticleObject* p = gas.get()) p->setEnabled(true);
    // Set once, so the particles aren't enabled on every call. The oven's uses stay done, and
    // without this flag the gas would come back on after die() stops it.
    gasOn = true;
  }
  // 3. The light at the oven.
  if (e.state == 9 && e.currentAction() == 1) {
    ItemObject*     o = oven.get();
    EffectsManager& fx = GetEffectsManager();
    for (const auto& ev : LIGHT_EVENTS) {
      if (!e.mainMotion.eventOccured(ev.event)) continue;
      switch (ev.effect) {
        case SMOKE:
          // Stays forced until the hideCig event clears it.
          e.breathForced = true;
          fx.particlesAt(SMOKE_SLOT, e.headPos() + e.matrix().z * 0.2f, u"cigaretteSmoke.particle", true, Vec(0, 0, 0));
          break;
        case OVEN_FLAME:
          if (o) fx.particlesAt(FLAME_SLOT, o->pos() + Vec(0, FLAME_RISE, 0), u"ovenlight.particle", true, Vec(0, 0, 0));
          break;
        case CIGARETTE_SHOWN:
          if (e.mesh) e.mesh->show("cigarette");
          break;
        case CIGARETTE_HIDDEN:
          e.breathForced = false;
          if (e.mesh) e.mesh->hide("cigarette");
          break;
      }
    }
    // A light is added on each call between the two events, with a strength drawn afresh from 7.2
    // to 8.8, which makes it flicker.
    if (o && e.mainMotion.eventBetween("light", "lightOut"))
      LightSqr(8 * Random.f(0.9f, 1.1f), o->pos() + Vec(0, FLAME_RISE, 0), Vec(1, 0.5f, 0), 0, 0.5f).add(1, nullptr);
  }
  // 4.
  if (ItemObject* m = matches.get(); m && m->inInventory) Script::RaiseProfile(PROFILE, gasOn ? 4 : 3);
}

// --- talk ------------------------------------------------------------------------------------

void Guest01::idleTalk(Int /*day*/) {
  // What he says depends on where he is: seated, walking back, on a trip to the oven, or none of
  // these. idleLine is shared by these cases and by use(), so each resets it when it is past its
  // own range.
  EnemyManager& e = *owner;
  if (e.talking) return;
  if (e.state == 26) {
    if (idleLine >= 3) idleLine = 0;
    e.say(CATEGORY, ++idleLine, 6, 0);
  } else if (routine == BACK) {
    e.say(CATEGORY, Random(2, 3), 6, 0);
  } else if (asks >= 3) {
    if (idleLine >= 4) idleLine = 0;
    e.say(CATEGORY, 5 + idleLine++, 6, 0);
  } else {
    e.say(CATEGORY, Random(1, 4) == 4 ? LINE_ASK_FIRST : Random(10, 11), 6, 0);
  }
  e.talkCooldown = Time.time() + Random.f(10, 25);
}

void Guest01::use() {
  EnemyManager& e = *owner;
  if (e.talking || Time.time() < e.talkCooldown) return;
  if (e.state == 26) {
    // With the player's power in use he says nothing, yet the cooldown below still starts.
    if (Player* p = GetPlayer(); p && p->power == 0) e.say(CATEGORY, Random(1, 3), 5, 0);
  } else {
    if (idleLine >= 4) idleLine = 0;
    if (Random(1, 4) < 3) e.say(CATEGORY, Random(10, 11), 5, 0);
    else e.say(CATEGORY, 5 + idleLine, 5, 0);
    idleLine++;
  }
  e.talkCooldown = Time.time() + Random.f(8, 15);
}

void Guest01::hearNoise() {
  EnemyManager& e = *owner;
  // A noise while he already waits keeps the state the first wait returns
  // to: waiting on a wait would hold him in it for good.
  if (e.state != 26) e.setWaitState(3, e.state == 14 ? e.nextState : e.state);
  // Said even from the chair, where the noise doesn't make him wait, and without checking whether
  // he is already talking.
  e.say(CATEGORY, LINE_NOISE, 5, 0);
}

// --- events and death ------------------------------------------------------------------------

void Guest01::setState(Int event) {
  if (event != 1) return;
  EnemyManager& e = *owner;
  // Point 0 is where he is put and point 1 the way he faces, hence the need for two. Without them
  // he stays where he is, but the rest still happens.
  if (Game::Waypoint* w = Game::World.findWaypoint(u"guest01"); w && w->points.elms() >= 2) {
    e.actionBreak();
    e.teleport(w->points[0].pos);
    e.faceTowards(w->points[1].pos);
  }
  ItemObject* m = matches.get();
  if (!m) Exit("Could not find matches");
  m->setHidden(false);
  // With the matches not yet taken, the next run of seated() sends him to his chair.
  routine = SEATED;
}

void Guest01::die() {
  EnemyManager& e = *owner;
  if (ParticleObject* p = gas.get()) p->stop(true);
  if (UsableAnimated* u = gasOven.get()) u->playUsed();
  e.state = 1;
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement("ACH_KILL_2");
}
