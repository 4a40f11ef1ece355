/*
 * Checks the raw memory helpers and the system memory record by comparing whole buffers with
 * expected bytes. Buffers are filled with a marker value wherever a write past the end would
 * matter, so both the written part and the untouched rest are tested. Null pointers and zero sizes
 * are passed on purpose, since the helpers must accept them. The memory record is read once from
 * the real system and then from small files with known figures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/bytes.h"
#include "base/mem_stats.h"
#include "platform/memory_status.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace {
TEST(BytesTest, CopyHandlesOverlapAndNulls) {
  Byte v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The target overlaps the source from above. A plain forward byte copy would read bytes it had
  // already overwritten and repeat 1, 2 along the block; the next copy overlaps in the other
  // direction.
  Copy(v + 2, v, 5);
  const Byte up[8] = {1, 2, 1, 2, 3, 4, 5, 8};
  EXPECT_EQ(std::memcmp(v, up, 8), 0);
  Copy(v, v + 3, 5);
  const Byte down[8] = {2, 3, 4, 5, 8, 4, 5, 8};
  EXPECT_EQ(std::memcmp(v, down, 8), 0);
  Copy(null, v, 4);
  Copy(v, null, 4);
  Copy(v, v + 1, 0);
  EXPECT_EQ(std::memcmp(v, down, 8), 0);
}

TEST(BytesTest, ZeroSetMemCopyZero) {
  Byte v[4] = {1, 2, 3, 4};
  SetMem(v, 9, 3);
  EXPECT_EQ(v[2], 9);
  EXPECT_EQ(v[3], 4);
  Zero(v + 1, 2);
  EXPECT_EQ(v[0], 9);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 0);
  const Byte src[4] = {5, 6, 7, 8};
  CopyZero(v, src, 4);
  EXPECT_EQ(std::memcmp(v, src, 4), 0);
  // Unlike Copy, a null source here clears the target: the first two bytes become 0 and the 7
  // after them stays.
  CopyZero(v, null, 2);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 7);
  Zero(null, 4);
  SetMem(null, 1, 4);
}

TEST(BytesTest, EqualMemDetectsTheLastByte) {
  // Sizes 1 to 9 cover lengths below, at and just above 4 and 8 bytes. Only the last compared byte
  // differs, so a comparison that skips a tail would be caught.
  for (UInt size = 1; size <= 9; size++) {
    Byte a[9], b[9];
    for (UInt i = 0; i < 9; i++) a[i] = b[i] = Byte(i * 13);
    EXPECT_TRUE(EqualMem(a, b, size)) << size;
    b[size - 1] ^= 0x40;
    EXPECT_FALSE(EqualMem(a, b, size)) << size;
  }
  EXPECT_TRUE(EqualMem("a", "b", 0));
}

TEST(BytesTest, FillMemPatternWritesWordsThenTheTail) {
  // Whole words little-endian; a tail of 1..3 bytes gets the pattern's first bytes.
  for (Int size : {0, 1, 2, 3, 4, 5, 7, 8, 11}) {
    SCOPED_TRACE(size);
    Byte block[16];
    std::memset(block, 0x55, sizeof(block));
    // For size 11 this means two whole words and then the tail 0D F0 AD. The 0x55 bytes after it
    // must survive.
    FillMemPattern(block, size, 0xBAADF00D);
    const Byte pattern[4] = {0x0D, 0xF0, 0xAD, 0xBA};
    for (Int i = 0; i < size; i++) EXPECT_EQ(block[i], pattern[i % 4]) << i;
    for (Int i = size; i < 16; i++) EXPECT_EQ(block[i], 0x55) << "past the block: " << i;
  }
  FillMemPattern(nullptr, 8, 1); // nothing to fill
  Byte one = 7;
  FillMemPattern(&one, -1, 1);
  EXPECT_EQ(one, 7);
}

TEST(BytesTest, CopyIsPacksSelectedElements) {
  const UInt src[3] = {0x11111111, 0x22222222, 0x33333333};
  UInt dest[3] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
  const Bool is[3] = {true, false, true};
  // Elements 0 and 2 are selected and land in slots 0 and 1 without a gap; slot 2 keeps its old
  // value. The last two arguments are the element count and the element size in bytes.
  CopyIs(dest, src, is, 3, 4);
  EXPECT_EQ(dest[0], 0x11111111u);
  EXPECT_EQ(dest[1], 0x33333333u);
  EXPECT_EQ(dest[2], 0xDEADBEEFu);

  UInt all[3] = {};
  // With no selection array, every element is copied.
  CopyIs(all, src, null, 3, 4);
  EXPECT_EQ(std::memcmp(all, src, 12), 0);
  CopyIs(null, src, is, 3, 4); // nothing
  CopyIs(all, null, is, 3, 4);
  EXPECT_EQ(std::memcmp(all, src, 12), 0);
}

TEST(BytesTest, WidthConversions) {
  const Int values[2] = {0x12345678, -1};
  Byte b[8];
  std::memset(b, 0xEE, sizeof(b));
  // The low bytes are kept in little-endian order, so 0x12345678 becomes 78 56 34. Widening fills
  // the top with zeros and does not restore the sign: -1 comes back as 0xFFFFFF.
  Copy32To24(b, values, 2);
  const Byte want24[8] = {0x78, 0x56, 0x34, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(b, want24, 8), 0); // exactly 6 bytes written
  Int back[2];
  Copy24To32(back, b, 2);
  EXPECT_EQ(back[0], 0x345678);
  EXPECT_EQ(back[1], 0xFFFFFF);

  std::memset(b, 0xEE, sizeof(b));
  Copy32To16(b, values, 2);
  const Byte want16[5] = {0x78, 0x56, 0xFF, 0xFF, 0xEE};
  EXPECT_EQ(std::memcmp(b, want16, 5), 0);
  Copy16To32(back, b, 2);
  EXPECT_EQ(back[0], 0x5678);
  EXPECT_EQ(back[1], 0xFFFF);

  std::memset(b, 0xEE, sizeof(b));
  Copy32To8(b, values, 2);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(b[2], 0xEE);
  Copy8To32(back, b, 2);
  EXPECT_EQ(back[0], 0x78);
  EXPECT_EQ(back[1], 0xFF);

  Copy24To32(null, b, 2);
  // A null source leaves the target as it was, so the 0x78 written before is still there.
  Copy32To24(b, null, 2);
  EXPECT_EQ(b[0], 0x78);
}

TEST(MemStatsTest, ReportsTheSystemsMemory) {
  MemStats s;
  ASSERT_TRUE(s.get());
  EXPECT_GT(s.totalPhys, 0);
  EXPECT_LE(s.availPhys, s.totalPhys);
  EXPECT_LE(s.usage, 100);
  EXPECT_GT(s.totalVirt, 0);
  EXPECT_LE(s.availVirt, s.totalVirt);
  EXPECT_LE(s.availPage, s.totalPage);
}

// Each system figure lands in its own field, and a status the system cannot
// give leaves every field 0, whatever the record held before.
TEST(MemStatsTest, FieldsInOrderAndZeroOnFailure) {
  MVTest::TempDir dir;
  const std::string meminfo = dir.file("meminfo"), status = dir.file("status");
  ASSERT_TRUE(MVTest::WriteFile(meminfo, "MemTotal: 1000 kB\nMemAvailable: 250 kB\n"
                                         "CommitLimit: 800 kB\nCommitted_AS: 300 kB\n"));
  ASSERT_TRUE(MVTest::WriteFile(status, "VmSize: 4 kB\n"));
  // Puts the default files back when the test ends, even if an ASSERT returns early; otherwise
  // later tests would read the temporary ones.
  struct Restore { ~Restore() { Platform::SetMemoryStatusFiles("", ""); } } restore;

  Platform::SetMemoryStatusFiles(meminfo, status);
  MemStats s;
  ASSERT_TRUE(s.get());
  // Usage is the share not available: (1000 - 250) / 1000 = 75 percent. Available page memory is
  // the limit less what is committed, 800 - 300 = 500 kB, and the used virtual space is VmSize, 4
  // kB.
  EXPECT_EQ(s.usage, 75);
  EXPECT_EQ(s.availPhys, 250 * 1024);
  EXPECT_EQ(s.totalPhys, 1000 * 1024);
  EXPECT_EQ(s.availPage, 500 * 1024);
  EXPECT_EQ(s.totalPage, 800 * 1024);
  EXPECT_EQ(s.totalVirt - s.availVirt, 4 * 1024);

  // Two kinds of failure: a file that does not exist, and one that gives the total but not the
  // available memory.
  for (const char* bad : {"missing", "partial"}) {
    if (std::string(bad) == "partial") {
      ASSERT_TRUE(MVTest::WriteFile(meminfo, "MemTotal: 1000 kB\n"));
    }
    Platform::SetMemoryStatusFiles(std::string(bad) == "missing" ? dir.file("none") : meminfo, status);
    MemStats f;
    // Filled with non-zero values first, so that the zeros below prove that the failed call
    // cleared the fields.
    f.usage = 9;
    f.availPhys = f.totalPhys = f.availPage = f.totalPage = f.availVirt = f.totalVirt = 123;
    EXPECT_FALSE(f.get()) << bad;
    EXPECT_EQ(f.usage, 0) << bad;
    for (Long v : {f.availPhys, f.totalPhys, f.availPage, f.totalPage, f.availVirt, f.totalVirt}) EXPECT_EQ(v, 0) << bad;
  }
}
} // namespace
