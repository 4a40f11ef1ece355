// EnvironmentPresets: the look of the world - sky, fog, sun and the other
// environment settings of the preset files "Data/LocalData/*.environment.txt",
// the weather kind that goes with each, and the season's ground flags -
// chosen by the game mode, the story day, the day/night state and, in the
// menu, the player's progress. The engine's environment window (created
// hidden in the GUI) reads and applies the files.
#pragma once
#include <memory>

#include "base/str.h"
#include "math/vec.h"

namespace MV::Edit {
struct EnvironmentOptions;
struct VideoOptions;
} // namespace MV::Edit

// Weather kinds of a preset.
enum WEATHER_KIND : MV::Int { WEATHER_RAIN, WEATHER_SNOW, WEATHER_CLEAR, WEATHER_CLOUDY, WEATHER_FALL };

struct EnvironmentPresets {
  MV::Bool weatherOn = false; // rain or snow effects run
  MV::Int  weatherKind = 0;   // of the last preset applied
  MV::Bool snowGround = false, fallGround = false, wetGround = false;
  MV::Vec  sunColor{0, 0, 0}; // the sun's light as the last preset set it
  std::unique_ptr<MV::Edit::EnvironmentOptions> options;
  std::unique_ptr<MV::Edit::VideoOptions>       videoOptions;
  MV::Flt  hdrExposure = 0;   // the display's as the last preset set it
  MV::Str  lastPreset;        // the file of the last preset applied

  // Both windows created hidden and added to the GUI.
  EnvironmentPresets();
  ~EnvironmentPresets();
  EnvironmentPresets(const EnvironmentPresets&) = delete;
  EnvironmentPresets& operator=(const EnvironmentPresets&) = delete;

  // The grass range and weather for the kind, the file's environment, the
  // sun colour (black at detail level 1) and the exposure taken. The second
  // value is not used. Always true.
  MV::Bool apply(const MV::Str& file, MV::Int unused, MV::Int kind);
  // The preset of the game mode, and in the house of the story day; nothing
  // while a cutscene runs or after day 17.
  void     applyForDay();
  // The menu's preset by the count of plain files in the profile's save folder.
  void     applyMenu();
  // The debug menu's reset: the weather kind, the four flags and the sun colour.
  void     clearFlags();
};

EnvironmentPresets& GetEnvironmentPresets();
