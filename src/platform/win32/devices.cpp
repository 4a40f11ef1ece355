#include "platform/win32/devices.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/win32/api_log.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct Devices {
  std::mutex          lock;
  std::set<uintptr_t> live;
  uintptr_t           next = 1;
};
Devices& Dv() {
  static Devices d;
  return d;
}
void* New() {
  std::lock_guard<std::mutex> g(Dv().lock);
  uintptr_t h = 0x900000 + (Dv().next++) * 16;
  Dv().live.insert(h);
  return reinterpret_cast<void*>(h);
}
DWORD Release(void* p, const char* function) {
  bool ok;
  {
    std::lock_guard<std::mutex> g(Dv().lock);
    ok = Dv().live.erase(reinterpret_cast<uintptr_t>(p)) > 0;
  }
  Note(function, Hex(reinterpret_cast<uintptr_t>(p)), ok ? 0 : -1);
  return 0;
}
bool Live(void* p) {
  std::lock_guard<std::mutex> g(Dv().lock);
  return Dv().live.count(reinterpret_cast<uintptr_t>(p)) > 0;
}
} // namespace

void Detail::ResetDevices() {
  std::lock_guard<std::mutex> g(Dv().lock);
  Dv().live.clear();
}

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, void** out) {
  int64_t f;
  HRESULT r = !out ? E_FAIL : Faulted("DirectInput8Create", &f) ? (f ? HRESULT(f) : E_FAIL) : S_OK;
  if (r == S_OK) *out = New();
  Note("DirectInput8Create", Hex(reinterpret_cast<uintptr_t>(instance)) + "|" + Hex(version), r);
  return r;
}
DWORD IDirectInput8_Release(void* input) { return Release(input, "IDirectInput8_Release"); }

void* Direct3DCreate9(UINT sdk_version) {
  void* d3d = sdk_version == D3D_SDK_VERSION && !Faulted("Direct3DCreate9") ? New() : nullptr;
  Note("Direct3DCreate9", std::to_string(sdk_version), int64_t(reinterpret_cast<uintptr_t>(d3d)));
  return d3d;
}

HRESULT IDirect3D9_CreateDevice(void* d3d, UINT adapter, DWORD type, HWND focus, DWORD flags, void** device) {
  // Each device type can be made to fail on its own: "CreateDevice.1" is the
  // hardware device, "CreateDevice.4" the null reference device.
  std::string name = "CreateDevice." + std::to_string(type);
  int64_t f;
  HRESULT r = (!Live(d3d) || !device) ? E_FAIL
              : Faulted(name.c_str(), &f) ? (f ? HRESULT(f) : E_FAIL)
                                          : S_OK;
  if (r == S_OK) *device = New();
  Note("IDirect3D9_CreateDevice",
       std::to_string(adapter) + "|" + std::to_string(type) + "|" + Hex(reinterpret_cast<uintptr_t>(focus)) + "|" + Hex(flags), r);
  return r;
}

HRESULT IDirect3DDevice9_Present(void* device) {
  int64_t f;
  HRESULT r = !Live(device) ? E_FAIL : Faulted("Present", &f) ? (f ? HRESULT(f) : E_FAIL) : S_OK;
  Note("IDirect3DDevice9_Present", Hex(reinterpret_cast<uintptr_t>(device)), r);
  return r;
}
DWORD IDirect3DDevice9_Release(void* device) { return Release(device, "IDirect3DDevice9_Release"); }
DWORD IDirect3D9_Release(void* d3d) { return Release(d3d, "IDirect3D9_Release"); }

namespace Harness {
int LiveDevices() {
  std::lock_guard<std::mutex> g(Dv().lock);
  return int(Dv().live.size());
}
} // namespace Harness
} // namespace Platform::Win32
