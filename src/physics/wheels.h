// The world's wheels: a record per wheel, whose rolling angle the world
// advances after every step by the wheel's axle speed, and whose runtime
// shape it lets go of when the scene goes.
#pragma once
#include "base/memx.h"
#include "platform/physx/nx_shape.h"

namespace MV {
struct WheelRecord {
  Flt                            roll = 0;     // radians
  Platform::PhysX::NxWheelShape* shape = null; // null: no runtime shape (any more)

  WheelRecord() = default;
  WheelRecord(const WheelRecord&) = delete;
  WheelRecord& operator=(const WheelRecord&) = delete;
  // Releases the shape from its actor under the physics lock.
  ~WheelRecord();
};
extern Memx<WheelRecord> Wheels;

// roll += axle speed × dt for every wheel that has a shape.
void AdvanceWheels(Flt dt);
// Every wheel forgets its shape.
void DetachWheels();
} // namespace MV
