/*
 * Pins down how a Color's byte channels are made from floats, mixed, ordered and parsed from text.
 * Float results are rounded to the nearest byte and limited to 0..255, with NaN giving 0. Whole
 * numbers in text instead wrap to their low byte, so the two paths disagree on out-of-range input.
 */
#include <gtest/gtest.h>

#include <limits>

#include "math/color.h"

using namespace MV;

namespace {
TEST(Color, FromVec4RoundsAndLimitsEachChannel) {
  // The limit between bytes 0 and 1 is half a step: 0.002 * 255 = 0.51 gives 1, while 0.0019 * 255
  // = 0.4845 gives 0.
  struct Row { Flt v; Byte b; } rows[] = {
      {0, 0}, {1, 255}, {0.5f, 128}, {1.2f, 255}, {-0.1f, 0}, {0.002f, 1}, {0.0019f, 0},
      {std::numeric_limits<Flt>::quiet_NaN(), 0}, {std::numeric_limits<Flt>::infinity(), 255}};
  for (const Row& r : rows) {
    // The value goes in both first and last, around a fixed 0 and 1, so swapped channels show up.
    Color c(Vec4(r.v, 0, 1, r.v));
    EXPECT_EQ(c.r, r.b) << r.v;
    EXPECT_EQ(c.a, r.b) << r.v;
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
  }
}

TEST(Color, AsVec4ScalesBytesToUnitRange) {
  Vec4 v = Color(0, 128, 255, 51).asVec4();
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, 128 / 255.0f);
  EXPECT_FLOAT_EQ(v.z, 1.0f);
  EXPECT_FLOAT_EQ(v.w, 0.2f);
  // Every byte survives the round trip.
  for (Int i = 0; i < 256; i++) EXPECT_EQ(Color(Color(Byte(i), 0, 0, 0).asVec4()).r, i);
}

TEST(Color, LerpOfTwoRoundsHalvesUpAndClamps) {
  struct Row { Byte a, b; Flt s; Byte out; } rows[] = {
      {0, 255, 0.5f, 128},  // 127.5
      {255, 0, 0.5f, 128},  // 127.5 again, from the other side
      {0, 255, 0.25f, 64},  // 63.75
      {10, 20, 0, 10}, {10, 20, 1, 20},
      {200, 250, 2, 255},   // 300 limited
      {10, 20, -2, 0},      // -10 limited
      {7, 9, std::numeric_limits<Flt>::quiet_NaN(), 0}};
  for (const Row& r : rows) {
    // Equal channels let one comparison check all four.
    Color c = Lerp(Color(r.a, r.a, r.a, r.a), Color(r.b, r.b, r.b, r.b), r.s);
    EXPECT_EQ(c, Color(r.out, r.out, r.out, r.out)) << Int(r.a) << " " << Int(r.b) << " " << r.s;
  }
  // The channels mix separately.
  EXPECT_EQ(Lerp(Color(0, 100, 200, 255), Color(100, 100, 0, 0), 0.5f), Color(50, 100, 100, 128));
}

TEST(Color, LerpOfThreeIsBarycentric) {
  Color a(255, 0, 0, 255), b(0, 255, 0, 255), c(0, 0, 255, 1);
  EXPECT_EQ(Lerp(a, b, c, Vec(1, 0, 0)), a);
  EXPECT_EQ(Lerp(a, b, c, Vec(0, 0, 1)), c);
  EXPECT_EQ(Lerp(a, b, c, Vec(0.5f, 0.5f, 0)), Color(128, 128, 0, 255));
  // The weighted sum is rounded once: alpha is 63.75 + 63.75 + 0.5 = 128, where rounding each term
  // first would give 129.
  EXPECT_EQ(Lerp(a, b, c, Vec(0.25f, 0.25f, 0.5f)), Color(64, 64, 128, 128));
  EXPECT_EQ(Lerp(a, b, c, Vec(2, -1, 0)), Color(255, 0, 0, 255)); // 510 and -255 limited
}

TEST(Color, CompareIsLexicographicFromRedWithUnsignedBytes) {
  EXPECT_EQ(Compare(Color(1, 2, 3, 4), Color(1, 2, 3, 4)), 0);
  EXPECT_EQ(Compare(Color(1, 0, 0, 0), Color(0, 255, 255, 255)), 1);
  // As signed bytes 200 would be -56 and the order would flip.
  EXPECT_EQ(Compare(Color(0, 0, 0, 100), Color(0, 0, 0, 200)), -1);
  EXPECT_EQ(Compare(Color(0, 200, 0, 0), Color(0, 100, 255, 255)), 1);
}
} // namespace

TEST(TextColorTest, FourNumbersCutToBytes) {
  struct Row { const char* text; MV::Color want; };
  const Row rows[] = {
      {"255,128,0,64", MV::Color(255, 128, 0, 64)},
      {"256,-1,3.6,1", MV::Color(0, 255, 4, 1)}, // low byte of the Int; reals round
      {"1,2", MV::Color(1, 2, 0, 0)},            // missing components are 0
      {"", MV::Color(0, 0, 0, 0)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(MV::TextColor(r.text), r.want) << r.text;
  }
  // Wide text works too, and spaces separate as commas do.
  EXPECT_EQ(MV::TextColor(u"10 20 30 40"), MV::Color(10, 20, 30, 40));
}
