// DirectSound, headless: the device object, secondary buffers as memory rings
// with their 3D interfaces, and the primary buffer's 3D listener, in the
// shape of the COM interfaces the sound layer calls. No audio device is
// opened. Play cursors advance with the platform clock (frequency x block
// bytes per second, wrapping when looping, stopping at the end otherwise), and
// as the clock moves the playing buffers are mixed into a memory sink (48 kHz
// stereo float) that tests read (dsound_harness.h).
//
// Every call is logged while logging is on (names such as
// "IDirectSoundBuffer_Lock", arguments as text, the result), and each can be
// made to fail through the fault table. Buffers are named in the log "b<n>"
// in creation order.
#pragma once
#include <string>

#include "platform/call_log.h"
#include "platform/dsound/dsound_types.h"

namespace Platform::DSound {
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG   AddRef() = 0;
  virtual ULONG   Release() = 0; // the count left

 protected:
  ~IUnknown() = default;
};

struct IDirectSoundBuffer : IUnknown {
  virtual HRESULT GetCurrentPosition(DWORD* play_cursor, DWORD* write_cursor) = 0;
  virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  virtual HRESULT GetPan(LONG* pan) = 0;
  virtual HRESULT GetFrequency(DWORD* frequency) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  // A range that runs past the end continues at the start through the second
  // pointer; without one it fails.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  virtual HRESULT SetVolume(LONG volume) = 0; // hundredths of a decibel, -10000..0
  virtual HRESULT SetPan(LONG pan) = 0;
  virtual HRESULT SetFrequency(DWORD frequency) = 0; // 100..200000, 0 the format's own
  virtual HRESULT Stop() = 0;
  virtual HRESULT Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2) = 0;

 protected:
  ~IDirectSoundBuffer() = default;
};

// Settings made with DS3D_DEFERRED take effect at the listener's
// CommitDeferredSettings; the getters give the latest settings.
struct IDirectSound3DBuffer : IUnknown {
  virtual HRESULT GetPosition(D3DVECTOR* position) = 0;
  virtual HRESULT GetVelocity(D3DVECTOR* velocity) = 0;
  virtual HRESULT GetMinDistance(D3DVALUE* distance) = 0;
  virtual HRESULT GetMaxDistance(D3DVALUE* distance) = 0;
  virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
  virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
  virtual HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) = 0;
  virtual HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) = 0;

 protected:
  ~IDirectSound3DBuffer() = default;
};

struct IDirectSound3DListener : IUnknown {
  virtual HRESULT GetPosition(D3DVECTOR* position) = 0;
  virtual HRESULT GetVelocity(D3DVECTOR* velocity) = 0;
  virtual HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top) = 0;
  virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
  virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
  virtual HRESULT SetOrientation(D3DVALUE front_x, D3DVALUE front_y, D3DVALUE front_z, D3DVALUE top_x,
                                 D3DVALUE top_y, D3DVALUE top_z, DWORD apply) = 0;
  // Applies the deferred settings of the listener and of every 3D buffer of
  // its device.
  virtual HRESULT CommitDeferredSettings() = 0;

 protected:
  ~IDirectSound3DListener() = default;
};

struct IDirectSound : IUnknown {
  // Secondary buffers need a cooperative level first. Releasing the device
  // releases the buffers it still has, as the system does.
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown* outer) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

 protected:
  ~IDirectSound() = default;
};

// The default device (a null device GUID) or nothing: DSERR_NODRIVER while
// the harness has removed the device.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, IUnknown* outer);

// The engine names the lock it must hold while it locks and writes a buffer;
// a Lock or Unlock without it counts as a violation (logged as
// "LockViolation"). Null: no check.
void SetLockCheck(bool (*held)());

// --- log and faults ---
CallLog& Log();
// Off until a test turns it on: the sound thread asks every playing buffer
// for its cursor 19 times a second, which would grow the log without end.
void SetLogging(bool on);
// The next `count` calls of `function` fail with `result` (DSERR_GENERIC when
// 0). Names as in the log, e.g. "IDirectSound_CreateSoundBuffer".
void FailNext(const std::string& function, int count = 1, int64_t result = 0);
} // namespace Platform::DSound
