// How a buffer or image is locked.
#pragma once
#include "base/types.h"

namespace MV {
enum LOCK_MODE : Byte {
  LOCK_NONE       = 0,
  LOCK_READ       = 1,
  LOCK_WRITE      = 2, // the previous contents may be discarded
  LOCK_READ_WRITE = 3,
};
} // namespace MV
