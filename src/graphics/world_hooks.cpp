#include "graphics/world_hooks.h"

namespace MV {
WorldHooks GraphicsWorldHooks;

void SetVtxNrmMulAdd(Bool packed) {
  if (GraphicsWorldHooks.setVtxNrmMulAdd) GraphicsWorldHooks.setVtxNrmMulAdd(packed);
}

Bool WorldFirstFlag() { return GraphicsWorldHooks.firstFlag ? GraphicsWorldHooks.firstFlag() : true; }
} // namespace MV
