// The kinematic controller: creation, the core, crouching, the frame update
// and the pushes of its hit report.
#include "physics/kinematic_controller.h"

#include "base/global_order.h"
#include "base/time.h"
#include "physics/controller.h"
#include "physics/kcontroller/capsule_controller.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/nx_actor.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// load in kinematic_controller_file.cpp sets the same group as a literal 28, so the two have to
// change together.
constexpr Byte KinematicGroup = 28;
constexpr Byte KinematicMaterial = 254;
constexpr Flt  KinematicGroundStick = 0.08f;  // pushed down each update on ground, to follow slopes and steps
constexpr Flt  KinematicSlopeLimit = 0.65f;
constexpr Flt  KinematicMinDistance = 0.000001f;
constexpr Flt  KinematicPushFactor = 10;
} // namespace

MV_GLOBAL_ORDER(GlobalOrder::CONTROLLER_HIT_REPORT) ControllerHitReportClass ControllerHitReport;

NxControllerAction ControllerHitReportClass::onShapeHit(const NxControllerShapeHit& hit) {
  if (!hit.shape) return NX_ACTION_NONE;
  NX::NxActor& a = hit.shape->getActor();
  // Static and kinematic actors get no push, nor does a hit whose direction has any vertical part.
  if (a.isDynamic() && !a.readBodyFlag(NX::NX_BF_KINEMATIC) && hit.dir.y == 0) {
    // With mass 20 and length 0.1 the impulse is 20, a speed change of 1. The mass cancels out, so
    // heavy and light bodies gain the same speed.
    Vec impulse = hit.dir * (a.getMass() * hit.length * KinematicPushFactor);
    a.addForceAtLocalPos(NxVec3FromVec(impulse), NX::NxVec3(0, 0, 0), NX::NX_IMPULSE, true);
  }
  return NX_ACTION_NONE;
}

NxControllerAction ControllerHitReportClass::onControllerHit(const NxControllersHit&) { return NX_ACTION_NONE; }

void KController::reset() {
  _heightCrouch = 0;
  _onGround = _crouched = _flying = false;
  _radius = _height = _heightCur = _timeInAir = 0;
  _shapeOffset.zero();
  _accumulatedForceVel.zero();
}

// The core goes first because it was built on the actor's pointer. On an empty controller the
// delete of null does nothing, so createCapsule and load can start with this call.
KController& KController::del() {
  delete core;
  core = null;
  actor.del();
  reset();
  return *this;
}

// Reads _radius, _height and _shapeOffset and passes on the actor's pointer, so createCapsule and
// load call it last.
void KController::makeCore() {
  NxCapsuleControllerDesc d;
  d.slopeLimit = KinematicSlopeLimit;
  d.skinWidth = Physics.skin();
  d.stepOffset = _radius;
  d.radius = _radius;
  // The core wants the distance between the sphere centres: a height of 1.8 with radius 0.4 gives
  // 1.0.
  d.height = _height - 2 * _radius;
  d.shapeOffset = _shapeOffset;
  d.upDirection = 1;
  d.climbingMode = CLIMB_CONSTRAINED;
  // Only a starting value, as update sets the centre from the actor before each move.
  d.position.zero();
  d.callback = &ControllerHitReport;
  core = new CapsuleController(d, PhysX.scene, actor.actor);
}

// pos is the capsule's centre. With pos (0, 1, 0) and an anchor at (0, 0, 0) the offset becomes
// (0, 1, 0); without an anchor it stays the zero left by del.
KController& KController::createCapsule(Flt radius, Flt height, const Vec& pos, const Vec* anchor) {
  del();
  FitCapsule(radius, height);
  _radius = radius;
  _heightCrouch = 0.67f * height;
  _height = _heightCur = height;
  if (anchor) _shapeOffset = pos - *anchor;
  actor.create(Capsule(radius, height, pos, Vec(0, 1, 0)), 1, anchor, true);
  actor.material(KinematicMaterial).group(KinematicGroup).damping(1);
  makeCore();
  return *this;
}

KController& KController::create(const Capsule& c, const Vec* anchor) { return createCapsule(c.r, c.h, c.pos, anchor); }

// update looks at the actor's gravity switch, not at _flying, when it adds gravity, so the two
// change together here. Velocity already accumulated is kept.
KController& KController::flying(Bool on) {
  if (on != _flying) {
    _flying = on;
    actor.gravity(!on);
  }
  return *this;
}

void KController::applyHeight(Flt h) { ApplyCapsuleHeight(actor, _radius, _height, _shapeOffset, h, _heightCur); }

void KController::update(const Vec& vel, Bool crouch, Flt jump) {
  if (!core) return;
  Flt dt = Time.d();

  // 1. Damping.
  _accumulatedForceVel *= Sat(1 - actor.damping() * dt);
  // 2. Gravity, jumps.
  if (!_onGround) {
    if (actor.gravity()) _accumulatedForceVel += Physics.gravity() * dt;
  } else if (!_flying && jump > 0) {
    // Cleared before step 6 so that the ground stick is not subtracted from the jump: at jump 5
    // and a frame of 0.02 the rise is 0.1, and the stick would take 0.08 of it.
    _onGround = false;
    _accumulatedForceVel.set(0, jump, 0);
  }
  // 3. Crouching; standing up only where there is room above.
  ApplyCapsuleCrouch(actor, _radius, _height, _heightCrouch, _shapeOffset, crouch, _crouched, _heightCur);
  // 4. The displacement.
  Vec d = (_accumulatedForceVel + vel) * dt;
  // 5. Whatever moved the actor since the last update counts.
  core->setPosition(VecD(actor.pos() + _shapeOffset));
  // 6. Keep touching the ground going down slopes and steps.
  if (_onGround && !_flying) d.y -= KinematicGroundStick;
  // 7. The move.
  UInt flags = 0;
  core->move(d, Physics.groupMask[actor.group()], KinematicMinDistance, flags, 1);
  // 8. Ground.
  _onGround = (flags & CCT_COLLISION_DOWN) != 0;
  // Landing drops the whole vector, including any sideways part set through accumulatedForceVel.
  if (_onGround) _accumulatedForceVel.zero();
  else _timeInAir += dt;
}
} // namespace MV
