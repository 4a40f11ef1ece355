// Services of the world manager (the game framework, above graphics) that
// drawing code calls. The game framework registers them; until it does,
// the answers are those of a world that has nothing to say.
#pragma once
#include "base/types.h"

namespace MV {
struct WorldHooks {
  // Sets the Main shader's "VtxNrmMulAdd" for byte-packed (true) or plain
  // vertex normals; the batcher calls it around each batch.
  void (*setVtxNrmMulAdd)(Bool packed) = null;
  // The world manager's first flag (true as it is constructed): for camera
  // attachment 2, whether the current physics step counts.
  Bool (*firstFlag)() = null;
};
extern WorldHooks GraphicsWorldHooks;

// "VtxNrmMulAdd" to (2, -1) for byte-packed normals, else (1, 0), while unregistered.
void SetVtxNrmMulAdd(Bool packed);
Bool WorldFirstFlag();             // true while unregistered
} // namespace MV
