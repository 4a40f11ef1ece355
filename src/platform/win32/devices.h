// The DirectInput object the frame creates and releases (C forms of its
// interface calls); its devices' own work arrives with the input layer. The
// Direct3D object and devices are platform/d3d9/d3d9.h.
#pragma once
#include "platform/win32/win_types.h"

namespace Platform::Win32 {
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, void** out);
DWORD   IDirectInput8_Release(void* input);

namespace Harness {
int LiveDevices(); // DirectInput objects and Direct3D objects, devices and resources not yet released
} // namespace Harness
} // namespace Platform::Win32
