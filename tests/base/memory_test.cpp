#include <gtest/gtest.h>

#include "application/application.h"
#include "base/memory.h"

using namespace MV;

namespace {
TEST(AllocTest, CountsLiveBlocks) {
  Int start = App.memBlocks;
  EXPECT_EQ(Alloc(0), nullptr);
  EXPECT_EQ(AllocZero(0), nullptr);
  EXPECT_EQ(App.memBlocks, start);
  Ptr a = Alloc(10), b = AllocZero(20);
  EXPECT_EQ(App.memBlocks, start + 2);
  for (Int i = 0; i < 20; i++) EXPECT_EQ(static_cast<Byte*>(b)[i], 0);
  Free(a);
  EXPECT_EQ(a, nullptr);
  Free(a); // null: nothing
  Free(b);
  EXPECT_EQ(App.memBlocks, start);
}

TEST(AllocTest, ExhaustedHeapEndsWithGroupedSize) {
  EXPECT_EXIT(Alloc(UIntPtr(1) << 62), testing::ExitedWithCode(255),
              "Error: Can't allocate 4 611 686 018 427 387 904 bytes of memory\\.");
}
} // namespace
