// The platform clock.
//   counters        PerfCounter, TickCount
//   manual mode     ClockManual, ClockAdvance, ClockSetWall
//   sleeping        ClockSleep, ClockWaitFor, ClockSleepers
//   the driven thread  ClockSetDriven, ClockAwaitWoken
//   calendar time   UtcNow, LocalNow, LocalToUtc, UtcToLocal
#include <climits>
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace Platform {
// The counters are read without a lock; the mode and the manual time change
// only under State().mutex, so a sleeper reads them in order with the wake-up.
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

// ---------------------------------------------------------------------------
// Sleepers on the manual clock. Each one blocks on its own lock and condition
// variable, so that a waiter for an event can be woken by the event and by
// the clock alike. Every change of time or mode raises the generation; a
// woken sleeper acknowledges it after looking at the new time, and the change
// returns once all have, which makes tests driving the clock deterministic.
// Lock order: the clock's mutex before a sleeper's; a sleeper never holds its
// own while it takes the clock's.

namespace {
struct Sleeper {
  std::mutex*              mutex;
  std::condition_variable* cv;
  uint64_t                 deadline; // manual_ns at which its time has come
  uint64_t                 seen;     // the last generation it looked at
  std::thread::id          thread;   // who sleeps
};

struct SleepState {
  std::mutex              mutex;
  std::condition_variable acknowledged;
  std::atomic<uint64_t>   generation{0};
  int                     unacknowledged = 0; // sleepers with seen != generation
  std::vector<Sleeper*>   sleepers;
  // Threads an advance woke at their deadline that have not slept on the
  // clock again nor ended (never the driven one), and the waits for them.
  std::vector<std::thread::id> woken;
  std::condition_variable      settled;
  std::thread::id              driven;
};

// How long (real time) the driven thread waits at most for the others an
// advance woke.
constexpr uint32_t DRIVEN_WAIT_LIMIT_MS = 2000;

// Built on first use: a global's constructor may already sleep.
SleepState& State() {
  static SleepState s;
  return s;
}

// Whether this thread is in SleepState::woken; a thread that ends while it
// is leaves the list as it goes.
struct WokenMark {
  bool on = false;
  ~WokenMark();
};
thread_local WokenMark Woken;

// Under the clock's mutex.
void LeaveWoken(SleepState& st) {
  if (!Woken.on) return;
  Woken.on = false;
  st.woken.erase(std::find(st.woken.begin(), st.woken.end(), std::this_thread::get_id()));
  if (st.woken.empty()) st.settled.notify_all();
}
WokenMark::~WokenMark() {
  if (!on) return;
  SleepState&                 st = State();
  std::lock_guard<std::mutex> g(st.mutex);
  LeaveWoken(st);
}

// Under the clock's mutex: every thread the last advance woke has looked at
// the time, and none of them is still working.
bool Settled(const SleepState& st) { return st.unacknowledged == 0 && st.woken.empty(); }

// Under the clock's mutex.
void Acknowledge(SleepState& st, Sleeper& s) {
  uint64_t g = st.generation;
  if (s.seen == g) return;
  s.seen = g;
  if (--st.unacknowledged == 0) {
    st.acknowledged.notify_all();
    st.settled.notify_all();
  }
}

// Wakes every sleeper to look at a changed time or mode and waits until all
// of them have. Under the clock's mutex, held by `lock`.
void WakeSleepers(SleepState& st, std::unique_lock<std::mutex>& lock) {
  if (st.sleepers.empty()) return;
  st.generation++;
  st.unacknowledged = int(st.sleepers.size());
  // Notified under their own mutex, so that none can miss it between its
  // check and its wait; and under the clock's, so that none can leave (and
  // free its mutex) meanwhile.
  for (Sleeper* s : st.sleepers) {
    std::lock_guard<std::mutex> g(*s->mutex);
    s->cv->notify_all();
  }
  st.acknowledged.wait(lock, [&st] { return st.unacknowledged == 0; });
}

bool ManualWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t ns,
                const std::function<bool()>& done) {
  SleepState& st = State();
  Sleeper     s{lock.mutex(), &cv, 0, 0, std::this_thread::get_id()};
  bool        asleep;
  lock.unlock();
  {
    std::lock_guard<std::mutex> g(st.mutex);
    LeaveWoken(st); // asleep again: its work since the wake is done
    asleep = manual; // switched off meanwhile: released like the others
    if (asleep) {
      s.deadline = manual_ns + ns;
      s.seen = st.generation;
      st.sleepers.push_back(&s);
    }
  }
  lock.lock();
  while (asleep) {
    bool finished = done();
    if (!finished) {
      cv.wait(lock, [&] { return done() || st.generation.load() != s.seen; });
      finished = done();
    }
    lock.unlock();
    {
      std::unique_lock<std::mutex> g(st.mutex);
      Acknowledge(st, s);
      if (finished || !manual || manual_ns >= s.deadline) {
        st.sleepers.erase(std::find(st.sleepers.begin(), st.sleepers.end(), &s));
        asleep = false;
        const bool timed = !finished && manual;
        if (timed && s.thread == st.driven) {
          // The others this advance woke go first; a mode switched off or
          // a driver gone releases it at once. A woken thread blocked on
          // something else holds it up for at most a while, not for ever.
          st.settled.wait_for(g, std::chrono::milliseconds(DRIVEN_WAIT_LIMIT_MS),
                              [&st, &s] { return Settled(st) || !manual || st.driven != s.thread; });
        } else if (timed && st.driven != std::thread::id()) {
          st.woken.push_back(s.thread);
          Woken.on = true;
        }
      }
    }
    lock.lock();
  }
  return done();
}
} // namespace

void ClockManual(bool on) {
  SleepState&                  st = State();
  std::unique_lock<std::mutex> lock(st.mutex);
  if (on && !manual) {
    manual_ns = Real(CLOCK_MONOTONIC);
    manual_wall = int64_t(Real(CLOCK_REALTIME) / 1000000000ull) - int64_t(manual_ns / 1000000000ull);
  }
  manual = on;
  if (!on) {
    st.settled.notify_all();
    WakeSleepers(st, lock);
  }
}
bool ClockIsManual() { return manual; }

void ClockAdvance(uint64_t ns) {
  SleepState&                  st = State();
  std::unique_lock<std::mutex> lock(st.mutex);
  manual_ns += ns;
  WakeSleepers(st, lock);
}

void ClockSetWall(int64_t unix_seconds) { manual_wall = unix_seconds - int64_t(manual_ns / 1000000000ull); }

void ClockSleep(uint32_t ms) {
  if (ms == 0) return;
  if (!manual) {
    timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
    return;
  }
  std::mutex                   m;
  std::condition_variable      cv;
  std::unique_lock<std::mutex> lock(m);
  ManualWait(lock, cv, uint64_t(ms) * 1000000ull, [] { return false; });
}

bool ClockWaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint32_t ms,
                  const std::function<bool()>& done) {
  if (ms == 0 || !manual) return cv.wait_for(lock, std::chrono::milliseconds(ms), done);
  return ManualWait(lock, cv, uint64_t(ms) * 1000000ull, done);
}

void ClockSetDriven(std::thread::id thread) {
  SleepState&                 st = State();
  std::lock_guard<std::mutex> g(st.mutex);
  st.driven = thread;
  st.settled.notify_all();
}

bool ClockAwaitWoken(uint32_t real_limit_ms) {
  SleepState&                  st = State();
  std::unique_lock<std::mutex> lock(st.mutex);
  return st.settled.wait_for(lock, std::chrono::milliseconds(real_limit_ms),
                             [&st] { return Settled(st) || st.driven == std::thread::id() || !manual; });
}

int ClockSleepers() {
  SleepState&                 st = State();
  std::lock_guard<std::mutex> g(st.mutex);
  return int(st.sleepers.size());
}

bool ClockSleeps(std::thread::id thread) {
  SleepState&                 st = State();
  std::lock_guard<std::mutex> g(st.mutex);
  return std::any_of(st.sleepers.begin(), st.sleepers.end(), [&](const Sleeper* s) { return s->thread == thread; });
}

// ---------------------------------------------------------------------------
// Calendar time.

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

// False when the year or month cannot be moved to tm's origins (a date read
// from outside may hold any value).
static bool ToTm(const SystemTime& s, tm& t) {
  if (s.year < INT_MIN + 1900 || s.month < INT_MIN + 1) return false;
  t = tm{};
  t.tm_year = s.year - 1900; t.tm_mon = s.month - 1; t.tm_mday = s.day;
  t.tm_hour = s.hour; t.tm_min = s.minute; t.tm_sec = s.second; t.tm_isdst = -1;
  return true;
}

// A year past what SystemTime holds cannot come back.
static bool Representable(const tm& t) { return t.tm_year <= INT_MAX - 1900; }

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
  tm t;
  if (!ToTm(local, t)) return false;
  time_t sec = mktime(&t);
  if (sec == time_t(-1) && !(local.year == 1969 && local.month == 12 && local.day == 31)) return false;
  tm u;
  if (!gmtime_r(&sec, &u) || !Representable(u)) return false;
  utc = FromTm(u, local.millisecond);
  return true;
}

bool UtcToLocal(const SystemTime& utc, SystemTime& local) {
  tm t;
  if (!ToTm(utc, t)) return false;
  t.tm_isdst = 0;
  time_t sec = timegm(&t);
  tm l;
  if (!localtime_r(&sec, &l) || !Representable(l)) return false;
  local = FromTm(l, utc.millisecond);
  return true;
}
} // namespace Platform
