// The display's device as the engine reaches it. The batcher may hold its
// last draw back, so that the next one drawing the same way joins it (one
// device draw for a run of sprites); whatever reaches the device through
// this handle, by `->` or as a pointer, draws what is held first, so the
// device sees every call in the order the engine made it. Testing the handle
// (`if (D3D)`) draws nothing; `raw` is for the batcher's own calls.
#pragma once
#include <atomic>

#include "base/types.h"

namespace Platform::D3D9 {
struct IDirect3DDevice9;
}

namespace MV {
// Set while the batcher holds a draw back.
extern std::atomic<Bool> DrawHeld;
// Set by every reach through the handle: the batcher clears it after its
// own calls, so that it knows when the device may no longer be as it left it.
extern std::atomic<Bool> DeviceReached;
// Draws what the batcher holds, when the calling thread may (the one that
// held it, or one holding the display's lock); else nothing.
void DrawHeldNow();

struct DisplayDevice {
  Platform::D3D9::IDirect3DDevice9* raw = null;

  Platform::D3D9::IDirect3DDevice9* get() const {
    if (DrawHeld.load(std::memory_order_relaxed)) DrawHeldNow();
    DeviceReached.store(true, std::memory_order_relaxed);
    return raw;
  }
  Platform::D3D9::IDirect3DDevice9* operator->() const { return get(); }
  operator Platform::D3D9::IDirect3DDevice9*() const { return get(); }
  explicit operator bool() const { return raw != null; }
  DisplayDevice& operator=(Platform::D3D9::IDirect3DDevice9* device) {
    raw = device;
    return *this;
  }
};
} // namespace MV
