/*
 * Holds the shared list of wheel records, sums their rolling angles, and either releases a shape
 * through its actor or merely forgets it when the scene takes it.
 */
#include "physics/wheels.h"

#include "base/crit_sect.h"
#include "base/global_order.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::WHEELS) Memx<WheelRecord> Wheels;

WheelRecord::~WheelRecord() {
  if (shape) {
    CritSectLock cs(Physics.lock);
    // Without a scene the shape went with it.
    if (PhysX.scene) shape->getActor().releaseShape(*shape);
    shape = null;
  }
  roll = 0;
}

void AdvanceWheels(Flt dt) {
  for (Int i = 0; i < Wheels.elms(); i++) {
    WheelRecord& w = Wheels[i];
    // An axle speed of 10 over 0.02 seconds adds 0.2 radians.
    if (w.shape) w.roll += w.shape->getAxleSpeed() * dt;
  }
}

void DetachWheels() {
  for (Int i = 0; i < Wheels.elms(); i++) Wheels[i].shape = null;
}
} // namespace MV
