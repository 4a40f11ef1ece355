// The debug menu on the GUI's test frame (its manual clock): the window's
// rows and lists, the display values its labels read, and every action of
// its update, the window's toggle and the developer's F11.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/mouse.h"
#include "cutscenes/cutscene_director.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/video_options.h"
#include "frame/game_states.h"
#include "frame/steam_achievements.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "mesh/material.h"
#include "objects/chores.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/trigger_object.h"
#include "objects/weather.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "testing/gui_frame.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "ui/debug_menu.h"
#include "ui/game_menu.h"

using namespace MV;

namespace debug_menu_test {
std::string U8(const Str& s) { return s.is() ? std::string(Str8(s)()) : std::string(); }

std::vector<Int> Started;
void LogStart(Int n) { Started.push_back(n); }

class DebugMenuTest : public MVTest::GuiFrame {
 protected:
  DebugMenu& dm = GetDebugMenu();

  void SetUp() override {
    GetSkillManager(); // before the display: the player reaches it
    GuiFrame::SetUp();
    dm.introPending = true;
    dm.chapter = 0;
    dm.nextAddPower = 0;
    dm.developerKey = false;
    dm.startCutscene = LogStart;
    Started.clear();
    dm.build();
  }
  void TearDown() override {
    dm.freeControls();
    dm.introPending = true;
    dm.chapter = 0;
    dm.developerKey = false;
    dm.startCutscene = nullptr;
    dm.renderMirrors = true;
    dm.earlyZ = false;
    dm.lightsRange = 1;
    GetCutsceneDirector().number = 0;
    GetGameGlobals().players.objClear();
    GetWorldTime().setSpeed(1);
    GetGameMenu().open = false;
    GetChores().progress = 0;
    GuiFrame::TearDown();
  }
  // The window shown without the toggle's side effects.
  void shown() {
    dm.window.show();
    ASSERT_TRUE(dm.visible());
  }
  // A press as the GUI takes it, then one update of the menu.
  void press(MV::Button& b) {
    b.push();
    frame();
    dm.update();
  }
  void pressKey(int code) {
    key(code, true);
    frame();
    dm.update();
    key(code, false);
    frame();
  }
};

// --- build ---

TEST_F(DebugMenuTest, TheWindowHoldsItsRowsAndListsAndStartsHidden) {
  const MV::Window& w = dm.window;
  EXPECT_EQ(U8(w.title), "Debug Menu") << "its title";
  EXPECT_TRUE(w.hidden());
  EXPECT_FLOAT_EQ(w.rect.min.x, -D.w());
  EXPECT_FLOAT_EQ(w.rect.max.x, 1 - D.w());
  EXPECT_FLOAT_EQ(w.rect.max.y - w.rect.min.y, 2 * D.h());
  const struct {
    const ComboBox* list;
    Int             entries;
    const char *    first, *last;
  } lists[] = {
      {&dm.environmentList, 6, "WATER", "NONE"},
      {&dm.weatherList, 10, "summerday.environment.txt", "winterevening.environment.txt"},
      {&dm.cutsceneList, 41, "NONE", "ENDMID"},
      {&dm.chapterList, 19, "Intro", "Chapter 18"},
      {&dm.shadowMapList, 9, "0", "2048"},
      {&dm.shadowMapNumList, 7, "0", "6"},
      {&dm.shadowSoftList, 5, "0", "4"},
  };
  for (const auto& l : lists) {
    EXPECT_EQ(Elms(*l.list), l.entries) << l.first;
    EXPECT_EQ(U8(l.list->textOf(0, 0)), l.first);
    EXPECT_EQ(U8(l.list->textOf(l.entries - 1, 0)), l.last);
  }
  EXPECT_EQ(U8(dm.cutsceneList.textOf(37, 0)), "GUEST01b");
  // Rows 0.05 apart from -0.1 down: the heading first, Next Song last.
  EXPECT_NEAR(dm.headingTexts[0].rect.centerY(), -0.1f, 1e-5f);
  EXPECT_NEAR(dm.nextSongButton.rect.min.y, -1.825f, 1e-5f);
  EXPECT_NEAR(dm.nextSongButton.rect.max.y, -1.775f, 1e-5f);
  EXPECT_FLOAT_EQ(dm.textStyle.scale.y, DebugMenu::TEXT_SIZE);
}

// The labels with a value and the lists of a value read the display as it
// is when the window is built.
TEST_F(DebugMenuTest, TheValueLabelsReadTheDisplay) {
  D.shadowMapSize(512).shadowMapNum(3).shadowSoft(2).hpRt(true).lodFactor(2);
  dm.build();
  const struct {
    const Text* text;
    const char* want;
  } labels[] = {{&dm.shadowMapText, "ShadowMaps: 512"}, {&dm.shadowMapNumText, "ShadowMapNum: 3"},
                {&dm.shadowSoftText, "ShadowSoft: 2"},  {&dm.hpRtText, "hpRt: 1"},
                {&dm.lodText, "lodFactor: 2.000"}};
  for (const auto& l : labels) EXPECT_EQ(U8(l.text->text), l.want);
  EXPECT_EQ(dm.shadowMapList(), 2);
  EXPECT_EQ(dm.shadowMapNumList(), 3);
  EXPECT_EQ(dm.shadowSoftList(), 2);
  EXPECT_TRUE(dm.hpRtBox());
  EXPECT_FLOAT_EQ(dm.lodSlider(), 0.2f);
  D.shadowMapSize(1000); // no entry of the list
  dm.build();
  EXPECT_EQ(dm.shadowMapList(), -1);
}

// --- update ---

TEST_F(DebugMenuTest, NothingActsWhileTheWindowIsHidden) {
  D.grassDensity(0.25f).maxLights(4);
  dm.grassSlider.set(0.75f, true);
  dm.maxLightsButton.push();
  frame();
  dm.update();
  EXPECT_FLOAT_EQ(D.grassDensity(), 0.25f);
  EXPECT_EQ(D.maxLights(), 4);
}

TEST_F(DebugMenuTest, TheKeypadKeysStepTheMultisampleCountWithEdgeSofteningOff) {
  shown();
  // The forward renderer can multisample (the deferred one cannot here).
  const RENDER_TYPE type = Renderer.type(), water = Renderer.waterReflectionType;
  Renderer.waterReflectionType = RT_FORWARD;
  Renderer.type(RT_FORWARD);
  D.multiSample(1).edgeSoftenMode(EDGE_SOFTEN_FXAA);
  pressKey(DebugMenu::KEY_PLUS);
  EXPECT_EQ(D.multiSample(), 2);
  EXPECT_EQ(D.edgeSoftenMode(), EDGE_SOFTEN_NONE);
  EXPECT_EQ(U8(dm.multiSampleText.text), "MultiSample: 2");
  for (Int i = 0; i < 3; i++) pressKey(DebugMenu::KEY_MINUS);
  EXPECT_EQ(D.multiSample(), 0) << "never below none";
  Renderer.waterReflectionType = water;
  Renderer.type(type);
}

// The boxes and sliders are followed every frame the window shows.
TEST_F(DebugMenuTest, TheBoxesAndSlidersAreFollowed) {
  shown();
  D.volLight(false);
  dm.volumetricBox.set(true, true);
  dm.lightsRangeSlider.set(0.5f, true);
  dm.grassSlider.set(0.3f, true);
  dm.dofRangeSlider.set(0.25f, true);
  dm.dofZSlider.set(0.75f, true);
  dm.timeSlider.set(0.06f, true);
  dm.mirrorsBox.set(false, true);
  dm.earlyZBox.set(true, true);
  frame();
  dm.update();
  EXPECT_TRUE(D.volLight());
  EXPECT_FLOAT_EQ(dm.lightsRange, 0.5f);
  EXPECT_FLOAT_EQ(D.grassDensity(), 0.3f);
  EXPECT_FLOAT_EQ(D.dofRange(), 25);
  EXPECT_FLOAT_EQ(D.dofZ(), 75);
  EXPECT_EQ(D.dofMode(), DOF_HIGH);
  EXPECT_EQ(D.dofBlurs(), 1);
  EXPECT_EQ(U8(dm.dofRangeText.text), "Dof range25.000");
  EXPECT_FLOAT_EQ(GetWorldTime().speed, 60);
  EXPECT_FALSE(dm.renderMirrors);
  EXPECT_TRUE(dm.earlyZ);
}

// The time slider starts where the clock's normal speed is.
TEST_F(DebugMenuTest, OpeningTheWindowKeepsTheClockAtItsSpeed) {
  shown();
  frame();
  dm.update();
  EXPECT_EQ(GetWorldTime().speed, 1.0f);
}

TEST_F(DebugMenuTest, OnlyAChapterClearsTheIntroAndItStaysCleared) {
  shown();
  const struct {
    Int  choice;
    Bool introPending;
  } steps[] = {{0, true}, {3, false}, {0, false}};
  for (const auto& s : steps) {
    dm.chapterList.set(s.choice, true);
    frame();
    dm.update();
    EXPECT_EQ(dm.chapter, s.choice);
    EXPECT_EQ(dm.introPending, s.introPending) << s.choice;
  }
  dm.chooseChapter(7);
  EXPECT_EQ(dm.chapterList(), 7) << "the run's chapter shows in the list";
  dm.chooseChapter(19);
  EXPECT_EQ(dm.chapter, 7) << "no such entry";
}

// LOAD hides the window and starts the chosen cutscene, "NONE" as 0; not
// while a cutscene runs.
TEST_F(DebugMenuTest, LoadStartsTheChosenCutsceneOnlyWhileNoneRuns) {
  shown();
  press(dm.loadButton);
  EXPECT_EQ(Started, std::vector<Int>{0});
  EXPECT_TRUE(dm.window.hidden());
  shown();
  dm.cutsceneList.set(40, true);
  GetCutsceneDirector().number = 3;
  press(dm.loadButton);
  EXPECT_EQ(Started.size(), 1u);
  EXPECT_TRUE(dm.visible());
  GetCutsceneDirector().number = 0;
  press(dm.loadButton);
  EXPECT_EQ(Started, (std::vector<Int>{0, 40}));
}

TEST_F(DebugMenuTest, ChangeSetsTheShadowsAndRenamesItsLabels) {
  shown();
  dm.shadowMapList.set(4, true);
  dm.shadowMapNumList.set(5, true);
  dm.shadowSoftList.set(2, true);
  dm.shadowLocalSlider.set(0.25f, true);
  dm.shadowConeSlider.set(0.5f, true);
  dm.shadowFracSlider.set(0.75f, true);
  dm.jitterBox.set(true, true);
  dm.flickerBox.set(true, true);
  dm.hpRtBox.set(false, true);
  dm.lodShadowSlider.set(0.5f, true);
  dm.lodSlider.set(0.25f, true);
  press(dm.changeButton);
  EXPECT_EQ(D.shadowMapSize(), 1024);
  EXPECT_EQ(D.shadowMapNum(), 5);
  EXPECT_EQ(D.shadowSoft(), 2);
  EXPECT_FLOAT_EQ(D.shadowMapSizeLocal(), 0.5f);
  EXPECT_FLOAT_EQ(D.shadowMapSizeCone(), 1);
  EXPECT_FLOAT_EQ(D.shadowFrac(), 0.75f);
  EXPECT_TRUE(D.shadowJitter() && D.shadowReduceFlicker());
  EXPECT_FALSE(D.hpRt());
  EXPECT_FLOAT_EQ(D.lodFactorShadow(), 5);
  EXPECT_FLOAT_EQ(D.lodFactor(), 2.5f);
  const struct {
    const Text* text;
    const char* want;
  } labels[] = {{&dm.shadowMapText, "ShadowMaps: 1024"}, {&dm.shadowLocalText, "MapSizeLocal: 0.500"},
                {&dm.shadowConeText, "MapSizeCone: 1.000"},  {&dm.hpRtText, "hprt: 0"},
                {&dm.lodShadowText, "LodFactorShadow: 5.000"}, {&dm.lodText, "LodFactor: 2.500"}};
  for (const auto& l : labels) EXPECT_EQ(U8(l.text->text), l.want);
}

TEST_F(DebugMenuTest, FourMaxLightsToggles) {
  shown();
  const struct {
    Int from, to;
  } rows[] = {{4, 10}, {10, 4}, {0, 4}, {7, 4}};
  for (const auto& r : rows) {
    D.maxLights(Byte(r.from));
    press(dm.maxLightsButton);
    EXPECT_EQ(D.maxLights(), r.to) << r.from;
  }
}

// Two presses within 0.2 s raise one request; none without a player.
TEST_F(DebugMenuTest, AddOneIsPacedAndNeedsAPlayer) {
  shown();
  press(dm.addPowerButton);
  EXPECT_EQ(dm.nextAddPower, 0) << "no player: nothing";
  Player& p = static_cast<Player&>(GetGameGlobals().players.objNew());
  p.levelUpInCutscene = true;
  press(dm.addPowerButton);
  EXPECT_TRUE(p.levelUpRequest && p.levelUpRunning);
  EXPECT_FALSE(p.levelUpInCutscene);
  p.levelUpRequest = p.levelUpRunning = false;
  press(dm.addPowerButton); // the next frame
  EXPECT_FALSE(p.levelUpRequest);
  frames(12); // past 0.2 s
  press(dm.addPowerButton);
  EXPECT_TRUE(p.levelUpRequest);
}

TEST_F(DebugMenuTest, AddChoreAddsFifteenPercent) {
  shown();
  GetChores().progress = 0.5f;
  press(dm.addChoreButton);
  EXPECT_FLOAT_EQ(GetChores().progress, 0.65f);
}

// APPLY: the chosen file of "Data/LocalData/", the environment index as its
// weather kind.
TEST_F(DebugMenuTest, ApplyAppliesTheChosenPreset) {
  GetGameGlobals().triggers.New().name = "watermesh"; // snow needs the world's water mesh
  // The clock applies the day's preset when first used: before the chosen one.
  GetWorldTime();
  shown();
  dm.environmentList.set(1, true);
  dm.weatherList.set(9, true);
  press(dm.applyButton);
  EnvironmentPresets& env = GetEnvironmentPresets();
  EXPECT_EQ(U8(env.lastPreset), "Data/LocalData/winterevening.environment.txt");
  EXPECT_EQ(env.weatherKind, 1);
  env.clearFlags();
  TheWeather.reset();
  GetGameGlobals().triggers.clear();
}

// Every cached material loses its first two textures and turns white.
TEST_F(DebugMenuTest, RemoveMaterialsWhitensTheCachedMaterials) {
  shown();
  // Missing files make plain entries of the caches.
  const UInt materials = _Materials.mode(CACHE_ALL_DUMMY), images = _Images.mode(CACHE_ALL_DUMMY);
  MaterialPtr m;
  m.get(u"debug/red.mtrl");
  ImagePtr img;
  img.get(u"debug/a.gfx");
  _Materials.mode(materials);
  _Images.mode(images);
  ASSERT_TRUE(m && img);
  m->base_0 = m->base_1 = img;
  m->color.set(1, 0, 0, 1);
  press(dm.removeMaterialsButton);
  EXPECT_FALSE(m->base_0 || m->base_1);
  EXPECT_EQ(m->color, Vec4(1, 1, 1, 1));
}

// Reset Steam clears Steam's statistics and achievements and the game's
// counters; Store Stats sends them. Without the statistics object nothing fails.
TEST_F(DebugMenuTest, ResetSteamAndStoreStats) {
  namespace ST = Platform::Steam;
  MVTest::TempDir   home;
  MVTest::ScopedEnv env{"XDG_DATA_HOME", home.path()};
  ST::Harness::Reset();
  shown();
  press(dm.resetSteamButton);
  press(dm.storeStatsButton);
  ASSERT_TRUE(ST::SteamAPI_Init());
  CSteamAchievements a;
  a.brokenObjects = 5;
  a.initialised = true;
  GetGameGlobals().achievements = &a;
  press(dm.resetSteamButton);
  EXPECT_EQ(a.brokenObjects, 0);
  const auto resets = ST::Harness::Log().records("ResetAllStats");
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].args, "1") << "achievements too";
  press(dm.storeStatsButton);
  EXPECT_EQ(ST::Harness::Log().count("StoreStats"), 1u);
  GetGameGlobals().achievements = nullptr;
  ST::Harness::Reset();
}

// --- toggle ---

// The presets' windows follow; the cursor only while the game menu is closed.
TEST_F(DebugMenuTest, ToggleShowsAndHidesWithThePresetWindows) {
  EnvironmentPresets& env = GetEnvironmentPresets();
  Ms.visible(false);
  dm.toggleWindow();
  EXPECT_TRUE(dm.visible() && env.options->visible() && env.videoOptions->visible());
  EXPECT_TRUE(Ms.visible());
  dm.toggleWindow();
  EXPECT_TRUE(dm.window.hidden() && env.options->hidden() && env.videoOptions->hidden());
  EXPECT_FALSE(Ms.visible());
  GetGameMenu().open = true;
  Ms.visible(true);
  dm.toggleWindow();
  dm.toggleWindow();
  EXPECT_TRUE(Ms.visible()) << "the menu keeps its cursor";
}

// F11 opens and closes the window only with the developer switch.
TEST_F(DebugMenuTest, FElevenNeedsTheDeveloperSwitch) {
  pressKey(DebugMenu::KEY_TOGGLE);
  EXPECT_TRUE(dm.window.hidden());
  dm.developerKey = true;
  pressKey(DebugMenu::KEY_TOGGLE);
  EXPECT_TRUE(dm.visible());
  pressKey(DebugMenu::KEY_TOGGLE);
  EXPECT_TRUE(dm.window.hidden());
}
} // namespace debug_menu_test
