/*
 * Checks the Steam interface's statistics and callbacks by calling it as a program would and
 * looking at the text file it leaves. The usual path is SteamAPI_Init, SteamUserStats for the
 * interface pointer, setters that change values in memory, then StoreStats to write them out.
 * Results are queued until SteamAPI_RunCallbacks hands them to a Listener. The Harness calls reach
 * state that outlives a single test, such as the log, the shutdown count and armed failures, so
 * the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/steam/steam_api.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace steam_test {
namespace ST = Platform::Steam;

// Receives every kind of result and keeps them in order of delivery.
struct Listener {
  // Tests compare the whole vector, so a missing, extra or reordered result fails; they clear it
  // between steps.
  std::vector<std::string> got;
  // The callbacks are declared after got, so they are destroyed before the vector their handlers
  // write to.
  ST::CCallback<Listener, ST::UserStatsReceived_t>     received;
  ST::CCallback<Listener, ST::UserStatsStored_t>       stored;
  ST::CCallback<Listener, ST::UserAchievementStored_t> achievement;

  Listener()
      : received(this, &Listener::onReceived), stored(this, &Listener::onStored),
        achievement(this, &Listener::onAchievement) {}
  void onReceived(ST::UserStatsReceived_t* p) { got.push_back("received " + std::to_string(p->m_eResult)); }
  void onStored(ST::UserStatsStored_t* p) { got.push_back("stored " + std::to_string(p->m_eResult)); }
  void onAchievement(ST::UserAchievementStored_t* p) {
    got.push_back(std::string("achievement ") + p->m_rgchAchievementName);
  }
};

class SteamTest : public testing::Test {
 protected:
  // Has to stand before home: members are built in order of declaration, and home takes its value
  // from dir.path().
  MVTest::TempDir   dir;
  MVTest::ScopedEnv home{"XDG_DATA_HOME", dir.path()};

  // Runs after the members are built, so XDG_DATA_HOME already names the temporary folder.
  void SetUp() override { ST::Harness::Reset(); }
  void TearDown() override { ST::Harness::Reset(); }
  std::string file() const { return dir.path() + "/mv_steam/stats.txt"; }
};

TEST_F(SteamTest, StatisticsSurviveARestartThroughTheDataFolder) {
  ASSERT_TRUE(ST::SteamAPI_Init());
  ST::ISteamUserStats* us = ST::SteamUserStats();
  ASSERT_NE(us, nullptr);
  // The argument's type picks the kind of statistic: ST::int32 makes an integer one, the f suffix
  // below a float one.
  EXPECT_TRUE(us->SetStat("brokenObjects", ST::int32(12)));
  EXPECT_TRUE(us->SetStat("feetWalked", 27010.5f));
  EXPECT_TRUE(us->SetAchievement("ACH_BREAK_10"));
  EXPECT_FALSE(us->SetStat("brokenObjects", 1.0f)) << "a statistic keeps its type";
  ASSERT_TRUE(us->StoreStats());
  EXPECT_EQ(ST::Harness::StatsFilePath(), file());
  // The refused float write left 12 in place. Integers come first, then floats, then achievements,
  // and the last line ends in a newline too.
  EXPECT_EQ(MVTest::ReadFile(file()),
            "MVSTEAMSTATS 1\nint brokenObjects 12\nfloat feetWalked 27010.5\nach ACH_BREAK_10 1\n");
  EXPECT_FALSE(MVTest::Exists(file() + ".tmp"));

  // Shutdown takes the interface away, so us must be fetched again after the next init.
  ST::SteamAPI_Shutdown();
  EXPECT_EQ(ST::SteamUserStats(), nullptr);
  ASSERT_TRUE(ST::SteamAPI_Init());
  us = ST::SteamUserStats();
  // Starting values differ from the stored ones, so a getter that returned true without writing
  // would be noticed.
  ST::int32 n = 0;
  float     f = 0;
  bool      a = false;
  EXPECT_TRUE(us->GetStat("brokenObjects", &n));
  EXPECT_TRUE(us->GetStat("feetWalked", &f));
  EXPECT_TRUE(us->GetAchievement("ACH_BREAK_10", &a));
  EXPECT_EQ(n, 12);
  EXPECT_EQ(f, 27010.5f);
  EXPECT_TRUE(a);
  EXPECT_FALSE(us->GetStat("feetWalked", &n)) << "the integer form of a float statistic";
}

// Loading is all or nothing: in the text with "int a 1" and then "int a 2", not even the first
// value is kept.
TEST_F(SteamTest, ADamagedOrForeignFileGivesEmptyStatisticsAndALogLine) {
  const char* files[] = {
      "",                                            // empty
      "some other program's notes\n",                // foreign
      "MVSTEAMSTATS 1\nint brokenObjects 12",        // cut short
      "MVSTEAMSTATS 1\nint brokenObjects 1x\n",      // bad number
      "MVSTEAMSTATS 1\nint a 1\nfloat a 2\n",        // one name, two types
      "MVSTEAMSTATS 1\nfloat a nan\n",               // not finite
      "MVSTEAMSTATS 1\nint a 99999999999\n",         // out of range
      "MVSTEAMSTATS 1\nach ACH 2\n",                 // not a flag
      "MVSTEAMSTATS 1\nint a 1\nint a 2\n",          // twice
      "MVSTEAMSTATS 1\nint  a 1\n",                  // empty name
      "\xff\xfe\x00\x01\n",                          // binary
  };
  for (const char* text : files) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    // The log count below is per text; without a reset the records of earlier texts would add up.
    ST::Harness::Reset();
    std::filesystem::create_directories(dir.path() + "/mv_steam");
    ASSERT_TRUE(MVTest::WriteFile(file(), text));
    ASSERT_TRUE(ST::SteamAPI_Init());
    EXPECT_TRUE(ST::Harness::Stats().empty());
    EXPECT_EQ(ST::Harness::Log().count("log"), 1u);
    ST::int32 n = 7;
    // Several of the texts use the name "a", so this also catches a value kept from a half-read
    // file.
    EXPECT_FALSE(ST::SteamUserStats()->GetStat("a", &n));
    ST::SteamAPI_Shutdown();
  }
}

// A missing file is an ordinary first run: unlike a damaged one, it leaves no "log" record.
TEST_F(SteamTest, NoFileIsAQuietStartFromNothing) {
  ASSERT_TRUE(ST::SteamAPI_Init());
  EXPECT_TRUE(ST::Harness::Stats().empty());
  EXPECT_EQ(ST::Harness::Log().count("log"), 0u);
}

TEST_F(SteamTest, ResultsReachTheHandlersOnlyInsideRunCallbacks) {
  // Built before SteamAPI_Init on purpose: registering a callback does not need a running
  // interface.
  Listener l;
  EXPECT_TRUE(l.received.IsRegistered());
  ASSERT_TRUE(ST::SteamAPI_Init());
  ST::ISteamUserStats* us = ST::SteamUserStats();
  ASSERT_TRUE(us->RequestCurrentStats());
  us->SetAchievement("ACH_A");
  us->SetAchievement("ACH_B");
  ASSERT_TRUE(us->StoreStats());
  EXPECT_TRUE(l.got.empty());
  ST::SteamAPI_RunCallbacks();
  // The request's result comes first, then the store's achievements ahead of the store's own
  // result.
  EXPECT_EQ(l.got, (std::vector<std::string>{"received 1", "achievement ACH_A", "achievement ACH_B", "stored 1"}));

  // Stored achievements are reported once.
  l.got.clear();
  us->SetAchievement("ACH_A");
  ASSERT_TRUE(us->StoreStats());
  ST::SteamAPI_RunCallbacks();
  EXPECT_EQ(l.got, (std::vector<std::string>{"stored 1"}));

  // An unregistered handler hears nothing.
  l.got.clear();
  // No new achievement is pending, so the stored result is the only one this store could deliver.
  ST::SteamAPI_UnregisterCallback(&l.stored);
  EXPECT_FALSE(l.stored.IsRegistered());
  ASSERT_TRUE(us->StoreStats());
  ST::SteamAPI_RunCallbacks();
  EXPECT_TRUE(l.got.empty());
  EXPECT_EQ(l.received.GetCallbackSizeBytes(), 24);
  // The size is still answered although this callback is no longer registered.
  EXPECT_EQ(l.stored.GetCallbackSizeBytes(), 16);
  EXPECT_EQ(l.achievement.GetCallbackSizeBytes(), 152);
}

TEST_F(SteamTest, AFailedStoreLeavesTheOldFileWhole) {
  ASSERT_TRUE(ST::SteamAPI_Init());
  ST::ISteamUserStats* us = ST::SteamUserStats();
  us->SetStat("a", ST::int32(1));
  ASSERT_TRUE(us->StoreStats());
  std::string before = MVTest::ReadFile(file());

  us->SetStat("a", ST::int32(2));
  // Fails one StoreStats call. The value 2 then exists in memory only, while the file still holds
  // 1.
  ST::Harness::FailNext("StoreStats");
  EXPECT_FALSE(us->StoreStats());
  EXPECT_EQ(MVTest::ReadFile(file()), before);

  // A folder that cannot be written to: the store fails, logged.
  ASSERT_EQ(chmod((dir.path() + "/mv_steam").c_str(), 0500), 0);
  if (geteuid() != 0) { // root writes anyway
    EXPECT_FALSE(us->StoreStats());
    EXPECT_EQ(MVTest::ReadFile(file()), before);
    EXPECT_GE(ST::Harness::Log().count("log"), 1u);
  }
  // With write permission back, the value 2 still held in memory reaches the file: a failed store
  // does not lose it.
  chmod((dir.path() + "/mv_steam").c_str(), 0700);
  EXPECT_TRUE(us->StoreStats());
  EXPECT_NE(MVTest::ReadFile(file()), before);
}

TEST_F(SteamTest, InitCanFailAndShutdownIsCountedAndHarmless) {
  ST::Harness::FailNext("SteamAPI_Init");
  EXPECT_FALSE(ST::SteamAPI_Init());
  EXPECT_EQ(ST::SteamUserStats(), nullptr);
  ST::SteamAPI_Shutdown();
  EXPECT_TRUE(ST::SteamAPI_Init());
  ST::SteamAPI_Shutdown();
  ST::SteamAPI_Shutdown();
  // One shutdown after the failed init, one that ends the running interface and one repeated: all
  // three count.
  EXPECT_EQ(ST::Harness::ShutdownCount(), 3);
  EXPECT_FALSE(ST::Harness::Running());
}

// A program switches the log off for its whole run; the calls still work.
TEST_F(SteamTest, LoggingOffRecordsNoCallUntilReset) {
  ST::Harness::SetLogging(false);
  ASSERT_TRUE(ST::SteamAPI_Init());
  ASSERT_TRUE(ST::SteamUserStats()->SetStat("a", ST::int32(5)));
  for (int i = 0; i < 10; i++) ST::SteamAPI_RunCallbacks();
  EXPECT_EQ(ST::Harness::Stats().ints["a"], 5);
  ST::SteamAPI_Shutdown();
  // The shutdown counter is kept apart from the log, so it moves even while logging is off.
  EXPECT_EQ(ST::Harness::ShutdownCount(), 1);
  EXPECT_EQ(ST::Harness::Log().records().size(), 0u);
  // Reset switches logging on again; the ten earlier RunCallbacks calls left no record, so the
  // next one is the first.
  ST::Harness::Reset();
  ST::SteamAPI_RunCallbacks();
  EXPECT_EQ(ST::Harness::Log().count("SteamAPI_RunCallbacks"), 1u);
}

TEST_F(SteamTest, ResetAllStatsZeroesAndKeepsAchievementsUnlessAsked) {
  ASSERT_TRUE(ST::SteamAPI_Init());
  ST::ISteamUserStats* us = ST::SteamUserStats();
  us->SetStat("a", ST::int32(5));
  us->SetStat("f", 2.5f);
  us->SetAchievement("ACH");
  // False spares the achievements; the later call with true clears them as well.
  ASSERT_TRUE(us->ResetAllStats(false));
  ST::StatsRecord r = ST::Harness::Stats();
  EXPECT_EQ(r.ints["a"], 0);
  EXPECT_EQ(r.floats["f"], 0.f);
  EXPECT_TRUE(r.achievements["ACH"]);
  ASSERT_TRUE(us->ResetAllStats(true));
  EXPECT_FALSE(ST::Harness::Stats().achievements["ACH"]);
}

TEST(SteamStatsFileTest, WhatIsWrittenReadsBackEqual) {
  ST::StatsRecord r;
  // The two ends of the 32-bit range. The lowest is written as a subtraction because 2147483648
  // does not fit an int.
  r.ints = {{"i", -2147483647 - 1}, {"j", 2147483647}};
  // 0.1f has no exact binary value, -3.4e38f is close to the largest finite float and 1e-40f is
  // subnormal, so the text needs enough digits and the reader must accept tiny values.
  r.floats = {{"f", 0.1f}, {"g", -3.4e38f}, {"h", 1e-40f}};
  r.achievements = {{"A", true}, {"B", false}};
  ST::StatsRecord back;
  ASSERT_TRUE(ST::ReadStatsText(ST::WriteStatsText(r), back));
  EXPECT_EQ(back, r);
}
} // namespace steam_test
