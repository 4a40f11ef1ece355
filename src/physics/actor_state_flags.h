// The flag word of an actor's state in save data; the ragdoll's state keeps
// its first bone's actor flags in the same bits.
#pragma once
#include "base/types.h"

namespace MV {
enum ACTOR_STATE_FLAG : UInt {
  AS_FREEZE_POS_X = 1 << 0,
  AS_FREEZE_POS_Y = 1 << 1,
  AS_FREEZE_POS_Z = 1 << 2,
  AS_FREEZE_ROT   = 1 << 3,
  AS_KINEMATIC    = 1 << 4,
  AS_GRAVITY      = 1 << 5,
  AS_RAY          = 1 << 6,
  AS_COLLISION    = 1 << 7,
  AS_TRIGGER      = 1 << 8,
  AS_SLEEP        = 1 << 9,
  AS_CCD          = 1 << 10,
};
} // namespace MV
