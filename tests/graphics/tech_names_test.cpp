// The technique name builders: prefix and numbers, no separators.
#include <gtest/gtest.h>

#include "graphics/tech_names.h"

using namespace MV;

namespace tech_names_test {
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
  for (const Row& r : rows) EXPECT_STREQ(r.got(), r.want);
}
} // namespace tech_names_test
