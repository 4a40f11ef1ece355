// The DirectSound objects: the device, buffers with their 3D interface, and
// the primary buffer's listener. One reference count per buffer serves the
// buffer and the interfaces queried from it.
//   buffer object     QueryInterface, reference counts, the buffer calls
//   3D buffer         position, velocity, distances
//   listener          position, velocity, orientation, commit
//   device            creation, cooperative level, buffer creation, release
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dsound/dsound_world.h"

namespace Platform::DSound {
using namespace Detail;

namespace {
// std::mutex is not recursive, so code that holds a Guard must not call a method that takes one,
// or the thread blocks on itself. That is why destroy() and check() take no lock and rely on their
// callers to hold it.
typedef std::lock_guard<std::mutex> Guard;

// Turns an identifier into text for the call record. It returns string literals, so the result
// never needs freeing, and an identifier outside the list becomes "unknown" instead of an error.
const char* InterfaceName(REFIID iid) {
  if (iid == IID_IUnknown) return "IUnknown";
  if (iid == IID_IDirectSound) return "IDirectSound";
  if (iid == IID_IDirectSoundBuffer) return "IDirectSoundBuffer";
  if (iid == IID_IDirectSound3DBuffer) return "IDirectSound3DBuffer";
  if (iid == IID_IDirectSound3DListener) return "IDirectSound3DListener";
  return "unknown";
}

// DS3DALG_DEFAULT is the same value as GUID_NULL, so the first test covers both. CreateSoundBuffer
// calls this for refused descriptions too, which is how "unknown" can end up in a record.
const char* AlgorithmName(const GUID& g) {
  if (g == GUID_NULL) return "default";
  if (g == DS3DALG_HRTF_FULL) return "hrtf_full";
  if (g == DS3DALG_HRTF_LIGHT) return "hrtf_light";
  if (g == DS3DALG_NO_VIRTUALIZATION) return "no_virtualization";
  return "unknown";
}

// Rejects NaN and both infinities before a coordinate reaches the stored settings.
bool Finite(float v) { return std::isfinite(v); }
// The apply argument is a plain value, not a set of bits: 0 and 1 pass, and anything from 2 up is
// refused.
bool ApplyOk(DWORD apply) { return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED; }

class BufferObject;

// The 3D face of a buffer. It lives inside its BufferObject as a member and has no count or
// settings of its own, so the plain reference stays valid exactly as long as this object does. It
// must never be deleted by itself.
class Buffer3DObject final : public IDirectSound3DBuffer {
 public:
  explicit Buffer3DObject(BufferObject& owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG   AddRef() override;
  ULONG   Release() override;
  HRESULT GetPosition(D3DVECTOR* position) override;
  HRESULT GetVelocity(D3DVECTOR* velocity) override;
  HRESULT GetMinDistance(D3DVALUE* distance) override;
  HRESULT GetMaxDistance(D3DVALUE* distance) override;
  HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
  HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
  HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) override;
  HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) override;

 private:
  BufferObject& owner_;
  // The pointer to member picks which field is written, so position and velocity share one path of
  // checks, deferral and recording.
  HRESULT       setVector(const char* function, Vec3 Settings3D::*field, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                          DWORD apply);
  HRESULT       getVector(const char* function, Vec3 Settings3D::*field, D3DVECTOR* out);
  HRESULT       setDistance(const char* function, float Settings3D::*field, D3DVALUE d, DWORD apply);
  HRESULT       getDistance(const char* function, float Settings3D::*field, D3DVALUE* out);
};

// The listener face of a primary buffer. A BufferObject always contains one, but QueryInterface
// hands it out just for a primary 3D buffer. Its settings are kept in the DeviceState rather than
// in the buffer, so they outlast the release of the primary buffer.
class ListenerObject final : public IDirectSound3DListener {
 public:
  explicit ListenerObject(BufferObject& owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG   AddRef() override;
  ULONG   Release() override;
  HRESULT GetPosition(D3DVECTOR* position) override;
  HRESULT GetVelocity(D3DVECTOR* velocity) override;
  HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top) override;
  HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
  HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
  HRESULT SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx, D3DVALUE ty, D3DVALUE tz,
                         DWORD apply) override;
  HRESULT CommitDeferredSettings() override;

 private:
  BufferObject& owner_;
  HRESULT       setVector(const char* function, Vec3 ListenerSettings::*field, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                          DWORD apply);
  HRESULT       getVector(const char* function, Vec3 ListenerSettings::*field, D3DVECTOR* out);
};

// Joins the buffer's state, its count and its two extra interfaces in one heap object. The world's
// and the device's lists hold the address of state, so the object must stay where it was created
// until destroy() removes those entries.
class BufferObject final : public IDirectSoundBuffer {
 public:
  BufferState    state;
  // Starts at 1 for the pointer CreateSoundBuffer returns. The count is changed under the world
  // mutex, so it needs no atomic type.
  ULONG          refs = 1;
  Buffer3DObject buffer3D{*this};
  ListenerObject listener{*this};

  // Under the mutex: unlinks and deletes (the device's release does it too).
  void destroy() {
    World& w = W();
    // Erasing the result of find needs the entry to exist. CreateSoundBuffer adds each new buffer
    // to this list, and destroy() runs once per buffer, so it does.
    w.buffers.erase(std::find(w.buffers.begin(), w.buffers.end(), &state));
    if (state.device) {
      auto& s = state.device->secondaries;
      // The remove and erase pair tolerates a missing entry, which matters because a primary
      // buffer is never put into secondaries.
      s.erase(std::remove(s.begin(), s.end(), &state), s.end());
      if (state.primary && (state.flags & DSBCAPS_CTRL3D)) state.device->hasListener = false;
    }
    // Must stay last, since no member may be touched afterwards. The caller's Guard locks the
    // world's mutex, not one in this object, so it can still unlock.
    delete this;
  }

  // Picks the interface by identifier and by kind of buffer: the 3D interface needs a secondary 3D
  // buffer, the listener a primary one. IUnknown gives the same pointer whichever interface was
  // asked, because the other two forward here. The shared count rises just on success; otherwise
  // *out becomes null.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    Guard   g(W().mutex);
    HRESULT r = E_NOINTERFACE;
    void*   p = nullptr;
    if (!out) r = DSERR_INVALIDPARAM;
    else if (Faulted("IDirectSoundBuffer_QueryInterface", &r)) {}
    else if (iid == IID_IUnknown || iid == IID_IDirectSoundBuffer) p = static_cast<IDirectSoundBuffer*>(this);
    else if (iid == IID_IDirectSound3DBuffer && !state.primary && state.is3D()) p = &buffer3D;
    else if (iid == IID_IDirectSound3DListener && state.primary && state.is3D()) p = &listener;
    if (p) {
      refs++;
      r = DS_OK;
    }
    if (out) *out = p;
    Note("IDirectSoundBuffer_QueryInterface", BufferName(state.id) + "|" + InterfaceName(iid), r);
    return r;
  }

  ULONG AddRef() override {
    Guard g(W().mutex);
    return ++refs;
  }

  ULONG Release() override {
    Guard g(W().mutex);
    // The local copy is needed because refs is gone once destroy() has run. The record is also
    // written before that, while state.id can still be read.
    ULONG left = --refs;
    Note("IDirectSoundBuffer_Release", BufferName(state.id), left);
    if (!left) {
      CatchUp(); // what it played until now is heard
      destroy();
    }
    return left;
  }

  // Either pointer may be null, and then that cursor is left out. The write cursor wraps at the
  // buffer's end: with 4-byte frames at 44100 Hz the lead is 4 * 441 = 1764 bytes, so a play
  // cursor of 88000 in a buffer of 88200 bytes gives 89764 % 88200 = 1564.
  HRESULT GetCurrentPosition(DWORD* play_cursor, DWORD* write_cursor) override {
    Guard g(W().mutex);
    CatchUp();
    HRESULT r = DS_OK;
    DWORD   play = state.cursor();
    if (state.primary) r = DSERR_INVALIDCALL;
    else Faulted("IDirectSoundBuffer_GetCurrentPosition", &r);
    if (r == DS_OK) {
      if (play_cursor) *play_cursor = play;
      // The mixer reads 10 ms ahead of what is heard.
      if (write_cursor) *write_cursor = (play + state.block * (state.frequency / 100)) % state.size;
    }
    Note("IDirectSoundBuffer_GetCurrentPosition", BufferName(state.id), r == DS_OK ? int64_t(play) : int64_t(r));
    return r;
  }

  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
    Guard   g(W().mutex);
    HRESULT r = DS_OK;
    // A null format is a valid way to ask for the size alone, and the size argument is then
    // ignored. With a format pointer, fewer than 18 bytes is refused, so the record is never
    // written in part.
    if (state.primary || (format && size < sizeof(WAVEFORMATEX))) r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_GetFormat", &r)) {
      if (format) *format = state.format;
      if (written) *written = sizeof(WAVEFORMATEX);
    }
    Note("IDirectSoundBuffer_GetFormat", BufferName(state.id), r);
    return r;
  }

  HRESULT GetVolume(LONG* volume) override { return getValue("IDirectSoundBuffer_GetVolume", volume, state.volume); }
  HRESULT GetPan(LONG* pan) override { return getValue("IDirectSoundBuffer_GetPan", pan, state.pan); }
  HRESULT GetFrequency(DWORD* frequency) override {
    return getValue("IDirectSoundBuffer_GetFrequency", frequency, state.frequency);
  }

  HRESULT GetStatus(DWORD* status) override {
    Guard g(W().mutex);
    CatchUp();
    HRESULT r = DS_OK;
    // Looping is reported just while playing, because Stop leaves state.looping set. The result is
    // 0 when stopped, 1 when playing once and 5 when looping.
    DWORD   s = (state.playing ? DSBSTATUS_PLAYING : 0) | (state.playing && state.looping ? DSBSTATUS_LOOPING : 0);
    if (!status) r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_GetStatus", &r)) *status = s;
    Note("IDirectSoundBuffer_GetStatus", BufferName(state.id), r == DS_OK ? int64_t(s) : int64_t(r));
    return r;
  }

  // Gives the caller direct pointers into the sample data, in two pieces when the range runs past
  // the end. For a buffer of 1000 bytes, offset 900 and 300 bytes give 100 bytes at 900 and 200
  // bytes at 0. The granted range is kept in state.locks until a matching Unlock.
  HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
               DWORD flags) override {
    Guard g(W().mutex);
    CatchUp();
    CheckLock("IDirectSoundBuffer_Lock", state.id);
    HRESULT r = DS_OK;
    // The flag replaces the caller's offset with the write cursor, worked out as in
    // GetCurrentPosition. This has to come before the wrap test, which depends on the final offset
    // and length.
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = (state.cursor() + state.block * (state.frequency / 100)) % state.size;
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = state.size;
    // The sum is taken in 64 bits because two large DWORD values could overflow 32 bits and look
    // as if they fit.
    bool wraps = uint64_t(offset) + bytes > state.size;
    // A wrapping range needs somewhere to return its second piece, so ptr2 and bytes2 are required
    // then and optional otherwise. Limiting bytes to the buffer's size keeps the second piece from
    // running into the first.
    if (state.primary || !ptr1 || !bytes1 || offset >= state.size || bytes == 0 || bytes > state.size ||
        (wraps && (!ptr2 || !bytes2)))
      r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_Lock", &r)) {
      OpenLock l{state.data.data() + offset, wraps ? state.size - offset : bytes, nullptr, 0};
      if (wraps) {
        l.ptr2 = state.data.data();
        l.bytes2 = bytes - l.bytes1;
      }
      *ptr1 = l.ptr1;
      *bytes1 = l.bytes1;
      if (ptr2) *ptr2 = l.ptr2;
      if (bytes2) *bytes2 = l.bytes2;
      state.locks.push_back(l);
    }
    Note("IDirectSoundBuffer_Lock",
         BufferName(state.id) + "|" + std::to_string(offset) + "|" + std::to_string(bytes) + "|" + Hex(flags), r);
    return r;
  }

  // Starts from the current frame without rewinding. On a buffer that is already playing, it
  // changes nothing but the looping state. A priority is accepted just with DSBCAPS_LOCDEFER, and
  // any flag other than looping is refused.
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
    Guard g(W().mutex);
    CatchUp();
    HRESULT r = DS_OK;
    if (state.primary || reserved || (priority && !(state.flags & DSBCAPS_LOCDEFER)) || (flags & ~DSBPLAY_LOOPING))
      r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_Play", &r)) {
      state.playing = true;
      state.looping = flags & DSBPLAY_LOOPING;
    }
    Note("IDirectSoundBuffer_Play", BufferName(state.id) + "|" + Hex(flags), r);
    return r;
  }

  HRESULT SetCurrentPosition(DWORD position) override {
    Guard g(W().mutex);
    CatchUp();
    HRESULT r = DS_OK;
    if (state.primary || position >= state.size) r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_SetCurrentPosition", &r)) {
      // Converts bytes to whole frames, rounding down. With 4-byte frames and 1002 bytes there are
      // 250 frames: position 7 gives frame 1, and position 1001 gives 250 % 250 = 0. Without the
      // modulo the frame index could equal the frame count.
      state.frame = position / state.block % state.frames; // a last partial frame counts as the first
      // Drops the part of a frame left from the old position, so playback starts exactly on the
      // new frame.
      state.fraction = 0;
    }
    Note("IDirectSoundBuffer_SetCurrentPosition", BufferName(state.id) + "|" + std::to_string(position), r);
    return r;
  }

  HRESULT SetVolume(LONG volume) override {
    Guard g(W().mutex);
    CatchUp();
    HRESULT r = DS_OK;
    // The missing control flag is tested before the range, so a buffer made without volume control
    // reports DSERR_CONTROLUNAVAIL even for a volume out of range.
    if (!(state.flags & DSBCAPS_CTRLVOLUME)) r = DSERR_CONTROLUNAVAIL;
    else if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_SetVolume", &r)) state.volume = volume;
    Note("IDirectSoundBuffer_SetVolume", BufferName(state.id) + "|" + std::to_string(volume), r);
    return r;
  }

  // Unlike the volume and frequency setters, this needs no CatchUp, because the pan has no effect
  // on sound already due.
  HRESULT SetPan(LONG pan) override {
    Guard   g(W().mutex);
    HRESULT r = DS_OK;
    if (!(state.flags & DSBCAPS_CTRLPAN)) r = DSERR_CONTROLUNAVAIL;
    else if (pan < -10000 || pan > 10000) r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_SetPan", &r)) state.pan = pan; // kept, not mixed
    Note("IDirectSoundBuffer_SetPan", BufferName(state.id) + "|" + std::to_string(pan), r);
    return r;
  }

  HRESULT SetFrequency(DWORD frequency) override {
    Guard g(W().mutex);
    // Has to run before the rate changes, so that the time already elapsed is accounted for at the
    // old rate.
    CatchUp();
    HRESULT r = DS_OK;
    if (!(state.flags & DSBCAPS_CTRLFREQUENCY)) r = DSERR_CONTROLUNAVAIL;
    else if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
      r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSoundBuffer_SetFrequency", &r))
      state.frequency = frequency == DSBFREQUENCY_ORIGINAL ? state.format.nSamplesPerSec : frequency;
    Note("IDirectSoundBuffer_SetFrequency", BufferName(state.id) + "|" + std::to_string(frequency), r);
    return r;
  }

  HRESULT Stop() override {
    Guard g(W().mutex);
    CatchUp();
    HRESULT r = DS_OK;
    // Playback halts, but frame, fraction and looping stay as they are, so a later Play goes on
    // from the same place.
    if (!Faulted("IDirectSoundBuffer_Stop", &r)) state.playing = false;
    Note("IDirectSoundBuffer_Stop", BufferName(state.id), r);
    return r;
  }

  // Closes one open lock. Both pointers must be the ones Lock returned, with null for a missing
  // second piece, while the lengths may be smaller than granted: 60 of 100 locked bytes is
  // accepted. A range that matches no open lock gives DSERR_INVALIDPARAM.
  HRESULT Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2) override {
    Guard g(W().mutex);
    CatchUp();
    CheckLock("IDirectSoundBuffer_Unlock", state.id);
    HRESULT r = DSERR_INVALIDPARAM;
    auto    it = std::find_if(state.locks.begin(), state.locks.end(), [&](const OpenLock& l) {
      return l.ptr1 == ptr1 && l.ptr2 == ptr2 && bytes1 <= l.bytes1 && bytes2 <= l.bytes2;
    });
    if (it != state.locks.end() && !Faulted("IDirectSoundBuffer_Unlock", &r)) {
      state.locks.erase(it);
      r = DS_OK;
    }
    // The record holds the offset into the data instead of an address, so it does not depend on
    // where the memory lies. A null first pointer is written as -1.
    int64_t offset = ptr1 ? static_cast<uint8_t*>(ptr1) - state.data.data() : -1;
    Note("IDirectSoundBuffer_Unlock",
         BufferName(state.id) + "|" + std::to_string(offset) + "|" + std::to_string(bytes1) + "|" + std::to_string(bytes2),
         r);
    return r;
  }

 private:
  // Common path of the simple getters. On success the value itself is recorded, otherwise the
  // error code. int64_t holds a negative LONG and a full DWORD alike.
  template <typename T> HRESULT getValue(const char* function, T* out, T value) {
    Guard   g(W().mutex);
    HRESULT r = DS_OK;
    if (!out) r = DSERR_INVALIDPARAM;
    else if (!Faulted(function, &r)) *out = value;
    Note(function, BufferName(state.id), r == DS_OK ? int64_t(value) : int64_t(r));
    return r;
  }
};

// --- 3D buffer ------------------------------------------------------------------------

HRESULT Buffer3DObject::QueryInterface(REFIID iid, void** out) { return owner_.QueryInterface(iid, out); }
// The count belongs to the whole buffer, so a caller that holds just the 3D interface keeps the
// buffer alive.
ULONG   Buffer3DObject::AddRef() { return owner_.AddRef(); }
// If this drops the last reference, the owner deletes itself, and this object goes with it.
ULONG   Buffer3DObject::Release() { return owner_.Release(); }

// Writes pending in both modes and committed just for DS3D_IMMEDIATE. An immediate call must
// update pending too, or the next commit would bring the older value back. It touches one field,
// so a deferred velocity stays deferred when the position is set immediately.
HRESULT Buffer3DObject::setVector(const char* function, Vec3 Settings3D::*field, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                                  DWORD apply) {
  Guard g(W().mutex);
  CatchUp();
  HRESULT r = DS_OK;
  Vec3    v{x, y, z};
  if (!Finite(x) || !Finite(y) || !Finite(z) || !ApplyOk(apply)) r = DSERR_INVALIDPARAM;
  else if (!Faulted(function, &r)) {
    owner_.state.pending.*field = v;
    if (apply == DS3D_IMMEDIATE) owner_.state.committed.*field = v;
  }
  Note(function, BufferName(owner_.state.id) + "|" + Vec(v) + "|" + std::to_string(apply), r);
  return r;
}

HRESULT Buffer3DObject::getVector(const char* function, Vec3 Settings3D::*field, D3DVECTOR* out) {
  Guard   g(W().mutex);
  HRESULT r = DS_OK;
  if (!out) r = DSERR_INVALIDPARAM;
  else if (!Faulted(function, &r)) {
    // Reads pending, so a deferred value is returned as soon as it is set, even before it is
    // committed.
    const Vec3& v = owner_.state.pending.*field;
    *out = {v.x, v.y, v.z};
  }
  Note(function, BufferName(owner_.state.id), r);
  return r;
}

// Follows the same pending and committed rule as setVector. Zero is an accepted distance, a
// negative one is not.
HRESULT Buffer3DObject::setDistance(const char* function, float Settings3D::*field, D3DVALUE d, DWORD apply) {
  Guard g(W().mutex);
  CatchUp();
  HRESULT r = DS_OK;
  if (!(d >= 0) || !ApplyOk(apply)) r = DSERR_INVALIDPARAM; // NaN too
  else if (!Faulted(function, &r)) {
    owner_.state.pending.*field = d;
    if (apply == DS3D_IMMEDIATE) owner_.state.committed.*field = d;
  }
  Note(function, BufferName(owner_.state.id) + "|" + Num(d) + "|" + std::to_string(apply), r);
  return r;
}

HRESULT Buffer3DObject::getDistance(const char* function, float Settings3D::*field, D3DVALUE* out) {
  Guard   g(W().mutex);
  HRESULT r = DS_OK;
  if (!out) r = DSERR_INVALIDPARAM;
  else if (!Faulted(function, &r)) *out = owner_.state.pending.*field;
  Note(function, BufferName(owner_.state.id), r);
  return r;
}

HRESULT Buffer3DObject::GetPosition(D3DVECTOR* p) {
  return getVector("IDirectSound3DBuffer_GetPosition", &Settings3D::position, p);
}
HRESULT Buffer3DObject::GetVelocity(D3DVECTOR* v) {
  return getVector("IDirectSound3DBuffer_GetVelocity", &Settings3D::velocity, v);
}
HRESULT Buffer3DObject::GetMinDistance(D3DVALUE* d) {
  return getDistance("IDirectSound3DBuffer_GetMinDistance", &Settings3D::minDistance, d);
}
HRESULT Buffer3DObject::GetMaxDistance(D3DVALUE* d) {
  return getDistance("IDirectSound3DBuffer_GetMaxDistance", &Settings3D::maxDistance, d);
}
HRESULT Buffer3DObject::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
  return setVector("IDirectSound3DBuffer_SetPosition", &Settings3D::position, x, y, z, apply);
}
HRESULT Buffer3DObject::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
  return setVector("IDirectSound3DBuffer_SetVelocity", &Settings3D::velocity, x, y, z, apply);
}
HRESULT Buffer3DObject::SetMinDistance(D3DVALUE d, DWORD apply) {
  return setDistance("IDirectSound3DBuffer_SetMinDistance", &Settings3D::minDistance, d, apply);
}
HRESULT Buffer3DObject::SetMaxDistance(D3DVALUE d, DWORD apply) {
  return setDistance("IDirectSound3DBuffer_SetMaxDistance", &Settings3D::maxDistance, d, apply);
}

// --- listener ----------------------------------------------------------------------------

HRESULT ListenerObject::QueryInterface(REFIID iid, void** out) { return owner_.QueryInterface(iid, out); }
ULONG   ListenerObject::AddRef() { return owner_.AddRef(); }
ULONG   ListenerObject::Release() { return owner_.Release(); }

// The listener's settings belong to the device, hence the extra test for a null device. Pending
// and committed work as they do for a 3D buffer.
HRESULT ListenerObject::setVector(const char* function, Vec3 ListenerSettings::*field, D3DVALUE x, D3DVALUE y,
                                  D3DVALUE z, DWORD apply) {
  Guard g(W().mutex);
  CatchUp();
  HRESULT      r = DS_OK;
  Vec3         v{x, y, z};
  DeviceState* d = owner_.state.device;
  if (!Finite(x) || !Finite(y) || !Finite(z) || !ApplyOk(apply) || !d) r = DSERR_INVALIDPARAM;
  else if (!Faulted(function, &r)) {
    d->pending.*field = v;
    if (apply == DS3D_IMMEDIATE) d->committed.*field = v;
  }
  Note(function, Vec(v) + "|" + std::to_string(apply), r);
  return r;
}

HRESULT ListenerObject::getVector(const char* function, Vec3 ListenerSettings::*field, D3DVECTOR* out) {
  Guard        g(W().mutex);
  HRESULT      r = DS_OK;
  DeviceState* d = owner_.state.device;
  if (!out || !d) r = DSERR_INVALIDPARAM;
  else if (!Faulted(function, &r)) {
    const Vec3& v = d->pending.*field;
    *out = {v.x, v.y, v.z};
  }
  Note(function, "", r);
  return r;
}

HRESULT ListenerObject::GetPosition(D3DVECTOR* p) {
  return getVector("IDirectSound3DListener_GetPosition", &ListenerSettings::position, p);
}
HRESULT ListenerObject::GetVelocity(D3DVECTOR* v) {
  return getVector("IDirectSound3DListener_GetVelocity", &ListenerSettings::velocity, v);
}
// Reads the two vectors in two steps. getVector must have released its lock before the second
// Guard is taken, since the mutex is not recursive. A null front fails the call, while a null top
// is just skipped.
HRESULT ListenerObject::GetOrientation(D3DVECTOR* front, D3DVECTOR* top) {
  HRESULT r = getVector("IDirectSound3DListener_GetOrientation", &ListenerSettings::front, front);
  if (r == DS_OK) {
    Guard g(W().mutex);
    const Vec3& t = owner_.state.device->pending.top;
    if (top) *top = {t.x, t.y, t.z};
  }
  return r;
}
HRESULT ListenerObject::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
  return setVector("IDirectSound3DListener_SetPosition", &ListenerSettings::position, x, y, z, apply);
}
HRESULT ListenerObject::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
  return setVector("IDirectSound3DListener_SetVelocity", &ListenerSettings::velocity, x, y, z, apply);
}

// Both vectors are checked before either is stored and are written under one lock, so a refused
// call leaves the old orientation whole and a commit cannot pick up half of a new one.
HRESULT ListenerObject::SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx, D3DVALUE ty, D3DVALUE tz,
                                       DWORD apply) {
  Guard g(W().mutex);
  CatchUp();
  HRESULT      r = DS_OK;
  Vec3         f{fx, fy, fz}, t{tx, ty, tz};
  DeviceState* d = owner_.state.device;
  bool         finite = Finite(fx) && Finite(fy) && Finite(fz) && Finite(tx) && Finite(ty) && Finite(tz);
  if (!finite || !ApplyOk(apply) || !d) r = DSERR_INVALIDPARAM;
  else if (!Faulted("IDirectSound3DListener_SetOrientation", &r)) {
    d->pending.front = f;
    d->pending.top = t;
    if (apply == DS3D_IMMEDIATE) {
      d->committed.front = f;
      d->committed.top = t;
    }
  }
  Note("IDirectSound3DListener_SetOrientation", Vec(f) + "|" + Vec(t) + "|" + std::to_string(apply), r);
  return r;
}

HRESULT ListenerObject::CommitDeferredSettings() {
  Guard g(W().mutex);
  CatchUp(); // what played before the commit was heard with the old settings
  HRESULT      r = DS_OK;
  DeviceState* d = owner_.state.device;
  if (!d) r = DSERR_INVALIDCALL;
  else if (!Faulted("IDirectSound3DListener_CommitDeferredSettings", &r)) {
    // Copies the listener's whole pending record, and the next line does the same for the device's
    // secondary buffers, so deferred changes to several sources and the listener take effect
    // together. Pending is kept, and a second commit without new settings changes nothing.
    d->committed = d->pending;
    for (BufferState* b : d->secondaries) b->committed = b->pending;
  }
  Note("IDirectSound3DListener_CommitDeferredSettings", "", r);
  return r;
}

// --- device -----------------------------------------------------------------------------------

class DeviceObject final : public IDirectSound {
 public:
  DeviceState state;
  ULONG       refs = 1;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    Guard   g(W().mutex);
    HRESULT r = E_NOINTERFACE;
    void*   p = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDirectSound) {
      p = static_cast<IDirectSound*>(this);
      refs++;
      r = DS_OK;
    }
    if (out) *out = p;
    Note("IDirectSound_QueryInterface", InterfaceName(iid), r);
    return r;
  }

  ULONG AddRef() override {
    Guard g(W().mutex);
    return ++refs;
  }

  // The last release also destroys the device's buffers, whatever their own counts are, so
  // pointers to them and their interfaces are dead afterwards. CatchUp runs first, while those
  // buffers still exist.
  ULONG Release() override {
    Guard g(W().mutex);
    ULONG left = --refs;
    Note("IDirectSound_Release", "ds" + std::to_string(state.id), left);
    if (left) return left;
    CatchUp();
    // Its buffers go with it.
    World& w = W();
    // The buffers are gathered first because destroy() erases from w.buffers, which would
    // invalidate a loop running over it. The device must still be alive here, since destroy() also
    // edits its secondaries list.
    std::vector<BufferState*> mine;
    for (BufferState* b : w.buffers)
      if (b->device == &state) mine.push_back(b);
    for (BufferState* b : mine) OwnerOf(b)->destroy();
    w.devices.erase(std::find(w.devices.begin(), w.devices.end(), &state));
    delete this;
    return 0;
  }

  // Accepts levels 1 to 4 with a window. The stored level is what check() looks for, so this call
  // has to come before the first CreateSoundBuffer.
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
    Guard   g(W().mutex);
    HRESULT r = DS_OK;
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) r = DSERR_INVALIDPARAM;
    else if (!Faulted("IDirectSound_SetCooperativeLevel", &r)) {
      state.window = window;
      state.level = level;
    }
    Note("IDirectSound_SetCooperativeLevel", Hex(reinterpret_cast<uintptr_t>(window)) + "|" + std::to_string(level), r);
    return r;
  }

  // Validates, then builds and registers the buffer. Nothing is allocated and no id is used up
  // unless the checks pass, and a failure stores null in *out. The call is recorded in either
  // case, with the buffer's name added on success.
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown* outer) override {
    Guard g(W().mutex);
    CatchUp();
    HRESULT r = check(desc, out, outer);
    if (r == DS_OK) Faulted("IDirectSound_CreateSoundBuffer", &r);
    BufferObject* b = nullptr;
    if (r == DS_OK) {
      b = new BufferObject;
      World&       w = W();
      BufferState& s = b->state;
      s.id = w.nextBuffer++;
      s.object = b;
      s.device = &state;
      s.flags = desc->dwFlags;
      s.primary = desc->dwFlags & DSBCAPS_PRIMARYBUFFER;
      s.algorithm = desc->guid3DAlgorithm;
      if (s.primary) {
        if (s.is3D()) state.hasListener = true;
      } else {
        // Copies the format, so the caller's record need not outlive the call.
        s.format = *desc->lpwfxFormat;
        s.block = s.format.nBlockAlign;
        s.size = desc->dwBufferBytes;
        // check() ensures a nonzero block and at least one whole frame, so neither this division
        // nor a later modulo by frames divides by zero. Bytes beyond the last whole frame are
        // allowed: 1002 bytes with 4-byte frames give 250 frames.
        s.frames = s.size / s.block;
        // Fills the buffer with silence. 8-bit PCM is unsigned with its midpoint at 0x80, while
        // wider samples are signed and silent at 0.
        s.data.assign(s.size, s.format.wBitsPerSample == 8 ? 0x80 : 0);
        s.frequency = s.format.nSamplesPerSec;
        state.secondaries.push_back(&s);
      }
      w.buffers.push_back(&s);
    }
    if (out) *out = b;
    std::string args = desc ? Hex(desc->dwFlags) + "|" + std::to_string(desc->dwBufferBytes) : "null";
    if (desc && desc->lpwfxFormat) {
      const WAVEFORMATEX& f = *desc->lpwfxFormat;
      args += "|" + std::to_string(f.wFormatTag) + "," + std::to_string(f.nChannels) + "," +
              std::to_string(f.nSamplesPerSec) + "," + std::to_string(f.nAvgBytesPerSec) + "," +
              std::to_string(f.nBlockAlign) + "," + std::to_string(f.wBitsPerSample);
    } else if (desc) {
      args += "|-";
    }
    if (desc) args += std::string("|") + AlgorithmName(desc->guid3DAlgorithm);
    if (b) args += "|" + BufferName(b->state.id);
    Note("IDirectSound_CreateSoundBuffer", args, r);
    return r;
  }

 private:
  // The cast is valid because CreateSoundBuffer stores the BufferObject pointer in object.
  static BufferObject* OwnerOf(BufferState* s) { return static_cast<BufferObject*>(s->object); }

  // Tests a description without changing anything, and the order decides which error is returned:
  // basic arguments, then the cooperative level, then flags, format and size. A primary buffer
  // returns early, as it takes no size or format.
  HRESULT check(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown* outer) const {
    if (!desc || !out || outer || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    if (!state.level) return DSERR_PRIOLEVELNEEDED;
    DWORD flags = desc->dwFlags;
    bool  is3D = flags & DSBCAPS_CTRL3D;
    if (flags & DSBCAPS_PRIMARYBUFFER) {
      if (desc->dwBufferBytes || desc->lpwfxFormat || (flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_INVALIDPARAM;
      return DS_OK;
    }
    // Positioning in 3D and manual panning exclude each other, and a 3D algorithm makes sense just
    // for a 3D buffer.
    if ((is3D && (flags & DSBCAPS_CTRLPAN)) || (!is3D && !(desc->guid3DAlgorithm == GUID_NULL)))
      return DSERR_INVALIDPARAM;
    const GUID& a = desc->guid3DAlgorithm;
    if (is3D && !(a == GUID_NULL || a == DS3DALG_NO_VIRTUALIZATION || a == DS3DALG_HRTF_FULL || a == DS3DALG_HRTF_LIGHT))
      return DSERR_INVALIDPARAM;
    const WAVEFORMATEX* f = desc->lpwfxFormat;
    if (!f) return DSERR_INVALIDPARAM;
    WORD bits = f->wBitsPerSample;
    // The derived fields must agree with the basic ones. 16-bit stereo at 44100 Hz needs a block
    // of 2 * 16 / 8 = 4 and 44100 * 4 = 176400 bytes per second.
    if (f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels < 1 || f->nChannels > 2 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32) || f->nSamplesPerSec < DSBFREQUENCY_MIN ||
        f->nSamplesPerSec > DSBFREQUENCY_MAX || f->nBlockAlign != f->nChannels * bits / 8 ||
        f->nAvgBytesPerSec != f->nSamplesPerSec * f->nBlockAlign)
      return DSERR_BADFORMAT;
    if (is3D && W().monoRule && f->nChannels != 1) return DSERR_INVALIDPARAM;
    // The last test matters for wide frames: 32-bit stereo takes 8 bytes per frame, so a 4-byte
    // buffer meets DSBSIZE_MIN yet holds no whole frame.
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX || desc->dwBufferBytes < f->nBlockAlign)
      return DSERR_INVALIDPARAM;
    return DS_OK;
  }
};
} // namespace

// Accepts the default device alone, given as null or GUID_NULL. Bad arguments are reported before
// a missing device.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, IUnknown* outer) {
  Guard   g(W().mutex);
  World&  w = W();
  HRESULT r = DS_OK;
  if (!out || outer || (device && !(*device == GUID_NULL))) r = DSERR_INVALIDPARAM;
  else if (!w.devicePresent) r = DSERR_NODRIVER;
  else Faulted("DirectSoundCreate", &r);
  DeviceObject* d = nullptr;
  if (r == DS_OK) {
    // Must run before the new device is listed. A second device leaves the running time alone, but
    // creating one after the last was released restarts it.
    if (w.devices.empty()) Restart(); // the sink's time starts with the first device
    d = new DeviceObject;
    d->state.id = w.nextDevice++;
    w.devices.push_back(&d->state);
  }
  if (out) *out = d;
  Note("DirectSoundCreate", device ? "device" : "default", r);
  return r;
}
} // namespace Platform::DSound
