#include "platform/win32/devices.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/d3d9/d3d9.h"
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

namespace Harness {
int LiveDevices() {
  int input;
  {
    std::lock_guard<std::mutex> g(Dv().lock);
    input = int(Dv().live.size());
  }
  return input + D3D9::Harness::LiveObjects();
}
} // namespace Harness
} // namespace Platform::Win32
