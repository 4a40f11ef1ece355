// InitSound, ShutSound and the sound thread.
#include "sound/sound_init.h"

#include <atomic>

#include "base/app.h"
#include "base/sound_speeds.h"
#include "sound/app_volume.h"
#include "sound/listener.h"
#include "sound/music.h"
#include "sound/playing_sound.h"
#include "sound/sound_device.h"
#include "sound/sound_lock.h"
#include "sound/vorbis_callbacks.h"

namespace MV {
static std::atomic<Bool> Ready{false};

SoundDeviceObjects SoundDevice;

constexpr Int  SOUND_THREAD_PRIORITY = 2; // the highest: refills must not starve behind the frame
constexpr UInt SOUND_THREAD_PERIOD = 53;  // ms; a fade's step is one period
constexpr Int  SOUND_THREAD_SLEEP = 2;    // ms at least between two ticks

Bool SoundReady() { return Ready; }

static void UpdateActiveSpeeds() {
  CritSectLock lock(SoundLock);
  for (MemlNode* n = ActiveSounds.first(); n; n = n->next()) (*static_cast<PlayingSound**>(n->data()))->applySpeed();
}

static bool SoundLockHeld() { return SoundLock.owned(); }

void SoundUpdate() {
  CritSectLock lock(SoundLock);
  if (SoundDevice.listener) SoundDevice.listener->CommitDeferredSettings();
  for (MemlNode* n = ActiveSounds.first(); n;) {
    MemlNode*     next = n->next(); // servicing may take this entry out of the list
    PlayingSound* s = *static_cast<PlayingSound**>(n->data());
    // The play cursor in the half filled last: the other half was heard.
    if (s->fadeTick() && (s->buffer.playCursor() >= s->buffer.size / 2) == (s->lastHalf == 1)) s->refill();
    n = next;
  }
  Music.update();
  Ambient.update();
}

static Bool SoundTick(Thread&) {
  SoundUpdate();
  return true;
}

static void ReleaseDevice() {
  if (SoundDevice.listener) SoundDevice.listener->Release();
  if (SoundDevice.device) SoundDevice.device->Release();
  SoundDevice.listener = nullptr;
  SoundDevice.device = nullptr;
}

Bool InitSound() {
  CritSectLock lock(SoundLock);
  if (Ready) return true;
  DS::SetLockCheck(SoundLockHeld);
  // 1-2.
  if (DS::DirectSoundCreate(nullptr, &SoundDevice.device, nullptr) != DS::DS_OK) {
    SoundDevice.device = nullptr;
    return false;
  }
  if (SoundDevice.device->SetCooperativeLevel(static_cast<DS::HWND>(App.hwnd()), DS::DSSCL_PRIORITY) != DS::DS_OK) {
    ReleaseDevice();
    return false;
  }
  // 3. Without a listener 3D sounds still play, unplaced.
  DS::DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DS::DSBCAPS_PRIMARYBUFFER | DS::DSBCAPS_CTRL3D;
  DS::IDirectSoundBuffer* primary = nullptr;
  if (SoundDevice.device->CreateSoundBuffer(&desc, &primary, nullptr) == DS::DS_OK && primary) {
    void* listener = nullptr;
    if (primary->QueryInterface(DS::IID_IDirectSound3DListener, &listener) == DS::DS_OK)
      SoundDevice.listener = static_cast<DS::IDirectSound3DListener*>(listener);
    primary->Release();
  }
  // 4-5.
  Listener.orn(Vec(0, 0, 1), Vec(0, 1, 0));
  FillSoundVorbisCallbacks();
  // 6.
  SoundSpeedsUpdater = UpdateActiveSpeeds;
  if (!SoundThread.create(SoundTick, SOUND_THREAD_PRIORITY, SOUND_THREAD_PERIOD, SOUND_THREAD_SLEEP, null, false)) {
    SoundSpeedsUpdater = nullptr;
    ReleaseDevice();
    return false;
  }
  // 7.
  Ready = true;
  return true;
}

void ShutSound() {
  Ready = false;
  SoundThread.del(-1); // no tick may run on what follows
  {
    CritSectLock lock(SoundLock);
    SoundRecords.del(); // each record leaves ActiveSounds as it goes
    ActiveSounds.del();
    Music.shut();
    Ambient.shut();
    MusicSongs.del();
    SoundSpeedsUpdater = nullptr;
    ReleaseDevice();
    Listener = ListenerControl(); // a new device starts from nothing
    DS::SetLockCheck(nullptr);
  }
  AppVolume.close();
}
} // namespace MV
