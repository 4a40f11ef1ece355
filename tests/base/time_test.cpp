/*
 * Checks frame timing, sleeping, value smoothing and event tests. The TimeClass tests run on a
 * manual clock: they advance it by exact amounts, call update to turn the advance into a frame,
 * then read the real, application and speed-scaled times. A fixture supplies that clock and a
 * counting sound hook, which it removes after each test. Sleeping is tested on the manual clock
 * and once in real time, while the smoothing and event tests need no clock at all.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/sound_speeds.h"
#include "base/time.h"
#include "platform/clock.h"
#include "testing/manual_clock.h"

using namespace MV;
using namespace std::chrono_literals;

namespace {
// The 64-bit type matters: 5000 * MS is 5,000,000,000, more than 32 bits can hold.
constexpr uint64_t MS = 1000000; // nanoseconds

// The hook is global state, so it is installed before each test and cleared afterwards, or later
// tests would go on counting. The counter is static because the hook captures nothing and cannot
// reach the fixture object, so SetUp has to zero it.
class TimeTest : public testing::Test {
 protected:
  void SetUp() override {
    SoundSpeedsUpdater = [] { SoundUpdates++; };
    SoundUpdates = 0;
  }
  void TearDown() override { SoundSpeedsUpdater = nullptr; }
  MVTest::ManualClock clock;
  static inline int   SoundUpdates = 0;
};

// Real time includes the first 16 ms but application time does not, so appTime stays one frame
// behind realTime from the start.
TEST_F(TimeTest, FirstUpdateCountsTheFrameButAdvancesNothing) {
  TimeClass t;
  t.create();
  EXPECT_EQ(t.speed(), 1);
  EXPECT_EQ(t.smooth(), SV_WEIGHT4);
  Platform::ClockAdvance(16 * MS);
  t.update();
  EXPECT_EQ(t.d(), 0);
  EXPECT_EQ(t.ad(), 0);
  EXPECT_EQ(t.time(), 0);
  EXPECT_EQ(t.appTime(), 0);
  EXPECT_NEAR(t.realTime(), 0.016f, 1e-6f);
  EXPECT_NEAR(t.rd(), 0.016f, 1e-6f);
  EXPECT_EQ(t.frame(), 1u);
}

// A second create (a new display or program run in the same process) starts
// the measure again: its frames are those of a fresh start, not deltas from
// the earlier start (a later test's first frames came out negative).
TEST_F(TimeTest, ASecondCreateMeasuresAsAFreshStart) {
  TimeClass t, fresh;
  t.create();
  // These long frames leave large deltas and smoothing history in t; whatever survived the second
  // create would show up against fresh.
  for (int i = 0; i < 3; i++) {
    Platform::ClockAdvance(500 * MS);
    t.update();
  }
  t.create();
  fresh.create();
  for (uint64_t ms : {16, 20, 20}) {
    Platform::ClockAdvance(ms * MS);
    t.update();
    fresh.update();
    // Both objects update at the same clock reading and do the same arithmetic, so exact equality
    // is right even for floats.
    EXPECT_EQ(t.rd(), fresh.rd()) << ms;
    EXPECT_EQ(t.realTime(), fresh.realTime()) << ms;
    EXPECT_EQ(t.ad(), fresh.ad()) << ms;
    EXPECT_EQ(t.d(), fresh.d()) << ms;
  }
  // Rules out a match in which both deltas are merely zero.
  EXPECT_GT(t.d(), 0);
}

TEST_F(TimeTest, SteadyFramesSettleOnTheFrameTimeAndSpeedScalesD) {
  TimeClass t;
  t.create();
  // Without smoothing, ad is the plain frame time and can be checked against 20 ms.
  t.smooth(SV_NONE);
  for (int i = 0; i < 5; i++) {
    Platform::ClockAdvance(20 * MS);
    t.update();
  }
  EXPECT_NEAR(t.ad(), 0.02f, 1e-5f);
  EXPECT_NEAR(t.d(), 0.02f, 1e-5f);
  EXPECT_NEAR(t.appTime(), 0.08f, 1e-5f); // the first frame adds nothing
  t.speed(0.5f);
  // Differences are taken from here because the earlier 0.08 s ran at speed 1. The ten frames
  // below add about 0.2 s to appTime and 0.1 s to time.
  Flt app0 = t.appTime(), time0 = t.time();
  for (int i = 0; i < 10; i++) {
    Platform::ClockAdvance(20 * MS);
    t.update();
  }
  EXPECT_NEAR(t.d(), t.ad() * 0.5f, 1e-7f);
  EXPECT_NEAR(t.time() - time0, (t.appTime() - app0) * 0.5f, 1e-5f);
  EXPECT_EQ(t.frame(), 15u);
}

TEST_F(TimeTest, SkipUpdateReusesThePreviousDeltaAcrossALongGap) {
  TimeClass t;
  t.create();
  t.smooth(SV_NONE);
  for (int i = 0; i < 3; i++) {
    Platform::ClockAdvance(20 * MS);
    t.update();
  }
  Flt ad = t.ad(), app = t.appTime(), real = t.realTime();
  // The 5 s gap still shows in rd and realTime, but ad repeats its 0.02 s, so appTime moves by one
  // ordinary frame instead of jumping.
  t.skipUpdate();
  Platform::ClockAdvance(5000 * MS);
  t.update();
  EXPECT_EQ(t.ad(), ad);
  EXPECT_NEAR(t.appTime() - app, ad, 1e-6f);
  EXPECT_NEAR(t.rd(), 5.0f, 1e-4f);
  EXPECT_NEAR(t.realTime() - real, 5.0f, 1e-4f);
  Platform::ClockAdvance(20 * MS); // the skip lasts one update
  t.update();
  EXPECT_NEAR(t.ad(), 0.02f, 1e-5f);
}

TEST_F(TimeTest, FpsIsSampledOncePerRealSecond) {
  TimeClass t;
  t.create();
  // Fifty frames of 16.67 ms make about 0.83 s, and the seventy after them bring the total to
  // about 2 s, enough to complete a sample. The tolerance allows for a frame falling on either
  // side of the second.
  for (int i = 0; i < 50; i++) {
    Platform::ClockAdvance(1000 * MS / 60);
    t.update();
  }
  EXPECT_EQ(t.fps(), 0); // no second completed yet
  for (int i = 0; i < 70; i++) {
    Platform::ClockAdvance(1000 * MS / 60);
    t.update();
  }
  EXPECT_NEAR(t.fps(), 60, 1.5);
}

TEST_F(TimeTest, SpeedCallsTheSoundHookOnlyOnChange) {
  TimeClass t;
  t.create();
  // The speed is already 1 after create, so this is no change.
  t.speed(1);
  EXPECT_EQ(SoundUpdates, 0);
  t.speed(0.5f);
  EXPECT_EQ(SoundUpdates, 1);
  EXPECT_EQ(t.speed(), 0.5f);
  t.speed(0.5f);
  EXPECT_EQ(SoundUpdates, 1);
  t.speed(1);
  EXPECT_EQ(SoundUpdates, 2);
  SoundSpeedsUpdater = nullptr; // no sound system: nothing to call
  t.speed(2);
  EXPECT_EQ(t.speed(), 2);
}

TEST_F(TimeTest, CurTimeMsWrapsAt32Bits) {
  uint32_t tick = Platform::TickCount();
  // The unsigned subtraction gives the forward distance to the target from any starting tick, and
  // widening it before the multiplication keeps the nanoseconds from overflowing.
  Platform::ClockAdvance(uint64_t(uint32_t(0xFFFFFFF6u - tick)) * MS); // 10 ms before the wrap
  ASSERT_EQ(Platform::TickCount(), 0xFFFFFFF6u);
  TimeClass t;
  t.create();
  Platform::ClockAdvance(25 * MS);
  // The tick has wrapped to 15, and 15 - 0xFFFFFFF6 in 32-bit arithmetic is 25, so the elapsed
  // time survives the wrap.
  EXPECT_EQ(t.curTimeMs(), 25u);
  EXPECT_NEAR(t.curTime(), 0.025f, 1e-6f);
}

TEST(TimeWait, SleepsOnThePlatformClock) {
  std::atomic<int> stage{0};
  // Declared outside the block so that the join comes after the manual clock is gone; joining
  // inside could hang on a sleeper whose clock no longer moves.
  std::thread      sleeper;
  {
    MVTest::ManualClock clock;
    sleeper = std::thread([&] {
      Time.wait(0);
      Time.wait(-5);
      stage = 1;
      Time.wait(30);
      stage = 2;
    });
    // The thread must be asleep before the clock moves, or the advance would pass before its 30 ms
    // began.
    EXPECT_TRUE(MVTest::WaitForSleepers(1));
    EXPECT_EQ(stage.load(), 1); // 0 and less returned at once, on a clock standing still
    clock.advanceMs(29);
    EXPECT_EQ(Platform::ClockSleepers(), 1);
    clock.advanceMs(1);
    EXPECT_EQ(Platform::ClockSleepers(), 0);
    // The sleeper count drops before the woken thread has stored its stage, so this waits instead
    // of checking once.
    EXPECT_TRUE(MVTest::WaitUntil([&] { return stage == 2; }));
  } // a sleeper left behind by a failure is released here
  sleeper.join();
}

TEST(TimeWait, RealSleepLastsAtLeastTheTime) {
  auto t0 = std::chrono::steady_clock::now();
  Time.wait(30);
  // Only a lower bound is checked, since a scheduler may wake the thread late.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 30ms);
}

TEST(SmoothValue, ModesGiveTheirFilters) {
  const Flt w4[4] = {1, 0.85449219f, 0.5f, 0.14355469f}; // weights by age for 4 samples
  Flt w4sum = w4[0] + w4[1] + w4[2] + w4[3];
  // Averages and weights count samples not yet seen as zero: SV_AVERAGE2 turns a first 2 into 1.
  // The limit modes pass the first value, then bound each step by the previous result: SV_LIMIT2
  // allows double or half (10, 20, 10), SV_LIMIT1_5 allows 1.5 times or 0.75 times (10, 15,
  // 11.25).
  struct Case {
    SMOOTH_VALUE_MODE mode;
    Flt               in[3];
    Flt               out[3];
  } cases[] = {
      {SV_NONE, {3, 5, 7}, {3, 5, 7}},
      {SV_AVERAGE2, {2, 4, 6}, {1, 3, 5}},
      {SV_AVERAGE4, {4, 8, 4}, {1, 3, 4}},
      {SV_AVERAGE8, {8, 8, 8}, {1, 2, 3}},
      {SV_WEIGHT2, {2, 4, 4}, {2 / 1.5f, (4 + 2 * 0.5f) / 1.5f, 4}},
      {SV_WEIGHT4, {1, 1, 2}, {1 / w4sum, (1 + w4[1]) / w4sum, (2 + w4[1] + w4[2]) / w4sum}},
      {SV_LIMIT2, {10, 100, 0}, {10, 20, 10}},
      {SV_LIMIT1_5, {10, 100, 1}, {10, 15, 11.25f}},
      {SMOOTH_VALUE_MODE(9), {10, 100, 1}, {10, 15, 11.25f}}, // above 8 acts as 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
    SmoothValue s(c.mode);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(s.update(c.in[i]), c.out[i], 1e-5f);
  }
  EXPECT_EQ(SmoothValue(SMOOTH_VALUE_MODE(200)).mode(), SV_LIMIT1_5);
}

TEST(SmoothValue, ConstantInputSettlesOnItself) {
  for (int m = SV_AVERAGE2; m <= SV_WEIGHT8; m++) {
    SmoothValue s{SMOOTH_VALUE_MODE(m)};
    Flt r = 0;
    // Eight updates fill even the longest window; with fewer, leftover zeros would pull the result
    // down.
    for (int i = 0; i < 8; i++) r = s.update(0.016f);
    EXPECT_NEAR(r, 0.016f, 1e-7f) << "mode " << m;
  }
}

TEST(SmoothValue, ModeChangeFillsTheHistoryWithItsFirstEntry) {
  SmoothValue s(SV_LIMIT2);
  s.update(6); // history[0] = 6
  s.mode(SV_AVERAGE4);
  EXPECT_EQ(s.mode(), SV_AVERAGE4);
  EXPECT_FLOAT_EQ(s.update(10), (10 + 6 + 6 + 6) / 4.0f); // pos 0 overwritten
  s.mode(SV_AVERAGE4); // unchanged: history kept
  // The result is 6. Had the repeated mode call refilled the history with its first entry, 10, it
  // would be 8.
  EXPECT_FLOAT_EQ(s.update(2), (10 + 2 + 6 + 6) / 4.0f);
}

TEST(SmoothValue, ShorterWindowAfterAModeChangeTakesTheNewSample) {
  SmoothValue s(SV_AVERAGE8);
  for (int i = 0; i < 5; i++) s.update(1); // pos 5
  s.mode(SV_AVERAGE2);
  // Position 5 lies outside a window of two, so it must be brought back in range. Otherwise the 3
  // would be missed and the average would stay 1 instead of (3 + 1) / 2.
  EXPECT_FLOAT_EQ(s.update(3), 2); // the new sample is in the window
}

TEST(Events, OccuredAndBetween) {
  // The interval includes its start but not its end: with start 1 and step 0.5, an event at 1
  // counts and one at 1.5 is left to the next frame.
  struct {
    Flt  event, start, dt;
    Bool occured;
  } occ[] = {{1, 1, 0.5f, true}, {1.5f, 1, 0.5f, false}, {1.2f, 1, 0.5f, true}, {0.99f, 1, 0.5f, false}};
  for (auto& c : occ) EXPECT_EQ(EventOccured(c.event, c.start, c.dt), c.occured) << c.event;
  // Here touching at either end is enough: for a frame from 1 to 1.1, a range ending at 1 and one
  // beginning at 1.1 both count.
  struct {
    Flt from, to, start, dt;
  } btw[] = {{0, 2, 1, 0.1f}, {0, 1, 1, 0.1f}, {1.1f, 3, 1, 0.1f}, {0, 0.9f, 1, 0.1f}, {1.2f, 3, 1, 0.1f}};
  Bool expect[] = {true, true, true, false, false};
  for (int i = 0; i < 5; i++) EXPECT_EQ(EventBetween(btw[i].from, btw[i].to, btw[i].start, btw[i].dt), expect[i]) << i;
}
} // namespace
