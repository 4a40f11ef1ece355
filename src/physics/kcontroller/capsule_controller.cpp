// The controller core's move and the capsule's operations.
#include "physics/kcontroller/capsule_controller.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "physics/nx_shape_geometry.h"
#include "physics/physx_link.h"
#include "platform/physx/nx_actor.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
constexpr Flt CoreActorShare = 0.8f; // of the core's radius and height given to the actor's capsule

Bool CoreFinite(const Vec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The live controllers, for SceneChangedAll.
std::mutex                     CoreLiveLock;
// The list is built on the first call, so it is ready even for a controller made during static
// start-up. Callers hold CoreLiveLock for as long as they use the reference.
std::vector<PhysxController*>& CoreLive() {
  static std::vector<PhysxController*> live;
  return live;
}
} // namespace

// An up axis outside 0 to 2 becomes 1, the y axis. filteredUp reads the member upDirection, and
// members are initialized in the order the class declares them, so upDirection has to be declared
// earlier. A slope limit of 0 turns slope handling off.
PhysxController::PhysxController(const NxControllerDesc& d, Int kind, NX::NxScene* s, NX::NxActor* actor)
    : type(kind), interactionFlag(d.interactionFlag), upDirection(d.upDirection < 0 || d.upDirection > 2 ? 1 : d.upDirection),
      slopeLimit(d.slopeLimit), skinWidth(d.skinWidth), stepOffset(d.stepOffset), callback(d.callback),
      userData(d.userData), sweeper(new CapsuleSweeper), kineActor(actor), position(d.position),
      filteredPosition(d.position), userPosition(d.position), shapeOffset(d.shapeOffset),
      filteredUp(d.position[upDirection]), scene(s), handleSlope(d.slopeLimit != 0) {
  std::lock_guard<std::mutex> l(CoreLiveLock);
  CoreLive().push_back(this);
}

PhysxController::~PhysxController() {
  {
    std::lock_guard<std::mutex> l(CoreLiveLock);
    auto& live = CoreLive();
    // erase must not be given the end iterator, so this relies on the constructor having
    // registered the object.
    live.erase(std::find(live.begin(), live.end(), this));
  }
  delete sweeper;
}

void PhysxController::SceneChangedAll() {
  // The mutex is not recursive: nothing called in this loop may create or destroy a controller, as
  // both take the same lock.
  std::lock_guard<std::mutex> l(CoreLiveLock);
  for (PhysxController* c : CoreLive()) c->reportSceneChanged();
}

Bool PhysxController::setPosition(const VecD& pos) {
  position = filteredPosition = userPosition = pos;
  // The filtered height jumps along with the position, or smoothing would drag the controller over
  // from its old height.
  filteredUp = pos[upDirection];
  return true;
}

void PhysxController::reportSceneChanged() { sweeper->emptyCache(); }

void PhysxController::baseMove(SweptVolume& volume, const Vec& disp, UInt active_groups, Flt min_dist, UInt& flags,
                               Flt smoothing, Bool limited_climbing) {
  flags = 0;
  if (!PhysX.util) return; // no sweeps to move with
  // Nothing to do, or nothing sane to do.
  if (!CoreFinite(disp) || (disp.x == 0 && disp.y == 0 && disp.z == 0)) return;
  CapsuleSweeper& s = *sweeper;
  // The sweeper is set up again for every move, so changes to the scene or the settings count from
  // the next one.
  s.owner.scene = scene;
  s.owner.actor = kineActor;
  s.owner.util = PhysX.util;
  s.owner.report = callback;
  s.owner.controller = this;
  s.skinWidth = skinWidth;
  s.stepOffset = stepOffset;
  s.upDirection = upDirection;
  s.handleSlopes = handleSlope;
  s.slopeLimit = slopeLimit;
  s.firstRefresh = true;
  s.retry = false;

  VecD old = position;
  volume.center = position;
  s.moveVolume(volume, VecD(disp), active_groups, min_dist, flags, limited_climbing);
  // A blocked first pass may have moved the volume, so the second starts again from the old centre
  // with retry set. Its result stands, even if it is blocked too.
  if (s.blocked) {
    volume.center = old;
    s.retry = true;
    s.moveVolume(volume, VecD(disp), active_groups, min_dist, flags, limited_climbing);
    s.retry = false;
  }
  // With the centre put back, moved stays false and the actor is left alone, while flags keep what
  // the sweep reported.
  if (smoothing < 0) volume.center = old; // only asking
  VecD now = volume.center;
  Bool moved = now.x != position.x || now.y != position.y || now.z != position.z;
  position = now;
  if (moved && kineActor) {
    // The position is the volume's centre, so the shape's offset is taken off to get the actor's
    // origin, in doubles before narrowing to floats.
    VecD at = position - VecD(shapeOffset);
    kineActor->moveGlobalPosition(NX::NxVec3(Flt(at.x), Flt(at.y), Flt(at.z)));
  }
  filteredPosition = position;
  if (std::fabs(smoothing) < 1) {
    Dbl k = Min(Max(Dbl(std::fabs(smoothing)), 0.0), 1.0);
    // With a smoothing of 0.25, a filtered height of 1 and a real one of 2 give 0.75 * 1 + 0.25 *
    // 2 = 1.25. Only the up axis lags.
    filteredUp = (1 - k) * filteredUp + k * position[upDirection];
    filteredPosition[upDirection] = filteredUp;
  }
}

CapsuleController::CapsuleController(const NxCapsuleControllerDesc& d, NX::NxScene* s, NX::NxActor* actor)
    : PhysxController(d, NX_CONTROLLER_CAPSULE, s, actor), radius(d.radius), height(d.height),
      climbingMode(d.climbingMode) {}

BoxD CapsuleController::worldBox() const {
  VecD e(radius, radius + height / 2, radius);
  return BoxD(position - e, position + e);
}

void CapsuleController::move(const Vec& disp, UInt active_groups, Flt min_dist, UInt& flags, Flt smoothing) {
  SweptCapsule volume(radius, height, position);
  baseMove(volume, disp, active_groups, min_dist, flags, smoothing, climbingMode == CLIMB_CONSTRAINED);
}

Bool CapsuleController::setRadius(Flt r) {
  radius = r;
  // The actor's capsule stays inside the swept one: a radius of 0.5 gives it 0.4.
  if (NX::NxShape* s = FirstCapsuleShape(kineActor)) s->setRadius(r * CoreActorShare);
  return true;
}

Bool CapsuleController::setHeight(Flt h) {
  height = h;
  if (NX::NxShape* s = FirstCapsuleShape(kineActor)) s->setHeight(h * CoreActorShare);
  return true;
}

Bool CapsuleController::setClimbingMode(Int mode) {
  if (mode > CLIMB_CONSTRAINED) return false;
  climbingMode = mode;
  return true;
}
} // namespace MV
