/*
 * Checks the functions that rearrange raw arrays in place, given only an element count and a byte
 * size. Most tests fill elements with recognisable bytes, keep a copy, run the operation and
 * compare each element with the one that should have landed there. The shuffle tests share the
 * global Random: they save it, seed it to get a known sequence and restore it at the end, so that
 * other tests are unaffected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/app.h"
#include "base/reorder.h"
#include "math/random.h"

using namespace MV;

namespace {
// n elements of `size` bytes, element i filled with bytes derived from i.
std::vector<Byte> Elements(Int n, UInt size) {
  // 31 is odd, so the first bytes stay distinct for up to 256 elements and even one-byte elements
  // can be told apart. Byte 1 of element 2 is 2 * 31 + 7 + 1 = 70.
  std::vector<Byte> v(size_t(n) * size);
  for (Int i = 0; i < n; i++)
    for (UInt b = 0; b < size; b++) v[size_t(i) * size + b] = Byte(i * 31 + b * 7 + 1);
  return v;
}

TEST(SwapTest, ExchangesWordsAndTail) {
  // The sizes cover nothing at all, less than a word, one exact word, and words followed by a
  // tail: 7 is 4 + 3 and 9 is 8 + 1.
  for (UInt size : {0u, 1u, 3u, 4u, 7u, 9u}) {
    std::vector<Byte> a(size, 0xAA), b(size, 0x55);
    for (UInt i = 0; i < size; i++) a[i] = Byte(i), b[i] = Byte(100 + i);
    std::vector<Byte> a0 = a, b0 = b;
    Swap(a.data(), b.data(), size);
    EXPECT_EQ(a, b0) << size;
    EXPECT_EQ(b, a0) << size;
  }
}

TEST(ReverseOrderTest, ElementSizesAndCounts) {
  for (UInt size : {1u, 3u, 4u, 8u, 700u})
    for (Int n : {0, 1, 2, 5, 6}) {
      std::vector<Byte> v = Elements(n, size), old = v;
      _ReverseOrder(v.data(), n, size);
      for (Int i = 0; i < n; i++)
        ASSERT_EQ(std::memcmp(&v[size_t(i) * size], &old[size_t(n - 1 - i) * size], size), 0)
            << "size " << size << " n " << n << " i " << i;
    }
}

TEST(ReverseOrderTest, FiveThreeByteElementsKeepTheMiddle) {
  Byte v[15] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  _ReverseOrder(v, 5, 3);
  const Byte want[15] = {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(v, want, 15), 0);
}

TEST(ReverseOrderTest, UnalignedWholeValues) {
  // The aligned buffer plus an offset of 1 guarantees that the 8-byte elements are misaligned;
  // without alignas they might be aligned by chance.
  alignas(8) Byte buf[1 + 3 * 8];
  for (Int i = 0; i < 24; i++) buf[1 + i] = Byte(i);
  _ReverseOrder(buf + 1, 3, 8);
  for (Int i = 0; i < 8; i++) {
    EXPECT_EQ(buf[1 + i], 16 + i);
    EXPECT_EQ(buf[1 + 16 + i], i);
  }
}

TEST(RotateOrderTest, ExamplesOnFiveInts) {
  // A positive offset moves elements towards higher indexes: with 2, element 0 lands at index 2.
  // Offsets wrap by the count, so 7 acts like 2 and -6 like -1.
  struct Row { Int offset; Int want[5]; };
  const Row rows[] = {{2, {3, 4, 0, 1, 2}}, {-1, {1, 2, 3, 4, 0}}, {5, {0, 1, 2, 3, 4}},
                      {0, {0, 1, 2, 3, 4}}, {7, {3, 4, 0, 1, 2}}, {-6, {1, 2, 3, 4, 0}}};
  for (const Row& r : rows) {
    Int v[5] = {0, 1, 2, 3, 4};
    _RotateOrder(v, 5, sizeof(Int), r.offset);
    for (Int i = 0; i < 5; i++) EXPECT_EQ(v[i], r.want[i]) << "offset " << r.offset << " i " << i;
  }
}

// Sizes up to 700 bytes take both the stack buffer and the counted heap one.
TEST(RotateOrderTest, EverySizeAndOffset) {
  // The count of live blocks must return to this value after each call, which shows that a heap
  // buffer was released.
  Int start = App.memBlocks;
  for (UInt size : {1u, 3u, 4u, 8u, 700u})
    for (Int n : {0, 1, 2, 5, 8})
      for (Int offset = -7; offset <= 12; offset++) {
        std::vector<Byte> v = Elements(n, size), old = v;
        _RotateOrder(v.data(), n, size, offset);
        for (Int i = 0; i < n; i++) {
          // The remainder keeps the sign of its left side in C++, hence the second step: for i 0,
          // offset -7 and n 5 it goes -2, then 3. With n 0 the loop never runs, so nothing is
          // divided by zero.
          Int to = ((i + offset) % n + n) % n;
          ASSERT_EQ(std::memcmp(&v[size_t(to) * size], &old[size_t(i) * size], size), 0)
              << "size " << size << " n " << n << " offset " << offset << " i " << i;
        }
        ASSERT_EQ(App.memBlocks, start);
      }
}

// The draw sequence is part of the contract: Random(i, elms-1) for i from 0
// up to elms-2, element i trading places with the drawn one.
TEST(RandomizeOrderTest, SeededShuffleFollowsTheDraws) {
  Randomizer saved = Random;
  for (Int n : {2, 3, 10, 257}) {
    std::vector<Int> v(n), want(n);
    for (Int i = 0; i < n; i++) v[i] = want[i] = i;
    Randomizer ref(n, 2 * n, 3 * n);
    // Both ends of the range are included, so an element may be drawn to trade places with itself.
    // The last position needs no draw.
    for (Int i = 0; i < n - 1; i++) std::swap(want[i], want[ref(i, n - 1)]);
    Random = Randomizer(n, 2 * n, 3 * n);
    _RandomizeOrder(v.data(), n, sizeof(Int));
    EXPECT_EQ(v, want) << n;
    // Equal generator states after the shuffle show that it took just as many draws as the
    // reference, which equal orders alone would not prove.
    EXPECT_TRUE(Random.s0 == ref.s0 && Random.s1 == ref.s1 && Random.s2 == ref.s2) << "one draw per position";
  }
  Random = saved;
}

TEST(RandomizeOrderTest, FewerThanTwoElementsDrawNothing) {
  Randomizer saved = Random;
  for (Int n : {-1, 0, 1}) {
    Random = Randomizer(1, 2, 3);
    Int v = 42;
    _RandomizeOrder(&v, n, sizeof(Int));
    EXPECT_EQ(v, 42);
    // An untouched seed means that no draw was made, so shuffling a short list does not shift the
    // numbers later code gets.
    EXPECT_TRUE(Random.s0 == 1 && Random.s1 == 2 && Random.s2 == 3) << n;
  }
  Random = saved;
}

// Elements of every size move whole: the same seed gives the same
// permutation for 700-byte records as for their indexes.
TEST(RandomizeOrderTest, EveryElementSizeMovesWhole) {
  Randomizer saved = Random;
  for (UInt size : {1u, 3u, 4u, 8u, 700u}) {
    const Int n = 9;
    std::vector<Byte> v = Elements(n, size), old = v;
    std::vector<Int> order(n);
    for (Int i = 0; i < n; i++) order[i] = i;
    // The same seed is set before both shuffles. The first turns the indexes into a map of where
    // each element came from, so position i of the second must hold old element order[i].
    Random = Randomizer(size, 77, 5);
    _RandomizeOrder(order.data(), n, sizeof(Int));
    Random = Randomizer(size, 77, 5);
    _RandomizeOrder(v.data(), n, size);
    for (Int i = 0; i < n; i++)
      ASSERT_EQ(std::memcmp(&v[size_t(i) * size], &old[size_t(order[i]) * size], size), 0) << "size " << size;
  }
  Random = saved;
}

// Every one of the 6 orders of 3 elements comes up about equally often.
TEST(RandomizeOrderTest, OrdersAreUniform) {
  Randomizer saved = Random;
  Random = Randomizer(31, 41, 59);
  Int count[3][3][3] = {};
  const Int runs = 60000;
  for (Int k = 0; k < runs; k++) {
    Byte v[3] = {0, 1, 2};
    _RandomizeOrder(v, 3, 1);
    count[v[0]][v[1]][v[2]]++;
  }
  const Int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  // Each order is expected 10000 times with 1000 either way allowed. The standard deviation is
  // about 91, so the margin is wide, and the fixed seed makes the result repeatable.
  for (const auto& p : perms) EXPECT_NEAR(count[p[0]][p[1]][p[2]], runs / 6, runs / 60) << p[0] << p[1] << p[2];
  Random = saved;
}
} // namespace
