#include <gtest/gtest.h>

#include "base/integer.h"

using namespace MV;

namespace {
TEST(IntegerTest, CeilPow2) {
  struct Row { UInt x, want; };
  const Row rows[] = {{0, 1},          {1, 1},          {2, 2},          {3, 4},          {5, 8},
                      {9, 16},         {0x40000000, 0x40000000},         {0x40000001, 0x80000000},
                      {0x80000000, 0x80000000},         {0x80000001, 0x80000000},         {0xFFFFFFFF, 0x80000000}};
  for (const Row& r : rows) EXPECT_EQ(CeilPow2(r.x), r.want) << r.x;
}

TEST(IntegerTest, HighestBit) {
  struct Row { UInt x; Int want; };
  const Row rows[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {8, 3}, {0xFFFF, 15}, {0x10000, 16}, {0x80000000, 31}};
  for (const Row& r : rows) EXPECT_EQ(HighestBit(r.x), r.want) << r.x;
}
} // namespace
