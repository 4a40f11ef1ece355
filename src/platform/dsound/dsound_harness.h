// Test controls of the DirectSound slice: the device's presence, the "3D
// buffers are mono" rule, the memory sink, and views of the live buffers.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/dsound/dsound_types.h"

namespace Platform::DSound {
// Logging off, faults, sink and counters cleared, every switch at its
// default; with no buffer alive, buffer names start again at "b1". Buffers
// still alive are left as they are.
void Reset();

namespace Harness {
constexpr int SinkRate = 48000; // frames per second, two float channels each

// The default device exists unless removed.
void SetDevicePresent(bool present);
// When on, a 3D buffer must be mono, as the system demands (off by default).
void Set3DMonoRule(bool on);
// When off, cursors still advance but nothing is mixed (benchmarks).
void SetMixing(bool on);
// Frames kept in the sink (10 s by default); older ones are dropped.
void SetSinkCapacity(uint64_t frames);
// The frames mixed since the last take, as interleaved left and right
// samples, up to the platform clock's present time.
std::vector<float> TakeSink();

// Lock or Unlock calls made without the lock the engine named.
int LockViolations();
int LiveDevices();
int LiveBuffers(); // secondary buffers, all devices

struct BufferView {
  bool         exists = false;
  DWORD        flags = 0;
  WAVEFORMATEX format{};
  DWORD        size = 0;
  bool         playing = false, looping = false;
  DWORD        playCursor = 0;
  DWORD        frequency = 0; // the current playback rate
  LONG         volume = 0;
  int          openLocks = 0;
  GUID         algorithm = GUID_NULL;
  D3DVECTOR    position{0, 0, 0}, velocity{0, 0, 0}; // the committed 3D settings
  D3DVALUE     minDistance = 0, maxDistance = 0;
};
// Buffer "b<id>" of the log; `exists` is false once it is released.
BufferView Buffer(int id);
int        LastBufferId(); // the newest secondary buffer, 0 when none was made

struct ListenerView {
  bool      exists = false;
  D3DVECTOR position{0, 0, 0}, velocity{0, 0, 0}, front{0, 0, 1}, top{0, 1, 0}; // committed
};
ListenerView Listener();
} // namespace Harness
} // namespace Platform::DSound
