/*
 * Defines the single global Renderer object that the drawing code shares.
 */
#include "graphics/renderer.h"

#include "base/global_order.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::RENDERER) RendererClass Renderer;
} // namespace MV
