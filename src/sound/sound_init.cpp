#include "sound/sound_init.h"

#include <atomic>

namespace MV {
static std::atomic<Bool> Ready{false};

Bool InitSound() {
  Ready = true;
  return true;
}

void ShutSound() { Ready = false; }

Bool SoundReady() { return Ready; }
} // namespace MV
