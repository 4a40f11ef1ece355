#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/char.h"
#include "base/text_compare.h"
#include "file/file_text.h"
#include "math/color.h"
#include "math/edge.h"
#include "math/rect.h"
#include "math/vec4.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::S8;
using MVTest::WrittenString;
using namespace std::string_literals;

namespace {
// A FileText over a heap copy of exactly the given bytes, so that any read
// past them is an AddressSanitizer report.
struct MemText {
  std::vector<Byte> bytes;
  FileText          t;
  explicit MemText(const std::string& s) : bytes(s.begin(), s.end()) {
    t.readMem(bytes.empty() ? nullptr : bytes.data(), UInt(bytes.size()));
  }
};

// ASCII text as little-endian UTF-16 bytes.
std::string Wide(const std::string& s) {
  std::string w;
  for (char c : s) w += std::string(1, c) + '\0';
  return w;
}

std::u16string Chars(FileText& t) {
  std::u16string s;
  while (!t.end()) s += t.getChar();
  return s;
}
} // namespace

// --- encodings ---

TEST(FileTextTest, WrittenBytesPerEncoding) {
  struct Case {
    ENCODING    e;
    std::string expect;
  } cases[] = {
      {ANSI, "ab\r\n   {\r\n      x=1\r\n   }\r\n"},
      {UTF_16, "\xFF\xFE" + Wide("ab\r\n   {\r\n      x=1\r\n   }\r\n")},
      {UTF_8, "\xEF\xBB\xBF" "ab\r\n   {\r\n      x=1\r\n   }\r\n"},
  };
  for (const Case& c : cases) {
    FileText t;
    t.writeMem(c.e);
    t.putLine(u"ab");
    t.depth = 1;
    t++;
    t.put(u"x=", 1);
    t--;
    EXPECT_EQ(t.depth, 1);
    EXPECT_EQ(WrittenString(t.file), c.expect) << "encoding " << c.e;
  }
}

TEST(FileTextTest, Utf8WritesEveryRangeAndPairsSurrogates) {
  FileText t;
  t.writeMem(UTF_8);
  // U+007F, U+00E9, U+0416, U+20AC, U+1F600 (a surrogate pair), then a lone first half.
  t.putText(Str(u"\u007F\u00E9\u0416\u20AC\U0001F600"));
  t.putChar(Char(0xD83D)).putChar(Char(0xDE00)); // a pair through putChar too
  t.putChar(Char(0xD800)).putChar(Char('x'));     // a lone half stays a 3-byte form
  t.putChar(Char8('A'));
  EXPECT_EQ(WrittenString(t.file), "\xEF\xBB\xBF\x7F\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                           "\xED\xA0\x80xA");

  // A first half left at the end of the writing is not lost.
  t.writeMem(UTF_8);
  t.putText(Str(u"\xD801"));
  t.rewind();
  EXPECT_EQ(WrittenString(t.file), "\xEF\xBB\xBF\xED\xA0\x81");
}

// UTF-8 of a character as the writer's rule has it: a lone half of a pair
// as its own 3-byte form.
static std::string Utf8Of(char32_t c) {
  std::string o;
  if (c < 0x80) {
    o += char(c);
  } else if (c < 0x800) {
    o += char(0xC0 | (c >> 6)), o += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    o += char(0xE0 | (c >> 12)), o += char(0x80 | ((c >> 6) & 0x3F)), o += char(0x80 | (c & 0x3F));
  } else {
    o += char(0xF0 | (c >> 18)), o += char(0x80 | ((c >> 12) & 0x3F)), o += char(0x80 | ((c >> 6) & 0x3F));
    o += char(0x80 | (c & 0x3F));
  }
  return o;
}

TEST(FileTextTest, Utf8LinesOfAnyLengthDepthAndMixOfCharacters) {
  // Plain runs longer than the writer's buffers, wide characters at and
  // around the 8-character steps, and indentation beyond a buffer.
  std::u16string long_plain(5000, u'a'), mixed = std::u16string(15, u'b') + u"é" + std::u16string(20, u'c');
  for (size_t i = 0; i < long_plain.size(); i += 7) long_plain[i] = char16_t(u'0' + i % 10);
  struct Row {
    std::u16string line;
    Int            depth;
  } rows[] = {
      {u"", 0}, {u"x", 2}, {u"abcdefg", 0}, {u"abcdefgh", 1}, {u"abcdefghi", 0},
      {u"abcdefgЖ", 0}, {u"abcdefghЖz", 3}, {u"€abcdefghijklmnop", 0},
      {u"abcdefghijklmno😀", 0}, {u"", 0}, {long_plain, 1}, {long_plain + u"ą", 0},
      {mixed, 1400}, {u"tail", 0},
  };
  FileText t;
  t.writeMem(UTF_8);
  std::string expect = "\xEF\xBB\xBF";
  for (const Row& r : rows) {
    t.depth = r.depth;
    t.putLine(Str(r.line.c_str()));
    expect += std::string(size_t(r.depth) * 3, ' ');
    for (size_t i = 0; i < r.line.size(); i++) {
      char32_t c = r.line[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < r.line.size()) c = 0x10000 + ((c - 0xD800) << 10) + (r.line[++i] - 0xDC00);
      expect += Utf8Of(c);
    }
    expect += "\r\n";
  }
  // A first half waiting from putText is paired by the line's first character.
  t.depth = 0;
  t.putText(Str(u"\xD83D"));
  t.putLine(Str(u"\xDE00ok"));
  expect += "\xF0\x9F\x98\x80ok\r\n";
  EXPECT_EQ(WrittenString(t.file), expect);
}

TEST(FileTextTest, DetectsMarks) {
  struct Case {
    std::string    bytes;
    ENCODING       e;
    std::u16string chars;
  } cases[] = {
      {"", ANSI, u""},
      {"A", ANSI, u"A"},
      {"\xFF\xFE" "A\0\x16\x04"s, UTF_16, u"A\u0416"},
      {"\xEF\xBB\xBF" "a\xD0\x96", UTF_8, u"a\u0416"},
      {"\xEF\xBB" "x", ANSI, u"\u00EF\u00BBx"}, // EF BB without BF: ANSI from the first byte
      {"\xEF\xBB", ANSI, u"\u00EF\u00BB"},
      {"\xFE\xFF" "ab", ANSI, u"\u00FE\u00FFab"},
  };
  for (const Case& c : cases) {
    MemText m(c.bytes);
    EXPECT_EQ(m.t.encoding, c.e) << c.bytes;
    std::u16string expect;
    if (c.e == ANSI)
      for (char b : c.bytes) expect += Char8To16(b);
    else expect = c.chars;
    EXPECT_EQ(Chars(m.t), expect) << c.bytes;
    m.t.rewind();
    EXPECT_EQ(m.t.encoding, c.e);
    EXPECT_EQ(Chars(m.t), expect) << "after rewind";
  }
}

TEST(FileTextTest, Utf8Decoding) {
  struct Case {
    std::string    bytes;
    std::u16string chars;
  } cases[] = {
      {"a\x7F", u"a\u007F"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80" "b", u"\U0001F600b"},      // beyond U+FFFF: a surrogate pair
      {"\xF0\x80\x81\x81", u"\u0041"},               // an over-long 4-byte form of a BMP character
      {"\xF7\xBF\xBF\xBF", u"?"},                    // beyond U+10FFFF
      {"\x80\x80", std::u16string(1, u'\0')},        // a stray continuation byte as lead
      {"\xC3", u"\u00C0"},                           // truncated: the missing bytes read as 0
      {"\xE2\x82", u"\u2080"},
      {"\xF0\x9F", u"\xD83C\xDC00"},
  };
  for (const Case& c : cases) {
    MemText m("\xEF\xBB\xBF" + c.bytes);
    EXPECT_EQ(Chars(m.t), c.chars) << c.bytes;
    EXPECT_EQ(m.t.getChar(), 0) << "past the end";
  }
}

TEST(FileTextTest, RoundTripOfTextInEveryEncoding) {
  Str text(u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144 \u20AC \U0001F600 \"q\"");
  for (ENCODING e : {UTF_16, UTF_8}) {
    FileText t;
    t.writeMem(e);
    t.putLine(text);
    t.putLine(u"second");
    t.rewind();
    EXPECT_EQ(t.encoding, e);
    EXPECT_TRUE(Equal(t.fullLine()(), text(), true));
    EXPECT_TRUE(Equal(t.getLine()(), u"second", true));
    EXPECT_TRUE(t.end());
  }
}

// --- reading ---

TEST(FileTextTest, WordsValuesAndNames) {
  MemText m("key = \"some text\"  next\t=\"a\x01 b\" tail\r\nx\"y\" \"unclosed\nline");
  FileText& t = m.t;
  EXPECT_TRUE(Equal(t.getValue()(), u"key", true));
  EXPECT_TRUE(Equal(t.getValue()(), u"\"some text\"", true));
  EXPECT_TRUE(Equal(t.getValue()(), u"next", true));
  EXPECT_TRUE(Equal(t.getValue()(), u"\"a b\"", true)); // control characters dropped
  EXPECT_TRUE(Equal(t.getValue()(), u"tail", true));    // CR dropped, LF ends it
  EXPECT_TRUE(Equal(t.getValue()(), u"x", true));       // a quote after other characters ends the value
  EXPECT_TRUE(Equal(t.getValue()(), u"y", true));
  EXPECT_TRUE(Equal(t.getValue()(), u"\"unclosed", true)); // LF ends a quoted value
  EXPECT_TRUE(Equal(t.getValue()(), u"line", true));
  EXPECT_FALSE(t.getValue().is());

  MemText w("  one\ttwo\r\n\n three=3 a\0b"s);
  EXPECT_TRUE(Equal(w.t.getWord()(), u"one", true));
  EXPECT_TRUE(Equal(w.t.getWord()(), u"two", true));
  EXPECT_TRUE(Equal(w.t.getWord()(), u"three=3", true));
  EXPECT_TRUE(Equal(w.t.getWord()(), u"a", true)); // a 0 character ends a word
  EXPECT_TRUE(Equal(w.t.getWord()(), u"b", true));
  EXPECT_TRUE(w.t.end());
}

// Words and values read plain bytes in runs: characters past ASCII and
// control characters inside a word split no run wrongly in any encoding.
TEST(FileTextTest, WordsAndValuesAcrossWideCharacters) {
  const Str text(u"\u00C0b\x01" u"c d\u20AC=\u00E9 \"q\u00E9\"\t\U0001F600e\n");
  for (ENCODING e : {UTF_8, UTF_16}) {
    FileText t;
    t.writeMem(e);
    t.putText(text);
    t.rewind();
    for (CChar* w : {u"\u00C0bc", u"d\u20AC=\u00E9", u"\"q\u00E9\"", u"\U0001F600e"})
      EXPECT_TRUE(Equal(t.getWord()(), w, true)) << int(e);
    EXPECT_FALSE(t.getWord().is());
    t.rewind();
    for (CChar* v : {u"\u00C0bc", u"d\u20AC", u"\u00E9", u"\"q\u00E9\"", u"\U0001F600e"})
      EXPECT_TRUE(Equal(t.getValue()(), v, true)) << int(e);
  }
}

TEST(FileTextTest, NamesAndLines) {
  MemText m("no quotes here\r\nName = \"File Name.txt\" rest\r\n  \t indented \x02line\t!\r\nlast");
  FileText& t = m.t;
  EXPECT_FALSE(t.getName().is()); // no quote on the line: empty, and the line is consumed
  EXPECT_TRUE(Equal(t.getWord()(), u"Name", true));
  EXPECT_TRUE(Equal(t.getName()(), u"File Name.txt", true));
  EXPECT_TRUE(Equal(t.fullLine()(), u" rest", true));
  EXPECT_TRUE(Equal(t.getLine()(), u"indented line\t!", true));
  EXPECT_TRUE(Equal(t.getLine()(), u"last", true));
  EXPECT_TRUE(t.end());

  MemText s("skip this\nkeep");
  s.t.skipLine();
  EXPECT_TRUE(Equal(s.t.fullLine()(), u"keep", true));
  EXPECT_TRUE(s.t.cur(u"KEEP"));
}

TEST(FileTextTest, LevelWalkSkipsNestedBlocks) {
  MemText m("Block\r\n{\r\n   a = 1\r\n   {\r\n      x = 5\r\n      { y = 6 }\r\n   }\r\n   b = 3\r\n}\r\nafter = 7");
  FileText& t = m.t;
  ASSERT_TRUE(t.getIn());
  ASSERT_TRUE(t.level());
  EXPECT_TRUE(t.cur(u"a"));
  EXPECT_EQ(t.getInt(), 1);
  ASSERT_TRUE(t.level());
  EXPECT_TRUE(t.cur(u"b"));
  EXPECT_EQ(t.getInt(), 3);
  EXPECT_FALSE(t.level());
  ASSERT_TRUE(t.level());
  EXPECT_TRUE(t.cur(u"after"));

  MemText g("{ a { b } c } d");
  ASSERT_TRUE(g.t.getIn());
  g.t.getOut();
  EXPECT_TRUE(Equal(g.t.getWord()(), u"d", true));

  MemText none("x } {");
  EXPECT_FALSE(none.t.getIn());
  MemText open("{ a {");
  open.t.getIn();
  open.t.getOut(); // unclosed: stops at the end
  EXPECT_TRUE(open.t.end());
  EXPECT_FALSE(open.t.level());
}

TEST(FileTextTest, TypedValuesRoundTrip) {
  FileText t;
  t.writeMem(UTF_8);
  t.put(u"int = ", Int(-1024));
  t.put(u"uint = ", UInt(4000000000u));
  t.put(u"flt = ", 1.25f);
  t.put(u"dbl = ", 2.000000001);
  t.put(u"v2 = ", Vec2(1, -2));
  t.put(u"v = ", Vec(1, 2.5f, 3));
  t.put(u"v4 = ", Vec4(1, 2, 3, 4));
  t.put(u"rect = ", Rect(1, 2, 3, 4));
  t.put(u"e2 = ", Edge2(5, 6, 7, 8));
  t.put(u"e = ", Edge(Vec(1, 2, 3), Vec(4, 5, 6)));
  t.put(u"vi = ", VecI(-1, 2, -3));
  t.put(u"vb = ", VecB4(1, 2, 250, 255));
  t.put(u"color = ", Color(10, 20, 30, 40));
  t.putValue(u"bool = ", u"1");
  t.rewind();

  Int   i;
  UInt  u;
  Flt   f;
  Dbl   d;
  Vec2  v2;
  Vec   v;
  Vec4  v4;
  Rect  r;
  Edge2 e2;
  Edge  e;
  VecI  vi;
  VecB4 vb;
  Color c;
  Bool  b = false;
  t.getWord();
  t.get(i).getWord();
  t.get(u).getWord();
  t.get(f).getWord();
  t.get(d).getWord();
  t.get(v2).getWord();
  t.get(v).getWord();
  t.get(v4).getWord();
  t.get(r).getWord();
  t.get(e2).getWord();
  t.get(e).getWord();
  t.get(vi).getWord();
  t.get(vb).getWord();
  t.get(c).getWord();
  EXPECT_TRUE(t.cur(u"bool"));
  t.get(b);
  EXPECT_EQ(i, -1024);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(f, 1.25f);
  EXPECT_DOUBLE_EQ(d, 2.000000001);
  EXPECT_EQ(v2, Vec2(1, -2));
  EXPECT_EQ(v, Vec(1, 2.5f, 3));
  EXPECT_EQ(v4, Vec4(1, 2, 3, 4));
  EXPECT_EQ(r.min, Vec2(1, 2));
  EXPECT_EQ(r.max, Vec2(3, 4));
  EXPECT_EQ(e2.p[1], Vec2(7, 8));
  EXPECT_EQ(e.p[0], Vec(1, 2, 3));
  EXPECT_EQ(e.p[1], Vec(4, 5, 6));
  EXPECT_EQ(vi, VecI(-1, 2, -3));
  EXPECT_EQ(vb, VecB4(1, 2, 250, 255));
  EXPECT_EQ(c, Color(10, 20, 30, 40));
  EXPECT_TRUE(b);
  EXPECT_TRUE(t.end());
  // At the end everything reads as empty or 0.
  EXPECT_EQ(t.getInt(), 0);
  EXPECT_EQ(t.getVec(), Vec(0, 0, 0));
}

TEST(FileTextTest, LineFormsOfWriting) {
  FileText t;
  t.writeMem(ANSI);
  t.depth = 2;
  t.putLine(u"x");
  t.depth = 0;
  t.put(u"Size = ", 1024);
  t++;
  t.putLine(u"in");
  t--;
  t.putName(u"Name = ", u"a b");
  t.putChar(Char8('z')).putChar(Char('y')).endLine();
  EXPECT_EQ(WrittenString(t.file), "      x\r\nSize = 1024\r\n{\r\n   in\r\n}\r\nName = \"a b\"\r\nzy\r\n");

  // Opening anew starts from depth 0 with no text, and the next lines are not indented.
  t.writeMem(UTF_16);
  t.depth = 2;
  t.text = u"old";
  t.writeMem(ANSI);
  EXPECT_EQ(t.depth, 0);
  EXPECT_FALSE(t.text.is());
  t.putLine(u"y");
  EXPECT_EQ(WrittenString(t.file), "y\r\n");
  t.depth = 1;
  t.readMem("w", 1);
  EXPECT_EQ(t.depth, 0);
  EXPECT_EQ(t.encoding, ANSI);
}

// --- files ---

TEST(FileTextTest, AppendKeepsTheEncodingOfTheFile) {
  MVTest::TempDir dir;
  Str utf8 = S8(dir.file("utf8.txt")), fresh = S8(dir.file("new.txt")), empty = S8(dir.file("empty.txt"));

  FileText t;
  ASSERT_TRUE(t.write(utf8, UTF_8));
  t.putLine(u"\u0105");
  ASSERT_TRUE(t.close());
  ASSERT_TRUE(t.append(utf8, ANSI));
  EXPECT_EQ(t.encoding, UTF_8);
  t.putLine(u"\u0107");
  ASSERT_TRUE(t.close());
  EXPECT_EQ(MVTest::ReadFile(dir.file("utf8.txt")), "\xEF\xBB\xBF\xC4\x85\r\n\xC4\x87\r\n");

  ASSERT_TRUE(t.append(fresh, UTF_16));
  t.putText(u"a");
  ASSERT_TRUE(t.close());
  EXPECT_EQ(MVTest::ReadFile(dir.file("new.txt")), "\xFF\xFE" "a\0"s);

  ASSERT_TRUE(MVTest::WriteFile(dir.file("empty.txt"), ""));
  ASSERT_TRUE(t.append(empty, UTF_8));
  t.putText(u"b");
  ASSERT_TRUE(t.close());
  EXPECT_EQ(MVTest::ReadFile(dir.file("empty.txt")), "\xEF\xBB\xBF" "b");

  ASSERT_TRUE(t.read(utf8));
  EXPECT_EQ(t.encoding, UTF_8);
  EXPECT_TRUE(Equal(t.getLine()(), u"\u0105", true));
  EXPECT_TRUE(Equal(t.getLine()(), u"\u0107", true));
}

TEST(FileTextTest, OpeningFailures) {
  MVTest::TempDir dir;
  FileText t;
  EXPECT_FALSE(t.read(S8(dir.file("missing.txt"))));
  EXPECT_FALSE(t.write(S8(dir.file("no/such/dir.txt")), UTF_8));
  EXPECT_FALSE(t.append(S8(dir.file("no/such/dir.txt")), UTF_8));
  EXPECT_TRUE(t.end());
  EXPECT_EQ(t.getChar(), 0);

  // A full device: the checked close reports the lost writes.
  ASSERT_TRUE(t.write(u"/dev/full", UTF_8));
  for (Int i = 0; i < 100000; i++) t.putLine(u"0123456789");
  EXPECT_FALSE(t.close());
}

// Any bytes, in any encoding, read to the end through every reading form
// without reading outside them.
TEST(FileTextTest, ArbitraryBytesReadSafely) {
  std::mt19937 g(7);
  const char*  marks[] = {"", "\xFF\xFE", "\xEF\xBB\xBF"};
  for (Int round = 0; round < 300; round++) {
    std::string s = marks[round % 3];
    Int         n = Int(g() % 64);
    for (Int i = 0; i < n; i++) {
      static const char pick[] = {'{', '}', '"', '=', ' ', '\n', '\r', '\t', '\0', 'a', '\xF0', '\xC3', '\x80', '\xFF'};
      s += (g() & 1) ? char(g()) : pick[g() % sizeof(pick)];
    }
    MemText m(s);
    for (Int step = 0; step < 1000 && !m.t.end(); step++) {
      switch (g() % 8) {
        case 0: m.t.getWord(); break;
        case 1: m.t.getValue(); break;
        case 2: m.t.getName(); break;
        case 3: m.t.getLine(); break;
        case 4: m.t.level(); break;
        case 5: m.t.getIn(); break;
        case 6: m.t.getOut(); break;
        default: m.t.getVec4(); break;
      }
    }
    EXPECT_TRUE(m.t.end()) << round;
  }
}
