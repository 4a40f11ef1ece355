// Shadows of the frame's shadowed lights: shadow maps (orthographic splits
// for directional lights, six cube faces for point and square lights, one
// perspective map for cone lights) with the shader constants that look them
// up and the screen-space shadow term, or stencil shadow volumes.
//
// The light passes call the Draw*Shadows routine of the light in
// CurrentLight; `draw` false (forward renderer) renders the maps only, for
// the forward shaders to sample. Each returns true when stencil shadows
// were drawn. Bodies: shadow_maps.cpp (set-up and the maps),
// shadow_split.cpp (directional split maths), shadow_term.cpp (the term and
// its blur), shadow_stencil.cpp (volumes).
#pragma once
#include "graphics/display_enums.h"
#include "math/matrix.h"
#include "math/matrix4.h"
#include "math/rect.h"

namespace MV {
struct FrustumClass;
struct LightCone;
struct LightDir;

// RenderShadowMap flags.
enum SHADOW_MAP_FLAG : UInt {
  SHADOW_MAP_FRUSTUM = 1, // skip the map when the light's view misses the main view
  SHADOW_MAP_CLOUDS  = 2, // also the clouds' shadow into cloudsMap (directional, atlas only)
};

// Projected coordinates -1..1 of one atlas cell into texture coordinates of
// the atlas: x scale 0.25, y scale -1/6, z 1, w 1; the x and y translation
// are set to the centre of the cell addressed before each use.
extern Matrix4 ShadowAtlas;
void ShadowAtlasInit();
// The atlas translation of cell `index` (column index & 1, row index >> 1).
Vec2 ShadowAtlasCell(Int index);

// The fraction of the shadowed range where directional split i of n starts:
// 0 for i = 0, 1 for i = n, else the display's custom split function when
// set, else the built-in curve.
Flt ShadowSplitFraction(Int i, Int n);

// One directional split's light camera: the light orientation placed over
// the main view's slice [start, end] (fractions of the view range) of
// `main`, orthographic with half sizes `half` and depth `depth`.
struct ShadowDirSplit {
  Matrix light; // the light camera
  Vec2   half;  // half sizes of the orthographic view
};
// The set-up maths of one split, without allocation: slice corners,
// bounds in the light's frame, the flicker-free square, texel snapping and
// the camera `depth` behind the largest z.
void ShadowDirSplitSetup(const FrustumClass& main, const Matrix3& light_orn, Flt start, Flt end, Flt depth,
                         Int map_size, Bool reduce_flicker, ShadowDirSplit& out);

// One shadow map: `border` pixels shrink the cell (or cube face `index`),
// `matrix` is the light camera; the view `from`, `range`, `fov` and
// `fov_mode`, and `bias` pulls a directional camera back.
void RenderShadowMap(Int border, Int index, const Matrix& matrix, UInt flags, Flt from, Flt range, const Vec2& fov,
                     FOV_MODE fov_mode, Flt bias);

// `split_count` (may be null) receives the number of splits rendered.
Bool DrawDirShadows(Int* split_count, const LightDir& light, Bool draw);
// Point and square lights (CurrentLight), reaching `range`.
Bool DrawPointShadows(Flt range, Bool draw);
Bool DrawConeShadows(const LightCone& light, Bool draw);

// The shadow term blurred over rect (null: the whole target) in shdScreen.
void BlurShadow(const Rect* rect);
// Stencil shadow volumes for the light at (or along, when directional) the
// camera-space vector `vec`, over CurrentLight's rectangle.
void DrawStencilShadows(const Vec& vec);
} // namespace MV
