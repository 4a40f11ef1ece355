#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "base/thread_id.h"
#include "base/time.h"
#include "platform/clock.h"
#include "testing/manual_clock.h"
#include "testing/thread_state.h"

using namespace MV;
using namespace std::chrono_literals;
using MVTest::AdvanceUntil;
using MVTest::kPatienceMs;
using MVTest::WaitForSleepers;
using MVTest::WaitUntil;

namespace {
// Raises its flag when the thread that last set it ends: thread-local
// objects are destroyed after the thread's routine has returned.
struct EndMarker {
  std::atomic<bool>* flag = nullptr;
  ~EndMarker() {
    if (flag) *flag = true;
  }
};
thread_local EndMarker ThreadEnd;

struct Probe {
  std::atomic<int>  calls{0};
  int               workMs = 0;     // each call takes this long on the platform clock
  int               stopAfter = -1; // calls after which func returns false
  std::atomic<UInt> tid{0};
  std::atomic<bool> ended{false};
  std::mutex        m;
  std::vector<UInt> starts; // Time.curTimeMs() at the start of each call

  std::vector<UInt> startTimes() {
    std::lock_guard<std::mutex> l(m);
    return starts;
  }
};

Bool Work(Thread& t) {
  Probe& p = *static_cast<Probe*>(t.user);
  p.tid = GetThreadId();
  ThreadEnd.flag = &p.ended;
  {
    std::lock_guard<std::mutex> l(p.m);
    p.starts.push_back(Time.curTimeMs());
  }
  int n = ++p.calls;
  Time.wait(p.workMs);
  return p.stopAfter < 0 || n < p.stopAfter;
}

// A thread asleep on the manual clock notices a stop only when its sleep ends.
void StopOnTheClock(Thread& t) {
  t.stop();
  EXPECT_TRUE(AdvanceUntil([&t] { return !t.active(); }, 100));
  t.del();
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

// On the manual clock the spacing of the calls is exact: the clock moves only
// while the thread sleeps on it, 5 ms at a time.
TEST(Thread, PeriodAndSleepSpaceTheStartsOfCalls) {
  struct Case {
    const char* what;
    UInt        period;
    Int         sleep;
    int         workMs;
    UInt        spacing;
  } cases[] = {
      {"the period spaces the starts of calls", 50, 0, 10, 50},
      {"a call longer than the period is followed at once", 50, 0, 80, 80},
      {"the sleep is a minimum pause after each call", 0, 30, 0, 30},
      {"the sleep comes after the call's own time", 0, 30, 10, 40},
      {"a sleep longer than the rest of the period wins", 50, 45, 10, 55},
      {"a sleep shorter than the rest of the period leaves it", 50, 20, 10, 50},
      {"a negative sleep keeps the period", 40, -5, 0, 40},
      {"a negative sleep is no pause", 0, -5, 10, 10},
      {"a pause longer than one slice is whole", 0, 250, 0, 250},
      {"a period longer than one slice is whole", 150, 0, 20, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe p;
    p.workMs = c.workMs;
    p.stopAfter = 5;
    Thread              t;
    MVTest::ManualClock clock;
    ASSERT_TRUE(t.create(Work, 0, c.period, c.sleep, &p));
    ASSERT_TRUE(AdvanceUntil([&] { return !t.active(); }, 5));
    std::vector<UInt> starts = p.startTimes();
    ASSERT_EQ(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); i++) EXPECT_EQ(starts[i] - starts[i - 1], c.spacing) << "call " << i;
  }
}

TEST(Thread, NoPeriodNoSleepCallsBackToBack) {
  Probe p;
  p.stopAfter = 1000;
  Thread              t;
  MVTest::ManualClock clock; // never advanced: any pause would block for good
  ASSERT_TRUE(t.create(Work, 0, 0, 0, &p));
  ASSERT_TRUE(t.wait(kPatienceMs));
  EXPECT_EQ(p.calls.load(), 1000);
}

TEST(Thread, StopDuringALongPauseIsNoticedAtTheNext100msSlice) {
  Probe p;
  Thread              t;
  MVTest::ManualClock clock;
  ASSERT_TRUE(t.create(Work, 0, 0, 1000, &p));
  ASSERT_TRUE(WaitForSleepers(1)); // in the pause after the first call
  clock.advanceMs(30);
  t.stop();
  EXPECT_TRUE(t.wantToStop());
  clock.advanceMs(69);
  EXPECT_EQ(Platform::ClockSleepers(), 1); // still in the first slice
  EXPECT_TRUE(t.active());
  clock.advanceMs(1); // the slice ends, not the 1 s pause
  EXPECT_TRUE(t.wait(kPatienceMs));
  EXPECT_EQ(p.calls.load(), 1);
}

TEST(Thread, WaitTimesOutWhileTheThreadRuns) {
  Probe p;
  Thread              t;
  MVTest::ManualClock clock;
  ASSERT_TRUE(t.create(Work, 0, 0, 5, &p));
  ASSERT_TRUE(WaitForSleepers(1)); // and it sleeps until the clock moves
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(t.wait(50));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 50ms);
  EXPECT_TRUE(t.active());
  StopOnTheClock(t);
  EXPECT_FALSE(t.created());
}

TEST(Thread, PauseStopsCallsUntilResume) {
  Probe p;
  Thread              t;
  MVTest::ManualClock clock;
  ASSERT_TRUE(t.create(Work, 0, 0, 2, &p));
  ASSERT_TRUE(AdvanceUntil([&] { return p.calls >= 3; }));
  ASSERT_TRUE(WaitForSleepers(1)); // in the pause after a call
  int paused_at = p.calls;
  t.pause();
  clock.advanceMs(2); // the pause ends; the pause request takes effect before the next call
  ASSERT_TRUE(MVTest::WaitUntilBlocked(p.tid));
  EXPECT_EQ(Platform::ClockSleepers(), 0); // not back in a pause: suspended
  EXPECT_EQ(p.calls.load(), paused_at);
  EXPECT_TRUE(t.active());
  t.resume();
  EXPECT_TRUE(WaitUntil([&] { return p.calls > paused_at; }));
  StopOnTheClock(t);
}

TEST(Thread, CreatedPausedRunsNothingUntilResumed) {
  Probe p;
  Thread             t;
  std::set<uint32_t> before = MVTest::ThreadIds();
  ASSERT_TRUE(t.create(Work, 0, 0, 1, &p, true));
  std::vector<uint32_t> fresh;
  for (uint32_t id : MVTest::ThreadIds())
    if (!before.count(id)) fresh.push_back(id);
  ASSERT_EQ(fresh.size(), 1u);
  ASSERT_TRUE(MVTest::WaitUntilBlocked(fresh[0]));
  EXPECT_EQ(p.calls.load(), 0);
  EXPECT_TRUE(t.active());
  t.resume();
  EXPECT_TRUE(WaitUntil([&] { return p.calls > 0; }));
  EXPECT_EQ(p.tid.load(), fresh[0]);
  t.del();
}

TEST(Thread, StopOfAPausedThreadEndsItWithoutAnotherCall) {
  Probe p;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 1, &p, true));
  t.stop();
  EXPECT_TRUE(t.wait(kPatienceMs));
  EXPECT_EQ(p.calls.load(), 0);
}

TEST(Thread, WaitResumesAPausedThread) {
  Probe p;
  p.stopAfter = 2;
  Thread t;
  ASSERT_TRUE(t.create(Work, 0, 0, 0, &p, true));
  EXPECT_TRUE(t.wait(kPatienceMs));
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
  ASSERT_TRUE(WaitUntil([&] { return a.calls > 0; }));
  ASSERT_TRUE(t.create(Work, 0, 0, 0, &b));
  EXPECT_TRUE(a.ended.load()); // the first thread was ended before the second began
  int a_calls = a.calls;
  EXPECT_TRUE(t.wait(kPatienceMs));
  EXPECT_EQ(b.calls.load(), 1);
  EXPECT_EQ(a.calls.load(), a_calls);
}

TEST(Thread, FunctionSeesWantToStopDuringLongWork) {
  struct S {
    std::atomic<bool> working{false}, saw{false};
  } s;
  Thread t;
  ASSERT_TRUE(t.create(
      [](Thread& th) {
        S& s = *static_cast<S*>(th.user);
        s.working = true;
        while (!th.wantToStop()) std::this_thread::sleep_for(1ms);
        s.saw = true;
        return true;
      },
      0, 0, 0, &s));
  ASSERT_TRUE(WaitUntil([&] { return s.working.load(); }));
  t.del();
  EXPECT_TRUE(s.saw.load());
}

TEST(Thread, ThreadMayDeleteItsOwnRecord) {
  struct S {
    Thread            t;
    std::atomic<int>  calls{0};
    std::atomic<bool> ended{false};
  };
  S* s = new S;
  ASSERT_TRUE(s->t.create(
      [](Thread& th) {
        S& self = *static_cast<S*>(th.user);
        ThreadEnd.flag = &self.ended;
        self.calls++;
        th.del(); // from its own thread: no wait for itself
        return true;
      },
      0, 0, 0, s));
  ASSERT_TRUE(WaitUntil([&] { return s->ended.load(); }));
  EXPECT_FALSE(s->t.created());
  EXPECT_EQ(s->calls.load(), 1);
  delete s;
}

// A thread that ignores stop requests until it is released.
std::atomic<bool> Release{false}, Stubborn{false}, StubbornEnded{false};
Bool IgnoresStop(Thread&) {
  ThreadEnd.flag = &StubbornEnded;
  Stubborn = true;
  while (!Release) std::this_thread::sleep_for(1ms);
  return true;
}

// kill() waits 2 s of the platform clock for the thread to stop; on the
// manual clock that time passes only as the test advances it.
TEST(Thread, KillDetachesAThreadThatDoesNotStopWithinItsWait) {
  Release = false;
  Stubborn = false;
  StubbornEnded = false;
  {
    Thread              t;
    MVTest::ManualClock clock;
    ASSERT_TRUE(t.create(IgnoresStop));
    ASSERT_TRUE(WaitUntil([] { return Stubborn.load(); }));
    testing::internal::CaptureStderr();
    std::atomic<bool> killed{false};
    std::thread       killer([&] {
      t.kill();
      killed = true;
    });
    EXPECT_TRUE(WaitForSleepers(1)); // kill waits on the clock
    clock.advanceMs(1999);
    EXPECT_EQ(Platform::ClockSleepers(), 1);
    EXPECT_FALSE(killed.load());
    clock.advanceMs(1);
    killer.join();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(t.created());
    EXPECT_NE(err.find("did not stop within 2000 ms; detached"), std::string::npos) << err;
    EXPECT_FALSE(StubbornEnded.load());
  } // the record is gone; the detached thread must not need it any more
  Release = true;
  EXPECT_TRUE(WaitUntil([] { return StubbornEnded.load(); })); // it ends on its own
}

TEST(Thread, KillJoinsAThreadThatStopsWithinItsWait) {
  Release = false;
  Stubborn = false;
  StubbornEnded = false;
  Thread              t;
  MVTest::ManualClock clock;
  ASSERT_TRUE(t.create(IgnoresStop));
  ASSERT_TRUE(WaitUntil([] { return Stubborn.load(); }));
  testing::internal::CaptureStderr();
  std::atomic<bool> killed{false};
  std::thread       killer([&] {
    t.kill();
    killed = true;
  });
  EXPECT_TRUE(WaitForSleepers(1));
  clock.advanceMs(1500);
  Release = true; // it stops half a second before the time is up
  killer.join();
  EXPECT_TRUE(StubbornEnded.load()); // joined: ended before kill returned
  EXPECT_EQ(clock.ms(), 1500u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(t.created());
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
  ASSERT_TRUE(MVTest::WaitUntil([] { return tid != 0; }));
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
std::atomic<bool> ReportingNice{false};

MV::Bool ReportNiceAfterStop(MV::Thread& t) {
  // One call that outlives the stop request: the routine calls nothing more
  // once a stop is asked for.
  ReportingNice = true;
  while (!t.wantToStop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int nice = 99;
  MVTest::WaitUntil([&nice] { // del raises it right after the stop request
    nice = getpriority(PRIO_PROCESS, id_t(MV::GetThreadId()));
    return nice == 0;
  });
  NiceSeenAfterStop = nice;
  return false;
}

TEST(ThreadDelTest, RaisesBelowNormalPriorityBeforeWaiting) {
  if (geteuid() != 0) GTEST_SKIP() << "raising a thread's priority needs privileges";
  MV::Thread t;
  ReportingNice = false;
  ASSERT_TRUE(t.create(ReportNiceAfterStop, -1));
  ASSERT_TRUE(MVTest::WaitUntil([] { return ReportingNice.load(); })); // the call is under way before the stop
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
  ASSERT_TRUE(MVTest::WaitUntil([] { return PriorityThreadId != 0; }));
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
  ASSERT_TRUE(t.wait(MVTest::kPatienceMs));
  EXPECT_TRUE(t.created());
  t.priority(before == 1 ? 0 : 1); // ended: neither stored nor applied
  EXPECT_EQ(t.priority(), before);
  t.del();
}
} // namespace
