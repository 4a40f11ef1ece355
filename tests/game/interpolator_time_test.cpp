// The time interpolator on the manual clock: the first step takes the real
// frame delta as its interval, later steps smooth it (late ones quickly,
// early ones slowly), and the fraction between steps is the time since the
// last step over the interval, never above 1.25.
#include <gtest/gtest.h>

#include <memory>

#include "base/time.h"
#include "game/interpolator_time.h"
#include "testing/manual_clock.h"

using namespace MV;

namespace interpolator_time_test {
class InterpolatorTimeTest : public testing::Test {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;

  void SetUp() override {
    clock = std::make_unique<MVTest::ManualClock>();
    Time.create();
    Time.update(); // the clock has not moved: real time 0
    Time.update(); // and a real frame delta of 0
  }
  void TearDown() override { clock.reset(); }
  // One frame of `ms` on the real clock.
  static void Frame(MVTest::ManualClock& c, uint64_t ms) {
    c.advanceMs(ms);
    Time.update();
  }
};

TEST_F(InterpolatorTimeTest, ANewOneHasNoStepAndItsFirstStepTakesTheFrameDelta) {
  InterpolatorTime t;
  EXPECT_TRUE(t.first());
  EXPECT_EQ(t(), 0);
  t.update(); // before any step: the interval is 0, nothing changes
  EXPECT_EQ(t(), 0);
  EXPECT_TRUE(t.first());

  Frame(*clock, 40);
  Frame(*clock, 70);
  t.step();
  EXPECT_FALSE(t.first());
  EXPECT_NEAR(t.interval, 0.07f, 1e-6f) << "the frame delta, not the time since start";
  EXPECT_EQ(t.lastStep, Time.realTime());
  EXPECT_EQ(t(), 0);
}

TEST_F(InterpolatorTimeTest, AStepAtTimeZeroIsNoStepAndLeavesAZeroInterval) {
  InterpolatorTime t;
  t.step(); // the clock has not moved since the timer started
  EXPECT_TRUE(t.first());
  EXPECT_EQ(t.interval, 0);
  Frame(*clock, 30);
  t.update(); // no division by the zero interval
  EXPECT_EQ(t(), 0);
}

// Step gaps after a first interval of 0.1 s and the interval each leaves.
TEST_F(InterpolatorTimeTest, LateStepsLengthenTheIntervalQuicklyAndEarlyOnesShortenItSlowly) {
  const struct {
    const char* what;
    uint64_t    gaps[5];
    Flt         intervals[5];
  } rows[] = {
      {"late by 0.1", {200}, {0.19f}},
      {"early by 0.05", {50}, {0.095f}},
      {"irregular", {200, 50, 500, 100, 10}, {0.19f, 0.176f, 0.4676f, 0.43084f, 0.388756f}},
  };
  for (const auto& r : rows) {
    InterpolatorTime t;
    Frame(*clock, 100);
    t.step();
    ASSERT_NEAR(t.interval, 0.1f, 1e-6f) << r.what;
    for (Int i = 0; i < 5 && r.gaps[i]; i++) {
      Frame(*clock, r.gaps[i]);
      t.step();
      EXPECT_NEAR(t.interval, r.intervals[i], 2e-5f) << r.what << ", step " << i;
      EXPECT_EQ(t(), 0) << "a step starts the fraction again";
    }
  }
}

TEST_F(InterpolatorTimeTest, TheFractionIsTheTimeSinceTheStepOverTheIntervalAtMostOnePointTwoFive) {
  InterpolatorTime t;
  Frame(*clock, 200);
  t.step(); // interval 0.2
  const struct {
    uint64_t after; // ms since the step
    Flt      fraction;
  } rows[] = {{0, 0}, {50, 0.25f}, {150, 0.75f}, {200, 1}, {250, 1.25f}, {300, 1.25f}, {500, 1.25f}};
  uint64_t at = 0;
  for (const auto& r : rows) {
    Frame(*clock, r.after - at);
    at = r.after;
    t.update();
    EXPECT_NEAR(t(), r.fraction, 1e-5f) << r.after << " ms after the step";
  }
  EXPECT_NEAR(t.interval, 0.2f, 1e-6f) << "updates leave the interval";
}
} // namespace interpolator_time_test
