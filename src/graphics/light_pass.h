// Steps the deferred and forward light passes share (inside the graphics
// library; callers use graphics/light_draw.h).
#pragma once
#include "graphics/light.h"

namespace MV {
// "ShdOpacity", the light copied into CurrentLight, its parameters with
// the main camera.
void LightPassBegin(const Light& light);
// The kind's shadow routine for CurrentLight; true when stencil shadows
// were drawn. splits (when not null) receives the directional split count.
Bool LightShadows(const Light& light, Bool draw, Int* splits);
// The main viewport made current again, so that binding a target with
// its viewport restored uses it rather than the last shadow map's.
void LightViewMain();
// The limiting's own list emptied (start-up and the renderer's release).
void LightPrioritiesDel();
// A cone's projected image: "LightMapScale", "LightMapColAdd",
// "LightMapSpecular" and the image slot "Col1".
void LightMapSet(const Light& light);
} // namespace MV
