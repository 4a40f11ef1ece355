#include "graphics/renderer.h"

namespace MV {
RendererClass Renderer;
} // namespace MV
