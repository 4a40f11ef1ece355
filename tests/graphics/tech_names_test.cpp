// The technique name builders: prefix and numbers, no separators.
#include <gtest/gtest.h>

#include "graphics/tech_names.h"

using namespace MV;

namespace tech_names_test {
// The deferred row passes 0 to 10 in order, so each argument's place in the name can be read off.
// Its last value also shows that numbers are written in full, without padding: 10 adds two
// characters.
TEST(TechNames, PrefixAndDecimalNumbers) {
  struct Row {
    Str8        got;
    const char* want;
  } rows[] = {
      {TechNameSimple(1, 0, 2, 0, 1, 0, 0, 1, 3), "T102010013"},
      {TechNameDeferred(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "T012345678910"},
      {TechNameForward(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 12), "T11111111111111111112"},
      {TechNameBlendLight(0, 0, 0, 0, 0, 0, 0, 4), "T00000004"},
      {TechNamePosition(1, 2, 3, 4, 5), "T12345"},
      {TechNameBlend(0, 1, 0, 1), "T0101"},
      {TechNameAmbient(1, 0, 1), "T101"},
      {TechNameEarlyZ(1), "T1"},
      {TechName2(2, 0), "T20"},
      {TechNameBase(1, 2), "Base12"},
      {TechNameFur(0, 1, 1), "Soft011"},
  };
  // Str8's call operator gives the characters, and STREQ compares the text and not the pointers.
  for (const Row& r : rows) EXPECT_STREQ(r.got(), r.want);
}

// The values are mixed, so many swaps of two arguments would change the name: TechName2(0, 1) must
// give "T01", not "T10".
TEST(TechNames, WorkedExamples) {
  struct Row {
    Str8        got;
    const char* want;
  } rows[] = {
      {TechNameSimple(1, 1, 0, 1, 0, 0, 4, 1, 0), "T110100410"}, // the model editor's skinned meshes
      {TechName2(0, 1), "T01"},                                  // an overlay whose material has base_1
      {TechNameFur(0, 0, 1), "Soft001"},                         // fur shells of a static textured mesh
      {TechNameBase(1, 0), "Base10"},
      {TechNameForward(0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 3, 0, 0, 0, 0, 0, 0, 0), "T0111000001130000000"},
  };
  for (const Row& r : rows) EXPECT_STREQ(r.got(), r.want);
}

TEST(TechNames, ValuesTheChoosersPassGiveOneDigitEach) {
  // With no separators a name is unambiguous only while each argument takes one digit: the pairs
  // 1, 12 and 11, 2 would both end in "112". The range 0 to 6 stays within one digit.
  for (Int v = 0; v <= 6; v++) {
    // The lengths below are the prefix plus one character for each argument.
    EXPECT_EQ(TechNameSimple(v, v, v, v, v, v, v, v, v).length(), 1 + 9);
    EXPECT_EQ(TechNameDeferred(v, v, v, v, v, v, v, v, v, v, v).length(), 1 + 11);
    EXPECT_EQ(TechNameForward(v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v).length(), 1 + 19);
    EXPECT_EQ(TechNameBlendLight(v, v, v, v, v, v, v, v).length(), 1 + 8);
    EXPECT_EQ(TechNamePosition(v, v, v, v, v).length(), 1 + 5);
    EXPECT_EQ(TechNameBlend(v, v, v, v).length(), 1 + 4);
    EXPECT_EQ(TechNameAmbient(v, v, v).length(), 1 + 3);
    EXPECT_EQ(TechNameEarlyZ(v).length(), 1 + 1);
    EXPECT_EQ(TechName2(v, v).length(), 1 + 2);
    // The prefixes "Base" and "Soft" have four letters where the others have the single "T".
    EXPECT_EQ(TechNameBase(v, v).length(), 4 + 2);
    EXPECT_EQ(TechNameFur(v, v, v).length(), 4 + 3);
  }
}
} // namespace tech_names_test
