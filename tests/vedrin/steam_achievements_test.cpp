// Play statistics: the unlock table as data, checked against what reaches
// the Steam stand-in; no Steam call before the statistics arrive; the order
// of the stored statistics and of the callbacks unregistered at the end.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/time.h"
#include "frame/statistics_startup.h"
#include "frame/steam_achievements.h"
#include "objects/game_globals.h"
#include "platform/steam/steam_api.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace steam_achievements_test {
namespace ST = Platform::Steam;

// The names of the achievements set since the last call.
std::vector<std::string> Unlocked() {
  // Reading drains the log: clear() drops the records of other calls too, such as SetStat and
  // StoreStats. A test that wants those must read them before calling this, and two calls in a row
  // give an empty second list.
  std::vector<std::string> out;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetAchievement")) out.push_back(r.args);
  ST::Harness::Log().clear();
  return out;
}

class SteamAchievementsTest : public testing::Test {
 protected:
  MVTest::TempDir   dir;
  MVTest::ScopedEnv home{"XDG_DATA_HOME", dir.path()};

  void SetUp() override {
    ST::Harness::Reset();
    ASSERT_TRUE(ST::SteamAPI_Init());
  }
  void TearDown() override { ST::Harness::Reset(); }

  // As the statistics start-up leaves it: callbacks registered, statistics received.
  void connect(CSteamAchievements& s) {
    // Registration has to come first: RequestCurrentStats only asks, and the answer is handed out
    // by SteamAPI_RunCallbacks, which is when initialised becomes true. The log is cleared last so
    // that a test sees its own calls and not those of the set-up.
    s.registerCallbacks();
    ASSERT_TRUE(ST::SteamUserStats()->RequestCurrentStats());
    ST::SteamAPI_RunCallbacks();
    ASSERT_TRUE(s.initialised);
    ST::Harness::Log().clear();
  }
};

// One counter under test: op raises it by one, counter reads it back, and unlocks lists the calls
// that must reach Steam. A call number that is absent from the map means that nothing may be
// unlocked on that call.
struct CountRow {
  const char*                              name;
  // Holds a pointer to a member function; std::function calls it on the object passed as its
  // argument.
  std::function<void(CSteamAchievements&)> op;
  std::function<Int(CSteamAchievements&)>  counter;
  std::map<Int, std::string>               unlocks; // call number (from 1) -> achievement
};

TEST_F(SteamAchievementsTest, EachCounterUnlocksAtItsThresholdsOnly) {
  using S = CSteamAchievements;
  // A new counter with thresholds needs just a row here, as long as its last threshold stays below
  // the 55 calls made by the loop.
  const CountRow rows[] = {
      {"broken", &S::addBrokenObject, [](S& s) { return s.brokenObjects; },
       {{10, "ACH_BREAK_10"}, {20, "ACH_BREAK_20"}, {30, "ACH_BREAK_30"}, {50, "ACH_BREAK_50"}}},
      {"drawers", &S::addOpenedDrawer, [](S& s) { return s.openedDrawers; }, {{50, "ACH_50_DRAWERS"}}},
      {"crosses", &S::addCrossTurned, [](S& s) { return s.crossesTurned; }, {{5, "ACH_5_CROSSES"}}},
      {"shot", &S::addShot, [](S& s) { return s.shot; }, {{1, "ACH_SHOOT_1"}, {5, "ACH_SHOOT_5"}}},
      {"combustion", &S::addLesserCombustion, [](S& s) { return s.lesserComb; },
       {{5, "ACH_FIRESTARTER"}, {10, "ACH_FIRECRACKER"}}},
      {"erase", &S::addMemoryErase, [](S& s) { return s.memErase; }, {{5, "ACH_MEMERROR"}, {10, "ACH_ALZHEIMER"}}},
      {"mind control", &S::addMindControl, [](S& s) { return s.mcCount; }, {{5, "ACH_MC_5"}, {10, "ACH_MC_10"}}},
      {"suicides", &S::addSuicide, [](S& s) { return s.suicides; }, {{3, "ACH_3_SUICIDES"}}},
      {"journals", &S::addJournal, [](S& s) { return s.journals; }, {{20, "ACH_READER"}}},
      {"pictures", &S::addPicture, [](S& s) { return s.pictures; }, {{20, "ACH_20_PICTURES"}}},
      {"talks", &S::addTalk, [](S& s) { return s.talks; }, {{10, "ACH_TALK_10"}}},
      {"tvs", &S::addTv, [](S& s) { return s.tvs; }, {{5, "ACH_5_TV"}}},
      {"lights", &S::addLight, [](S& s) { return s.lights; }, {{20, "ACH_20_LIGHTS"}}},
      {"spotted", &S::addSpotted, [](S& s) { return s.spottedCount; }, {{5, "ACH_5_SPOTTED"}}},
      {"combine", &S::addCombine, [](S& s) { return s.combineCount; }, {{6, "ACH_COMBINE_6"}}},
      {"burned", &S::addBurned, [](S& s) { return s.burnedCount; }, {{5, "ACH_BURN_5"}}},
  };
  for (const CountRow& row : rows) {
    SCOPED_TRACE(row.name);
    CSteamAchievements s;
    connect(s);
    // 55 goes past the highest threshold, 50, so an unlock that repeated after its threshold would
    // show up as well.
    for (Int call = 1; call <= 55; call++) {
      row.op(s);
      EXPECT_EQ(row.counter(s), call);
      auto                     it = row.unlocks.find(call);
      std::vector<std::string> want;
      if (it != row.unlocks.end()) want.push_back(it->second);
      // The whole list is compared, so a surplus unlock fails like a missing one. For "broken",
      // call 10 wants ACH_BREAK_10 alone and call 11 wants an empty list.
      EXPECT_EQ(Unlocked(), want) << "call " << call;
    }
  }
  // Every unlock was stored at once, so Steam holds it.
  EXPECT_TRUE(ST::Harness::Stats().achievements["ACH_BREAK_50"]);
}

TEST_F(SteamAchievementsTest, MarathonPassesItsWindowOnce) {
  CSteamAchievements s;
  connect(s);
  // 25990 + 20 = 26010 falls between 26000 and 27000 and unlocks. The method then adds another
  // 1000, giving 27010, which puts the distance beyond the window so that the next step cannot
  // unlock again.
  s.feetWalked = 25990;
  s.addFeetWalked(20);
  EXPECT_EQ(Unlocked(), std::vector<std::string>{"ACH_MARATHON"});
  EXPECT_EQ(s.feetWalked, 27010);
  s.addFeetWalked(100);
  EXPECT_TRUE(Unlocked().empty());
  // The window is open at both ends.
  const Flt edges[] = {26000, 27000};
  for (Flt at : edges) {
    // Lands exactly on the edge: 25999 + 1 = 26000 and 26999 + 1 = 27000. Neither unlocks, and the
    // distance stays as it is without the jump of 1000.
    s.feetWalked = at - 1;
    s.addFeetWalked(1);
    EXPECT_TRUE(Unlocked().empty()) << at;
    EXPECT_EQ(s.feetWalked, at);
  }
}

TEST_F(SteamAchievementsTest, CyclingAndMusicBoxesUnlockAgainOnEveryLaterCall) {
  CSteamAchievements s;
  connect(s);
  // Exactly 10000 is not enough. The next two calls reach 10000.5 and 10001.5, and both unlock,
  // because the distance cycled gets no jump like the one for walking.
  s.addFeetCycled(10000);
  EXPECT_TRUE(Unlocked().empty());
  s.addFeetCycled(0.5f);
  s.addFeetCycled(1);
  EXPECT_EQ(Unlocked(), (std::vector<std::string>{"ACH_TOURDEMANOR", "ACH_TOURDEMANOR"}));

  // The same box twice does not count as two; both flags have to be set.
  s.setMusicBox(1);
  s.setMusicBox(1);
  EXPECT_TRUE(Unlocked().empty());
  s.setMusicBox(2);
  // A number that belongs to neither box still checks the pair, which is complete by now, so the
  // unlock is sent once more.
  s.setMusicBox(7);
  EXPECT_EQ(Unlocked(), (std::vector<std::string>{"ACH_MUSICBOX", "ACH_MUSICBOX"}));
  EXPECT_EQ(s.musicBoxOne, 1);
  EXPECT_EQ(s.musicBoxTwo, 1);
}

TEST_F(SteamAchievementsTest, TimePlayedAddsTheFrameTimeAndUnlocksInItsTwoWindows) {
  MVTest::ManualClock clock;
  Time.create();
  // Without smoothing, Time.d() is the plain step of the manual clock, here 0.1 s.
  Time.smooth(SV_NONE);
  clock.advanceMs(1);
  Time.update(); // the first frame after create has no time step
  clock.advanceMs(100);
  Time.update();
  ASSERT_NEAR(Time.d(), 0.1f, 1e-4f);
  CSteamAchievements s;
  connect(s);
  struct Row {
    // The seconds played before the frame. Adding 0.1 to 71999.95 enters the first window just
    // above 72000 s (20 hours), while 72049.95 steps past its upper end near 72050. The second
    // pair does the same around 144000 s (40 hours).
    Flt         start;
    const char* unlocks;
  } rows[] = {{71999.95f, "ACH_PLAY_20"}, {72049.95f, ""}, {143999.95f, "ACH_PLAY_40"}, {144049.95f, ""}, {0, ""}};
  for (const Row& r : rows) {
    s.timePlayed = r.start;
    s.addTimePlayed();
    EXPECT_FLOAT_EQ(s.timePlayed, r.start + Time.d());
    std::vector<std::string> want;
    if (*r.unlocks) want.push_back(r.unlocks);
    EXPECT_EQ(Unlocked(), want) << r.start;
  }
}

TEST_F(SteamAchievementsTest, BeforeTheStatisticsArriveNothingReachesSteam) {
  CSteamAchievements s;
  s.registerCallbacks();
  ST::Harness::Log().clear();
  // Ten calls reach the first threshold of this counter, so a connected object would unlock here.
  // The counting itself goes on without Steam.
  for (Int i = 0; i < 10; i++) s.addBrokenObject();
  EXPECT_EQ(s.brokenObjects, 10);
  EXPECT_FALSE(s.SetAchievement("ACH_WIN_100_GAMES"));
  EXPECT_FALSE(s.StoreStats());
  // Counts cannot be negative, so a sum of zero proves that each of the three is zero.
  EXPECT_EQ(ST::Harness::Log().count("SetAchievement") + ST::Harness::Log().count("SetStat") +
                ST::Harness::Log().count("StoreStats"),
            0u);
}

TEST_F(SteamAchievementsTest, StoreStatsSendsEveryStatisticInTableOrder) {
  CSteamAchievements s;
  connect(s);
  s.feetWalked = 12.5f;
  // The first shot unlocks an achievement, which also stores the statistics. Unlocked() then
  // empties the log, so the SetStat records read below come from the explicit StoreStats alone.
  s.addShot();
  Unlocked();
  s.musicBoxTwo = 1;
  s.timePlayed = 3.25f;
  ASSERT_TRUE(s.StoreStats());
  std::vector<std::string> sent;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetStat")) sent.push_back(r.args);
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "feetWalked 12.5", "feetCycled 0", "brokenObjects 0", "peopleKilled 0", "choresComplete 0",
                      "openedDrawers 0", "crossesTurned 0", "lesserComb 0", "memErase 0", "suicides 0",
                      "journals 0", "shot 1", "pictures 0", "talks 0", "tvs 0", "lights 0", "burnedCount 0",
                      "spottedCount 0", "combineCount 0", "mcCount 0", "musicBoxOne 0", "musicBoxTwo 1",
                      "timePlayed 3.25"}));
  // The store has to follow the last SetStat, or the values sent after it would be left out of it.
  EXPECT_EQ(ST::Harness::Log().records().back().function, "StoreStats");
  EXPECT_EQ(ST::Harness::Stats().floats["timePlayed"], 3.25f);

  // The store's own result is handed back.
  ST::Harness::FailNext("StoreStats");
  EXPECT_FALSE(s.StoreStats());
  ST::Harness::FailNext("StoreStats");
  // The achievement is set, but the store that follows it fails, and SetAchievement hands that
  // result on.
  EXPECT_FALSE(s.SetAchievement("ACH_JAIL"));
}

TEST_F(SteamAchievementsTest, ResetCountersKeepsTheDistanceCycled) {
  // Never connected: the counters are plain fields and can be changed and reset without Steam.
  CSteamAchievements s;
  s.feetWalked = 5;
  s.feetCycled = 700;
  s.timePlayed = 9;
  s.addTalk();
  s.setMusicBox(1);
  s.peopleKilled = 3;
  s.resetCounters();
  EXPECT_EQ(s.feetCycled, 700);
  EXPECT_EQ(s.feetWalked, 0);
  EXPECT_EQ(s.timePlayed, 0);
  EXPECT_EQ(s.talks, 0);
  EXPECT_EQ(s.musicBoxOne, 0);
  EXPECT_EQ(s.peopleKilled, 0);
}

TEST_F(SteamAchievementsTest, DestructionUnregistersTheThreeCallbacksInOrder) {
  {
    // The inner scope ends the object's life before the log is read; clearing the log beforehand
    // removes the records of the registration.
    CSteamAchievements s;
    s.registerCallbacks();
    ST::Harness::Log().clear();
  }
  std::vector<std::string> ids;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SteamAPI_UnregisterCallback")) ids.push_back(r.args);
  EXPECT_EQ(ids, (std::vector<std::string>{"1103", "1102", "1101"}));

  // Nothing registered: nothing to unregister.
  ST::Harness::Log().clear();
  { CSteamAchievements s; }
  EXPECT_EQ(ST::Harness::Log().count("SteamAPI_UnregisterCallback"), 0u);
}
} // namespace steam_achievements_test

namespace statistics_startup_test {
namespace ST = Platform::Steam;

// Unlike the fixture above, SetUp does not initialise Steam, because StartStatistics does that
// itself and one test makes it fail.
class StatisticsStartupTest : public testing::Test {
 protected:
  MVTest::TempDir   dir;
  MVTest::ScopedEnv home{"XDG_DATA_HOME", dir.path()};

  void SetUp() override { ST::Harness::Reset(); }
  void TearDown() override {
    // The test owns the object that StartStatistics leaves in the globals. It goes before the
    // reset, so the records of its unregistering do not reach the next test. The pointer must then
    // be null, because a start that finds an object keeps it.
    delete GetGameGlobals().achievements;
    GetGameGlobals().achievements = nullptr;
    ST::Harness::Reset();
  }
};

TEST_F(StatisticsStartupTest, TheObjectIsStoredRegisteredAndReadyOnceTheStatisticsArrive) {
  CSteamAchievements* s = StartStatistics();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetGameGlobals().achievements, s);
  EXPECT_TRUE(s->statsReceived.IsRegistered());
  EXPECT_TRUE(s->statsStored.IsRegistered());
  EXPECT_TRUE(s->achievementStored.IsRegistered());
  EXPECT_EQ(ST::Harness::Log().count("RequestCurrentStats"), 1u);
  EXPECT_FALSE(s->initialised) << "not before the callbacks run";
  EXPECT_EQ(StartStatistics(), s) << "a second start keeps the object";
  ST::SteamAPI_RunCallbacks();
  EXPECT_TRUE(s->initialised);
  // The first shot is a threshold, so one call shows the whole path from counter to stored
  // achievement.
  s->addShot();
  EXPECT_TRUE(ST::Harness::Stats().achievements["ACH_SHOOT_1"]);
}

TEST_F(StatisticsStartupTest, WithoutTheSteamClientTheGameRunsWithoutStatistics) {
  ST::Harness::FailNext("SteamAPI_Init");
  EXPECT_EQ(StartStatistics(), nullptr);
  EXPECT_EQ(GetGameGlobals().achievements, nullptr);
  // Registration comes after a successful initialisation, so a failed one leaves no callback
  // behind.
  EXPECT_EQ(ST::Harness::Log().count("SteamAPI_RegisterCallback"), 0u);
}
} // namespace statistics_startup_test
