// EnvironmentPresets: the sky, light and fog presets of the days. The world
// objects' work fills it; nothing before that calls it.
#pragma once

struct EnvironmentPresets {};

inline EnvironmentPresets& GetEnvironmentPresets() {
  static EnvironmentPresets e;
  return e;
}
