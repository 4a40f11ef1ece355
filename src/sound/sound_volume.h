// The volume groups and the global volume. A sound's volume is multiplied by
// its group's volume and by the global one; the engine configuration sets
// all five and applies them.
#pragma once
#include "base/types.h"

namespace MV {
enum VOLUME_GROUP : Byte {
  VOLUME_FX,
  VOLUME_MUSIC,
  VOLUME_AMBIENT,
  VOLUME_VOICE,
  VOLUME_NUM,
};

struct SoundVolumeControl {
  Flt fx() const { return _volume[VOLUME_FX]; }
  Flt music() const { return _volume[VOLUME_MUSIC]; }
  Flt ambient() const { return _volume[VOLUME_AMBIENT]; }
  Flt voice() const { return _volume[VOLUME_VOICE]; }
  Flt global() const { return _global; }
  // A group's volume; an unknown group counts as sound effects.
  Flt group(Int group) const { return UInt(group) < VOLUME_NUM ? _volume[group] : _volume[VOLUME_FX]; }

  // Clamped to 0..1; a change reaches every playing sound at once.
  SoundVolumeControl& fx(Flt v) { return set(_volume[VOLUME_FX], v); }
  SoundVolumeControl& music(Flt v) { return set(_volume[VOLUME_MUSIC], v); }
  SoundVolumeControl& ambient(Flt v) { return set(_volume[VOLUME_AMBIENT], v); }
  SoundVolumeControl& voice(Flt v) { return set(_volume[VOLUME_VOICE], v); }
  SoundVolumeControl& global(Flt v) { return set(_global, v); }

  // For the configuration loader, after it has set the volumes.
  void apply();

 private:
  Flt _volume[VOLUME_NUM] = {1, 1, 1, 1}; // fx, music, ambient, voice
  Flt _global = 1;

  SoundVolumeControl& set(Flt& stored, Flt v);
};
extern SoundVolumeControl SoundVolume;

// The volumes of every playing sound applied again.
void UpdateSoundVolumes();
} // namespace MV
