#include "physics/wheels.h"

namespace MV {
Memx<WheelRecord> Wheels;

void AdvanceWheels(Flt dt) {
  for (Int i = 0; i < Wheels.elms(); i++) {
    WheelRecord& w = Wheels[i];
    if (w.shape) w.roll += w.shape->getAxleSpeed() * dt;
  }
}

void DetachWheels() {
  for (Int i = 0; i < Wheels.elms(); i++) Wheels[i].shape = null;
}
} // namespace MV
