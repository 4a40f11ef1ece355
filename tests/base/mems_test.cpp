#include <gtest/gtest.h>

#include <string>

#include "base/mems.h"
#include "file/file.h"

namespace {
using namespace MV;

TEST(MemsTest, ElementByIndexGrowsTheArray) {
  Mems<Int> m;
  m(2) = 7;
  ASSERT_EQ(m.elms(), 3);
  EXPECT_EQ(m[0], 0); // added elements are constructed (zero for Int)
  EXPECT_EQ(m[2], 7);
  m(0) = 5;
  EXPECT_EQ(m.elms(), 3);
  EXPECT_EXIT(m(-1), testing::ExitedWithCode(255), "i<0 inside Mems::operator\\(\\)\\(Int i\\)");
}

TEST(MemsTest, RemovingShiftsTheLaterElementsDown) {
  Mems<std::string> m;
  m.setNum(4);
  for (Int i = 0; i < 4; i++) m[i] = std::string(20, char('a' + i)); // on the heap: moves must keep them
  m.remove(1);
  ASSERT_EQ(m.elms(), 3);
  EXPECT_EQ(m[0][0], 'a');
  EXPECT_EQ(m[1][0], 'c');
  EXPECT_EQ(m[2], std::string(20, 'd'));
  m.remove(3).remove(-1); // outside: nothing
  EXPECT_EQ(m.elms(), 3);
  m.remove(2).remove(0).remove(0);
  EXPECT_EQ(m.elms(), 0);
}

TEST(MemsTest, ByteArraysSaveTheirCountAndBytes) {
  Mems<Byte> m;
  m.setNum(3);
  m[0] = 1, m[1] = 2, m[2] = 0xFF;
  File f;
  f.writeMem();
  ASSERT_TRUE(m.save(f));
  EXPECT_EQ(f.size(), 7);
  f.pos(0);
  Mems<Byte> back;
  ASSERT_TRUE(back.load(f));
  ASSERT_EQ(back.elms(), 3);
  EXPECT_EQ(back[2], 0xFF);
  // A count beyond the file, a negative one or a cut file: false and empty.
  for (Int count : {1000000, -1, 4}) {
    SCOPED_TRACE(count);
    File bad;
    bad.writeMem();
    bad.putInt(count);
    bad.putByte(1);
    bad.pos(0);
    EXPECT_FALSE(back.load(bad));
    EXPECT_EQ(back.elms(), 0);
  }
  File empty;
  empty.writeMem();
  EXPECT_FALSE(back.load(empty));
}

TEST(MemsTest, CopiedFromABlockListOfPointers) {
  Int         a = 1, b = 2;
  Memb<Int*>  list;
  list.New() = &a;
  list.New() = &b;
  Mems<Int*> m;
  m = list;
  ASSERT_EQ(m.elms(), 2);
  EXPECT_EQ(m[0], &a);
  EXPECT_EQ(m[1], &b);
}

// Both blocks change hands whole; a released block is the caller's to Free
// and leaves the array empty (and destroying it frees nothing twice).
TEST(MemsTest, SwapAndReleaseHandOverTheBlocks) {
  Mems<Int> a, b;
  a.setNum(3);
  for (Int i = 0; i < 3; i++) a[i] = 10 + i;
  Int* block = a.data();
  a.swap(b);
  EXPECT_EQ(a.elms(), 0);
  EXPECT_EQ(a.data(), nullptr);
  ASSERT_EQ(b.elms(), 3);
  EXPECT_EQ(b.data(), block);
  EXPECT_EQ(b[2], 12);
  Int* taken = b.release();
  EXPECT_EQ(taken, block);
  EXPECT_EQ(b.elms(), 0);
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(taken[1], 11);
  Free(taken);
  EXPECT_EQ(taken, nullptr);
}
} // namespace

namespace MemsZeroTest {
using namespace MV;

// Growth reads zero even where the allocator handed back used memory; the
// kept bytes stay; a negative count empties; the same count keeps the block.
TEST(MemsTest, SetNumZeroKeepsOldBytesAndZeroesTheGrowth) {
  for (int round = 0; round < 4; round++) {
    Mems<Byte> dirty;
    dirty.setNum(64);
    std::memset(dirty.data(), 0xCD, 64);
    dirty.del(); // the next block of this size may reuse these bytes
    Mems<Byte> m;
    m.setNum(4);
    for (Int i = 0; i < 4; i++) m[i] = Byte(i + 1);
    Byte* before = m.data();
    m.setNumZero(4);
    EXPECT_EQ(m.data(), before);
    m.setNumZero(64);
    ASSERT_EQ(m.elms(), 64);
    for (Int i = 0; i < 4; i++) EXPECT_EQ(m[i], i + 1);
    for (Int i = 4; i < 64; i++) ASSERT_EQ(m[i], 0) << i;
    m.setNumZero(2);
    ASSERT_EQ(m.elms(), 2);
    EXPECT_EQ(m[1], 2);
    m.setNumZero(-5);
    EXPECT_EQ(m.elms(), 0);
    EXPECT_EQ(m.data(), nullptr);
  }
}
} // namespace MemsZeroTest
