// Boxes in text files: six numbers joined by ", ", read back as six values.
#include <gtest/gtest.h>

#include <string>

#include "file/file_text.h"
#include "math/box.h"

using namespace MV;

namespace {
TEST(FileTextBox, WrittenAsSixNumbersAndReadBack) {
  FileText t;
  t.writeMem(UTF_8);
  t++;
  t.put(u"box = ", Box(Vec(-1, 2.5f, 3), Vec(4, 5, -6.25f)));
  t--;
  t.put(u"next = ", Int(7));
  t.rewind();
  EXPECT_EQ(std::string(Str8(t.getLine())()), "{");
  EXPECT_EQ(std::string(Str8(t.getLine())()), "box = -1.000, 2.500, 3.000, 4.000, 5.000, -6.250");
  t.rewind();
  ASSERT_TRUE(t.getIn());
  ASSERT_TRUE(t.level());
  EXPECT_TRUE(t.cur(u"box"));
  Box b;
  t.get(b);
  EXPECT_EQ(b.min, Vec(-1, 2.5f, 3));
  EXPECT_EQ(b.max, Vec(4, 5, -6.25f));
  EXPECT_FALSE(t.level()); // the closing "}" comes next: exactly six values were taken
  EXPECT_EQ(std::string(Str8(t.getWord())()), "next");
  EXPECT_EQ(t.getInt(), 7);
}
} // namespace
