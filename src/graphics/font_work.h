// While font making and creation wait for their workers, the calling
// thread gives up the display lock (workers make device textures, which
// needs it), and takes it back as deeply as it held it.
#pragma once
#include "graphics/display.h"

namespace MV {
struct FontWorkers {
  Int held = 0;
  FontWorkers() {
    while (D.lock.owned()) {
      D.lock.off();
      held++;
    }
  }
  ~FontWorkers() {
    while (held-- > 0) D.lock.on();
  }
  FontWorkers(const FontWorkers&) = delete;
  FontWorkers& operator=(const FontWorkers&) = delete;
};
} // namespace MV
