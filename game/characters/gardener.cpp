// Antonio's days: the flower bed before day 5, the lawn of day 9 with the
// mower, the rocks that break it, the mower taken by telekinesis and his
// controlled walk into it (cutscene 21), and the blood after his death.
//
// Index: names and helpers · set-up and the days · update and the routines ·
// think · use · death
#include "characters/gardener.h"

#include "base/text_compare.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/matrix.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/chores.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "ui/inventory.h"

using namespace MV;

extern GameSaves Saves;

// --- names and helpers -----------------------------------------------------------------------

namespace Antonio {
constexpr CChar*  MOWER_SOUND = u"sound/sfx/object_lawnmower.ogg";
constexpr CChar*  BREAK_SOUND = u"sound/sfx/object_lawnmower_break.ogg";
constexpr CChar*  FALL_SOUND = u"sound/sfx/effect_fall_to_grass.ogg";
constexpr CChar*  ITEM_SOUND = u"sound/sfx/ui_item_get.ogg";
constexpr CChar*  DUST_CLOUD = u"obj/particles/dust/largedustcloud.obj";
constexpr CChar*  GRASS = u"Obj/gardener_grass.obj";
constexpr Int     MOW_DAY = 9, JERRY_DAY = 4;
// The script itself sets 0, STATE_DEAD and STATE_STOPPED; for STATE_ACTING, STATE_ACTED and
// STATE_ARRIVED it waits, and they pace the steps in think(), flowerBed() and controlled().
constexpr Int     STATE_DEAD = 1, STATE_STOPPED = 2, STATE_ACTING = 9, STATE_ACTED = 10, STATE_ARRIVED = 17;
constexpr Int     CUTSCENE = 21;
constexpr Int     MOWER_REMOVE_SECONDS = 9;
constexpr Flt     WHISTLE_RANGE = 5, MOWER_HEARD = 10, GREET_RANGE = 3, ROCK_REACH = 0.5f;
constexpr Int     ROCK_POINT = 1; // on "gardener"
constexpr Int     JERRY_CLUE = 9;
constexpr Flt     JERRY_CHORE = 0.4f;
const Color       BLOOD(50, 10, 10, 50);

void Kinematic(ItemObject& it, Bool on) {
  if (it.actor().is()) it.actor().kinematic(on);
}
} // namespace Antonio

void Gardener::say(Int line, Flt seconds) { owner->say(CATEGORY, line, seconds, 0); }

// --- set-up and the days ---------------------------------------------------------------------

void Gardener::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // A name that isn't found leaves its reference empty, so the code below tests each one before
  // using it.
  mower.set(Script::FirstNamed(g.items, "lawnmower"));
  jerryCan.set(Script::FirstNamed(g.items, "jerry_can"));
  rock1.set(Script::FirstTaking(g.usableTriggers, "rock"));
  rock2.set(Script::FirstTaking(g.usableTriggers, "rock2"));
  rock3.set(Script::FirstTaking(g.usableTriggers, "rock3"));
  walkStarted = mowerTaken = greeted = false;
  // Both flags start raised on every day. pushMower() still skips the flower bed routine, and
  // bleed() waits for STATE_DEAD, so bleeding allows one run of blood rounds per set-up.
  pushingMower = bleeding = true;
  bloodTime = bloodCount = 0;
  e.decalKind = 2; // blood
  if (e.mesh) e.mesh->showAll();
  e.spineLookOff = true;
  routine = MOWING;
  // Mind control stays locked until the player has pulled the mower away; the end of action 3 in
  // think() unlocks it.
  e.setMindControllable(false);
}

// Hiding alone would leave the mower's body in the physics world, so the body is frozen too.
// setDay() frees it again for the mowing day.
void Gardener::putMowerAway() {
  ItemObject* m = mower.get();
  if (!m) return;
  m->setAnimating(false);
  m->setHidden(true);
  if (m->actor().is()) Script::FreezeBody(m->actor());
}

// Picks one of three set-ups. Day 9, or any day in the OTHER mode, mows; the remaining days after
// 4 hide him; days up to 4 put him at the flower bed. So day 3 is the bed, day 7 is hidden, and
// day 9 is caught by the first test before the "after 4" test can hide him.
void Gardener::setDay(Int day) {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (day == Antonio::MOW_DAY || Saves.mode == GameSaves::OTHER) {
    e.setInactive(false);
    routine = MOWING;
    e.actionBreak();
    e.setWaypoint(u"gardener");
    // Point 0 is where he stands and point 1 what he looks at. A missing point skips its own step
    // and leaves the rest of the set-up running.
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.faceTowards(*p);
    e.state = 0;
    if (ItemObject* m = mower.get()) {
      m->setHidden(false);
      if (m->actor().is()) Script::FreeBody(m->actor());
      m->setAnimating(true);
    }
    // These two skeleton points are looked up for the mowing set-up alone. pushMower() needs the
    // first and bleed() the second, and both do without when it is null.
    mowerPoint = e.skel.findPoint("LawnMower");
    headPoint = e.skel.findPoint("HeadPoint");
    grass.set(Script::FirstNamed(g.particles, "gardgrass"));
    // Grass that already exists is reused, so calling this again doesn't stack a second effect. A
    // new one starts at the mower, or at his own position if there is no mower.
    if (!grass.valid())
      if (Game::ObjParams* t = Game::ObjParams::_Objs.get(Antonio::GRASS)) {
        ItemObject* m = mower.get();
        grass.set(dynamic_cast<ParticleObject*>(Game::World.objCreateNear(*t, Matrix(1, m ? m->pos() : e.pos()))));
      }
    return;
  }
  if (day > Antonio::JERRY_DAY) {
    routine = FLOWER_BED;
    e.setInactive(true);
    e.noNightRest = true; // the night rule would bring him back
    putMowerAway();
    mowerSound.stop();
    return;
  }
  putMowerAway();
  Script::PlayAction(e, 4, 1, 1, true);
  e.setWaypoint(u"Gardener_flower");
  if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
  if (e.waypoint && e.waypoint->points.elms() > 1) e.faceTowards(e.waypoint->points[1].pos);
  routine = FLOWER_BED;
  // As this isn't STATE_ACTING, the next flowerBed() update starts the gardening action again and
  // turns him to point 1.
  e.state = Antonio::STATE_STOPPED;
}

// --- update and the routines -----------------------------------------------------------------

void Gardener::update() {
  switch (routine) {
    case MOWING: mowing(); break;
    case FLOWER_BED: flowerBed(); break;
    case MOWER_BROKEN: mowerBroken(); break;
    case CONTROLLED: controlled(); break;
    default: break;
  }
  // Runs after the routine and apart from it, so the blood falls whichever routine he died in.
  if (owner->state == Antonio::STATE_DEAD && bleeding) bleed();
}

// Counted in updates: each round falls once, on the fifth update after the
// one before (a sum of tenths compared with 0.5 would slip by an update).
void Gardener::bleed() {
  if (++bloodTime < BLOOD_UPDATES) return;
  bloodTime = 0;
  bloodCount++;
  if (headPoint)
    GetEffectsManager().drops(bloodCount, headPoint->pos, 1, headPoint->dir + Random.vec(5), Antonio::BLOOD, 500, 0.1f);
  // The last round also stops the mower's animation and sound, so the engine outlives him by the
  // length of the bleeding. Clearing the flag keeps update() from coming back here.
  if (bloodCount < BLOOD_ROUNDS) return;
  if (ItemObject* m = mower.get()) m->setAnimating(false);
  mowerSound.stop();
  bleeding = false;
}

// Silent at 5 units or more, in cinematics and while his voice is busy, so a whistle never cuts
// off a line. Called each update, it starts again as soon as the last one ends and the player is
// still near.
void Gardener::whistle() {
  EnemyManager& e = *owner;
  if (e.distToPlayer >= Antonio::WHISTLE_RANGE || GetCameraControl().cinematic || e.voice.playing()) return;
  e.voice.play(Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + "/vo_antonio_whistle.wav", e.pos(), 0.5f,
               false, 1, VOLUME_VOICE);
}

void Gardener::mowing() {
  EnemyManager& e = *owner;
  whistle();
  // Polled each update, so the engine sound is started again whenever it has run out with the
  // player nearer than 10. At 10 or more it fades over 2 instead of stopping short.
  if (!mowerSound.playing() && e.distToPlayer < Antonio::MOWER_HEARD) mowerSound.play(Antonio::MOWER_SOUND, e.pos(), 1, false, 5);
  else if (e.distToPlayer >= Antonio::MOWER_HEARD && mowerSound.playing()) mowerSound.fadeOut(2);
  if (!greeted && e.distToPlayer < Antonio::GREET_RANGE && !GetCameraControl().cinematic) {
    if (!e.talking) say(1, 4);
    Script::RaiseProfile(PROFILE, 1);
    greeted = true;
  }
}

void Gardener::flowerBed() {
  EnemyManager& e = *owner;
  whistle();
  // While the action plays there is nothing to do. When it ends the state changes, and the next
  // update plays it again, which makes the gardening loop.
  if (e.state == Antonio::STATE_ACTING) return;
  Script::PlayAction(e, 4, 1, 1, true);
  if (e.waypoint && e.waypoint->points.elms() >= 2) e.faceTowards(e.waypoint->points[1].pos);
}

// Taken once: the sound would start over on every update it is held.
void Gardener::mowerBroken() {
  ItemObject* m = mower.get();
  // Waits for the player's telekinesis to hold the mower. Setting mowerTaken is the signal for
  // think() to stop carrying it and break off his current action.
  if (mowerTaken || !m || !Script::PowerHolds(m)) return;
  m->setAnimating(true);
  mowerTaken = true;
  Script::RaiseProfile(PROFILE, 3);
  mowerSound.play(Antonio::MOWER_SOUND, owner->pos(), 1, false, 5);
  if (!owner->talking) say(3, 6);
}

// Reached once mind control is unlocked. The first update in STATE_ARRIVED sends him to a spot
// beside the mower; later ones wait until no action runs, then turn him to it and start the
// cutscene. Without walkStarted each update would order the walk anew.
void Gardener::controlled() {
  EnemyManager& e = *owner;
  if (e.state != Antonio::STATE_ARRIVED) return;
  mowerTaken = false;
  ItemObject* m = mower.get();
  if (!m) return;
  if (!walkStarted) {
    walkStarted = true;
    e.moveTo(m->pos() - m->matrix().y, true);
    return;
  }
  if (e.action != Game::ACTION_NONE) return;
  e.faceTowards(m->pos());
  // Started once: the director's start begins the scene anew.
  CutsceneDirector& d = GetCutsceneDirector();
  if (d.number != Antonio::CUTSCENE) d.start(Antonio::CUTSCENE, 23, 30, false);
}

// --- think -----------------------------------------------------------------------------------

void Gardener::rocks() {
  EnemyManager&  e = *owner;
  UsableTrigger* r[3] = {rock1.get(), rock2.get(), rock3.get()};
  // All three triggers must exist, since r[0] gives the place and the loops below use every entry
  // without a test. One active trigger is enough to break the mower.
  if (!r[0] || !r[1] || !r[2] || routine != MOWING) return;
  if (!r[0]->isActive() && !r[1]->isActive() && !r[2]->isActive()) return;
  ItemObject* m = mower.get();
  // Distance is measured to the first trigger, whichever one is active. With point 1 as his
  // previous waypoint, a mower 0.4 away breaks, while at 0.6 the test waits for a later frame.
  if (e.prevPointIndex != Antonio::ROCK_POINT || !m || Dist(m->pos(), r[0]->pos()) > Antonio::ROCK_REACH) return;
  if (ParticleObject* gr = grass.get()) gr->fade(1);
  Str text;
  GetStoryScreen().showSubtitleFor(GetLocalization().text(text, CATEGORY, 2, &e), 2);
  for (UsableTrigger* t : r)
    if (t->isActive())
      if (ItemObject* stone = t->target.get(); stone && stone->actor().is())
        stone->actor().active(true).addForce(Random.vec(0.1f, 0.2f));
  // The walk is broken off before the new routine and action 1 are set, so the old action can't
  // run on over them.
  e.actionBreak();
  m->setAnimating(false);
  m->weight = 4;
  routine = MOWER_BROKEN;
  e.voice.stop();
  mowerSound.play(Antonio::BREAK_SOUND, m->pos(), 1, false, 1);
  e.state = Antonio::STATE_STOPPED;
  e.playAction(1, 0, false, 3, true, Vec(0, 0, 0), 1);
  e.actionEnd = false;
  Script::RaiseProfile(PROFILE, 2);
  e.standingChoice = 1; // idle
  for (UsableTrigger* t : r) t->removeRequest = true;
  // With the references empty, think() no longer calls rocks(), so the mower breaks once.
  rock1.clear(), rock2.clear(), rock3.clear();
}

// Ties the mower to the skeleton's "LawnMower" point every frame, so it follows his animation,
// including the fall in action 1. It ends when that action is over, when the mower is taken or
// when he has a ragdoll.
void Gardener::pushMower() {
  EnemyManager& e = *owner;
  if (!pushingMower || routine == FLOWER_BED) return;
  ItemObject* m = mower.get();
  if (!m) {
    // Searches again after the reference was lost; a mower found now is moved from the next frame
    // on.
    mower.set(Script::FirstNamed(GetGameGlobals().items, "lawnmower"));
    return;
  }
  if (!mowerPoint || e.ragdoll.is()) return;
  const Matrix at(*mowerPoint);
  m->matrix(at);
  if (ParticleObject* gr = grass.get()) {
    gr->matrix(at);
    const Matrix me = e.matrix();
    // The clippings fly against his z axis and drift along his x axis, recomputed each frame so
    // that they turn with him.
    gr->particles().vel_constant = me.z * -4;
    gr->particles().accel = me.x * 2;
  }
  mowerSound.pos(m->pos());
  // A kinematic body is not moved by gravity or collisions, which would otherwise fight the
  // position set here each frame.
  Antonio::Kinematic(*m, true);
}

// The steps run in order each frame: rocks() may change the routine, pushMower() places the mower,
// and the later steps read that result. The actions go 1, then 5, then 6, and 3 once the mower is
// taken.
void Gardener::think() {
  EnemyManager& e = *owner;
  // 1.
  if (rock1.valid() && rock2.valid() && rock3.valid()) rocks();
  // 2.
  pushMower();
  // 3.
  ItemObject* m = mower.get();
  // The fall's sound and dust wait for the animation's own "dust" event, so they match the moment
  // of impact. With the mower at y 1, the first cloud appears at y 0.25.
  if (routine == MOWER_BROKEN && e.state == Antonio::STATE_ACTING && e.currentAction() == 1 && m &&
      e.mainMotion.eventOccured("dust")) {
    SoundPlay(Antonio::FALL_SOUND, m->pos(), 2, 5);
    if (Game::ObjParams* t = Game::ObjParams::_Objs.get(Antonio::DUST_CLOUD)) {
      const Matrix mm = m->matrix();
      const Vec    low = m->pos() - Vec(0, 0.75f, 0);
      Game::World.objCreateNear(*t, Matrix(t->scale(), low));
      Game::World.objCreateNear(*t, Matrix(t->scale(), low + mm.y + mm.z));
    }
  }
  // 4.
  if (mowerTaken) {
    pushingMower = false;
    // If the mower is taken during action 1, nothing is interrupted: that action finishes, step 5
    // starts action 5, and the next frame changes it to 3.
    if (e.currentAction() == 6 || e.currentAction() == 5) Script::PlayAction(e, 3, 100, 1);
  }
  // 5.
  if (e.state != Antonio::STATE_ACTED) return;
  const Int done = e.currentAction();
  if (done == 1) {
    pushingMower = false;
    e.playAction(5, 0, false, 1, true, Vec(0, 0, 0), 1);
    e.actionEnd = false;
  } else if (done == 5) {
    e.playAction(6, 0, true, 100, true, Vec(0, 0, 0), 1);
    e.actionEnd = false;
  } else if (done == 3) {
    e.standingChoice = 1;
    // Leaving STATE_ACTED keeps this branch from running again next frame. controlled() now waits
    // for STATE_ARRIVED.
    e.state = Antonio::STATE_STOPPED;
    routine = CONTROLLED;
    e.setMindControllable(true);
  }
}

// --- use -------------------------------------------------------------------------------------

void Gardener::use() {
  EnemyManager& e = *owner;
  if (routine != MOWING && routine != FLOWER_BED) return;
  Inventory&  inv = GetInventory();
  ItemObject* held = inv.heldItem();
  ItemObject* can = jerryCan.get();
  // Compares ids, so it takes this very can and no other item. It comes before the talking test,
  // so he accepts the can even in the middle of a line.
  if (held && can && held->id() == can->id()) {
    say(5, 3);
    GetChores().add(Antonio::JERRY_CHORE, Antonio::JERRY_CLUE);
    // The item is still used after the drop, so dropping must not destroy it.
    inv.dropHeldItem();
    held->markUsed();
    SoundPlay(Antonio::ITEM_SOUND, 0.5f);
    return;
  }
  if (e.talking) return;
  const Int day = GetWorldTime().day;
  if (day == Antonio::JERRY_DAY && can) say(4, 8);
  else if (day == Antonio::MOW_DAY) say(1, 2);
}

// --- death -----------------------------------------------------------------------------------

void Gardener::die() {
  EnemyManager& e = *owner;
  if (CSteamAchievements* a = GetGameGlobals().achievements) {
    a->addSuicide();
    a->SetAchievement("ACH_KILL_9");
    a->SetAchievement("ACH_LEVEL_MC");
  }
  e.skel.clear();
  // The ragdoll is validated before its damping is set and enabled last, after his own speed is
  // cleared.
  e.ragdollValidate();
  e.ragdoll.damping(100);
  e.ctrl.actor.vel(Vec(0, 0, 0)); // the ragdoll takes the pose at rest
  e.ragdollEnable();
  // Starts the bleeding in update(); the mower's removal time of 9 seconds is set alongside it.
  e.state = Antonio::STATE_DEAD;
  if (ItemObject* m = mower.get()) m->setRemoveTime(Antonio::MOWER_REMOVE_SECONDS);
  Script::RaiseProfile(PROFILE, 4);
}
