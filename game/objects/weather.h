// Weather: rain and wind over the world. The world objects' work fills it
// (its particles, raw particles and sound); here are its update and draws
// the frame and the render function call and the reset to its state after
// construction.
#pragma once
#include "base/types.h"

struct Weather {
  MV::Flt rain = 0, wind = 0, intensity = 0, time = 0, target = 0; // the five values its construction zeroes
  MV::Int kind = 0; // the weather kind of the last preset

  // A preset's weather: nothing in the menu; else the presets take the
  // rain-or-snow flag and the kind. The weather's work adds the effects,
  // the wet ground and the seasons' ground.
  void set(MV::Bool rainOrSnow, MV::Int kind);
  void update() {}
  void drawRain() {} // the rain's screen effect
  // Back to its state after construction.
  void reset() { *this = Weather(); }
};

// The weather's world part (its particles), in the blend and palette passes.
inline void WeatherDraw() {}
