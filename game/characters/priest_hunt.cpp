// The priests' shared hunt: set-up, the start wait, the combustion
// reaction, the chase, the fire contact, the heartbeat, the catch and the
// ragdoll.
//
// Index: set-up · the start wait · the combustion reaction · the chase ·
// the frame's steps · the ragdoll
#include "characters/priest_hunt.h"

#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "math/matrix.h"
#include "math/random.h"
#include "objects/game_saves.h"
#include "physics/ragdoll.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"

using namespace MV;

extern GameSaves Saves;

namespace PriestHunt {
namespace {
constexpr UInt    FIRE_BALLS = 1u << 5; // the fire balls' physics group
constexpr Int     STATE_STOPPED = 2, STATE_REST = 0, STATE_ACTING = 9, STATE_DOWN = 1;
constexpr Int     TAKE_DOWN_VIEW = 5; // the camera's mode once a take-down shows
constexpr Flt     SIDE_STEP = 3;
constexpr Flt     LINE_SECONDS = 6;
constexpr Flt     HEARTBEAT_VOLUME = 0.6f;

// Sent there: true when a path was found (the walk is under way).
Bool Sent(EnemyManager& e, const Vec& to) {
  e.moveTo(to, true);
  return e.action == Game::ACTION_MOVE_TO;
}
} // namespace

// --- set-up ----------------------------------------------------------------------------------

Bool HuntingMode() { return Saves.mode == GameSaves::FINAL_SCENE || Saves.mode == GameSaves::OTHER; }

void Setup(EnemyManager& e) {
  e.moveWalking = false;
  e.speed = WALK_SPEED;
  e.state = STATE_STOPPED;
  e.standingChoice = 1;
  e.noNightRest = true;
  e.setInactive(false);
  e.canSpot = false;
}

// --- the start wait --------------------------------------------------------------------------

Bool WaitOver(Bool& started, Flt& waitTime) {
  if (started) return true;
  waitTime += STEP;
  const Player* p = GetPlayer();
  const Bool    moving = p && (p->input.move.x != 0 || p->input.move.y != 0 || p->input.move.z != 0);
  if (moving || (p && KeyPushed(p->keyUse)) || waitTime > START_WAIT) started = true;
  return false;
}

// --- the combustion reaction -----------------------------------------------------------------

void CombustionReaction(EnemyManager& e) {
  const SkillManager& sk = GetSkillManager();
  if (sk.fired && e.speed < RUSH_SPEED) {
    Player*      p = GetPlayer();
    const Matrix m = e.matrix();
    const Vec    at = e.pos();
    const Vec    x = !m.x, z = !m.z;
    Bool         sent = p && Sent(e, p->pos());
    for (const Vec& to : {at - x * SIDE_STEP, at + x * SIDE_STEP, at - z * SIDE_STEP})
      if (!sent) sent = Sent(e, to);
    if (sent) e.speed = RUSH_SPEED;
    else e.actionBreak();
  }
  if (sk.exploded) {
    e.speed = WALK_SPEED;
    e.actionBreak();
  }
}

// --- the chase -------------------------------------------------------------------------------

void Chase(EnemyManager& e, Int category, Int lastLine) {
  Player* p = GetPlayer();
  if (!p || e.action != Game::ACTION_NONE || e.talking) return;
  if (e.distToPlayer > TALK_RANGE) {
    e.moveTo(p->pos(), true);
  } else if (e.state != STATE_BURNING && e.state != STATE_DYING) {
    e.faceTowards(p->pos());
    e.say(category, Random(1, lastLine), LINE_SECONDS, 0);
  }
}

// --- the frame's steps -----------------------------------------------------------------------

Bool FireContact(EnemyManager& e) {
  if (!e.ctrl.actor.cuts(FIRE_BALLS)) return false;
  e.burn(e.matrix().z * -0.5f, FIRE_DAMAGE);
  return true;
}

void Heartbeat(EnemyManager& e, Int& heartbeatTime) {
  if (!GetPlayer()) return;
  const Flt d = e.distToPlayer;
  if (d >= HEART_RANGE || (e.state != STATE_REST && e.state != STATE_STOPPED && e.state != STATE_ACTING)) return;
  GetGameHud().drainEnergy(1);
  const Flt now = Time.time();
  if (now <= Flt(heartbeatTime)) return;
  heartbeatTime = Round(now + d);
  SoundPlay(Str(HEARTBEAT), HEARTBEAT_VOLUME, VOLUME_FX);
  GetEffectsManager().radialBlur(e.pos(), (5 - d) * 0.1f);
}

Bool Catch(EnemyManager& e) {
  Player* p = GetPlayer();
  if (!p || Trunc(GetGameHud().energy) > 0 || e.distToPlayer >= CATCH_RANGE || e.state == STATE_DYING ||
      e.state == STATE_DOWN)
    return false;
  e.faceTowards(p->pos());
  e.playAction(1, 0, true, 10, false, Vec(0, 0, 0), 1);
  // The take-down's own view shows once it has begun: a second one would
  // start it over.
  if (GetCameraControl().mode != TAKE_DOWN_VIEW) p->takeDown(true);
  return true;
}

// --- the ragdoll -----------------------------------------------------------------------------

void Ragdoll(EnemyManager& e) {
  e.skel.clear();
  e.ragdollValidate();
  e.ragdoll.fromSkel(e.skel, Vec(0, 0, 0));
  e.ragdollEnable();
}
} // namespace PriestHunt
