#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/crit_sect.h"
#include "base/read_write_sync.h"
#include "base/sync_event.h"
#include "base/thread_id.h"

using namespace MV;
using namespace std::chrono_literals;

namespace {
// Polls until cond holds or two seconds pass.
template <typename F> bool Eventually(F cond) {
  for (int i = 0; i < 2000; i++) {
    if (cond()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return cond();
}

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
  cs.on();
  std::thread t([&] {
    CritSectLock lock(cs);
    inside = 1;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(inside.load(), 0);
  cs.off();
  t.join();
  EXPECT_EQ(inside.load(), 1);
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
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(e.wait(500));
  e.on();
  e.off();
  EXPECT_TRUE(e.wait(500));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(400));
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
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 55);
  EXPECT_LT(ms, 1000);
}

TEST(SyncEvent, OneOnReleasesOneWaiter) {
  SyncEvent e;
  std::atomic<int> released{0};
  std::thread a([&] { if (e.wait(3000)) released++; });
  std::thread b([&] { if (e.wait(3000)) released++; });
  std::this_thread::sleep_for(50ms);
  e.on();
  EXPECT_TRUE(Eventually([&] { return released == 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(released.load(), 1);
  e.on();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
}

TEST(SyncEvent, WaitWithoutLimitEndsOnSignal) {
  SyncEvent e;
  std::atomic<bool> done{false};
  std::thread t([&] {
    e.wait(-1);
    done = true;
  });
  std::this_thread::sleep_for(30ms);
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
    first_left.wait(3000);
    rw.leaveRead(); // still registered
    stage = 2;
    second_leave.wait(3000);
    stage = 3;
    rw.leaveRead();
  });
  ASSERT_TRUE(Eventually([&] { return stage == 1; }));
  std::atomic<bool> writing{false};
  std::thread writer([&] {
    rw.enterWrite();
    writing = true;
    EXPECT_EQ(stage.load(), 3);
    rw.leaveWrite();
  });
  std::this_thread::sleep_for(30ms);
  first_left.on();
  ASSERT_TRUE(Eventually([&] { return stage == 2; }));
  std::this_thread::sleep_for(50ms);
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
  std::thread t([&] {
    rw.enterRead();
    read = true;
    rw.leaveRead();
  });
  std::this_thread::sleep_for(50ms);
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
  std::thread w([&] {
    rw.enterWrite();
    wrote = true;
    rw.leaveWrite();
  });
  std::this_thread::sleep_for(30ms); // the writer now waits holding the write lock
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
