// What images ask of the parts of the engine that come later: the shader
// runtime's image map, the renderer's render targets, and the batcher with
// the Main shader. Each part registers its entries when it is linked in; an
// entry left null answers as described, so images work on their own.
#pragma once
#include "graphics/image.h"
#include "math/vec2.h"

namespace MV {
void ForgetShaderImage(const Image* image); // graphics/shader_image.h

struct ImageHooks {
  // The shader image map: every ShaderImage that points at `image` is set
  // to point at nothing, under the map's lock (graphics/shader_image.h).
  void (*forgetShaderImage)(const Image* image) = ForgetShaderImage;

  // The renderer's back-buffer image, which copyHw copies with StretchRect.
  // Null: there is none.
  const Image* (*backBuffer)() = null;
  // The renderer: its current colour targets 0..3 and depth target, and
  // setting them (null: none). Null entries: nothing is remembered or bound.
  void (*getTargets)(Image* targets[5]) = null;
  void (*setTargets)(Image* colour0, Image* colour1, Image* colour2, Image* colour3, Image* depth) = null;
  // The batcher with the Main shader's "Draw" technique: `image` drawn as a
  // strip of four vertices {position in clip space, texture coordinate}.
  // Null: nothing is drawn.
  void (*drawQuad)(Image* image, const Vec2 pos[4], const Vec2 uv[4]) = null;
};
extern ImageHooks GraphicsImageHooks;

} // namespace MV
