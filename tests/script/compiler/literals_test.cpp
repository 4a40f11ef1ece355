/*
 * Checks how literal tokens become typed constant expressions and how their text is read back as
 * values. A literal is built from its text, which picks its type and reports malformed input;
 * RawValue then gives its 64-bit image, and the As readers convert it to a requested type.
 * Characters and strings share the escape rules, with strings decoded to units that end in a zero.
 * ConstantText goes the other way, from bits to text, and is checked by reading its result back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/char.h"
#include "compiler_fixture.h"

using namespace CompilerTest;

namespace {
using LiteralsTest = CompilerFixture;

// Copies the bits instead of casting the value, so expected raw images can be written from
// ordinary floating-point numbers.
ULong DoubleBits(Dbl d) {
  ULong b;
  std::memcpy(&b, &d, 8);
  return b;
}
UInt FloatBits(Flt f) {
  UInt b;
  std::memcpy(&b, &f, 4);
  return b;
}
} // namespace

TEST_F(LiteralsTest, NumbersTakeTheSmallestTypeOfTheirThreshold) {
  struct Row {
    std::string text;
    Int         varType;
    ULong       raw;
    std::string message;
  };
  // Integers move up a type just past 2^31 - 1, 2^32 - 1 and 2^63 - 1. Past 64 bits the type stays
  // ulong, the value wraps and a message is added. 3.5e38 is above the largest float, so it
  // becomes infinity (0x7F800000) with a message, while the d suffix makes it fit a double.
  // Underflow is silent: 1.0e-50 is simply 0.
  const Row rows[] = {
      {"0", VAR_INT, 0, ""},
      {"2147483647", VAR_INT, 0x7FFFFFFF, ""},
      {"2147483648", VAR_UINT, 0xFFFFFFFF80000000u, ""}, // uint, raw as an Int sign-extended
      {"0xFFFFFFFF", VAR_UINT, 0xFFFFFFFFFFFFFFFFu, ""},
      {"4294967296", VAR_LONG, 0x100000000u, ""},
      {"9223372036854775807", VAR_LONG, 0x7FFFFFFFFFFFFFFFu, ""},
      {"9223372036854775808", VAR_ULONG, 0x8000000000000000u, ""},
      {"0xFFFFFFFFFFFFFFFF", VAR_ULONG, 0xFFFFFFFFFFFFFFFFu, ""},
      {"0b1011", VAR_INT, 11, ""},
      {"0X1f", VAR_INT, 31, ""},
      {"18446744073709551616", VAR_ULONG, 0, "Number is out of range"},
      {"36893488147419103233", VAR_ULONG, 1, "Number is out of range"}, // 2^65 + 1: the bits wrap
      {"007", VAR_INT, 7, ""},
      {"0x1FFFFFFFFFFFFFFFF", VAR_ULONG, 0xFFFFFFFFFFFFFFFFu, "Number is out of range"},
      {"1.5", VAR_FLT, 0x3FC00000, ""},
      {"1.5d", VAR_DBL, 0x3FF8000000000000u, ""},
      {"0.1", VAR_FLT, 0x3DCCCCCD, ""},
      {"3.5e38", VAR_FLT, 0x7F800000, "Number is out of range"},
      {"3.5e38d", VAR_DBL, DoubleBits(3.5e38), ""},
      {"1.0e-50", VAR_FLT, 0, ""},
  };
  for (const Row& r : rows) {
    // Messages pile up in the fixture, so they are cleared to compare just this row's.
    msgs.clear();
    Expression e;
    number(e, r.text);
    EXPECT_EQ(BasicVarType(e.type), r.varType) << r.text;
    EXPECT_TRUE(e.known() && e.instance && e.isTemporary && e.type.isConst()) << r.text;
    EXPECT_EQ(RawValue(e, c()), r.raw) << r.text;
    EXPECT_EQ(messages(), r.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.message}) << r.text;
    if (msgs.elms()) {
      EXPECT_EQ(msgs[0].token, e.origin);
    }
  }
}

TEST_F(LiteralsTest, DecimalTextsReadToTheWidthOfTheirType) {
  // A constant's text read by the type it carries, whatever type its digits
  // would have chosen: an int or uint keeps 32 bits, sign-extended; long and
  // ulong keep the digits' 64 bits, wrapped.
  struct Row {
    Int         varType;
    std::string text;
    ULong       raw;
  };
  // The narrow types keep their low bits: 65537 is 2^16 + 1 and leaves 1 in a short, and 300 - 256
  // leaves 44 in a byte. None of these wraps is reported, as the message count at the end shows.
  const Row rows[] = {
      {VAR_INT, "4294967297", 1},                       // 2^32 + 1
      {VAR_INT, "2147483648", 0xFFFFFFFF80000000u},
      {VAR_UINT, "4294967295", ~0ull},
      {VAR_UINT, "8589934591", ~0ull},                  // 2^33 - 1: low 32 bits all set
      {VAR_LONG, "18446744073709551615", ~0ull},
      {VAR_ULONG, "18446744073709551617", 1},           // 2^64 + 1 wraps
      {VAR_LONG, "0", 0},
      {VAR_SHORT, "65537", 1},                          // other widths narrow too
      {VAR_BYTE, "300", 44},
      {VAR_INT, "0x10", 16},
      {VAR_INT, "-5", 0xFFFFFFFFFFFFFFFBu},
  };
  for (const Row& r : rows) {
    Expression e;
    constant(e, r.varType, r.text);
    EXPECT_EQ(RawValue(e, c()), r.raw) << r.text;
  }
  // A pointer constant is read as a pointer, not as its base.
  Expression p;
  constant(p, VAR_INT, "7");
  // The pointer level is added after the constant is built, so the text is still "7" and only the
  // type used for reading changes.
  p.type.ptrs = 1;
  EXPECT_EQ(RawValue(p, c()), 7u);
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(LiteralsTest, CharactersAndTheirEscapes) {
  struct Row {
    std::string text;
    TOKEN_TYPE  kind;
    Char        value;
    std::string message;
  };
  // Malformed literals still yield a value. "\xg" has no hex digit, so the escape gives 0 and the
  // leftover g counts as an extra character. "'ab'" keeps the first character. A backslash at the
  // very end has no character to name, hence the empty quotes in its message, and a lone opening
  // quote is treated like an empty literal.
  const Row rows[] = {
      {"'A'", TOKEN_CHAR16, 0x41, ""},
      {"L'A'", TOKEN_CHAR16, 0x41, ""},
      {"8'A'", TOKEN_CHAR8, 0x41, ""},
      {"'\\x41'", TOKEN_CHAR16, 0x41, ""},
      {"'\\x1234'", TOKEN_CHAR16, 0x1234, ""},
      {"'\\x12345'", TOKEN_CHAR16, 0x2345, ""}, // high digits shifted out
      {"'\\xg'", TOKEN_CHAR16, 0, "Too many characters in character literal"},
      {"'\\0'", TOKEN_CHAR16, 0, ""},
      {"'\\\\'", TOKEN_CHAR16, u'\\', ""},
      {"'\\''", TOKEN_CHAR16, u'\'', ""},
      {"'\\\"'", TOKEN_CHAR16, u'"', ""},
      {"'\\?'", TOKEN_CHAR16, u'?', ""},
      {"'\\a'", TOKEN_CHAR16, 7, ""},
      {"'\\b'", TOKEN_CHAR16, 8, ""},
      {"'\\f'", TOKEN_CHAR16, 12, ""},
      {"'\\n'", TOKEN_CHAR16, 10, ""},
      {"'\\r'", TOKEN_CHAR16, 13, ""},
      {"'\\t'", TOKEN_CHAR16, 9, ""},
      {"'\\v'", TOKEN_CHAR16, 11, ""},
      {"'\\q'", TOKEN_CHAR16, 0, "Unrecognized 'q' character escape sequence"},
      {"'\\1'", TOKEN_CHAR16, 0, "Unrecognized '1' character escape sequence"}, // no octal escapes
      {"''", TOKEN_CHAR16, 0, "Empty character literal"},
      {"'ab'", TOKEN_CHAR16, u'a', "Too many characters in character literal"},
      {"'\\", TOKEN_CHAR16, 0, "Unrecognized '' character escape sequence"},
      {"'", TOKEN_CHAR16, 0, "Empty character literal"},
  };
  for (const Row& r : rows) {
    msgs.clear();
    Expression e;
    make(e, r.text, r.kind);
    // The 8 prefix makes a char8; a plain or L-prefixed literal is a char.
    EXPECT_EQ(BasicVarType(e.type), r.kind == TOKEN_CHAR8 ? VAR_CHAR8 : VAR_CHAR) << r.text;
    EXPECT_EQ(AsChar(e, c()), r.value) << r.text;
    EXPECT_EQ(AsInt(e, c()), Int(r.value)) << r.text;
    EXPECT_EQ(messages(), r.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.message}) << r.text;
  }
  // The escape's message is at the literal, once, however often it is read.
  msgs.clear();
  Expression q;
  make(q, "'\\q'", TOKEN_CHAR16);
  AsInt(q, c());
  RawValue(q, c());
  ASSERT_EQ(msgs.elms(), 1);
  EXPECT_EQ(msgs[0].token, q.origin);
}

TEST_F(LiteralsTest, StringsDecodeToUnitsAndAZero) {
  struct Row {
    std::string       text;
    TOKEN_TYPE        kind;
    std::u16string    units;
  };
  // The source text is UTF-8: the two bytes C3 A9 decode to the single unit 00E9. A missing
  // closing quote is accepted without a message.
  const Row rows[] = {
      {"\"abc\"", TOKEN_TEXT16, u"abc"},
      {"L\"a\\tb\"", TOKEN_TEXT16, u"a\tb"},
      {"8\"\\x41\\x4A!\"", TOKEN_TEXT8, u"AJ!"},
      {"\"\"", TOKEN_TEXT16, u""},
      {"\"unterminated", TOKEN_TEXT16, u"unterminated"},
      {"\"caf\xC3\xA9\"", TOKEN_TEXT16, u"caf\u00E9"},
  };
  for (const Row& r : rows) {
    Expression e;
    make(e, r.text, r.kind);
    EXPECT_EQ(BasicVarType(e.type), VAR_NONE); // an array
    EXPECT_EQ(e.type.base->varType, r.kind == TOKEN_TEXT8 ? VAR_CHAR8 : VAR_CHAR);
    ASSERT_EQ(e.type.dims.elms(), 1);
    // The literal's type leaves the length open; the real count comes from decoding.
    EXPECT_EQ(e.type.dims[0], DIM_UNKNOWN);
    Memc<Char> units;
    DecodeString(e, units, nullptr);
    std::u16string got;
    for (Int i = 0; i < units.elms(); i++) got += char16_t(units[i]);
    // The closing zero is part of the units, so even an empty string decodes to one unit.
    EXPECT_EQ(got, r.units + u'\0') << r.text;
  }
  EXPECT_EQ(msgs.elms(), 0);
  Expression bad;
  // Building the token is enough to report, with one message for each bad escape and decoding
  // carried on after the first.
  make(bad, "\"a\\qb\\zc\"", TOKEN_TEXT16);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Unrecognized 'q' character escape sequence",
                                                  "Unrecognized 'z' character escape sequence"}));
}

TEST_F(LiteralsTest, ReadersConvertAsTheMachineDoes) {
  struct Row {
    Int         varType;
    std::string text;
    Int         asInt;
    UInt        asUInt;
    Long        asLong;
    ULong       asULong;
    Bool        asBool;
    Dbl         asDbl;
  };
  const Dbl big = 1e300;
  // Fractions are cut toward zero, so -2.5 reads as -2. An out-of-range double gives the lowest
  // integer: 3000000000.5 is too big for an int and reads as INT32_MIN, yet fits a uint. 1e300
  // reads as 0 for a uint, which is the low half of INT64_MIN. Truth is taken from the whole
  // value, so -4294967296 is true although its low 32 bits are 0.
  const Row rows[] = {
      {VAR_INT, "-1", -1, 0xFFFFFFFF, -1, ~0ull, true, -1},
      {VAR_UINT, "4294967295", -1, 0xFFFFFFFF, 4294967295, 4294967295, true, 4294967295.0},
      {VAR_INT, "4294967297", 1, 1, 1, 1, true, 1}, // beyond the type: its low 32 bits
      {VAR_BYTE, "300", 44, 44, 44, 44, true, 44},
      {VAR_SBYTE, "200", -56, 0xFFFFFFC8, -56, ULong(-56), true, -56},
      {VAR_LONG, "-4294967296", 0, 0, -4294967296, ULong(-4294967296ll), true, -4294967296.0},
      {VAR_FLT, "1.9", 1, 1, 1, 1, true, Dbl(1.9f)},
      {VAR_DBL, "-2.5", -2, 0xFFFFFFFE, -2, ULong(-2), true, -2.5},
      {VAR_DBL, "1e300", INT32_MIN, 0, INT64_MIN, 0x8000000000000000u, true, big}, // the sentinel
      {VAR_DBL, "3000000000.5", INT32_MIN, 3000000000u, 3000000000, 3000000000, true, 3000000000.5},
      {VAR_DBL, "0.0", 0, 0, 0, 0, false, 0},
      {VAR_BOOL, "true", 1, 1, 1, 1, true, 1},
      {VAR_BOOL, "false", 0, 0, 0, 0, false, 0},
      {VAR_ULONG, "18446744073709551615", -1, 0xFFFFFFFF, -1, ~0ull, true, 18446744073709551615.0},
  };
  for (const Row& r : rows) {
    Expression e;
    constant(e, r.varType, r.text);
    EXPECT_EQ(AsInt(e, c()), r.asInt) << r.text;
    EXPECT_EQ(AsUInt(e, c()), r.asUInt) << r.text;
    EXPECT_EQ(AsLong(e, c()), r.asLong) << r.text;
    EXPECT_EQ(AsULong(e, c()), r.asULong) << r.text;
    EXPECT_EQ(AsBool(e, c()), r.asBool) << r.text;
    EXPECT_EQ(AsDbl(e, c()), r.asDbl) << r.text;
  }
  // A flt constant is a float: read as dbl it is that float exactly.
  Expression f;
  constant(f, VAR_FLT, "0.1");
  EXPECT_EQ(AsFlt(f, c()), 0.1f);
  // Widening 0.1f gives a slightly different number from the double 0.1, so parsing the text again
  // as a double would fail here.
  EXPECT_EQ(AsDbl(f, c()), Dbl(0.1f));
  // A variable, a pointer with dimensions, null: 0.
  Expression v, arr, null;
  variable(v, VAR_INT);
  constant(arr, VAR_INT, "5");
  arr.type.dims.setNum(1);
  arr.type.dims[0] = 3;
  make(null, "null", TOKEN_KEYWORD);
  // These readers return 0 without a message when there is no constant value to read, unlike
  // RawValue, which reports an unknown value.
  for (Expression* e : {&v, &arr, &null}) {
    EXPECT_EQ(AsLong(*e, c()), 0);
    EXPECT_FALSE(AsBool(*e, c()));
  }
  EXPECT_EQ(BasicVarType(null.type), VAR_NONE);
  EXPECT_TRUE(null.type.isPtr() && null.type.isConst() && !null.type.levelConst(0));
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(LiteralsTest, ConstantTextsReadBackToTheSameBits) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 3000; i++) {
    ULong bits = rng();
    Dbl   d;
    std::memcpy(&d, &bits, 8);
    // NaN is skipped because its text can't carry the payload bits, so the exact comparison would
    // fail.
    if (std::isnan(d)) continue;
    Expression e;
    constant(e, VAR_DBL, MVTest::Txt(ConstantText(VAR_DBL, bits)));
    ASSERT_EQ(RawValue(e, c()), bits) << text(e);
    // The low half of the same random number serves as an independent float pattern.
    UInt fbits = UInt(bits);
    Flt  f;
    std::memcpy(&f, &fbits, 4);
    if (std::isnan(f)) continue;
    Expression g;
    constant(g, VAR_FLT, MVTest::Txt(ConstantText(VAR_FLT, fbits)));
    ASSERT_EQ(RawValue(g, c()), fbits) << text(g);
  }
  struct Row {
    Int         varType;
    ULong       bits;
    std::string text;
  };
  // Only the bytes of the type count. 0x12345 as a ushort is 0x2345, or 9029; a bool of 2 is true,
  // but 0x100 has a zero low byte and is false.
  const Row rows[] = {
      {VAR_INT, 0xFFFFFFFF, "-1"},         {VAR_UINT, ~0ull, "4294967295"},  {VAR_SBYTE, 0x80, "-128"},
      {VAR_USHORT, 0x12345, "9029"},       {VAR_BOOL, 2, "true"},            {VAR_BOOL, 0x100, "false"},
      {VAR_CHAR, 0x41, "'\\x41'"},         {VAR_DBL, DoubleBits(0.1), "0.1"}, {VAR_FLT, FloatBits(0.5f), "0.5"},
      {VAR_DBL, DoubleBits(-HUGE_VAL), "-inf"}, {VAR_LONG, 0x8000000000000000u, "-9223372036854775808"},
  };
  for (const Row& r : rows) EXPECT_EQ(MVTest::Txt(ConstantText(r.varType, r.bits)), r.text);
  // A char8 keeps its byte through the code page.
  for (Int b = 0; b < 256; b++) {
    Expression e;
    constant(e, VAR_CHAR8, MVTest::Txt(ConstantText(VAR_CHAR8, ULong(b))));
    // Bytes that the code page can't carry to a Char and back are left out, since the text form
    // passes through Char.
    if (Char16To8(Char8To16(Char8(b))) == Char8(b)) {
      EXPECT_EQ(RawValue(e, c()), ULong(b)) << b;
    }
  }
}
