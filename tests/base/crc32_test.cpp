/*
 * Checks the CRC-32 table, the one-call checksum and the incremental class against known values
 * and against each other. The fixture fills the table before each test, because some tests read it
 * directly. Random-looking data then compares the fast paths with a plain loop over that table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/crc32.h"

using namespace MV;

namespace {
class CRC32Test : public testing::Test {
 protected:
  void SetUp() override { InitCRC32(); }
};

TEST_F(CRC32Test, Table) {
  EXPECT_EQ(CRC32Table[0], 0u);
  EXPECT_EQ(CRC32Table[1], 0x77073096u);
  // Index 128 has just its top bit set: seven shifts bring it down to 1, and the eighth applies
  // the polynomial, so this entry is the polynomial itself.
  EXPECT_EQ(CRC32Table[128], 0xEDB88320u);
  EXPECT_EQ(CRC32Table[255], 0x2D02EF8Du);
}

TEST_F(CRC32Test, KnownChecksums) {
  struct Row { std::string text; UInt crc; };
  const Row rows[] = {{"", 0},
                      {"a", 0xE8B7BE43},
                      {"123456789", 0xCBF43926},
                      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
                      {std::string(1000, 'x'), 0x3B41C9E6}};
  for (const Row& r : rows) EXPECT_EQ(CRC32Mem(r.text.data(), Int(r.text.size())), r.crc) << r.text.size();
}

// Any split of the feed, with the checksum read in between, gives the same.
TEST_F(CRC32Test, SplitFeedingAndReadingBetween) {
  std::vector<Byte> data(100);
  for (size_t i = 0; i < data.size(); i++) data[i] = Byte(i * 7 + 3);
  UInt whole = CRC32Mem(data.data(), 100);
  for (Int split = 0; split <= 100; split++) {
    // Reading the checksum must leave the running state alone, so the second half can still be fed
    // and a repeated read agrees.
    CRC32 c;
    c.update(data.data(), split);
    (void)c();
    c.update(data.data() + split, 100 - split);
    ASSERT_EQ(c(), whole) << split;
    EXPECT_EQ(c(), whole);
  }
  CRC32 c;
  c.update("1234", 4).update("56789", 5);
  EXPECT_EQ(c(), 0xCBF43926u);
  c.reset().update("123456789", 9);
  EXPECT_EQ(c(), 0xCBF43926u);
}

// The wide paths (64-byte folds, 8-byte slices) against one table step per
// byte, over lengths and start alignments that hit every tail.
TEST_F(CRC32Test, EveryLengthAndAlignmentMatchesBytewise) {
  std::vector<Byte> data(600);
  UInt x = 99;
  for (Byte& b : data) b = Byte((x = x * 1103515245u + 12345u) >> 24);
  // Lengths go up singly to 200, then by 37 to 496, so the furthest read ends at 15 + 496 = 511,
  // inside the 600 bytes.
  for (Int start = 0; start < 16; start++)
    for (Int n = 0; n <= 520; n += (n < 200 ? 1 : 37)) {
      UInt reg = 0xFFFFFFFF;
      for (Int i = 0; i < n; i++) reg = (reg >> 8) ^ CRC32Table[(reg ^ data[size_t(start + i)]) & 0xFF];
      ASSERT_EQ(CRC32Mem(data.data() + start, n), ~reg) << "start " << start << " n " << n;
    }
}

// A null pointer with a positive size stands for that many zero bytes.
TEST_F(CRC32Test, NullFeedsZeros) {
  for (Int n : {3, 4095, 4096, 10000}) {
    std::vector<Byte> zeros(size_t(n), 0);
    CRC32 a, b;
    a.update("ab", 2).update(null, n);
    b.update("ab", 2).update(zeros.data(), n);
    EXPECT_EQ(a(), b()) << n;
  }
}

// A size of zero or less is ignored even with a null pointer, leaving the checksum of empty input,
// 0.
TEST_F(CRC32Test, NonPositiveSizeFeedsNothing) {
  CRC32 c;
  c.update("abc", 0).update("abc", -5).update(null, -1);
  EXPECT_EQ(c(), 0u);
}
} // namespace
