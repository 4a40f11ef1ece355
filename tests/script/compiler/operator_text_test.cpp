/*
 * Compares UTF-16 texts with ASCII ones through IsAsciiText, row by row, covering prefixes,
 * differing lengths and an empty text on either side.
 */
#include <gtest/gtest.h>

#include "base/str.h"
#include "script/compiler/operator_text.h"

using namespace MV;

namespace operator_text_test {
TEST(OperatorText, MatchesWholeTextsOnly) {
  struct Row {
    const char16_t* text;
    const char*     ascii;
    bool            same;
  };
  // U+012B cut to its low byte is 0x2B, the code of "+".
  const Row rows[] = {
      {u"<<", "<<", true},   {u"<<=", "<<", false}, {u"<", "<<", false},   {u"", "", true},
      {u"", "=", false},     {u"=", "", false},     {u"!=", "!!=", false}, {u"!!=", "!!=", true},
      {u"+", "-", false},    {u"\u012B", "+", false}, // a wide unit never matches by its low byte
  };
  for (const Row& r : rows) {
    BStr t;
    // Borrowing suits the rows because string literals outlive t.
    t.setBorrowed(r.text);
    EXPECT_EQ(IsAsciiText(t, r.ascii), r.same) << r.ascii;
  }
}
} // namespace operator_text_test
