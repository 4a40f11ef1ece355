// Text markup: parsing into plain text and records, and writing it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/text_code.h"

using namespace MV;

namespace text_code_test {
// Runs markup through ParseTextCode and compares the plain text and the records with tables, then
// hands a parsed result to TextCodeMarkup and parses that output again. A record holds a position
// in the plain text, a mode each for colour, shadow and nocode, and the values in force from there
// on. In the tables mode 1 goes with an opened value, 2 with a close that returns to an outer one,
// 3 with the style's own state, and 0 with an open colour left as it was.
struct Rec {
  Int   pos, colorMode, shadowMode, nocodeMode;
  Color color;
  Byte  shadow;
};
// Records carry this white when no colour is open. A five-digit colour gives the same white but
// with mode 1, so the mode has to be compared as well as the colour.
const Color W(255, 255, 255, 255);

std::u16string Plain(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

TEST(TextCodeParse, Table) {
  struct Row {
    const char16_t*  code;
    const char16_t*  text;
    // Positions count characters left after the tags are removed: "Text without code. " has 19, so
    // the first row's colour starts at 19, and its close lies 14 characters later, at 33.
    std::vector<Rec> recs;
  } rows[] = {
      {u"Text without code. [color=F00]Text with code[/color]",
       u"Text without code. Text with code",
       {{19, 1, 3, 3, Color(255, 0, 0, 255), 255}, {33, 3, 3, 3, W, 255}}},
      {u"[shadow=0]No Shadow[/shadow] [shadow=F]Full Shadow[/shadow]",
       u"No Shadow Full Shadow",
       {{0, 3, 1, 3, W, 0}, {9, 3, 3, 3, W, 255}, {10, 3, 1, 3, W, 255}, {21, 3, 3, 3, W, 255}}},
      // digit counts: 3, 4, 6, 8, 5 (white), 9 (first eight), blanks skipped
      {u"[COL=FF8]a[col=1234]b[col=102030]c[col=10203040]d[col=12345]e[col=112233445]f[col= \t0F0]",
       u"abcdef",
       {{0, 1, 3, 3, Color(255, 255, 136, 255), 255},
        {1, 1, 3, 3, Color(17, 34, 51, 68), 255},
        {2, 1, 3, 3, Color(16, 32, 48, 255), 255},
        {3, 1, 3, 3, Color(16, 32, 48, 64), 255},
        {4, 1, 3, 3, W, 255},
        {5, 1, 3, 3, Color(17, 34, 51, 68), 255},
        {6, 1, 3, 3, Color(0, 255, 0, 255), 255}}},
      // shadow forms: none, one digit, two digits
      {u"[shd=]a[shd=8]b[shadow=80]c", u"abc", {{0, 3, 1, 3, W, 255}, {1, 3, 1, 3, W, 136}, {2, 3, 1, 3, W, 128}}},
      // nested colours: red, green, close (red again), close (style)
      {u"[col=F00]r[col=0F0]g[/col]r[/color]n",
       u"rgrn",
       {{0, 1, 3, 3, Color(255, 0, 0, 255), 255},
        {1, 1, 3, 3, Color(0, 255, 0, 255), 255},
        {2, 2, 3, 3, Color(255, 0, 0, 255), 255},
        {3, 3, 3, 3, W, 255}}},
      // a shadow restored under an open colour keeps the colour (KEEP)
      {u"[col=F00][shd=10]a[shd=20]b[/sh]c",
       u"abc",
       {{0, 1, 3, 3, Color(255, 0, 0, 255), 255},
        {0, 0, 1, 3, Color(255, 0, 0, 255), 16},
        {1, 0, 1, 3, Color(255, 0, 0, 255), 32},
        {2, 0, 2, 3, Color(255, 0, 0, 255), 16}}},
      // inside nocode, tags are text
      {u"[nocode][col=F00]x[/nocode]y", u"[col=F00]xy", {{0, 3, 3, 1, W, 255}, {10, 3, 3, 3, W, 255}}},
      // closing with nothing open; an unknown tag; a tag without "=" stays text
      {u"[/col]a[b]c[color]", u"a[b]c[color]", {{0, 3, 3, 3, W, 255}}},
      // a missing "]" ends the parse with the tag's record
      {u"ab[col=F00 cd", u"ab", {{2, 1, 3, 3, Color(255, 0, 0, 255), 255}}},
      {u"ab[nocode", u"ab", {{2, 3, 3, 1, W, 255}}},
  };
  for (const Row& r : rows) {
    Str                text;
    Memc<TextCodeData> codes;
    ParseTextCode(r.code, text, codes);
    const std::u16string code(r.code);
    EXPECT_EQ(Plain(text), std::u16string(r.text)) << std::string(code.begin(), code.end());
    // Must stop the test on a mismatch, because the loop below indexes r.recs by the parser's
    // count and would run past its end.
    ASSERT_EQ(codes.elms(), Int(r.recs.size())) << std::string(code.begin(), code.end());
    for (Int i = 0; i < codes.elms(); i++) {
      const TextCodeData& d = codes[i];
      const Rec&          w = r.recs[size_t(i)];
      EXPECT_EQ(d.pos, w.pos) << i;
      EXPECT_EQ(d.colorMode, w.colorMode) << i;
      EXPECT_EQ(d.shadowMode, w.shadowMode) << i;
      EXPECT_EQ(d.nocodeMode, w.nocodeMode) << i;
      EXPECT_EQ(d.color, w.color) << i;
      EXPECT_EQ(d.shadow, w.shadow) << i;
    }
  }
}

// Writing back normalises the spelling: a colour becomes eight upper-case digits with alpha, so
// F00 turns into FF0000FF, and a shadow becomes two, so 8 turns into 88. Short tag names come out
// long.
TEST(TextCodeMarkup, WritesTagsBackAndReparsesTheSame) {
  const char16_t* codes[] = {u"Text without code. [color=F00]Text with code[/color]",
                             u"[col=F00]r[shd=8]g[/col]r[/sh]n[color=00ff0080]",
                             u"[nocode][col=1]x[/nocode]"};
  const char16_t* want[] = {u"Text without code. [color=FF0000FF]Text with code[/color]",
                            u"[color=FF0000FF]r[shadow=88]g[/color]r[/shadow]n[color=00FF0080]",
                            u"[nocode][col=1]x[/nocode]"};
  for (Int i = 0; i < 3; i++) {
    Str                text, text2;
    Memc<TextCodeData> a, b;
    ParseTextCode(codes[i], text, a);
    // Only the plain text and the records go in, so the original spelling cannot survive. That is
    // why want differs from codes.
    const Str markup = TextCodeMarkup(text, a);
    EXPECT_EQ(Plain(markup), std::u16string(want[i]));
    ParseTextCode(markup(), text2, b);
    EXPECT_EQ(Plain(text2), Plain(text));
    // The second parse is compared by text and number of records, not field by field.
    ASSERT_EQ(b.elms(), a.elms());
  }
}
} // namespace text_code_test
