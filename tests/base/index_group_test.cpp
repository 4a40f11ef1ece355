/*
 * Checks the helpers that renumber elements, sort element indices or pointers into groups, and
 * store integers in a file with as few bytes as their limit allows. For groups the caller first
 * fills in the counts, then set cuts one shared buffer into consecutive slices, one per group. The
 * packed format is a leading byte giving the bits per value, followed by the values with the low
 * byte first. Both the results and the raw bytes or buffer positions are compared, so a change of
 * layout shows up too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/index_group.h"
#include "file/file.h"

using namespace MV;

namespace {
std::vector<Byte> Bytes(File& f) {
  // The reads leave the position at the end, so callers have to rewind before loading from the
  // same file.
  std::vector<Byte> v(size_t(f.size()));
  f.pos(0);
  f.get(v.data(), Int(v.size()));
  return v;
}

std::vector<Int> List(const GroupIndex::Group& g) { return std::vector<Int>(g.list, g.list + g.count); }
} // namespace

TEST(IndexGroupTest, CountAndRemap) {
  const Bool is[] = {true, false, true, true};
  EXPECT_EQ(CountIs(is, 4), 3);
  EXPECT_EQ(CountIs(nullptr, 4), 0);
  EXPECT_EQ(CountIs(is, 0), 0);

  Int remap[] = {-7, -7, -7, -7};
  SetRemap(remap, is, 4);
  // Kept entries are numbered 0, 1, 2 in order. The slot of the dropped entry keeps its old value,
  // so data passed to Remap should refer to kept entries only.
  EXPECT_EQ(std::vector<Int>(remap, remap + 4), (std::vector<Int>{0, -7, 1, 2}));

  Int data[] = {3, 0, 2, 3};
  Remap(remap, data, 4);
  EXPECT_EQ(std::vector<Int>(data, data + 4), (std::vector<Int>{2, 0, 1, 2}));
  // A negative count changes nothing.
  Remap(remap, data, -1);
  EXPECT_EQ(data[0], 2);
}

TEST(IndexGroupTest, GroupIndexListsElementsByGroup) {
  const Int groups_of[] = {2, 0, 2, 1, 2, 0};
  GroupIndex g;
  g.create(3, 6);
  for (Int i = 0; i < 6; i++) {
    g.elmGroup[i] = groups_of[i];
    // set relies on these counts to place the slices, so they must be complete before it is
    // called.
    g.group[groups_of[i]].count++;
  }
  g.set();
  EXPECT_EQ(g.total, 6);
  EXPECT_EQ(g.max, 3);
  EXPECT_EQ(List(g.group[0]), (std::vector<Int>{1, 5}));
  EXPECT_EQ(List(g.group[1]), (std::vector<Int>{3}));
  EXPECT_EQ(List(g.group[2]), (std::vector<Int>{0, 2, 4}));
  EXPECT_EQ(g.group[0].list, g.buffer);
  // Counts of 2, 1 and 3 put the slices at offsets 0, 2 and 3 of the buffer.
  EXPECT_EQ(g.group[1].list, g.buffer + 2);
  EXPECT_EQ(g.group[2].list, g.buffer + 3);

  // The caller's group numbers, more entries than create allowed for, and
  // numbers the counts do not cover.
  const Int other[] = {0, 0, 0, 5, 0, -1, 0, 0};
  g.group[0].count = 8;
  g.group[1].count = g.group[2].count = 0;
  g.set(other);
  // total and max come from the counts given beforehand, 8 here. The group's own count then drops
  // to the 6 elements really listed, because 5 and -1 name no group.
  EXPECT_EQ(g.total, 8);
  EXPECT_EQ(g.max, 8);
  EXPECT_EQ(List(g.group[0]), (std::vector<Int>{0, 1, 2, 4, 6, 7}));
  EXPECT_EQ(g.group[2].count, 0);

  // Counts that do not match the elements: the extra elements are left out.
  g.group[0].count = 1;
  g.group[1].count = 1;
  g.group[2].count = 0;
  const Int wrong[] = {0, 0};
  g.set(wrong);
  // Element 1 also asks for group 0, whose slice has room for one entry, so it is dropped. Group 1
  // was promised an entry but received none and ends at 0.
  EXPECT_EQ(List(g.group[0]), (std::vector<Int>{0}));
  EXPECT_EQ(g.group[1].count, 0);

  g.del();
  EXPECT_EQ(g.buffer, nullptr);
  EXPECT_EQ(g.group, nullptr);
  EXPECT_EQ(g.groups, 0);
}

TEST(IndexGroupTest, GroupEdits) {
  Int              entries[] = {4, 7, 4, 9};
  GroupIndex::Group g{4, entries};
  g.remove(4); // index equal to count: nothing
  EXPECT_EQ(g.count, 4);
  g.remove(-1);
  EXPECT_EQ(g.count, 4);
  g.replace(4, 5);
  EXPECT_EQ(std::vector<Int>(entries, entries + 4), (std::vector<Int>{5, 7, 5, 9}));
  // Removal moves the last entry into the gap instead of shifting the rest: {5, 7, 5, 9} becomes
  // {5, 9, 5}. The result is the index where the value was found.
  EXPECT_EQ(g.removeValue(7), 1);
  EXPECT_EQ(std::vector<Int>(entries, entries + 3), (std::vector<Int>{5, 9, 5}));
  // A value that is not found gives the count, an index that remove ignores.
  EXPECT_EQ(g.removeValue(8), 3);
  g.remove(0);
  EXPECT_EQ(std::vector<Int>(entries, entries + 2), (std::vector<Int>{5, 9}));
  GroupIndex::Group empty{0, entries};
  EXPECT_EQ(empty.removeValue(5), 0);
}

TEST(IndexGroupTest, GroupPtrIndex) {
  Int           objects[5];
  GroupPtrIndex g;
  g.create(2);
  g.group[0].count = 3;
  g.group[1].count = 2;
  g.set();
  EXPECT_EQ(g.total, 5);
  EXPECT_EQ(g.max, 3);
  for (Int i = 0; i < 5; i++) {
    GroupPtrIndex::Group& gr = g.group[i & 1];
    // After set each count is back at 0 and serves as the fill position, so the caller appends up
    // to the number it announced.
    gr.list[gr.count++] = &objects[i];
  }
  EXPECT_EQ(g.group[0].list[2], &objects[4]);
  EXPECT_EQ(g.group[1].list[1], &objects[3]);
  EXPECT_EQ(g.group[0].removeValue(&objects[0]), 0);
  EXPECT_EQ(g.group[0].list[0], &objects[4]);
  g.group[1].replace(&objects[3], &objects[0]);
  EXPECT_EQ(g.group[1].list[1], &objects[0]);

  // A second set with larger counts gets a buffer that holds them.
  g.group[0].count = 10;
  g.group[1].count = 0;
  g.set();
  for (Int i = 0; i < 10; i++) g.group[0].list[g.group[0].count++] = &objects[0];
  EXPECT_EQ(g.max, 10);
}

TEST(IndexGroupTest, PackedIntWidths) {
  struct Case {
    // max is exclusive: 256 still fits 8 bits because the largest value is 255, while 257 needs
    // 16. Zero or a negative max selects the full 32 bits.
    Int max, bits;
  } cases[] = {{2, 8},         {256, 8},        {257, 16},       {65536, 16}, {65537, 24},
               {16777216, 24}, {16777217, 32}, {0, 32},          {-5, 32}};
  // Only 0 and 1 are allowed under the smallest limit in the table, 2.
  const Int data[] = {0, 1, 0};
  for (const Case& c : cases) {
    File f;
    f.writeMem();
    ASSERT_TRUE(SavePackedInts(f, data, 3, c.max));
    // One byte for the width plus three values: at 24 bits that is 1 + 9 = 10 bytes.
    EXPECT_EQ(f.size(), 1 + 3 * c.bits / 8) << c.max;
    f.pos(0);
    EXPECT_EQ(f.getByte(), c.bits);
    f.pos(0);
    Int back[3] = {9, 9, 9};
    ASSERT_TRUE(LoadPackedInts(f, back, 3));
    EXPECT_EQ(std::vector<Int>(back, back + 3), std::vector<Int>(data, data + 3));
  }
}

TEST(IndexGroupTest, PackedIntBytes) {
  const Int data[] = {70000, 16777215, 0};
  File      f;
  f.writeMem();
  ASSERT_TRUE(SavePackedInts(f, data, 3, 16777216));
  // 70000 is 1 * 65536 + 17 * 256 + 112, stored lowest byte first as 112, 17, 1.
  EXPECT_EQ(Bytes(f), (std::vector<Byte>{24, 112, 17, 1, 255, 255, 255, 0, 0, 0}));
  f.pos(0);
  Int back[3];
  ASSERT_TRUE(LoadPackedInts(f, back, 3));
  EXPECT_EQ(back[0], 70000);
  EXPECT_EQ(back[1], 16777215);

  const Int wide[] = {-1, 65535};
  f.writeMem();
  // Without a positive max no range applies, so -1 is accepted and keeps all its bits.
  ASSERT_TRUE(SavePackedInts(f, wide, 2, 0));
  EXPECT_EQ(Bytes(f), (std::vector<Byte>{32, 255, 255, 255, 255, 255, 255, 0, 0}));

  // Many values, across the pieces the writer works in.
  std::vector<Int> many(10000);
  // 7 is odd, so these 10000 values all differ modulo 65536, and a piece lost or written twice
  // would show in the comparison.
  for (size_t i = 0; i < many.size(); i++) many[i] = Int(i * 7 % 65536);
  f.writeMem();
  ASSERT_TRUE(SavePackedInts(f, many.data(), Int(many.size()), 65536));
  f.pos(0);
  std::vector<Int> got(many.size());
  ASSERT_TRUE(LoadPackedInts(f, got.data(), Int(got.size())));
  EXPECT_EQ(got, many);
}

TEST(IndexGroupTest, PackedIntFailures) {
  File f;
  f.writeMem();
  const Int big[] = {1, 256};
  EXPECT_FALSE(SavePackedInts(f, big, 2, 256)); // 256 does not fit below max
  const Int neg[] = {-1};
  EXPECT_FALSE(SavePackedInts(f, neg, 1, 100));
  // The values are checked before anything is written: even the valid 1 ahead of 256 leaves no
  // byte behind.
  EXPECT_EQ(f.size(), 0);

  struct Case {
    const char*       what;
    std::vector<Byte> bytes;
  } cases[] = {
      {"unknown width", {12, 1, 2, 3, 4}},
      {"no width", {}},
      {"truncated", {16, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    File r(c.bytes.empty() ? nullptr : c.bytes.data(), UInt(c.bytes.size()));
    Int  data[2] = {5, 5};
    EXPECT_FALSE(LoadPackedInts(r, data, 2)) << c.what;
    // A failed load clears the whole output. In the truncated case the first value, 1, is complete
    // in the file, yet the caller still gets 0.
    EXPECT_EQ(data[0], 0) << c.what;
    EXPECT_EQ(data[1], 0) << c.what;
  }
}
