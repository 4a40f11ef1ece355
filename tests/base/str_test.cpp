/*
 * Checks the wide string Str and the 8-bit string Str8: what text each operation leaves and how
 * large its buffer is. Txt turns a result into a std::string for comparison, and _StrProbe reads
 * the private capacity and data pointer, so the growth rules are pinned as exact numbers. Later
 * parts cover views of borrowed characters, conversions between the widths, path and word
 * functions, vectors as text, splitting, and copying a BStr view into an existing string. A change
 * to a growth rule will break the capacity checks here even if the text stays right.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <climits>
#include <string>
#include <vector>

#include "base/bstr.h"
#include "base/exit.h"
#include "base/str.h"
#include "base/str_ops.h"
#include "base/text_number.h"
#include "platform/codepage.h"
#include "platform/utf.h"
#include "testing/engine_text.h"

namespace MV {
// Reads what the string classes keep private.
struct _StrProbe {
  // The struct sits in MV itself, outside the unnamed namespace, because access to private members
  // is granted to that one type by name.
  static Int capacity(const Str& s) { return s._capacity; }
  static Int capacity(const Str8& s) { return s._capacity; }
  static CChar* data(const Str& s) { return s._data; }
};
} // namespace MV

using namespace MV;

namespace {
using MVTest::Txt; // beside the overloads below
// A string without a buffer returns null, which std::string must not be built from.
std::string Txt(const Str8& s) { return s() ? std::string(s()) : std::string(); }
Int Cap(const Str& s) { return _StrProbe::capacity(s); }
Int Cap(const Str8& s) { return _StrProbe::capacity(s); }

TEST(Str, ConstructionCapacities) {
  // Capacity counts the terminating zero, so "abc" has 4. Empty text from a literal, a null
  // pointer or S allocates nothing.
  EXPECT_EQ(Cap(Str()), 0);
  EXPECT_EQ(Str()(), nullptr);
  EXPECT_EQ(Cap(Str(u'a')), 2);
  EXPECT_EQ(Cap(Str('a')), 2);
  EXPECT_EQ(Cap(Str(Char(0))), 0); // the character 0 gives no buffer
  EXPECT_EQ(Cap(Str("abc")), 4);
  EXPECT_EQ(Cap(Str(u"")), 0);
  EXPECT_EQ(Cap(Str(static_cast<CChar*>(null))), 0);
  Str abc = u"abc";
  EXPECT_EQ(Cap(Str(abc)), 4);
  EXPECT_EQ(Cap(Str(S)), 0);
  Str extra(abc, 10);
  // Three characters, the terminator and 10 extra give 14. A negative extra, as with -5 below,
  // counts as none.
  EXPECT_EQ(Cap(extra), 14);
  EXPECT_EQ(Txt(extra), "abc");
  EXPECT_EQ(Cap(Str(S, 0)), 1); // always allocated
  EXPECT_EQ(Cap(Str(abc, -5)), 4);
}

TEST(Str, CapacityTrace) {
  Str s = "abc";
  EXPECT_EQ(Cap(s), 4);
  s += 'd';
  // Length 3 + 1 reaches the capacity of 4, so the buffer grows by 32 to 36. The next three
  // characters fit into that.
  EXPECT_EQ(Cap(s), 36);
  s += "xyz";
  EXPECT_EQ(Cap(s), 36);
  EXPECT_EQ(Txt(s), "abcdxyz");

  Str t;
  t += "hello";
  // Grown as an append: length 0 + 5 + 17 = 22.
  EXPECT_EQ(Cap(t), 22);
  CChar* buffer = _StrProbe::data(t);
  t = "hi";
  EXPECT_EQ(Cap(t), 22);
  // Shorter text is written into the buffer already there, so the pointer must not change.
  EXPECT_EQ(_StrProbe::data(t), buffer);
  EXPECT_EQ(Txt(t), "hi");

  // Too small: exactly L + 1, the old text is not kept.
  Str u = "ab";
  u = "abcdef";
  EXPECT_EQ(Cap(u), 7);
  // Empty keeps the buffer.
  u = "";
  EXPECT_EQ(Cap(u), 7);
  EXPECT_EQ(u.length(), 0);
  EXPECT_EQ(Txt(u), "");

  // One character into a buffer under 2: 32.
  Str c;
  c = u'x';
  EXPECT_EQ(Cap(c), 32);
  // The 9 characters give a capacity of 10, which already holds one character, so assigning one
  // leaves it alone.
  Str c2 = "long text";
  c2 = u'y';
  EXPECT_EQ(Cap(c2), 10);
  EXPECT_EQ(Txt(c2), "y");

  // Appending text: length + L + 17.
  Str a = "12345";
  a += "678";
  EXPECT_EQ(Cap(a), 5 + 3 + 17);
  // Appending characters: capacity + 32 when length + 1 >= capacity.
  Str b;
  // The first character takes the capacity from 0 to 32. The 31st still fits, since 30 + 1 is
  // below 32; the 32nd reaches the limit and adds another 32.
  for (int i = 0; i < 31; i++) b += u'z';
  EXPECT_EQ(Cap(b), 32);
  b += u'z';
  EXPECT_EQ(Cap(b), 64);
  b += true;
  EXPECT_EQ(Txt(b).back(), '1');
}

TEST(Str, InsertGrowsExactly) {
  Str s = "ab";
  // A position past the end is pulled back to the end, and a negative one to 0. The new capacity
  // is just the text and its terminator, 4 + 1, without the slack that += adds.
  s.insert(99, "xy");
  EXPECT_EQ(Txt(s), "abxy");
  EXPECT_EQ(Cap(s), 5);
  s.insert(-3, "<");
  EXPECT_EQ(Txt(s), "<abxy");
  s.insert(2, "--");
  EXPECT_EQ(Txt(s), "<a--bxy");
  // The source is the string being changed, so its text must survive both the growth and the shift
  // of the tail: "<", then the whole old text, then the old tail "a--bxy".
  s.insert(1, s);
  EXPECT_EQ(Txt(s), "<<a--bxya--bxy");
  s.insert(3, S);
  EXPECT_EQ(Txt(s), "<<a--bxya--bxy");
}

TEST(Str, ConcatenationHoldsExactlyItsText) {
  Str a = "abc";
  Str r = a + "de";
  EXPECT_EQ(Txt(r), "abcde");
  // The result is sized for its 5 characters plus the terminator, with no room to spare, unlike a
  // string built with +=.
  EXPECT_EQ(Cap(r), 6);
  Str c = a + u'!';
  EXPECT_EQ(Cap(c), 5);
  Str e = S + "";
  EXPECT_EQ(Cap(e), 0);
  Str n = S + 1234;
  EXPECT_EQ(Cap(n), 5);
}

TEST(Str, SelfAppendAndSelfAssign) {
  Str s = "abc";
  s += s;
  EXPECT_EQ(Txt(s), "abcabc");
  // Five doublings of 6 characters give 6 * 32 = 192. When the buffer is replaced, the source lies
  // in the old one, so that must stay readable until the copy is done.
  for (int i = 0; i < 5; i++) s += s; // regrows while reading itself
  EXPECT_EQ(s.length(), 6 * 32);
  s = s;
  EXPECT_EQ(s.length(), 6 * 32);
  Str t = "hello world";
  // Source and destination overlap in one buffer, so the characters have to be moved toward the
  // front without being overwritten first.
  t = t() + 6; // a text inside the string's own buffer
  EXPECT_EQ(Txt(t), "world");
  Str u = "abc";
  // 3 + 2 characters and the terminator don't fit a capacity of 4, so the buffer is replaced while
  // the argument still points into the old one.
  u += u() + 1;
  EXPECT_EQ(Txt(u), "abcbc");
}

TEST(Str, MovesHandTheBufferOver) {
  Str a = "text";
  Str b(std::move(a));
  EXPECT_EQ(Txt(b), "text");
  // The moved-from string must end up with no buffer and length 0; otherwise two strings would own
  // the same memory.
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(a(), nullptr);
  Str c = "a much longer text than the other";
  Int cap = Cap(c);
  c = S + "short"; // fits: the buffer stays, as with any assignment
  EXPECT_EQ(Cap(c), cap);
  EXPECT_EQ(Txt(c), "short");
}

TEST(Str, BorrowedTextIsCopiedBeforeAnyChange) {
  // A view of characters a container owns (as the XML document model's
  // strings are): every change takes an own buffer, the characters stay as
  // they were and nothing frees them (the block is on the stack here, so a
  // free or a write into it is caught).
  struct Row {
    const char* what;
    // A plain function pointer is enough because the lambdas in the rows capture nothing.
    void (*change)(Str& s);
    const char* want;
  };
  const Row rows[] = {
      {"assign", [](Str& s) { s = u"xy"; }, "xy"},
      {"assign empty", [](Str& s) { s = u""; }, ""},
      {"assign a piece of itself", [](Str& s) { s = s() + 2; }, "ared"},
      {"move-assign another", [](Str& s) { s = Str(u"other"); }, "other"},
      {"append", [](Str& s) { s += u"!"; }, "shared!"},
      {"append itself", [](Str& s) { s += s; }, "sharedshared"},
      {"append a character", [](Str& s) { s += u'!'; }, "shared!"},
      {"assign a character", [](Str& s) { s = u'c'; }, "c"},
      {"assign a number", [](Str& s) { s = 12; }, "12"},
      {"insert", [](Str& s) { s.insert(1, u"--"); }, "s--hared"},
      {"remove", [](Str& s) { s.remove(0, 2); }, "ared"},
      {"clip", [](Str& s) { s.clip(3); }, "sha"},
      {"clip to nothing", [](Str& s) { s.clip(0); }, ""},
      {"remove the last", [](Str& s) { s.removeLast(); }, "share"},
      {"clear", [](Str& s) { s.clear(); }, ""},
      {"del", [](Str& s) { s.del(); }, ""},
      {"tail slash", [](Str& s) { s.tailSlash(true); }, "shared\\"},
      {"line", [](Str& s) { s.line(); }, "shared\n"},
  };
  for (const Row& r : rows) {
    // Each row gets a fresh block, so a write made by one operation can't hide in the next.
    Char block[] = u"shared";
    Str  s;
    _StrOps::Borrow(s, block, 6);
    EXPECT_EQ(s(), block);
    EXPECT_EQ(Txt(s), "shared");
    r.change(s);
    EXPECT_EQ(Txt(s), r.want) << r.what;
    EXPECT_EQ(std::u16string(block), u"shared") << r.what;
    // Even operations that leave the string empty must let go of the borrowed characters.
    EXPECT_NE(s(), block) << r.what;
    // An emptied string may have no buffer at all, so the capacity is checked only when there is
    // text.
    if (s.is()) {
      EXPECT_GT(Cap(s), s.length()) << r.what;
    }
  }
  // Copies own their characters; appending a character to a long view
  // grows by 32 past its length.
  Char long_block[] = u"a text of more than thirty-two characters";
  Str  v;
  _StrOps::Borrow(v, long_block, Int(std::u16string(long_block).size()));
  Str copy(v), assigned;
  assigned = v;
  Str moved_into;
  moved_into = std::move(v); // not the owner's to hand over: copied
  Char word[] = u"a text";
  Str  view;
  _StrOps::Borrow(view, word, 6);
  Str constructed(std::move(view)); // likewise: it may outlive the owner
  EXPECT_NE(constructed(), word);
  EXPECT_EQ(Txt(constructed), "a text");
  EXPECT_GT(Cap(constructed), constructed.length());
  EXPECT_NE(copy(), long_block);
  EXPECT_NE(assigned(), long_block);
  EXPECT_NE(moved_into(), long_block);
  EXPECT_EQ(Txt(moved_into), "a text of more than thirty-two characters");
  // v was moved from above but still views its text, since a view is copied rather than handed
  // over. Its 41 characters plus terminator count as capacity 42, so the append gives 42 + 32 =
  // 74, which is the new length 42 plus 32.
  v += u'!';
  EXPECT_EQ(Txt(v), "a text of more than thirty-two characters!");
  EXPECT_EQ(Cap(v), v.length() + 32);
  EXPECT_EQ(std::u16string(long_block), u"a text of more than thirty-two characters");
}

// The zero unit ends a text, so storing one would make the length disagree with what a reader of
// the buffer sees. Appending it therefore changes nothing, and assigning it gives an empty string.
TEST(Str, ZeroIsNeverStored) {
  Str s = "ab";
  s += Char(0);
  s += Char8(0);
  EXPECT_EQ(s.length(), 2);
  Str t = s + Char(0);
  EXPECT_EQ(t.length(), 2);
  Str z;
  z = Char(0);
  EXPECT_EQ(z.length(), 0);
  EXPECT_EQ(Txt(z), "");
  Str8 e = Str8("x") + Char8(0);
  EXPECT_EQ(e.length(), 1);
}

TEST(Str, ValueForms) {
  struct Row { Str got; const char* want; };
  // The precisions are globals that other tests depend on, so they are saved here and put back
  // below. The rows are built before they change and so use the normal 3 and 9 decimals. EXPECT
  // failures don't leave the test, so the restore is still reached.
  Int   prev_f = TextFltPrecision, prev_d = TextDblPrecision;
  const Row rows[] = {
    {S + 5 + " items", "5 items"},
    {S + 1.5f, "1.500"},
    {S + 1.5, "1.500000000"},
    {S + true, "1"},
    {S + false, "0"},
    {S + I8(-5), "-5"},
    {S + U8(200), "200"},
    {S + I64(-9000000000), "-9000000000"},
    {S + U64(18446744073709551615ull), "18446744073709551615"},
    {S + U32(4294967295u), "4294967295"},
    {S + (-2147483647 - 1), "-2147483648"},
    {S + 'a' + u'ż', "aż"},
    {S + (Ptr)0x1234, "0x0000000000001234"},
    {S + (CPtr)null, "0x0000000000000000"},
    {S + (Ptr)0xFEDCBA9876543210ull, "0xFEDCBA9876543210"},
  };
  for (const Row& r : rows) EXPECT_EQ(Txt(r.got), r.want);
  TextFltPrecision = -2;
  EXPECT_EQ(Txt(S + 1.5f), "1.5");
  TextDblPrecision = 1;
  // 2.25 with one decimal must give 2.3: the exact half goes up, whereas rounding to even would
  // give 2.2.
  EXPECT_EQ(Txt(S + 2.25), "2.3");
  TextFltPrecision = prev_f;
  TextDblPrecision = prev_d;

  Str s;
  s = 42;
  EXPECT_EQ(Txt(s), "42");
  s += 0.25f;
  // Appending adds no separator, so "42" followed by "0.250" reads as one number.
  EXPECT_EQ(Txt(s), "420.250");
  s = true;
  EXPECT_EQ(Txt(s), "1");
  s = (Ptr)0xAB;
  EXPECT_EQ(Txt(s), "0x00000000000000AB");
}

TEST(Str, EqualityIgnoresCase) {
  EXPECT_TRUE(Str("Hello") == "HELLO");
  EXPECT_TRUE(Str("Hello") == u"hELLO");
  EXPECT_TRUE(u"HELLO" == Str("hello"));
  EXPECT_TRUE(Str("a") == 'A');
  EXPECT_TRUE(Str("a") == u'A');
  EXPECT_FALSE(Str("ab") == 'a');
  // A character equals only a text of exactly that one character, so neither "ab" nor an empty
  // string matches.
  EXPECT_FALSE(Str() == 'a');
  EXPECT_TRUE(Str("ab") != "abc");
  // The 8-bit bytes are read through the code page, where C9 and E9 are É and é, and case is then
  // ignored for accented letters too.
  EXPECT_TRUE(Str8("\xC9t\xE9") == Str(u"ÉTÉ"));
  EXPECT_TRUE(Str8("abc") == "ABC");
  EXPECT_TRUE(Str8("x") == u'X');
  EXPECT_TRUE(Str() == "");
  // A string without a buffer equals an empty one, and this holds across the two widths.
  EXPECT_TRUE(Str() == Str8());
  // Only case is ignored: a letter with a stroke or accent stays different from the plain one.
  EXPECT_FALSE(Str("ł") == "l");
}

TEST(Str, RemoveClipAccess) {
  struct Row { Int i, n; const char* want; };
  // The range from i to i + n is cut to the text, not shifted into it: (-2, 3) covers -2, -1 and
  // 0, so only "a" goes, while (-10, 3) ends before the text and removes nothing.
  const Row rows[] = {{-2, 3, "bcdef"}, {4, 10, "abcd"}, {0, 0, "abcdef"}, {6, 1, "abcdef"},
                      {10, 2, "abcdef"}, {2, 2, "abef"}, {-10, 3, "abcdef"}, {0, 6, ""}, {1, -1, "abcdef"}};
  for (const Row& r : rows) {
    Str s = "abcdef";
    s.remove(r.i, r.n);
    EXPECT_EQ(Txt(s), r.want) << r.i << " " << r.n;
  }
  Str s = "abcdef";
  // A negative length counts as 0, and a length beyond the text, as with 10 below, leaves it
  // unchanged.
  s.clip(-1);
  EXPECT_EQ(Txt(s), "");
  EXPECT_GT(Cap(s), 0); // shrinking never releases
  s = "abc";
  s.clip(10);
  EXPECT_EQ(Txt(s), "abc");
  s.clip(1);
  EXPECT_EQ(Txt(s), "a");
  s.removeLast();
  // The second call finds an empty string and must leave it alone.
  s.removeLast();
  EXPECT_EQ(s.length(), 0);
  s = "xyz";
  EXPECT_EQ(s[0], u'x');
  EXPECT_EQ(s[2], u'z');
  // Reading outside the text on either side gives 0 instead of touching memory beyond it.
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s[-1], 0);
  EXPECT_EQ(s.first(), u'x');
  EXPECT_EQ(s.last(), u'z');
  EXPECT_EQ(Str().first(), 0);
  EXPECT_EQ(Str().last(), 0);
  EXPECT_EQ(Elms(s), 3);
  EXPECT_TRUE(s.is());
  s.clear();
  EXPECT_FALSE(s.is());
  // clear only empties the text and keeps its buffer for reuse, while del releases the buffer and
  // leaves a null pointer.
  EXPECT_NE(s(), nullptr);
  s.del();
  EXPECT_EQ(s(), nullptr);
  EXPECT_EQ(Cap(s), 0);
}

TEST(Str, TailSlashSpaceLine) {
  struct Row { const char* in; Bool on; const char* want; };
  // Adding accepts either slash as already present and otherwise appends a backslash. An empty
  // path stays empty, since a slash would turn it into a root, and for the same reason a path that
  // is only a slash keeps it when removing.
  const Row rows[] = {{"data", true, "data\\"}, {"data/", true, "data/"}, {"data\\", true, "data\\"},
                      {"", true, ""},           {"data\\", false, "data"}, {"data/", false, "data"},
                      {"\\", false, "\\"},      {"/", false, "/"},       {"data", false, "data"}};
  for (const Row& r : rows) {
    Str s = r.in;
    s.tailSlash(r.on);
    EXPECT_EQ(Txt(s), r.want) << r.in << " " << r.on;
  }
  Str s;
  // Neither call adds anything to an empty string, so text never starts with a separator.
  s.space().line();
  EXPECT_EQ(Txt(s), "");
  s = "a";
  s.space();
  EXPECT_EQ(Txt(s), "a ");
  s.line();
  EXPECT_EQ(Txt(s), "a \n");
  // After a line break, space adds nothing and line finds its break already there, so repeated
  // calls don't pile up.
  s.space().line();
  EXPECT_EQ(Txt(s), "a \n");
}

TEST(Str, FreeFunctions) {
  EXPECT_EQ(Txt(SkipEnd("Image.PNG", ".png")), "Image");
  EXPECT_EQ(Txt(SkipEnd("Image.PNG", ".jpg")), "Image.PNG");
  EXPECT_EQ(Txt(SkipStart("Data/x", "data/")), "x");
  EXPECT_EQ(Txt(SkipStart("Data/x", "img/")), "Data/x");
  EXPECT_EQ(Txt(SkipStartPath("Data\\Img/a.png", "data/img")), "a.png");
  EXPECT_EQ(Txt(SkipStartPath("Data/Image", "data/img")), "Data/Image");
  EXPECT_EQ(Txt(SkipStartSpaces(" \t x ")), "x ");
  // Character 0 as the replacement removes the matches, since a zero is never stored.
  EXPECT_EQ(Txt(Replace("a-b", u'-', Char(0))), "ab");
  EXPECT_EQ(Txt(Replace("a-b-c", u'-', u'+')), "a+b+c");
  EXPECT_EQ(Txt(CaseDown(u"ŁÓDŹ Abc")), "łódź abc");
  EXPECT_EQ(Txt(CaseUp(u"łódź abc")), "ŁÓDŹ ABC");
  // The two kinds of slash and a slash at the end don't count as a difference. The third argument,
  // as below, turns on case sensitivity.
  EXPECT_TRUE(EqualPath(Str("Data\\Img"), Str("data/img/")));
  EXPECT_FALSE(EqualPath(Str("Data\\Img"), Str("data/img/"), true));
  // With case counted, "D" sorts before "d", which gives -1.
  EXPECT_EQ(ComparePath(Str("Data\\Img"), Str("data/img/"), true), -1);
  EXPECT_EQ(ComparePath(Str("a"), Str("b")), -1);
}

TEST(Str, ReplaceWords) {
  // cs asks for matching case. whole asks that a match not be part of a longer word, which is
  // checked only on a side where the searched text itself has a word character: "+b" may follow a
  // letter, but "b" must not be followed by one.
  struct Row { const char *s, *from, *to; Bool cs, whole; const char* want; };
  const Row rows[] = {
    {"cat catalog", "cat", "dog", false, true, "dog catalog"},
    {"cat catalog", "cat", "dog", false, false, "dog dogalog"},
    {"aXbxc", "x", "", false, false, "abc"},
    {"aXbxc", "x", "", true, false, "aXbc"},
    {"aaaa", "aa", "b", false, false, "bb"},     // never overlapping
    {"aaa", "aa", "b", false, false, "ba"},
    {"xcat cat", "cat", "d", false, true, "xcat d"},
    {"a+b a+bc", "+b", "-", false, true, "a- a+bc"}, // only the last character is a word character
    {"++ a++", "++", "#", false, true, "# a#"},      // no word characters: plain replace
    {"", "a", "b", false, false, ""},
    {"abc", "", "x", false, false, "abc"},
    {"CatCAT", "cat", "d", false, false, "dd"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Txt(Replace(r.s, r.from, r.to, r.cs, r.whole)), r.want) << r.s << " " << r.from;
}

TEST(Str8, WidthConversions) {
  // The expected bytes, such as E9 for é and 80 for €, hold only on code page 1252, so the test
  // stops here on a system with another one.
  ASSERT_EQ(Platform::AnsiCodePage(), 1252);
  Str8 s = u"日本";
  // Characters the page doesn't have become "?", one for each.
  EXPECT_EQ(Txt(s), "??");
  Str8 e = u"été";
  EXPECT_EQ(Txt(e), "\xE9t\xE9");
  Str w = e;
  EXPECT_EQ(Txt(w), "été");
  Str mixed = Str8("a") + u"ł"; // wide on the right gives a Str
  EXPECT_EQ(Txt(mixed), "ał");
  // The parts are "a", "b", "5", "1.500" and "1". Numbers use the same forms as in Str, and no
  // wide part takes part, so the result stays 8-bit.
  Str8 narrow = Str8("a") + 'b' + 5 + 1.5f + true;
  EXPECT_EQ(Txt(narrow), "ab51.5001");
  Str8 t = "x";
  t += u"é€";
  EXPECT_EQ(Txt(t), "x\xE9\x80");
  Str c = Str8("q") + u'ż';
  EXPECT_EQ(Txt(c), "qż");
  Str8 p;
  p = u'ż'; // not on the page
  EXPECT_EQ(Txt(p), "?");
  EXPECT_EQ(Cap(Str8("abc")), 4);
  Str8 g = "abc";
  g += 'd';
  EXPECT_EQ(Cap(g), 36);
  g.insert(0, "<");
  // "<abcd" loses its "a" and gains a backslash. The calls can be chained because remove returns
  // the string.
  g.remove(1, 1).tailSlash(true);
  EXPECT_EQ(Txt(g), "<bcd\\");
  EXPECT_EQ(Txt(Str8(S + (Ptr)0x10)), "0x0000000000000010");
  EXPECT_EQ(Txt(Str8() + (Ptr)0x10), "0x0000000000000010");
}

TEST(Str, AppendInLoopReachesLength) {
  Str s;
  for (int i = 0; i < 1000; i++) s += (i % 10);
  EXPECT_EQ(s.length(), 1000);
  EXPECT_EQ(s[999], u'9');
  EXPECT_EQ(s[998], u'8');
}

TEST(Str, ExitTakesAStr) {
  // Exit ends the process, so gtest runs the statement in a child process and checks the exit code
  // and the error output there. The expected text is a regular expression, in which the dot of
  // "a.mesh" matches any character.
  EXPECT_EXIT(Exit(S + "Can't load '" + "a.mesh" + "' " + 3), testing::ExitedWithCode(255),
              "Error: Can't load 'a.mesh' 3");
}
} // namespace

#include "base/memc.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace {
TEST(Str, VectorForms) {
  // Components are joined by ", ", each written as its own type would be alone: 3 decimals for
  // floats, 9 for doubles, and none for integers and bytes.
  struct Row { Str got; const char* want; };
  const Row rows[] = {
    {S + Vec(1, 2, 3), "1.000, 2.000, 3.000"},
    {S + VecI2(-1, 7), "-1, 7"},
    {S + Vec2(0.5f, -0.25f), "0.500, -0.250"},
    {S + Vec4(1, 2, 3, 4), "1.000, 2.000, 3.000, 4.000"},
    {S + VecD2(1, 2), "1.000000000, 2.000000000"},
    {S + VecD(0, -1, 2.5), "0.000000000, -1.000000000, 2.500000000"},
    {S + VecI(1, 2, -3), "1, 2, -3"},
    {S + VecI4(INT_MIN, 0, 1, INT_MAX), "-2147483648, 0, 1, 2147483647"},
    {S + VecB4(0, 128, 255, 7), "0, 128, 255, 7"},
    {S + "p=" + VecI2(1, 2) + ";", "p=1, 2;"},
  };
  for (const Row& r : rows) EXPECT_EQ(Txt(r.got), r.want);
  // Four huge doubles still fit.
  Str big = S + VecD4(-1e300, -1e300, -1e300, -1e300);
  // Each component takes a sign, 126 characters of whole part, and 10 for the point and nine
  // decimals, 137 in all. Four of them and three separators of two characters make 554.
  EXPECT_EQ(big.length(), 4 * (1 + 126 + 10) + 3 * 2);
  Str s;
  s = Vec2(1, 2);
  EXPECT_EQ(Txt(s), "1.000, 2.000");
  s += VecI(3, 4, 5);
  // An appended vector starts right after the old text, so "2.000" and "3" run together; a caller
  // that wants a separator has to add it.
  EXPECT_EQ(Txt(s), "1.000, 2.0003, 4, 5");
  Str8 n = Str8("v ") + Vec(1, 0, 0);
  EXPECT_EQ(Txt(n), "v 1.000, 0.000, 0.000");
  n = VecB4(1, 2, 3, 4);
  EXPECT_EQ(Txt(n), "1, 2, 3, 4");
  n += VecD2(0.5, 0.5);
  EXPECT_EQ(Txt(n), "1, 2, 3, 40.500000000, 0.500000000");
}

TEST(Str, SplitPieces) {
  struct Row { const char* s; std::vector<std::string> want; };
  // The number of pieces is one more than the number of separators, so empty pieces are kept at
  // the start, in the middle and at the end, and an empty text gives one empty piece.
  const Row rows[] = {{"a,,b", {"a", "", "b"}}, {"", {""}}, {"a,", {"a", ""}}, {",", {"", ""}}, {"abc", {"abc"}}};
  for (const Row& r : rows) {
    Memc<Str> pieces = Split(r.s, u',');
    // A wrong count has to stop the test here, since the loop below uses the count to index the
    // expected pieces.
    ASSERT_EQ(pieces.elms(), Int(r.want.size())) << r.s;
    for (Int i = 0; i < pieces.elms(); i++) EXPECT_EQ(Txt(pieces[i]), r.want[i]) << r.s;
  }
}

// A view copied into a scratch string: the text without its 0 units, in
// the scratch's own buffer when that holds the view's units; otherwise the
// runs between zeros are appended by the growth rule of appending.
TEST(Str, ViewsCopiedIntoScratch) {
  struct Case {
    const char16_t*     scratch;
    std::u16string      view;
    const char*         text;
    // With "xy" the capacity is 3 and the view has 4 units, so it goes run by run: "a" fits, then
    // "bc" needs 4 and grows the buffer to 1 + 2 + 17 = 20. With "ab" the old text is dropped
    // before the growth, so its length doesn't count and the result is 0 + 6 + 17 = 23.
    Int                 capacity;
  } cases[] = {
      {u"old text", u"abc", "abc", 9},
      {u"old text", u"12345678", "12345678", 9},         // exactly L + 1
      {u"old text", std::u16string(u"a\0bc", 4), "abc", 9},
      {u"ab", u"abcdef", "abcdef", 6 + 17},               // grown as an append
      {u"", std::u16string(u"a\0b", 3), "ab", 1 + 17},   // the first run grows it, the second fits
      {u"xy", std::u16string(u"a\0bc", 4), "abc", 4 + 16}, // "a" fits 3, "bc" grows it
      {u"xyz", u"", "", 4},
  };
  for (const Case& c : cases) {
    Str s(c.scratch);
    BStr v;
    // The length is passed along because a view may hold zeros, which would otherwise end it
    // early.
    v.setBorrowed(c.view.data(), Int(c.view.size()));
    v.copyTo(s);
    EXPECT_EQ(Txt(Str8(s)), c.text) << c.text;
    EXPECT_EQ(s.length(), Int(std::strlen(c.text))) << c.text;
    EXPECT_EQ(Cap(s), c.capacity) << c.text;
  }
}
} // namespace
