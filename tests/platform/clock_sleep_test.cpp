#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "testing/manual_clock.h"

namespace {
using namespace Platform;
using MVTest::WaitForSleepers;
using MVTest::WaitUntil;

// A thread that sleeps once on the platform clock and notes when it woke.
struct SleepingThread {
  explicit SleepingThread(uint32_t ms)
      : thread([this, ms] {
          ClockSleep(ms);
          wokeAt = PerfCounter();
          woke = true;
        }) {}
  ~SleepingThread() {
    if (!woke) ClockManual(false); // a test that failed early: let it go
    thread.join();
  }

  std::atomic<bool>     woke{false};
  std::atomic<uint64_t> wokeAt{0};
  std::thread           thread; // last: starts once the fields exist
};

constexpr uint64_t MS = 1000000; // nanoseconds

TEST(ClockSleep, ManualSleepWakesExactlyAtItsDeadline) {
  MVTest::ManualClock clock;
  uint64_t            start = PerfCounter();
  SleepingThread      s(100);
  ASSERT_TRUE(WaitForSleepers(1));
  clock.advanceMs(60);
  clock.advanceMs(39);
  EXPECT_EQ(ClockSleepers(), 1); // it has looked at the time and sleeps on
  EXPECT_FALSE(s.woke.load());
  clock.advanceMs(1);
  EXPECT_EQ(ClockSleepers(), 0); // gone before ClockAdvance returned
  ASSERT_TRUE(WaitUntil([&] { return s.woke.load(); }));
  EXPECT_EQ(s.wokeAt.load(), start + 100 * MS);
}

TEST(ClockSleep, TellsWhichThreadSleeps) {
  MVTest::ManualClock clock;
  SleepingThread      a(10), b(20);
  ASSERT_TRUE(WaitForSleepers(2));
  EXPECT_TRUE(ClockSleeps(a.thread.get_id()));
  EXPECT_TRUE(ClockSleeps(b.thread.get_id()));
  EXPECT_FALSE(ClockSleeps(std::this_thread::get_id()));
  clock.advanceMs(10);
  ASSERT_TRUE(WaitUntil([&] { return a.woke.load(); }));
  EXPECT_FALSE(ClockSleeps(a.thread.get_id()));
  EXPECT_TRUE(ClockSleeps(b.thread.get_id()));
  clock.advanceMs(10);
}

TEST(ClockSleep, SeveralSleepersWakeEachAtItsOwnDeadline) {
  MVTest::ManualClock clock;
  SleepingThread      a(10), b(50);
  ASSERT_TRUE(WaitForSleepers(2));
  clock.advanceMs(30);
  SleepingThread c(40); // from 30 ms: due at 70
  ASSERT_TRUE(WaitForSleepers(2));
  ASSERT_TRUE(WaitUntil([&] { return a.woke.load(); }));

  struct Step {
    uint64_t advance;
    int      asleep;
    bool     bWoke, cWoke;
  } steps[] = {{19, 2, false, false}, {1, 1, true, false}, {19, 1, true, false}, {1, 0, true, true}};
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "at " << clock.ms() + st.advance << " ms");
    clock.advanceMs(st.advance);
    EXPECT_EQ(ClockSleepers(), st.asleep);
    // Counted sleepers cannot have woken; the others wake without more time.
    if (st.bWoke) { EXPECT_TRUE(WaitUntil([&] { return b.woke.load(); })); }
    else EXPECT_FALSE(b.woke.load());
    if (st.cWoke) { EXPECT_TRUE(WaitUntil([&] { return c.woke.load(); })); }
    else EXPECT_FALSE(c.woke.load());
  }
}

TEST(ClockSleep, OneLongAdvanceWakesEverySleeperDue) {
  MVTest::ManualClock clock;
  SleepingThread      a(10), b(20), c(5000);
  ASSERT_TRUE(WaitForSleepers(3));
  clock.advanceMs(1000);
  EXPECT_EQ(ClockSleepers(), 1);
  clock.advanceMs(4000);
  EXPECT_EQ(ClockSleepers(), 0);
}

TEST(ClockSleep, SwitchingManualOffReleasesEverySleeper) {
  MVTest::ManualClock clock;
  SleepingThread      a(3600000), b(3600000); // an hour: only the release ends these
  ASSERT_TRUE(WaitForSleepers(2));
  ClockManual(false);
  EXPECT_EQ(ClockSleepers(), 0);
  EXPECT_TRUE(WaitUntil([&] { return a.woke && b.woke; }));
}

TEST(ClockSleep, ZeroReturnsAtOnceOnAStandingClock) {
  MVTest::ManualClock clock;
  SleepingThread      s(0);
  EXPECT_TRUE(WaitUntil([&] { return s.woke.load(); })); // the clock never moved
}

TEST(ClockSleep, RealSleepLastsAtLeastTheTime) {
  ASSERT_FALSE(ClockIsManual());
  auto t0 = std::chrono::steady_clock::now();
  ClockSleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(20));
}

// A waiter for an event that also gives up after a time on the clock.
struct EventWaiter {
  explicit EventWaiter(uint32_t ms)
      : thread([this, ms] {
          std::unique_lock<std::mutex> lock(mutex);
          result = ClockWaitFor(lock, cv, ms, [this] { return signalled; });
          ended = true;
        }) {}
  ~EventWaiter() {
    signal(); // ends a wait that a test failing early left behind
    thread.join();
  }
  void signal() {
    {
      std::lock_guard<std::mutex> l(mutex);
      signalled = true;
    }
    cv.notify_all();
  }

  std::mutex              mutex;
  std::condition_variable cv;
  bool                    signalled = false;
  std::atomic<bool>       result{false}, ended{false};
  std::thread             thread;
};

TEST(ClockWaitFor, ManualWaitEndsOnTheEventOrExactlyAtItsDeadline) {
  MVTest::ManualClock clock;
  {
    EventWaiter w(2000);
    ASSERT_TRUE(WaitForSleepers(1));
    clock.advanceMs(1000);
    w.signal(); // long before the deadline, without the clock moving
    ASSERT_TRUE(WaitUntil([&] { return w.ended.load(); }));
    EXPECT_TRUE(w.result.load());
    EXPECT_EQ(ClockSleepers(), 0);
  }
  {
    EventWaiter w(2000);
    ASSERT_TRUE(WaitForSleepers(1));
    clock.advanceMs(1999);
    EXPECT_EQ(ClockSleepers(), 1);
    EXPECT_FALSE(w.ended.load());
    clock.advanceMs(1);
    EXPECT_EQ(ClockSleepers(), 0);
    ASSERT_TRUE(WaitUntil([&] { return w.ended.load(); }));
    EXPECT_FALSE(w.result.load());
  }
}

TEST(ClockWaitFor, RealWaitEndsOnTheEventOrAfterAtLeastTheTime) {
  ASSERT_FALSE(ClockIsManual());
  {
    EventWaiter w(MVTest::kPatienceMs);
    w.signal();
    ASSERT_TRUE(WaitUntil([&] { return w.ended.load(); }));
    EXPECT_TRUE(w.result.load());
  }
  auto        t0 = std::chrono::steady_clock::now();
  EventWaiter w(30);
  ASSERT_TRUE(WaitUntil([&] { return w.ended.load(); }));
  EXPECT_FALSE(w.result.load());
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(30));
}
// A thread that ticks on the clock: every 10 ms it wakes, waits for the
// test's go (a tick that the scheduler runs late) and counts, then sleeps
// again; after `ticks` it sleeps until it is told to end.
struct TickingThread {
  explicit TickingThread(int ticks)
      : thread([this, ticks] {
          for (int i = 0; i < ticks; i++) {
            ClockSleep(10);
            while (go.load() <= i) std::this_thread::yield();
            // A slow tick: whoever does not wait for it reads the count first.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            count++;
          }
          while (!quit) ClockSleep(1000);
        }) {}
  ~TickingThread() {
    quit = true;
    ClockManual(false);
    thread.join();
  }
  std::atomic<bool> quit{false};
  std::atomic<int>  go{0}, count{0};
  std::thread      thread;
};

TEST(ClockDriven, TheDrivenThreadGoesOnOnlyOnceTheOthersWokenWithItSleepAgain) {
  // The clock is manual before the ticker's first sleep: a first sleep on
  // the real clock would end on its own and the ticker never sleep again.
  MVTest::ManualClock clock;
  TickingThread       ticker(1);
  std::atomic<int>    seen{-1};
  std::atomic<bool>   ready{false};
  std::thread         driven([&] {
    while (!ready) std::this_thread::yield();
    ClockSleep(10);
    seen = ticker.count.load();
  });
  ClockSetDriven(driven.get_id());
  ready = true;
  ASSERT_TRUE(WaitForSleepers(2));
  clock.advanceMs(10); // both are due
  ticker.go = 1;       // the tick runs only now
  driven.join();
  EXPECT_EQ(seen.load(), 1) << "the driven thread read before the tick was done";
  ClockSetDriven(std::thread::id());
}

TEST(ClockDriven, TheDriverWaitsForWhatItsOwnAdvanceWoke) {
  MVTest::ManualClock clock; // before the ticker's first sleep, as above
  TickingThread       ticker(2);
  ClockSetDriven(std::this_thread::get_id());
  for (int i = 1; i <= 2; i++) {
    ASSERT_TRUE(WaitForSleepers(1));
    clock.advanceMs(10);
    ticker.go = i;
    EXPECT_TRUE(ClockAwaitWoken(uint32_t(MVTest::kPatienceMs)));
    EXPECT_EQ(ticker.count.load(), i) << "tick " << i << " not done when the wait returned";
  }
  ClockSetDriven(std::thread::id());
  EXPECT_TRUE(ClockAwaitWoken(0)) << "no driver: nothing to wait for";
}
} // namespace
