// The one platform clock: performance counter, millisecond tick and calendar
// time. Real by default; tests switch it to manual and advance it by hand.
#pragma once
#include <cstdint>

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
void ClockManual(bool on);
bool ClockIsManual();
void ClockAdvance(uint64_t nanoseconds);
void ClockSetWall(int64_t unix_seconds);
} // namespace Platform
