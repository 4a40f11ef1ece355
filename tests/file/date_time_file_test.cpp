#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "file/file.h"
#include "testing/fuzz_regression.h"

using namespace MV;

TEST(DateTimeFileTest, NineBytes) {
  DateTime d;
  d.year = 2012;
  d.month = 10;
  d.day = 22;
  d.hour = 9;
  d.minute = 5;
  d.second = 7;
  File f;
  f.writeMem();
  ASSERT_TRUE(d.save(f));
  ASSERT_EQ(f.size(), 9);
  std::vector<Byte> b(9);
  f.pos(0);
  f.get(b.data(), 9);
  EXPECT_EQ(b, (std::vector<Byte>{7, 5, 9, 22, 10, 0xDC, 0x07, 0, 0}));

  f.pos(0);
  DateTime back;
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back, d);
  EXPECT_EQ(back.year, 2012);

  // A negative year and out-of-range fields are stored as read.
  const Byte odd[] = {61, 0, 0, 0, 13, 0xFF, 0xFF, 0xFF, 0xFF};
  File       o(odd, 9);
  ASSERT_TRUE(back.load(o));
  EXPECT_EQ(back.year, -1);
  EXPECT_EQ(back.month, 13);
  EXPECT_FALSE(back.valid());

  // Truncated: the zero date.
  File t(odd, 8);
  EXPECT_FALSE(back.load(t));
  EXPECT_EQ(back, DateTime());
  EXPECT_FALSE(back.valid());
}

// Found by fuzzing: dates whose years are INT_MAX and INT_MIN (after two
// bytes the fuzz target reads first), which overflowed when stepped.
TEST(DateTimeFileTest, ExtremeYearsStepWithoutOverflow) {
  struct Case {
    const char* file;
    Int         year, next_year, previous_year;
  } cases[] = {
      {"date/date-year-overflow-inc.bin", INT_MAX, INT_MIN, INT_MAX - 1},
      {"date/date-year-overflow-dec.bin", INT_MIN, INT_MIN + 1, INT_MAX},
  };
  for (const Case& c : cases) {
    std::string bytes = MVTest::FuzzRegression(c.file);
    ASSERT_EQ(bytes.size(), 11u);
    File     f(bytes.data() + 2, 9);
    DateTime d;
    ASSERT_TRUE(d.load(f));
    EXPECT_EQ(d.year, c.year);
    EXPECT_FALSE(d.valid()); // the month is out of range
    d.month = 12;
    DateTime up = d, down = d;
    up.incMonth();
    EXPECT_EQ(up.year, c.next_year) << c.file;
    down.month = 1;
    down.decMonth();
    EXPECT_EQ(down.year, c.previous_year) << c.file;
  }
}
