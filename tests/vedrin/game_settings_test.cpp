// Game settings: the two files byte for byte and back, the acceptance rules
// of "config.txt" and "input.txt", the start-up on both of its paths, what
// apply changes, the detail presets read back from the display stand-in,
// and absurd values from the player's files staying harmless.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <cmath>

#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/game_settings.h"
#include "graphics/display.h"
#include "mesh/astro.h"
#include "objects/game_globals.h"
#include "player/day_progress.h"
#include "testing/stand_in_display.h"
#include "ui/game_menu.h"
#include "vedrin_files.h"

using namespace MV;

namespace game_settings_test {
// Widens character by character, which is right for plain ASCII such as the settings lines used
// here.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The ten lines in the order the game writes them. Tests replace lines by position, so the order
// matters: 4 is soundVolume, 8 is "sensetivity", spelled as in the file, and 9 is vsync.
std::vector<std::u16string> ConfigLines(const char* detail = "2", const char* resolution = "1920, 1080") {
  return {U(std::string("detail = ") + detail),
          U(std::string("resolution = ") + resolution),
          u"fullscreen = 1",
          u"sound = 1",
          u"soundVolume = 0.500",
          u"music = 1",
          u"musicVolume = 0.200",
          u"invertMouse = 0",
          u"sensetivity = 0.500",
          u"vsync = 1"};
}

std::vector<std::u16string> DefaultInputLines() {
  // The three arrays run in parallel, one entry for each binding. Entry 3 gives "bmBb = 31", "bmBt
  // = 1" and "bmBd = 0" at positions 9 to 11 of the result; sixteen bindings make 48 lines.
  const char* stems[] = {"mL", "mR", "mF", "mB", "run", "use", "drop", "s1", "s2", "s3", "s4", "s5", "inv", "not", "map", "fla"};
  const int   buttons[] = {30, 32, 17, 31, 42, 0, 1, 2, 3, 4, 5, 6, 18, 16, 50, 33};
  const int   types[] = {1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::vector<std::u16string> l;
  for (int i = 0; i < 16; i++) {
    l.push_back(U(std::string("b") + stems[i] + "b = " + std::to_string(buttons[i])));
    l.push_back(U(std::string("b") + stems[i] + "t = " + std::to_string(types[i])));
    l.push_back(U(std::string("b") + stems[i] + "d = 0"));
  }
  return l;
}

class GameSettingsTest : public testing::Test {
 protected:
  VedrinTest::GameFolder folder;
  // Copied while the fixture is built, before SetUp points the shared folder at the temporary one.
  Str                    savedFolder = GetGameGlobals().saveFolder;

  void SetUp() override { GetGameGlobals().saveFolder = Str(folder.path("saves/").c_str()); }
  void TearDown() override {
    GetGameGlobals().saveFolder = savedFolder;
    // LoadSettingsFiles fills the shared settings, so they go back to defaults for the next test.
    GetGameSettings().reset();
  }
  Str path(const std::string& name) { return Str(folder.path(name).c_str()); }
  // The save folder already ends in a slash and this path adds another; the file system takes the
  // two as one.
  std::string config() { return folder.path("saves//config.txt"); }
  std::string input() { return folder.path("saves//input.txt"); }
};

TEST_F(GameSettingsTest, Defaults) {
  GameSettings s;
  // These two are moved off their defaults first, so that reset has something to undo.
  s.detail = 0;
  s.bindings[3] = InputButton(INPUT_JOYPAD, 9, 2);
  s.reset();
  // The default resolution is the first entry of the list, which depends on the machine, so it is
  // compared with the list and not with fixed numbers.
  EXPECT_EQ(s.resolution.x, ScreenResolutions()[0].x);
  EXPECT_EQ(s.resolution.y, ScreenResolutions()[0].y);
  EXPECT_EQ(s.detail, 2);
  EXPECT_TRUE(s.fullscreen && s.sound && s.music && s.tutorialHints && s.vsync);
  EXPECT_FALSE(s.invertMouse);
  EXPECT_FLOAT_EQ(s.soundVolume, 0.5f);
  EXPECT_FLOAT_EQ(s.musicVolume, 0.2f);
  EXPECT_FLOAT_EQ(s.sensitivity, 0.5f);
  EXPECT_EQ(s.bindings[GameSettings::MOVE_BACK], InputButton(INPUT_KEYBOARD, 31, 0));
  EXPECT_EQ(s.bindings[GameSettings::USE], InputButton(INPUT_MOUSE, 0, 0));
  EXPECT_EQ(s.bindings[GameSettings::FLASHLIGHT], InputButton(INPUT_KEYBOARD, 33, 0));
  const VecI2* r = ScreenResolutions();
  EXPECT_EQ(r[1].x, 640);
  EXPECT_EQ(r[15].y, 1200);
}

TEST_F(GameSettingsTest, FilesAreWrittenInTheirFormsAndReadBack) {
  GameSettings s;
  // Replaces the default resolution, which follows the screen, to give the same file on each
  // machine.
  s.resolution.set(1920, 1080);
  ASSERT_TRUE(s.saveConfig(path("a/config.txt")));
  EXPECT_EQ(MVTest::ReadFile(folder.path("a/config.txt")), VedrinTest::Utf16Lines(ConfigLines()));
  ASSERT_TRUE(s.saveInput(path("a/input.txt")));
  EXPECT_EQ(MVTest::ReadFile(folder.path("a/input.txt")), VedrinTest::Utf16Lines(DefaultInputLines()));

  // From here the values differ from the defaults, so a field that was not read back would show.
  s.resolution.set(1280, 720);
  s.detail = 3;
  s.fullscreen = false;
  s.soundVolume = 0.125f;
  s.musicVolume = 0.7f;
  s.invertMouse = true;
  s.sensitivity = 0.333f;
  s.vsync = false;
  s.bindings[5] = InputButton(INPUT_JOYPAD, 31, 3);
  ASSERT_TRUE(s.saveConfig(path("b/config.txt")));
  ASSERT_TRUE(s.saveInput(path("b/input.txt")));
  // loadConfig returns a new object, or null when it refuses the file, whereas loadInput below
  // fills the object it is called on.
  std::unique_ptr<GameSettings> c = GameSettings::loadConfig(path("b/config.txt"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->resolution.x, 1280);
  EXPECT_EQ(c->resolution.y, 720);
  EXPECT_EQ(c->detail, 3);
  EXPECT_FALSE(c->fullscreen);
  // The file holds three decimals, so a value can come back off by up to half a thousandth.
  EXPECT_NEAR(c->soundVolume, 0.125f, 0.0005f);
  EXPECT_NEAR(c->musicVolume, 0.7f, 0.0005f);
  EXPECT_TRUE(c->invertMouse);
  EXPECT_NEAR(c->sensitivity, 0.333f, 0.0005f);
  EXPECT_FALSE(c->vsync);
  GameSettings i;
  ASSERT_TRUE(i.loadInput(path("b/input.txt")));
  for (int k = 0; k < GameSettings::BINDINGS; k++) EXPECT_EQ(i.bindings[k], s.bindings[k]) << k;
}

TEST_F(GameSettingsTest, ConfigAcceptanceRules) {
  // The three helpers take the list by value, so each row changes its own copy of the standard
  // lines.
  auto with = [](std::vector<std::u16string> l, size_t at, const std::u16string& line) {
    l[at] = line;
    return l;
  };
  auto plus = [](std::vector<std::u16string> l, const std::u16string& line) {
    l.push_back(line);
    return l;
  };
  auto without = [](std::vector<std::u16string> l, size_t at) {
    l.erase(l.begin() + long(at));
    return l;
  };
  // The rows together show that the number of recognised lines decides, not which keys they are.
  // Ten are needed: a repeated key makes eleven and is refused, but a repeat that stands in for a
  // missing key makes ten again and passes. Unknown keys do not count.
  const struct {
    const char*                 why;
    std::vector<std::u16string> lines;
    bool                        accepted;
  } rows[] = {
      {"as written", ConfigLines(), true},
      {"keys in capitals", with(ConfigLines(), 4, u"SOUNDVOLUME = 0.25"), true},
      {"an unknown key is skipped", plus(ConfigLines(), u"gamma = 3"), true},
      {"a key missing", without(ConfigLines(), 9), false},
      {"a key twice", plus(ConfigLines(), u"vsync = 0"), false},
      {"one key twice, another missing", with(ConfigLines(), 9, u"music = 0"), true},
      {"detail 4", ConfigLines("4"), false},
      {"detail -1", ConfigLines("-1"), false},
      {"detail 0", ConfigLines("0"), true},
      {"the spelling the game does not write", with(ConfigLines(), 8, u"sensitivity = 0.5"), false},
      {"empty", {}, false},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(VedrinTest::WriteText16(folder.path("c.txt"), r.lines));
    EXPECT_EQ(bool(GameSettings::loadConfig(path("c.txt"))), r.accepted) << r.why;
  }
  EXPECT_FALSE(GameSettings::loadConfig(path("missing.txt")));
}

TEST_F(GameSettingsTest, ConfigValuesAreTakenAsWritten) {
  // Fractions are cut off, so 1280.9 gives 1280, and numbers outside the range of an integer stop
  // at its limits.
  const struct {
    const char* resolution;
    Int         x, y;
  } rows[] = {{"1280.9, 720.2", 1280, 720},
              {"-5, 0", -5, 0},
              {"1e30, -1e30", INT_MAX, INT_MIN},
              {"1e39, -1e39", INT_MAX, INT_MIN}}; // beyond a float too
  for (auto r : rows) {
    ASSERT_TRUE(VedrinTest::WriteText16(folder.path("c.txt"), ConfigLines("1", r.resolution)));
    std::unique_ptr<GameSettings> s = GameSettings::loadConfig(path("c.txt"));
    ASSERT_TRUE(s) << r.resolution;
    EXPECT_EQ(s->resolution.x, r.x) << r.resolution;
    EXPECT_EQ(s->resolution.y, r.y) << r.resolution;
  }
  std::vector<std::u16string> l = ConfigLines();
  // Beyond the range of a float, yet the file is still accepted; the check below just asks for a
  // huge value.
  l[4] = u"soundVolume = 1e300";
  l[6] = u"musicVolume = -7";
  l[8] = u"sensetivity = nan";
  ASSERT_TRUE(VedrinTest::WriteText16(folder.path("c.txt"), l));
  std::unique_ptr<GameSettings> s = GameSettings::loadConfig(path("c.txt"));
  ASSERT_TRUE(s);
  EXPECT_GT(s->soundVolume, 1e30f);
  // Loading does not limit the range, so whoever uses the value has to cope with a negative
  // volume.
  EXPECT_EQ(s->musicVolume, -7);
}

TEST_F(GameSettingsTest, InputNeedsAll48LinesAndKeepsWhatItRead) {
  std::vector<std::u16string> l = DefaultInputLines();
  l[0] = u"BMLB = 44"; // any letter case
  l[4] = u"bmRt = 9";  // no type of the engine's: bound to nothing
  ASSERT_TRUE(VedrinTest::WriteText16(folder.path("i.txt"), l));
  GameSettings s;
  ASSERT_TRUE(s.loadInput(path("i.txt")));
  EXPECT_EQ(s.bindings[0].button, 44);
  // The unknown type is kept as a number, so the load succeeds and the binding simply stays off.
  EXPECT_EQ(Int(s.bindings[1].type), 9);
  EXPECT_FALSE(s.bindings[1].on());

  // Takes out the type line of the fourth binding, leaving 47 of the 48 lines.
  l.erase(l.begin() + 10);
  l[0] = u"bmLb = 20";
  ASSERT_TRUE(VedrinTest::WriteText16(folder.path("i.txt"), l));
  GameSettings t;
  EXPECT_FALSE(t.loadInput(path("i.txt")));
  // The refused load does not roll back: the binding read before the count fell short stays
  // changed.
  EXPECT_EQ(t.bindings[0].button, 20);
  EXPECT_FALSE(t.loadInput(path("missing.txt")));
}

TEST_F(GameSettingsTest, StartUpWithoutConfigWritesAndAppliesTheDefaults) {
  // Values unlike the defaults, so the checks at the end prove that the defaults were applied and
  // not just written.
  GetGameMusic().musicVolume = 0.9f;
  CurrentResolution.set(1, 1);
  // A file that would show up either way: reading it would bind button 5, and writing would
  // replace its single line.
  ASSERT_TRUE(VedrinTest::WriteText16(input(), {u"bmLb = 5"}));
  LoadSettingsFiles();
  std::vector<std::u16string> expected = ConfigLines();
  const VecI2 desk = ScreenResolutions()[0];
  // The default resolution is that of this machine's screen, so the fixed line is replaced.
  expected[1] = U("resolution = " + std::to_string(desk.x) + ", " + std::to_string(desk.y));
  EXPECT_EQ(MVTest::ReadFile(config()), VedrinTest::Utf16Lines(expected));
  // "input.txt" is neither read nor written on this path.
  EXPECT_EQ(MVTest::ReadFile(input()), VedrinTest::Utf16Lines({u"bmLb = 5"}));
  EXPECT_EQ(GetGameSettings().bindings[0].button, 30);
  EXPECT_FLOAT_EQ(GetGameMusic().musicVolume, 0.2f);
  EXPECT_EQ(CurrentResolution.x, desk.x);
  EXPECT_EQ(CurrentResolution.y, desk.y);
}

TEST_F(GameSettingsTest, StartUpWithConfigReadsInputAndRewritesAnIncompleteOne) {
  ASSERT_TRUE(VedrinTest::WriteText16(config(), ConfigLines("3", "800, 600")));
  std::vector<std::u16string> l = DefaultInputLines();
  l[0] = u"bmLb = 99";
  // Drops the last line, which makes the file incomplete while the changed first line can still be
  // read.
  l.pop_back();
  ASSERT_TRUE(VedrinTest::WriteText16(input(), l));
  LoadSettingsFiles();
  EXPECT_EQ(CurrentResolution.x, 800);
  EXPECT_EQ(GetGameMenu().optionsWindow.detailLevel, 3);
  EXPECT_EQ(GetGameSettings().bindings[0].button, 99);
  // The rewritten file has all 48 lines: the 99 read from the incomplete file is kept, and the
  // missing line is filled from the binding already in force.
  std::vector<std::u16string> expected = DefaultInputLines();
  expected[0] = u"bmLb = 99";
  EXPECT_EQ(MVTest::ReadFile(input()), VedrinTest::Utf16Lines(expected));
  // A complete file is not rewritten: its extra line stays.
  l = DefaultInputLines();
  l.push_back(u"note = 1");
  ASSERT_TRUE(VedrinTest::WriteText16(input(), l));
  LoadSettingsFiles();
  EXPECT_EQ(MVTest::ReadFile(input()), VedrinTest::Utf16Lines(l));
  // A missing one is made from the bindings in force.
  std::filesystem::remove(input());
  // Puts the bindings at their defaults, which are then what the newly made file has to hold.
  GetGameSettings().reset();
  LoadSettingsFiles();
  EXPECT_EQ(MVTest::ReadFile(input()), VedrinTest::Utf16Lines(DefaultInputLines()));
}

TEST_F(GameSettingsTest, ApplyFillsTheMusicCameraAndTutorialSwitch) {
  GameSettings s;
  s.sound = false;
  s.music = true;
  s.soundVolume = 0.3f;
  s.musicVolume = 0.4f;
  s.invertMouse = true;
  s.sensitivity = 2;
  s.tutorialHints = false;
  s.apply();
  const GameMusic& m = GetGameMusic();
  EXPECT_FALSE(m.soundOn);
  EXPECT_TRUE(m.musicOn);
  EXPECT_FLOAT_EQ(m.soundVolume, 0.3f);
  EXPECT_FLOAT_EQ(m.musicVolume, 0.4f);
  const CameraControl& c = GetCameraControl();
  EXPECT_EQ(c.invertMouse, 1);
  EXPECT_FLOAT_EQ(c.yawSpeed, 3.4f);
  EXPECT_FLOAT_EQ(c.pitchSpeed, 3.0f);
  EXPECT_FLOAT_EQ(c.sensitivity, 2);
  EXPECT_FALSE(GetDayProgress().tutorialHints);
  // Applying the defaults afterwards shows that the switches are written in both directions, so an
  // earlier inverted mouse or hidden hint does not stick.
  GameSettings().apply();
  EXPECT_EQ(GetCameraControl().invertMouse, 0);
  EXPECT_TRUE(GetDayProgress().tutorialHints);
}

class GameSettingsDisplayTest : public MVTest::StandInDisplayTest {};

TEST_F(GameSettingsDisplayTest, DetailPresetsReadBack) {
  struct Row {
    Int   level;
    Int   ambient, bump, soften, motion, shadowNum, shadowSize, super, texFilter;
    Flt   viewRange;
    Bool  volLight, hpRt, sunDraw;
    Int   rays;
  };
  // The state before each level, so that the settings a level leaves show.
  auto before = [] {
    // The values are picked to be recognisable: the view range of 99 in the rows for levels 1 and
    // 5 is this one, left as it was, while levels 0, 2 and 3 set 40, 45 and 50.
    D.bumpMode(BUMP_MODE(1)).shadowMapSize(512).volLight(true).viewRange(99).hpRt(true);
    Sun.draw = true;
    Sun.rays_mode = 0;
  };
  const Row rows[] = {
      {0, 0, 1, 0, 0, 1, 512, 0, 0, 40, false, false, true, 0}, // the display keeps at least one shadow map
      {1, 0, 2, 4, 0, 1, 768, 0, 16, 99, true, false, false, 0},
      {2, 1, 2, 3, 2, 2, 1024, 0, 16, 45, true, false, true, 1},
      {3, 3, 2, 4, 2, 6, 2048, 2, 16, 50, true, true, true, 2},
      {5, 0, 2, 4, 0, 1, 768, 0, 16, 99, true, false, false, 0}, // any other level: level 1's
  };
  for (const Row& r : rows) {
    // Runs before each level, as otherwise a setting that a level leaves alone would show the
    // value from the level before it.
    before();
    GameSettings::applyDetail(r.level);
    // Adds the level to the message of a failed check in this round of the loop.
    SCOPED_TRACE(r.level);
    // The menu gets the level as it was given, even 5, although the display is then set up as for
    // level 1.
    EXPECT_EQ(GetGameMenu().optionsWindow.detailLevel, r.level);
    EXPECT_EQ(Int(D.ambientMode()), r.ambient);
    EXPECT_EQ(Int(D.bumpMode()), r.bump);
    EXPECT_EQ(Int(D.edgeSoftenMode()), r.soften);
    EXPECT_EQ(Int(D.motionMode()), r.motion);
    EXPECT_EQ(Int(D.shadowMapNum()), r.shadowNum);
    EXPECT_EQ(D.shadowMapSize(), r.shadowSize);
    EXPECT_EQ(Int(D.superSample()), r.super);
    EXPECT_EQ(Int(D.texFilter()), r.texFilter);
    EXPECT_FLOAT_EQ(D.viewRange(), r.viewRange);
    EXPECT_EQ(D.volLight(), r.volLight);
    EXPECT_EQ(D.hpRt(), r.hpRt);
    EXPECT_EQ(Sun.draw, r.sunDraw);
    EXPECT_EQ(Sun.rays_mode, r.rays);
  }
  // The loop ended on level 5, so level 0 is applied again for the settings that have no column in
  // the table.
  GameSettings::applyDetail(0);
  // Level 0 turns shadows off through the mode; the map count cannot show it, since that stays at
  // 1.
  EXPECT_EQ(Int(D.shadowMode()), 0);
  EXPECT_EQ(D.cloudsMapSize(), 64);
  EXPECT_TRUE(D.dither());
  EXPECT_FLOAT_EQ(D.scale(), 1);
  EXPECT_FALSE(D.textDepth());
}

TEST_F(GameSettingsDisplayTest, AbsurdSizesKeepAWorkingMode) {
  // The size in use before any change, which the impossible sizes below must leave as it is.
  const Int x = D.x(), y = D.y();
  const struct {
    Int x, y;
  } sizes[] = {{0, 0}, {-5, -7}, {INT_MIN, INT_MIN}};
  GameSettings s;
  // Asks for a window and not the full screen, so these sizes go through the windowed path.
  s.fullscreen = false;
  for (auto z : sizes) {
    s.resolution.set(z.x, z.y);
    s.apply();
    // Zero and negative sizes change nothing; INT_MIN is included because it has no positive
    // counterpart and would overflow if negated.
    EXPECT_EQ(D.x(), x);
    EXPECT_EQ(D.y(), y);
  }
  s.resolution.set(INT_MAX, INT_MAX); // beyond the desktop: the nearest listed mode
  s.apply();
  EXPECT_GT(D.x(), 0);
  // Even the largest possible request ends within the desktop.
  EXPECT_LE(D.x(), App.desktopW());
  EXPECT_LE(D.y(), App.desktopH());
}
} // namespace game_settings_test
