// A test on the manual clock whose frames are exactly 1/64 s of game time
// (exact in binary, so timers reach their ends on the frame the arithmetic
// says): Step() advances the clock one frame and updates the time. And the
// game time started anew on a test's own manual clock.
#pragma once
#include <gtest/gtest.h>

#include "base/time.h"
#include "platform/clock.h"
#include "testing/manual_clock.h"

namespace VedrinTest {
// Game time from 0 at speed 1, unsmoothed, with a first frame of firstMs.
inline void RestartGameTime(MVTest::ManualClock& clock, uint64_t firstMs) {
  MV::Time = MV::TimeClass();
  MV::Time.create();
  MV::Time.smooth(MV::SV_NONE);
  MV::Time.speed(1);
  MV::Time.update();
  clock.advanceMs(firstMs);
  MV::Time.update();
}

class ManualFrames : public testing::Test {
 protected:
  static constexpr MV::Flt FRAME = 1.0f / 64;

  void SetUp() override {
    Platform::ClockManual(true);
    MV::Time.create();
    MV::Time.smooth(MV::SV_NONE);
    // The first update after a moment only starts the count (an update at
    // time 0 would start it again).
    Platform::ClockAdvance(15625000);
    MV::Time.update();
    Step();
  }
  void TearDown() override { Platform::ClockManual(false); }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; i++) {
      Platform::ClockAdvance(15625000); // 1/64 s
      MV::Time.update();
    }
  }
};
} // namespace VedrinTest
