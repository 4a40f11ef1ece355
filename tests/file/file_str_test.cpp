#include <gtest/gtest.h>

#include <vector>

#include "base/char.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "testing/file_bytes.h"

using namespace MV;
using MVTest::Written;

namespace {
TEST(FileStrTest, PutStrForms) {
  struct Row {
    const char*       what;
    std::vector<Byte> bytes;
    std::vector<Byte> expect;
  };
  auto put8 = [](CChar8* t) { File f; f.writeMem(); f.putStr(t); return Written(f); };
  auto put16 = [](CChar* t) { File f; f.writeMem(); f.putStr(t); return Written(f); };
  const Row rows[] = {
      {"8-bit Ab", put8("Ab"), {2, 0, 0, 0, 0x41, 0x62}},
      {"UTF-16 e-acute", put16(u"\u00E9"), {1, 0, 0, 0x80, 0xE9, 0x00}},
      {"UTF-16 abc as 8-bit", put16(u"abc"), {3, 0, 0, 0, 0x61, 0x62, 0x63}},
      {"empty", put16(u""), {0, 0, 0, 0}},
      {"null", put8(null), {0, 0, 0, 0}},
      {"Str", [] { File f; f.writeMem(); Str(u"x\u0105").save(f); return Written(f); }(),
       {2, 0, 0, 0x80, 'x', 0, 0x05, 0x01}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.bytes, r.expect) << r.what;

  // An 8-bit text with a byte of 0x80 or more goes out as UTF-16.
  File f;
  f.writeMem();
  const Char8 high[] = {'a', Char8(0xE9), 0};
  f.putStr(high);
  std::vector<Byte> v = Written(f);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[3], 0x80);
  Char w = Char(v[6] | v[7] << 8);
  EXPECT_EQ(w, Char8To16(Char8(0xE9)));
}

TEST(FileStrTest, GetStrConvertsAndCuts) {
  File f;
  f.writeMem();
  f.putStr(u"abc").putStr(u"\u0105\u00E9").putStr("plain");
  f.pos(0);
  Str s;
  f.getStr(s);
  EXPECT_EQ(s.length(), 3);
  EXPECT_TRUE(Equal(s(), u"abc", true));
  Str8 s8;
  f.getStr(s8);
  EXPECT_EQ(s8.length(), 2);
  EXPECT_EQ(s8[0], Char16To8(u'\u0105'));
  EXPECT_EQ(f.getStr(), Str(u"plain"));
  // Past the end: empty.
  f.getStr(s);
  EXPECT_EQ(s.length(), 0);

  // 100 UTF-16 characters announced, 10 bytes left: 5 read.
  std::vector<Byte> rec = {100, 0, 0, 0x80};
  for (Int i = 0; i < 10; i++) rec.push_back(i % 2 ? 0 : Byte('a' + i));
  File g(rec.data(), UInt(rec.size()));
  g.getStr(s);
  EXPECT_EQ(s.length(), 5);
  EXPECT_TRUE(g.end());
  // An 8-bit count far beyond the File.
  const Byte huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 'x', 'y'};
  File h(huge, 6);
  EXPECT_TRUE(s.load(h));
  EXPECT_EQ(s, Str(u"xy"));
}

TEST(FileStrTest, OldStringForms) {
  const Byte rec8[] = {3, 0, 0, 0, 'a', 'b', 'c', 0, 'z'};
  File f(rec8, sizeof(rec8));
  Str8 s8;
  f._getStr8(s8);
  EXPECT_EQ(s8, Str8("abc"));
  EXPECT_EQ(f.getByte(), 'z'); // the terminator was read too

  const Byte rec16[] = {2, 0, 0, 0, 'h', 0, 'i', 0, 0, 0};
  File g(rec16, sizeof(rec16));
  Str s;
  g._getStr(s);
  EXPECT_EQ(s, Str(u"hi"));
  EXPECT_TRUE(g.end());

  // A negative count is empty; a count past the File is cut to it.
  const Byte neg[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  File n(neg, sizeof(neg));
  n._getStr8(s8);
  EXPECT_EQ(s8.length(), 0);
  const Byte cut[] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0, 'c'};
  File c(cut, sizeof(cut));
  c._getStr(s);
  EXPECT_EQ(s.length(), 2);
  EXPECT_EQ(s[1], u'b');
}

TEST(FileStrTest, RawArraysRoundTripAndRefuseCorruptCounts) {
  Memc<Int> a;
  for (Int i = 0; i < 5; i++) a.New() = i * 100;
  File f;
  f.writeMem();
  EXPECT_TRUE(a.saveRaw(f));
  std::vector<Byte> v = Written(f);
  ASSERT_EQ(v.size(), 24u);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[8], 100);

  f.pos(0);
  Memc<Int> b;
  EXPECT_TRUE(b.loadRaw(f));
  ASSERT_EQ(b.elms(), 5);
  EXPECT_EQ(b[4], 400);

  // The same bytes from a block array, across several blocks.
  Memb<Int> m(2);
  for (Int i = 0; i < 5; i++) m.New() = i * 100;
  File g;
  g.writeMem();
  EXPECT_TRUE(m.saveRaw(g));
  EXPECT_EQ(Written(g), v);

  Memc<Int> empty;
  File e;
  e.writeMem();
  EXPECT_TRUE(empty.saveRaw(e));
  EXPECT_EQ(Written(e), (std::vector<Byte>{0, 0, 0, 0}));

  // Counts that the File cannot hold: refused, the array emptied, and no
  // allocation of the announced size.
  const Byte corrupt[][8] = {{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}, {0, 0, 0, 0x80, 1, 2, 3, 4}, {2, 0, 0, 0, 1, 2, 3, 4}};
  for (const auto& c : corrupt) {
    Memc<Int> r;
    r.New() = 9;
    File h(c, 8);
    EXPECT_FALSE(r.loadRaw(h));
    EXPECT_EQ(r.elms(), 0);
  }
  const Byte one[] = {1, 0, 0, 0, 7, 0, 0, 0};
  File h(one, 8);
  Memc<Int> r;
  EXPECT_TRUE(r.loadRaw(h));
  EXPECT_EQ(r[0], 7);
}
} // namespace
