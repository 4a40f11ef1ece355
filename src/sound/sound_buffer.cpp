/*
 * Creates a DirectSound buffer for PCM data, gives out ranges of it for writing and controls its
 * playback. A write is lock, copy into lockedData, unlock, and SoundLock stays held across the
 * three. create, del and lock take SoundLock themselves; the other methods take no hold of their
 * own. Without a buffer, controls do nothing and queries answer zero or false, so a failed create
 * needs no special handling by callers.
 */
#include "sound/sound_buffer.h"

#include <cmath>

#include "base/app.h"
#include "math/scalar.h"
#include "sound/sound_device.h"
#include "sound/sound_init.h"
#include "sound/sound_lock.h"

namespace MV {
Bool SoundBuffer::create(Int frequency, Int bits, Int channels, Int size, Bool is3D) {
  CritSectLock lock(SoundLock);
  // Lets an object be created again: the old buffer is released before the fields are overwritten.
  del();
  if (!SoundReady() || !SoundDevice.device) return false;
  this->bits = Byte(bits);
  this->channels = Byte(channels);
  // Bytes per frame: 16 bits * 2 channels / 8 = 4.
  block = Byte(bits * channels / 8);
  _frequency = frequency;
  this->size = size;

  DS::WAVEFORMATEX format{};
  format.wFormatTag = DS::WAVE_FORMAT_PCM;
  format.nChannels = DS::WORD(channels);
  format.nSamplesPerSec = DS::DWORD(frequency);
  format.nAvgBytesPerSec = DS::DWORD(frequency) * block;
  format.nBlockAlign = block;
  format.wBitsPerSample = DS::WORD(bits);

  DS::DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwBufferBytes = DS::DWORD(size);
  desc.lpwfxFormat = &format;
  // DirectSound does not allow pan control together with 3D control, so a buffer gets one or the
  // other.
  desc.dwFlags = DS::DSBCAPS_STATIC | DS::DSBCAPS_CTRLFREQUENCY | DS::DSBCAPS_CTRLVOLUME |
                 (is3D ? DS::DSBCAPS_CTRL3D : DS::DSBCAPS_CTRLPAN);
  if (App.flag & APP_WORK_IN_BACKGROUND) desc.dwFlags |= DS::DSBCAPS_GLOBALFOCUS;

  Bool ok = false;
  if (!is3D) {
    ok = SoundDevice.device->CreateSoundBuffer(&desc, &_buffer, nullptr) == DS::DS_OK;
  } else {
    // The first algorithm accepted wins. The pointer is cleared after each refusal, so it is null
    // below if all three fail.
    for (const DS::GUID& algorithm : {DS::DS3DALG_HRTF_FULL, DS::DS3DALG_HRTF_LIGHT, DS::DS3DALG_NO_VIRTUALIZATION}) {
      desc.guid3DAlgorithm = algorithm;
      if (SoundDevice.device->CreateSoundBuffer(&desc, &_buffer, nullptr) == DS::DS_OK) break;
      _buffer = null;
    }
    void* p = null;
    // The 3D interface carries a reference of its own, which is why del releases both pointers.
    ok = _buffer && _buffer->QueryInterface(DS::IID_IDirectSound3DBuffer, &p) == DS::DS_OK;
    _buffer3D = static_cast<DS::IDirectSound3DBuffer*>(p);
  }
  // Also drops a buffer whose 3D interface could not be had, and zeroes the format fields set
  // above.
  if (!ok) del();
  return ok;
}

// A range still locked is unlocked before the release, which also gives back the SoundLock hold
// that lock left. Clearing the pointers makes repeated calls harmless.
void SoundBuffer::del() {
  CritSectLock lock(SoundLock);
  stop();
  unlock();
  if (SoundDevice.device) {
    if (_buffer3D) _buffer3D->Release();
    if (_buffer) _buffer->Release();
  }
  bits = channels = block = 0;
  _frequency = size = 0;
  _looping = 0;
  _lockedData = null;
  _lockedSize = 0;
  _buffer = null;
  _buffer3D = null;
}

Bool SoundBuffer::lock(Int offset, Int bytes) {
  // The guard gives back its own hold on every path; success takes one more,
  // which unlock gives back.
  CritSectLock guard(SoundLock);
  if (!_buffer || _lockedData) return false;
  if (bytes < 0) bytes = size - offset;
  void*     p = null;
  DS::DWORD n = 0;
  if (offset < 0 || bytes <= 0 ||
      _buffer->Lock(DS::DWORD(offset), DS::DWORD(bytes), &p, &n, nullptr, nullptr, 0) != DS::DS_OK)
    return false;
  // The count is now two: the guard's hold ends on return and this one lasts until unlock.
  SoundLock.on();
  _lockedData = p;
  _lockedSize = Int(n);
  return true;
}

void SoundBuffer::unlock() {
  // Without a locked range there is no hold to give back, so returning here keeps SoundLock
  // balanced.
  if (!_lockedData) return;
  _buffer->Unlock(_lockedData, DS::DWORD(_lockedSize), nullptr, 0);
  _lockedData = null;
  _lockedSize = 0;
  SoundLock.off();
}

Int SoundBuffer::playCursor() const {
  DS::DWORD play = 0;
  if (!_buffer || _buffer->GetCurrentPosition(&play, nullptr) != DS::DS_OK) return 0;
  return Int(play);
}

// The tenth root spreads the range: 1 gives 0, 0.5 gives about -670 (-6.7 dB), and 0 gives -10000,
// DirectSound's silence.
void SoundBuffer::volume(Flt v) {
  if (!_buffer) return;
  v = v >= 1 ? 1 : v > 0 ? v : 0; // NaN is silence
  _buffer->SetVolume(Round(Pow(v, 0.1f) * 10000.0 - 10000.0));
}

void SoundBuffer::frequency(Int hz) {
  if (!_buffer) return;
  if (hz > 199999) hz = 200000;
  // Also keeps 0 from DirectSound, which takes it as a request for the buffer's original rate.
  if (hz <= 100) hz = 100;
  _buffer->SetFrequency(DS::DWORD(hz));
}

// Computed from the format's rate, not the current one, so repeated calls do not compound: 44100
// Hz at 2 is 88200 each time.
void SoundBuffer::speed(Flt f) { frequency(Round(Dbl(_frequency) * f)); }

// Starts from the current cursor; the flag is kept so that toggle can resume in the same mode.
void SoundBuffer::play(Bool looping) {
  _looping = looping;
  if (_buffer) _buffer->Play(0, 0, looping ? DS::DSBPLAY_LOOPING : 0);
}

void SoundBuffer::toggle() {
  if (!_buffer) return;
  if (playing()) _buffer->Stop();
  else _buffer->Play(0, 0, _looping ? DS::DSBPLAY_LOOPING : 0);
}

// DirectSound's Stop leaves the cursor where it is, so rewinding takes a second call.
void SoundBuffer::stop() {
  if (!_buffer) return;
  _buffer->Stop();
  _buffer->SetCurrentPosition(0);
}

Bool SoundBuffer::playing() const {
  DS::DWORD status = 0;
  return _buffer && _buffer->GetStatus(&status) == DS::DS_OK && (status & DS::DSBSTATUS_PLAYING);
}

void SoundBuffer::pos(const Vec& p) {
  if (_buffer3D) _buffer3D->SetPosition(p.x, p.y, p.z, DS::DS3D_DEFERRED);
}
void SoundBuffer::vel(const Vec& v) {
  if (_buffer3D) _buffer3D->SetVelocity(v.x, v.y, v.z, DS::DS3D_DEFERRED);
}
// Negative values and NaN become 0.
void SoundBuffer::range(Flt r) {
  if (_buffer3D) _buffer3D->SetMinDistance(r > 0 ? r : 0, DS::DS3D_DEFERRED);
}

Vec SoundBuffer::pos() const {
  DS::D3DVECTOR v{0, 0, 0};
  if (!_buffer3D || _buffer3D->GetPosition(&v) != DS::DS_OK) return Vec(0);
  return Vec(v.x, v.y, v.z);
}
Vec SoundBuffer::vel() const {
  DS::D3DVECTOR v{0, 0, 0};
  if (!_buffer3D || _buffer3D->GetVelocity(&v) != DS::DS_OK) return Vec(0);
  return Vec(v.x, v.y, v.z);
}
Flt SoundBuffer::range() const {
  DS::D3DVALUE d = 0;
  if (!_buffer3D || _buffer3D->GetMinDistance(&d) != DS::DS_OK) return 0;
  return d;
}
} // namespace MV
