/*
 * Puts the platform clock under a test's control: one scope switches it to manual, a pump thread
 * can advance it, and the wait helpers tie each step to a thread that sleeps on it. One
 * millisecond is 1000000 units of the clock.
 */
#include "testing/manual_clock.h"

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace MVTest {

ManualClock::ManualClock() : was_(Platform::ClockIsManual()) {
  Platform::ClockManual(true);
  start_ = Platform::PerfCounter();
}
ManualClock::~ManualClock() { Platform::ClockManual(was_); }

uint64_t ManualClock::ms() const { return (Platform::PerfCounter() - start_) / 1000000u; }
void     ManualClock::advanceMs(uint64_t ms) { Platform::ClockAdvance(ms * 1000000u); }

struct ClockPump::State {
  std::atomic<bool> stop{false};
  std::thread       thread;
};

ClockPump::ClockPump() : state_(new State) {
  state_->thread = std::thread([s = state_] {
    while (!s->stop) {
      if (Platform::ClockSleepers() > 0) Platform::ClockAdvance(1000000u);
      else std::this_thread::yield();
    }
  });
}

ClockPump::~ClockPump() {
  state_->stop = true;
  // The thread reads stop through the same pointer, so the state can be deleted only after the
  // join.
  state_->thread.join();
  delete state_;
}

bool WaitForSleepers(int n, int patience_ms) {
  return WaitUntil([n] { return Platform::ClockSleepers() >= n; }, patience_ms);
}

bool AdvanceUntil(const std::function<bool()>& done, uint64_t step_ms, uint64_t limit_ms) {
  for (uint64_t passed = 0;; passed += step_ms) {
    if (!WaitUntil([&done] { return done() || Platform::ClockSleepers() > 0; })) return false;
    if (done()) return true;
    // Tested before the step, so the total can pass the limit: step 10 and limit 25 advance 30 ms.
    if (passed >= limit_ms) return false;
    Platform::ClockAdvance(step_ms * 1000000u);
  }
}
} // namespace MVTest
