// A character's movement over the engine character's walking: waypoints in
// their three loop modes, turning toward points, opening the large doors in
// its way, and the head and spine turned toward the one it talks to.
//
// Index: waypoints · turning · the waypoint step · doors · the look around
#include "characters/enemy_manager.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/time.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "physics/physics_world.h"
#include "player/player.h"

using namespace MV;

namespace {
// The yaw that faces a point: the angle of the x-z direction less a quarter
// turn; the current yaw when the point is straight above or below.
Flt YawTo(const Vec& from, const Vec& to, Flt current) {
  const Vec2 d(to.x - from.x, to.z - from.z);
  return d.any() ? AngleNormalize(Angle(d) - Flt(PI_2)) : current;
}
} // namespace

// --- waypoints ---------------------------------------------------------------------------

void EnemyManager::setWaypoint(const Str& n) {
  Game::Waypoint* w = Game::World.findWaypoint(n);
  if (!w) return;
  pingPongForward = true;
  waypointName = n;
  waypoint = w;
  hasWaypoint = true;
  waypointDist = 0;
  pointIndex = prevPointIndex = 0;
}

void EnemyManager::setWaypointIndex(Int n) {
  if (!waypoint || n < 0 || n >= waypoint->points.elms()) return;
  pointIndex = n;
  prevPointIndex = n - 1;
  waypointDist = waypoint->points[n].totalLength;
}

Flt EnemyManager::distanceToPoint(Int n) {
  if (!waypoint || !(n >= 0 && n < waypoint->points.elms())) return 99999;
  return Dist(pos(), waypoint->points[n].pos);
}

void EnemyManager::walkWaypointBackwards(Bool on) {
  walkBackwards = on;
  if (Game::World.findWaypoint(waypointName)) state = 0;
}

// --- turning -----------------------------------------------------------------------------

void EnemyManager::faceTowards(const Vec& p) { angle.x = YawTo(pos(), p, angle.x); }

void EnemyManager::turnTowards(const Vec& p) {
  // Eased by the frame's time, e^-2.5 of the angle left after a second; the
  // difference is taken the short way round.
  const Flt target = YawTo(pos(), p, angle.x);
  Flt       left = AngleDelta(target, angle.x);
  AdjustValTime(left, 0, 0.082085f, Time.d());
  angle.x = AngleNormalize(target + left);
}

Bool EnemyManager::rotateTowards(const Vec& p) {
  const Flt step = LerpAngle(angle.x, YawTo(pos(), p, angle.x), 0.15f) - angle.x;
  if (step > 0.05f) {
    input.turn.x = 2;
    return false;
  }
  if (step < -0.05f) {
    input.turn.x = -2;
    return false;
  }
  actionBreak();
  return true;
}

// --- the waypoint step -------------------------------------------------------------------

void EnemyManager::waypointStep() {
  actionResumed = false;
  if (!waypoint || !waypoint->points.elms()) return;
  const Mems<Game::Waypoint::Point>& pts = waypoint->points;
  const Int  last = pts.elms() - 1;
  const Flt  dt = Time.d();
  const Bool idle = action == Game::ACTION_NONE;
  pointIndex = Mid(pointIndex, 0, last);
  AdjustValTime(waypointDist, pts[pointIndex].totalLength, dt, 2 * dt);
  if (walkBackwards) {
    if (idle) {
      if (Dist(pos(), pts[pointIndex].pos) < 1.5f) {
        // At the first point already: the walk back is over (an index below
        // it would leave the waypoint).
        if (pointIndex == 0) prevPointIndex = 1;
        else prevPointIndex = pointIndex--;
      } else {
        moveTo(pts[pointIndex].pos, true);
      }
    }
    if (pointIndex != prevPointIndex && pointIndex == 0) {
      prevPointIndex = 0;
      pointIndex = Min(1, last);
      walkBackwards = false;
      state = 8;
    }
  } else if (idle) {
    switch (waypoint->loopMode) {
      case Game::WAYPOINT_LOOP:
        if (pointIndex < last) {
          prevPointIndex = pointIndex++;
        } else {
          waypointDist = 0;
          pointIndex = prevPointIndex = 0;
        }
        break;
      case Game::WAYPOINT_PING_PONG: {
        prevPointIndex = pointIndex;
        pointIndex = Mid(pointIndex + (pingPongForward ? 1 : -1), 0, last);
        if (pointIndex != prevPointIndex) {
          if (pointIndex == last) pingPongForward = false;
          else if (pointIndex == 0) pingPongForward = true;
        }
      } break;
      default: // single pass, and any other mode
        if (pointIndex >= last) {
          waypointDist = pts[last].totalLength;
          prevPointIndex = pointIndex;
          state = 2;
        } else {
          prevPointIndex = pointIndex++;
        }
        break;
    }
  }
  // Move on; a walk that has not ended after 50 steps is issued again each
  // step from then on (the count is never reset).
  if (action != Game::ACTION_NONE) {
    if (++waypointSteps > 50) moveTo(pts[pointIndex].pos, true);
  } else {
    moveTo(pts[pointIndex].pos, true);
  }
}

// --- doors -------------------------------------------------------------------------------

void EnemyManager::doorCheck() {
  const Matrix m = matrix();
  PhysHit      hit;
  const Bool   hits = Physics.ray(pos() + m.y * 1.5f, m.z * 0.8f, &hit, ~0u, ctrl.actor);
  auto*        d = hits ? dynamic_cast<DoorsObject*>(hit.obj) : nullptr;
  if (d && d->isClosed() && !d->locked && d->large && state != 12) {
    doorTimer = doorOpenTimer = 0; // a door of its own: the step's 4 s start here
    prevState = state;
    state = 12;
    door = d;
    actionBreak();
    const Vec   dp = d->pos(), fwd = d->matrix().z * Flt(d->onewayDir);
    if (d->oneway && AbsAngleBetween(fwd, pos() - dp) <= PI_2) {
      // Round to the side it opens from; the walk on afterwards still goes
      // to the remembered target.
      actionMoveTo(dp + fwd * 1.6f);
      doorMotion.time = 0;
    } else {
      bindMotion(doorMotion, doorAnim);
    }
  } else if (d && d->isOpened() && d->large) {
    moveTo(moveGoal, true);
  } else if (d) {
    doorTimer += Time.d();
    if (doorTimer > 1) {
      state = 0;
      doorTimer = 0;
    }
  }
}

// --- the look around ---------------------------------------------------------------------

void EnemyManager::turnLook(Flt spine, Flt head) {
  const Skeleton* s = skel.skeleton();
  if (!s) return;
  const auto turn = [&](CChar8* name, const Vec& axis_angle) {
    if (CSkelBone* b = skel.findBone(name)) b->rot.axis += axis_angle;
  };
  const Int spine_i = skel.findBoneI("Spine2"), head_i = skel.findBoneI("Head");
  if (spine != 0 && (spine_i >= 0 && spine_i < s->bones.elms())) turn("Spine2", s->bones[spine_i].dir * spine);
  if (head != 0 && (head_i >= 0 && head_i < s->bones.elms())) turn("Head", s->bones[head_i].dir * head);
}

void EnemyManager::lookAround() {
  if (state == STATE_CUTSCENE) return;
  const Flt dt = Time.d(), now = Time.time();
  if (talking) {
    if (now > talkEnd) talking = false;
    if (mouthAnim.is() && skel.skeleton() && Animations.get(mouthAnim))
      if (const SkelAnim* mouth = skel.findSkelAnim(mouthAnim)) skel.animate(mouth, now, 1, true);
    if (lookAt) {
      Vec target = pos();
      if (listener) {
        if (EnemyManager* l = GetGameGlobals().character(listener)) target = l->headPos();
      } else if (Player* p = player ? player : GetPlayer()) {
        target = p->eyePoint();
      }
      const Vec  head = headPos(), d = target - head, f = matrix().z;
      const Vec2 dxz(d.x, d.z), fxz(f.x, f.z);
      const Flt  yaw = dxz.any() && fxz.any() ? AngleNormalize(Angle(dxz) - Angle(fxz)) : 0;
      const Flt  pitch = Vec2(d.y, d.z).any() ? AngleNormalize(Angle(Vec2(d.y, d.z)) - Flt(PI_2)) : 0;
      AdjustValTime(lookPitch, Mid(pitch, -0.349f, 0.349f), 0.1f, dt);
      AdjustValTime(lookYaw, Mid(yaw, -1.047f, 1.047f), 0.1f, dt);
    }
  } else {
    AdjustValTime(lookYaw, 0, 0.1f, dt);
  }
  const Bool seated = state == 26, spine = !seated && state != 9 && !spineLookOff;
  turnLook(spine ? 0.8f * lookYaw : 0, (seated && chairTurn ? -0.6f : 0.6f) * lookYaw);
  if (state == 14) {
    const Skeleton* s = skel.skeleton();
    const Int       i = skel.findBoneI("Head");
    if (s && (i >= 0 && i < s->bones.elms()))
      skel.bone(i).rot.axis += Cross(s->bones[i].dir, s->bones[i].perp) * (-0.75f * lookPitch);
  }
}
