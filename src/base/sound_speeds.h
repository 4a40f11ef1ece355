// Playing sounds follow the time speed. The sound system installs its update
// here when it starts; until then there are no sounds to update.
#pragma once

namespace MV {
extern void (*SoundSpeedsUpdater)(); // null while no sound system is running

// Applies Time.speed() to the playing sounds (TimeClass::speed calls it when
// the speed changes).
void UpdateSoundSpeeds();
} // namespace MV
