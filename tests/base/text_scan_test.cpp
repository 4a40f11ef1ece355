/*
 * Pins down how text becomes numbers, for 8-bit and for 16-bit characters. _TextNumber reads one
 * number into a CalcValue and returns the place where it stopped, and the typed readers turn such
 * text into integers, reals, booleans and vectors. Many tests are tables of ASCII text that is
 * also widened to UTF-16, so that both scanners meet the same characters. Where the two disagree,
 * on exponents and on when an integer turns into a real, the expected values are listed for each.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "base/calc_value.h"
#include "base/str.h"
#include "base/text_scan.h"

using namespace MV;

namespace {
// Halves round away from zero (2.5 gives 3, -2.5 gives -3) and values out of range saturate, so
// 4294967295 gives INT_MAX rather than -1. A digit foreign to the base ends the number: "0b102"
// stops after binary 10 and gives 2.
TEST(TextScan, Integers) {
  struct Row { const char* t; Int want; };
  const Row rows[] = {
    {"  -42abc", -42}, {"0x1F", 31},     {"0b101", 5},   {"2.5", 3},        {"-2.5", -3},
    {"abc", 0},        {"", 0},          {"0X1f", 31},   {"0B11", 3},       {"0x", 0},
    {"-0", 0},         {"12 34", 12},    {"1,5", 1},     {"0b102", 2},      {"0x1G", 1},
    {"99999999999", INT_MAX},            {"-99999999999", INT_MIN},         {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},            {"4294967295", INT_MAX},           {"0xFFFFFFFF", INT_MAX},
    {"1.4999", 1},     {"--1", 0},       {"- 1", 0},     {".5", 1},         {"7.", 7},
    {"\t5", 0},        {" \t5", 0},      {"\n5", 0},     {" -  5", 0}, // only U+0020 is skipped, and only before "-"
  };
  for (const Row& r : rows) {
    EXPECT_EQ(TextInt(r.t), r.want) << r.t;
    // Copying each char into a char16_t is a correct conversion only for ASCII, so new rows must
    // stay within it.
    std::u16string w(r.t, r.t + std::char_traits<char>::length(r.t));
    EXPECT_EQ(TextInt(w.c_str()), r.want) << "wide " << r.t;
  }
  // The casts pick the overload, which a bare null could not do.
  EXPECT_EQ(TextInt(static_cast<CChar8*>(null)), 0);
  EXPECT_EQ(TextInt(static_cast<CChar*>(null)), 0);
}

// The 8-bit scanner takes an exponent only after a decimal point: "1e3" gives 1 but "1.5e2" gives
// 150, while the wide one gives 1000 and 150. In both, a second point is passed over, so "1.2.3"
// reads as 1.23, and in hexadecimal "e" is a digit, so "0x1e" is 30.
TEST(TextScan, NarrowAndWideDiffer) {
  struct Row { const char* t; Dbl narrow, wide; };
  const Row rows[] = {
    {"1e3", 1, 1000},        {"1.5e2", 150, 150},   {"1.5e+2", 150, 150}, {"1.5e-2", 0.015, 0.015},
    {"0x1.8", 1.5, 1.5},     {"0b1.1", 1.5, 1.5},   {"1E2", 1, 100},      {"2e", 2, 2},
    {"1.2.3", 1.23, 1.23},   {"0x1e", 30, 30},      {"e5", 0, 0},         {"1e-400", 1, 0},
    {"1.0e400", INFINITY, INFINITY},
  };
  for (const Row& r : rows) {
    std::u16string w(r.t, r.t + std::char_traits<char>::length(r.t));
    EXPECT_DOUBLE_EQ(TextDbl(r.t), r.narrow) << r.t;
    EXPECT_DOUBLE_EQ(TextDbl(w.c_str()), r.wide) << "wide " << r.t;
  }
}

TEST(TextScan, KindsAndPositions) {
  CalcValue v;
  CChar8* t = "12,34";
  CChar8* p = _TextNumber(t, v);
  EXPECT_EQ(v.type, CVAL_INT);
  EXPECT_EQ(v.i, 12);
  EXPECT_EQ(p, t + 3); // just past the ending character
  p = _TextNumber(p, v);
  EXPECT_EQ(v.i, 34);
  EXPECT_EQ(p, t + 5); // at the terminator, never beyond
  // With nothing left to read the pointer comes back unmoved and the type is reset, so a loop over
  // a list has to stop on CVAL_NONE.
  EXPECT_EQ(_TextNumber(p, v), p);
  EXPECT_EQ(v.type, CVAL_NONE);
  EXPECT_EQ(_TextNumber(static_cast<CChar8*>(null), v), nullptr);
  EXPECT_EQ(v.type, CVAL_NONE);

  // 8-bit text: integers while the value before a digit is under 2^27.
  _TextNumber("1342177279", v);
  EXPECT_EQ(v.type, CVAL_INT);
  EXPECT_EQ(v.i, 1342177279);
  // The value before the last digit is now 134217728, exactly 2^27, so the number turns real; for
  // 1342177279 it was 134217727, one below the limit.
  _TextNumber("1342177280", v);
  EXPECT_EQ(v.type, CVAL_REAL);
  EXPECT_EQ(v.r, 1342177280.0);
  // Wide text: while the new value is under 2^31 and one more digit cannot wrap.
  _TextNumber(u"429496729", v);
  EXPECT_EQ(v.type, CVAL_INT);
  // This is below 2^31, yet ten times it exceeds 32 bits, so the wide scanner already makes it
  // real where the 8-bit one kept an integer.
  _TextNumber(u"1342177279", v);
  EXPECT_EQ(v.type, CVAL_REAL);
  EXPECT_EQ(v.r, 1342177279.0);
  // Sixteen times 0xFFFFFFF plus 15 is exactly 2^32 - 1, so one more digit would still fit.
  // 0x7FFFFFFF leaves no such room and becomes real, although an Int could hold it.
  _TextNumber(u"0xFFFFFFF", v);
  EXPECT_EQ(v.type, CVAL_INT);
  _TextNumber(u"0x7FFFFFFF", v);
  EXPECT_EQ(v.type, CVAL_REAL);
  EXPECT_EQ(v.r, 2147483647.0);
  _TextNumber("-0x10", v);
  EXPECT_EQ(v.type, CVAL_INT);
  EXPECT_EQ(v.i, -16);
  _TextNumber("-0.0", v);
  EXPECT_EQ(v.type, CVAL_REAL);
  // The sign bit is tested because -0.0 compares equal to 0.0.
  EXPECT_TRUE(std::signbit(v.r));
  _TextNumber(".", v);
  EXPECT_EQ(v.type, CVAL_NONE);
}

TEST(TextScan, LongInputStaysDefined) {
  std::string digits(5000, '9');
  EXPECT_EQ(TextInt(digits.c_str()), INT_MAX);
  EXPECT_TRUE(std::isinf(TextDbl(digits.c_str())));
  std::string fraction = "0." + std::string(5000, '3');
  // Thousands of tiny additions each round, hence a tolerance instead of equality.
  EXPECT_NEAR(TextDbl(fraction.c_str()), 1.0 / 3, 1e-15);
  EXPECT_EQ(TextUInt(digits.c_str()), 0xFFFFFFFFu); // saturated to the 64-bit range, low 32 bits
  // The exponent itself does not fit a 32-bit integer; if it wrapped, the result could come out
  // finite.
  std::string exp = "1.5e99999999999999999999";
  EXPECT_TRUE(std::isinf(TextDbl(exp.c_str())));
}

TEST(TextScan, TypedReaders) {
  // A negative real is not rounded away from zero here: -1.7 becomes -1, which is 4294967295 as
  // unsigned, while 2.5 still becomes 3.
  EXPECT_EQ(TextUInt("-1.7"), 4294967295u);
  EXPECT_EQ(TextUInt("2.5"), 3u);
  EXPECT_EQ(TextUInt("-1"), 4294967295u);
  EXPECT_EQ(TextUInt(u"0xFFFFFFFF"), 4294967295u);
  EXPECT_FLOAT_EQ(TextFlt("0.1"), 0.1f);
  EXPECT_TRUE(TextBool("1"));
  // A nonzero text can be false: 0.4 gives false, and a word holds no number at all.
  EXPECT_FALSE(TextBool("0.4"));
  EXPECT_FALSE(TextBool("true"));
  EXPECT_TRUE(TextBool(u"-3"));

  struct Row { const char* t; Vec want; };
  // A comma, a semicolon or a space separates components, and a comma with a space after it counts
  // once. An empty or absent component is 0. The last row ends in 1 because 8-bit text takes no
  // exponent without a point; the wide reader below gets 1000.
  const Row rows[] = {{"1,2,3", Vec(1, 2, 3)}, {"1 2 3", Vec(1, 2, 3)}, {"1, 2, 3", Vec(1, 2, 3)},
                      {"1,,3", Vec(1, 0, 3)},  {"1", Vec(1, 0, 0)},     {"", Vec(0, 0, 0)},
                      {"0.5;-2;1e3", Vec(0.5f, -2, 1)}};
  for (const Row& r : rows) {
    Vec v = TextVec(r.t);
    EXPECT_EQ(v.x, r.want.x) << r.t;
    EXPECT_EQ(v.y, r.want.y) << r.t;
    EXPECT_EQ(v.z, r.want.z) << r.t;
  }
  Vec w = TextVec(u"0.5;-2;1e3");
  EXPECT_EQ(w.z, 1000);

  Vec2 v2 = TextVec2("1.25 -3");
  EXPECT_EQ(v2.x, 1.25f);
  EXPECT_EQ(v2.y, -3);
  Vec4 v4 = TextVec4(u"1,2,3,4");
  EXPECT_EQ(v4.w, 4);
  VecI vi = TextVecI("3;-4;5");
  EXPECT_EQ(vi.x, 3);
  EXPECT_EQ(vi.y, -4);
  EXPECT_EQ(vi.z, 5);
  VecI2 vi2 = TextVecI2(u"2.5,-2.5");
  EXPECT_EQ(vi2.x, 3);
  EXPECT_EQ(vi2.y, -3);
  VecI4 vi4 = TextVecI4("1 2 3 4");
  EXPECT_EQ(vi4.w, 4);
  // Components are rounded, then keep their low 8 bits instead of being clamped: 256 gives 0, -1
  // gives 255 and 3.6 gives 4.
  VecB4 b = TextVecB4("255,256,-1,3.6");
  EXPECT_EQ(b.x, 255);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.z, 255);
  EXPECT_EQ(b.w, 4);
}

// Decimal text keeps all 64 bits, and sixteen hexadecimal F digits fill them to give -1. Unlike
// TextDbl on wide text, no exponent is read: "1e5" gives 1. Fractions round, so "0x1.8", which is
// 1.5, gives 2.
TEST(TextScan, Longs) {
  struct Row { CChar* t; I64 want; };
  const Row rows[] = {
    {u"-0x10", -16},  {u"2.5", 3},     {u"2.4", 2},     {u"  -2.5", -3},   {u"123456789012345", 123456789012345},
    {u"0b1111", 15},  {u"abc", 0},     {u"", 0},        {u"9223372036854775807", LLONG_MAX},
    {u"-9223372036854775808", LLONG_MIN}, {u"0xFFFFFFFFFFFFFFFF", -1}, {u"1e5", 1}, {u"0x1.8", 2},
  };
  for (const Row& r : rows) EXPECT_EQ(TextLong(r.t), r.want);
  EXPECT_EQ(TextLong(null), 0);
  EXPECT_EQ(TextULong(u"0xFFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(TextULong(u"-1"), 0xFFFFFFFFFFFFFFFFull);
}
} // namespace

namespace {
// Fraction digits add digit × scale, the scale divided by the base digit
// after digit: the same bits in both scanners, for short fractions and for
// ones longer than any table of scales, in other bases too.
TEST(TextScan, FractionDigitsScaleByRepeatedDivision) {
  // Dividing the scale step by step reproduces the rounding errors too, which is why the checks
  // below can demand equality. A correctly rounded parser such as std::stod could differ in the
  // last bit, so it supplies only the whole part.
  auto expected = [](const std::string& digits, Dbl whole, Dbl base) {
    Dbl d = whole, scale = 1;
    for (char c : digits) {
      Int v = c <= '9' ? c - '0' : c - 'a' + 10;
      scale /= base;
      d += v * scale;
    }
    return d;
  };
  std::string long_digits;
  for (Int i = 0; i < 40; i++) long_digits += char('0' + (i * 7 + 3) % 10);
  struct Row { std::string whole, digits; };
  const Row rows[] = {{"0", "1"}, {"3", "14159"}, {"12", "3456"}, {"0", "000000000000000000000001"},
                      {"7", long_digits}, {"98765", "4321098765432109876543210"}};
  for (const Row& r : rows) {
    const std::string t = r.whole + "." + r.digits;
    const Dbl         want = expected(r.digits, std::stod(r.whole), 10);
    EXPECT_EQ(TextDbl(t.c_str()), want) << t;
    EXPECT_EQ(TextDbl(Str(t.c_str())()), want) << t;
    EXPECT_EQ(TextDbl(("-" + t).c_str()), -want) << t;
  }
  EXPECT_EQ(TextDbl("0x1.8"), expected("8", 1, 16));
  // Binary .011 adds 0.25 and 0.125, so the value is 2.375.
  EXPECT_EQ(TextDbl("0b10.011"), expected("011", 2, 2));
}
} // namespace

namespace {
// The wide rules over bytes: the same kind, bits and end as the wide
// scanner on the same characters, around the integer limits of both
// scanners and the table of fraction scales.
TEST(TextScan, WideRulesOverBytesAreTheWideScan) {
  // 134217727 and 134217728 straddle 2^27, the limit of the 8-bit rules, which must not show here.
  // 429496729 and 429496730 straddle a tenth of 2^32, where one more digit starts to wrap.
  const char* rows[] = {"42949671",   "42949672",   "429496729",   "429496730",  "4294967295", "134217727",
                        "134217728",  "1342177279", "1342177280",  "-42949672.5", "1e3",       "2E-2",
                        "0.000000000000000000000000017", "7.1234567890123456789012345", "1.2.3", "0x1F.8",
                        "0b101",      "-.5",        "e5",          "5e",         "12 34",      "",
                        "99999999999999999999", "3.",  "-0", "1,5"};
  for (const char* r : rows) {
    std::u16string w(r, r + std::char_traits<char>::length(r));
    CalcValue      a, b;
    CChar8*        ea = _TextNumberWide(r, a);
    CChar*         eb = _TextNumber(w.c_str(), b);
    EXPECT_EQ(a.type, b.type) << r;
    // The two ends point into different buffers, so their distances from the start are compared.
    EXPECT_EQ(ea - r, eb - w.c_str()) << r;
    if (a.type == CVAL_INT) {
      EXPECT_EQ(a.i, b.i) << r;
    }
    if (a.type == CVAL_REAL) {
      // Comparing bytes also tells -0.0 from 0.0, which == would not.
      EXPECT_EQ(std::memcmp(&a.r, &b.r, sizeof(Dbl)), 0) << r;
    }
  }
}
} // namespace
