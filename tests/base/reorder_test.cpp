#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "application/application.h"
#include "base/reorder.h"

using namespace MV;

namespace {
// n elements of `size` bytes, element i filled with bytes derived from i.
std::vector<Byte> Elements(Int n, UInt size) {
  std::vector<Byte> v(size_t(n) * size);
  for (Int i = 0; i < n; i++)
    for (UInt b = 0; b < size; b++) v[size_t(i) * size + b] = Byte(i * 31 + b * 7 + 1);
  return v;
}

TEST(SwapTest, ExchangesWordsAndTail) {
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
  alignas(8) Byte buf[1 + 3 * 8];
  for (Int i = 0; i < 24; i++) buf[1 + i] = Byte(i);
  _ReverseOrder(buf + 1, 3, 8);
  for (Int i = 0; i < 8; i++) {
    EXPECT_EQ(buf[1 + i], 16 + i);
    EXPECT_EQ(buf[1 + 16 + i], i);
  }
}

TEST(RotateOrderTest, ExamplesOnFiveInts) {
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
  Int start = App.memBlocks;
  for (UInt size : {1u, 3u, 4u, 8u, 700u})
    for (Int n : {0, 1, 2, 5, 8})
      for (Int offset = -7; offset <= 12; offset++) {
        std::vector<Byte> v = Elements(n, size), old = v;
        _RotateOrder(v.data(), n, size, offset);
        for (Int i = 0; i < n; i++) {
          Int to = ((i + offset) % n + n) % n;
          ASSERT_EQ(std::memcmp(&v[size_t(to) * size], &old[size_t(i) * size], size), 0)
              << "size " << size << " n " << n << " offset " << offset << " i " << i;
        }
        ASSERT_EQ(App.memBlocks, start);
      }
}
} // namespace
