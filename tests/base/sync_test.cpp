#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/crit_sect.h"
#include "base/read_write_sync.h"
#include "base/sync_event.h"
#include "base/thread_id.h"
#include "testing/thread_state.h"

using namespace MV;
using namespace std::chrono_literals;
using MVTest::kPatienceMs;
using MVTest::WaitUntil;
using MVTest::WaitUntilBlocked;

namespace {
// A thread of the test that tells its kernel id, so that the test can wait
// until it blocks before checking that it stays blocked.
struct TestThread {
  template <typename F>
  explicit TestThread(F f)
      : thread([this, f] {
          id = GetThreadId();
          f();
        }) {}
  ~TestThread() {
    if (thread.joinable()) thread.join();
  }
  // Until it blocks (or has ended); a step that fails to block is caught by
  // the checks that follow.
  bool blocked() { return WaitUntil([this] { return id != 0; }) && WaitUntilBlocked(id); }
  void join() { thread.join(); }

  std::atomic<UInt> id{0};
  std::thread       thread; // last: starts once the id exists
};

TEST(ThreadId, DiffersBetweenThreadsAndIsStable) {
  UInt me = GetThreadId();
  EXPECT_NE(me, 0u);
  EXPECT_EQ(GetThreadId(), me);
  UInt other = 0;
  std::thread([&] { other = GetThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, me);
}

TEST(CritSect, RecursiveEntryNeedsAsManyLeaves) {
  CritSect cs;
  cs.on();
  cs.on();
  EXPECT_TRUE(cs.owned());
  cs.off();
  EXPECT_TRUE(cs.owned()); // still entered once
  Bool other_got = true;
  std::thread([&] { other_got = cs.tryOn(); }).join();
  EXPECT_FALSE(other_got);
  cs.off();
  EXPECT_FALSE(cs.owned());
  std::thread([&] {
    other_got = cs.tryOn();
    if (other_got) cs.off();
  }).join();
  EXPECT_TRUE(other_got);
}

TEST(CritSect, OwnedOnlyForTheHolderAndOffFromAnotherThreadDoesNothing) {
  CritSect cs;
  EXPECT_FALSE(cs.owned());
  cs.on();
  Bool owned_there = true;
  std::thread([&] {
    owned_there = cs.owned();
    cs.off(); // not the holder
  }).join();
  EXPECT_FALSE(owned_there);
  EXPECT_TRUE(cs.owned());
  EXPECT_TRUE(cs.tryOn()); // re-entry succeeds at once
  cs.off();
  cs.off();
  EXPECT_FALSE(cs.owned());
}

TEST(CritSect, BlocksOtherThreadsUntilReleased) {
  CritSect cs;
  std::atomic<int> inside{0};
  std::atomic<bool> released{false}, early{false};
  cs.on();
  TestThread t([&] {
    CritSectLock lock(cs);
    early = !released;
    inside = 1;
  });
  EXPECT_TRUE(t.blocked());
  EXPECT_EQ(inside.load(), 0);
  released = true;
  cs.off();
  t.join();
  EXPECT_EQ(inside.load(), 1);
  EXPECT_FALSE(early.load());
}

TEST(CritSect, CountsUnderContentionAreExact) {
  CritSect cs;
  Int counter = 0;
  std::thread ts[4];
  for (auto& t : ts)
    t = std::thread([&] {
      for (int i = 0; i < 20000; i++) {
        CritSectLock a(cs);
        CritSectLock b(cs); // nested
        counter++;
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(CritSect, NotCreatedDoesNothing) {
  // A lock whose storage exists but which was never constructed (a global
  // before its constructor ran) is all zero.
  alignas(CritSect) unsigned char raw[sizeof(CritSect)] = {};
  CritSect& cs = *reinterpret_cast<CritSect*>(raw);
  EXPECT_FALSE(cs.created());
  cs.on();
  EXPECT_FALSE(cs.owned());
  EXPECT_FALSE(cs.tryOn());
  cs.off();
}

TEST(SyncEvent, NotCreatedWaitsForNothing) {
  // As with the lock: an event whose storage exists but which was never
  // constructed is all zero; waiting on it must not block.
  alignas(SyncEvent) unsigned char raw[sizeof(SyncEvent)] = {};
  SyncEvent& e = *reinterpret_cast<SyncEvent*>(raw);
  EXPECT_TRUE(e.wait(500)); // a real wait would time out: false
  e.on();
  e.off();
  EXPECT_TRUE(e.wait(500));
  std::atomic<bool> returned{false};
  std::thread       t([&] {
    e.wait(-1); // a real wait would never end: nothing signals it
    returned = true;
  });
  if (!WaitUntil([&] { return returned.load(); })) {
    ADD_FAILURE() << "a wait on an event that is not there blocked";
    std::_Exit(1); // the waiter cannot be released: nothing can signal it
  }
  t.join();
}

TEST(CritSectLockEx, HoldsOnlyWhileOnAndLeavesOnce) {
  CritSect cs;
  {
    CritSectLockEx g(cs, false);
    EXPECT_FALSE(cs.owned());
    g.on();
    g.on(); // already held: enters no deeper
    EXPECT_TRUE(cs.owned());
    cs.on(); // an outside entry of the same thread
    g.off();
    g.off(); // the second off leaves nothing
    EXPECT_TRUE(cs.owned());
    cs.off();
    EXPECT_FALSE(cs.owned());
    g.on();
  } // destructor leaves
  EXPECT_FALSE(cs.owned());
  Bool free_after = false;
  std::thread([&] {
    free_after = cs.tryOn();
    if (free_after) cs.off();
  }).join();
  EXPECT_TRUE(free_after);
}

TEST(SyncEvent, AutoResetsAfterOneWait) {
  SyncEvent e;
  EXPECT_FALSE(e.wait(0)); // created not signalled
  e.on();
  EXPECT_TRUE(e.wait(0));
  EXPECT_FALSE(e.wait(0)); // reset by the successful wait
  e.on();
  e.off();
  EXPECT_FALSE(e.wait(0));
}

TEST(SyncEvent, TimesOutAfterAbout) {
  SyncEvent e;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(e.wait(60));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 60ms); // never before its time
}

TEST(SyncEvent, OneOnReleasesOneWaiter) {
  SyncEvent e;
  std::atomic<int>  released{0};
  std::atomic<bool> got[2] = {false, false};
  auto waiter = [&](int k) {
    if (e.wait(kPatienceMs)) {
      got[k] = true;
      released++;
    }
  };
  TestThread a([&] { waiter(0); }), b([&] { waiter(1); });
  EXPECT_TRUE(a.blocked());
  EXPECT_TRUE(b.blocked());
  e.on();
  EXPECT_TRUE(WaitUntil([&] { return released >= 1; }));
  EXPECT_TRUE((got[0] ? b : a).blocked()); // the other one waits on
  EXPECT_EQ(released.load(), 1);
  EXPECT_FALSE(e.wait(0)); // the one signal was used up
  e.on();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
}

TEST(SyncEvent, WaitWithoutLimitEndsOnSignal) {
  SyncEvent e;
  std::atomic<bool> done{false};
  TestThread t([&] {
    e.wait(-1);
    done = true;
  });
  EXPECT_TRUE(t.blocked());
  EXPECT_FALSE(done.load());
  e.on();
  t.join();
  EXPECT_TRUE(done.load());
}

TEST(ReadWriteSync, WriterWaitsForANestedReaderToLeaveTwice) {
  ReadWriteSync rw;
  SyncEvent     first_left, second_leave;
  std::atomic<int> stage{0};
  std::thread reader([&] {
    rw.enterRead();
    rw.enterRead();
    stage = 1;
    first_left.wait(kPatienceMs);
    rw.leaveRead(); // still registered
    stage = 2;
    second_leave.wait(kPatienceMs);
    stage = 3;
    rw.leaveRead();
  });
  EXPECT_TRUE(WaitUntil([&] { return stage == 1; }));
  std::atomic<bool> writing{false};
  TestThread writer([&] {
    rw.enterWrite();
    writing = true;
    EXPECT_EQ(stage.load(), 3);
    rw.leaveWrite();
  });
  EXPECT_TRUE(writer.blocked());
  first_left.on();
  EXPECT_TRUE(WaitUntil([&] { return stage == 2; }));
  EXPECT_TRUE(writer.blocked()); // woken by the first leave, waiting again
  EXPECT_FALSE(writing.load());
  second_leave.on();
  reader.join();
  writer.join();
  EXPECT_TRUE(writing.load());
}

TEST(ReadWriteSync, WriterBlocksNewReadersButMayReadItself) {
  ReadWriteSync rw;
  rw.enterWrite();
  rw.enterRead(); // the writer's own read does not wait
  rw.enterRead();
  rw.leaveRead();
  rw.leaveRead();
  std::atomic<bool> read{false};
  TestThread t([&] {
    rw.enterRead();
    read = true;
    rw.leaveRead();
  });
  EXPECT_TRUE(t.blocked());
  EXPECT_FALSE(read.load());
  rw.leaveWrite();
  t.join();
  EXPECT_TRUE(read.load());
  rw.enterWrite(); // no reader left registered
  rw.leaveWrite();
}

TEST(ReadWriteSync, ReadingThreadIsNotStoppedByAWaitingWriter) {
  ReadWriteSync rw;
  rw.enterRead();
  std::atomic<bool> wrote{false};
  TestThread w([&] {
    rw.enterWrite();
    wrote = true;
    rw.leaveWrite();
  });
  EXPECT_TRUE(w.blocked()); // the writer now waits holding the write lock
  rw.enterRead();                    // re-entry: no wait
  rw.leaveRead();
  EXPECT_FALSE(wrote.load());
  rw.leaveRead();
  w.join();
  EXPECT_TRUE(wrote.load());
  rw.leaveRead(); // a thread without an entry changes nothing
}

TEST(ReadWriteSync, ConcurrentReadersAndWritersKeepDataConsistent) {
  ReadWriteSync rw;
  Int a = 0, b = 0; // the writer keeps them equal
  std::atomic<int> mismatches{0};
  std::thread ts[6];
  for (int k = 0; k < 6; k++)
    ts[k] = std::thread([&, k] {
      for (int i = 0; i < 3000; i++) {
        if (k < 2) {
          rw.enterWrite();
          a++;
          b++;
          rw.leaveWrite();
        } else {
          rw.enterRead();
          if (a != b) mismatches++;
          rw.leaveRead();
        }
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(a, 6000);
}
} // namespace
