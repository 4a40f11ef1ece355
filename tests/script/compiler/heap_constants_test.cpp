/*
 * Checks how a compiler context lays out a program's starting heap. Constants are interned by
 * content: a new block goes at the next aligned offset and raises program.heapSize, while equal
 * bytes return the offset they already have. Initial data is kept in a separate list with offsets
 * chosen by the caller, and fillHeap writes both into a buffer. The free functions HeapConst and
 * HeapData reach the same context through a Compiler, or report a message when it has none.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "edit/code/source.h"

using namespace CompilerTest;

namespace {
using HeapConstantsTest = CompilerFixture;

// An entry stores only an offset into ctx.bytes and a length, so the text must be built with that
// length; constants may hold zero bytes.
std::string HeapEntryBytes(const CompilerContext& ctx, const HeapEntry& e) {
  return std::string(reinterpret_cast<const char*>(ctx.bytes.data() + e.dataOffset), size_t(e.length));
}
} // namespace

TEST_F(HeapConstantsTest, EqualBytesShareOneAlignedBlock) {
  const Byte eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  program.heapSize = 3;
  // Heap size 3 rounds up to 8 for alignment 8, and 8 + 8 bytes leaves the heap at 16.
  EXPECT_EQ(ctx->heapConst(eight, 8, 8), 8);
  EXPECT_EQ(program.heapSize, 16);
  Byte copy[8];
  std::memcpy(copy, eight, 8);
  EXPECT_EQ(ctx->heapConst(copy, 8, 8), 8); // by content, not by address
  EXPECT_EQ(program.heapSize, 16);
  EXPECT_EQ(ctx->constants().elms(), 1);
  EXPECT_EQ(ctx->heapConst(eight, 7, 1), 16); // a shorter prefix is another constant
  EXPECT_EQ(program.heapSize, 23);

  // 3 bytes at heap size 5 with alignment 4 land at 8 and end at 11.
  program.heapSize = 5;
  EXPECT_EQ(ctx->heapConst("xyz", 3, 4), 8);
  EXPECT_EQ(program.heapSize, 11);

  // Nothing at all for no data or no length.
  EXPECT_EQ(ctx->heapConst(nullptr, 4, 4), 0);
  EXPECT_EQ(ctx->heapConst(eight, 0, 4), 0);
  EXPECT_EQ(ctx->heapConst(eight, -3, 4), 0);
  ctx->heapData(40, nullptr, 4);
  ctx->heapData(40, eight, 0);
  EXPECT_EQ(program.heapSize, 11);
  EXPECT_EQ(ctx->constants().elms(), 3);
  EXPECT_EQ(ctx->initialData.elms(), 0);
}

TEST_F(HeapConstantsTest, ConstantsSortByUnsignedBytesPrefixFirst) {
  ctx->heapConst("ab", 2, 1);
  ctx->heapConst("a", 1, 1);
  const Byte high[1] = {0x80}, low[2] = {0x01, 0xFF};
  ctx->heapConst(high, 1, 1);
  ctx->heapConst(low, 2, 1);
  ctx->heapConst("", 1, 1); // the single byte 0
  std::vector<std::string> order;
  // std::string compares chars as unsigned, so 0x80 sorts after the letters here even where char
  // is signed.
  for (Int i = 0; i < ctx->constants().elms(); i++) order.push_back(HeapEntryBytes(*ctx, ctx->constants()[i]));
  EXPECT_EQ(order, (std::vector<std::string>{std::string(1, '\0'), "\x01\xFF", "a", "ab", "\x80"}));
}

TEST_F(HeapConstantsTest, ManyConstantsKeepTheirOffsetsAndNeverOverlap) {
  std::mt19937             rng(7);
  std::vector<std::string> values;
  std::vector<Int>         offsets;
  for (int i = 0; i < 20000; i++) {
    std::string v(size_t(1 + rng() % 12), '\0');
    for (char& ch : v) ch = char(rng() % 4); // many repeats
    Int at = ctx->heapConst(v.data(), Int(v.size()), Int(1 << (rng() % 4)));
    values.push_back(v);
    offsets.push_back(at);
  }
  // Asking again with alignment 8 must return the recorded offset, even for a block first placed
  // with a smaller alignment.
  for (size_t i = 0; i < values.size(); i++)
    ASSERT_EQ(ctx->heapConst(values[i].data(), Int(values[i].size()), 8), offsets[i]) << i;
  const Memc<HeapEntry>& list = ctx->constants();
  std::vector<std::pair<Int, Int>> blocks;
  for (Int i = 0; i < list.elms(); i++) {
    if (i) {
      // Strictly less proves both the order and that no content is stored twice.
      ASSERT_LT(HeapEntryBytes(*ctx, list[i - 1]), HeapEntryBytes(*ctx, list[i]));
    }
    blocks.emplace_back(list[i].heapOffset, list[i].heapOffset + list[i].length);
  }
  std::sort(blocks.begin(), blocks.end());
  // Blocks are half-open ranges, so one may end exactly where the next begins.
  for (size_t i = 1; i < blocks.size(); i++) ASSERT_LE(blocks[i - 1].second, blocks[i].first);
  EXPECT_LE(blocks.back().second, program.heapSize);
}

TEST_F(HeapConstantsTest, TheHeapHoldsConstantsThenTheEarliestInitialData) {
  Int pi = ctx->heapConst("PI", 2, 1);
  program.heapSize = 16;
  ctx->heapData(8, "first", 5);
  ctx->heapData(8, "SECOND!", 7); // covers the same bytes: the earlier one wins
  ctx->heapData(14, "tail", 4);   // does not fit a 16-byte heap
  ASSERT_EQ(ctx->initialData.elms(), 3);
  EXPECT_EQ(ctx->initialData[1].heapOffset, 8);
  EXPECT_EQ(ctx->initialData[1].length, 7);

  std::string heap(16, '.');
  ctx->fillHeap(reinterpret_cast<Byte*>(heap.data()), 16);
  EXPECT_EQ(heap.substr(size_t(pi), 2), "PI");
  // "first" fills 8 to 12, so only "D!" of the second entry shows, at 13 and 14. "tail" would end
  // at 18 and is dropped whole, which leaves byte 15 untouched.
  EXPECT_EQ(heap.substr(8), "firstD!.");
}

TEST_F(HeapConstantsTest, ACompilerWithoutContextReports) {
  Edit::Source src;
  Compiler     loose(&msgs, &src.tokens, &src, nullptr);
  EXPECT_EQ(HeapConst(loose, "abc", 3, 1), 0);
  HeapData(loose, 0, "abc", 3);
  ASSERT_EQ(messages(), (std::vector<std::string>{"CompilerContext not set", "CompilerContext not set"}));
  EXPECT_EQ(msgs[0].type, COMPILE_ERROR);
  EXPECT_EQ(msgs[0].source, &src);
  EXPECT_EQ(msgs[0].token, nullptr);

  // Both routes intern the same bytes in one context, so the offsets agree whichever call runs
  // first.
  EXPECT_EQ(HeapConst(c(), "abc", 3, 1), ctx->heapConst("abc", 3, 1));
  HeapData(c(), 4, "abc", 3);
  EXPECT_EQ(ctx->initialData.elms(), 1);
  EXPECT_EQ(msgs.elms(), 2);
}
