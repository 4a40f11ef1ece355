/*
 * Runs the installed update callback, or does nothing without one.
 */
#include "base/sound_speeds.h"

namespace MV {
void (*SoundSpeedsUpdater)() = nullptr;

void UpdateSoundSpeeds() {
  if (SoundSpeedsUpdater) SoundSpeedsUpdater();
}
} // namespace MV
