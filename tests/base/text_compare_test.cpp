/*
 * Fixes by example how texts are compared, searched and stripped of a leading part, for 16-bit
 * texts, 8-bit texts and mixes of the two. The larger sets of 16-bit cases sit in local tables of
 * rows walked by a loop, while 8-bit and mixed-width cases are written out as single checks. Units
 * and Show turn a text into something that can be compared by value or printed when a row fails.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_compare.h"

using namespace MV;

namespace {
// Null gets a text of its own, so that a null result and an empty one do not count as equal.
std::u16string Units(CChar* t) { return t ? std::u16string(t) : std::u16string(u"<null>"); }

// For failure messages: ASCII as it is, other units as \uXXXX.
std::string Show(CChar* t) {
  std::string s;
  for (Char c : Units(t)) {
    char buf[8];
    if (c >= 32 && c < 127) {
      s += char(c);
    } else {
      std::snprintf(buf, sizeof(buf), "\\u%04X", unsigned(c));
      s += buf;
    }
  }
  return s;
}

TEST(TextCompare, WideTable) {
  struct Row { CChar *a, *b; Bool cs; Int r; };
  // With case ignored Ł sorts before Z; with case the plain unit values count, and Z (0x5A) comes
  // before Ł (0x141). Null equals the empty text in both modes. The backquote sorts even after ź.
  const Row rows[] = {
    {u"abc", u"ABD", false, -1}, {u"abc", u"ABC", false, 0}, {u"abc", u"ABC", true, 1},
    {u"ab", u"abc", false, -1},  {u"abc", u"ab", false, 1},  {null, u"", false, 0},
    {u"", null, true, 0},        {null, null, false, 0},     {u"x", null, true, 1},
    {null, u"x", false, -1},     {u"a.b", u"a_b", false, -1}, {u"Z", u"Ł", false, 1},
    {u"Z", u"Ł", true, -1},      {u"ŁÓDŹ", u"łódź", false, 0}, {u"a b", u"a_b", false, -1},
    {u"a9", u"aa", false, -1},   {u"a`", u"aź", false, 1},   {u"Жук", u"жук", false, -1},
    {u"", u"", true, 0},         {u"a\r", u"a\n", false, -1}, {u"a", u"a\r", false, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Compare(r.a, r.b, r.cs), r.r) << Show(r.a) << " " << Show(r.b) << " " << r.cs;
    // Swapping the texts must flip the sign and nothing else, so the result has to be exactly -1,
    // 0 or 1, not just any negative or positive number.
    EXPECT_EQ(Compare(r.b, r.a, r.cs), -r.r);
    EXPECT_EQ(Equal(r.a, r.b, r.cs), r.r == 0);
  }
}

TEST(TextCompare, Char8Mixes) {
  // 0xC9 is É and 0xE9 é on the Western page.
  EXPECT_EQ(Compare("abc", "ABC"), 0);
  EXPECT_EQ(Compare("abc", "ABC", true), 1);
  // The hex escapes end where they should because t is not a hex digit; a letter from a to f there
  // would be read as part of the escape.
  EXPECT_EQ(Compare("\xC9t\xE9", u"été"), 0);
  EXPECT_EQ(Compare("\xE9t\xE9", u"été", true), 0);
  EXPECT_EQ(Compare(u"Ét", "\xE9t", true), -1);
  EXPECT_EQ(Compare(u"Ét", "\xE9t"), 0);
  // Two 8-bit texts compare as unsigned bytes when case matters.
  EXPECT_EQ(Compare("\x80", "z", true), 1);
  // ...but a Char8 against a Char is widened first: the euro sign (0x80) is U+20AC.
  EXPECT_EQ(Compare("\x80", u"\u00FF", true), 1);
  // As bare numbers 0x81 would come after 0x80. Widening turns 0x80 into 0x20AC first, so the
  // order is the other way round.
  EXPECT_EQ(Compare(u"\u0081", "\x80", true), -1);
  // A bare null does not tell the width of the text, so the cast picks the overload.
  EXPECT_EQ(Compare((CChar8*)null, u"", false), 0);
  EXPECT_EQ(Compare("a", (CChar*)null, false), 1);
  EXPECT_TRUE(Equal("Data", u"DATA"));
  EXPECT_FALSE(Equal("Data", "DATA", true));
}

// Shows the whole order at once: a shorter text before its extensions, then by the next character
// the dot, space, underscore, digits, letters and the backquote. Accented letters follow their
// base letter directly, so ą and ä come before b, and ż before ź.
TEST(TextCompare, SortsInTheEngineOrder) {
  std::vector<std::u16string> words = {u"b", u"a b", u"Ab", u"a_b", u"a.b", u"ą", u"a1", u"A", u"ż", u"ź",
                                       u"z", u"a`",  u"ä", u"Ö",   u"o",   u"ß",  u"s",  u"t"};
  // Only a result below 0 may count as less: std::sort needs a strict order, in which a text is
  // not less than itself.
  std::sort(words.begin(), words.end(),
            [](const std::u16string& x, const std::u16string& y) { return Compare(x.c_str(), y.c_str()) < 0; });
  const std::vector<std::u16string> expected = {u"A", u"a.b", u"a b", u"a_b", u"a1", u"Ab", u"a`", u"ą", u"ä",
                                                u"b", u"o",   u"Ö",   u"s",   u"ß",  u"t",  u"z",  u"ż", u"ź"};
  EXPECT_EQ(words, expected);
}

TEST(TextCompare, Paths) {
  struct Row { CChar *a, *b; Bool cs; Int r; };
  // Both slashes are the same separator, and one at the end is ignored, which makes "/" equal to
  // the empty path. Only one is dropped: "a/b//" still has a slash more than "a/b" and sorts after
  // it. A separator sorts after the dot, whichever way it is written.
  const Row rows[] = {
    {u"Data\\Img", u"data/img/", false, 0}, {u"Data\\Img", u"data/img/", true, -1},
    {u"a/b/", u"a/b", false, 0},            {u"a/b", u"a\\b\\", false, 0},
    {u"a/b//", u"a/b", false, 1},           {u"a/b", u"a/c", false, -1},
    {u"a/b", u"a.b", false, 1},             {u"a\\b", u"a.b", false, 1},
    {u"a/", u"a", true, 0},                 {u"/", u"", false, 0},
    {null, u"", false, 0},                  {u"a", null, false, 1},
    {u"a/b", u"a/bc", false, -1},           {u"a/b/", u"a/bc", false, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ComparePath(r.a, r.b, r.cs), r.r) << Show(r.a) << " " << Show(r.b);
    EXPECT_EQ(ComparePath(r.b, r.a, r.cs), -r.r);
  }
}

TEST(TextStarts, Table) {
  struct Row { CChar *t, *start; Bool cs, whole; Bool r; };
  // A whole match needs the word to end where the start ends: a dot or a space ends it, but an
  // underscore or é carries it on. After "x=" the next character does not matter, because = is not
  // part of a word. An empty start fits, a null one does not.
  const Row rows[] = {
    {u"Hello world", u"hello", false, true, true}, {u"Helloworld", u"hello", false, true, false},
    {u"Hello", u"", false, false, true},           {u"Hello", u"hello", true, false, false},
    {u"He", u"Hello", false, false, false},        {null, u"a", false, false, false},
    {u"a", null, false, false, false},             {u"Hello_x", u"hello", false, true, false},
    {u"Hello.x", u"hello", false, true, true},     {u"x=1", u"x=", false, true, true},
    {u"Hello", u"hello", false, true, true},       {u"Helloé", u"hello", false, true, false},
  };
  for (const Row& r : rows) EXPECT_EQ(Starts(r.t, r.start, r.cs, r.whole), r.r) << Show(r.t) << " " << Show(r.start);
  EXPECT_TRUE(Starts(u"Élan", "\xE9la"));
  EXPECT_FALSE(Starts(u"Élan", "\xE9la", true));
  EXPECT_TRUE(Starts("Tool box", "TOOL", false, true));
  EXPECT_FALSE(Starts("Toolbox", "TOOL", false, true));
}

// A text shorter than the ending cannot match, and an empty ending matches. Null text gives false.
TEST(TextEnds, Table) {
  EXPECT_TRUE(Ends(u"image.PNG", u".png"));
  EXPECT_FALSE(Ends(u"image.PNG", u".png", true));
  EXPECT_FALSE(Ends(u"ng", u".png"));
  EXPECT_TRUE(Ends(u"abc", u""));
  EXPECT_TRUE(Ends(u"abc", "BC"));
  EXPECT_TRUE(Ends("abc", "abc", true));
  EXPECT_FALSE(Ends("abc", "xbc"));
  EXPECT_FALSE(Ends((CChar*)null, u"png"));
  EXPECT_FALSE(Ends((CChar8*)null, "png"));
}

TEST(TextStartsPath, Table) {
  struct Row { CChar *t, *start; Bool r; };
  // The start has to stop at a separator or at the end of the text, so "Data/Images" does not lie
  // in "Data/Img". One slash at the end of the start is optional, but a second one must be there
  // in the text.
  const Row rows[] = {
    {u"Data/Img/a.png", u"data\\img", true}, {u"Data/Images", u"Data/Img", false},
    {u"a/b/c", u"a/b", true},                {u"a\\b", u"a/b", true},
    {u"a/bc", u"a/b", false},                {u"a/b", u"a/b/", true},
    {u"a/b/c", u"a/b/", true},               {u"a", u"a/b", false},
    {u"x", u"", true},                       {null, u"", false},
    {u"x", null, false},                     {u"a/b", u"a/b//", false},
  };
  for (const Row& r : rows) EXPECT_EQ(StartsPath(r.t, r.start), r.r) << Show(r.t) << " " << Show(r.start);
  EXPECT_TRUE(StartsPath("Data/Img/a.png", "data\\img"));
  EXPECT_FALSE(StartsPath("Data/Images", "Data/Img"));
}

TEST(TextSkipStartPath, Table) {
  struct Row { CChar *t, *start, *rest; };
  // Marks rows where nothing is skipped. It is recognised by its address, not by its characters,
  // so rows must use this variable.
  CChar* same = u"<same>";
  const Row rows[] = {
    {u"a/b/c", u"a/b", u"c"}, {u"a/b", u"a/b/", null},  {u"a/bc", u"a/b", same}, {u"A\\B/c/d", u"a/b", u"c/d"},
    {u"a/b/c", u"a/b/", u"c"}, {u"a/b", u"a/b", null},  {u"a/b/", u"a/b", null},  {u"a/b", u"", same},
    {u"a/b", null, same},     {u"a", u"a/b", same},
  };
  for (const Row& r : rows) {
    // Three results are possible: the rest after the separator, null when the start takes up the
    // whole path ("a/b/" less "a/b"), or the pointer passed in when the start is empty, null or
    // does not fit.
    CChar* got = _SkipStartPath(r.t, r.start);
    if (r.rest == same) { EXPECT_EQ(got, r.t) << Show(r.t); }
    else EXPECT_EQ(Units(got), Units(r.rest)) << Show(r.t);
  }
  EXPECT_EQ(_SkipStartPath(null, u"a"), nullptr);
}

// Without a match the pointer comes back as it was, so a caller can tell a skip by comparing
// pointers. "DATA/" has 5 characters, hence t + 5.
TEST(TextSkipStart, IgnoresCase) {
  CChar* t = u"Data/img";
  EXPECT_EQ(_SkipStart(t, u"DATA/"), t + 5);
  EXPECT_EQ(_SkipStart(t, u"Dota"), t);
  EXPECT_EQ(_SkipStart(t, null), t);
  EXPECT_EQ(_SkipStart(null, u"a"), nullptr);
}

TEST(TextContains, Table) {
  struct Row { CChar *t, *sub; Bool cs, whole; Bool r; };
  // The whole-word test is made separately at both ends, and only where the sought text itself has
  // a word character. So "+=b" may follow the a in "a+=b" but may not be followed by c. A rejected
  // place does not end the search: in "foobar foo" the second foo counts.
  const Row rows[] = {
    {u"foobar foo", u"foo", false, true, true}, {u"foobar", u"foo", false, true, false},
    {u"x", u"", false, false, true},            {null, u"", false, false, false},
    {u"x", null, false, false, false},          {u"FooBar", u"obA", false, false, true},
    {u"FooBar", u"obA", true, false, false},    {u"a.foo", u"foo", false, true, true},
    {u"_foo", u"foo", false, true, false},      {u"x+=1", u"+=", false, true, true}, // no word ends: test dropped
    {u"a+=b", u"+=b", false, true, true},       {u"a+=bc", u"+=b", false, true, false},
    {u"ŻÓŁW", u"żół", false, false, true},      {u"aaa", u"aaaa", false, false, false},
  };
  for (const Row& r : rows) EXPECT_EQ(Contains(r.t, r.sub, r.cs, r.whole), r.r) << Show(r.t) << " " << Show(r.sub);
  EXPECT_TRUE(Contains(u"Café", "\xC9"));
  EXPECT_FALSE(Contains(u"Café", "\xC9", true));
  EXPECT_TRUE(Contains("Caf\xE9", "\xC9"));
  EXPECT_FALSE(Contains("foobar", "foo", false, true));
}

TEST(TextContainsAll, Table) {
  // The words may come in any order, and repeated spaces make no empty words. Text without a
  // single word is contained in "red", as there is nothing to miss.
  EXPECT_TRUE(ContainsAll(u"red green blue", u"blue  red"));
  EXPECT_TRUE(ContainsAll(u"red green blue", u"BLUE gr"));
  // "gr" is only a part of "green", so asking for whole words turns the match down.
  EXPECT_FALSE(ContainsAll(u"red green blue", u"blue gr", false, true));
  EXPECT_FALSE(ContainsAll(u"red green blue", u"red black"));
  EXPECT_TRUE(ContainsAll(u"red", u""));
  EXPECT_TRUE(ContainsAll(u"red", u"   "));
  EXPECT_FALSE(ContainsAll(null, u"a"));
  EXPECT_FALSE(ContainsAll(u"a", null));
  // Only the space separates: a tab stays inside the word.
  EXPECT_FALSE(ContainsAll(u"red green", u"red\tgreen"));
}

TEST(TextPos, Occurrences) {
  // Occurrences are counted from 0 and may overlap: "aa" lies in "aaaa" at 0, 1 and 2, so number 2
  // is found and number 3 is not.
  EXPECT_EQ(TextPosI(u"aaaa", u"aa", 2, true, false), 2);
  EXPECT_EQ(TextPosI(u"aaaa", u"aa", 3, true, false), -1);
  EXPECT_EQ(TextPosI(u"aaaa", u"aa", -1, true, false), -1);
  EXPECT_EQ(TextPosI(u"xAbyab", u"ab"), 1);
  EXPECT_EQ(TextPosI(u"xAbyab", u"ab", 0, true), 4);
  EXPECT_EQ(TextPosI(u"foobar foo", u"foo", 0, false, true), 7);
  // Unlike Contains, which accepts an empty text, a search for its position finds none.
  EXPECT_EQ(TextPosI(u"abc", u""), -1);
  EXPECT_EQ(TextPosI((CChar*)null, u"a"), -1);
  EXPECT_EQ(TextPosI("a-b-c", "-", 1), 3);
  CChar* t = u"one two one";
  EXPECT_EQ(TextPos(t, u"ONE", 1), t + 8);
  EXPECT_EQ(TextPos(t, u"three"), nullptr);
  CChar8* t8 = "one two";
  EXPECT_EQ(TextPos(t8, "TWO"), t8 + 4);
}

// A single character is matched with its case, whereas a text is matched without it unless asked.
TEST(TextPos, SingleCharactersAreExact) {
  EXPECT_EQ(TextPosI(u"a,b,c", u',', 1), 3);
  EXPECT_EQ(TextPosI(u"a,b,c", u',', 2), -1);
  EXPECT_EQ(TextPosI("a,b,c", ',', 0), 1);
  EXPECT_EQ(TextPosI(u"aA", u'A'), 1);
  EXPECT_EQ(TextPosI((CChar*)null, u'a'), -1);
  EXPECT_TRUE(Contains(u"Ab", u'A'));
  EXPECT_FALSE(Contains(u"Ab", u'a'));
  // The terminator is not part of the text, so looking for 0 fails.
  EXPECT_FALSE(Contains(u"Ab", Char(0)));
  EXPECT_TRUE(Contains("Caf\xE9", Char8(0xE9)));
  EXPECT_FALSE(Contains((CChar8*)null, 'a'));
  CChar8* t = "x.y.z";
  EXPECT_EQ(TextPos(t, '.', 1), t + 3);
  EXPECT_EQ(TextPos(t, '!'), nullptr);
}

TEST(TextSkipSpaces, SpacesAndTabs) {
  CChar* t = u" \t \tx y";
  // Stops at the x; the space after it stays.
  EXPECT_EQ(SkipSpaces(t), t + 4);
  CChar8* t8 = "\n x";
  EXPECT_EQ(SkipSpaces(t8), t8); // line breaks are not skipped
  EXPECT_EQ(SkipSpaces((CChar*)null), nullptr);
}
} // namespace
