/*
 * Adds up the live objects of DirectInput and Direct3D; its own reset does nothing.
 */
#include "platform/win32/devices.h"

#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"

namespace Platform::Win32 {
void Detail::ResetDevices() {}

namespace Harness {
int LiveDevices() { return DiLiveObjects() + D3D9::Harness::LiveObjects(); }
} // namespace Harness
} // namespace Platform::Win32
