// The work of each AI state in a character's frame (step 11 of update),
// the death sequence, the wait, and the action the states play again.
//
// States: 0 at rest or walking its waypoint, 1 dead, 2 stopped, 3 spawned,
// 4 spawning, 7 walking its waypoint every frame, 8 back at the first point,
// 9 acting, 10 action over, 12 opening a door, 13 short pause, 14 waiting,
// 15/16/17 mind control (held, walking, arrived), 18 has spotted the player,
// 19 recoiling, 20 stepping back, 21 dying, 23 cutscene, 24 burning,
// 25 getting up, 26 seated, 27 turning to the player, 28 shot. Any other
// number (the scripts' own routines) gets no work here.
//
// Index: dispatch · rest and actions · doors, pauses and waits · mind control
//        and spotting · death · recoil and turning · burning and cutscenes
#include "characters/enemy_manager.h"

#include "animation/animation.h"
#include "animation/skel_anim.h"
#include "base/time.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_states.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"

using namespace MV;

namespace {
// Shared by updateBurning(), which starts it at 1, and updateGettingUp(), which passes a burnTimer
// falling from 1 to 0, so both must name the same animation.
constexpr CChar8* GET_UP_ANIM = "Anim/priest01/get_up.anim";
} // namespace

// --- dispatch ----------------------------------------------------------------------------

Bool EnemyManager::updateState() {
  // Only updateDeath() can answer false, and update() then returns false at once, skipping the
  // rest of the character's frame.
  switch (state) {
    case 0: updateAtRest(); break;
    case 1: return updateDeath();
    case 7:
      if (waypoint) waypointStep();
      pingPongForward = false;
      break;
    case 9: updateAction(); break;
    case 10:
      // update() makes the two controllers ignore each other while the blocking box of states 9
      // and 26 stands; once an action is over they must collide again.
      if (player && player->ctrl.actor.is()) ctrl.actor.ignore(player->ctrl.actor, false);
      break;
    case 12: updateDoor(); break;
    case 13: updatePause(); break;
    case 14: updateWait(); break;
    case STATE_CONTROLLED: updateMindControl(); break;
    case STATE_ORDERED: updateControlledWalk(); break;
    case 17:
      if (player) player->powerMotion.updateOut(3);
      break;
    case STATE_SPOTTED: updateSpotted(); break;
    case 19: updateRecoil(); break;
    case 20: updateStepBack(); break;
    case 21: updateDying(); break;
    case STATE_CUTSCENE: updateCutscene(); break;
    case 24: updateBurning(); break;
    case 25: updateGettingUp(); break;
    case 26: updateChair(); break;
    case 27: updateTurnToPlayer(); break;
    default: break; // 2, 3, 8, 28 and the scripts' numbers
  }
  return true;
}

// --- rest and actions --------------------------------------------------------------------

void EnemyManager::updateAtRest() {
  actionKinematic = false;
  mainMotion.updateOut(1);
  // The look needs three path entries because path[2], a point some way along the walk, is what
  // the head turns to.
  if (!talking && distToPlayer < 10 && path.elms() >= 3) {
    if (lookAt) {
      const Vec  d = path[2] - headPos(), f = matrix().z;
      const Vec2 dxz(d.x, d.z), fxz(f.x, f.z);
      // The yaw from the facing to that point, seen from above. A vector with no horizontal part
      // has no angle, so it counts as straight ahead. A point square to the side gives 1.571, held
      // to 1.047 (60 degrees), and turnLook gets twice the smoothed value.
      const Flt  a = dxz.any() && fxz.any() ? AngleNormalize(Angle(dxz) - Angle(fxz)) : 0;
      AdjustValTime(lookYaw, Mid(a, -1.047f, 1.047f), 0.01f, Time.d());
    }
    turnLook(2 * lookYaw, 2 * lookYaw);
  }
  // Runs only on a perception step: update() clears perceptionTimer later in the same frame, after
  // the script's own update.
  if (waypoint && hasWaypoint && perceptionTimer > 0.1f) waypointStep();
}

// First stops whatever movement was under way, then runs the motion by the clock. With
// actionEndTime 10 and actionEnd already set, it blends in up to 10, blends out until 11 and then
// goes to state 10; with actionEnd unset it goes to state 10 on the first frame past 10. With hold
// set the end time is ignored and it stays blended in.
void EnemyManager::updateAction() {
  if (prevState != 0) {
    actionBreak();
    actionResumed = true;
  } else if (!actionResumed) {
    actionResumed = true;
    actionBreak();
    // From rest, the character is sent to its last waypoint point once; actionResumed keeps later
    // frames from ordering the walk again.
    if (waypoint && (prevPointIndex >= 0 && prevPointIndex < waypoint->points.elms())) moveTo(waypoint->points[prevPointIndex].pos, true);
  }
  // The motion waits until the walk is done.
  if (action != Game::ACTION_NONE) return;
  const Flt now = Time.time();
  if (now > actionEndTime && !hold) {
    actionKinematic = false;
    if (now > actionEndTime + 1) {
      state = 10;
    } else if (!actionEnd) {
      state = 10;
      actionEnd = true;
    } else {
      mainMotion.updateOut(blendOut);
    }
  } else {
    mainMotion.updateIn(blendIn, 1);
  }
}

// Without a skeleton, a path or a loadable animation the motion is cleared, so an earlier
// animation cannot go on playing in its place.
void EnemyManager::bindMotion(Motion& m, const Str& path) {
  if (skel.skeleton() && path.is() && Animations.get(path)) m.set(skel, path);
  else m.clear();
}

// half is half the box's size: update() passes 0.35, which gives a cube 0.7 wide around the body.
// The box carries this character as its object, since update() turns off rays on the controller
// itself while the box is used.
void EnemyManager::createBlockBox(const Vec& center, const Vec& half) {
  blockBox.create(Box(center - half, center + half));
  blockBox.group(9).ray(true).obj(this);
}

// The action a power or a turn interrupted, from its start.
void EnemyManager::replayAction() {
  playAction(currentActionNumber, 0, hold, 1, actionKinematic, actionPoint, 1);
}

// --- doors, pauses and waits -------------------------------------------------------------

void EnemyManager::finishDoor() {
  // The door broke off the walk, so its goal is ordered again before the former state returns.
  actionMoveTo(moveGoal);
  // A seated character walks back to its chair and sits down again.
  if (prevState == 26 && useChair(chairName)) return;
  state = prevState;
}

void EnemyManager::updateDoor() {
  const Flt dt = Time.d();
  doorOpenTimer += dt;
  // After four seconds the attempt is given up and the character goes to rest, not back to its
  // former state.
  if (doorOpenTimer > 4) {
    doorMotion.updateOut(100);
    state = 0;
    doorOpenTimer = 0;
    return;
  }
  if (!door) {
    state = 0;
    return;
  }
  const Vec at = pos();
  if (door->oneway) {
    // Until it stands on the side the door opens from, it walks there.
    if (action != Game::ACTION_NONE) return;
    // Time zero marks a motion that has not begun. Setting it to 0.05 keeps this start from being
    // repeated on the next frame.
    if (doorMotion.time == 0) {
      bindMotion(doorMotion, doorAnim);
      doorMotion.time = 0.05f;
      faceTowards(door->pos());
    }
    // The door moves at the animation's "Open" event, not when the motion starts, and is pushed
    // from the side the character stands on.
    if (doorMotion.eventOccured("Open")) door->openFrom(at.x, at.y, at.z, 1);
    if (door->isOpened()) {
      if (!doorMotion.updateOut(10)) finishDoor();
    } else {
      doorMotion.updateAuto(10, 10, 1);
    }
    return;
  }
  if (doorMotion.eventOccured("Open")) door->openFrom(at.x, at.y, at.z, 1);
  actionBreak();
  const Bool playing = doorMotion.updateAuto(10, 10, 3);
  // Both must be over, the motion and the door's opening; a door still shut leaves the character
  // here until the time limit.
  if (!playing && door->isOpened()) finishDoor();
}

void EnemyManager::updatePause() {
  actionBreak();
  pauseTimer += Time.d();
  if (pauseTimer > 1.5f) {
    state = nextState;
    pauseTimer = 0;
  }
}

// Stops the character for that many seconds and then enters the given state. Father::work() passes
// 5 and 11, and takes state 11 as the sign to go on to his next point.
void EnemyManager::setWaitState(Flt seconds, Int next) {
  state = 14;
  nextState = next;
  waitLength = seconds;
  actionBreak();
}

void EnemyManager::updateWait() {
  waitTimer += Time.d();
  if (waitTimer > waitLength) {
    // setWaitState() broke off the movement, so a return to rest has to order the walk again.
    if (nextState == 0) actionMoveTo(moveGoal);
    state = nextState;
    waitTimer = 0;
  }
}

// --- mind control and spotting -----------------------------------------------------------

void EnemyManager::leaveMindControl() {
  // An interrupted action has to be played again; its state number alone would not restart the
  // animation.
  if (prevState == 9) replayAction();
  else state = prevState;
}

void EnemyManager::updateMindControl() {
  SkillManager& sk = GetSkillManager();
  const Int     level = sk.mindControlLevel;
  // Levels 1 and 2 drain at 2, higher levels at 1, and level 0 drains nothing.
  if (level > 0) GetGameHud().drainEnergy(level <= 2 ? 2.0f : 1.0f);
  GetEffectsManager().setEffectPosition(pos() + Vec(0, 1.8f, 0));
  if (!player) return;
  // Switching to another power ends the control at once, without the fade below.
  if (player->power != 2) {
    SoundPlay(u"Sound/deny.ogg", 1);
    sk.setPowerActive(false);
    GetGameGlobals().objUnderCursor.clear();
    leaveMindControl();
    return;
  }
  if (sk.powerInUse) {
    mcMotion.updateIn(0.3f, 1);
    player->powerMotion.updateIn(1, 1);
  } else {
    const Bool mc = mcMotion.updateOut(0.4f), cast = player->powerMotion.updateOut(3);
    // Once the power is let go, control lasts until both motions have faded out; the use key ends
    // it sooner.
    if ((!mc && !cast) || KeyPushed(player->keyUse)) leaveMindControl();
  }
}

void EnemyManager::updateControlledWalk() {
  if (player) player->powerMotion.updateOut(3);
  if (mcArrived) state = 17;
  mcMotion.updateOut(3);
  if (mcArrived) return;
  const Vec at = pos();
  // Arrival is measured in the ground plane, so a difference in height cannot keep the walk from
  // ending.
  if (Vec2(mcDest.x - at.x, mcDest.z - at.z).length() < 0.8f) {
    actionBreak();
    state = 17;
    mcArrived = true;
  } else {
    // Aims 0.2 short of the destination along the facing: a point 3 straight ahead gives a
    // direction 2.8 long.
    actionMoveDir(mcDest - matrix().z * 0.2f - at);
  }
}

void EnemyManager::updateSpotted() {
  GameHud& hud = GetGameHud();
  if (memoryErased) {
    hud.eraseHintVisible = false;
    // The character forgets only when the haze is gone. Clearing both sighting flags keeps
    // checkSpotted() from catching the player again for the old sighting.
    if (!GetEffectsManager().hazeOn) {
      playerInView = spottedPending = false;
      state = prevState;
      memoryErased = false;
      canSpot = true;
    }
    return;
  }
  if (GetCameraControl().cinematic || !player) return;
  if (!player->powerInterrupted) player->interruptPower();
  hud.drainEnergy(1.25f);
  if (GetSkillManager().memoryEraseLevel > 0) hud.eraseHintVisible = true;
}

// --- death -------------------------------------------------------------------------------

Bool EnemyManager::updateDeath() {
  // One timer runs the whole sequence: the level-up after 1 second, the fade from 5 to 5.5, the
  // follow-up cutscene from 7 to 8.
  if (deathTimer < 8) deathTimer += Time.d();
  if (deathTimer > 1 && !levelUpRequested) {
    levelUpRequested = true;
    if (player) player->levelUpRequest = true;
  }
  if (deathTimer >= 5 && deathTimer <= 5.5f) GetEffectsManager().fade(2, 3, 1);
  if (deathTimer >= 7 && deathTimer <= 8) {
    GetCameraControl().fixedView = false;
    GetCutsceneDirector().start(followUpCutscene, cutsceneValue1, cutsceneValue2, cutsceneFlag != 0);
    if (!keepAfterDeath) {
      // The script goes before false is answered, and the pointer is cleared so that nothing calls
      // it afterwards.
      delete script;
      script = nullptr;
      return false;
    }
    // A body that stays is put past the window, so the cutscene starts once and the timer stands
    // still.
    deathTimer = 8.5f;
  }
  return true;
}

// --- recoil and turning ------------------------------------------------------------------

void EnemyManager::updateRecoil() {
  actionBreak();
  if (mainMotion.updateAuto(3, 3, 20)) return;
  moveWalking = false;
  speed = 5;
  state = 20;
  // The goal lies 3 behind while the step ends at 2.5, so the character is stopped before it gets
  // there.
  stepBackTarget = pos() - matrix().z * 3;
  // Where the step back starts: it ends 2.5 from here.
  stepBackRef = pos();
}

void EnemyManager::updateStepBack() {
  if (action == Game::ACTION_NONE) moveTo(stepBackTarget, true);
  stepBackTimer += Time.d();
  // The two-second limit frees a character that something blocks from behind.
  if (Dist(stepBackRef, pos()) > 2.5f || stepBackTimer > 2) {
    stepBackTimer = 0;
    actionBreak();
    state = prevState;
  }
}

void EnemyManager::updateTurnToPlayer() {
  // Advances the flashlight motion itself, which is why update() leaves that motion alone in state
  // 27.
  if (flashlightMotion.updateAuto(3, 3, 1)) {
    if (player) turnTowards(player->pos());
    return;
  }
  if (action != Game::ACTION_NONE) return;
  if (prevState == 9) {
    // The action has its own place, so the character is put back there before it is replayed.
    teleport(moveGoal);
    replayAction();
  } else {
    state = prevState;
  }
}

// --- burning and cutscenes ---------------------------------------------------------------

void EnemyManager::updateDying() {
  actionBreak();
  // After burning, the delay can bring on the script's death before the animation reaches its
  // "die" event.
  if (prevState == 24) {
    burnDeathDelay -= Time.d();
    if (burnDeathDelay < 0 && script) script->die();
  }
  if (!mainMotion.updateAuto(3, 3, 1)) return;
  if (Saves.mode != GameSaves::TUTORIAL && (mainMotion.eventOccured("slowmo1") || mainMotion.eventOccured("slowmo2")))
    GetStoryScreen().slowMotion(4000, 0.2f);
  if (mainMotion.eventOccured("die")) {
    if (script) {
      script->die();
    } else {
      ragdollValidate();
      ragdollEnable();
    }
  }
}

void EnemyManager::updateBurning() {
  burnTimer += Time.d();
  // Keeps the controller with the body, whose bones move apart from it here.
  if (skel.bones() > 1) ctrl.actor.kinematicMoveTo(skel.bone(1).center());
  if (burnTimer < 0.25f) health -= 0.5f;
  // A character that is not flammable never dies here, even at zero health; it goes on to get up.
  if (health <= 0 && flammable) {
    startParticles(0, "skeletonFire.particle", 15);
    bindMotion(mainMotion, burnAnim);
    state = 21;
    return;
  }
  if (burnTimer > 2) {
    // From here burnTimer is the countdown of the getting up, from 1 to 0.
    burnTimer = 1;
    playOverlayAnim(GET_UP_ANIM, true, 1);
    state = 25;
    skel.clear();
    ragdollDisable();
    GetCameraControl().shake.addStrength(0.6f);
  }
}

void EnemyManager::updateGettingUp() {
  burnTimer -= Time.d();
  playOverlayAnim(GET_UP_ANIM, true, burnTimer);
  if (burnTimer < 0) {
    burnTimer = 0;
    state = 2;
  }
}

void EnemyManager::updateCutscene() {
  ctrl.actor.kinematic(true);
  // Set again every frame, so nothing can move the actor off its mark while the motion plays.
  Game::Chr::pos(cutscenePos);
  if (faceMotion.is()) faceMotion.updateIn(10, 1);
  if (!mainMotion.updateAuto(10, 5, 1)) {
    faceMotion.clear();
    state = prevState;
  }
}
