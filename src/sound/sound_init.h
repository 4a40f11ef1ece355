// The sound layer's start and end, which the application's start-up and
// shut-down call. The device, the sound thread and the listener arrive with
// the sound layer; until then starting only makes the layer ready.
#pragma once
#include "base/types.h"

namespace MV {
// Called once the main window exists; sets the ready flag last. The frame
// does not look at the result.
Bool InitSound();
// Clears the ready flag first; safe when the layer never started.
void ShutSound();
// While clear, every sound operation does nothing and every query answers 0.
Bool SoundReady();
} // namespace MV
