// The game's frame: the object-type registry of play, the entry callbacks'
// start and end (statistics and the Steam client), the global objects' first
// values, the TV frames, the screenshot names, the loading screen's thread
// and play's set-up before it starts.
#include <gtest/gtest.h>

#include <typeinfo>

#include "application/state.h"
#include "base/app.h"
#include "base/time.h"
#include <thread>
#include "cutscenes/cutscene_director.h"
#include "file/fs.h"
#include "frame/device_data.h"
#include "frame/entry.h"
#include "frame/game_music.h"
#include "frame/game_settings.h"
#include "sound/sound_volume.h"
#include "frame/game_states.h"
#include "frame/gameplay_state.h"
#include "frame/loading_screen.h"
#include "frame/menu_states.h"
#include "frame/object_types.h"
#include "frame/render_settings.h"
#include "math/random.h"
#include "mesh/material.h"
#include "frame/statistics_startup.h"
#include "frame/story_screen.h"
#include "game/world_manager.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "platform/clock.h"
#include "physics/actor.h"
#include "platform/physx/harness.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/api_log.h"
#include "platform/winmm/mixer.h"
#include "player/day_progress.h"
#include "testing/engine_text.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"
#include "testing/wait_until.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"

using namespace MV;
namespace ST = Platform::Steam;

namespace frame_test {
TEST(GameplayObjTypes, TheRegistryHoldsTheTableInOrderAgainAfterASecondInit) {
  GameGlobals&          g = GetGameGlobals();
  const struct {
    Int                   type;
    Game::ObjContainer*   container;
    const std::type_info& cls;
  } rows[] = {
      {10, &g.doors, typeid(DoorsObject)},           {11, &g.boxes, typeid(BoxObject)},
      {17, &g.cutsceneCams, typeid(CamCutscene)},    {1, &g.walls, typeid(Wall)},
      {0, &g.statics, typeid(StaticObject)},         {7, &g.items, typeid(ItemObject)},
      {8, &g.players, typeid(Player)},               {12, &g.coneLights, typeid(ObjLightCone)},
      {13, &g.coneLights, typeid(ObjLightCone)},     {22, &g.triggers, typeid(TriggerObject)},
      {23, &g.usableTriggers, typeid(UsableTrigger)}, {19, &g.wires, typeid(WireObject)},
      {14, &g.particles, typeid(ParticleObject)},    {6, &g.debris, typeid(ObjectDepris)},
      {18, &g.cloth, typeid(clothObject)},           {20, &g.destructibles, typeid(DestructObject)},
      {21, &g.sounds, typeid(ObjectSound)},          {25, &g.parallels, typeid(ParellelObject)},
      {26, &g.blood, typeid(bloodObject)},           {28, &g.mirrors, typeid(MirrorObject)},
      {2, &g.animatedStatics, typeid(StaticAnimated)}, {4, &g.usableAnimated, typeid(UsableAnimated)},
      {30, &g.fireBalls, typeid(FireBall)},          {24, &g.fogVolumes, typeid(volumeFog)},
      {31, &g.rooms, typeid(RoomObject)},            {9, &g.enemies, typeid(EnemyManager)},
  };
  static_assert(sizeof(rows) / sizeof(*rows) == 26);
  for (int run = 0; run < 2; run++) {
    RegisterGameplayObjTypes(Game::World, 45);
    EXPECT_EQ(Game::World.mode(), Game::WORLD_FULL);
    EXPECT_EQ(Game::World.activeRange(), 45);
    ASSERT_EQ(Game::World.objTypes(), 32) << "up to the highest number, 31";
    for (auto r : rows) {
      EXPECT_EQ(Game::World.objType(r.type).container, r.container) << r.type;
      ASSERT_NE(Game::World.objType(r.type).type, nullptr) << r.type;
      EXPECT_TRUE(*Game::World.objType(r.type).type == r.cls) << r.type;
    }
    for (Int none : {3, 5, 15, 16, 27, 29}) EXPECT_EQ(Game::World.objType(none).container, nullptr) << none;
  }
}

TEST(GameplayObjTypes, AnUncachedConeLightIsOfTheHigherNumber) {
  RegisterGameplayObjTypes(Game::World, 45);
  ObjLightCone& cone = static_cast<ObjLightCone&>(GetGameGlobals().coneLights.objNew());
  EXPECT_EQ(cone.type(), 13);
  GetGameGlobals().coneLights.objClear();
}

TEST(GameEntry, ShutEndsTheSteamClientOnceWithOrWithoutStatistics) {
  for (bool withStats : {false, true}) {
    ST::Harness::Reset();
    GameGlobals& g = GetGameGlobals();
    g.achievements = nullptr;
    if (withStats) {
      ASSERT_NE(StartStatistics(), nullptr);
    }
    EXPECT_TRUE(::Main());
    ::Shut();
    EXPECT_EQ(ST::Harness::ShutdownCount(), 1) << withStats;
    EXPECT_EQ(g.achievements, nullptr) << "destroyed and not reachable any more";
    EXPECT_TRUE(::Main()) << "a late frame finds no statistics";
  }
  ST::Harness::Reset();
}

// A frame's calls on the stand-ins - every pass's sampler states, a usable
// object's collision switched each frame, the Steam client's callbacks -
// once left a record each that the program kept for as long as it played
// (hundreds of kilobytes a frame). After the program's start-up switch the
// logs stay as they were however many frames run.
TEST(GameEntry, FramesAfterTheStartUpSwitchLeaveTheCallLogsAsTheyWere) {
  MVTest::StandInDisplay display;
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  Actor actor;
  ASSERT_TRUE(actor.createTry(Box(Vec(0, 0, 0), Vec(1, 1, 1))));
  const auto frame = [&](int i) {
    Renderer([] {});
    actor.collision(i % 2 == 0);
    ST::SteamAPI_RunCallbacks();
  };
  // The frames are logged while the stand-ins' tests want them.
  const size_t win32Before = Platform::Win32::Log().records().size();
  const size_t physxBefore = Platform::PhysX::Log().records().size();
  const size_t steamBefore = ST::Harness::Log().records().size();
  for (int i = 0; i < 4; i++) frame(i);
  ASSERT_GT(Platform::Win32::Log().records().size(), win32Before) << "the renderer's calls are logged";
  ASSERT_GT(Platform::PhysX::Log().records().size(), physxBefore) << "the collision switch is logged";
  ASSERT_GT(ST::Harness::Log().records().size(), steamBefore) << "the callbacks' run is logged";

  KeepNoCallLogs();
  const size_t win32 = Platform::Win32::Log().records().size();
  const size_t physx = Platform::PhysX::Log().records().size();
  const size_t steam = ST::Harness::Log().records().size();
  const size_t mixer = Platform::WinMM::Log().records().size();
  for (int i = 0; i < 300; i++) frame(i);
  EXPECT_EQ(Platform::Win32::Log().records().size(), win32);
  EXPECT_EQ(Platform::PhysX::Log().records().size(), physx);
  EXPECT_EQ(ST::Harness::Log().records().size(), steam);
  EXPECT_EQ(Platform::WinMM::Log().records().size(), mixer);

  actor.del();
  Physics.del();
  // Their Reset puts the logs back on for the tests after.
  Platform::PhysX::Harness::Reset();
  ST::Harness::Reset();
  Platform::WinMM::Reset();
  Platform::Win32::SetLogging(true);
}

TEST(GameEntry, InitSelectsTheIntroAndTheGlobalsStartAsGiven) {
  EXPECT_TRUE(::Init());
  EXPECT_EQ(StateNext, &StateIntro);
  EXPECT_EQ(MVTest::Utf16(GameVersion), u"0.01");
  EXPECT_EQ(ScreenResolutions()[0], VecI2(App.screenW(), App.screenH()));
  EXPECT_EQ(StateGameplay.init, &GameplayInit);
  EXPECT_EQ(StateGameplay.shut, &GameplayShut);
  EXPECT_EQ(StateIntro.shut, nullptr);
  EXPECT_EQ(StateMainMenu.update, &MainMenuUpdate);
  InstallEntryCallbacks();
  EXPECT_EQ(MV::Init, &::Init);
  EXPECT_EQ(MV::Shut, &::Shut);
  StateNext = &StateMain;
}

TEST(GameplayFrames, TheTvOffsetWalksTheGridAndScreenshotsAreNumbered) {
  GameplayFrame f;
  Flt           now = 1;
  const struct {
    Int  steps;
    Vec2 offset;
  } rows[] = {{1, {0.25f, 0}}, {3, {0.75f, 0}}, {4, {1, 0.25f}}, {8, {2, 0.5f}}, {12, {3, 0.75f}}, {15, {3.75f, 0.75f}},
              {16, {0, 0}}};
  Int done = 0;
  for (auto r : rows) {
    for (; done < r.steps; done++) {
      GameplayTvFrames(f, now);
      GameplayTvFrames(f, now + 0.1f); // before the next step time: no step
      now += 0.2f;
    }
    EXPECT_EQ(f.tvOffset, r.offset) << r.steps;
    EXPECT_EQ(f.tvStep, r.steps % 16) << r.steps;
  }
  const Str folder = GetGameGlobals().saveFolder;
  EXPECT_EQ(MVTest::Utf16(GameplayScreenshotName(1)), MVTest::Utf16(folder + "/Screenshot001.bmp"));
  EXPECT_EQ(MVTest::Utf16(GameplayScreenshotName(12)), MVTest::Utf16(folder + "/Screenshot0012.bmp"));
}

// The loading thread on the manual clock: it sleeps 200 ms after its world
// update, and the frame waits 16 ms at a time until finish takes it down.
class LoadingScreenTest : public testing::Test {
 protected:
  void SetUp() override { Platform::ClockManual(true); }
  void TearDown() override {
    GetLoadingScreen().stopThread();
    // A finished load starts the day: its title holds the game time and its
    // fade runs on; neither may reach the next suite.
    StoryScreen& story = GetStoryScreen();
    story.titleShown = false;
    story.titleTime = 0;
    story.resetFade();
    Time.speed(1);
    GetCutsceneDirector().number = 0; // the day's opening cutscene, never run here
    Platform::ClockManual(false);
  }
  static void WaitForSleepers(int n) {
    ASSERT_TRUE(MVTest::WaitUntil([n] { return Platform::ClockSleepers() >= n; })) << "the loading thread never rested";
  }
};

TEST_F(LoadingScreenTest, ShownUntilTheThreadHasRestedThenTakenDown) {
  LoadingScreen& ls = GetLoadingScreen();
  ls.start();
  EXPECT_GE(ls.pictureNumber, 1);
  EXPECT_LE(ls.pictureNumber, 10);
  EXPECT_GE(ls.tipNumber, 0);
  EXPECT_LE(ls.tipNumber, 10);
  WaitForSleepers(1); // the thread rests 200 ms after its update
  Platform::ClockAdvance(150'000'000);
  EXPECT_TRUE(ls.thread.active()) << "still resting at 150 ms";
  Platform::ClockAdvance(60'000'000);
  ls.thread.wait(-1);
  EXPECT_FALSE(ls.thread.active());
  EXPECT_TRUE(ls.finish()) << "the frame that takes it down";
  EXPECT_FALSE(ls.thread.created());
  EXPECT_FALSE(ls.finish());
  EXPECT_FALSE(ls.waitFrame()) << "no thread: no wait";
}

TEST_F(LoadingScreenTest, AChapterReturnOnDayZeroStartsNoDay) {
  const struct {
    Int day, dayAfter;
  } rows[] = {{0, 0}, {2, 3}};
  GetGameGlobals().players.objNew();
  for (auto r : rows) {
    DayProgress& dp = GetDayProgress();
    dp.chapterReturned = dp.inTutorial = true;
    dp.chapter = ChapterOfDay(r.day); // the return comes from the day's chapter
    GetWorldTime().day = r.day;
    LoadingScreen& ls = GetLoadingScreen();
    ls.start();
    WaitForSleepers(1);
    Platform::ClockAdvance(200'000'000);
    ls.thread.wait(-1);
    EXPECT_TRUE(ls.finish());
    EXPECT_FALSE(dp.chapterReturned);
    EXPECT_FALSE(dp.inTutorial);
    EXPECT_EQ(GetWorldTime().day, r.dayAfter) << r.day;
  }
  GetGameGlobals().players.objClear();
  GetWorldTime().reset();
}

TEST_F(LoadingScreenTest, StopThreadDuringTheRestReturns) {
  LoadingScreen& ls = GetLoadingScreen();
  ls.start();
  WaitForSleepers(1);
  // The main thread joins the resting thread without advancing the manual
  // clock: the rest is cut short, so the join cannot wait for time.
  ls.stopThread();
  EXPECT_FALSE(ls.thread.created());
  EXPECT_FALSE(ls.waitFrame());
}

TEST_F(LoadingScreenTest, AStartDuringTheRestEndsTheOldThreadAndRestsAgain) {
  LoadingScreen& ls = GetLoadingScreen();
  ls.start();
  WaitForSleepers(1);
  ls.start(); // a second load while the first thread rests
  WaitForSleepers(1);
  EXPECT_TRUE(ls.thread.active()) << "the new pass rests its full 200 ms";
  Platform::ClockAdvance(150'000'000);
  EXPECT_TRUE(ls.thread.active());
  Platform::ClockAdvance(60'000'000);
  ls.thread.wait(-1);
  EXPECT_FALSE(ls.thread.active());
  EXPECT_TRUE(ls.finish());
}
} // namespace frame_test

namespace frame_test {
TEST(GameplayRender, ShadowSplitsAreDistancesOverTheViewRange) {
  const Flt range = D.viewRange();
  const struct {
    Int i, n;
    Flt fraction;
  } rows[] = {{1, 2, 20 / range}, {1, 3, 12 / range}, {2, 3, 40 / range}, {1, 4, 15 / range}, {2, 4, 23 / range},
              {3, 4, 80 / range}, {4, 5, 70 / range}, {2, 6, 15 / range}, {1, 1, 1},          {0, 4, 0},
              {5, 6, 5.0f / 6}};
  for (auto r : rows) EXPECT_FLOAT_EQ(GameplayShadowSplit(r.i, r.n), r.fraction) << r.i << " of " << r.n;
}

// Which technique each kind gets needs the shaders of a display device;
// here, the kinds that ask for the rain bump images in any pass.
TEST(GameplayRender, RefractionIceAndRainAskForTheRainBump) {
  Material       m;
  Material*      mats[4] = {&m, nullptr, nullptr, nullptr};
  GameplayFrame& f = GetGameplayFrame();
  const struct {
    Int         userType;
    RENDER_MODE mode;
    bool        rainBump;
  } rows[] = {{1, RM_SOLID, true}, {1, RM_BLEND, true}, {4, RM_SHADOW, true}, {3, RM_BLEND, false},
              {5, RM_BLEND, false}, {6, RM_SOLID, false}, {0, RM_BLEND, false}};
  for (auto r : rows) {
    m.user_type = r.userType;
    f.rainBump = false;
    SetCustomTechniques(r.mode, mats, 0, 0, false);
    EXPECT_EQ(f.rainBump, r.rainBump) << r.userType << " in " << Int(r.mode);
  }
  f.rainBump = false;
  SetCustomTechniques(RM_BLEND, nullptr, 0, 0, false);
  EXPECT_FALSE(f.rainBump) << "no material";
}
} // namespace frame_test

namespace frame_test {
// Losing the focus during play opens the menu, stops the game time and
// silences the sound; with the focus back and the menu closed both return.
TEST(GameplayFrames, FocusLostPausesAndFocusBackRestores) {
  GameMenu& m = GetGameMenu();
  GetGameGlobals().loading = false;
  m.open = false;
  Time.speed(1);
  SoundVolume.global(1);
  App._active = false;
  EXPECT_TRUE(GameplayUpdate());
  EXPECT_TRUE(m.open);
  EXPECT_EQ(Time.speed(), 0);
  EXPECT_EQ(SoundVolume.global(), 0);
  EXPECT_TRUE(GetGameplayFrame().wasInactive);
  // Back, but the menu stays open: the menu's frame only.
  App._active = true;
  const Int menuUpdates = m.updates;
  EXPECT_TRUE(GameplayUpdate());
  EXPECT_EQ(m.updates, menuUpdates + 1);
  EXPECT_EQ(Time.speed(), 0);
  m.open = false;
  EXPECT_TRUE(GameplayUpdate());
  EXPECT_EQ(Time.speed(), 1);
  EXPECT_EQ(SoundVolume.global(), GetGameMusic().soundVolume);
  EXPECT_FALSE(GetGameplayFrame().wasInactive);
  // While loading the menu does not open.
  GetGameGlobals().loading = true;
  App._active = false;
  EXPECT_TRUE(GameplayUpdate());
  EXPECT_FALSE(m.open);
  App._active = true;
  GetGameGlobals().loading = false;
  m.open = false;
  EXPECT_TRUE(GameplayUpdate());
  Time.speed(1);
}
// The loading thread updates the world while play's set-up goes on, and its
// items pocket themselves and its objects draw from the global Random: a
// loaded game's set-up must be whole before the one thread starts, however
// the threads are scheduled. Play's loading start is replaced by one that
// notes what it finds.
struct LoadingStartSeen {
  Int        starts = 0;
  Bool       noiseMade = false;
  Int        inventoryItems = -1;
  Randomizer random;
};
LoadingStartSeen Seen;

TEST(GameplayInitOrder, ALoadedGameStartsTheLoadingThreadOnceAfterItsSetUp) {
  MVTest::StandInDisplay display; // the noise is a texture
  MVTest::TempDir        dir;
  GameGlobals&    g = GetGameGlobals();
  GameMenu&       m = GetGameMenu();
  const Str       savedFolder = g.saveFolder;
  void (*savedStart)() = Saves.startLoading;
  // A saved game of a small world, in profile "p".
  const Str world = MVTest::P(dir.file("house.world"));
  Game::WorldManager::Create(world, Game::WorldSettings());
  RegisterGameplayObjTypes(Game::World, D.viewRange());
  Saves.startLoading = nullptr;
  Saves.newWorld(world);
  ASSERT_TRUE(FCreateDirs(MVTest::P(dir.file("p"))));
  ASSERT_TRUE(Saves.save(MVTest::P(dir.file("p/autosave.sav"))));

  g.saveFolder = MVTest::P(dir.path() + "/");
  m.mainWindow.profileName = "p";
  m.loadName = "autosave.sav";
  m.loadRequested = true;
  GameplayNoise.del();
  // An item left from the game before: gone by the time the thread starts.
  GetInventory().items.New();
  Seen = LoadingStartSeen();
  Saves.startLoading = [] {
    Seen.starts++;
    Seen.noiseMade = GameplayNoise.is();
    Seen.inventoryItems = GetInventory().items.elms();
    Seen.random = Random;
  };
  ASSERT_TRUE(GameplayInit());
  EXPECT_EQ(Seen.starts, 1) << "the load's own start is held back";
  EXPECT_TRUE(Seen.noiseMade) << "the noise is drawn before the thread starts";
  EXPECT_EQ(Seen.inventoryItems, 0) << "the inventory is cleared before the thread starts";
  EXPECT_EQ(Seen.random(), Random()) << "nothing draws from Random beside the thread";
  EXPECT_FALSE(m.loadRequested);
  EXPECT_TRUE(Saves.worldName == world);

  GameplayShut();
  GameplayNoise.del();
  GameplayFrame& f = GetGameplayFrame();
  f.logo.clear(), f.black.clear();
  ReleaseDeviceData();
  Physics.del();
  Saves.startLoading = savedStart;
  g.saveFolder = savedFolder;
  m.mainWindow.profileName.clear();
  m.loadName = "0";
}
} // namespace frame_test
