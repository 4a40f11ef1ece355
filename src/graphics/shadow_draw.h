// Shadows of the frame's shadowed lights: shadow maps (orthographic splits
// for directional lights, six cube faces for point and square lights, one
// perspective map for cone lights) with the shader constants that look them
// up and the screen-space shadow term, or stencil shadow volumes.
//
// The light passes (graphics/light_draw.h) call the Draw*Shadows routine of
// the light in CurrentLight: shadow maps with the display's shadow mode 1,
// stencil shadow volumes with mode 2. With `draw` they also draw the
// light's shadow term into shdScreen and then its volumetric light (the
// deferred renderer); without it the forward shaders sample the maps. Each
// returns true when stencil shadows were drawn.
//
// Bodies: shadow_maps.cpp (set-up and the maps), shadow_split.cpp
// (directional split maths), shadow_term.cpp (the term and its blur),
// shadow_stencil.cpp (volumes).
#pragma once
#include "graphics/display_enums.h"
#include "math/matrix.h"
#include "math/matrix4.h"
#include "math/rect.h"

namespace MV {
struct FrustumClass;
struct LightCone;
struct LightDir;
struct ShaderTech;

// Maps projected coordinates -1..1 of one shadow-map cell into texture
// coordinates of the atlas of 2 x 3 cells: scale (0.25, -1/6, 1), its x
// and y translation set to the cell's centre before each use. Set up by
// ShadowAtlasInit (InitLightGlobals calls it).
extern Matrix4 ShadowAtlas;
void ShadowAtlasInit();
// The atlas translation of cell `index` (column index & 1, row index >> 1).
Vec2 ShadowAtlasCell(Int index);

// `split_count` (may be null) receives the number of splits rendered.
Bool DrawDirShadows(Int* split_count, const LightDir& light, Bool draw);
// Point and square lights, about CurrentLight's position, reaching `range`.
Bool DrawPointShadows(Flt range, Bool draw);
Bool DrawConeShadows(const LightCone& light, Bool draw);

// RenderShadowMap flags.
enum SHADOW_MAP_FLAG : UInt {
  SHADOW_MAP_FRUSTUM = 1, // skip the map when the light's view misses the main view
  SHADOW_MAP_CLOUDS  = 2, // also the clouds' shadow into cloudsMap (directional, atlas only)
};
// One shadow map: `border` pixels shrink the cell (or cube face `index`),
// `matrix` is the light camera; the view `from`, `range`, `fov` and
// `fov_mode`, and `bias` pulls a directional camera back.
void RenderShadowMap(Int border, Int index, const Matrix& matrix, UInt flags, Flt from, Flt range, const Vec2& fov,
                     FOV_MODE fov_mode, Flt bias);

// The fraction of the shadowed range where directional split i of n starts:
// 0 for i = 0, 1 for i = n, else the display's custom split function when
// set, else the built-in curve.
Flt ShadowSplitFraction(Int i, Int n);

// One directional split's light camera over the main view's slice.
struct ShadowDirSplit {
  Matrix light; // the light camera
  Vec2   half;  // half sizes of its orthographic view
};
// The set-up maths of one split, without allocation: the corners of the
// slice [start, end] (fractions of the view range) of `main`, their bounds
// in the light's frame, the square that keeps its size while the camera
// turns (reduce_flicker), whole texels of a map of map_size, and the
// camera `depth` behind the largest z.
void ShadowDirSplitSetup(const FrustumClass& main, const Matrix3& light_orn, Flt start, Flt end, Flt depth,
                         Int map_size, Bool reduce_flicker, ShadowDirSplit& out);

// The light's shadow term into shdScreen with `tech` over rect (null: the
// whole target), again for the water's pixels when the water is deferred,
// blurred with the display's shadowSoft. Nothing without the technique.
void DrawShadowTerm(ShaderTech* tech, const Rect* rect);
// "ShdJitter" for a local light's map of `size` pixels: (8.192, -4.096) /
// size with the display's shadowJitter, else zero.
void ShadowJitter(Int size);
// The shadow term blurred over rect (null: the whole target) in shdScreen.
void BlurShadow(const Rect* rect);
// Stencil shadow volumes for the light at (or along, when directional) the
// camera-space vector `vec`, over CurrentLight's rectangle.
void DrawStencilShadows(const Vec& vec);
} // namespace MV
