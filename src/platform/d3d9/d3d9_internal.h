// Inside the Direct3D 9 stand-in: the adapter the harness sets, the registry
// of live objects, the lock check, and the device's record.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace Platform::D3D9::Internal {
struct Adapter {
  D3DCAPS9                  caps = DefaultCaps();
  std::string               description = "Stand-in Adapter";
  std::map<D3DFORMAT, DWORD> refused; // format -> usage bits refused (0: every usage)
  DWORD                     qualityLevels = 4;

  static D3DCAPS9 DefaultCaps();
};

struct Shared {
  std::mutex           lock;
  Adapter              adapter;
  std::set<IUnknown*>  live;
};
Shared& S();

void Register(IUnknown* object);
void Unregister(IUnknown* object);

extern std::atomic<bool (*)()> LockCheck;
extern std::atomic<int>        Violations;
void Violation(const char* method);
// The engine's lock for device calls: noted when not held.
inline void CheckLock(const char* method) {
  bool (*held)() = LockCheck.load(std::memory_order_relaxed);
  if (held && !held()) Violation(method);
}

bool DisplayFormat(D3DFORMAT f); // a format the adapter can display
bool BackBufferFormat(D3DFORMAT f);
bool Refused(D3DFORMAT f, DWORD usage);
// The desktop's current mode from the Win32 slice, unlogged.
void DesktopMode(D3DDISPLAYMODE& mode);
bool ListedMode(UINT width, UINT height); // among the desktop's display settings

std::string N(int64_t v);
std::string H(uint64_t v);

// Creates a device; the caller has validated the arguments.
IDirect3DDevice9* NewDevice(IDirect3D9* d3d, D3DDEVTYPE type, HWND focus, DWORD flags, const D3DPRESENT_PARAMETERS& pp);
HRESULT ValidatePresent(const D3DPRESENT_PARAMETERS& pp, HWND focus);
} // namespace Platform::D3D9::Internal
