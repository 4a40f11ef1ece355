// The shadow routines the light passes call for the light in CurrentLight
// (graphics/light_draw.h): shadow maps with the display's shadow mode 1,
// stencil shadow volumes with mode 2. With `draw` they also draw the
// light's shadow term into shdScreen and then its volumetric light (the
// deferred renderer); without it the forward shaders sample the maps.
// Each returns true when stencil shadows were drawn.
#pragma once
#include "math/matrix4.h"

namespace MV {
struct LightCone;
struct LightDir;

// Maps projected coordinates -1..1 of one shadow-map cell into texture
// coordinates of the atlas of 2 x 3 cells: scale (0.25, -1/6, 1), its x
// and y translation set to the cell's centre before each use. Set up by
// InitLightGlobals.
extern Matrix4 ShadowAtlasMatrix;

// split_count (when not null) receives the number of splits drawn.
Bool DrawDirShadows(const LightDir& light, Bool draw, Int* split_count = null);
// Point and square lights, about CurrentLight's position, reaching `range`.
Bool DrawPointShadows(Flt range, Bool draw);
Bool DrawConeShadows(const LightCone& light, Bool draw);
} // namespace MV
