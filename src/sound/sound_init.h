// The sound layer's start and end, which the application's start-up and
// shut-down call, and the tick of its thread.
#pragma once
#include "base/types.h"

namespace MV {
// Called once the main window exists: the device, the listener, the sound
// thread; sets the ready flag last. False without a sound device, and the
// program runs silent.
Bool InitSound();
// Clears the ready flag first, stops the thread, then frees every sound, the
// music managers' songs, the device and the mixer; safe when the layer never
// started.
void ShutSound();
// While clear, every sound operation does nothing and every query answers 0.
Bool SoundReady();
// One tick of the sound thread's work, under SoundLock: the deferred 3D
// settings committed, every playing sound's fade and refill, then Music and
// Ambient.
void SoundUpdate();
} // namespace MV
