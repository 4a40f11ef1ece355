// The player's per-frame state machine: whichever activity owns the player
// this frame (the game-over fade, the ragdoll, a scripted animation, the
// inventory, a scripted camera, an item's own use, the bicycle, shooting,
// free movement) runs, then carrying and the one-off animation. The states
// are tested in order, so an earlier one wins.
#include "animation/skel_anim.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/sky.h"
#include "objects/environment_presets.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/listener.h"
#include "ui/game_hud.h"
#include "ui/debug_menu.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "ui/map_book.h"

using namespace MV;

// Sections: the update; the game's start; the game over; scripted animation; shooting; small steps.

extern GameSaves Saves;

// --- the update ------------------------------------------------------------------------------

Bool Player::update() {
  CameraControl& cc = GetCameraControl();
  const Flt      dt = Time.d();
  // 1.
  if (GetGameMenu().open) return true;
  // 2. Only in the world update that has brought the areas in (the
  // progress counts the areas read by this update).
  if (Game::World.updateProgress() > 0.9f) updateGameStart();
  // 3. The last day moves to the final scene (asked for: the change itself
  // replaces the player, which cannot happen inside its own update).
  if (Game::World.updated() && GetWorldTime().day == 18 && Saves.mode == GameSaves::MAIN)
    Saves.requestWorldChange(u"World/finalscene.world", u"start");
  // 4.
  if (extraPlayer) return false;
  // 5. The listener at the camera; the beam.
  Listener.pos(Cam.matrix.pos, Vec(0, 0, 0)).orn(Cam.matrix.z, Cam.matrix.y);
  for (Particles& b : beam) b.update();
  // 6.
  applyLateDayLevels();
  // 7.
  updateRoofCheck();
  // 8. The parallel world holds the player.
  if (GetEffectsManager().parallelWorld) return true;
  // 9.
  updateAutosave();
  // 10. The wake-up's clothes.
  if (wokeUp && !cc.cinematic) {
    wokeUp = false;
    if (Saves.mode == GameSaves::MAIN) {
      if (GetWorldTime().dayNight == WorldTime::NIGHT) {
        GetGameMusic().play(1);
        setClothes(1);
      } else {
        setClothes(0);
      }
    }
  }
  // 11. The capsule sleeps from the link on; the physics stand-in does not
  // wake a sleeping body for the controller's velocity, so moving wakes it.
  if ((input.move.x || input.move.z || action != Game::ACTION_NONE) && ctrl.actor.sleep()) ctrl.actor.sleep(false);
  Game::Chr::update();
  floor = FloorOfHeight(pos().y);
  // 12. Rain or snow on the body dries off.
  if (weatherOnBody > 0) {
    weatherTimer += dt;
    if (mesh && weatherTimer > 5) {
      const Bool done = weatherTimer > 10;
      for (Int i = 0; i < mesh->parts.elms() && i < bodyColours.elms(); i++) {
        Material* m = mesh->parts[i].material(0)();
        if (!m || m->user_type != 7) continue;
        if (done) {
          m->color = bodyColours[i];
          m->specular = bodyValues[i];
        } else {
          Vec4& c = m->color;
          const Vec4& to = bodyColours[i];
          AdjustValTime(c.x, to.x, 0.1f, dt * 0.1f), AdjustValTime(c.y, to.y, 0.1f, dt * 0.1f);
          AdjustValTime(c.z, to.z, 0.1f, dt * 0.1f), AdjustValTime(c.w, to.w, 0.1f, dt * 0.1f);
          AdjustValTime(m->specular, bodyValues[i], 0.1f, dt * 0.1f);
        }
        m->validate();
      }
      if (done) weatherOnBody = 0, weatherTimer = 0;
    }
  } else if (!GetEnvironmentPresets().lastPreset.is()) { // no preset applied yet
    weatherTimer = 0;
  }
  // 13, 14.
  if (gameOver) return true;
  if (gameOverPending) {
    gameOverStep();
    return true;
  }
  // 15.
  if (spinStars) Sky.atmosphericStarsOrientation(Matrix3().setRotateX(Time.appTime() * 0.1f));
  // 16, 17.
  if (ragdolled) {
    if (!cc.cinematic) startGameOver();
    return true;
  }
  if (ragdollRelease) {
    ragdollDisable();
    ragdollRelease = false;
  }
  // 18.
  if (scripted) updateScripted();
  else if (oneOffMotion.is()) oneOffMotion.updateOut(1);
  // 19. The opening showcase holds the player.
  if (GetDayProgress().showcase) {
    actionBreak();
    return true;
  }
  // 20. The inventory holds the player.
  Inventory& inv = GetInventory();
  if (inv.open) {
    if (levelUpRunning) {
      inv.open = false;
      ctrl.actor.kinematic(false);
    }
    actionBreak();
    if (!cc.cinematic) D.dofZ(0).dofPower(1).dofRange(0);
    return true;
  }
  // 21. A scripted camera: only the selected power goes on.
  if (cc.cinematic || cc.hidePlayer) {
    SkillManager& sk = GetSkillManager();
    if (power == 0) powerMotion.updateOut(1);
    else if (power == 1) sk.telekinesis();
    else if (power == 2) sk.mindControl();
    else if (power == 4) sk.combustion();
    if (onBicycle) setRiding(false);
    if (!scripted) actionBreak();
    if (frozen) return true;
  }
  // 22.
  if (itemUseLock) {
    actionBreak();
    return true;
  }
  // 23. The body's decals that have faded out.
  for (Int i = bodyDecals.elms() - 1; i >= 0; i--)
    if ((bodyDecals[i] -= dt) <= 0) bodyDecals.remove(i, true);
  // 24.
  if (shooting) updateShooting();
  // 25, 26. The bicycle.
  const Bool riding = onBicycle && tricycle.valid();
  if (riding) {
    updateBicycle();
    ridingNow = true;
  } else {
    if (ItemObject* bike = tricycle.get()) {
      if (ridingNow) {
        if (bicycleSound.playing()) bicycleSound.stop();
        bike->setHidden(false);
        bike->actor().active(true);
        ridingNow = false;
      }
    } else {
      findTricycle(false);
    }
    // 27.
    updatePowers();
    // 28.
    if (frozen) {
      if (KeyPushed(keyDrop)) frozen = false;
      return true;
    }
    if (!pointsFound) {
      handPoint = skel.findPoint("HandPoint");
      handPoint2 = skel.findPoint("HandPoint2");
      facePoint = skel.findPoint("face");
      pointsFound = true;
    }
    if (cc.mode == 1) walkingInput();
    else freeCamera();
    // 29.
    updateCarry();
  }
  // 30.
  updateLevelUp();
  // 31. The one-off animation at a place.
  if (oneOffPlaying) {
    if (animInPlace) {
      oneOffAtMotion.updateIn(3, 1);
    } else if (!oneOffAtMotion.updateAuto(3, 3, 1)) {
      oneOffPlaying = false;
    }
  }
  // 32. The revolver's trigger.
  ItemObject* held = inv.heldItem();
  if (KeyPushed(keyUse) && held && held->revolver && held->readyToUse()) {
    Game::Obj* c = GetGameGlobals().objUnderCursor.get();
    if (!c || dynamic_cast<StaticObject*>(c) || dynamic_cast<ItemObject*>(c) || dynamic_cast<EnemyManager*>(c) ||
        dynamic_cast<Wall*>(c))
      shooting = true;
  }
  return true;
}

// --- the game's start ------------------------------------------------------------------------

void Player::updateGameStart() {
  WorldTime& wt = GetWorldTime();
  if (wt.day != 0 || GetCameraControl().cinematic || Saves.mode != GameSaves::MAIN) return;
  const DebugMenu& dm = GetDebugMenu();
  if (dm.introPending) {
    // Once per game: the intro ends on day 0 with the camera free again,
    // and its start is the start of the story, as a save made after it
    // keeps.
    if (!dayStartDone) {
      CutsceneDirector& cut = GetCutsceneDirector();
      cut.start(1, 7, 30, 0);
      if (cut.number == 1) dayStartDone = true;
    }
    return;
  }
  // A chapter chosen (1..18; another number is ignored): the story's
  // characters of the days before it are out of play, and the chapter's day
  // begins. Once per game, as the intro: chapter 1's lesson hands back to
  // day 0 in this world, and setting the chapter up again there would pass
  // the day the player has not yet lived (and, with the return's new day
  // after loading, a second one).
  if (dm.chapter < 1 || dm.chapter > 18 || dayStartDone) return;
  dayStartDone = true;
  wt.day = dm.chapter - 1;
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < 16; i++)
    if (wt.day > i)
      if (EnemyManager* c = g.characters[i]) c->removeRequest = true;
  nextDay(wt.day < 16);
  GetEnvironmentPresets().applyForDay();
  autosaveRequest = true;
}

// --- the game over ---------------------------------------------------------------------------

void Player::startGameOver() {
  if (GetMapBook().shown()) {
    GetCameraControl().setInspectMode(false);
    GetMapBook().close();
  }
  gameOverPending = true;
}

void Player::gameOverStep() {
  Flt& t = gameOverTimer;
  updateCarry();
  D.dofZ(4 - t).dofPower(1).dofRange(4 - t);
  t += Time.d();
  actionBreak();
  GetGameHud().eraseHintVisible = false;
  GetStoryScreen().setTimer(1);
  if (t <= 4) return;
  GetCameraControl().setInspectMode(false);
  Time.speed(0);
  D.dofRange(100).dofZ(0);
  Inventory& inv = GetInventory();
  inv.open = false;
  Journal& j = GetJournal();
  if (j.visible()) {
    j.hide();
    j.clearNewMark();
    inv.putAwayHeldItem();
  }
  GetStoryScreen().resetFade();
  powerInterrupted = false;
  GetGameMenu().showCaughtWindow();
  gameOverPending = false;
  t = 0;
  gameOver = true;
}

// --- scripted animation ----------------------------------------------------------------------

void Player::updateScripted() {
  const Flt now = Time.appTime();
  if (attachActive && attachItem && attachPoint)
    if (const OrientP* p = skel.findPoint(attachPoint)) {
      const Vec  side = Cross(p->perp, p->dir);
      Matrix3    turn;
      turn.setRotate(side, attachMirror ? -PI_2 : PI_2);
      Matrix m;
      m.setPosDir(p->pos, p->dir * turn, p->perp);
      attachItem->matrix(m);
    }
  if (oneOffMotion.is() && busyUntil > now) {
    oneOffMotion.updateIn(3, 1);
    if (takenDown && oneOffMotion.eventOccured("die")) startGameOver();
    if (eventWatch && eventName && eventFlag && oneOffMotion.eventOccured(eventName)) *eventFlag = true;
  } else {
    oneOffMotion.updateOut(1);
    eventWatch = false;
  }
  if (!scriptedHold && now > busyUntil && pathWaypoint) {
    Game::Waypoint& w = *pathWaypoint;
    if (pathPoint >= 0 && pathPoint < w.points.elms() && Dist(pos(), w.points[pathPoint].pos) < 0.75f) {
      if (pathPoint == w.points.elms() - 1) {
        actionBreak();
        scripted = false;
      } else {
        pathPoint++;
        actionBreak();
        actionMoveTo(w.points[pathPoint].pos);
      }
    }
  }
}

// --- shooting --------------------------------------------------------------------------------

void Player::updateShooting() {
  if (!shootStarted) {
    shootMotion.set(skel, u"anim/vedrin/shoot.anim");
    shootStarted = true;
  }
  const Bool playing = shootMotion.updateAuto(5, 5, 1);
  if (shootMotion.eventOccured("shoot")) fireRevolver();
  if (!playing) shooting = shootStarted = false;
}

// --- small steps -----------------------------------------------------------------------------

void Player::updateRoofCheck() {
  const Flt now = Time.appTime();
  if (roofCheckTime >= 0 && now - roofCheckTime < 0.5f) return;
  roofCheckTime = now;
  roofAbove = Physics.ray(Cam.matrix.pos, Vec(0, 30, 0));
}
