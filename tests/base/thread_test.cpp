#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "base/time.h"

using namespace MV;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {
long long MsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

struct Probe {
  std::atomic<int>              calls{0};
  int                           workMs = 0;
  int                           stopAfter = -1; // calls after which func returns false
  std::mutex                    m;
  std::vector<Clock::time_point> starts;
};

Bool Work(Thread& t) {
  Probe& p = *static_cast<Probe*>(t.user);
  {
    std::lock_guard<std::mutex> l(p.m);
    p.starts.push_back(Clock::now());
  }
  int n = ++p.calls;
  if (p.workMs) std::this_thread::sleep_for(std::chrono::milliseconds(p.workMs));
  return p.stopAfter < 0 || n < p.stopAfter;
}

// Mean interval between the starts of consecutive calls.
double MeanInterval(Probe& p) {
  std::lock_guard<std::mutex> l(p.m);
  if (p.starts.size() < 2) return 0;
  return std::chrono::duration<double, std::milli>(p.starts.back() - p.starts.front()).count() /
         double(p.starts.size() - 1);
}

TEST(Thread, DefaultIsEmptyAndControlsDoNothing) {
  Thread t;
  EXPECT_FALSE(t.created());
  EXPECT_FALSE(t.active());
  EXPECT_FALSE(t.wantToStop());
  EXPECT_TRUE(t.wait(-1));
  t.pause();
  t.resume();
  t.stop();
  t.priority(1); // no thread: not stored
  EXPECT_EQ(t.priority(), 0);
  t.kill();
  t.del();
}

TEST(Thread, NullFunctionCreatesNothingAndSucceeds) {
  Thread t;
  EXPECT_TRUE(t.create(null));
  EXPECT_FALSE(t.created());
}

TEST(Thread, FunctionReturningFalseRunsOnce) {
  Probe p;
  p.stopAfter = 1;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 0, &p));
  EXPECT_TRUE(t.created());
  EXPECT_TRUE(t.wait(-1));
  EXPECT_FALSE(t.active());
  EXPECT_TRUE(t.created()); // keeps its handle until del
  EXPECT_EQ(p.calls.load(), 1);
  t.del();
  EXPECT_FALSE(t.created());
  EXPECT_EQ(t.user, nullptr);
}

TEST(Thread, PeriodSpacesTheStartsOfCalls) {
  Probe p;
  p.workMs = 10;
  p.stopAfter = 8;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 50, 0, &p));
  ASSERT_TRUE(t.wait(5000));
  double mean = MeanInterval(p);
  EXPECT_GT(mean, 45);
  EXPECT_LT(mean, 100);
}

TEST(Thread, CallLongerThanThePeriodIsFollowedAtOnce) {
  Probe p;
  p.workMs = 80;
  p.stopAfter = 4;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 50, 0, &p));
  ASSERT_TRUE(t.wait(5000));
  double mean = MeanInterval(p);
  EXPECT_GE(mean, 78);
  EXPECT_LT(mean, 130);
}

TEST(Thread, SleepIsAMinimumAfterEachCall) {
  Probe p;
  p.stopAfter = 5;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 30, &p));
  ASSERT_TRUE(t.wait(5000));
  EXPECT_GE(MeanInterval(p), 29);
  EXPECT_LT(MeanInterval(p), 100);
}

TEST(Thread, NegativeSleepKeepsThePeriod) {
  Probe p;
  p.stopAfter = 5;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 40, -5, &p));
  ASSERT_TRUE(t.wait(5000));
  EXPECT_GE(MeanInterval(p), 35);
}

TEST(Thread, NoPeriodNoSleepCallsBackToBack) {
  Probe p;
  p.stopAfter = 1000;
  Thread t;
  auto t0 = Clock::now();
  ASSERT_TRUE(t.create(Work, 0, 0, 0, &p));
  ASSERT_TRUE(t.wait(5000));
  EXPECT_EQ(p.calls.load(), 1000);
  EXPECT_LT(MsSince(t0), 1000);
}

TEST(Thread, StopDuringALongPauseEndsWithinAbout100ms) {
  Probe p;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 1000, &p));
  while (p.calls == 0) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms); // now inside the pause
  auto t0 = Clock::now();
  t.stop();
  EXPECT_TRUE(t.wantToStop());
  EXPECT_TRUE(t.wait(2000));
  EXPECT_LT(MsSince(t0), 300); // noticed within a 100 ms slice, not after the 1 s pause
  EXPECT_EQ(p.calls.load(), 1);
}

TEST(Thread, WaitTimesOutWhileTheThreadRuns) {
  Probe p;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 5, &p));
  auto t0 = Clock::now();
  EXPECT_FALSE(t.wait(50));
  EXPECT_GE(MsSince(t0), 45);
  EXPECT_TRUE(t.active());
  t.del();
  EXPECT_FALSE(t.created());
}

TEST(Thread, PauseStopsCallsUntilResume) {
  Probe p;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 2, &p));
  while (p.calls < 3) std::this_thread::sleep_for(1ms);
  t.pause();
  std::this_thread::sleep_for(30ms); // takes effect before the next call
  int paused_at = p.calls;
  std::this_thread::sleep_for(80ms);
  EXPECT_EQ(p.calls.load(), paused_at);
  t.resume();
  std::this_thread::sleep_for(50ms);
  EXPECT_GT(p.calls.load(), paused_at);
  t.del();
}

TEST(Thread, CreatedPausedRunsNothingUntilResumed) {
  Probe p;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 1, &p, true));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(p.calls.load(), 0);
  EXPECT_TRUE(t.active());
  t.resume();
  while (p.calls == 0) std::this_thread::sleep_for(1ms);
  t.del();
}

TEST(Thread, StopOfAPausedThreadEndsItWithoutAnotherCall) {
  Probe p;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 1, &p, true));
  t.stop();
  EXPECT_TRUE(t.wait(1000));
  EXPECT_EQ(p.calls.load(), 0);
}

TEST(Thread, WaitResumesAPausedThread) {
  Probe p;
  p.stopAfter = 2;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 0, &p, true));
  EXPECT_TRUE(t.wait(2000));
  EXPECT_EQ(p.calls.load(), 2);
}

TEST(Thread, PriorityIsClampedAndStoredOnlyOnChange) {
  Probe p;
  Thread t;
  ASSERT_TRUE(t.create(Work, -1, 0, 5, &p));
  EXPECT_EQ(t.priority(), -1);
  t.priority(-7);
  EXPECT_EQ(t.priority(), -2);
  t.priority(5);
  EXPECT_EQ(t.priority(), 2);
  t.priority(2);
  EXPECT_EQ(t.priority(), 2);
  t.del();
  EXPECT_EQ(t.priority(), 0);
}

TEST(Thread, CreateReplacesAPreviousThread) {
  Probe a, b;
  b.stopAfter = 1;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 1, &a));
  while (a.calls == 0) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(t.create(Work, 0, 0, 0, &b));
  int a_calls = a.calls;
  EXPECT_TRUE(t.wait(1000));
  EXPECT_EQ(b.calls.load(), 1);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(a.calls.load(), a_calls); // the first thread was ended
}

TEST(Thread, FunctionSeesWantToStopDuringLongWork) {
  struct S {
    std::atomic<bool> saw{false};
  } s;
  Thread t;
  ASSERT_TRUE(t.create(
      [](Thread& th) {
        while (!th.wantToStop()) std::this_thread::sleep_for(1ms);
        static_cast<S*>(th.user)->saw = true;
        return true;
      },
      0, 0, 0, &s));
  std::this_thread::sleep_for(20ms);
  auto t0 = Clock::now();
  t.del();
  EXPECT_TRUE(s.saw.load());
  EXPECT_LT(MsSince(t0), 500);
}

TEST(Thread, ThreadMayDeleteItsOwnRecord) {
  struct S {
    Thread            t;
    std::atomic<int>  calls{0};
  };
  S* s = new S;
  ASSERT_TRUE(s->t.create(
      [](Thread& th) {
        S& self = *static_cast<S*>(th.user);
        self.calls++;
        th.del(); // from its own thread: no wait for itself
        return true;
      },
      0, 0, 0, s));
  for (int i = 0; i < 1000 && s->t.created(); i++) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(s->t.created());
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(s->calls.load(), 1);
  delete s;
}

TEST(Thread, KillDetachesAThreadThatDoesNotStop) {
  static std::atomic<bool> release{false};
  static std::atomic<bool> finished{false};
  release = false;
  finished = false;
  {
    Thread t;
    ASSERT_TRUE(t.create([](Thread&) {
      while (!release) std::this_thread::sleep_for(1ms); // ignores stop requests
      finished = true;
      return true;
    }));
    std::this_thread::sleep_for(10ms);
    testing::internal::CaptureStderr();
    auto t0 = Clock::now();
    t.kill();
    long long ms = MsSince(t0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(t.created());
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 4000);
    EXPECT_NE(err.find("detached"), std::string::npos);
  } // the record is gone; the detached thread must not need it any more
  release = true;
  for (int i = 0; i < 2000 && !finished; i++) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(finished.load());
  std::this_thread::sleep_for(20ms); // it ends on its own without touching the record
}

TEST(TimeWait, SleepsAndReturnsAtOnceForZero) {
  auto t0 = Clock::now();
  Time.wait(0);
  Time.wait(-5);
  EXPECT_LT(MsSince(t0), 5);
  t0 = Clock::now();
  Time.wait(30);
  EXPECT_GE(MsSince(t0), 29);
}
} // namespace

#include <fstream>

#include "base/str.h"

namespace {
std::string CommOf(UInt tid) {
  std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/comm");
  std::string s;
  std::getline(f, s);
  return s;
}

TEST(SetThreadName, NamesTheThreadById) {
  static std::atomic<UInt> tid{0};
  static std::atomic<bool> named{false};
  tid = 0;
  named = false;
  Thread t;
  ASSERT_TRUE(t.create([](Thread&) {
    tid = GetThreadId();
    while (!named) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
  }));
  while (!tid) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  SetThreadName(tid, Str8("Loader thread with a long name"));
  EXPECT_EQ(CommOf(tid), "Loader thread w"); // the system keeps 15 bytes
  SetThreadName(tid, Str8("snd"));
  EXPECT_EQ(CommOf(tid), "snd");
  named = true;
  t.del();
  SetThreadName(tid, Str8("gone")); // no such thread any more: nothing happens
}
} // namespace

#include <sys/resource.h>
#include <unistd.h>

namespace {
// del raises a below-normal priority to normal before it waits, so a starved
// thread can finish. Lowering a nice value needs privileges.
std::atomic<int> NiceSeenAfterStop{99};

MV::Bool ReportNiceAfterStop(MV::Thread& t) {
  // One call that outlives the stop request: the routine calls nothing more
  // once a stop is asked for.
  while (!t.wantToStop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int nice = getpriority(PRIO_PROCESS, id_t(MV::GetThreadId()));
  for (int i = 0; i < 2000 && nice != 0; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    nice = getpriority(PRIO_PROCESS, id_t(MV::GetThreadId()));
  }
  NiceSeenAfterStop = nice;
  return false;
}

TEST(ThreadDelTest, RaisesBelowNormalPriorityBeforeWaiting) {
  if (geteuid() != 0) GTEST_SKIP() << "raising a thread's priority needs privileges";
  MV::Thread t;
  ASSERT_TRUE(t.create(ReportNiceAfterStop, -1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(getpriority(PRIO_PROCESS, id_t(0)), -100); // the process itself is untouched
  t.del();
  EXPECT_EQ(NiceSeenAfterStop.load(), 0);
}
} // namespace

namespace {
// The priority reaches the system thread as its nice value (-2 → 10, -1 → 5,
// 2 → -10), only when it changes and only while the thread runs.
std::atomic<MV::UInt> PriorityThreadId{0};

TEST(ThreadPriority, IsAppliedOnlyWhenItChangesOnARunningThread) {
  PriorityThreadId = 0;
  MV::Thread t;
  ASSERT_TRUE(t.create(
      [](MV::Thread&) {
        PriorityThreadId = MV::GetThreadId();
        return true;
      },
      0, 0, 5));
  while (!PriorityThreadId) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  id_t tid = id_t(PriorityThreadId.load());
  auto nice = [tid] { return getpriority(PRIO_PROCESS, tid); };
  if (nice() > 5) GTEST_SKIP() << "the process already runs below the tested priorities";

  t.priority(-1);
  EXPECT_EQ(nice(), 5);
  t.priority(-7); // clamped to -2
  EXPECT_EQ(t.priority(), -2);
  EXPECT_EQ(nice(), 10);
  ASSERT_EQ(setpriority(PRIO_PROCESS, tid, 12), 0); // changed behind the record's back
  t.priority(-2); // the stored value: nothing is applied
  EXPECT_EQ(nice(), 12);
  if (geteuid() == 0) {
    t.priority(5); // clamped to 2; raising needs privileges
    EXPECT_EQ(t.priority(), 2);
    EXPECT_EQ(nice(), -10);
  }

  Int before = t.priority();
  t.stop();
  ASSERT_TRUE(t.wait(2000));
  EXPECT_TRUE(t.created());
  t.priority(before == 1 ? 0 : 1); // ended: neither stored nor applied
  EXPECT_EQ(t.priority(), before);
  t.del();
}
} // namespace
