/*
 * Checks how integers, reals and raw bytes are written as text. Results come either as a Str or in
 * a buffer of the caller, and Txt turns a Str into a form that compares with plain literals.
 * Besides ordinary values, the cases cover the limits of the types and digit counts too large for
 * the buffer, where the start of the number is given up and its end kept.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "base/memory.h"
#include "base/text_number.h"
#include "base/app.h"
#include "platform/utf.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::Txt;

namespace {

TEST(TextNumber, Integers) {
  struct Row { Str got; const char* want; };
  // The second argument is the digit count: -1 writes as many as needed, a larger count pads with
  // zeros, and a smaller one keeps the lowest digits, so 12345 with 3 gives 345. The third groups
  // digits from the right. A negative value in hex takes the width of its type: 8 digits for Int,
  // 16 for I64.
  const Row rows[] = {
    {TextInt(-1234567, -1, 3), "-1 234 567"},
    {TextInt(5, 4, 0), "0005"},
    {TextInt(12345, 3, 0), "345"},
    {TextInt(7, 0, 0), ""},
    {TextInt(-2147483647 - 1, -1, 0), "-2147483648"},
    {TextInt(I64(LLONG_MIN), -1, 0), "-9223372036854775808"},
    {TextInt(I64(LLONG_MAX), -1, 3), "9 223 372 036 854 775 807"},
    {TextInt(0, -1, 0), "0"},
    {TextInt(123, -1, 3), "123"},
    {TextInt(1234, -1, 1), "1 2 3 4"},
    {TextInt(1234, 6, 2), "00 12 34"},
    {TextUInt(0u, -1, 0), "0"},
    {TextUInt(0, -1, 0), "0"},
    {TextUInt(4294967295u, -1, 3), "4 294 967 295"},
    {TextUInt(U64(18446744073709551615ull), -1, 0), "18446744073709551615"},
    {TextUInt(-1, -1, 0), "4294967295"},
    {TextHex(255, -1, 0, true), "0xFF"},
    {TextHex(0, -1, 0, true), "0x0"},
    {TextHex(255, 4, 2, false), "00 FF"},
    {TextHex(0xABCDEFu, -1, 0, false), "ABCDEF"},
    {TextHex(-1, -1, 0, false), "FFFFFFFF"},
    {TextHex(I64(-1), -1, 4, true), "0xFFFF FFFF FFFF FFFF"},
    {TextHex(0x1234u, 2, 0, false), "34"},
    {TextBin(5, -1, 0, true), "0b101"},
    {TextBin(0u, -1, 0, false), "0"},
    {TextBin(10u, 8, 4, false), "0000 1010"},
    {TextBin(U64(1) << 63, -1, 0, false), "1000000000000000000000000000000000000000000000000000000000000000"},
  };
  for (const Row& r : rows) EXPECT_EQ(Txt(r.got), r.want);
}

TEST(TextNumber, HugeDigitCountsStayInTheBuffer) {
  Str s = TextInt(-5, 1000, 1);
  // Only the leading zeros may be cut: the sign and the last digit have to survive.
  EXPECT_LE(s.length(), 255);
  EXPECT_EQ(s[0], u'-');
  EXPECT_EQ(s.last(), u'5');
  Str h = TextHex(0xFFu, 400, 0, true);
  EXPECT_EQ(h.length(), 254); // 252 digits after the prefix
  EXPECT_EQ(Txt(h).substr(0, 3), "0x0");
  EXPECT_EQ(Txt(h).substr(252), "FF");
}

TEST(TextNumber, BufferFormsAllocateNothing) {
  Char  w[256], w2[256];
  Char8 n[256], n2[256];
  Int   blocks = App.memBlocks;
  CChar*  a = TextInt(I64(-42), w, -1, 0);
  CChar8* b = TextUInt(U64(1234567), n, -1, 3);
  CChar*  c = TextReal(-3.25, w2, -3, 0);
  CChar8* d = TextHex(U64(0xBEEF), n2, 6, 0, true);
  // Compared before the results are converted for checking, so that only the four calls above are
  // measured.
  EXPECT_EQ(App.memBlocks, blocks);
  EXPECT_EQ(Platform::ToUtf8(a), "-42");
  EXPECT_STREQ(b, "1 234 567");
  EXPECT_EQ(Platform::ToUtf8(c), "-3.25");
  EXPECT_STREQ(d, "0x00BEEF");
}

TEST(TextNumber, Reals) {
  struct Row { Dbl v; Int precision, separate; const char* want; };
  const Dbl inf = std::numeric_limits<Dbl>::infinity();
  // A precision of 0 or more writes exactly that many decimals, a negative one at most that many,
  // without zeros at the end. Rounding can carry into the integer part: 2.9999 with 2 gives 3.00.
  // The minus is dropped when only a bare 0 is left.
  const Row rows[] = {
    {1.5, 3, 0, "1.500"},
    {1.5, -3, 0, "1.5"},
    {2.0, -3, 0, "2"},
    {2.9999, 2, 0, "3.00"},
    {-0.25, -3, 0, "-0.25"},
    {-0.4, 0, 0, "0"},
    {-0.6, 0, 0, "-1"},
    {1234567.0, 0, 3, "1 234 567"},
    {1234567.891, 2, 3, "1 234 567.89"},
    {-0.0001, -3, 0, "0"},
    {-0.0, 3, 0, "0.000"},
    {-0.0001, 3, 0, "-0.000"}, // a fraction was written, so the sign stays
    {inf, 3, 0, "Inf"},
    {-inf, 3, 0, "-Inf"},
    {std::nan(""), 3, 0, "NaN"},
    {0.123456789, 9, 3, "0.123 456 789"},
    {0.5, -20, 0, "0.5"},
    {1.0 / 3, -20, 0, "0.333333333"},    // at-most mode stops at 9
    {1.0 / 3, -9, 0, "0.333333333"},
    {1.0 / 3, -8, 0, "0.33333333"},
    {0.25, 14, 0, "0.25000000000000"},
    {0.25, 15, 0, "0.250000000000000"},
    {0.25, 16, 0, "0.250000000000000"},
    {0.1, 12, 4, "0.1000 0000 0000"},    // digit by digit above 9
    {1.999999999999, 3, 0, "2.000"},
    {0.9996, -3, 0, "1"},
    {4294967295.0, 0, 0, "4294967295"},
    {4294967296.0, 0, 0, "4294967296"},
    {12345678901.5, 1, 3, "12 345 678 901.5"},
    {-1e15, 0, 0, "-1000000000000000"},
    // At-most mode groups the integer part only, never the fraction.
    {1234.5, -3, 3, "1 234.5"},
    {0.123456, -6, 3, "0.123456"},
    {-1234567.125, -9, 2, "-1 23 45 67.125"},
  };
  for (const Row& r : rows) EXPECT_EQ(Txt(TextReal(r.v, r.precision, r.separate)), r.want) << r.v << " " << r.precision;

  std::string half = Txt(TextReal(0.5, 20, 0));
  EXPECT_EQ(half, "0.500000000000000"); // 15 decimals at most
}

TEST(TextNumber, HugeRealsKeepTheirLowest126Characters) {
  // 1e300 has 301 digits, far more than are kept.
  std::string big = Txt(TextReal(1e300, 0, 0));
  EXPECT_EQ(big.size(), 126u);
  std::string grouped = Txt(TextReal(-1e300, 0, 3));
  EXPECT_EQ(grouped.size(), 126u + 1); // the sign comes on top
  EXPECT_EQ(grouped[0], '-');
  for (char c : big) EXPECT_TRUE(c >= '0' && c <= '9');
  std::string max = Txt(TextReal(1.7976931348623157e308, -3, 1));
  EXPECT_LE(max.size(), 126u);
}

TEST(TextNumber, HexMem) {
  const Byte bytes[] = {0x01, 0xAB};
  // Bytes are written in memory order, two digits each, not as one number with its lowest byte
  // last.
  EXPECT_EQ(Txt(TextHexMem(bytes, 2, true)), "0x01AB");
  EXPECT_EQ(Txt(TextHexMem(bytes, 2, false)), "01AB");
  // Null memory reads as zero bytes, so the length still follows the count; a negative count
  // writes no digits.
  EXPECT_EQ(Txt(TextHexMem(null, 3, false)), "000000");
  EXPECT_EQ(Txt(TextHexMem(bytes, 0, true)), "0x");
  EXPECT_EQ(Txt(TextHexMem(bytes, -4, false)), "");
}
} // namespace
