// One DirectSound secondary buffer of a playing sound, with its optional 3D
// interface: a ring of PCM bytes in the sound's format, locked in ranges for
// writing, played looping while the sound thread refills its halves.
#pragma once
#include "base/types.h"
#include "math/vec.h"

namespace Platform::DSound {
struct IDirectSoundBuffer;
struct IDirectSound3DBuffer;
} // namespace Platform::DSound

namespace MV {
struct SoundBuffer {
  Byte bits = 0, channels = 0, block = 0; // block: bytes per sample frame
  Int  size = 0;                          // bytes of the buffer

  SoundBuffer() = default;
  ~SoundBuffer() { del(); }
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // False while the sound layer is not ready or DirectSound refuses; a 3D
  // buffer tries the full head-related algorithm, then the light one, then
  // none.
  Bool create(Int frequency, Int bits, Int channels, Int size, Bool is3D);
  void del();

  // Locks `bytes` from `offset` (a negative count: up to the end). On success
  // SoundLock stays held until unlock; a failure leaves it as it was, and
  // never touches a range already locked.
  Bool lock(Int offset, Int bytes);
  void unlock();
  Ptr  lockedData() const { return _lockedData; }
  Int  lockedSize() const { return _lockedSize; }

  Int  playCursor() const; // 0 without a buffer or when asking fails
  void volume(Flt v);      // 0..1 as hundredths of a decibel
  Int  frequency() const { return _frequency; } // of the format, Hz
  void frequency(Int hz);  // the playback rate, clamped to 100..200000
  void speed(Flt f);       // the format's rate times f
  void play(Bool looping);
  void toggle(); // stops where it is, or plays on from there
  void stop();   // and back to the start
  Bool playing() const;

  void pos(const Vec& p); // deferred until the next commit
  void vel(const Vec& v);
  void range(Flt r);      // the minimum distance, at least 0
  Vec  pos() const;       // zero without a 3D buffer
  Vec  vel() const;
  Flt  range() const;

  Bool hasBuffer() const { return _buffer != null; }
  Bool has3D() const { return _buffer3D != null; }

 private:
  Int  _frequency = 0;
  UInt _looping = 0; // the flag of the last play request
  Ptr  _lockedData = null;
  Int  _lockedSize = 0;
  Platform::DSound::IDirectSoundBuffer*   _buffer = null;
  Platform::DSound::IDirectSound3DBuffer* _buffer3D = null;
};
} // namespace MV
