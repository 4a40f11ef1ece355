/*
 * Converts, steps, compares and prints calendar dates. Day arithmetic rests on one count from 1
 * January of year 0: Days() builds it from the fields and fromSeconds() takes it apart again,
 * while the single steps carry in place from second up to year. Fields are stored unchecked, so
 * the count also has to cope with dates that valid() refuses. Clock reading and zone conversion go
 * through the platform's system time.
 */
#include "base/date_time.h"

#include "base/memc.h"
#include "base/str.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "platform/clock.h"

namespace MV {
static constexpr Byte MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days before each month in a common year, built from the month lengths.
struct MonthStarts {
  // days[0] stays 0 and each later entry adds the length of the month before it: 0, 31, 59 and so
  // on up to 334 for December.
  Int days[12];
  constexpr MonthStarts() : days() {
    for (Int m = 1; m < 12; m++) days[m] = days[m - 1] + MONTH_DAYS[m - 1];
  }
};
static constexpr MonthStarts DAYS_BEFORE;
static_assert(DAYS_BEFORE.days[11] == 334);

Bool LeapYear(Int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
Int  MonthDays(Int month) { return (month >= 1 && month <= 12) ? MONTH_DAYS[month - 1] : -1; }
Int  MonthDays(Int month, Int year) { return (month == 2 && LeapYear(year)) ? 29 : MonthDays(month); }

DateTime& DateTime::zero() {
  second = minute = hour = day = month = 0;
  year = 0;
  return *this;
}

static DateTime FromSystem(const Platform::SystemTime& s) {
  DateTime d;
  d.second = Byte(s.second);
  d.minute = Byte(s.minute);
  d.hour = Byte(s.hour);
  d.day = Byte(s.day);
  d.month = Byte(s.month);
  d.year = s.year;
  return d;
}

static Platform::SystemTime ToSystem(const DateTime& d) {
  Platform::SystemTime s;
  s.year = d.year;
  s.month = d.month;
  s.day = d.day;
  s.hour = d.hour;
  s.minute = d.minute;
  s.second = d.second;
  return s; // day of week and milliseconds 0
}

DateTime& DateTime::getLocal() { return *this = FromSystem(Platform::LocalNow()); }
DateTime& DateTime::getUTC() { return *this = FromSystem(Platform::UtcNow()); }

DateTime& DateTime::toUTC() {
  Platform::SystemTime u;
  if (Platform::LocalToUtc(ToSystem(*this), u)) *this = FromSystem(u);
  return *this;
}

DateTime& DateTime::toLocal() {
  Platform::SystemTime l;
  if (Platform::UtcToLocal(ToSystem(*this), l)) *this = FromSystem(l);
  return *this;
}

DateTime& DateTime::setEarliest() {
  zero();
  day = 2;
  month = 1;
  year = 1601;
  return *this;
}

Bool DateTime::valid() const {
  return second < 60 && minute < 60 && hour < 24 && month >= 1 && month <= 12 && day >= 1 &&
         day <= MonthDays(month, year);
}

// In 64 bits, so that any stored year gives a defined result.
static I64 Days(const DateTime& dt) {
  I64 y = dt.year;
  // A stored month may lie outside 1..12 and must not index past DAYS_BEFORE. The zero date counts
  // as January with day 0, so its day number is -1.
  Int m = dt.month < 1 ? 1 : dt.month > 12 ? 12 : dt.month;
  // (y + 3) / 4 counts the multiples of 4 before year y; the next two terms take back the century
  // years that are not leap, 3 per 400 years and 1 per further century. For 1970: 719050 + 493 -
  // 12 - 3 = 719528.
  I64 n = 365 * y + (y + 3) / 4 - 3 * ((y - 1) / 400) - ((y - 1) % 400) / 100 + DAYS_BEFORE.days[m - 1] + dt.day - 1;
  // The table holds common years, so 29 February is added from March on.
  if (m >= 3 && LeapYear(dt.year)) n++;
  return n;
}

Int DateTime::days() const { return Int(Days(*this)); }
I64 DateTime::seconds() const { return Days(*this) * 86400 + hour * 3600 + minute * 60 + second; }

// Strips 400-year, 100-year, 4-year and single-year blocks off the day number, then months. For
// day 719528, four blocks of 146097 give 1600 with 135140 left, three centuries give 1900 with
// 25567, seventeen 4-year groups give 1968 with 731, and two years give 1970 with 0, which is 1
// January.
DateTime& DateTime::fromSeconds(I64 s) {
  I64 r = s % 86400;
  second = Byte(r % 60);
  minute = Byte(r / 60 % 60);
  hour = Byte(r / 3600);
  I64 n = s / 86400;
  I64 y = 400 * (n / 146097);
  n %= 146097;
  if (n > 36524) { // the first century of each 400 years has 36525 days, the others 36524
    y += 100 + 100 * ((n - 36525) / 36524);
    n = (n - 36525) % 36524;
  }
  if (LeapYear(Int(y))) {
    y += 4 * (n / 1461);
    n %= 1461;
  } else if (n >= 1460) { // a century that does not start with a leap year
    // The first four years of such a century are all common, 1460 days together; the groups after
    // them start with a leap year and have 1461.
    y += 4 + 4 * ((n - 1460) / 1461);
    n = (n - 1460) % 1461;
  }
  if (!LeapYear(Int(y))) {
    y += n / 365;
    n %= 365;
  } else if (n > 365) {
    // Day 365 is still 31 December of the leap year; the years after it in the group have 365
    // days.
    y += 1 + (n - 366) / 365;
    n = (n - 366) % 365;
  }
  year = Int(y);
  Int m = 1;
  for (; m < 12; m++) {
    Int len = MonthDays(m, year);
    if (n < len) break;
    n -= len;
  }
  month = Byte(m);
  day = Byte(n + 1);
  return *this;
}

DateTime& DateTime::incDay() {
  day++;
  // No month is shorter than 28 days, so the length is looked up only past that.
  if (day > 28 && day > MonthDays(month, year)) {
    day = 1;
    incMonth();
  }
  return *this;
}

DateTime& DateTime::decDay() {
  if (day <= 1) {
    // The month goes back first, since the new day is the length of the month just entered: 1
    // March 2012 becomes 29 February.
    decMonth();
    day = Byte(MonthDays(month, year));
  } else {
    day--;
  }
  return *this;
}

DateTime& DateTime::incSecond() {
  if (++second >= 60) {
    second = 0;
    if (++minute >= 60) {
      minute = 0;
      if (++hour >= 24) {
        hour = 0;
        incDay();
      }
    }
  }
  return *this;
}

DateTime& DateTime::decSecond() {
  if (second == 0) {
    second = 59;
    if (minute == 0) {
      minute = 59;
      if (hour == 0) {
        hour = 23;
        decDay();
      } else {
        hour--;
      }
    } else {
      minute--;
    }
  } else {
    second--;
  }
  return *this;
}

// A year beyond the Int range (a stored date may hold any year) wraps
// around to the other end instead of overflowing.
static Int StepYear(Int year, Int step) { return Int(UInt(year) + UInt(step)); }

DateTime& DateTime::incMonth() {
  if (++month > 12) {
    month = 1;
    year = StepYear(year, 1);
  }
  return *this;
}

DateTime& DateTime::decMonth() {
  if (month <= 1) {
    month = 12;
    year = StepYear(year, -1);
  } else {
    month--;
  }
  return *this;
}

Int Compare(const DateTime& a, const DateTime& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  if (a.hour != b.hour) return a.hour < b.hour ? -1 : 1;
  if (a.minute != b.minute) return a.minute < b.minute ? -1 : 1;
  if (a.second != b.second) return a.second < b.second ? -1 : 1;
  return 0;
}

Int Compare(const DateTime& a, const DateTime& b, Int epsilon) {
  // The tolerance is inclusive and does not chain: with epsilon 2, seconds 0 and 2 are equal, 2
  // and 4 are too, but 0 and 4 are not.
  I64 d = a.seconds() - b.seconds();
  if (d < -I64(epsilon)) return -1;
  if (d <= epsilon) return 0;
  return 1;
}

Str DateTime::asText(Bool seconds) const {
  Str s = TextInt(year);
  s += '-';
  s += TextInt(Int(month), 2);
  s += '-';
  s += TextInt(Int(day), 2);
  s += ' ';
  s += TextInt(Int(hour), 2);
  s += ':';
  s += TextInt(Int(minute), 2);
  if (seconds) {
    s += ':';
    s += TextInt(Int(second), 2);
  }
  return s;
}

Str DateTime::asFileName(Bool seconds) const { return Replace(asText(seconds), Char(':'), Char(',')); }

DateTime& DateTime::fromText(const Str& text) {
  // Zeroed first, so that each early return below leaves the zero date.
  zero();
  Memc<Str> parts = Split(text, ' ');
  if (parts.elms() != 2) return *this;
  Memc<Str> date = Split(parts[0], '-'), time = Split(parts[1], ':');
  if (date.elms() != 3 || time.elms() < 2 || time.elms() > 3) return *this;
  year = TextInt(date[0]());
  month = Byte(TextInt(date[1]()));
  day = Byte(TextInt(date[2]()));
  hour = Byte(TextInt(time[0]()));
  minute = Byte(TextInt(time[1]()));
  second = time.elms() == 3 ? Byte(TextInt(time[2]())) : Byte(0);
  return *this;
}

// n followed by the unit: one of the two long forms, or the short one.
static void Unit(Str& s, Int n, CChar8* one, CChar8* many, CChar8* short_unit, Bool short_form) {
  s += n;
  s += short_form ? short_unit : n == 1 ? one : many;
}

// Shows the largest unit reached and at most the next one, cutting off the rest: 93784 seconds are
// 1 day, 2 hours, 3 minutes and 4 seconds, and give "1 day 2 hours".
Str TimeText(Int seconds, Bool short_form) {
  Int d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, sec = seconds % 60;
  Str s;
  if (d > 0) {
    Unit(s, d, " day", " days", "d", short_form);
    if (h > 0) {
      s += ' ';
      Unit(s, h, " hour", " hours", "h", short_form);
    }
  } else if (h > 0) {
    Unit(s, h, " hour", " hours", "h", short_form);
    if (m > 0) {
      s += ' ';
      Unit(s, m, " min", " min", "m", short_form);
    }
  } else {
    if (m > 0) {
      Unit(s, m, " min", " min", "m", short_form);
      if (sec == 0) return s;
      s += ' ';
    }
    Unit(s, sec, " sec", " sec", "s", short_form);
  }
  return s;
}

Bool operator>(const DateTime& a, const DateTime& b) { return Compare(a, b) > 0; }
Bool operator>=(const DateTime& a, const DateTime& b) { return Compare(a, b) >= 0; }
} // namespace MV
