/*
 * Keeps the volumes within 0..1 and, when one changes, reapplies the volume of each sound in
 * ActiveSounds.
 */
#include "sound/sound_volume.h"

#include "math/scalar.h"
#include "sound/playing_sound.h"
#include "sound/sound_lock.h"

namespace MV {
SoundVolumeControl SoundVolume;

SoundVolumeControl& SoundVolumeControl::set(Flt& stored, Flt v) {
  // NaN fails both comparisons and becomes 0.
  v = v >= 1 ? 1 : v > 0 ? v : 0;
  CritSectLock lock(SoundLock);
  if (!Equal(v, stored)) {
    stored = v;
    // Takes SoundLock a second time, which its re-entrancy allows.
    UpdateSoundVolumes();
  }
  return *this;
}

void SoundVolumeControl::apply() { UpdateSoundVolumes(); }

void UpdateSoundVolumes() {
  CritSectLock lock(SoundLock);
  for (MemlNode* n = ActiveSounds.first(); n; n = n->next()) (*static_cast<PlayingSound**>(n->data()))->applyVolume();
}
} // namespace MV
