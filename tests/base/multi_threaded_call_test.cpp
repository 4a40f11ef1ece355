#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "base/display_lock.h"
#include "base/multi_threaded_call.h"
#include "base/thread_id.h"
#include "testing/wait_until.h"

using namespace MV;

namespace {
struct Record {
  std::mutex          m;
  std::vector<Int>    order;  // indexes in call order
  std::set<UInt>      threads; // distinct calling threads
  std::atomic<int>    running{0}, maxRunning{0};
};

void Enter(Record& r) {
  int now = ++r.running;
  for (int m = r.maxRunning; now > m && !r.maxRunning.compare_exchange_weak(m, now);) {}
}

void Leave(Int i, Record& r) {
  {
    std::lock_guard<std::mutex> l(r.m);
    r.order.push_back(i);
    r.threads.insert(GetThreadId());
  }
  r.running--;
}

void Note(Int i, Ptr user) {
  Record& r = *static_cast<Record*>(user);
  Enter(r);
  std::this_thread::sleep_for(std::chrono::milliseconds(2)); // lets the other workers take indexes too
  Leave(i, r);
}

// Each call waits until another one runs at the same time, which only
// workers on several threads can do. Once that has failed to happen, the
// remaining calls do not wait again.
std::atomic<bool> MeetingFailed{false};
void Meet(Int i, Ptr user) {
  Record& r = *static_cast<Record*>(user);
  Enter(r);
  if (!MeetingFailed && !MVTest::WaitUntil([&r] { return r.maxRunning > 1; })) MeetingFailed = true;
  Leave(i, r);
}

struct Case {
  Int elms, threads;
  size_t calls;      // expected number of calls
  size_t maxThreads; // at most this many distinct threads
};

TEST(MultiThreadedCall, CallsEachIndexExactlyOnce) {
  const Case cases[] = {
      {10, 4, 10, 4}, {3, 8, 3, 3}, {100, 8, 100, 8}, {0, 4, 0, 0}, {5, 0, 0, 0}, {5, -1, 0, 0}, {-3, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "elms " << c.elms << " threads " << c.threads);
    Record r;
    MultiThreadedCall(c.elms, Note, &r, c.threads);
    ASSERT_EQ(r.order.size(), c.calls);
    std::set<Int> seen(r.order.begin(), r.order.end());
    EXPECT_EQ(seen.size(), c.calls);
    if (c.calls) {
      EXPECT_EQ(*seen.begin(), 0);
      EXPECT_EQ(*seen.rbegin(), c.elms - 1);
    }
    EXPECT_LE(r.threads.size(), c.maxThreads);
    EXPECT_LE(size_t(r.maxRunning.load()), c.maxThreads);
    EXPECT_EQ(r.threads.count(GetThreadId()), 0u); // the caller only waits
  }
}

TEST(MultiThreadedCall, RunsConcurrentlyOnSeveralThreads) {
  Record r;
  MeetingFailed = false;
  MultiThreadedCall(40, Meet, &r, 4);
  EXPECT_EQ(r.order.size(), 40u);
  EXPECT_GT(r.threads.size(), 1u);
  EXPECT_GT(r.maxRunning.load(), 1);
}

TEST(MultiThreadedCall, OneThreadOrOneElementRunsInOrderOnTheCaller) {
  for (Int elms : {1, 7}) {
    Record r;
    MultiThreadedCall(elms, Note, &r, elms == 1 ? 8 : 1);
    ASSERT_EQ(r.order.size(), size_t(elms));
    for (Int i = 0; i < elms; i++) EXPECT_EQ(r.order[i], i);
    EXPECT_EQ(r.threads, std::set<UInt>{GetThreadId()});
  }
}

struct Scratch {
  Int sum = 0;
  Int calls = 0;
};

void AddTo(Int i, Int thread_index, Ptr thread_data, Ptr user) {
  Scratch& s = *static_cast<Scratch*>(thread_data);
  s.sum += i;
  s.calls++;
  std::atomic<int>* bad = static_cast<std::atomic<int>*>(user);
  if (thread_index < 0 || thread_index >= 3) (*bad)++;
}

// One worker per element of thread_data: min(elms, threads) of them, so 3
// elements also for 3 indexes offered 8 threads.
TEST(MultiThreadedCall, PerThreadDataHasOneElementPerWorker) {
  for (Int elms : {50, 3}) {
    Int threads = elms == 50 ? 3 : 8;
    SCOPED_TRACE(testing::Message() << "elms " << elms << " threads " << threads);
    Memc<Scratch> data;
    std::atomic<int> bad{0};
    MultiThreadedCall(elms, AddTo, &bad, threads, data);
    ASSERT_EQ(data.elms(), 3);
    Int sum = 0, calls = 0;
    for (Int k = 0; k < data.elms(); k++) sum += data[k].sum, calls += data[k].calls;
    EXPECT_EQ(sum, (elms - 1) * elms / 2);
    EXPECT_EQ(calls, elms);
    EXPECT_EQ(bad.load(), 0);
  }
}

TEST(MultiThreadedCall, PerThreadDataOnTheCallerAppendsOneElement) {
  Memc<Scratch> data;
  std::atomic<int> bad{0};
  MultiThreadedCall(6, AddTo, &bad, 1, data);
  ASSERT_EQ(data.elms(), 1);
  EXPECT_EQ(data[0].sum, 15);
  EXPECT_EQ(data[0].calls, 6);
}

void Double(Ptr data, Ptr) { *static_cast<Int*>(data) *= 2; }
void CountPtr(Ptr data, Int thread_index, Ptr thread_data, Ptr) {
  static_cast<Scratch*>(thread_data)->sum += *static_cast<Int*>(data);
  static_cast<Scratch*>(thread_data)->calls += thread_index >= 0;
}

TEST(MultiThreadedCall, PointerFormsVisitEveryStoredPointer) {
  Int values[20];
  Memb<Ptr> ptrs;
  for (Int i = 0; i < 20; i++) {
    values[i] = i;
    ptrs.New() = &values[i];
  }
  MultiThreadedCall(ptrs, Double, null, 4);
  for (Int i = 0; i < 20; i++) EXPECT_EQ(values[i], 2 * i);

  Memc<Scratch> data;
  MultiThreadedCall(ptrs, CountPtr, null, 4, data);
  ASSERT_EQ(data.elms(), 4);
  Int sum = 0, calls = 0;
  for (Int k = 0; k < 4; k++) sum += data[k].sum, calls += data[k].calls;
  EXPECT_EQ(sum, 2 * 190);
  EXPECT_EQ(calls, 20);
}

// Each call waits until `Gathering` calls run at once: every worker then
// takes part, whatever the machine's speed.
std::atomic<int> Gathering{0};
void Gather(Int i, Ptr user) {
  Record& r = *static_cast<Record*>(user);
  Enter(r);
  EXPECT_TRUE(MVTest::WaitUntil([&r] { return r.maxRunning >= Gathering; }));
  Leave(i, r);
}

// The override replaces what every call asks for, in both directions, and
// its scope gives the callers their counts back.
TEST(MultiThreadedCall, ThreadCountOverride) {
  struct Case {
    Int    override_, asked;
    size_t threads; // distinct calling threads
    Int    data;    // per-thread elements
    Bool   caller;  // the calls run on the calling thread
  } cases[] = {{1, 8, 1, 1, true}, {3, 1, 3, 3, false}, {8, 4, 8, 8, false}, {2, 0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "override " << c.override_ << " asked " << c.asked);
    {
      MultiThreadedCallThreadsScope scope(c.override_);
      EXPECT_EQ(MultiThreadedCallThreads(), c.override_);
      Record r;
      Gathering = int(c.threads);
      MultiThreadedCall(16, Gather, &r, c.asked);
      EXPECT_EQ(r.order.size(), c.asked > 0 ? 16u : 0u);
      EXPECT_EQ(r.threads.size(), c.threads);
      EXPECT_EQ(r.threads.count(GetThreadId()) == 1, c.caller);
      Memc<Scratch> data;
      std::atomic<int> bad{0};
      MultiThreadedCall(16, AddTo, &bad, c.asked, data);
      EXPECT_EQ(data.elms(), c.data);
    }
    EXPECT_EQ(MultiThreadedCallThreads(), 0);
  }
}

// A caller holding the display lock (here twice) lets go of it while its
// workers run, so workers can take it, and holds it as before afterwards.
CritSect TestDisplay;
void TakeDisplay(Int, Ptr user) {
  if (MVTest::WaitUntil([] { return TestDisplay.tryOn(); })) {
    TestDisplay.off();
    ++*static_cast<std::atomic<int>*>(user);
  }
}

TEST(MultiThreadedCall, WorkersGetTheDisplayLockTheCallerHolds) {
  SetDisplayLock(&TestDisplay);
  TestDisplay.on();
  TestDisplay.on();
  std::atomic<int> took{0};
  MultiThreadedCall(6, TakeDisplay, &took, 3);
  EXPECT_EQ(took.load(), 6);
  EXPECT_TRUE(TestDisplay.owned());
  TestDisplay.off();
  EXPECT_TRUE(TestDisplay.owned());
  TestDisplay.off();
  EXPECT_FALSE(TestDisplay.owned());
  SetDisplayLock(nullptr);
}
} // namespace
