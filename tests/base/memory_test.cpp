/*
 * Checks the heap functions through the live-block counter App.memBlocks: allocating adds one,
 * freeing takes one away, and resizing an existing block to another non-zero size leaves it alone.
 * Sizes that can't be served end the program with code 255 and a message, so those cases run as
 * death tests in a child process. That also keeps their changes to App and to the process limits
 * away from the other tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#include "base/app.h"
#include "base/memory.h"

using namespace MV;

// Still reachable at exit, so the sanitizer's own leak check stays quiet.
extern Ptr LeakTestBlocks[2];
Ptr LeakTestBlocks[2];

namespace {
TEST(AllocTest, CountsLiveBlocks) {
  Int start = App.memBlocks;
  EXPECT_EQ(Alloc(0), nullptr);
  EXPECT_EQ(AllocZero(0), nullptr);
  EXPECT_EQ(App.memBlocks, start);
  Ptr a = Alloc(10), b = AllocZero(20);
  EXPECT_EQ(App.memBlocks, start + 2);
  for (Int i = 0; i < 20; i++) EXPECT_EQ(static_cast<Byte*>(b)[i], 0);
  // Free sets the caller's pointer to null, so the second call gets null and the count does not
  // drop twice.
  Free(a);
  EXPECT_EQ(a, nullptr);
  Free(a); // null: nothing
  Free(b);
  EXPECT_EQ(App.memBlocks, start);
}

TEST(AllocTest, TypedAllocCountsElements) {
  Int start = App.memBlocks;
  U64* p = null;
  // The count is in elements: five U64 values take 40 bytes in one block, so the counter rises by
  // 1, not 5.
  EXPECT_EQ(AllocZero(p, 5), p);
  for (Int i = 0; i < 5; i++) EXPECT_EQ(p[i], 0u);
  EXPECT_EQ(App.memBlocks, start + 1);
  Free(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(App.memBlocks, start);
}

TEST(AllocTest, ExhaustedHeapEndsWithGroupedSize) {
  EXPECT_EXIT(Alloc(UIntPtr(1) << 62), testing::ExitedWithCode(255),
              "Error: Can't allocate 4 611 686 018 427 387 904 bytes of memory\\.");
}

// The size is above 2 147 483 647, so the message would show a negative number if it passed
// through a signed 32-bit integer.
TEST(AllocTest, ThreeBillionBytesRefused) {
  EXPECT_EXIT({
    // A heap that cannot give 3 GB: lower the address-space limit to what is
    // mapped now plus 1 GB.
    rlimit lim{};
    getrlimit(RLIMIT_AS, &lim);
    FILE* f = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f && fscanf(f, "%lu", &pages) != 1) pages = 0;
    if (f) fclose(f);
    lim.rlim_cur = pages * 4096ul + (1ul << 30);
    setrlimit(RLIMIT_AS, &lim);
    Alloc(3000000000u);
  }, testing::ExitedWithCode(255), "Error: Can't allocate 3 000 000 000 bytes of memory\\.");
}

TEST(AllocTest, ElementCountTimesSizeDoesNotWrap) {
  struct Big { Byte b[1 << 20]; };
  Big* p = null;
  // 2^44 elements of 2^20 bytes: a wrapped product would be 0 bytes.
  EXPECT_EQ(MulSize(UIntPtr(1) << 44, sizeof(Big)), ~UIntPtr(0));
  // A count of -1 ends at the same limit, 2^64 - 1 bytes, rather than wrapping round to a small
  // block.
  EXPECT_EXIT(Alloc(p, -1), testing::ExitedWithCode(255), "Error: Can't allocate 18 446 744 073 709 551 615 bytes");
}

TEST(AllocTest, LeakedBlocksReportedAtShutDown) {
  // The counter is set to 0 first so that the report covers just the two blocks made here,
  // whatever was allocated before.
  EXPECT_EXIT({
    App.memBlocks = 0;
    App.flag |= APP_MEM_LEAKS;
    LeakTestBlocks[0] = Alloc(1);
    LeakTestBlocks[1] = Alloc(2);
    App.showError(true);
  }, testing::ExitedWithCode(255), "Error: 2 Memory Leak\\(s\\)");
}

TEST(ReallocTest, EdgeCases) {
  Int start = App.memBlocks;
  Ptr p = Alloc(16), same = p;
  // The new size comes before the old one in the arguments.
  _Realloc(p, 16, 16); // equal non-zero: nothing
  EXPECT_EQ(p, same);
  EXPECT_EQ(App.memBlocks, start + 1);
  _Realloc(p, 0, 0); // equal zero sizes still release a block
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(App.memBlocks, start);

  p = Alloc(20);
  _Realloc(p, 0, 20);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(App.memBlocks, start);

  _Realloc(p, 4, 0); // from null
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcd", 4);
  // Shrinking to 2 and then growing to 6 must keep the two bytes common to both sizes; the four
  // added bytes are not checked.
  _Realloc(p, 2, 4);
  EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
  _Realloc(p, 6, 2);
  EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
  EXPECT_EQ(App.memBlocks, start + 1);
  Free(p);
  EXPECT_EQ(App.memBlocks, start);
}

TEST(ReallocTest, ZeroFillsTheGrownPart) {
  Int start = App.memBlocks;
  Ptr p = Alloc(3);
  std::memcpy(p, "xyz", 3);
  // Bytes 0 to 2 are kept and bytes 3 to 7 become zero; the old size tells where the growth
  // starts.
  _ReallocZero(p, 8, 3);
  const Byte want[8] = {'x', 'y', 'z', 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(p, want, 8), 0);
  _ReallocZero(p, 2, 8);
  EXPECT_EQ(std::memcmp(p, "xy", 2), 0);
  Free(p);

  _ReallocZero(p, 8, 0); // from null
  const Byte zeros[8] = {};
  EXPECT_EQ(std::memcmp(p, zeros, 8), 0);
  Ptr same = p;
  _ReallocZero(p, 8, 8); // equal non-zero: nothing
  EXPECT_EQ(p, same);
  _ReallocZero(p, 0, 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(App.memBlocks, start);
}
} // namespace
