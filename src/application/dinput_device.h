// The input devices keep their DirectInput device behind an opaque pointer,
// so that their public headers need no platform header.
#pragma once
#include "base/types.h"
#include "platform/win32/dinput.h"

namespace MV {
inline Platform::Win32::IDirectInputDevice8W* DInputDevice(Ptr p) {
  return static_cast<Platform::Win32::IDirectInputDevice8W*>(p);
}
} // namespace MV
