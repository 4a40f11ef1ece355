/*
 * Checks StrLibrary, a sorted table of distinct strings that lets text be written to a file as a
 * short position. putStr and putPath write the position of a match, or an all-ones marker followed
 * by the text itself, and getStr reads either form back. The tests look at the table's order, its
 * saved bytes, the width of a position and the refusal of damaged tables. References must be read
 * in the order they were written, with a library holding the same table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memc.h"
#include "base/str_library.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "testing/file_bytes.h"

using namespace MV;
using MVTest::Written;

namespace {
Memc<Str> Strs(std::initializer_list<CChar*> list) {
  Memc<Str> m;
  for (CChar* t : list) m.New() = t;
  return m;
}

// The texts are all different, so a library built from them holds n + 1 entries, counting the ""
// it adds.
Memc<Str> Numbered(Int n) {
  Memc<Str> m;
  for (Int i = 0; i < n; i++) m.New() = S + "s" + i;
  return m;
}

// The true asks for a case-sensitive match, so a test can tell which spelling an entry has.
Bool Same(const Str& a, CChar* b) { return Equal(a(), b, true); }
} // namespace

TEST(StrLibraryTest, CreateSortsAndRemovesDuplicates) {
  StrLibrary ci(Strs({u"b", u"A", u"a", u"b"}), false);
  ASSERT_EQ(ci.elms(), 3);
  EXPECT_TRUE(Same(ci[0], u""));
  // With case ignored, "A" and "a" are one entry. Either spelling may be the one kept, so the test
  // takes both.
  EXPECT_TRUE(Same(ci[1], u"a") || Same(ci[1], u"A"));
  EXPECT_TRUE(Same(ci[2], u"b"));

  StrLibrary cs(Strs({u"b", u"A", u"a", u"b"}), true);
  ASSERT_EQ(cs.elms(), 4);
  EXPECT_TRUE(Same(cs[0], u""));
  EXPECT_TRUE(Same(cs[1], u"A"));
  EXPECT_TRUE(Same(cs[2], u"a"));
  EXPECT_TRUE(Same(cs[3], u"b"));
  EXPECT_TRUE(cs.caseSensitive());
}

TEST(StrLibraryTest, PoolEntries) {
  StrLibrary l(Strs({u"abc", u"\u00E9", u"\u0416", u"x"}), true);
  // "" (1) + "abc" (4) + "x" (2) as 8-bit text, "é" and "Ж" (4 each) as UTF-16.
  EXPECT_EQ(l.dataSize(), 1 + 4 + 2 + 4 + 4);
  File f;
  f.writeMem();
  ASSERT_TRUE(l.save(f));
  std::vector<Byte> b = Written(f);
  // version, case_sensitive, elms, data_size, then 5 offsets.
  ASSERT_EQ(b.size(), 1u + 1 + 4 + 4 + 5 * 4 + 15);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 5);
  EXPECT_EQ(b[6], 15);
  // The header takes 1 + 1 + 4 + 4 = 10 bytes. The five 4-byte offsets follow, so the pool starts
  // at 30.
  const Byte* index = &b[10];
  const Byte* pool = &b[30];
  // Sorted: "", "abc", "x", "é", "Ж".
  const UInt expect[] = {0, 1, 5, 0x80000007u, 0x8000000Bu};
  for (Int i = 0; i < 5; i++) {
    UInt v = UInt(index[4 * i]) | UInt(index[4 * i + 1]) << 8 | UInt(index[4 * i + 2]) << 16 | UInt(index[4 * i + 3]) << 24;
    EXPECT_EQ(v, expect[i]) << i;
  }
  // The length is given because the zeros inside would otherwise end the expected text at once.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pool), 7), std::string("\0abc\0x\0", 7));
  // The wide entry is stored low byte first. "é" is kept wide although its value would fit in one
  // byte.
  EXPECT_EQ(pool[7], 0xE9);
  EXPECT_EQ(pool[8], 0);
  EXPECT_EQ(pool[11], 0x16);
  EXPECT_EQ(pool[12], 0x04);
}

TEST(StrLibraryTest, PositionWidths) {
  struct Case {
    Int inputs; // the library holds these plus ""
    Int width;
  } cases[] = {{99, 1}, {254, 1}, {255, 2}, {299, 2}, {65534, 2}, {65535, 3}};
  for (const Case& c : cases) {
    StrLibrary l(Numbered(c.inputs), true);
    ASSERT_EQ(l.elms(), c.inputs + 1);
    EXPECT_EQ(l.posBytes(), c.width) << c.inputs;
    File f;
    f.writeMem();
    l.putStr(f, u"s0");
    EXPECT_EQ(f.size(), c.width) << c.inputs;
    l.putStr(f, u"not there");
    std::vector<Byte> b = Written(f);
    for (Int i = 0; i < c.width; i++) EXPECT_EQ(b[size_t(c.width + i)], 0xFF) << c.inputs;
    f.pos(0);
    Str s;
    l.getStr(f, s);
    EXPECT_TRUE(Same(s, u"s0"));
    l.getStr(f, s);
    EXPECT_TRUE(Same(s, u"not there"));
    // Reaching the end exactly shows that both forms were read without a byte too many or too few.
    EXPECT_TRUE(f.end());
  }

  // The 3-byte form: the low 2 bytes, then the high byte.
  StrLibrary l(Numbered(70000), true);
  File       f;
  f.writeMem();
  Str last = S + "s" + 69999; // sorted as text, so find its position first
  l.putStr(f, last);
  std::vector<Byte> b = Written(f);
  ASSERT_EQ(b.size(), 3u);
  // In text order, 3333 of the 70000 names come after "s69999" (those starting with s7, s8 or s9),
  // so its position is 66667. That is above 65535, so the third byte is really needed.
  Int pos = b[0] | b[1] << 8 | b[2] << 16;
  EXPECT_TRUE(Same(l[pos], last()));
}

TEST(StrLibraryTest, ReferencesRoundTripThroughTheFileForm) {
  Memc<Str> strs = Strs({u"Data/Img/A.png", u"ab", u"\u0105b", u"c", u"\u0416\u0416\u0416", u"ab", u"zz"});
  StrLibrary lib(strs, false);
  File       f;
  f.writeMem();
  ASSERT_TRUE(lib.save(f));
  for (Int i = 0; i < strs.elms(); i++) lib.putStr(f, strs[i]);
  lib.putStr(f, u"AB"); // case ignored: found
  // putPath accepts the other separator, another case and a slash at the end. Reading it back
  // gives the library's own spelling, not the one passed in.
  lib.putPath(f, u"data\\img\\a.PNG\\");
  lib.putStr(f, u"data\\img\\a.png"); // not found by putStr
  lib.putStr(f, u"");
  I64 refs = f.size();

  f.pos(0);
  StrLibrary back;
  // load must stop right after the table, since the references follow it in the same file.
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.elms(), lib.elms());
  Str s;
  for (Int i = 0; i < strs.elms(); i++) {
    back.getStr(f, s);
    EXPECT_TRUE(Same(s, strs[i]())) << i;
  }
  back.getStr(f, s);
  // "AB" was written as a position, so its own spelling is lost and the stored "ab" comes back.
  EXPECT_TRUE(Same(s, u"ab"));
  back.getStr(f, s);
  EXPECT_TRUE(Same(s, u"Data/Img/A.png"));
  back.getStr(f, s);
  EXPECT_TRUE(Same(s, u"data\\img\\a.png"));
  back.getStr(f, s);
  EXPECT_FALSE(s.is());
  EXPECT_EQ(f.pos(), refs);
}

TEST(StrLibraryTest, PutPathMatchesSeparatorsAndCase) {
  StrLibrary l(Strs({u"data/img/a.png", u"other"}), false);
  File       f;
  f.writeMem();
  l.putPath(f, u"Data\\Img\\A.png");
  EXPECT_EQ(f.size(), 1);
  f.pos(0);
  Str s;
  l.getStr(f, s);
  EXPECT_TRUE(Same(s, u"data/img/a.png"));

  StrLibrary cs(Strs({u"data/img/a.png"}), true);
  f.writeMem();
  cs.putPath(f, u"Data\\Img\\A.png"); // a case-sensitive library does not match
  // Without a match the text is written after the marker, so it takes more than the single byte of
  // a position.
  EXPECT_GT(f.size(), 1);
}

TEST(StrLibraryTest, CorruptTablesAreRefused) {
  // Builds a version 0 table that ignores case: the two counts low byte first, then the given
  // index and pool bytes.
  auto header = [](std::vector<Byte> v, Int elms, Int size) {
    std::vector<Byte> h = {0, 0};
    for (Int x : {elms, size})
      for (Int i = 0; i < 4; i++) h.push_back(Byte(UInt(x) >> (8 * i)));
    h.insert(h.end(), v.begin(), v.end());
    return h;
  };
  auto idx = [](UInt v) { return std::vector<Byte>{Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)}; };
  auto cat = [](std::vector<Byte> a, const std::vector<Byte>& b) { a.insert(a.end(), b.begin(), b.end()); return a; };

  // Each row breaks one rule of the format. In the last, the wide entry starts at byte 1, so its
  // units are ('b', 0) and (0, 'c'). The two zero bytes side by side belong to different units and
  // end nothing.
  struct Case {
    const char*       what;
    std::vector<Byte> bytes;
  } cases[] = {
      {"version 1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"truncated header", {0, 0, 1, 0, 0}},
      {"negative count", header({}, -1, 0)},
      {"negative pool", header({}, 0, -1)},
      {"count beyond the data", header(cat(idx(0), {0}), 0x40000000, 1)},
      {"pool beyond the data", header(cat(idx(0), {0}), 1, 2)},
      {"offset outside the pool", header(cat(idx(2), {'a', 0}), 1, 2)},
      {"no terminator", header(cat(idx(0), {'a', 'b'}), 1, 2)},
      {"wide without a zero unit", header(cat(idx(0x80000000u), {'a', 0, 'b', 0}), 1, 4)},
      {"wide zero unit of the other parity", header(cat(idx(0x80000001u), {'a', 'b', 0, 0, 'c'}), 1, 5)},
  };
  for (const Case& c : cases) {
    File f(c.bytes.data(), UInt(c.bytes.size()));
    // The library starts with an entry so that the checks below show a failed load empties it
    // instead of keeping the old table.
    StrLibrary l(Strs({u"keep"}), false);
    EXPECT_FALSE(l.load(f)) << c.what;
    EXPECT_EQ(l.elms(), 0) << c.what;
    EXPECT_EQ(l.dataSize(), 0) << c.what;
  }

  // A valid table whose wide entry lies at an odd offset reads back.
  std::vector<Byte> ok = header(cat(cat(idx(0), idx(0x80000001u)), {0, 0x16, 0x04, 0, 0}), 2, 5);
  File              f(ok.data(), UInt(ok.size()));
  StrLibrary        l;
  ASSERT_TRUE(l.load(f));
  EXPECT_TRUE(Same(l[1], u"\u0416"));
  // With two entries a position takes one byte, so this single byte is a whole reference to entry
  // 1.
  std::vector<Byte> ref = {1};
  File              r(ref.data(), 1);
  Str               s;
  l.getStr(r, s);
  EXPECT_TRUE(Same(s, u"\u0416"));
}

// Any position at or beyond the count, not only the all-bits-set one, is
// followed by the text itself.
TEST(StrLibraryTest, PositionsPastTheCountReadInlineText) {
  StrLibrary l(Strs({u"a", u"b", u"c", u"d"}), true); // 5 with ""
  File       f;
  f.writeMem();
  // Five entries have positions 0 to 4, so 5 is the first value that means text follows, and 4 is
  // still the last entry, "d".
  f.putByte(5);
  f.putStr(u"five");
  f.putByte(200);
  f.putStr(u"two hundred");
  f.putByte(4);
  f.pos(0);
  Str s;
  l.getStr(f, s);
  EXPECT_TRUE(Same(s, u"five"));
  l.getStr(f, s);
  EXPECT_TRUE(Same(s, u"two hundred"));
  l.getStr(f, s);
  EXPECT_TRUE(Same(s, u"d"));
  EXPECT_TRUE(f.end());
}
