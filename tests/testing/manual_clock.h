// Driving the platform clock by hand. Real threads are still waited for in
// real time, but only for an event and with a generous failure timeout: the
// time a test checks is the manual clock's.
#pragma once
#include <cstdint>
#include <functional>

#include "testing/wait_until.h"

namespace MVTest {
// Switches the platform clock to manual for its scope and restores the
// previous mode at the end (switching it off releases every sleeper).
// Declare threads that sleep on the clock before it, so that on an early
// return the clock lets them go before their records wait for them.
class ManualClock {
 public:
  ManualClock();
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  uint64_t ms() const; // manual milliseconds since the scope began
  void     advanceMs(uint64_t ms);

 private:
  bool     was_;
  uint64_t start_;
};

// While it lives, a thread of its own advances the manual clock 1 ms at a
// time whenever another thread sleeps on it: for calls that wait for a
// thread which sleeps on the clock, such as the shut-down of the sound
// thread (it notices a stop only when its pause ends).
class ClockPump {
 public:
  ClockPump();
  ~ClockPump();
  ClockPump(const ClockPump&) = delete;
  ClockPump& operator=(const ClockPump&) = delete;

 private:
  struct State;
  State* state_;
};

// Until at least `n` threads sleep on the manual clock.
bool WaitForSleepers(int n, int patience_ms = kPatienceMs);

// Advances the clock `step_ms` at a time until `done` holds, each step only
// once a thread sleeps on the clock, so that no step passes while the
// threads under test are still busy. False when no thread falls asleep in
// time or `done` still fails after `limit_ms` of manual time.
bool AdvanceUntil(const std::function<bool()>& done, uint64_t step_ms = 1, uint64_t limit_ms = 60000);
} // namespace MVTest
