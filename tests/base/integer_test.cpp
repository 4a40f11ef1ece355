/*
 * Checks the integer helpers against tables of inputs and expected results, with rows chosen at
 * the edges: zero, values around 2^31 and the ends of the Int range. The numeric tests walk a
 * local table and stream the input into the message, so a failure names its row. The last test
 * instead builds flag arrays from a list and follows App.memBlocks to check who owns the arrays
 * and that they are counted.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/app.h"
#include "base/integer.h"
#include "base/memc.h"
#include "base/memory.h"

using namespace MV;

namespace {
TEST(IntegerTest, CeilPow2) {
  struct Row { UInt x, want; };
  // Above 2^31 no larger power of two fits in a UInt, so the result stays at 0x80000000:
  // 0x80000001 goes down to it rather than wrapping to 0.
  const Row rows[] = {{0, 1},          {1, 1},          {2, 2},          {3, 4},          {5, 8},
                      {9, 16},         {0x40000000, 0x40000000},         {0x40000001, 0x80000000},
                      {0x80000000, 0x80000000},         {0x80000001, 0x80000000},         {0xFFFFFFFF, 0x80000000}};
  for (const Row& r : rows) EXPECT_EQ(CeilPow2(r.x), r.want) << r.x;
}

TEST(IntegerTest, HighestBit) {
  struct Row { UInt x; Int want; };
  // The result is a bit index, so 8 gives 3. Zero has no set bit and shares the result 0 with 1,
  // which means a caller must tell the two apart itself.
  const Row rows[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {8, 3}, {0xFFFF, 15}, {0x10000, 16}, {0x80000000, 31}};
  for (const Row& r : rows) EXPECT_EQ(HighestBit(r.x), r.want) << r.x;
}

TEST(IntegerTest, CeilToMultiples) {
  struct Row { UInt x, c2, c4, c8, c16; };
  // 0xFFFFFFF0 is the largest UInt multiple of 16, so it is the highest input that all four can
  // round without passing the end of the range.
  const Row rows[] = {{0, 0, 0, 0, 0},         {1, 2, 4, 8, 16},          {2, 2, 4, 8, 16},
                      {5, 6, 8, 8, 16},        {16, 16, 16, 16, 16},      {17, 18, 20, 24, 32},
                      {0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFF0}};
  for (const Row& r : rows) {
    EXPECT_EQ(Ceil2(r.x), r.c2) << r.x;
    EXPECT_EQ(Ceil4(r.x), r.c4) << r.x;
    EXPECT_EQ(Ceil8(r.x), r.c8) << r.x;
    EXPECT_EQ(Ceil16(r.x), r.c16) << r.x;
  }
}

TEST(IntegerTest, PowersOfTwo) {
  struct Row { UInt x, floor, nearest; Bool pow2; };
  // Zero counts as a power of two here. For the nearest one the turning point is 1.5 times the
  // floor: with floor 4 that is 6, so 6 stays at 4 and 7 goes up to 8.
  const Row rows[] = {{0, 0, 0, true},
                      {1, 1, 1, true},
                      {2, 2, 2, true},
                      {3, 2, 2, false}, // 1.5 f: ties go down
                      {5, 4, 4, false},
                      {6, 4, 4, false},
                      {7, 4, 8, false},
                      {12, 8, 8, false},
                      {13, 8, 16, false},
                      {0x40000000, 0x40000000, 0x40000000, true},
                      {0x70000000, 0x40000000, 0x80000000, false},
                      {0x80000000, 0x80000000, 0x80000000, true},
                      {0xFFFFFFFF, 0x80000000, 0x80000000, false}}; // never beyond 2^31
  for (const Row& r : rows) {
    EXPECT_EQ(FloorPow2(r.x), r.floor) << r.x;
    EXPECT_EQ(NearestPow2(r.x), r.nearest) << r.x;
    EXPECT_EQ(IsPow2(r.x), r.pow2) << r.x;
  }
}

TEST(IntegerTest, SignedShifts) {
  struct Row { UInt x; Int n; UInt left, right; };
  // A negative count shifts the other way, so 8 by -3 gives 1 from ShiftLeft and 64 from
  // ShiftRight. Counts of 32 or more in either direction must give 0, although the plain C++ shift
  // is undefined there. INT_MIN is listed because it cannot be negated within an Int.
  const Row rows[] = {{1, 0, 1, 1},           {1, 32, 0, 0},          {8, -3, 1, 64},
                      {1, -4, 0, 16},         {0x80000000, 31, 0, 1}, {1, 31, 0x80000000, 0},
                      {0x80000000, -31, 1, 0}, {5, -32, 0, 0},        {5, INT_MIN, 0, 0},
                      {5, INT_MAX, 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(ShiftLeft(r.x, r.n), r.left) << r.x << " by " << r.n;
    EXPECT_EQ(ShiftRight(r.x, r.n), r.right) << r.x << " by " << r.n;
  }
}

TEST(IntegerTest, MidModWrapsIntoTheRange) {
  struct Row { Int x, min, max, want; };
  // Both ends belong to the range: 7 in -3..3 is 10 above the minimum, 10 mod 7 is 3, and -3 + 3
  // gives 0. A range whose max is below its min, as in 5 in 3..2, gives min.
  const Row rows[] = {{-1, 0, 9, 9},   {10, 0, 9, 0},   {5, 3, 2, 3},    {0, 0, 9, 0},     {9, 0, 9, 9},
                      {-10, 0, 9, 0},  {-11, 0, 9, 9},  {25, 0, 9, 5},   {7, -3, 3, 0},    {-4, -3, 3, 3},
                      {4, 4, 4, 4},    {-100, 4, 4, 4},
                      // Ranges and distances wider than the Int range stay right.
                      {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
                      {INT_MIN, 0, INT_MAX, 0},   {INT_MIN + 1, 0, INT_MAX, 1},   {INT_MAX, -1, 0, -1}};
  for (const Row& r : rows) EXPECT_EQ(MidMod(r.x, r.min, r.max), r.want) << r.x << " in " << r.min << ".." << r.max;
}

TEST(IntegerTest, ListToFlags) {
  Memc<Int> list;
  // With 4 flags only 1 and 3 are in range: 7 and -2 must be skipped without a write outside the
  // array, and the second 1 changes nothing.
  for (Int i : {1, 7, -2, 3, 1}) list.New() = i;
  Int blocks = App.memBlocks;
  Bool* on = ListToFlags(list, 4);
  Bool* off = ListToNotFlags(list, 4);
  const Bool want[4] = {false, true, false, true};
  for (Int i = 0; i < 4; i++) {
    EXPECT_EQ(on[i], want[i]) << i;
    EXPECT_EQ(off[i], !want[i]) << i;
  }
  EXPECT_EQ(App.memBlocks, blocks + 2) << "counted blocks the caller frees";
  Free(on);
  Free(off);
  // A count of zero or less gives null and allocates nothing, so there is no block to free.
  EXPECT_EQ(ListToFlags(list, 0), null);
  EXPECT_EQ(ListToNotFlags(list, -3), null);
  EXPECT_EQ(App.memBlocks, blocks);

  Memc<Int> none;
  Bool* all = ListToNotFlags(none, 3);
  for (Int i = 0; i < 3; i++) EXPECT_TRUE(all[i]);
  Free(all);
}
} // namespace
