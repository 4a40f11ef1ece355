/*
 * Picks an environment file and a weather kind from the game's state and puts them into effect.
 * applyForDay and applyMenu only choose, by game mode, story day or number of saved files, and
 * hand the choice to apply. That sets grass and weather, has the options window load the file,
 * then copies the resulting sun colour and exposure, so the load must come before the copies. When
 * no rule matches, the look already in force stays.
 */
#include "objects/environment_presets.h"

#include "base/path.h"
#include "cutscenes/cutscene_director.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/video_options.h"
#include "file/file_find.h"
#include "frame/game_settings.h"
#include "ui/game_menu.h"
#include "frame/game_states.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "mesh/astro.h"
#include "objects/game_globals.h"
#include "objects/weather.h"
#include "objects/world_time.h"

using namespace MV;

namespace {
constexpr CChar8* PresetFolder = "Data/LocalData/";

struct DayPreset {
  CChar8* name;
  // A WEATHER_KIND value, held apart from the look: day 9 loads "spring" with kind 3,
  // WEATHER_CLOUDY.
  Int     kind;
};
// Days 0 to 17 in the house; day 5 is cloudy by day, else night.
constexpr DayPreset DayPresets[18] = {
    {"summerday", 2}, {"summerday", 2},  {"summerday", 2},  {"rain", 0},      {"fall", 4},      {"cloudy", 4},
    {"winterevening", 1}, {"winter", 1}, {"cloudy", 3},     {"spring", 3},    {"nightstorm", 0}, {"nightstorm", 0},
    {"summerday", 2}, {"summerday", 2},  {"summerday", 2},  {"summerday", 2}, {"summerday", 2}, {"summerday", 2},
};
// The menu's preset by the number of files in the profile's save folder, 0 to 20.
constexpr CChar8* MenuPresets[21] = {"menu",          "summerday", "summerday", "summerday", "rain",       "fall",
                              "cloudy",        "night",     "summerday", "winterevening", "winter", "cloudy",
                              "summerday",     "nightstorm", "nightstorm", "summerday", "summerday", "summerday",
                              "summerday",     "summerday", "summerday"};

Str PresetFile(CChar8* name) { return Str(PresetFolder) + name + ".environment.txt"; }
} // namespace

EnvironmentPresets::EnvironmentPresets()
    : options(std::make_unique<Edit::EnvironmentOptions>()), videoOptions(std::make_unique<Edit::VideoOptions>()) {
  options->create().hide();
  videoOptions->create();
  videoOptions->hide();
}

// Defaulted here because unique_ptr needs the complete window types to delete them, and the header
// only forward-declares them.
EnvironmentPresets::~EnvironmentPresets() = default;

Bool EnvironmentPresets::apply(const Str& file, Int, Int kind) {
  D.grassRange(kind == WEATHER_SNOW || kind == WEATHER_FALL ? 0 : 15);
  TheWeather.set(kind == WEATHER_RAIN || kind == WEATHER_SNOW, kind);
  options->loadTxt(file);
  lastPreset = file;
  sunColor = Sun.light_color;
  GetWorldTime().sunColor = Sun.light_color;
  hdrExposure = D.hdrExposure();
  // Runs after the copies above, so this object's sunColor keeps the file's colour while the Sun
  // and the world time go black.
  if (GetGameSettings().detail == 1) {
    Sun.light_color.zero();
    GetWorldTime().sunColor.zero();
  }
  return true;
}

void EnvironmentPresets::applyForDay() {
  if (GetCutsceneDirector().number != 0) return;
  switch (Saves.mode) {
    case 4: apply(PresetFile("extra"), 0, 2); return;
    case 5: applyMenu(); return;
    case 3: apply(PresetFile("night"), 0, 0); return;
    case 0: apply(PresetFile("hell"), 0, 2); return;
    case 1:
    case 2: break;
    default: return;
  }
  const WorldTime& t = GetWorldTime();
  if (t.day < 0 || t.day > 17) return;
  const DayPreset& p = DayPresets[t.day];
  // Only the file changes on this night; the kind still comes from the day's table row.
  const Bool       night5 = t.day == 5 && t.dayNight != WorldTime::DAY;
  apply(PresetFile(night5 ? "night" : p.name), 0, p.kind);
}

void EnvironmentPresets::applyMenu() {
  const Str folder = GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName;
  Int       files = 0;
  for (FileFind find(folder); find(); )
    if (find.type == FSTD_FILE) files++;
  // The bound protects the 21-entry table. An empty folder gives "menu", five files give "fall",
  // and with 21 or more the current look remains.
  if (files <= 20) apply(PresetFile(MenuPresets[files]), 0, 2);
}

void EnvironmentPresets::clearFlags() {
  weatherOn = snowGround = fallGround = wetGround = false;
  weatherKind = 0;
  sunColor.zero();
}

EnvironmentPresets& GetEnvironmentPresets() {
  static EnvironmentPresets e;
  return e;
}
