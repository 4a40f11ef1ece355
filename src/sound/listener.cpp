/*
 * Keeps the listener's placement and passes changes to the DirectSound listener, all under
 * SoundLock; without a device listener the values are only stored.
 */
#include "sound/listener.h"

#include "math/orient.h"
#include "sound/sound_device.h"
#include "sound/sound_lock.h"

namespace MV {
ListenerControl Listener;

ListenerControl& ListenerControl::orn(const Vec& dir, const Vec& up) {
  Orient o(dir, up);
  o.fixPerp();
  CritSectLock lock(SoundLock);
  // The stored vectors are corrected ones, so the comparison has to follow fixPerp().
  if (Equal(o.dir, _dir) && Equal(o.perp, _up)) return *this;
  _dir = o.dir;
  _up = o.perp;
  if (DS::IDirectSound3DListener* l = SoundDevice.listener) {
    l->SetOrientation(_dir.x, _dir.y, _dir.z, _up.x, _up.y, _up.z, DS::DS3D_DEFERRED);
    l->CommitDeferredSettings();
  }
  return *this;
}

ListenerControl& ListenerControl::pos(const Vec& pos, const Vec& vel) {
  CritSectLock lock(SoundLock);
  if (Equal(pos, _pos) && Equal(vel, _vel)) return *this;
  _pos = pos;
  _vel = vel;
  if (DS::IDirectSound3DListener* l = SoundDevice.listener) {
    // Deferred, so that position and velocity change together at the commit.
    l->SetPosition(_pos.x, _pos.y, _pos.z, DS::DS3D_DEFERRED);
    l->SetVelocity(_vel.x, _vel.y, _vel.z, DS::DS3D_DEFERRED);
    l->CommitDeferredSettings();
  }
  return *this;
}

// This replaces the stored position, so the caller ends the mute by calling pos() with a real one.
ListenerControl& ListenerControl::mute() { return pos(Vec(1e16f), Vec(0)); }
} // namespace MV
