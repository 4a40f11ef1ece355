// The sound layer's one lock and its thread. SoundLock is re-entrant and
// guards every sound record, both record lists, the music managers and the
// listener; the sound thread holds it for each whole tick, and a locked
// buffer range keeps it from lock to unlock.
#pragma once
#include "base/crit_sect.h"
#include "base/thread.h"

namespace MV {
extern Thread   SoundThread;
extern CritSect SoundLock;
} // namespace MV
