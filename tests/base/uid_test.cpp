/*
 * Pins down how a 128-bit UID stores, prints, parses, compares and randomizes its value. The tests
 * write the 16 bytes through b, where byte 15 is the most significant, and read results back as
 * text, through the wider views l and i, or from Compare. Text and comparison are also checked
 * against each other, so a change of byte order in just one of them shows up as a disagreement.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/str.h"
#include "base/uid.h"
#include "testing/engine_text.h"

using namespace MV;

namespace {
using MVTest::Txt;

// Clears everything before setting the one byte, so a result depends on that byte alone; i must
// stay within 0 to 15.
UID WithByte(Int i, Byte v) {
  UID u;
  u.zero();
  u.b[i] = v;
  return u;
}

TEST(UIDTest, ZeroIsInvalid) {
  UID u;
  u.b[3] = 7;
  EXPECT_FALSE(u.zero().valid());
  EXPECT_EQ(Txt(u.asText()), std::string(32, '0'));
  u.b[5] = 1;
  // Parsing succeeds although the UID is not valid afterwards: the return value tells whether the
  // text was well formed, not whether the value is nonzero.
  EXPECT_TRUE(u.fromText(Str("00000000000000000000000000000000")));
  EXPECT_FALSE(u.valid());
  EXPECT_TRUE(WithByte(15, 0x80).valid());
}

TEST(UIDTest, TextHasTheHighHalfFirst) {
  EXPECT_EQ(Txt(WithByte(0, 0x01).asText()), std::string(31, '0') + "1");
  EXPECT_EQ(Txt(WithByte(15, 0xAB).asText()), "AB" + std::string(30, '0'));
  EXPECT_EQ(Txt(WithByte(8, 0x0F).asText()), std::string(14, '0') + "0F" + std::string(16, '0'));
  UID u;
  // Byte i holds i * 0x11, so b[15] is 0xFF and prints first. l[0] covers bytes 0 to 7 and i[3]
  // bytes 12 to 15, each with its lowest byte least significant.
  for (Int i = 0; i < 16; i++) u.b[i] = Byte(i * 0x11);
  EXPECT_EQ(Txt(u.asText()), "FFEEDDCCBBAA99887766554433221100");
  EXPECT_EQ(u.l[0], 0x7766554433221100ull);
  EXPECT_EQ(u.i[3], 0xFFEEDDCCu);
}

TEST(UIDTest, FromText) {
  struct Row { const char* text; Bool ok; const char* back; };
  // The first 32 characters must be hex digits of either case, and text after them is ignored. A
  // failure leaves the UID all zero, even when the bad character is the last one.
  const Row rows[] = {
      {"FFEEDDCCBBAA99887766554433221100", true, "FFEEDDCCBBAA99887766554433221100"},
      {"ffeeddccbbaa99887766554433221100", true, "FFEEDDCCBBAA99887766554433221100"},
      {"0123456789abcdefABCDEF0123456789 and more", true, "0123456789ABCDEFABCDEF0123456789"},
      {"0123456789ABCDEF0123456789ABCDE", false, "00000000000000000000000000000000"}, // 31 characters
      {"", false, "00000000000000000000000000000000"},
      {"0g000000000000000000000000000000", false, "00000000000000000000000000000000"},
      {"0123456789ABCDEF0123456789ABCDE-", false, "00000000000000000000000000000000"},
      {"0123456789ABCDEF 123456789ABCDEF", false, "00000000000000000000000000000000"},
  };
  for (const Row& r : rows) {
    UID u;
    for (Int i = 0; i < 16; i++) u.b[i] = 0x5A; // a failure must not keep these
    EXPECT_EQ(u.fromText(Str(r.text)), r.ok) << r.text;
    EXPECT_EQ(Txt(u.asText()), r.back) << r.text;
  }
}

TEST(UIDTest, CompareIsTheOrderOf128BitNumbers) {
  EXPECT_EQ(Compare(WithByte(0, 0x01), WithByte(15, 0x01)), -1);
  EXPECT_EQ(Compare(WithByte(15, 0x01), WithByte(0, 0x01)), 1);
  EXPECT_EQ(Compare(WithByte(7, 0xFF), WithByte(8, 0x01)), -1);     // low half never outweighs the high one
  EXPECT_EQ(Compare(WithByte(15, 0x80), WithByte(15, 0x7F)), 1);    // unsigned
  EXPECT_EQ(Compare(WithByte(0, 0x02), WithByte(0, 0x01)), 1);
  EXPECT_EQ(Compare(WithByte(9, 0x02), WithByte(9, 0x02)), 0);

  // The same order as the text form, whose digits run from byte 15 down.
  UID a, b;
  for (Int k = 0; k < 200; k++) {
    a.randomize();
    b.randomize();
    // Random high halves practically never match, so every third round shares one to let the low
    // half decide.
    if (k % 3 == 0) b.l[1] = a.l[1];
    Int want = Txt(a.asText()).compare(Txt(b.asText()));
    // std::string::compare promises only a sign, while Compare is held to exactly -1, 0 or 1.
    want = want < 0 ? -1 : want > 0 ? 1 : 0;
    ASSERT_EQ(Compare(a, b), want);
    ASSERT_EQ(Compare(b, a), -want);
  }
}

TEST(UIDTest, EqualityComparesAllBytes) {
  for (Int i = 0; i < 16; i++) {
    EXPECT_FALSE(WithByte(i, 1) == WithByte(i, 2)) << i;
    // The modulo pairs byte 15 with byte 0, keeping the index in range.
    EXPECT_TRUE(WithByte(i, 1) != WithByte((i + 1) % 16, 1)) << i;
    EXPECT_TRUE(WithByte(i, 3) == WithByte(i, 3)) << i;
  }
}

TEST(UIDTest, RandomizeMakesVersion4Identifiers) {
  std::set<std::string> seen;
  for (Int k = 0; k < 100; k++) {
    UID u;
    u.zero();
    EXPECT_EQ(&u.randomize(), &u);
    EXPECT_TRUE(u.valid());
    EXPECT_EQ(u.b[6] >> 4, 4) << "version";
    EXPECT_EQ(u.b[8] & 0xC0, 0x80) << "variant";
    seen.insert(Txt(u.asText()));
  }
  // The set drops duplicates, so a size of 100 means no identifier came twice.
  EXPECT_EQ(seen.size(), 100u);
}

TEST(UIDTest, TextRoundTrip) {
  for (Int k = 0; k < 50; k++) {
    UID u, v;
    u.randomize();
    ASSERT_TRUE(v.fromText(u.asText()));
    ASSERT_TRUE(u == v);
  }
}
} // namespace
