/*
 * Tests the calendar type: conversion to days and seconds counted from 1 January of year 0,
 * stepping by second, day and month, validity, comparison, time zones and text forms. The day
 * count is checked first against known dates, then by walking day by day, and the later tests use
 * seconds() as their measure. Fields are stored without being checked, so many cases feed
 * impossible months or days and fix what the steps make of them. The zone tests change the
 * process's TZ variable and the platform clock, and their fixture puts both back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#include "base/date_time.h"
#include "base/str.h"
#include "platform/clock.h"
#include "testing/date.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::Date;
using MVTest::Txt;

namespace {
// Compares field by field instead of through Compare, so a failure names the wrong field and
// impossible dates can be checked exactly as stored.
void ExpectDate(const DateTime& t, Int y, Int mo, Int d, Int h = 0, Int mi = 0, Int s = 0) {
  EXPECT_EQ(t.year, y);
  EXPECT_EQ(t.month, mo);
  EXPECT_EQ(t.day, d);
  EXPECT_EQ(t.hour, h);
  EXPECT_EQ(t.minute, mi);
  EXPECT_EQ(t.second, s);
}

// Year 0 is a leap year, so its 1 March is day 31 + 29 = 60 and year 1 starts at day 366. A month
// outside 1..12 is limited to the nearest end: month 13 of 1970 counts as December, 334 days after
// 1 January, and month 0 counts as January.
TEST(DateTime, DaysOfKnownDates) {
  struct {
    DateTime date;
    Int      days;
  } cases[] = {
      {Date(0, 1, 1), 0},          {Date(0, 3, 1), 60},          {Date(1, 1, 1), 366},
      {Date(1970, 1, 1), 719528},  {Date(2000, 3, 1), 730545},   {Date(1900, 3, 1), 694020},
      {Date(2012, 10, 22), 735163}, {Date(1970, 13, 1), 719528 + 334}, // month limited to 12
      {Date(1970, 0, 1), 719528},
  };
  for (auto& c : cases) EXPECT_EQ(c.date.days(), c.days) << c.date.year << "-" << int(c.date.month);
}

TEST(DateTime, DaysFollowEachOtherFrom0001To2500AndRoundTripThroughSeconds) {
  DateTime d = Date(1, 1, 1);
  Int      expect = d.days();
  while (d.year <= 2500) {
    ASSERT_TRUE(d.valid());
    ASSERT_EQ(d.days(), expect) << d.year << "-" << int(d.month) << "-" << int(d.day);
    DateTime back;
    // 3661 seconds are one hour, one minute and one second, so the date must survive the round
    // trip while the clock reads 01:01:01.
    back.fromSeconds(d.seconds() + 3661);
    ASSERT_EQ(Compare(back, Date(d.year, d.month, d.day, 1, 1, 1)), 0)
        << d.year << "-" << int(d.month) << "-" << int(d.day);
    d.incDay();
    expect++;
  }
}

TEST(DateTime, UnixEpochAgreesWithTheSystemCalendar) {
  // The samples are the epoch, the leap day 2000-02-29, an ordinary moment in 2012 and the last
  // second of 2099. In tm, years count from 1900 and months from 0, hence the adjustments below.
  for (time_t s : {time_t(0), time_t(951782400), time_t(1350896707), time_t(4102444799)}) {
    tm t;
    gmtime_r(&s, &t);
    DateTime d = Date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    EXPECT_EQ(d.seconds(), I64(s) + I64(719528) * 86400);
  }
}

TEST(DateTime, FromSecondsRoundTrips) {
  // The dates sit where leap rules are easy to get wrong: year 0, the last day of the leap year
  // 1600, and 1 March of 1900 and 2100, which have no 29 February.
  for (const DateTime& d : {Date(2012, 10, 22, 9, 5, 7), Date(2000, 2, 29), Date(1900, 3, 1), Date(1, 1, 1), Date(0, 1, 1),
                            Date(0, 12, 31, 23, 59, 59), Date(1600, 12, 31), Date(2100, 3, 1), Date(9999, 12, 31, 23, 59, 59)}) {
    DateTime r;
    r.fromSeconds(d.seconds());
    EXPECT_EQ(Compare(r, d), 0) << d.year << "-" << int(d.month) << "-" << int(d.day);
  }
}

TEST(DateTime, IncSecondEqualsSecondsPlusOne) {
  // Midnight comes on the 90th step, so the 200 steps carry through minute, hour, day, month and
  // year.
  DateTime d = Date(1999, 12, 31, 23, 58, 30);
  for (int i = 0; i < 200; i++) {
    I64 s = d.seconds();
    d.incSecond();
    ASSERT_EQ(d.seconds(), s + 1);
  }
  ExpectDate(Date(2012, 12, 31, 23, 59, 59).incSecond(), 2013, 1, 1, 0, 0, 0);
  ExpectDate(Date(2013, 1, 1).decSecond(), 2012, 12, 31, 23, 59, 59);
  ExpectDate(Date(2012, 3, 1).decSecond(), 2012, 2, 29, 23, 59, 59);
}

TEST(DateTime, DayAndMonthSteps) {
  ExpectDate(Date(2012, 2, 28).incDay(), 2012, 2, 29);
  ExpectDate(Date(2011, 2, 28).incDay(), 2011, 3, 1);
  ExpectDate(Date(2012, 12, 31).incDay(), 2013, 1, 1);
  ExpectDate(Date(2012, 3, 1).decDay(), 2012, 2, 29);
  ExpectDate(Date(2013, 1, 1).decDay(), 2012, 12, 31);
  // Day 0 steps back to the last day of the month before, just as day 1 does.
  ExpectDate(Date(2012, 5, 0).decDay(), 2012, 4, 30);
  // A month step leaves the day alone, so 31 January becomes 31 February. Callers that need a real
  // date have to check valid() afterwards.
  ExpectDate(Date(2012, 1, 31).incMonth(), 2012, 2, 31);
  EXPECT_FALSE(Date(2012, 1, 31).incMonth().valid());
  ExpectDate(Date(2012, 12, 5).incMonth(), 2013, 1, 5);
  ExpectDate(Date(2012, 1, 5).decMonth(), 2011, 12, 5);
  // A month outside 1..12 never reads past the month table.
  DateTime bad = Date(2012, 200, 40);
  bad.incDay();
  // Month 200 has no length, so day 40 is past its end; the step moves on to the next month, which
  // is beyond 12 and therefore becomes January of the next year.
  ExpectDate(bad, 2013, 1, 1);
  bad = Date(2012, 200, 1);
  bad.decDay();
  ExpectDate(bad, 2012, 199, 255); // no length for month 199: -1 kept in a byte
}

TEST(DateTime, Validity) {
  EXPECT_FALSE(DateTime().valid());
  EXPECT_FALSE(Date(2011, 2, 29).valid());
  EXPECT_TRUE(Date(2012, 2, 29).valid());
  EXPECT_TRUE(Date(2000, 2, 29).valid());
  EXPECT_FALSE(Date(1900, 2, 29).valid());
  EXPECT_TRUE(Date(2012, 4, 30, 23, 59, 59).valid());
  EXPECT_FALSE(Date(2012, 4, 31).valid());
  EXPECT_FALSE(Date(2012, 13, 1).valid());
  EXPECT_FALSE(Date(2012, 1, 1, 24).valid());
  EXPECT_FALSE(Date(2012, 1, 1, 0, 60).valid());
  EXPECT_FALSE(Date(2012, 1, 1, 0, 0, 60).valid());
  DateTime e;
  e.setEarliest();
  ExpectDate(e, 1601, 1, 2);
  EXPECT_TRUE(e.valid());
}

// Negative years follow the same rule as positive ones, so -4 and -400 are leap years and -100 is
// not. Without a year February has 28 days, and a month outside 1..12 gives -1, the value decDay
// stores in the test above.
TEST(DateTime, LeapYearsAndMonthLengths) {
  for (Int y : {2012, 2000, 0, -4, -400, 1600}) EXPECT_TRUE(LeapYear(y)) << y;
  for (Int y : {2011, 1900, 2100, -1, -100}) EXPECT_FALSE(LeapYear(y)) << y;
  EXPECT_EQ(MonthDays(2), 28);
  EXPECT_EQ(MonthDays(2, 2012), 29);
  EXPECT_EQ(MonthDays(12), 31);
  EXPECT_EQ(MonthDays(0), -1);
  EXPECT_EQ(MonthDays(13, 2012), -1);
}

TEST(DateTime, CompareAndOperators) {
  DateTime a = Date(2012, 10, 22, 9, 5, 7), b = a;
  EXPECT_EQ(Compare(a, b), 0);
  b.incSecond();
  EXPECT_EQ(Compare(a, b), -1);
  EXPECT_EQ(Compare(b, a), 1);
  EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b && !(a == b));
  EXPECT_EQ(Compare(Date(2013, 1, 1), Date(2012, 12, 31)), 1); // year before month
  EXPECT_EQ(b - a, 1);
  DateTime c = a;
  // Four steps put c within the tolerance of 5 seconds. The next two steps show that the tolerance
  // is inclusive: 5 apart is still equal, 6 is not.
  for (int i = 0; i < 4; i++) c.incSecond();
  EXPECT_EQ(Compare(a, c, 5), 0);
  EXPECT_EQ(Compare(c, a, 5), 0);
  c.incSecond();
  EXPECT_EQ(Compare(a, c, 5), 0); // 5 seconds apart
  c.incSecond();
  EXPECT_EQ(Compare(a, c, 5), -1); // 6 seconds apart
  EXPECT_EQ(Compare(c, a, 5), 1);
  // Adding two dates adds their second counts from the start of year 0: one day, 86400, plus 1.
  EXPECT_EQ(Date(0, 1, 2) + Date(0, 1, 1, 0, 0, 1), 86400 + 1);
}

TEST(DateTime, HugeYearsGiveDefinedResults) {
  // Two billion years are over 730 billion days, far beyond 32 bits, so the product has to be
  // computed in 64 bits throughout.
  DateTime d = Date(2000000000, 6, 1);
  EXPECT_GT(d.seconds(), I64(2000000000) * 365 * 86400);
  DateTime n = Date(-2000000000, 6, 1);
  EXPECT_LT(n.seconds(), 0);
}

// Stored dates may hold any year: steps past the ends of the Int range wrap
// around to the other end (no overflow).
TEST(DateTime, StepsPastTheEndsOfTheYearRangeWrap) {
  // Each case applies one step through a member pointer and compares the whole date. A month such
  // as 234 also moves to January of the next year, so at INT_MAX the year wraps to INT_MIN while
  // day 9 is kept.
  struct Case {
    const char* what;
    DateTime    from;
    DateTime& (DateTime::*step)();
    DateTime    to;
  } cases[] = {
      {"incSecond", Date(INT_MAX, 12, 31, 23, 59, 59), &DateTime::incSecond, Date(INT_MIN, 1, 1)},
      {"incDay", Date(INT_MAX, 12, 31), &DateTime::incDay, Date(INT_MIN, 1, 1)},
      {"incMonth", Date(INT_MAX, 12, 9), &DateTime::incMonth, Date(INT_MIN, 1, 9)},
      {"incMonth, month out of range", Date(INT_MAX, 234, 9), &DateTime::incMonth, Date(INT_MIN, 1, 9)},
      {"decSecond", Date(INT_MIN, 1, 1), &DateTime::decSecond, Date(INT_MAX, 12, 31, 23, 59, 59)},
      {"decDay", Date(INT_MIN, 1, 1), &DateTime::decDay, Date(INT_MAX, 12, 31)},
      {"decMonth, month 0", Date(INT_MIN, 0, 0), &DateTime::decMonth, Date(INT_MAX, 12, 0)},
      {"incMonth inside the range", Date(INT_MAX - 1, 12, 1), &DateTime::incMonth, Date(INT_MAX, 1, 1)},
  };
  for (const Case& c : cases) {
    DateTime d = c.from;
    (d.*c.step)();
    EXPECT_EQ(d, c.to) << c.what << ": " << Txt(d.asText(true));
  }
}

class DateTimeZone : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    // An unset TZ and an empty one mean different things, so the flag records which it was. The
    // text is copied because later changes to the environment may invalidate the pointer.
    had = tz != nullptr;
    if (had) old = tz;
    setenv("TZ", "Europe/Warsaw", 1);
    // The C library keeps its own copy of the zone rules, so it has to be told after each change
    // of TZ, here and in TearDown.
    tzset();
  }
  void TearDown() override {
    if (had) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    Platform::ClockManual(false);
  }
  bool        had = false;
  std::string old;
};

// Warsaw is one hour ahead of UTC in winter and two in summer. The offset must come from the
// stored date, not from the day the test runs, or one of the two seasons would fail.
TEST_F(DateTimeZone, ConversionsUseTheOffsetAtTheStoredDate) {
  DateTime winter = Date(2012, 1, 15, 12, 0, 0), summer = Date(2012, 7, 15, 12, 0, 0);
  ExpectDate(DateTime(winter).toUTC(), 2012, 1, 15, 11, 0, 0);
  ExpectDate(DateTime(summer).toUTC(), 2012, 7, 15, 10, 0, 0);
  ExpectDate(DateTime(winter).toLocal(), 2012, 1, 15, 13, 0, 0);
  ExpectDate(DateTime(summer).toLocal(), 2012, 7, 15, 14, 0, 0);
  ExpectDate(Date(2012, 12, 31, 23, 30).toLocal(), 2013, 1, 1, 0, 30, 0);
}

TEST_F(DateTimeZone, NowComesFromThePlatformClock) {
  // Setting the clock by hand makes the current time a constant. Summer time still applies on 22
  // October, so local time is 11:05:07 against 09:05:07 UTC.
  Platform::ClockManual(true);
  Platform::ClockSetWall(1350896707); // 2012-10-22 09:05:07 UTC
  DateTime u, l;
  u.getUTC();
  l.getLocal();
  ExpectDate(u, 2012, 10, 22, 9, 5, 7);
  ExpectDate(l, 2012, 10, 22, 11, 5, 7);
}

TEST(DateTimeText, AsTextAndFileName) {
  DateTime d = Date(2012, 1, 2, 3, 4, 5);
  EXPECT_EQ(Txt(d.asText(true)), "2012-01-02 03:04:05");
  EXPECT_EQ(Txt(d.asText(false)), "2012-01-02 03:04");
  // Commas replace the colons, which Windows does not allow in file names.
  EXPECT_EQ(Txt(d.asFileName(false)), "2012-01-02 03,04");
  EXPECT_EQ(Txt(d.asFileName(true)), "2012-01-02 03,04,05");
  EXPECT_EQ(Txt(Date(2012, 10, 22, 9, 5, 7).asText(true)), "2012-10-22 09:05:07");
  EXPECT_EQ(Txt(Date(7, 12, 31, 23, 59, 59).asText(true)), "7-12-31 23:59:59");  // the year as long as it needs
  EXPECT_EQ(Txt(Date(12345, 1, 1, 0, 0, 0).asText(false)), "12345-01-01 00:00");
  EXPECT_EQ(Txt(Date(2012, 1, 1, 0, 0, 123).asText(true)), "2012-01-01 00:00:23"); // higher digits dropped
}

TEST(DateTimeText, FromTextReadsTheTextForm) {
  struct {
    const char* text;
    Int         y, mo, d, h, mi, s;
  } cases[] = {
      {"2012-10-22 09:05:07", 2012, 10, 22, 9, 5, 7},
      {"2012-10-22 09:05", 2012, 10, 22, 9, 5, 0},
      {"2012-1-2 3:4:5", 2012, 1, 2, 3, 4, 5},
      {"2012-13-40 25:61:99", 2012, 13, 40, 25, 61, 99}, // stored unchecked
      {"2012-1-1 300:0", 2012, 1, 1, 300 & 0xFF, 0, 0},    // a byte keeps the low 8 bits
      // Anything else is the zero date.
      {"2012-10-22 09", 0, 0, 0, 0, 0, 0},
      {"2012-10-22  09:05", 0, 0, 0, 0, 0, 0},
      {"2012-10-22", 0, 0, 0, 0, 0, 0},
      {"2012-10 09:05", 0, 0, 0, 0, 0, 0},
      {"2012-10-22 09:05:07:01", 0, 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from a date full of nines shows that a refused text really clears each field, and
    // that a text without seconds sets them to 0.
    DateTime t = Date(1999, 9, 9, 9, 9, 9);
    t.fromText(Str(c.text));
    ExpectDate(t, c.y, c.mo, c.d, c.h, c.mi, c.s);
  }
  DateTime r;
  DateTime src = Date(2024, 2, 29, 23, 0, 59);
  r.fromText(src.asText(true));
  EXPECT_EQ(Compare(r, src), 0);
}

// At most two neighbouring units are shown, and the smaller is left out when it is zero: a day and
// 59 minutes is just one day, because the hours are 0. The rest is dropped, not rounded, and min
// and sec take no plural.
TEST(DateTimeText, TimeText) {
  struct {
    Int         seconds;
    Bool        short_form;
    const char* text;
  } cases[] = {
      {86400 + 5 * 3600, false, "1 day 5 hours"},
      {2 * 86400 + 3600 + 61, false, "2 days 1 hour"},
      {2 * 86400 + 3600, true, "2d 1h"},
      {86400 + 59 * 60, false, "1 day"},
      {3600, false, "1 hour"},
      {7200 + 60, false, "2 hours 1 min"},
      {7200 + 60 + 5, true, "2h 1m"},
      {61, true, "1m 1s"},
      {120, false, "2 min"},
      {90, false, "1 min 30 sec"},
      {0, false, "0 sec"},
      {1, false, "1 sec"},
      {45, true, "45s"},
  };
  for (auto& c : cases) EXPECT_EQ(Txt(TimeText(c.seconds, c.short_form)), c.text) << c.seconds;
}
} // namespace
