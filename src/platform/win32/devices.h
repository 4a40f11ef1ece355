// What the frame's start-up and shut-down tests ask of the device stand-ins
// together: DirectInput (dinput.h) and Direct3D (platform/d3d9/d3d9.h).
#pragma once
#include "platform/win32/dinput.h"

namespace Platform::Win32 {
namespace Harness {
int LiveDevices(); // DirectInput objects and Direct3D objects, devices and resources not yet released
} // namespace Harness
} // namespace Platform::Win32
