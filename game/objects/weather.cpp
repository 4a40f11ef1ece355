#include "objects/weather.h"

#include "frame/game_states.h"
#include "objects/environment_presets.h"

using namespace MV;

void Weather::set(Bool rain_or_snow, Int k) {
  if (Saves.mode == GameSaves::MENU) return;
  EnvironmentPresets& env = GetEnvironmentPresets();
  env.weatherOn = rain_or_snow;
  env.weatherKind = k;
  kind = k;
}
