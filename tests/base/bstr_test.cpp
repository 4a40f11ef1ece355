/*
 * Checks a string view that either borrows someone else's text or owns a copy. A borrowed view can
 * grow over the text behind it, and copying it shares the pointer; an owned one stops at its own
 * end and is duplicated when copied. The tests also fix how views compare with C strings, Str and
 * single characters, including null and embedded zeros.
 */
#include <gtest/gtest.h>

#include "base/bstr.h"
#include "base/text_compare.h"

using namespace MV;

TEST(BStrTest, BorrowedView) {
  CChar* src = u"hello world";
  BStr   v;
  v.setBorrowed(src, 5);
  EXPECT_FALSE(v.owned());
  EXPECT_EQ(v.data(), src);
  EXPECT_TRUE(v == u"hello");
  EXPECT_FALSE(v == u"hello world");
  EXPECT_FALSE(v == u"hell");
  EXPECT_TRUE(v == "hello");
  EXPECT_FALSE(v == "hello world");
  EXPECT_TRUE(v == Str(u"hello"));
  EXPECT_FALSE(v == Str(u"HELLO")); // exact, unlike Str's ==
  EXPECT_EQ(v[4], u'o');
  // The source has a space at index 5, but the view is 5 long, so an index outside it reads as 0
  // on either side.
  EXPECT_EQ(v[5], 0);
  EXPECT_EQ(v[-1], 0);

  // The view moves its end over the source: 5 + 6 = 11 takes in the rest. A negative step shortens
  // it, and going below zero stops at length 0.
  v.extend(6);
  EXPECT_TRUE(v == u"hello world");
  v.setBorrowed(src);
  EXPECT_EQ(v.length(), 11);
  v.extend(-20);
  EXPECT_EQ(v.length(), 0);

  // A length of -1 means up to the terminating zero, here 1.
  v.setBorrowed(u"x", -1);
  EXPECT_TRUE(v == 'x');
  EXPECT_FALSE(v == 'y');
  EXPECT_TRUE(v == u"x");
}

TEST(BStrTest, EmptyAndNull) {
  BStr e;
  EXPECT_TRUE(e == (CChar*)nullptr);
  EXPECT_TRUE(e == (CChar8*)nullptr);
  EXPECT_TRUE(e == u"");
  EXPECT_TRUE(e == Str());
  EXPECT_FALSE(e == 'a');
  BStr a;
  a.setBorrowed(u"a");
  EXPECT_FALSE(a == (CChar*)nullptr);
  // A null pointer wins over the given length of 3 and leaves an empty view.
  a.setBorrowed(nullptr, 3);
  EXPECT_EQ(a.length(), 0);
  a.set(Str());
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_FALSE(a.owned());
}

TEST(BStrTest, OwnedCopies) {
  BStr o;
  o.set(u"copy me");
  EXPECT_TRUE(o.owned());
  EXPECT_TRUE(o == u"copy me");
  o.extend(5); // an owned copy has nothing beyond its end
  EXPECT_EQ(o.length(), 7);

  BStr c(o);
  EXPECT_TRUE(c.owned());
  EXPECT_NE(c.data(), o.data());
  EXPECT_TRUE(c == o);

  BStr b;
  b.setBorrowed(u"borrowed");
  BStr d;
  d = b;
  EXPECT_FALSE(d.owned());
  EXPECT_EQ(d.data(), b.data());
  EXPECT_EQ(d.length(), 8);
  // Assigning a view to itself must keep its text; freeing the old copy before reading the source
  // would lose it.
  d = d;
  EXPECT_EQ(d.data(), b.data());
  c = c;
  EXPECT_TRUE(c == u"copy me");

  c.del();
  EXPECT_FALSE(c.owned());
  EXPECT_EQ(c.length(), 0);
}

TEST(BStrTest, TextForms) {
  // A counted view may contain zeros. Conversion to Str skips them, giving three characters from
  // four, while comparison with a C string counts them as content.
  Char src[] = {u'a', 0, u'b', u'c'};
  BStr v;
  v.setBorrowed(src, 4);
  EXPECT_TRUE(Equal(v.asStr()(), u"abc", true)); // 0 characters skipped
  EXPECT_FALSE(v == u"a");                       // the C string ends before the view
  Str s(u"old text");
  v.copyTo(s);
  EXPECT_TRUE(Equal(s(), u"abc", true));
  Str t(u"x");
  t += v;
  EXPECT_TRUE(Equal(t(), u"xabc", true));
  EXPECT_TRUE(Equal((Str(u"<") + v)(), u"<abc", true));
}

// The order is by character code and case matters: 'B' is 66 and 'a' is 97, so B comes first. The
// result is exactly -1, 0 or 1.
TEST(BStrTest, CompareByUnits) {
  struct Case {
    CChar* a;
    CChar* b;
    Int    expect;
  } cases[] = {
      {u"abc", u"ab", 1},  {u"ab", u"abc", -1}, {u"abc", u"abc", 0}, {u"", u"", 0},     {u"a", u"", 1},
      {u"", u"a", -1},     {u"B", u"a", -1},    {u"a", u"B", 1},     {u"abd", u"abc", 1},
  };
  for (const Case& c : cases) {
    BStr b;
    b.setBorrowed(c.b);
    EXPECT_EQ(Compare(Str(c.a), b), c.expect);
  }
}
