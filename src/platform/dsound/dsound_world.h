// The inside of the DirectSound slice: one state for every device and buffer
// behind one mutex, the log and faults, and the mixer that brings cursors and
// the sink up to the platform clock before each call looks at them.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/call_log.h"
#include "platform/dsound/dsound.h"

namespace Platform::DSound::Detail {
struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Settings3D {
  Vec3  position, velocity;
  float minDistance = DS3D_DEFAULTMINDISTANCE, maxDistance = DS3D_DEFAULTMAXDISTANCE;
};

struct ListenerSettings {
  Vec3 position, velocity, front{0, 0, 1}, top{0, 1, 0};
};

struct OpenLock {
  uint8_t* ptr1;
  DWORD    bytes1;
  uint8_t* ptr2;
  DWORD    bytes2;
};

struct DeviceState;

struct BufferState {
  int                  id = 0; // "b<id>" in the log; primary buffers count too
  IDirectSoundBuffer*  object = nullptr; // the COM object holding this state
  DeviceState*         device = nullptr;
  bool                 primary = false;
  DWORD                flags = 0;
  WAVEFORMATEX         format{};
  DWORD                block = 0, frames = 0, size = 0;
  std::vector<uint8_t> data;
  bool                 playing = false, looping = false;
  // The play position: a sample frame and the fraction of the next one, in
  // 48000ths, so that it moves exactly frequency / 48000 frames per output
  // frame.
  uint64_t             frame = 0;
  uint32_t             fraction = 0;
  DWORD                frequency = 0;
  LONG                 volume = 0, pan = 0;
  std::vector<OpenLock> locks;
  GUID                 algorithm = GUID_NULL;
  Settings3D           pending, committed;

  bool is3D() const { return flags & DSBCAPS_CTRL3D; }
  DWORD cursor() const { return DWORD(frame) * block; }
};

struct DeviceState {
  int                       id = 0;
  HWND                      window = nullptr;
  DWORD                     level = 0; // cooperative level, 0 until set
  std::vector<BufferState*> secondaries;
  bool                      hasListener = false; // a 3D primary buffer is alive
  ListenerSettings          pending, committed;
};

struct World {
  std::mutex  mutex;
  CallLog     log{false};
  FaultTable  faults;
  bool        devicePresent = true, monoRule = false, mixing = true;
  bool (*lockHeld)() = nullptr;
  int         violations = 0;
  int         nextBuffer = 1, nextDevice = 1;
  std::vector<DeviceState*> devices;
  std::vector<BufferState*> buffers; // every live buffer, primary ones too

  // The sink: output frames up to `mixedFrame` are done.
  bool               started = false;
  uint64_t           mixedFrame = 0;
  uint64_t           sinkCapacity = 10 * 48000;
  std::vector<float> sink;
};

World& W(); // every use under W().mutex

// Under the mutex.
void Note(const char* function, const std::string& args, int64_t result);
bool Faulted(const char* function, HRESULT* result);
void CheckLock(const char* function, int buffer_id);
// Cursors and the sink brought up to the platform clock's present time.
void CatchUp();
// Starts the sink's time at the present (the first device, Reset).
void Restart();

std::string Hex(uint64_t v);
std::string Num(double v);
std::string Vec(const Vec3& v);
std::string BufferName(int id);
} // namespace Platform::DSound::Detail
