#include "objects/season_ground.h"

#include "base/str.h"
#include "base/text_compare.h"
#include "mesh/material.h"
#include "objects/environment_presets.h"

using namespace MV;

namespace {
constexpr Int GRASS_TECHNIQUE = 10;
constexpr Flt FALL_GRASS_DARKEN = 1 / 1.4f;

// Each garden ground material loaded again from its name with `from`
// replaced by `to`; `fallGreen` then scales green and blue of the grass.
// The cache's lock keeps loads on other threads out of the walk.
void SwitchGround(const Str& from, const Str& to, Flt fallGreen) {
  _Materials.lock();
  for (Int i = 0; i < _Materials.elms(); i++) {
    const Str& file = _Materials.lockedElm(i).file();
    if (!StartsPath(file(), GARDEN_GROUND_FOLDER)) continue;
    Material& m = _Materials.lockedData(i);
    m.load(Replace(file, from, to));
    m.validate();
    if (fallGreen != 1 && m.technique == GRASS_TECHNIQUE) {
      m.color.y *= fallGreen;
      m.color.z *= fallGreen;
      m.validate();
    }
  }
  _Materials.unlock();
}
} // namespace

void SnowGroundOn() {
  SwitchGround(u".mtrl", u"_snow.mtrl", 1);
  GetEnvironmentPresets().snowGround = true;
}

void SnowGroundOff() {
  SwitchGround(u"_snow.mtrl", u".mtrl", 1);
  GetEnvironmentPresets().snowGround = false;
}

void FallGroundOn() {
  SwitchGround(u".mtrl", u"_fall.mtrl", FALL_GRASS_DARKEN);
  GetEnvironmentPresets().fallGround = true;
}

// The grass comes back from its own file as it was; scaling it up by 1.4
// again would leave it brighter than before the fall.
void FallGroundOff() {
  SwitchGround(u"_fall.mtrl", u".mtrl", 1);
  GetEnvironmentPresets().fallGround = false;
}
