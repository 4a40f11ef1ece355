#include "platform/clock.h"

#include <atomic>
#include <ctime>

namespace Platform {
static std::atomic<bool> manual{false};
static std::atomic<uint64_t> manual_ns{0};
static std::atomic<int64_t> manual_wall{0}; // unix seconds at manual_ns 0

static uint64_t Real(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

uint64_t PerfCounter() { return manual ? manual_ns.load() : Real(CLOCK_MONOTONIC); }
uint32_t TickCount() { return uint32_t(PerfCounter() / 1000000ull); }

void ClockManual(bool on) {
  if (on && !manual) {
    manual_ns = Real(CLOCK_MONOTONIC);
    manual_wall = int64_t(Real(CLOCK_REALTIME) / 1000000000ull) - int64_t(manual_ns / 1000000000ull);
  }
  manual = on;
}
bool ClockIsManual() { return manual; }
void ClockAdvance(uint64_t ns) { manual_ns += ns; }
void ClockSetWall(int64_t unix_seconds) { manual_wall = unix_seconds - int64_t(manual_ns / 1000000000ull); }

static void WallNow(time_t& sec, int& ms) {
  if (manual) {
    uint64_t ns = manual_ns;
    sec = time_t(manual_wall + int64_t(ns / 1000000000ull));
    ms = int(ns / 1000000ull % 1000);
  } else {
    uint64_t ns = Real(CLOCK_REALTIME);
    sec = time_t(ns / 1000000000ull);
    ms = int(ns / 1000000ull % 1000);
  }
}

static SystemTime FromTm(const tm& t, int ms) {
  SystemTime s;
  s.year = t.tm_year + 1900; s.month = t.tm_mon + 1; s.day = t.tm_mday;
  s.hour = t.tm_hour; s.minute = t.tm_min; s.second = t.tm_sec; s.millisecond = ms;
  s.dayOfWeek = t.tm_wday;
  return s;
}

static tm ToTm(const SystemTime& s) {
  tm t{};
  t.tm_year = s.year - 1900; t.tm_mon = s.month - 1; t.tm_mday = s.day;
  t.tm_hour = s.hour; t.tm_min = s.minute; t.tm_sec = s.second; t.tm_isdst = -1;
  return t;
}

SystemTime UtcNow() {
  time_t sec; int ms; WallNow(sec, ms);
  tm t; gmtime_r(&sec, &t);
  return FromTm(t, ms);
}

SystemTime LocalNow() {
  time_t sec; int ms; WallNow(sec, ms);
  tm t; localtime_r(&sec, &t);
  return FromTm(t, ms);
}

bool LocalToUtc(const SystemTime& local, SystemTime& utc) {
  tm t = ToTm(local);
  time_t sec = mktime(&t);
  if (sec == time_t(-1) && !(local.year == 1969 && local.month == 12 && local.day == 31)) return false;
  tm u;
  if (!gmtime_r(&sec, &u)) return false;
  utc = FromTm(u, local.millisecond);
  return true;
}

bool UtcToLocal(const SystemTime& utc, SystemTime& local) {
  tm t = ToTm(utc);
  t.tm_isdst = 0;
  time_t sec = timegm(&t);
  tm l;
  if (!localtime_r(&sec, &l)) return false;
  local = FromTm(l, utc.millisecond);
  return true;
}
} // namespace Platform
