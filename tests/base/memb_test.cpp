/*
 * Checks Memb, a container that keeps its elements in separate blocks reached through a table, so
 * that growth never moves an element. Block counts are compared with App.memBlocks, and the
 * destructor calls recorded in Item::destroyed show which elements ended and in what order. Misuse
 * and impossible sizes end the program, so those cases run as exit tests in a child process and
 * match the error text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/memb.h"
#include "base/memc.h"
#include "testing/tracked.h"

using namespace MV;

namespace {
using Item = MVTest::ValueItem;
using MVTest::Values;

class MembTest : public MVTest::TrackedTest {};

TEST_F(MembTest, BlockSizeIsAPowerOfTwo) {
  struct Row { UInt asked, got; };
  const Row rows[] = {{0, 1}, {1, 1}, {2, 2}, {5, 8}, {32, 32}, {33, 64}};
  // The requested size is rounded up to a power of two, with 0 treated as 1.
  for (const Row& r : rows) EXPECT_EQ(_Memb(4, r.asked).blockElms(), r.got) << r.asked;
}

TEST_F(MembTest, GrowthAllocatesPowerOfTwoBlocksAndNeverMoves) {
  Memb<Item> m(4);
  m.New().v = 100;
  Item* first = &m[0];
  EXPECT_EQ(App.memBlocks, start + 2); // table + 1 block
  // Nine elements in blocks of 4 need 3 blocks, but the number of blocks also grows to a power of
  // two. The 4 blocks and the table make the 5 counted below.
  m.setNum(9);                          // 3 blocks needed, 4 allocated
  EXPECT_EQ(App.memBlocks, start + 5);
  EXPECT_EQ(&m[0], first);
  EXPECT_EQ(m[0].v, 100);
  for (Int i = 0; i < 9; i++) m[i].v = i;
  // Elements inside one block are contiguous, blocks are separate.
  EXPECT_EQ(&m[3], &m[0] + 3);

  Item::destroyed.clear();
  m.setNum(2);
  // Shrinking destroys from the last element down to the new count, so 8 goes first and 2 last.
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{8, 7, 6, 5, 4, 3, 2}));
  EXPECT_EQ(App.memBlocks, start + 5); // blocks stay
  m.setNum(16);                         // fits in the 4 blocks
  EXPECT_EQ(App.memBlocks, start + 5);
  m.clear();
  EXPECT_EQ(App.memBlocks, start + 5);
  m.del();
  EXPECT_EQ(App.memBlocks, start);
}

TEST_F(MembTest, RemoveAcrossBlocks) {
  for (Bool keep : {true, false}) {
    Memb<Item> m(2);
    for (Int v : {1, 2, 3, 4, 5}) m.New().v = v; // a..e
    Item::destroyed.clear();
    m.remove(1, keep);
    EXPECT_EQ(Item::destroyed, (std::vector<Int>{2}));
    // Keeping the order shifts the later elements down, also across block borders; otherwise the
    // last element, 5, fills the hole. Either way only the removed element is destroyed, and the
    // moved ones are not.
    EXPECT_EQ(Values(m), keep ? (std::vector<Int>{1, 3, 4, 5}) : (std::vector<Int>{1, 5, 3, 4}));
    Item::destroyed.clear();
    // Four elements are left, so index 4 is just past the end. Like -1 and an address from
    // elsewhere, it must change nothing.
    m.remove(4, keep);
    m.remove(-1, keep);
    Int foreign = 0;
    m.removeData(&foreign, keep);
    EXPECT_TRUE(Item::destroyed.empty());
    m.removeData(&m[3], keep);
    m.removeLast();
    EXPECT_EQ(m.elms(), 2);
    m.setNum(0);
    m.removeLast(); // empty: nothing
    Item::destroyed.clear();
  }
}

TEST_F(MembTest, AddNumReturnsTheFirstAddedIndex) {
  Memb<Item> m(2);
  m.setNum(3);
  EXPECT_EQ(m.addNum(2), 3);
  EXPECT_EQ(m.elms(), 5);
  EXPECT_EQ(m.addNum(-2), 5); // adds none, removes none
  EXPECT_EQ(m.addNum(0), 5);
  EXPECT_EQ(m.elms(), 5);
  EXPECT_TRUE(Item::destroyed.empty());
}

TEST_F(MembTest, IndexOfAddresses) {
  Memb<U64> m(4);
  m.setNum(6);
  // Any byte within an element finds it: an U64 has 8 bytes, so offset 7 is the last one of
  // element 5.
  EXPECT_EQ(m.index(reinterpret_cast<Byte*>(&m[5]) + 7), 5);
  EXPECT_EQ(m.index(&m[4]), 4);
  EXPECT_EQ(m.index(&m[4] + 2), -1); // inside block 1, beyond the elements
  EXPECT_EQ(m.index(&m[3] + 1), -1); // just past block 0
  EXPECT_EQ(m.index(null), -1);
  EXPECT_TRUE(m.contains(&m[0]));
  EXPECT_EQ(m.safeElm(6), nullptr);
  EXPECT_EQ(m.safeElm(-1), nullptr);
  EXPECT_EQ(m.safeElm(5), &m[5]);
  EXPECT_EQ(Elms(m), 6);
}

TEST_F(MembTest, OperatorCallGrowsWithZeros) {
  Memb<Int> m(2);
  // Index 4 in an empty container makes 5 elements. The four skipped ones read as 0, while a
  // negative index is an error and not a request to grow.
  m(4) = 3;
  EXPECT_EQ(m.elms(), 5);
  for (Int i = 0; i < 4; i++) EXPECT_EQ(m[i], 0);
  EXPECT_EQ(m.last(), 3);
  EXPECT_EXIT({ Memb<Int> n(2); n(-1); }, testing::ExitedWithCode(255),
              "Error: i<0 inside _Memb::operator\\(\\)\\(Int i\\)");
}

// copyTo writes the bytes a contiguous array of the same elements holds.
TEST_F(MembTest, CopyToIsContiguous) {
  // With blocks of 4 these counts cover an empty container, a partly filled block, one exactly
  // full and a third block holding a single element.
  for (Int n : {0, 3, 4, 9}) {
    Memb<Int> m(4);
    Memc<Int> c;
    for (Int i = 0; i < n; i++) m.New() = c.New() = i * 11 + 1;
    // The extra slot holds -7 to reveal a write past the last element, also when there is nothing
    // to copy.
    std::vector<Int> out(size_t(n) + 1, -7);
    m.copyTo(out.data());
    for (Int i = 0; i < n; i++) EXPECT_EQ(out[size_t(i)], c[i]);
    EXPECT_EQ(out[size_t(n)], -7);
  }
}

struct Shape {
  // The base records -1 and Square its mark, so a complete destruction of a Square leaves 44
  // followed by -1.
  virtual ~Shape() { Item::destroyed.push_back(-1); }
  virtual Int sides() const = 0;
};
struct Square : Shape {
  Int mark = 44;
  Int sides() const override { return 4; }
  ~Square() override { Item::destroyed.push_back(mark); }
};

TEST_F(MembTest, AbstractElementsNeedReplaceClass) {
  EXPECT_EXIT({ Memb<Shape> m; m.New(); }, testing::ExitedWithCode(255),
              "Error: Attempting to create an object of zero size in Memb container\\.\n"
              "The Memb is not initialized or it is abstract and 'replaceClass' hasn't been called\\.");
  {
    Memb<Shape> m(4);
    // Shape cannot be constructed itself, so the concrete class is set before the first New. It
    // also sets the element size, which has to hold a whole Square.
    m.replaceClass<Square>();
    Shape& s = m.New();
    EXPECT_EQ(s.sides(), 4);
    EXPECT_EQ(m.elmSize(), sizeof(Square));
    m.New();
    Item::destroyed.clear();
  }
  EXPECT_EQ(Item::destroyed, (std::vector<Int>{44, -1, 44, -1}));
}

TEST_F(MembTest, HugeBlocksAreRefusedNotWrapped) {
  // The product is 2^62 - 2^30 bytes. Kept in 32 bits it would wrap to 3 221 225 472 and pass for
  // a possible block.
  EXPECT_EXIT({ _Memb m(0xFFFFFFFFu, 0x40000000u); m.setNum(1); }, testing::ExitedWithCode(255),
              "Error: Can't allocate 4 611 686 017 353 646 080 bytes of memory\\.");
}
TEST_F(MembTest, CountsPastIntMaxAreRefused) {
  // Index INT_MAX needs 2^31 elements, one more than an Int can count, and at 4 bytes each that is
  // the size reported.
  EXPECT_EXIT({ Memb<Int> m(4); m(INT_MAX); }, testing::ExitedWithCode(255),
              "Error: Can't allocate 8 589 934 592 bytes of memory\\.");
  // One element plus INT_MAX more is again 2^31, so the sum must not wrap to a negative count that
  // would look like nothing to add.
  EXPECT_EXIT({ Memb<Byte> m(4); m.New(); m.addNum(INT_MAX); }, testing::ExitedWithCode(255),
              "Error: Can't allocate 2 147 483 648 bytes of memory\\.");
}
} // namespace
