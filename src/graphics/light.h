// Lights as the renderer draws them: the value a scene gives (LightDir,
// LightPoint, LightSqr) and the Light record of the light being drawn
// (CurrentLight), read by the shadow tests.
#pragma once
#include "math/vec.h"

namespace MV {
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

enum LIGHT_KIND : Int {
  LIGHT_NONE  = 0,
  LIGHT_DIR   = 1,
  LIGHT_POINT = 2,
  LIGHT_SQR   = 3,
  LIGHT_CONE  = 4,
};

struct Light {
  Int kind = LIGHT_NONE; // LIGHT_KIND
  union {                // the value of the kind
    LightDir   dir;
    LightPoint point;
    LightSqr   sqr;
  };

  Light() : dir() {}
  explicit Light(const LightDir& l) : kind(LIGHT_DIR), dir(l) {}
  explicit Light(const LightPoint& l) : kind(LIGHT_POINT), point(l) {}
  explicit Light(const LightSqr& l) : kind(LIGHT_SQR), sqr(l) {}

  // Point and square lights: their position and reach; other kinds (0, 0, 0) and 0.
  Vec pos() const;
  Flt range() const;
};

extern Light CurrentLight; // the light being drawn
} // namespace MV
