/*
 * Pins down the character layer: case mapping, conversion between 16-bit units and code page
 * bytes, collation values, character flags, case-sensitive equality and key names. Most checks go
 * through the global tables, which are built once on first use and expect page 1252. Tests that
 * need another page switch the platform to it, build a private CharTables, and switch back before
 * checking. Collation is tested both as raw table values and through Compare, so moving one
 * character shifts several expectations. The last test needs a process in which the global tables
 * have not been built yet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/char.h"
#include "platform/codepage.h"

using namespace MV;

namespace {
// Building a std::u16string from a null pointer is undefined, so null becomes an empty string and
// a failed lookup shows up as a plain mismatch.
std::u16string U16(CChar* t) { return t ? std::u16string(t) : std::u16string(); }

// Each row is a unit, its lower form and its upper form. Several rows guard the edges of the
// mapped ranges: 0x00D7 and 0x00F7 lie 0x20 apart like real letter pairs but must not map to each
// other, and 0x03A2 is the hole between the Greek capitals Rho and Sigma. Units such as Ё, Č and Œ
// have case pairs in Unicode, yet here they stay as they are.
TEST(CharCase, Mappings) {
  struct Row { Char c, down, up; };
  const Row rows[] = {
    {u'A', u'a', u'A'},          {u'z', u'z', u'Z'},          {u'@', u'@', u'@'},
    {u'ß', u'ß', 0x1E9E},        {0x1E9E, u'ß', 0x1E9E},      {0x00FF, 0x00FF, 0x00FF}, // ÿ has no capital here
    {u'Ą', u'ą', u'Ą'},          {u'ł', u'ł', u'Ł'},          {u'Ŕ', u'ŕ', u'Ŕ'},       {u'ź', u'ź', u'Ź'},
    {u'Ż', u'ż', u'Ż'},          {u'À', u'à', u'À'},          {u'Ö', u'ö', u'Ö'},       {u'ý', u'ý', u'Ý'},
    {0x00D7, 0x00D7, 0x00D7},    {0x00F7, 0x00F7, 0x00F7},    {u'Þ', u'Þ', u'Þ'},       {u'þ', u'þ', u'þ'},
    {u'Ж', u'ж', u'Ж'},          {u'Я', u'я', u'Я'},          {u'Ё', u'Ё', u'Ё'},       {u'ё', u'ё', u'ё'},
    {u'Α', u'α', u'Α'},          {u'Ρ', u'ρ', u'Ρ'},          {u'Σ', u'σ', u'Σ'},       {u'ω', u'ω', u'Ω'},
    {u'ς', u'ς', u'ς'},          {0x03A2, 0x03A2, 0x03A2},    {u'Č', u'Č', u'Č'},       {u'Œ', u'Œ', u'Œ'},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CaseDown(r.c), r.down) << std::hex << unsigned(r.c);
    EXPECT_EQ(CaseUp(r.c), r.up) << std::hex << unsigned(r.c);
  }
}

// A byte is expected to change case as its unit does: 0xC9 is É, whose lower form é is byte 0xE9.
// The casts to Byte keep the comparison within 0..255 whether or not Char8 is signed. 0xFF stays
// because its unit, ÿ, maps to itself.
TEST(CharCase, Char8FormsGoThroughTheCodePage) {
  ASSERT_EQ(Platform::AnsiCodePage(), 1252);
  EXPECT_EQ(CaseDown('Q'), 'q');
  EXPECT_EQ(CaseUp('q'), 'Q');
  EXPECT_EQ(Byte(CaseDown(Char8(0xC9))), 0xE9); // É
  EXPECT_EQ(Byte(CaseUp(Char8(0xE9))), 0xC9);
  EXPECT_EQ(Byte(CaseUp(Char8(0xFF))), 0xFF);
  // The capital sharp s has no byte on this page: the byte stays instead of becoming "?".
  EXPECT_EQ(Byte(CaseUp(Char8(0xDF))), 0xDF);
}

// Units without a byte on the page become a question mark, as 0x4E00 and ą do. The closing loop
// needs the 256 bytes to widen to 256 different units, including bytes to which page 1252 assigns
// no character; if two shared a unit, one of them would not come back.
TEST(CharCodePage, Western) {
  ASSERT_EQ(Platform::AnsiCodePage(), 1252);
  EXPECT_EQ(Char8To16(0), 0);
  EXPECT_EQ(Char8To16('A'), u'A');
  EXPECT_EQ(Char8To16(Char8(0x80)), 0x20AC);
  EXPECT_EQ(Char8To16(Char8(0xE9)), u'é');
  EXPECT_EQ(Byte(Char16To8(0x20AC)), 0x80);
  EXPECT_EQ(Char16To8(0x4E00), '?');
  EXPECT_EQ(Char16To8(u'ą'), '?');
  for (Int b = 0; b < 256; b++) EXPECT_EQ(Byte(Char16To8(Char8To16(Char8(b)))), b);
}

// Char8To16 takes ASCII bytes without the table: every byte must still widen
// as the tables built from each page the platform offers say.
TEST(CharCodePage, WideningAgreesWithTheTablesOnEveryPage) {
  for (int page : {1252, 1250}) {
    // CharTables holds arrays indexed by the full 16-bit range, so it lives on the heap rather
    // than on the test's stack.
    auto t = std::make_unique<CharTables>();
    ASSERT_TRUE(Platform::SetAnsiCodePage(page));
    BuildCharTables(*t, [](Byte b) { return Platform::AnsiToWide(b); });
    // The page is a platform-wide setting and other tests assert that it is 1252, so it is put
    // back as soon as the private tables are built.
    ASSERT_TRUE(Platform::SetAnsiCodePage(1252));
    for (Int b = 0; b < 0x80; b++) EXPECT_EQ(Char8To16(Char8(b)), t->char8To16[b]) << page << " " << b;
  }
  for (Int b = 0; b < 256; b++) EXPECT_EQ(Char8To16(Char8(b)), _Chars().char8To16[b]) << b;
}

// A page on which several bytes give one unit: the lowest byte wins.
Char Colliding(Byte b) { return b >= 0x80 ? Char(0x0400 + (b & 0x0F)) : Char(b); }

TEST(CharCodePage, LowerByteWinsOnCollision) {
  auto t = std::make_unique<CharTables>();
  // Bytes 0x83, 0x93, 0xA3 and so on up to 0xF3 share unit 0x0403, so the way back must pick 0x83.
  // 0x0410 is one past the last unit the page produces and gets the question mark. The byte order
  // table follows the unit, so 0xF3 still sorts as 0x0403.
  BuildCharTables(*t, Colliding);
  EXPECT_EQ(t->char8To16[0x93], 0x0403);
  EXPECT_EQ(t->char8To16[0xA3], 0x0403);
  EXPECT_EQ(t->char16To8[0x0403], 0x83);
  EXPECT_EQ(t->char16To8[0x040F], 0x8F);
  EXPECT_EQ(t->char16To8[0x0410], '?');
  EXPECT_EQ(t->order8[0xF3], t->order[0x0403]);
}

TEST(CharCodePage, CentralEuropeanTables) {
  auto t = std::make_unique<CharTables>();
  ASSERT_TRUE(Platform::SetAnsiCodePage(1250));
  BuildCharTables(*t, [](Byte b) { return Platform::AnsiToWide(b); });
  ASSERT_TRUE(Platform::SetAnsiCodePage(1252));
  EXPECT_EQ(t->char8To16[0xB9], u'ą');
  EXPECT_EQ(t->char16To8[u'Ł'], 0xA3);
  EXPECT_EQ(t->order8[0xA5], t->order[u'a'] + 1); // Ą right after A
  EXPECT_EQ(t->order8[0xB9], t->order8[0xA5]);    // ą equals Ą
  // Byte 0x8F is the capital Ź, which shares its collation value with ź.
  EXPECT_EQ(t->order8[0x8F], t->order[u'ź']);
  // The global tables keep the page they were built from.
  EXPECT_EQ(Char8To16(Char8(0xB9)), 0x00B9);
}

// Orders are checked through Compare, which only sees the collation values.
TEST(CharCollation, FixedOrders) {
  const CharTables& t = _Chars();
  EXPECT_EQ(t.order[0], 0);
  EXPECT_EQ(t.order[u'\r'], 1);
  EXPECT_EQ(t.order[u'\n'], 2);
  EXPECT_EQ(t.order[u'.'], 3);
  EXPECT_EQ(t.order[u','], 4);
  EXPECT_EQ(t.order[u'\\'], 30);
  EXPECT_EQ(t.order[u'?'], 32);
  EXPECT_EQ(t.order[u' '], 33);
  EXPECT_EQ(t.order[u'_'], 34);
  EXPECT_EQ(t.order[u'0'], 35);
  EXPECT_EQ(t.order[u'9'], 44);
  EXPECT_EQ(t.order[u'A'], 45);
  EXPECT_EQ(t.order[u'a'], 45);
  EXPECT_EQ(t.order[u'Ą'], 46);
  EXPECT_EQ(t.order[u'o'], 81);
  EXPECT_EQ(t.order[u'Ò'], 83);
  EXPECT_EQ(t.order[u'ß'], 95);
  EXPECT_EQ(t.order[0x1E9E], 95);
  EXPECT_EQ(t.order[u'Ż'], 108);
  EXPECT_EQ(t.order[u'ź'], 109);
  EXPECT_EQ(t.order[1], 110); // the first unit without a fixed order
  // No unit takes the value left out after "o".
  for (UInt c = 0; c < 65536; c++) ASSERT_NE(t.order[c], 82) << c;
}

TEST(CharCollation, PunctuationSequence) {
  // These are the 44 units with values 1 to 44, in order. Comparing neighbours is enough, since
  // each must be strictly below the next. The loop stops when the next unit is the terminator, so
  // that is never compared.
  CChar* seq = u"\r\n.,!@#$%^&*()[]{}<>~-+=;:'\"/\\|? _0123456789";
  for (Int i = 0; seq[i + 1]; i++) EXPECT_EQ(Compare(seq[i], seq[i + 1]), -1) << i;
}

TEST(CharCollation, LettersMergeCaseAndFollowTheEngineOrder) {
  // Both strings must stay aligned: the same index holds the two cases of one letter. They have 64
  // letters each, and accented forms follow their base letter, so Ą comes before B.
  CChar* up   = u"AĄÀÁÂÃÄÅÆBCĆÇDEĘÈÉÊËFGHIÌÍÎÏJKLŁMNŃÑOÒÓÔÕÖØPQRŔSŚẞTUÙÚÛÜVWXYÝZŻŹ";
  CChar* down = u"aąàáâãäåæbcćçdeęèéêëfghiìíîïjklłmnńñoòóôõöøpqrŕsśßtuùúûüvwxyýzżź";
  for (Int i = 0; up[i]; i++) {
    EXPECT_EQ(Compare(up[i], down[i]), 0) << i;
    if (up[i + 1]) {
      EXPECT_EQ(Compare(up[i], up[i + 1]), -1) << i;
      // Crossing the cases here shows that the step between neighbouring letters does not depend
      // on case.
      EXPECT_EQ(Compare(down[i + 1], up[i]), 1) << i;
    }
  }
}

TEST(CharCollation, EveryOtherUnitFollowsInCodeOrder) {
  const CharTables& t = _Chars();
  // Starting at 109, the last letter's value, makes the first unit outside the fixed set have to
  // be 110.
  UInt prev = 109, count = 0;
  for (UInt c = 1; c < 65536; c++) {
    if (t.order[c] < 110) continue;
    ASSERT_EQ(t.order[c], prev + 1) << c; // consecutive, so in code order and never shared
    prev = t.order[c];
    count++;
  }
  // Of the 65535 units after zero, the fixed ones are taken off: 2 line breaks, 30 punctuation
  // marks, 12 for space, underscore and digits, and 64 letters in two cases. That leaves 65363, so
  // the highest value is 109 + 65363 = 65472, which still fits in 16 bits.
  EXPECT_EQ(count, 65535u - 2 - 30 - 12 - 2 * 64);
}

// The backtick has no fixed place, so it sorts after ź, while the tab comes before the backtick by
// code. Letters outside the 64 pairs are not merged: Σ and σ differ here although the case
// functions map one to the other, and Ž lands after Ź.
TEST(CharCollation, EdgeCases) {
  struct Row { Char a, b; Int r; };
  const Row rows[] = {
    {u'a', u'A', 0},  {u'b', u'Ą', 1},   {u'Ж', u'ж', -1}, {u'9', u'A', -1}, {u' ', u'_', -1},
    {u'.', u'!', -1}, {u'`', u'ź', 1},   {u'`', u'Ź', 1},  {u'\t', u'`', -1}, {u'\t', u'ź', 1},
    {u'Z', u'Ł', 1},  {u'ñ', u'Ñ', 0},   {u'o', u'Ò', -1}, {u'ß', u'S', 1},  {u'ß', u'T', -1},
    {u'Ž', u'Ź', 1},  {u'Σ', u'σ', -1},  {u'\r', u'\n', -1}, {0, u'\r', -1}, {u'ÿ', u'Ÿ', -1},
  };
  for (const Row& r : rows) EXPECT_EQ(Compare(r.a, r.b), r.r) << std::hex << unsigned(r.a) << " " << unsigned(r.b);
}

// Bytes are compared by the value of the unit they widen to, so bytes and units can be mixed in
// one call. The loop ties the byte order table to the unit one for the 256 bytes.
TEST(CharCollation, Char8FormsUseTheUnitsValue) {
  EXPECT_EQ(Compare('a', 'A'), 0);
  EXPECT_EQ(Compare(Char8(0xC9), u'é'), 0); // É against é
  EXPECT_EQ(Compare(u'e', Char8(0xE9)), -1);
  EXPECT_EQ(Compare(Char8(0x80), 'z'), 1);  // the euro sign is beyond every letter
  EXPECT_EQ(Compare(Char8(0xDF), u'ẞ'), 0);
  for (Int b = 0; b < 256; b++) EXPECT_EQ(_Chars().order8[b], _Chars().order[Char8To16(Char8(b))]);
}

// Flags are compared whole, so an extra bit fails as much as a missing one. Binary digits also
// carry the decimal and hexadecimal bits, the underscore counts as a letter, and control units
// such as tab and 0x7F have no flag, whereas 0x0080 is already a letter.
TEST(CharFlags, Table) {
  struct Row { Char c; UInt flag; CHAR_TYPE type; };
  const Row rows[] = {
    {u'F', CHARF_DIG16 | CHARF_ALPHA | CHARF_UP, CHART_CHAR},
    {u'f', CHARF_DIG16 | CHARF_ALPHA, CHART_CHAR},
    {u'g', CHARF_ALPHA, CHART_CHAR},
    {u'1', CHARF_DIG2 | CHARF_DIG10 | CHARF_DIG16, CHART_CHAR},
    {u'7', CHARF_DIG10 | CHARF_DIG16, CHART_CHAR},
    {u'_', CHARF_ALPHA, CHART_CHAR},
    {u'é', CHARF_ALPHA, CHART_CHAR},
    {u'É', CHARF_ALPHA | CHARF_UP, CHART_CHAR},
    {0x1E9E, CHARF_ALPHA | CHARF_UP, CHART_CHAR},
    {0x4E00, CHARF_ALPHA, CHART_CHAR},
    {0x0080, CHARF_ALPHA, CHART_CHAR},
    {u' ', CHARF_SPACE, CHART_SPACE},
    {u'`', CHARF_SIGN, CHART_SIGN},
    {u'\\', CHARF_SIGN, CHART_SIGN},
    {u'"', CHARF_SIGN, CHART_SIGN},
    {u'\t', 0, CHART_NONE},
    {u'\n', 0, CHART_NONE},
    {0, 0, CHART_NONE},
    {0x7F, 0, CHART_NONE},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CharFlag(r.c), r.flag) << std::hex << unsigned(r.c);
    EXPECT_EQ(CharType(r.c), r.type) << std::hex << unsigned(r.c);
  }
  EXPECT_EQ(CharType(Char8(0xE9)), CHART_CHAR);
  EXPECT_EQ(CharFlag(Char8(0xC9)), UInt(CHARF_ALPHA | CHARF_UP));
}

TEST(CharFlags, ExactlyTheAsciiSigns) {
  const std::u16string signs = u"`~!@#$%^&-+*=()[]{}<>;:'\",./|\\?";
  // The list is ASCII punctuation without the underscore, which is flagged as a letter. Checking
  // its length catches a slip in the escapes before the long loop runs.
  ASSERT_EQ(signs.size(), 31u);
  for (UInt c = 0; c < 65536; c++)
    ASSERT_EQ((CharFlag(Char(c)) & CHARF_SIGN) != 0, c && signs.find(Char(c)) != std::u16string::npos) << c;
}

// Case matters here, unlike in Compare. A byte equals a unit when the code page widens it to that
// unit, as 0x80 does to the euro sign.
TEST(CharEqualCS, Mixes) {
  EXPECT_TRUE(EqualCS('a', 'a'));
  EXPECT_FALSE(EqualCS('a', 'A'));
  EXPECT_TRUE(EqualCS(Char8(0xE9), u'é'));
  EXPECT_TRUE(EqualCS(u'€', Char8(0x80)));
  EXPECT_FALSE(EqualCS(u'a', u'A'));
}

// Space and backtick get words as names; the other characters tried are returned as themselves,
// with their case unchanged.
TEST(CharKeyName, Names) {
  EXPECT_EQ(U16(CharKeyName(u' ')), u"Space");
  EXPECT_EQ(U16(CharKeyName(u'`')), u"Tilde");
  EXPECT_EQ(U16(CharKeyName(u'Q')), u"Q");
  EXPECT_EQ(U16(CharKeyName(u'ż')), u"ż");
}

// Each thread asks for its own letter, A to D. If the returned text lay in a buffer shared between
// threads, one of them would sooner or later read another's letter.
TEST(CharKeyName, ThreadsKeepTheirOwnText) {
  std::vector<std::thread> threads;
  std::atomic<Int>         wrong{0};
  for (Int k = 0; k < 4; k++)
    threads.emplace_back([k, &wrong] {
      Char c = Char(u'A' + k);
      for (Int i = 0; i < 20000; i++) {
        CChar* name = CharKeyName(c);
        if (name[0] != c || name[1]) wrong++;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

// In a fresh process, threads racing the first lookup all see whole tables.
[[noreturn]] void RaceFirstUse() {
  // Exit code 1 means the tables existed already, so the race would prove nothing; code 2 means a
  // thread read a wrong value.
  if (_CharsReady) std::exit(1); // nothing may have built them before
  std::atomic<Bool>        go{false};
  std::atomic<Int>         wrong{0};
  std::vector<std::thread> threads;
  for (Int k = 0; k < 8; k++)
    threads.emplace_back([&] {
      // The threads spin until the flag is set, so that their first lookups fall as close together
      // as possible.
      while (!go) {}
      // The flag table is built last.
      if (CharFlag(Char(0xFFFF)) != CHARF_ALPHA || CaseDown(u'Ж') != u'ж' || Compare(u'`', u'ź') != 1) wrong++;
    });
  go = true;
  for (std::thread& t : threads) t.join();
  std::exit(wrong ? 2 : 0);
}

// The race runs in a child process, so its exit does not end the test run. GoogleTest runs suites
// whose names end in DeathTest before the others, which helps the child start without tables that
// earlier tests would have built.
TEST(CharTablesDeathTest, FirstUseFromManyThreads) { EXPECT_EXIT(RaceFirstUse(), testing::ExitedWithCode(0), ""); }
} // namespace
