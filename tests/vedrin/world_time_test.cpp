// The game's clock on the manual clock: day and night by the fraction of the
// day, midnight without a new day, setTime and skipTime with the preset each
// leads to, the sun's fade away from the house, the clock text, the saved
// record and the doors at nightfall.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/game_states.h"
#include "manual_frames.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/trigger_object.h"
#include "objects/weather.h"
#include "objects/world_time.h"
#include "player/day_progress.h"

using namespace MV;

namespace world_time_test {
std::string Text(const Str& s) { return s.is() ? std::string(Str8(s)()) : std::string(); }

class WorldTimeTest : public VedrinTest::ManualFrames {
 protected:
  WorldTime&          t = GetWorldTime();
  EnvironmentPresets& env = GetEnvironmentPresets();
  GameGlobals&        g = GetGameGlobals();

  void SetUp() override {
    ManualFrames::SetUp();
    Saves.mode = GameSaves::MAIN;
    t.reset();
    g.triggers.New().name = "watermesh"; // the rainy and snowy days' presets need the world's water mesh
  }
  void TearDown() override {
    TheWeather.reset();
    g.triggers.clear();
    g.doors.clear();
    g.players.objClear();
    GetDayProgress().holdEnvironment = false;
    GetCameraControl().cinematic = false;
    Saves.mode = 0;
    t.reset();
    t.setSpeed(1);
    ManualFrames::TearDown();
  }
  // The clock at that hour of the day, then one update that does not move it.
  void at(Flt hours, Int dayNight) {
    t.speed = 0;
    t.secondsOfDay = hours * 3600;
    t.dayNight = dayNight;
    t.update();
  }
};

TEST_F(WorldTimeTest, DayAndNightByTheFractionOfTheDay) {
  const struct {
    Flt  hours;
    Int  before, after;
    const char* preset; // the preset applied by the update, "" none
  } rows[] = {
      {5.99f, WorldTime::DAY, WorldTime::NIGHT, "Data/LocalData/nightstorm.environment.txt"},
      {6.0f, WorldTime::NIGHT, WorldTime::DAY, "Data/LocalData/summerday.environment.txt"},
      {20.4f, WorldTime::NIGHT, WorldTime::DAY, "Data/LocalData/summerday.environment.txt"},
      {20.41f, WorldTime::DAY, WorldTime::NIGHT, "Data/LocalData/nightstorm.environment.txt"},
      {0.1f, WorldTime::UNDECIDED, WorldTime::NIGHT, "Data/LocalData/nightstorm.environment.txt"},
      {12, WorldTime::UNDECIDED, WorldTime::DAY, "Data/LocalData/summerday.environment.txt"},
      {12, WorldTime::DAY, WorldTime::DAY, ""}, // no change, nothing applied
      {23, WorldTime::NIGHT, WorldTime::NIGHT, ""},
  };
  for (const auto& r : rows) {
    t.day = 1;
    env.lastPreset.clear();
    at(r.hours, r.before);
    EXPECT_EQ(t.dayNight, r.after) << r.hours;
    EXPECT_EQ(Text(env.lastPreset), r.preset) << r.hours;
  }
  // Night on day 0 takes its own preset.
  t.day = 0;
  at(22, WorldTime::DAY);
  EXPECT_EQ(Text(env.lastPreset), "Data/LocalData/night3.environment.txt");
  // While the day progression holds the environment nothing turns.
  GetDayProgress().holdEnvironment = true;
  at(12, WorldTime::NIGHT);
  EXPECT_EQ(t.dayNight, WorldTime::NIGHT);
}

TEST_F(WorldTimeTest, MidnightWrapsWithoutANewDay) {
  t.day = 3;
  t.dayNight = WorldTime::NIGHT;
  t.speed = 64; // one game second a frame
  t.secondsOfDay = 24 * 3600 - 0.5f;
  t.update(); // 86400.5 s: above 24 h
  EXPECT_EQ(t.secondsOfDay, 0);
  EXPECT_EQ(t.hour, 24) << "the frame that passes midnight still reads its hour";
  EXPECT_EQ(t.day, 3);
  Step();
  t.update();
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 1);
  EXPECT_EQ(t.day, 3);
  EXPECT_EQ(t.dayNight, WorldTime::NIGHT);
}

TEST_F(WorldTimeTest, SpeedAdvancesGameSecondsAndDrivesTheClouds) {
  t.setSpeed(3000);
  EXPECT_FLOAT_EQ(Clouds.layered.layer[0].velocity.x, 0.3f);
  EXPECT_FLOAT_EQ(Clouds.layered.layer[1].velocity.y, 0.3f);
  t.secondsOfDay = 8 * 3600;
  t.dayNight = WorldTime::DAY;
  // 1/64 s a frame at 3000: 76 frames are 59 min 22.5 s, the 77th passes 9:00.
  for (Int i = 0; i < 76; i++) t.update();
  EXPECT_EQ(t.hour, 8);
  EXPECT_EQ(t.minute, 59);
  t.update();
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 0);
  t.setSpeed(1);
  const Flt before = t.secondsOfDay;
  for (Int i = 0; i < 64; i++) t.update();
  EXPECT_FLOAT_EQ(t.secondsOfDay - before, 1) << "one game second a second at speed 1";
  t.setSpeed(1);
}

TEST_F(WorldTimeTest, SetTimeAndSkipTime) {
  t.day = 3;
  t.setTime(7, 30, true, true); // a fourth value is accepted and ignored
  EXPECT_EQ(t.day, 4);
  EXPECT_EQ(t.dayNight, WorldTime::UNDECIDED);
  EXPECT_EQ(t.secondsOfDay, (7 * 60 + 30) * 60);
  env.lastPreset.clear();
  t.speed = 0;
  t.update();
  EXPECT_EQ(t.hour * 60 + t.minute, 7 * 60 + 30);
  EXPECT_EQ(t.dayNight, WorldTime::DAY);
  EXPECT_EQ(Text(env.lastPreset), "Data/LocalData/fall.environment.txt") << "day 4's preset";
  t.setTime(21, 30, false);
  EXPECT_EQ(t.day, 4);

  // Day 0: 23:30 of day 1, night at the next update with day 1's night preset.
  t.reset();
  t.skipTime();
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.secondsOfDay, 23 * 3600 + 1800);
  EXPECT_EQ(t.dayNight, WorldTime::DAY);
  t.speed = 0;
  t.update();
  EXPECT_EQ(t.dayNight, WorldTime::NIGHT);
  EXPECT_EQ(Text(env.lastPreset), "Data/LocalData/nightstorm.environment.txt");

  // A later day: that day's environment at once, then 7:30 of the next.
  t.day = 3;
  env.lastPreset.clear();
  t.skipTime();
  EXPECT_EQ(Text(env.lastPreset), "Data/LocalData/rain.environment.txt") << "day 3's, the day that ends";
  EXPECT_EQ(t.day, 4);
  EXPECT_EQ(t.secondsOfDay, 7 * 3600 + 1800);
}

TEST_F(WorldTimeTest, SunLightFadesAwayFromTheHouse) {
  Player& p = static_cast<Player&>(g.players.objNew());
  t.sunColor.set(1, 0.5f, 0.25f);
  t.dayNight = WorldTime::DAY;
  t.secondsOfDay = 12 * 3600;
  t.speed = 0;
  const struct {
    Flt d, factor;
  } rows[] = {{0, 1}, {17, 1}, {19.5f, 0.5f}, {22, 0}, {22.5f, 0}, {40, 0}};
  for (auto r : rows) {
    p.pos(Vec(-6 + r.d, 3, -20)); // the height does not count
    t.update();
    EXPECT_NEAR(Sun.light_color.x, r.factor, 1e-5f) << r.d;
    EXPECT_NEAR(Sun.light_color.y, 0.5f * r.factor, 1e-5f) << r.d;
  }
  GetCameraControl().cinematic = true; // a cutscene's camera: the whole colour
  t.update();
  EXPECT_EQ(Sun.light_color, t.sunColor);
}

TEST_F(WorldTimeTest, SunDirectionFromTheHour) {
  t.secondsOfDay = 12 * 3600;
  t.update();
  t.setDayNight(WorldTime::DAY);
  // Noon: straight up before the turn about the vertical axis.
  EXPECT_NEAR(Sun.pos.y, 1, 1e-5f);
  t.secondsOfDay = 18 * 3600;
  t.speed = 0;
  t.update(); // 18:00 is day already: the hours are taken by setDayNight
  t.setDayNight(WorldTime::DAY);
  const Vec d = Vec(-1, 0.4f, 0) / std::sqrt(1.16f);
  // (x, y, 0) turned by 3 pi / 4 about y.
  EXPECT_NEAR(Sun.pos.y, d.y, 1e-5f);
  EXPECT_NEAR(Vec2(Sun.pos.x, Sun.pos.z).length(), std::fabs(d.x), 1e-5f);
}

TEST_F(WorldTimeTest, ClockTextAtTheEdgeHours) {
  const struct {
    Int h, m;
    const char *start, *suffix;
  } rows[] = {{12, 5, "12:05:", "am"}, {13, 5, "1:05:", "pm"}, {0, 5, "0:05:", "am"},
              {23, 59, "11:59:", "pm"}, {7, 30, "7:30:", "am"}, {11, 0, "11:00:", "am"}};
  for (auto r : rows) {
    t.hour = r.h, t.minute = r.m;
    const std::string s = Text(t.timeText());
    EXPECT_EQ(s.rfind(r.start, 0), 0u) << s;
    EXPECT_EQ(s.substr(s.size() - 2), r.suffix) << s;
    EXPECT_EQ(s.size(), std::string(r.start).size() + 4) << "two digits of seconds: " << s;
  }
  EXPECT_FLOAT_EQ(t.clockPhase(), t.secondsOfDay / 10800);
}

TEST_F(WorldTimeTest, SavedRecordIsNineValues) {
  t.dayNight = WorldTime::NIGHT, t.day = 6, t.minute = 15, t.hour = 21, t.second = 9;
  t.minutesOfDay = 1275, t.secondsOfDay = 76509, t.hoursOfDay = 21.25f, t.speed = 3;
  File f;
  f.writeMem();
  ASSERT_TRUE(t.save(f));
  ASSERT_EQ(f.size(), 36);
  f.pos(0);
  Int i[5];
  Flt v[4];
  f.get(i, 20);
  f.get(v, 16);
  EXPECT_EQ(i[0], 1);
  EXPECT_EQ(i[1], 6);
  EXPECT_EQ(i[2], 15);
  EXPECT_EQ(i[3], 21);
  EXPECT_EQ(i[4], 9);
  EXPECT_EQ(v[1], 76509);
  EXPECT_EQ(v[3], 3);

  t.reset();
  f.pos(0);
  ASSERT_TRUE(t.load(f));
  EXPECT_EQ(t.clock().day, 6);
  EXPECT_EQ(t.dayNight, WorldTime::NIGHT);
  EXPECT_EQ(t.secondsOfDay, 76509);
  EXPECT_EQ(t.speed, 3);

  // Every cut of the record fails and changes nothing.
  for (Int n = 0; n < 36; n++) {
    File cut;
    cut.writeMem();
    f.pos(0);
    f.copy(cut, 0, null, n);
    cut.pos(0);
    t.day = 9;
    EXPECT_FALSE(t.load(cut)) << n;
    EXPECT_EQ(t.day, 9) << n;
  }
}

TEST_F(WorldTimeTest, ClockThatIsNotANumberLoadsAsTheResetClock) {
  WorldClock c;
  c.day = 2;
  c.secondsOfDay = std::numeric_limits<Flt>::quiet_NaN();
  c.speed = std::numeric_limits<Flt>::infinity();
  File f;
  f.writeMem();
  c.save(f);
  f.pos(0);
  ASSERT_TRUE(t.load(f));
  EXPECT_EQ(t.day, 2);
  EXPECT_EQ(t.secondsOfDay, 7 * 3600);
  EXPECT_EQ(t.hour, 7);
  EXPECT_EQ(t.speed, 1);
  t.update();
  EXPECT_EQ(t.dayNight, WorldTime::DAY);
}

TEST_F(WorldTimeTest, NightfallShutsEveryDoorAndLocksTheNightClosed) {
  DoorsObject& a = g.doors.New();
  DoorsObject& b = g.doors.New();
  b.nightClosed = true;
  a.open();
  b.open();
  ASSERT_TRUE(a.opened());
  t.setDayNight(WorldTime::NIGHT);
  EXPECT_FALSE(a.opened());
  EXPECT_FALSE(b.opened());
  EXPECT_FALSE(a.locked);
  EXPECT_TRUE(b.locked);
  t.setDayNight(WorldTime::DAY);
  EXPECT_FALSE(b.locked);
  EXPECT_EQ(t.dayNight, WorldTime::DAY);
  t.setDayNight(7); // any other value: nothing
  EXPECT_EQ(t.dayNight, WorldTime::DAY);
}

TEST_F(WorldTimeTest, NoPresetWhileACutsceneRuns) {
  GetCutsceneDirector().number = 5;
  env.lastPreset.clear();
  t.setDayNight(WorldTime::DAY);
  EXPECT_TRUE(env.lastPreset.is() == false);
  GetCutsceneDirector().number = 0;
}
} // namespace world_time_test
