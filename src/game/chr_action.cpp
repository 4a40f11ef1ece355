// Game::Chr: the actions (walking a path, walking a direction), the input
// smoothing, the turn controller, dodging and the velocity handed to the
// controller.
#include "base/time.h"
#include "game/game_chr.h"
#include "game/world_manager.h"
#include "math/scalar.h"

namespace MV::Game {
namespace {
// Input smoothing: toward the input at 10 per second, back to rest at 4.
constexpr Flt MoveChange = 10, MoveBack = 4;
} // namespace

// Resets the input but not dirMove and dirTurn, so movement already under way eases out instead of
// stopping dead.
void Chr::actionBreak() {
  action = ACTION_NONE;
  path.clear();
  input.move = VecI(0, 0, 0);
  input.turn = VecI2(0, 0);
}

Bool Chr::findPath(const Vec& from) {
  path.clear();
  // Walkable 1: the ground of area kind 1 only.
  if (!World.path().find(from, moveTarget, path, -1, 1)) {
    path.clear();
    return false;
  }
  // The next waypoint must be the last element: updateMoveTo reads it with last() and drops it
  // with removeLast().
  for (Int a = 0, b = path.elms() - 1; a < b; a++, b--) std::swap(path[a], path[b]);
  return path.elms() > 0;
}

// The running action ends before the search, so a target with no path leaves the character at
// ACTION_NONE with moveTarget already changed.
Bool Chr::actionMoveTo(const Vec& target) {
  actionBreak();
  moveTarget = target;
  if (!findPath(pos())) return false;
  action = ACTION_MOVE_TO;
  return true;
}

void Chr::actionMoveDir(const Vec& dir) {
  actionBreak();
  action = ACTION_MOVE_DIR;
  moveDir = Vec2(dir.x, dir.z);
}

Flt Chr::desiredSpeed() {
  return (ctrl.flying() ? flyingSpeed : speed) * (0.33f + (1 - 0.33f) * anim.run);
}

void Chr::updateAction() {
  const Flt dt = Time.d();
  if (action == ACTION_MOVE_TO || action == ACTION_MOVE_DIR) {
    input.jump = 0;
    input.dodge = 0;
    input.crouch = false;
    input.walk = moveWalking;
    if (action == ACTION_MOVE_TO) updateMoveTo();
    else moveTowards(moveDir);
  } else {
    AdjustValDir(dirMove.x, input.move.x, MoveChange * dt, MoveBack * dt);
    AdjustValDir(dirMove.z, input.move.z, MoveChange * dt, MoveBack * dt);
    AdjustValDir(dirMove.y, input.move.y, MoveChange * dt, MoveBack * dt);
    AdjustValDir(dirTurn.x, input.turn.x, MoveChange * dt);
    AdjustValDir(dirTurn.y, input.turn.y, MoveChange * dt);
  }
  angle.x += dirTurn.x * turnSpeed * dt;
  angle.y = Mid(angle.y + dirTurn.y * turnSpeed * dt, -PI / 2, PI / 2);

  dodgeAvailability -= dt;
  if (input.dodge && !ctrl.crouched() && ctrl.onGround() && dodgeAvailability <= 0) {
    // updateController lowers dodgeStep by 3.33 per second, so a dodge takes about 0.3 s and is
    // over before the 0.5 s wait for the next one.
    dodgeStep = 1;
    dodging = input.dodge;
    dodgeAvailability = 0.5f;
  }
}

// Heads for the last waypoint, dropping those within the capsule's radius with height ignored. A
// path that runs out is searched again from here, but only once a call: a new path of near points
// alone empties too and ends the action instead of looping for ever.
void Chr::updateMoveTo() {
  const Vec p = ctrl.center();
  Bool searched = false;
  for (;;) {
    if (!path.elms() && !searched) {
      searched = true;
      findPath(p);
    }
    if (!path.elms()) {
      actionBreak();
      stopTurning();
      stopMoving();
      return;
    }
    const Vec& next = path.last();
    const Vec2 d(next.x - p.x, next.z - p.z);
    if (d.length() <= ctrl.radius()) {
      path.removeLast();
      continue;
    }
    moveTowards(d);
    return;
  }
}

void Chr::moveTowards(const Vec2& dir) {
  const Flt dt = Time.d();
  input.move.x = 0;
  // Yaw 0 faces +z, which is 90° in the x-z plane, hence the PI / 2, as in updateController. Until
  // the facing is close enough input.move.z stays 0 and the character slows while it turns.
  const Bool ok = turnToAngle(Angle(dir), angle.x + PI / 2, turnSpeed, desiredSpeed());
  input.move.z = ok ? 1 : 0;
  input.move.y = 0;
  AdjustValDir(dirMove.x, input.move.x, MoveChange * dt, MoveBack * dt);
  AdjustValDir(dirMove.z, input.move.z, MoveChange * dt, MoveBack * dt);
  AdjustValDir(dirMove.y, input.move.y, MoveChange * dt, MoveBack * dt);
}

Bool Chr::turnToAngle(Flt target, Flt current, Flt ts, Flt ms) {
  const Flt dt = Time.d();
  const Flt delta = AngleDelta(current, target), a = Abs(delta);
  if (a < 0.001f) {
    input.turn.x = 0;
    dirTurn.x = 0;
  } else if (dt * ts > 0.000035f) {
    // Slow near the target (0.1 up to 5°), up to 3 from 45° on: big turns
    // run faster than input turning.
    const Flt limit = 0.1f + 2.9f * Sat((a - 0.0872664600610733f) * 1.4323945f);
    // delta / (dt * ts) is the dirTurn that closes the gap in this one frame; the change towards
    // it is held to 22 per second. With dt 0.02, ts 3.5 and delta 0.5 from rest, 7.14 becomes
    // 0.44, below the limit of 1.81.
    const Flt want = Mid(delta / (dt * ts) - dirTurn.x, -22 * dt, 22 * dt);
    dirTurn.x = Mid(dirTurn.x + want, -limit, limit);
    input.turn.x = Sign(dirTurn.x);
  }
  // Faster characters must face the target more closely to walk on.
  Flt h = PI / 2;
  // Speeds up to 4.1 and 3.5 keep the full 90°; ms 8.2 gives 45°, and ts 7 on top of it 22.5°.
  if (ms > 0.0002f) h /= Max(1.0f, ms / 4.1f);
  if (ts > 0.0002f) h /= Max(1.0f, ts / 3.5f);
  return a < h;
}

void Chr::stopTurning() {
  const Flt dt = Time.d();
  input.turn = VecI2(0, 0);
  AdjustValDir(dirTurn.x, 0, MoveChange * dt);
  AdjustValDir(dirTurn.y, 0, MoveChange * dt);
}

void Chr::stopMoving() {
  const Flt dt = Time.d();
  input.move = VecI(0, 0, 0);
  AdjustValDir(dirMove.x, 0, MoveBack * dt);
  AdjustValDir(dirMove.z, 0, MoveBack * dt);
  AdjustValDir(dirMove.y, 0, MoveBack * dt);
}

void Chr::updateController() {
  const Flt dt = Time.d();
  Vec       v;
  if (dodging) {
    v = Vec(Cos(angle.x), 0, Sin(angle.x));
    if (dodging == -1) v.chs();
    // The fourth root keeps the speed up until late: 2.5 times speed at dodgeStep 1, still half of
    // that at 0.0625.
    v.setLength(Pow(dodgeStep, 0.25f) * speed * 2.5f);
    dodgeStep -= dt * 3.33f;
    if (dodgeStep <= 0) dodging = 0;
  } else {
    const Bool flying = ctrl.flying();
    const Flt  a = angle.x + PI / 2, q = flying ? angle.y : 0;
    const Flt  ca = Cos(a), sa = Sin(a), cq = Cos(q);
    v.x = dirMove.z * cq * ca + dirMove.x * sa;
    v.z = dirMove.z * cq * sa - dirMove.x * ca;
    v.y = dirMove.z * Sin(q) + (flying ? dirMove.y : 0);
    Flt r = 1;
    if (dirMove.z < 0) { // running backwards is at most 75 % as fast
      const Flt u = 1 - 0.25f * anim.run;
      r = u + (1 - u) * (1 + dirMove.z);
    }
    // Cuts a diagonal of 1 and 1 from 1.41 to r but leaves shorter vectors alone, so the easing of
    // dirMove still shows in the speed.
    v.clampLength(0, r);
    v *= desiredSpeed();
  }
  // The capsule shrinks only once the body has crouched.
  const Bool crouch = ctrl.crouched() ? input.crouch : (input.crouch && anim.crouch >= 1);
  ctrl.update(v, crouch, input.jump);
}
} // namespace MV::Game
