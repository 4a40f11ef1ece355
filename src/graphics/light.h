// Lights of a frame: the values scenes submit (LightDir, LightPoint,
// LightSqr, LightCone), the Light record each accepted one becomes in
// FrameLights, the light being drawn (CurrentLight, read by the stencil
// shadow tests), and the fade table that lets lights grow in across frames.
//
// The value types keep their field order: the shader parameter blocks copy
// their memory as it is. The passes that draw the lights are in
// graphics/light_draw.h.
//
// Section index: value types; the record; globals.
#pragma once
#include "base/memc.h"
#include "math/color.h"
#include "math/matrix.h"
#include "math/pyramid.h"
#include "math/rect.h"

namespace MV {
struct Image;

// Strengths, volumetric amounts and the like at or below this count as zero.
constexpr Flt LIGHT_EPS = 0.0002f;
// The most lights a frame draws, and the size of the fade table.
constexpr Int MAX_LIGHTS = 32;

// --- value types ---------------------------------------------------------------------------------
struct LightDir {
  Flt vol, vol_factor1, vol_factor2; // volumetric amount and two shaping values
  Vec dir;                           // the direction the light travels
  Vec color;

  LightDir() = default;
  LightDir(const Vec& dir, const Vec& color, Flt vol, Flt vol_factor1, Flt vol_factor2)
      : vol(vol), vol_factor1(vol_factor1), vol_factor2(vol_factor2), dir(dir), color(color) {}

  // Submits the light for this frame (light_add.cpp); light_src identifies
  // it across frames for the fade-in, null never fades.
  void add(Bool shadow, Ptr light_src) const;
  // The simple renderer's light: "Light_dir" with the current camera.
  void set() const;
  // "Light_dir" (36 bytes) for a camera: the direction reversed into its space.
  void setShaderParam(const Matrix& cam) const;
};

struct LightPoint {
  Flt power, vol, vol_max;
  Vec pos, color;

  LightPoint() = default;
  LightPoint(Flt power, const Vec& pos, const Vec& color, Flt vol, Flt vol_max)
      : power(power), vol(vol), vol_max(vol_max), pos(pos), color(color) {}

  // Where the intensity power/distance^2 falls to 8/255.
  Flt range() const;
  // shadow: the shadow's strength 0..1, at or below 0.01 none.
  void add(Flt shadow, Ptr light_src) const;
  // "Light_point" (36 bytes): the volumetric amount times `opacity`, the
  // position in the camera's space.
  void setShaderParam(const Matrix& cam, Flt opacity) const;
};

struct LightSqr {
  Flt range, vol, vol_max;
  Vec pos, color;

  LightSqr() = default;
  LightSqr(Flt range, const Vec& pos, const Vec& color, Flt vol, Flt vol_max)
      : range(range), vol(vol), vol_max(vol_max), pos(pos), color(color) {}

  void add(Flt shadow, Ptr light_src) const;
  void setShaderParam(const Matrix& cam, Flt opacity) const; // "Light_sqr", as "Light_point"
};

struct LightCone {
  Flt     falloff, vol, vol_max;
  Vec     color;
  Pyramid pyramid; // apex `pos`, axis `dir`; `scale` the tangent of the half angle, `h` the reach

  LightCone() = default;
  // A cone of 90 degrees (scale 1) with falloff 0.5.
  LightCone(Flt length, const Vec& pos, const Vec& dir, const Vec& color, Flt vol, Flt vol_max)
      : falloff(0.5f), vol(vol), vol_max(vol_max), color(color), pyramid(1, length, pos, dir) {}

  // image: projected through the cone (null: none), its colour added and
  // its specular and scale given to the shader.
  void add(Flt shadow, Ptr light_src, Image* image, Flt image_scale, const Color& image_color,
           Flt image_specular) const;
  // "Light_cone" (84 bytes): the cone's frame in camera space divided by
  // its scale, height, scale, volumetric values, the falloff pair, the apex
  // and the colour.
  void setShaderParam(const Matrix& cam, Flt opacity) const;
};

// --- the record ----------------------------------------------------------------------------------
enum LIGHT_KIND : Int {
  LIGHT_NONE  = 0,
  LIGHT_DIR   = 1,
  LIGHT_POINT = 2,
  LIGHT_SQR   = 3,
  LIGHT_CONE  = 4,
};

// One accepted light. It owns nothing: the lists copy it bytewise.
struct Light {
  Int    kind = LIGHT_NONE; // LIGHT_KIND
  Bool   shadow = false;    // casts shadows this frame
  // Directional: 1 with a shadow; others the caller's value limited to
  // 0..1 with a shadow; 0 without.
  Flt    shadow_opacity = 0;
  Color  image_color{0, 0, 0, 0}; // cone images: colour added
  Flt    image_specular = 0, image_scale = 0;
  Rect   rect{0, 0, 0, 0};  // screen rectangle covered (directional: the main viewport's)
  Ptr    light_src = null;  // the caller's identity of the light across frames
  Image* image = null;      // cone only: projected image
  union {                   // the value of the kind
    LightDir   dir;
    LightPoint point;
    LightSqr   sqr;
    LightCone  cone;
  };

  Light() : cone() {}
  explicit Light(const LightDir& l) : kind(LIGHT_DIR), dir(l) {}
  explicit Light(const LightPoint& l) : kind(LIGHT_POINT), point(l) {}
  explicit Light(const LightSqr& l) : kind(LIGHT_SQR), sqr(l) {}
  explicit Light(const LightCone& l) : kind(LIGHT_CONE), cone(l) {}

  // Point and square lights their position, cones their apex; others (0, 0, 0).
  Vec pos() const;
  // Point: where it falls to 8/255; square: its range; cone: its height; others 0.
  Flt range() const;
  Flt vol() const; // the value's volumetric amount; 0 for none
};

// --- globals ---------------------------------------------------------------------------------------
extern Light       CurrentLight; // the light being drawn
extern Memc<Light> FrameLights;  // this frame's, filled by `add`, emptied by the renderer

// The fade of each faded light of the previous frame, by its light_src.
struct LightFade {
  Flt fade;
  Ptr light_src;
};
struct LightFadeTableClass {
  Int       num = 0;
  LightFade fades[MAX_LIGHTS];

  // The stored fade of light_src, or 0 when it was not faded last frame.
  Flt find(Ptr light_src) const;
};
extern LightFadeTableClass LightFadeTable;

// At start-up: the light lists emptied and the shadow atlas transform set.
void InitLightGlobals();
} // namespace MV
