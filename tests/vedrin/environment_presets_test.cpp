// The environment presets: the preset and weather kind by game mode and
// story day, nothing during a cutscene or after day 17, the menu's choice
// by the files in the profile's save folder, the grass range and the rain
// flag of a kind, the black sun at detail level 1 and the debug reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cutscenes/cutscene_director.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/video_options.h"
#include "frame/game_settings.h"
#include "frame/game_states.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "mesh/astro.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/trigger_object.h"
#include "objects/weather.h"
#include "objects/world_time.h"
#include "testing/temp_dir.h"
#include "ui/debug_menu.h"
#include "ui/game_menu.h"

using namespace MV;

namespace environment_presets_test {
// Each test sets the globals that choose a preset (game mode, story day, cutscene number, detail
// level), calls applyForDay or apply on the shared presets object, then reads back the path and
// weather kind it kept. That object outlives a test and TearDown leaves its fields alone, so a
// test must seed lastPreset and weatherKind itself before it can trust what it reads.
struct Presets : testing::Test {
  EnvironmentPresets& env = GetEnvironmentPresets();
  WorldTime&          t = GetWorldTime();

  // Rain and snow need the world's water mesh.
  void SetUp() override { GetGameGlobals().triggers.New().name = "watermesh"; }
  void TearDown() override {
    TheWeather.reset();
    GetGameGlobals().triggers.clear();
    Saves.mode = 0;
    t.day = 0;
    t.dayNight = WorldTime::DAY;
    GetCutsceneDirector().number = 0;
    GetGameSettings().detail = 2;
  }
  // Gives the last preset's path as 8-bit text, or an empty string when none is held, so that
  // "nothing applied" compares equal to "".
  std::string last() const { return env.lastPreset.is() ? std::string(Str8(env.lastPreset)()) : std::string(); }
};

// Day 5 shows the part of the day at work: dayNight 0 gives cloudy, while 1 and 2 both give night,
// all with kind 4.
TEST_F(Presets, ByModeAndDay) {
  const struct {
    Int         mode, day, dayNight;
    const char* preset;
    Int         kind;
  } rows[] = {
      {GameSaves::OTHER, 3, 0, "extra", 2},      {GameSaves::FINAL_SCENE, 3, 0, "night", 0},
      {GameSaves::TUTORIAL, 3, 0, "hell", 2},    {GameSaves::MAIN, 0, 0, "summerday", 2},
      {GameSaves::MAIN, 2, 0, "summerday", 2},   {GameSaves::MAIN, 3, 0, "rain", 0},
      {GameSaves::MAIN, 4, 0, "fall", 4},        {GameSaves::MAIN, 5, 0, "cloudy", 4},
      {GameSaves::MAIN, 5, 1, "night", 4},       {GameSaves::MAIN, 5, 2, "night", 4},
      {GameSaves::MAIN, 6, 0, "winterevening", 1}, {GameSaves::MAIN, 7, 0, "winter", 1},
      {GameSaves::MAIN, 8, 0, "cloudy", 3},      {GameSaves::MAIN, 9, 0, "spring", 3},
      {GameSaves::MAIN, 10, 0, "nightstorm", 0}, {GameSaves::MAIN, 11, 1, "nightstorm", 0},
      {GameSaves::MAIN, 12, 0, "summerday", 2},  {GameSaves::TEST_ARENA, 17, 0, "summerday", 2},
  };
  for (auto r : rows) {
    Saves.mode = r.mode;
    t.day = r.day;
    t.dayNight = r.dayNight;
    // Neighbouring rows can expect the same preset, as days 0 and 2 do, so the old path is cleared
    // or a call that did nothing would pass. The kind starts at -1, outside the 0 to 4 used here,
    // so that a row expecting 0 proves it was written.
    env.lastPreset.clear();
    env.weatherKind = -1;
    env.applyForDay();
    EXPECT_EQ(last(), std::string("Data/LocalData/") + r.preset + ".environment.txt") << r.mode << " day " << r.day;
    EXPECT_EQ(env.weatherKind, r.kind) << r.mode << " day " << r.day;
  }
}

TEST_F(Presets, NothingAfterDaySeventeenOrDuringACutscene) {
  Saves.mode = GameSaves::MAIN;
  // 18 is the first day past the last one with a preset, and -1 checks that a negative day is
  // turned away as well.
  for (Int day : {18, 40, -1}) {
    t.day = day;
    env.lastPreset.clear();
    env.applyForDay();
    EXPECT_EQ(last(), "") << day;
  }
  // Day 3 in this mode gives rain when no cutscene runs, so only the cutscene number can keep the
  // path empty here.
  t.day = 3;
  GetCutsceneDirector().number = 12;
  env.applyForDay();
  EXPECT_EQ(last(), "");
}

TEST_F(Presets, MenuByTheFilesInTheProfilesSaveFolder) {
  MVTest::TempDir dir;
  GameGlobals&    g = GetGameGlobals();
  // The save folder and profile name are put back at the end of the test, since TearDown does not
  // do it. The checks between are EXPECT, so a failed one still reaches that point.
  const Str       saved = g.saveFolder;
  g.saveFolder = Str((dir.path() + "/").c_str());
  const Str       profile = GetGameMenu().mainWindow.profileName;
  GetGameMenu().mainWindow.profileName = "Tester";
  const std::string folder = dir.file("Tester");
  std::filesystem::create_directories(folder + "/chapters"); // a folder does not count
  Saves.mode = GameSaves::MENU;
  // Indexed by the number of files in the folder: 0 gives menu, 4 gives rain, and the empty entry
  // at 21 means that no preset is applied.
  const char* expected[22] = {"menu",       "summerday", "summerday", "summerday",     "rain",   "fall",
                              "cloudy",     "night",     "summerday", "winterevening", "winter", "cloudy",
                              "summerday",  "nightstorm", "nightstorm", "summerday",   "summerday", "summerday",
                              "summerday",  "summerday", "summerday", ""};
  for (Int n = 0; n <= 21; n++) {
    // Files pile up from pass to pass, so pass n sees exactly n of them. At n = 0 only the
    // chapters folder exists; were it counted, the result would be summerday instead of menu.
    if (n) MVTest::WriteFile(folder + "/save" + std::to_string(n) + ".sav", "x");
    env.lastPreset.clear();
    env.weatherKind = -1;
    env.applyForDay();
    const std::string want = *expected[n] ? std::string("Data/LocalData/") + expected[n] + ".environment.txt" : "";
    EXPECT_EQ(last(), want) << n << " files";
    if (*expected[n]) {
      EXPECT_EQ(env.weatherKind, -1) << "the menu sets no weather";
    }
  }
  g.saveFolder = saved;
  GetGameMenu().mainWindow.profileName = profile;
}

TEST_F(Presets, KindSetsGrassRangeAndWeather) {
  Saves.mode = GameSaves::MAIN;
  // The path is the same for every row, so the kind alone decides: 1 and 4 take the grass away, 0
  // and 1 turn the weather on.
  const struct {
    Int  kind;
    Flt  grass;
    Bool weather;
  } rows[] = {{0, 15, true}, {1, 0, true}, {2, 15, false}, {3, 15, false}, {4, 0, false}};
  for (auto r : rows) {
    env.apply("Data/LocalData/none.environment.txt", 0, r.kind);
    EXPECT_EQ(D.grassRange(), r.grass) << r.kind;
    EXPECT_EQ(env.weatherOn, r.weather) << r.kind;
    EXPECT_EQ(env.weatherKind, r.kind);
  }
  // The menu's weather stays as it was.
  Saves.mode = GameSaves::MENU;
  // The last row left kind 4, so passing 0 here would show if the menu mode let it through.
  env.apply("Data/LocalData/none.environment.txt", 0, 0);
  EXPECT_EQ(env.weatherKind, 4);
}

TEST_F(Presets, DetailLevelOneGivesABlackSun) {
  Saves.mode = GameSaves::MAIN;
  for (Int detail : {2, 1}) {
    GetGameSettings().detail = detail;
    // Set again on each pass, because apply at detail 1 blackens this very colour.
    Sun.light_color.set(0.8f, 0.7f, 0.6f); // as a preset file would leave it
    env.apply("Data/LocalData/none.environment.txt", 0, 2);
    // The presets object keeps the file's colour at both detail levels; only the sun and the world
    // time's copy go black at level 1.
    EXPECT_EQ(env.sunColor, Vec(0.8f, 0.7f, 0.6f)) << detail;
    if (detail == 1) {
      EXPECT_EQ(Sun.light_color, Vec(0, 0, 0));
      EXPECT_EQ(t.sunColor, Vec(0, 0, 0));
    } else {
      EXPECT_EQ(t.sunColor, Vec(0.8f, 0.7f, 0.6f));
    }
  }
  EXPECT_EQ(env.hdrExposure, D.hdrExposure());
}

TEST_F(Presets, DebugResetClearsTheFlags) {
  // All four flags start true and the kind and colour start nonzero, so each check below fails
  // unless the debug menu's reset really reaches that field.
  env.weatherOn = env.snowGround = env.fallGround = env.wetGround = true;
  env.weatherKind = 3;
  env.sunColor.set(1, 1, 1);
  GetDebugMenu().reset();
  EXPECT_FALSE(env.weatherOn || env.snowGround || env.fallGround || env.wetGround);
  EXPECT_EQ(env.weatherKind, 0);
  EXPECT_EQ(env.sunColor, Vec(0, 0, 0));
}

TEST_F(Presets, WindowsAreMadeHidden) {
  // A new object is used because the shared one may carry values from earlier tests, which would
  // hide what construction sets.
  EnvironmentPresets fresh;
  ASSERT_TRUE(fresh.options && fresh.videoOptions);
  EXPECT_TRUE(fresh.options->hidden());
  EXPECT_TRUE(fresh.videoOptions->hidden());
  EXPECT_EQ(fresh.weatherKind, 0);
  EXPECT_EQ(fresh.hdrExposure, 0);
}
} // namespace environment_presets_test

namespace environment_presets_test {
// A preset file written by the environment window, applied through another
// spelling of its path: game files are found whatever their letter case.
TEST_F(Presets, ThePresetFileIsAppliedWhateverItsCase) {
  MVTest::TempDir dir;
  std::filesystem::create_directories(dir.file("Data/LocalData"));
  const Vec fog = Fog.color;
  // Set before toGui, so that the window takes this colour and saveTxt writes it to the file.
  Fog.color.set(0.25f, 0.5f, 0.75f);
  env.options->toGui();
  env.options->use[Edit::EnvironmentOptions::FOG].set(true); // the colour applies with the fog's switch on
  ASSERT_TRUE(env.options->saveTxt(Str(dir.file("Data/LocalData/rain.environment.txt").c_str())));
  // Black differs from the saved colour, so the checks pass only if apply found the file and read
  // it.
  Fog.color.set(0, 0, 0);
  Saves.mode = GameSaves::MAIN;
  env.apply(Str(dir.file("data/localdata/RAIN.environment.txt").c_str()), 0, 0);
  EXPECT_NEAR(Fog.color.x, 0.25f, 0.002f);
  EXPECT_NEAR(Fog.color.z, 0.75f, 0.002f);
  // TearDown does not touch the fog, so its colour is put back here for later tests.
  Fog.color = fog;
}
} // namespace environment_presets_test
