// Mary's day: the mopping round with the thermostat kept off, the fridge
// locked with the padlock and the thermostat's cutscene, the next day's
// death in the kitchen, her lines and the first hints of the day.
//
// Index: helpers · set-up and talk · the routines · the next day · death
#include "characters/maid01.h"

#include "base/app.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/player.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
constexpr CChar8* MOP_SOUND = "sound/sfx/sfx_mopping.wav";
constexpr CChar8* LUTE = "lute";           // her mesh part shown while she mops at point 5
constexpr Int     MOP_POINT = 5;           // the point she mops at
constexpr Int     LOCK_POINT = 3;          // the lock counts once she is past it
constexpr Int     KITCHEN_POINT = 4;       // where the cutscene and the next day place her
constexpr Int     IDLE_LINES[5] = {1, 2, 3, 4, 6}; // by lineCount

ItemObject* HeldItem() { return GetInventory().heldItem(); }
} // namespace

// --- set-up and talk -------------------------------------------------------------------------

void Maid01::setup() {
  GameGlobals& g = GetGameGlobals();
  mopSound.stop();
  routine = MOPPING;
  thermostat.set(Script::FirstNamed(g.usableAnimated, "thermostat"));
  gasOven.set(Script::FirstNamed(g.usableAnimated, "gasOven"));
  // Every body with this name is frozen, while the reference above keeps the first one, which
  // die() frees again.
  Script::EachNamed(g.usableAnimated, "gasOven", [](UsableAnimated& u) { Script::FreezeBody(u.actor()); });
  fridge.set(Script::LastNamed(g.doors, "fridge"));
  padlock.set(Script::FirstNamed(g.items, "padlock"));
  padlockHinted = died = false;
  lineCount = 0;
  owner->decalKind = 1; // ice
  if (owner->mesh) owner->mesh->hide(LUTE);
  owner->noNightRest = true;
}

void Maid01::use() {
  EnemyManager& e = *owner;
  if (Time.time() < e.talkCooldown) return;
  if (lineCount == 0) {
    if (e.talking) return;
    e.say(CATEGORY, 1, 5, 0);
    SetProfileProgress(PROFILE, 1, true);
    lineCount++;
  } else if (!e.talking) {
    e.say(CATEGORY, Random(2, 4), 4, 0);
  }
}

void Maid01::idleTalk(Int /*day*/) {
  if (routine == NEXT_DAY || routine == PADLOCK_AWAY) return;
  owner->say(CATEGORY, IDLE_LINES[lineCount], 5, 0);
  lineCount = (lineCount + 1) % 5;
  owner->talkCooldown = Time.time() + Random.f(8, 15);
}

void Maid01::hearNoise() {
  if (routine != PADLOCK_AWAY) owner->say(CATEGORY, 5, 5, 0);
}

void Maid01::setDay(Int day) {
  if (day != 0) return;
  // The next day starts from here only if the player's day start is already done. Otherwise the
  // call changes nothing.
  if (Player* p = GetPlayer(); p && p->dayStartDone) setState(1);
}

// --- the routines ----------------------------------------------------------------------------

void Maid01::update() {
  // Below, one branch at most runs per update, so a routine changed inside it takes effect on the
  // next update.
  if (owner->state == EnemyManager::STATE_CUTSCENE) return;
  if (routine == MOPPING) mop();
  else if (routine == FRIDGE_LOCKED) waitForThermostat();
  else if (routine == NEXT_DAY) nextDay();
}

void Maid01::mop() {
  EnemyManager& e = *owner;
  ItemObject*   lock = padlock.get();
  // 1. The padlock in the hand, once.
  if (!padlockHinted && lock && HeldItem() && HeldItem()->id() == lock->id()) {
    SetProfileProgress(PROFILE, 2, true);
    GetDayProgress().showHint(4);
    // The flag is cleared only in setup(), so picking the padlock up again neither repeats the
    // hint nor sets the progress back to 2.
    padlockHinted = true;
  }
  // 2.
  if (e.state == 9 && !mopSound.playing()) mopSound.play(MOP_SOUND, e.pos(), 1, false, 1, VOLUME_FX);
  // 3.
  if (e.state == 10) e.state = 0;
  // A finished action (10) has just been turned into 0 above, so this can be true again in the
  // same update while 5 is still her last point.
  if (e.state == 0 && e.prevPointIndex == MOP_POINT) {
    e.playAction(2, 5, true, 100, false, Vec(0, 0, 0), 1);
    if (e.mesh) e.mesh->show(LUTE);
  }
  // 4.
  DoorsObject* f = fridge.get();
  // The door must be shut as well as locked, and she must be past point 3: a last point of 4 or 5
  // counts, 3 does not.
  if (f && f->isClosed() && f->locked && e.prevPointIndex > LOCK_POINT) {
    GetDayProgress().showHint(7);
    routine = FRIDGE_LOCKED;
    // Leaving here skips step 5, which would work the thermostat again. From now on it has to stay
    // on for the cutscene.
    return;
  }
  // 5.
  if (UsableAnimated* t = thermostat.get(); t && t->on) {
    t->use(1);
    if (!e.talking && routine != PADLOCK_AWAY) e.say(CATEGORY, 7, 3, 0);
  }
}

void Maid01::waitForThermostat() {
  EnemyManager& e = *owner;
  if (mopSound.playing()) mopSound.stop();
  DoorsObject* f = fridge.get();
  // An unlocked fridge sends her back to mopping. The null test also covers f->pos() further down.
  if (!f || !f->locked) {
    routine = MOPPING;
    return;
  }
  ItemObject* lock = padlock.get();
  if (lock && GetProfileProgress(PROFILE) < 0.5f) Script::FreezeBody(lock->actor());
  UsableAnimated* t = thermostat.get();
  if (!t || !t->on) return;
  if (e.mesh) e.mesh->hide(LUTE);
  e.state = 2;
  e.actionBreak();
  // The teleport needs point 4 to exist. With a shorter waypoint she stays where she is and only
  // turns to the fridge.
  if (e.waypoint && e.waypoint->points.elms() > KITCHEN_POINT) e.teleport(e.waypoint->points[KITCHEN_POINT].pos);
  e.faceTowards(f->pos());
  SetProfileProgress(PROFILE, 3, true);
  // update() has no branch for CUTSCENE, so the cutscene below is started once.
  routine = CUTSCENE;
  if (lock) Script::FreezeBody(lock->actor());
  GetCutsceneDirector().start(3, 9, 30, false);
  GetDayProgress().showHint(0);
}

void Maid01::think() {
  if (owner->state == EnemyManager::STATE_CUTSCENE || routine == PADLOCK_AWAY) return;
  DayProgress& dp = GetDayProgress();
  Player*      p = GetPlayer();
  DoorsObject* f = fridge.get();
  // The hints form a chain: moving leads from 2 to 3, the drop key from 4 to 5, and a fridge that
  // is not open from 5 to 6.
  if (p && dp.hint == 2 && (KeyOn(p->keyForward) || KeyOn(p->keyBack) || KeyOn(p->keyLeft) || KeyOn(p->keyRight)))
    dp.showHint(3);
  if (p && dp.hint == 4 && KeyOn(p->keyDrop)) dp.showHint(5);
  // A missing fridge counts as not opened, so the hint still moves on.
  if (dp.hint == 5 && !(f && f->isOpened())) dp.showHint(6);
  // Taking the padlock back unlocks the fridge, and waitForThermostat() then returns her to
  // mopping.
  if (ItemObject* lock = padlock.get(); f && f->locked && lock && lock->inInventory) f->unlock();
}

// --- the next day ----------------------------------------------------------------------------

void Maid01::setState(Int event) {
  if (event != 1) return;
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  GetWorldTime().setTime(1, 30, false, false);
  e.noNightRest = true;
  e.setInactive(false);
  if (Player* p = GetPlayer()) {
    p->resetForNewDay();
    p->wakeUpInRoom();
  }
  e.behaviorType = 2;
  e.actionBreak();
  for (Int i = 0; i < g.doors.elms(); i++) {
    DoorsObject& d = g.doors[i];
    if (Equal(d.name()(), "yellow01") || Equal(d.name()(), "kitchen")) {
      // Both are cleared: unlock() deals with the lock, while nightClosed is a separate flag on
      // the door.
      d.nightClosed = false;
      d.unlock();
    }
  }
  ItemObject* lock = padlock.get();
  if (DoorsObject* f = fridge.get()) f->use(lock);
  if (lock) {
    Script::FreeBody(lock->actor());
    // Kinematic after being freed, so gravity and pushes do not move the padlock.
    lock->actor().kinematic(true);
  }
  Game::Waypoint* w = Game::World.findWaypoint(u"maid01");
  // Points 3 and 4 are both read below, so the waypoint needs at least five points. Anything less
  // ends the program.
  if (!w || w->points.elms() <= KITCHEN_POINT) Exit("ERROR:12309 \n Maid01 waypoint is not set yet");
  e.teleport(w->points[KITCHEN_POINT].pos);
  e.faceTowards(w->points[KITCHEN_POINT - 1].pos);
  e.actionBreak();
  e.state = 2;
  // From the next update on nextDay() takes over, and it brings about her death.
  routine = NEXT_DAY;
  e.hearing = false;
  e.faceTowards(e.pos() + Vec(0, 0, 1));
}

void Maid01::nextDay() {
  ItemObject* lock = padlock.get();
  // Set on each update while the padlock is held, which does no harm as the value is the same.
  if (lock && HeldItem() == lock) SetProfileProgress(PROFILE, 4, true);
  if (lock && lock->putAwayFlag) {
    owner->state = 1;
    // The last stage: update() has no branch for it, and think(), idleTalk() and hearNoise() do
    // nothing in it.
    routine = PADLOCK_AWAY;
    return;
  }
  // She dies once the camera is no longer cinematic. The routine stays NEXT_DAY afterwards, so
  // died is what keeps die() from running on every update.
  if (!GetCameraControl().cinematic && !died) {
    die();
    died = true;
  }
}

// --- death -----------------------------------------------------------------------------------

void Maid01::die() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (mopSound.playing()) mopSound.stop();
  // The whole list is searched, as several objects may share the name. The loop below does the
  // same for the pizza.
  for (Int i = 0; i < g.particles.elms(); i++)
    if (Equal(g.particles[i].name(), "foodsteam")) g.particles[i].stop(true);
  for (Int i = 0; i < g.statics.elms(); i++)
    if (Equal(g.statics[i].name()(), "pizza")) g.statics[i].visible(false);
  e.animOff = true;
  Script::GoLimp(e);
  // Undoes the freeze that setup() put on the oven.
  if (UsableAnimated* oven = gasOven.get()) Script::FreeBody(oven->actor());
}
