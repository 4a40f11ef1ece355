// A character's frame (the world manager's update slot): night rest and
// spawning, the distances and the nearby flag, the state's work, the engine
// character, the perception step every 0.1 s, its particles and voice, and
// the script's calls. The states' own work is in enemy_states.cpp.
//
// Index: the nearby flag · the prop attachment · update
#include "characters/enemy_manager.h"

#include "base/time.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_states.h"
#include "frame/steam_achievements.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

// --- the nearby flag ---------------------------------------------------------------------

// Near while within 30 of the player (25 of the camera while a scripted
// view holds it) on the same floor: 3 (4) in height, unless the floor is
// ignored. A cutscene's actor is always near.
void EnemyManager::updateNearby() {
  const Vec      at = pos();
  const Vec      cam = GetCameraControl().viewCam.matrix.pos;
  const Player*  p = player ? player : GetPlayer();
  const Vec      pp = p ? const_cast<Player*>(p)->pos() : at;
  distToPlayer = Dist(at, pp);
  distToCamera = Dist(at, cam);
  if (cutsceneActor) nearby = true;
  else if (GetCameraControl().cinematic) nearby = distToCamera <= 25 && (ignoreFloor || Abs(at.y - cam.y) <= 4);
  else nearby = distToPlayer <= 30 && (ignoreFloor || Abs(at.y - pp.y) <= 3);
}

// --- the prop attachment -----------------------------------------------------------------

void EnemyManager::updateAttachment() {
  if (!nearby || !attachOn || !attachObj) return;
  const OrientP* point = skel.findPoint(Str8(attachPoint)());
  if (!point) return;
  Matrix m;
  if (attachEvent1.is() && attachEvent2.is()) {
    if (!mainMotion.eventBetween(Str8(attachEvent1)(), Str8(attachEvent2)())) return;
    m.setPosDir(point->pos, point->perp, point->dir);
  } else {
    m.setPosDir(point->pos, point->dir, point->perp);
  }
  attachObj->matrix(m);
}

// --- update ------------------------------------------------------------------------------

Bool EnemyManager::update() {
  const Flt    dt = Time.d(), now = Time.time();
  GameGlobals& g = GetGameGlobals();
  // 1. spawning: 4, then 3, then the behaviour type
  if (state == 4) {
    handPoint = skel.findPoint("HandPoint");
    hasHandPoint = handPoint != nullptr;
    if (script) restartScript(GetWorldTime().day);
    state = 3;
  } else if (state == 3) {
    state = behaviorType;
  }
  // 2.
  if (burnStatCooldown && now > burnStatEnd) burnStatCooldown = false;
  // 3. the night rest
  if (!noNightRest && state != STATE_CUTSCENE) {
    const Int dn = GetWorldTime().dayNight;
    if (dn == WorldTime::DAY && inactive) setInactive(false);
    else if (dn == WorldTime::NIGHT && !inactive) setInactive(true);
  }
  // 4.
  if (inactive) {
    nearby = false;
    return true;
  }
  // 5.
  if (removeRequest) {
    blockBox.del();
    GetEffectsManager().stopSkeletonParticles();
    return false;
  }
  // 6. the parallel world holds every character not of it
  if (GetEffectsManager().parallelWorld && !parallelWorld) {
    if (script && nearby && state != 12) script->think();
    return true;
  }
  // 7.
  if (standingChoice != appliedStanding) {
    skelAnimCache.stand = standingChoice == 1 ? idleAnim : standAnim;
    appliedStanding = standingChoice;
  }
  // 8.
  perceptionTimer += dt;
  distTimer += dt;
  if (distTimer > 0.5f) {
    updateNearby();
    distTimer = 0;
  }
  // 9.
  if (!player) player = GetPlayer();
  // 10.
  updateAttachment();
  // 11.
  if (!updateState()) return false;
  // 12.
  Game::Chr::update();
  // 13. the perception step
  if (perceptionTimer > 0.1f) {
    revealTarget();
    checkNoise();
    if (!g.loading && state != 1 && state != STATE_SPOTTED) checkIdleTalk();
    if (state != 1 && state != STATE_CUTSCENE) doorCheck();
    if (TheWeather.kind == 1) {
      const Vec up = matrix().y;
      outdoors = !Physics.ray(pos() + up * 2, up * 30);
    } else {
      outdoors = false;
    }
  }
  // 14.
  look();
  // 15.
  voice.pos(pos());
  // 16. breath and fire while near
  if (nearby) {
    if (!inactive && breathPoint && (outdoors || breathForced)) {
      breathVel = breathPoint->dir * 0.02f;
      breath.source(breathPoint);
      breath.vel_constant = breathVel;
      breath.update();
    }
    if (fire.alive()) fire.update();
  }
  // 17. the script's perception call, and the blocking box of states 9 and 26
  const Bool boxState = state == 9 || state == 26;
  if (perceptionTimer > 0.1f) {
    if (script && state != 4 && state != 12 && state != 24 && state != 25 && state != 28) {
      script->update();
      perceptionTimer = 0;
    }
    if (boxState && player) {
      if (blockBox.is()) {
        ctrl.actor.ray(false);
        ctrl.actor.ignore(player->ctrl.actor, true);
        if (skel.bones() > 2) blockBox.kinematicMoveTo(skel.bone(2).center());
      } else if (const CSkelBone* body = skel.findBone("Body")) {
        createBlockBox(body->center(), Vec(0.35f));
      }
    }
  }
  // 18.
  if (boxState) {
    ctrl.actor.ray(false);
  } else if (blockBox.is()) {
    if (player) ctrl.actor.ignore(player->ctrl.actor, false);
    ctrl.actor.ray(true);
    blockBox.del();
  }
  // 19.
  if (spottedPending && canSpot) checkSpotted();
  // 20. think while near, outside cutscenes
  if (script && nearby) {
    if (!GetCutsceneDirector().running() && state != 24 && state != 25 && state != 28 && state != 4) script->think();
    // 21. the player's bare hand uses it
    if (player && player->power == 0 && g.objUnderCursor.get() == this && KeyPushed(player->keyUse) &&
        state != 12 && state != 1 && state != STATE_SPOTTED) {
      script->use();
      if (CSteamAchievements* a = g.achievements) a->addTalk();
    }
  }
  // 22.
  if (state != 27) flashlightMotion.updateAuto(3, 1, 1);
  return true;
}
