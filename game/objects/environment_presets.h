// EnvironmentPresets: the sky, light and fog presets of the days. The world
// objects' work reads the preset files and applies them; here are the
// operations the frame calls and the values it reads.
#pragma once
#include "base/str.h"

struct EnvironmentPresets {
  MV::Bool first = true;      // no preset applied yet
  MV::Flt  hdrExposure = 1;   // the current preset's
  MV::Int  appliedForDay = 0; // times the day's preset was applied

  MV::Bool apply(const MV::Str& /*path*/, MV::Bool /*now*/, MV::Int /*weather*/) { return false; }
  void     applyForDay() {
    appliedForDay++;
    first = false;
  }
  void reset() { *this = EnvironmentPresets(); }
};

inline EnvironmentPresets& GetEnvironmentPresets() {
  static EnvironmentPresets e;
  return e;
}
