// Lights as the renderer draws them: the value a scene gives (LightDir,
// LightPoint, LightSqr, LightCone) and the Light record of the light being
// drawn (CurrentLight), read by the shadow tests.
#pragma once
#include "math/color.h"
#include "math/pyramid.h"
#include "math/rect.h"
#include "math/vec.h"

namespace MV {
struct Image;

struct LightDir {
  Flt vol, vol_factor1, vol_factor2; // volumetric amount and two shaping values
  Vec dir;                           // the direction the light travels
  Vec color;

  LightDir() = default;
  LightDir(const Vec& dir, const Vec& color, Flt vol, Flt vol_factor1, Flt vol_factor2)
      : vol(vol), vol_factor1(vol_factor1), vol_factor2(vol_factor2), dir(dir), color(color) {}
};

struct LightPoint {
  Flt power, vol, vol_max;
  Vec pos, color;

  LightPoint() = default;
  LightPoint(Flt power, const Vec& pos, const Vec& color, Flt vol, Flt vol_max)
      : power(power), vol(vol), vol_max(vol_max), pos(pos), color(color) {}

  // Where the intensity power/distance^2 falls to 8/255.
  Flt range() const;
};

struct LightSqr {
  Flt range, vol, vol_max;
  Vec pos, color;

  LightSqr() = default;
  LightSqr(Flt range, const Vec& pos, const Vec& color, Flt vol, Flt vol_max)
      : range(range), vol(vol), vol_max(vol_max), pos(pos), color(color) {}
};

struct LightCone {
  Flt     falloff, vol, vol_max;
  Vec     color;
  Pyramid pyramid; // apex at the light, `scale` the tangent of the half angle, `h` the reach

  LightCone() = default;
  // falloff 0.5 and a 90 degree cone (scale 1) of height `length`.
  LightCone(Flt length, const Vec& pos, const Vec& dir, const Vec& color, Flt vol, Flt vol_max)
      : falloff(0.5f), vol(vol), vol_max(vol_max), color(color), pyramid(1.0f, length, pos, dir) {}
};

enum LIGHT_KIND : Int {
  LIGHT_NONE  = 0,
  LIGHT_DIR   = 1,
  LIGHT_POINT = 2,
  LIGHT_SQR   = 3,
  LIGHT_CONE  = 4,
};

// Copied bytewise by the light lists.
struct Light {
  Int   kind = LIGHT_NONE;   // LIGHT_KIND
  Bool  shadow = false;      // casts shadows this frame
  Flt   shadow_opacity = 0;
  Color image_color{0, 0, 0, 0}; // cone only: added to the projected image
  Flt   image_specular = 0, image_scale = 0; // cone only
  Rect  rect{0, 0, 0, 0};    // the screen rectangle the light covers
  Ptr   light_src = null;    // the caller's identity of the light across frames
  Image* image = null;       // cone only: the projected image
  union {                    // the value of the kind
    LightDir   dir;
    LightPoint point;
    LightSqr   sqr;
    LightCone  cone;
  };

  Light() : dir() {}
  explicit Light(const LightDir& l) : kind(LIGHT_DIR), dir(l) {}
  explicit Light(const LightPoint& l) : kind(LIGHT_POINT), point(l) {}
  explicit Light(const LightSqr& l) : kind(LIGHT_SQR), sqr(l) {}
  explicit Light(const LightCone& l) : kind(LIGHT_CONE), cone(l) {}

  // Point, square and cone lights: their position and reach (a cone's
  // height); other kinds (0, 0, 0) and 0.
  Vec pos() const;
  Flt range() const;
};

extern Light CurrentLight; // the light being drawn
} // namespace MV
