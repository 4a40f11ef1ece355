// The capsule controller: creation, height and radius, and the frame update
// (ground sweep, walking with the velocity it gave taken back, jumps,
// crouching, slope modes).
#include "physics/controller.h"

#include <cmath>

#include "base/time.h"
#include "physics/nx_convert.h"
#include "physics/nx_shape_geometry.h"
#include "physics/physics_world.h"
#include "platform/physx/nx_actor.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
constexpr Byte  ControllerGroup = 28;
constexpr Byte  MaterialMoving = 254, MaterialStill = 255;
constexpr Flt   JumpSeconds = 0.2f;       // no ground sweeps for this long after a jump
constexpr Flt   GroundGrace = 0.2f;       // on ground this long after the last ground hit
constexpr Flt   MinGroundNormalY = 0.65f; // steeper ground is no ground (about 49.5°)
constexpr Flt   FlatNormalY = 0.99f;      // flatter ground needs no slope handling
constexpr Flt   StillSpeed2 = 0.010000001f;
constexpr Flt   HeightSpace = 0.01f;      // the capsule is at least this much longer than its two caps
} // namespace

void Controller::reset() {
  _airControl = false;
  _heightCrouch = 0;
  _onGround = _groundHit = _crouched = _jumping = _flying = false;
  _radius = _height = _heightCur = _timeInAir = _jumpTime = 0;
  _ctrlVel.zero();
  _groundNormal.zero();
  _shapeOffset.zero();
  _groundPos.zero();
  _groundHitNormal.zero();
}

Controller& Controller::del() {
  actor.del();
  reset();
  return *this;
}

Controller& Controller::createCapsule(Flt radius, Flt height, const Vec& pos, const Vec* anchor) {
  del();
  FitCapsule(radius, height);
  _radius = radius;
  _heightCrouch = 0.67f * height;
  _height = _heightCur = height;
  if (anchor) _shapeOffset = pos - *anchor;
  actor.create(Capsule(radius, height, pos, Vec(0, 1, 0)), 1, anchor, false);
  actor.freezeRot(true).material(MaterialMoving).group(ControllerGroup).damping(1);
  return *this;
}

Controller& Controller::create(const Capsule& c, const Vec* anchor) { return createCapsule(c.r, c.h, c.pos, anchor); }

Controller& Controller::flying(Bool on) {
  if (on != _flying) {
    _flying = on;
    actor.gravity(!on);
  }
  return *this;
}

void ApplyCapsuleHeight(Actor& actor, Flt radius, Flt height, const Vec& shape_offset, Flt h, Flt& height_cur) {
  NX::NxShape* s = FirstCapsuleShape(actor.actor);
  if (!s) return;
  h = Max(h, 2 * radius + HeightSpace);
  height_cur = h;
  s->setHeight(h - 2 * radius);
  // The bottom stays; only the top moves.
  s->setLocalPosition(NxVec3FromVec(shape_offset + Vec(0, (height_cur - height) / 2, 0)));
}

void FitCapsule(Flt& radius, Flt& height) {
  radius = Max(Min(radius, (height - HeightSpace) / 2), 4 * Physics.skin());
  height = Max(height, 2 * radius + HeightSpace);
}

void ApplyCapsuleCrouch(Actor& actor, Flt radius, Flt height, Flt height_crouch, const Vec& shape_offset, Bool crouch,
                        Bool& crouched, Flt& height_cur) {
  if (crouch == crouched) return;
  if (crouch) {
    ApplyCapsuleHeight(actor, radius, height, shape_offset, height_crouch, height_cur);
    crouched = true;
  } else if (!actor.sweep(Vec(0, height - height_cur, 0))) {
    ApplyCapsuleHeight(actor, radius, height, shape_offset, height, height_cur);
    crouched = false;
  }
}

void Controller::applyHeight(Flt h) { ApplyCapsuleHeight(actor, _radius, _height, _shapeOffset, h, _heightCur); }

Controller& Controller::radius(Flt r) {
  NX::NxShape* s = FirstCapsuleShape(actor.actor);
  if (!s) return *this;
  Flt most = (_height - HeightSpace) / 2;
  if (r >= most) r = most;
  else r = Max(r, 4 * Physics.skin());
  _radius = r;
  s->setRadius(r);
  applyHeight(_heightCur);
  return *this;
}

// --- ground sweep ---------------------------------------------------------------------------

ControllerHitCallback::ControllerHitCallback(Controller& c) : band(c._height * 0.5555556f), ctrl(c) {
  Flt feet = c.actor.pos().y + c._shapeOffset.y - 0.5f * c._height;
  minHeight = feet - Physics.skin() - 0.1f * band;
  maxHeight = feet + c._radius + 0.05f * band;
}

Bool ControllerHitCallback::hit(PhysHit& h) {
  if (h.pos.y < minHeight || h.pos.y > maxHeight) return true;
  if (h.normal.y < MinGroundNormalY) return true;
  if (found && !(h.frac < bestFrac)) return true;
  if (ctrl.actor.ignored(h)) return true;
  found = true;
  ctrl._groundPos = h.pos;
  ctrl._groundHitNormal = h.normal;
  bestFrac = h.frac;
  return true;
}

// --- update ---------------------------------------------------------------------------------

void Controller::update(const Vec& vel, Bool crouch, Flt jump) {
  if (!actor.is()) return;
  Flt dt = Time.d();

  // 1. Ground.
  if (!actor.sleep()) {
    if (_jumping) {
      _jumpTime += dt;
      if (_jumpTime > JumpSeconds) {
        _jumping = false;
        _jumpTime = 0;
      }
    } else if (Physics.updated()) {
      ControllerHitCallback cb(*this);
      Flt   e = 3 * Physics.skin() + 0.03f * cb.band;
      Vec   d = vel;
      d.normalize(); // zero stays zero
      d.y -= 1.1f;   // mostly down, leaning the way the character goes
      d.setLength(e + 0.1f);
      Shape s = actor.shape(false);
      s.extend(-e);
      UInt mask = Physics.groupMask[ControllerGroup];
      Physics.sweep(s, d, cb, mask);
      if (_groundHit && !cb.found) {
        d.x = -d.x; // down and backwards: the ground just left behind
        d.z = -d.z;
        Physics.sweep(s, d, cb, mask);
      }
      _groundHit = cb.found;
      if (cb.found) _groundNormal = _groundHitNormal;
    }
    if (_groundHit) {
      _onGround = true;
      _timeInAir = 0;
    } else {
      _timeInAir += dt;
      if (_timeInAir > GroundGrace) _onGround = false;
    }
  }

  if (_flying || (!_onGround && !_airControl)) {
    // 2, 3. Flying and falling: the wish is an acceleration.
    actor.addVel(vel * dt);
    _ctrlVel.zero();
  } else {
    // 4. Walking.
    Vec v = vel;
    Flt length = v.length();
    if (_groundHit && length != 0) {
      Vec p = PointOnPlaneRay(v, _groundNormal, Vec(0, 1, 0)); // along the slope, same heading
      Flt pl = p.length();
      if ((jump == 0 || p.y >= 0) && pl > 0 && std::isfinite(pl)) v = p * (length / pl);
    }
    Vec c = actor.vel();
    // Take back what the controller gave last time; keep the rest.
    if (Sign(c.y) == Sign(_ctrlVel.y)) {
      Flt y = c.y - _ctrlVel.y;
      c.y = Sign(y) != Sign(c.y) ? 0 : y;
    }
    Flt lc = Sqrt(c.x * c.x + c.z * c.z), ls = Sqrt(_ctrlVel.x * _ctrlVel.x + _ctrlVel.z * _ctrlVel.z);
    if (lc > 0 && ls > 0) {
      Flt dot = (c.x * _ctrlVel.x + c.z * _ctrlVel.z) / (lc * ls);
      if (dot > 0) {
        Flt k = Max(lc - dot * ls, 0.0f) / lc;
        c.x *= k;
        c.z *= k;
      }
    }
    Vec n(v.x + c.x, v.y + c.y, v.z + c.z);
    _ctrlVel = v;
    if (jump != 0 && !_jumping && _onGround) {
      n.y += jump;
      _groundHit = false;
      _onGround = false;
      _jumping = true;
    }
    actor.vel(n);
  }

  // 5. Crouching; standing up only where there is room above.
  ApplyCapsuleCrouch(actor, _radius, _height, _heightCrouch, _shapeOffset, crouch, _crouched, _heightCur);

  // 6. Slopes: a character standing still on a slope does not slide.
  CONTROLLER_SLOPE_SLIDING_MODE mode = Physics.slopeMode();
  if (mode == CSS_NONE) return;
  Bool still = _onGround && _groundHitNormal.y < FlatNormalY && Dot(vel, vel) <= StillSpeed2;
  switch (mode) {
    case CSS_MATERIALS: actor.material(still ? MaterialStill : MaterialMoving); break;
    case CSS_GRAVITY: actor.gravity(!(still || _flying)); break;
    case CSS_FREEZE_XZ: actor.freezePosX(still).freezePosZ(still); break;
    default: break;
  }
}
} // namespace MV
