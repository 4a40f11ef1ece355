// The one platform clock: performance counter, millisecond tick and calendar
// time. Real by default; tests switch it to manual and advance it by hand.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform {
constexpr uint64_t PerfFrequency = 1000000000; // counter ticks per second

uint64_t PerfCounter();  // monotonic nanoseconds
uint32_t TickCount();    // milliseconds, wrapping at 2^32 like the system tick

struct SystemTime {
  int year = 0, month = 0, day = 0; // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 0;                // 0 = Sunday
};
SystemTime UtcNow();
SystemTime LocalNow();
// Conversions between the local zone and UTC for a given calendar time;
// false for a time the system cannot represent.
bool LocalToUtc(const SystemTime& local, SystemTime& utc);
bool UtcToLocal(const SystemTime& utc, SystemTime& local);

// Manual clock: PerfCounter and TickCount stand still until ClockAdvance;
// calendar time is the wall time set with ClockSetWall plus the advances.
// Switching it off releases every thread asleep on it at once.
void ClockManual(bool on);
bool ClockIsManual();
// Returns only after every sleeper it woke has looked at the new time, so
// that ClockSleepers() then counts exactly the ones whose time has not come.
void ClockAdvance(uint64_t nanoseconds);
void ClockSetWall(int64_t unix_seconds);

// Sleeps on this clock: real mode sleeps the real time; manual mode blocks
// until the counter has been advanced by `milliseconds`. 0 returns at once.
void ClockSleep(uint32_t milliseconds);
// Blocks on `cv` (its mutex held through `lock`, also on return) until
// `done()` holds or `milliseconds` have passed on this clock; returns done().
// Whoever makes done() true notifies `cv`. In manual mode the waiter counts
// as a sleeper, and nothing may hold its mutex while calling ClockAdvance or
// ClockManual.
bool ClockWaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint32_t milliseconds,
                  const std::function<bool()>& done);
// Threads now blocked in ClockSleep or ClockWaitFor on the manual clock.
int ClockSleepers();
// The thread a driver steps the manual clock for (a run harness's frame
// thread); a default id clears it. The other threads an advance wakes (a
// sound tick, a rest that ends) do their work before it goes on: once its
// own time has come it waits until each of them sleeps on the clock again or
// has ended, so that their work falls between its steps the same way in
// every run, however they are scheduled.
void ClockSetDriven(std::thread::id thread);
// Waits until every thread the clock woke (but the driven one) sleeps on it
// again or has ended; for the driver after its own advance. False when that
// took longer than `real_limit_ms` of real time (a woken thread blocked on
// something else), which ends the wait.
bool ClockAwaitWoken(uint32_t real_limit_ms);
// Whether that thread is one of them (a driver that steps the clock only
// while the thread it drives waits).
bool ClockSleeps(std::thread::id thread);
} // namespace Platform
