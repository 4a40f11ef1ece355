/*
 * Polls a condition with short sleeps, timed by a clock that changes of the system time do not
 * move.
 */
#include "testing/wait_until.h"

#include <chrono>
#include <thread>

namespace MVTest {
bool WaitUntil(const std::function<bool()>& cond, int patience_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
  while (!cond()) {
    // One last check, for a condition met since the previous one.
    if (std::chrono::steady_clock::now() > until) return cond();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}
} // namespace MVTest
