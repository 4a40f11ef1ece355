// The master volume and mute of the system's speakers, through the system
// mixer: for settings screens and scripts that change the output level
// beyond the engine's own volume groups. The mixer opens on first use;
// ShutSound closes it. Without a mixer, a speakers line or its controls every
// operation does nothing and the getters answer 0 and false.
#pragma once
#include "base/types.h"

namespace MV {
struct AppVolumeClass {
  AppVolumeClass& volume(Flt v); // 0..1
  Flt             volume();
  AppVolumeClass& mute(Bool on);
  Bool            mute();
  void            close();

 private:
  Bool _opened = false, _ready = false;
  Ptr  _mixer = null;
  UInt _volumeId = 0, _muteId = 0; // control identifiers

  Bool open();
};
extern AppVolumeClass AppVolume;
} // namespace MV
