/*
 * Passes two requests from drawing code to callbacks held in one global table, each slot tested on
 * its own, with a built-in fallback for a null one.
 */
#include "graphics/world_hooks.h"

#include "graphics/main_shader.h"
#include "graphics/shader_param.h"

namespace MV {
WorldHooks GraphicsWorldHooks;

void SetVtxNrmMulAdd(Bool packed) {
  if (GraphicsWorldHooks.setVtxNrmMulAdd) GraphicsWorldHooks.setVtxNrmMulAdd(packed);
  else if (ShaderParam* p = MainShader.VtxNrmMulAdd ? MainShader.VtxNrmMulAdd : FindShaderParam("VtxNrmMulAdd"))
    p->set(packed ? Vec2(2, -1) : Vec2(1, 0));
}

Bool WorldFirstFlag() { return GraphicsWorldHooks.firstFlag ? GraphicsWorldHooks.firstFlag() : true; }
} // namespace MV
