// Jovita's days: out of play, the dusting walk with the photo scene, the
// balcony and her dive, the food service with the tray and the basket, the
// day-6 pose by the butler, her lines, her save and her death.
//
// Index: constants and tables · helpers · set-up and days · the update ·
// the routines · the frame · talk · death · save
#include "characters/maid02.h"

#include "animation/animation.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/journal.h"

using namespace MV;

// --- constants and tables --------------------------------------------------------------------

// The file's own helpers, named apart from the other scripts' in a
// unity build; its constants are the class's.
namespace Jovita {
// Her idle lines by day: line idleLine + first for that long; wrapFirst:
// idleLine wraps from 2 to 0 before the line, else after it advances.
struct IdleRow {
  Int  day, first;
  Flt  seconds;
  Bool wrapFirst;
};
// On days 4, 5 and 7 two lines alternate. Day 4 says 4 and 5, and idleLine returns to 0 right
// after the second. Day 5 says 6 and 7, idleLine rests at 2, and the next call wraps it to 0
// before saying 6 again.
const IdleRow IDLE_LINES[] = {{4, 4, 6, false}, {5, 6, 9, true}, {7, 9, 8, true}};

// A matrix at the point from two of its axes.
Matrix PointMatrix(const OrientP& p, const Vec& dir, const Vec& up) {
  Matrix m;
  m.setPosDir(p.pos, dir, up);
  return m;
}
// A trigger that was not found counts as inactive, so the puzzle cannot be complete without it;
// Placed treats a missing item the same way.
Bool Active(const UsableTrigger* t) { return t && t->isActive(); }
Bool Placed(const ItemObject* it) { return it && it->placed; }
void SetWalkAnim(EnemyManager& e, CChar* path) {
  // The walk entry is overwritten either way: without a skeleton or the animation it becomes null,
  // and the former clip does not stay.
  e.skelAnimCache.walk = e.skel.skeleton() && Animations.get(path) ? e.skel.findSkelAnim(path) : nullptr;
}
} // namespace Jovita

// --- helpers ---------------------------------------------------------------------------------

Bool Maid02::at(Int n) const { return owner->prevPointIndex == n; }

void Maid02::say(Int line, Flt seconds) { owner->say(CATEGORY, line, seconds, 0); }

void Maid02::putTrayBack() {
  if (ItemObject* t = tray.get()) t->pos(trayHome);
}

// The tray held at her point "tray" (its second axis forward, its first up).
void Maid02::holdTray() {
  ItemObject* t = tray.get();
  if (t && trayHold) t->matrix(Jovita::PointMatrix(*trayHold, trayHold->perp, trayHold->dir));
}

// Waypoint "Maid02foodloop" from point `point`, serving.
void Maid02::startService(Int point) {
  // Only the waypoint and the routine change here. Callers who want her on the spot teleport her
  // afterwards, because they look the point up in e.waypoint, which this call has just replaced.
  EnemyManager& e = *owner;
  routine = FOOD_SERVICE;
  e.actionBreak();
  e.setWaypoint("Maid02foodloop");
  e.setWaypointIndex(point);
  serving = true;
}

// --- set-up and days -------------------------------------------------------------------------

void Maid02::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1. props, triggers and the one she serves
  duster.set(Script::FirstNamed(g.items, "duster"));
  tray.set(Script::FirstNamed(g.items, "tray"));
  basket.set(Script::FirstNamed(g.items, "bBasket"));
  if (ItemObject* t = tray.get()) {
    // The food is hidden until she picks the tray up at point 14 of the service; it is hidden
    // again at the table.
    if (t->mesh()) t->mesh()->hide(PLATES);
    Script::FreezeBody(t->actor());
    // putTrayBack returns the tray to this position on day 5 and at the end of each service round,
    // so it has to be read before she first carries the tray.
    trayHome = t->pos();
  }
  balconyCamera.set(Script::FirstNamed(g.cutsceneCams, "maid02"));
  padlock.set(Script::FirstNamed(g.items, "padlock"));
  ratPoison.set(Script::FirstNamed(g.items, "ratpoison"));
  photoTrigger.set(Script::LastTaking(g.usableTriggers, "puzzlePhoto"));
  poisonTrigger.set(Script::LastTaking(g.usableTriggers, "ratpoison"));
  padlockTrigger.set(Script::LastTaking(g.usableTriggers, "padlock"));
  if (UsableTrigger* t = poisonTrigger.get()) t->disabled = false;
  if (UsableTrigger* t = padlockTrigger.get()) t->disabled = false;
  agnes.set(Script::FirstNamed(g.enemies, "agnes"));
  // then her own state
  carrying = photoShown = diveEnded = serving = basketDone = leaveToServe = dusting = died = false;
  routine = DUSTING;
  idleLine = 0;
  serveTimer = cutsceneTime = 0;
  fallFrames = 0;
  fallSound.stop();
  // Any of these points may be missing from the skeleton; the code that places things by trayHold
  // and rightHand tests them for null first.
  leftHand = e.skel.findPoint("LeftHandPoint");
  trayHold = e.skel.findPoint("tray");
  rightHand = e.skel.findPoint("RightHandPoint");
  e.speed = WALK_SPEED;
}

// Days without a branch here, such as 8, change nothing but idleLine, so she goes on with the
// routine she had.
void Maid02::setDay(Int day) {
  EnemyManager& e = *owner;
  idleLine = 0;
  if (day >= 1 && day <= 3) {
    e.noNightRest = true;
    e.setInactive(true);
    Script::FreezeBody(e.ctrl.actor);
  } else if (day == 4) {
    e.noNightRest = false;
    e.setInactive(false);
  } else if (day == 5) {
    // With carrying cleared, foodService makes her fetch the tray again at point 14; left set, she
    // would skip the pick-up.
    carrying = false;
    startService(1);
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.teleport(*p);
    putTrayBack();
  } else if (day == 6) {
    Game::Waypoint* w = Game::World.findWaypoint("butler");
    const Vec*      p = Script::WaypointPoint(w, 0);
    if (!p) return; // without the butler's place she stays as she is
    // Set only once the butler's point is known, so a missing waypoint leaves routine and position
    // alone. update returns early on day 6, so no routine moves her away.
    routine = BY_BUTLER;
    e.actionBreak();
    e.teleport(*p);
    e.state = STATE_STOPPED;
    e.faceTowards(e.pos() + Vec(1, 0, 0));
  } else if (day == 7) {
    if (UsableTrigger* t = poisonTrigger.get()) t->disabled = true;
    if (UsableTrigger* t = padlockTrigger.get()) t->disabled = true;
    // Day 7 cannot be played without this waypoint, so the game stops with an error here instead
    // of going on.
    if (!Game::World.findWaypoint("Maid02")) Exit("ERROR:120386 \n Maid02 wayp could not be found");
    routine = DUSTING;
    e.actionBreak();
    e.setWaypoint("Maid02");
    e.setWaypointIndex(1);
    // She stands at point 0 looking towards point 1. The stop is short: dustingWalk turns
    // STATE_STOPPED into STATE_REST at the end of its next run.
    e.state = STATE_STOPPED;
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.faceTowards(*p);
    // This ends the watch on the basket, so update cannot start cutscene 12 any more, and passing
    // point 13 no longer asks for a service.
    serving = false;
  } else if (day >= 9) {
    e.removeRequest = true;
  }
}

void Maid02::setState(Int event) {
  if (event != 1) return;
  EnemyManager& e = *owner;
  // The same start as on day 5, but carrying and the tray's place stay as they are, and she is put
  // at rest at once.
  startService(1);
  if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.teleport(*p);
  e.state = STATE_REST;
}

// --- the update ------------------------------------------------------------------------------

void Maid02::update() {
  EnemyManager& e = *owner;
  const Int     day = GetWorldTime().day;
  // 1. day 6: still by the butler, facing +x
  if (day == 6 && e.state != STATE_STOPPED) {
    e.actionBreak();
    e.state = STATE_STOPPED;
    e.faceTowards(e.pos() + Vec(1, 0, 0));
  }
  // 2.
  if (day < 1 || day == 6) return;
  // 3.
  if (ItemObject* t = tray.get()) t->setHidden(false);
  // 4.
  switch (routine) {
    case DUSTING: dustingWalk(); break;
    case BALCONY: balcony(); break;
    case FOOD_SERVICE: foodService(); break;
    default: break;
  }
  // 5.
  voice();
  // 6. the basket, watched while she serves
  if (!serving) return;
  const ItemObject* b = basket.get();
  if (!basketDone && b && b->allUsesDone) {
    // The flag latches, so the delay is counted from the first update that sees the basket
    // complete: seen at 100, the cutscene starts once the clock passes 106.5.
    basketDone = true;
    cutsceneTime = Time.time() + BASKET_DELAY;
  }
  if (basketDone && Time.time() > cutsceneTime) {
    // Clearing serving makes later updates return before this check, so the cutscene is started
    // once although basketDone stays set.
    serving = false;
    GetCutsceneDirector().start(12, 7, 30, false);
  }
}

void Maid02::voice() {
  EnemyManager& e = *owner;
  // On the balcony she has her own remark and voice handling in balcony(), so neither the humming
  // nor the remark below may cut in.
  if (routine == BALCONY) return;
  if (!photoShown) {
    Player* p = GetPlayer();
    if (!p || routine == BY_BUTLER || e.distToPlayer >= 5 || GetCameraControl().cinematic) return;
    if (!GameGlobals::sameDayPart(p->pos().y, e.pos().y)) return;
    const Int hum = Random(1, 2);
    if (!e.voice.playing())
      e.voice.play(S + "Sound/VoiceOvers_" + GetLocalization().voiceLanguage +
                       (hum == 1 ? "/vo_woman_humming.wav" : "/vo_woman_humming2.wav"),
                   e.pos(), 0.5f, false, 1, VOLUME_VOICE);
    // Until the photo scene she only hums; the remark further down belongs to the time after it.
    return;
  }
  if (e.state != STATE_REST) return;
  if (e.voice.playing() && !e.talking) {
    // A voice playing while she is not talking is taken for the humming. It is cut first, and the
    // remark can follow on a later update.
    e.voice.stop();
  } else if (!e.talking && Time.time() > e.talkCooldown) {
    say(3, 9);
    // The line lasts 9 seconds and the cooldown 11, which leaves a gap of 2: said at 100, it ends
    // at 109 and may come again after 111.
    e.talkCooldown = Time.time() + 11;
  }
}

// --- the routines ----------------------------------------------------------------------------

void Maid02::dustingWalk() {
  EnemyManager&  e = *owner;
  UsableTrigger* photo = photoTrigger.get();
  ItemObject*    lock = padlock.get();
  ItemObject*    poison = ratPoison.get();
  // The photo counts by its trigger's active state, the padlock and the poison by their own placed
  // flags.
  const Bool     puzzleDone = Jovita::Active(photo) && Jovita::Placed(lock) && Jovita::Placed(poison);
  // 1. the puzzle not done once the profile is past 0.4: she waits at point 10
  if (GetProfileProgress(PROFILE) > 0.4f && !puzzleDone && at(10)) {
    e.actionBreak();
    e.pingPongForward = true;
  }
  // 2.
  if (GetWorldTime().day == 7 && e.distToPlayer < 3) Script::RaiseProfile(PROFILE, 1);
  // 3. the photo scene, then the balcony
  if (photoShown) {
    // After the scene she walks on along the dusting waypoint and changes over to the balcony's
    // only when point 10 is her last point.
    if (at(10)) {
      routine = BALCONY;
      e.setWaypoint("balcony");
      e.setWaypointIndex(0);
    }
  } else if (photo && lock && poison && puzzleDone) {
    // A short cut to the scene's place at point 0. If the puzzle is completed when her last point
    // is 9, she is sent to index 3, moved to point 4 if more than 2 away from it, and turned back
    // along the waypoint.
    if (e.prevPointIndex > 3) {
      e.state = STATE_REST;
      e.actionBreak();
      e.setWaypointIndex(3);
      if (e.distanceToPoint(4) > 2)
        if (const Vec* p = Script::WaypointPoint(e.waypoint, 4)) e.teleport(*p);
      e.pingPongForward = false;
    }
    if (at(0) && e.distanceToPoint(0) < 1) {
      e.moveWalking = false;
      e.speed = PHOTO_WALK_SPEED;
      // Action 5 is the one think() watches for: its animation events attach the photo, let it go
      // and bring up the subtitle.
      Script::PlayAction(e, 5, 1, 1);
      GetCameraControl().useCutsceneCamera(7.3f, "Maid02Photo", e.bodyBone, false);
      // This flag keeps the scene from starting again on the next update. It also ends the
      // humming, takes the duster out of her hand in think() and silences use().
      photoShown = true;
      // Holds back the resting remark in voice() for the first 5 seconds of the scene.
      e.talkCooldown = Time.time() + 5;
      if (ItemObject* d = duster.get()) d->markUsed();
      Script::RaiseProfile(PROFILE, 4);
    }
  }
  // 4.
  if (leaveToServe && at(8)) {
    // serving is not set here as in startService, since leaveToServe is only raised while she is
    // already serving. She joins the service at index 0 and walks there without a teleport.
    routine = FOOD_SERVICE;
    e.setWaypoint("Maid02foodloop");
    e.setWaypointIndex(0);
  }
  // 5.
  if (e.state == STATE_REST) {
    if (at(13) && serving) leaveToServe = true;
    if (!photoShown) {
      if (!dusting && (at(11) || at(14))) {
        Script::PlayAction(e, 1, 1, 1);
        // Her last point stays 11 or 14 after the action has ended, so without this flag the same
        // action would start over and over. It is cleared at point 12 or 15, ready for the next
        // spot.
        dusting = true;
      }
      if (dusting && (at(12) || at(15))) dusting = false;
    }
  }
  // A finished action or a stop is turned back into rest here, which the steps above need before
  // they start anything new. It comes last, so they still see the old state in this run.
  if (e.state == STATE_STOPPED || e.state == STATE_ACTED) e.state = STATE_REST;
}

void Maid02::balcony() {
  // The steps stand in reverse order of play, so each takes over on a later update: at point 5
  // step 4 stops her, then step 3 turns her to -z and starts action 6, step 1 lets her speak
  // during it, and step 2 answers her arrival.
  EnemyManager&      e = *owner;
  const StoryScreen& ss = GetStoryScreen();
  // 1. leaning over the rail: line 3 to a player close by
  if (e.state == STATE_ACTING && e.currentAction() == 6 && e.distToPlayer < 4 && !ss.titleShown &&
      !ss.narrationRunning && !e.talking && Time.time() > e.talkCooldown) {
    say(3, 9);
    e.talkCooldown = Time.time() + 11;
  }
  // 2. taken over to the rail's object: her fall. Started once: the
  // director's start begins the scene anew.
  if (e.state == STATE_ARRIVED) {
    if (e.voice.playing()) e.voice.stop();
    CutsceneDirector& d = GetCutsceneDirector();
    if (d.number != 17) d.start(17, 7, 30, false);
  }
  // 3.
  if (e.state == STATE_STOPPED) {
    e.faceTowards(e.pos() + Vec(0, 0, -1));
    Script::PlayAction(e, 6, 1, 1, true);
  }
  // 4.
  if (e.state == STATE_REST && at(5)) {
    e.moveWalking = true;
    e.speed = BALCONY_WALK_SPEED;
    e.actionBreak();
    e.state = STATE_STOPPED;
  }
}

void Maid02::foodService() {
  EnemyManager& e = *owner;
  ItemObject*   t = tray.get();
  EnemyManager* a = agnes.get();
  // 1.
  if (carrying && !GetCutsceneDirector().running()) holdTray();
  // 2.
  if (basketDone) {
    // Runs on every update of this routine once the basket is complete, so she stays stopped
    // whatever the steps below did the time before.
    if (a && a->script) a->script->setState(2);
    e.actionBreak();
    e.state = STATE_STOPPED;
  }
  // 3. the tray at point 14
  if (at(14) && !carrying) {
    // Two passes at the same point: at rest she turns to the tray and starts action 4; when that
    // has ended she takes the tray and goes on to point 15. carrying then keeps this step from
    // running again.
    if (e.state == STATE_REST) {
      if (t) e.faceTowards(t->pos());
      Script::PlayAction(e, 4, 1, 1);
    } else if (e.state == STATE_ACTED) {
      if (t && t->mesh()) t->mesh()->showAll();
      Jovita::SetWalkAnim(e, CARRY_WALK);
      carrying = true;
      e.state = STATE_REST;
      e.setWaypointIndex(15);
    }
  }
  // 4. the table at point 34
  if (at(34)) {
    if (carrying) {
      Jovita::SetWalkAnim(e, PLAIN_WALK);
      // The tray is laid at the point "trayPoint" of "agnes", with the first axis forward and the
      // second up, the other way round from holdTray.
      if (t && a)
        if (const OrientP* p = a->skel.findPoint("trayPoint")) t->matrix(Jovita::PointMatrix(*p, p->dir, p->perp));
      // From here on neither think() nor step 1 pulls the tray back to her hand.
      carrying = false;
    }
    if (e.state == STATE_STOPPED) {
      // The wait counts updates, not seconds: at 0.1 each, it passes 3 after about thirty of them.
      serveTimer += 0.1f;
      if (serveTimer > 3) {
        serveTimer = 0;
        e.state = STATE_REST;
        e.setWaypointIndex(35);
      }
    } else {
      // The first update at the table comes through here, tells "agnes" with event 1 and stops
      // her; the stopped state then leads the following updates into the wait above.
      if (a && a->script) a->script->setState(1);
      e.state = STATE_STOPPED;
      if (t && t->mesh()) t->mesh()->hide(PLATES);
    }
  }
  // 5. back to dusting at point 42
  if (at(42)) {
    // Must be cleared, or the next pass of point 8 would send her straight back. serving stays
    // set, so passing point 13 at rest asks for another round.
    leaveToServe = false;
    routine = DUSTING;
    e.setWaypoint("maid02");
    e.setWaypointIndex(5);
    e.state = STATE_REST;
    putTrayBack();
  }
}

// --- the frame -------------------------------------------------------------------------------

void Maid02::think() {
  EnemyManager& e = *owner;
  const Int     day = GetWorldTime().day;
  if (routine == FOOD_SERVICE && carrying) {
    // The tray is set again each frame, so it keeps to her hand while she walks.
    e.playOverlayAnim(CARRY_ONE_HAND, true, 1);
    holdTray();
  } else if (routine == DUSTING) {
    UsableTrigger* trigger = photoTrigger.get();
    if (day == 7 && Jovita::Active(trigger)) Script::RaiseProfile(PROFILE, 3);
    if (!photoShown) {
      if (ItemObject* d = duster.get(); d && rightHand) d->matrix(Jovita::PointMatrix(*rightHand, rightHand->perp, rightHand->dir));
    } else if (day == 7 && e.currentAction() == 5) {
      // The photo is reached through the trigger it was put in, so there is no separate reference
      // to it.
      ItemObject* photo = trigger ? trigger->target.get() : nullptr;
      if (photo && e.mainMotion.eventBetween("attachPhoto", "detachPhoto"))
        if (const OrientP* p = e.skel.findPoint("PhotoPoint")) photo->matrix(Jovita::PointMatrix(*p, p->perp, -p->dir));
      if (photo && e.mainMotion.eventOccured("detachPhoto")) {
        // While held, the photo was placed by its matrix. To drop it, the body must be movable, no
        // longer kinematic, and awake.
        photo->isStatic = false;
        photo->actor().freezePos(false).kinematic(false).sleep(false); // it falls
      }
      if (e.mainMotion.eventOccured("speak")) {
        Str text;
        GetLocalization().text(text, CATEGORY, 2, &e);
        GetStoryScreen().showSubtitleFor(text, 3);
      }
    }
  } else if (routine == BALCONY) {
    if (e.mainMotion.eventOccured("DiveEnd")) {
      // Everything in this block hangs on the one animation event that ends the dive: the view is
      // fixed at the balcony camera, the floor is ignored and die() turns her limp.
      e.mainMotion.updateOut(4);
      if (CamCutscene* c = balconyCamera.get()) {
        const Matrix m = c->matrix();
        GetCameraControl().setFixedView(m.x, m.y, m.z, m.pos, DIVE_VIEW_SECONDS, Vec(0, 0, 0));
      }
      e.ignoreFloor = true;
      die();
      diveEnded = true;
    }
    // The count begins on the dive's last frame itself, which makes it 1, so it reaches 50 on the
    // 49th frame after. The limit is tested before the increment, so the count stops at 50 and the
    // landing cannot repeat.
    if (diveEnded && fallFrames < FALL_FRAMES && ++fallFrames == FALL_FRAMES) {
      if (!fallSound.playing()) {
        e.state = STATE_DEAD;
        fallSound.play(FALL_SOUND, e.pos(), 3, false, 1, VOLUME_FX);
      }
      if (Game::ObjParams* t = Game::ObjParams::_Objs.get(DUST_CLOUD); t && rightHand) {
        // A made object takes its template's scale.
        Game::ObjParams large = *t;
        // Done on a local copy, so that other dust clouds made from the shared template keep their
        // size.
        large.scale(true, Vec(3));
        Game::World.objCreate(large, Matrix(3, rightHand->pos - Vec(0, 1.5f, 0)));
      }
    }
  }
}

// --- talk ------------------------------------------------------------------------------------

void Maid02::use() {
  // No answer on the balcony, after the photo scene or while a line is running.
  if (routine == BALCONY || photoShown || owner->talking) return;
  say(1, 1);
}

void Maid02::hearNoise() { say(11, 5); }

void Maid02::idleTalk(Int day) {
  if (GetCameraControl().cinematic) return;
  // After the photo scene her remarks come from voice() and balcony(), so the day's idle lines
  // stop.
  if (day == 7 && photoShown) return;
  for (const Jovita::IdleRow& r : Jovita::IDLE_LINES) {
    if (r.day != day) continue;
    if (r.wrapFirst && idleLine >= 2) idleLine = 0;
    say(idleLine + r.first, r.seconds);
    idleLine++;
    if (!r.wrapFirst && idleLine >= 2) idleLine = 0;
  }
  // Set even on days without a row. voice() and balcony() wait on the same cooldown, so an idle
  // call also delays their remark by 8 to 15 seconds.
  owner->talkCooldown = Time.time() + Random.f(8, 15);
}

// --- death -----------------------------------------------------------------------------------

// Run by the dive's end and again by cutscene 17's end: the statistic and
// the body's fall only once.
void Maid02::die() {
  if (died) return;
  died = true;
  EnemyManager& e = *owner;
  if (CSteamAchievements* s = GetGameGlobals().achievements) {
    s->addSuicide();
    s->SetAchievement("ACH_KILL_7");
  }
  GetSkillManager().setPowerActive(false);
  Script::GoLimp(e);
  // Given after she has gone limp, since it is the ragdoll that takes the velocity: slightly down
  // and mainly along -z, the way she faced at the rail.
  e.ragdoll.vel(Vec(0, -0.5f, -3));
  e.state = STATE_DEAD;
}

// --- save ------------------------------------------------------------------------------------

void Maid02::save(File& f) { f.putInt(routine); }

Bool Maid02::load(File& f) {
  Int r = 0;
  if (!f.get(&r, 4)) return true; // a short block leaves her as setup makes her
  // On day 6 the saved number is overridden, so she stands by the butler whatever she was doing
  // when saved. This reads the world's day as it is at the moment of loading.
  routine = GetWorldTime().day == 6 ? Int(BY_BUTLER) : r;
  return true;
}
