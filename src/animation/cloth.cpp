// Cloth drawing as the draw lists call it.
#include "animation/cloth.h"

#include "mesh/draw_lists.h"

namespace MV {
Cloth::Cloth() {}
void Cloth::drawUP() const { _drawUPCalls++; }

namespace {
[[maybe_unused]] const Bool ClothHookSet = (DrawHooks.clothDraw = [](const Cloth& c) { c.drawUP(); }, true);
} // namespace
} // namespace MV
