// Calendar date and time of day to the second, in the proleptic Gregorian
// calendar. The zero value stands for no date and is not valid().
#pragma once
#include "base/types.h"

namespace MV {
struct Str;
struct File;

struct DateTime {
  Byte second = 0, minute = 0, hour = 0, day = 0, month = 0; // day 1..31, month 1..12
  Int  year = 0;                                             // full year, e.g. 2012

  DateTime& zero();
  DateTime& getLocal(); // now, from the system clock, milliseconds dropped
  DateTime& getUTC();
  // Between local time and UTC by the zone's offset in force at the stored
  // date; a date the system cannot convert is left as it is.
  DateTime& toUTC();
  DateTime& toLocal();
  DateTime& setEarliest(); // 1601-01-02 00:00:00, the earliest stored file time

  Bool valid() const;
  Int  days() const;    // from 1 January of year 0 (day 0); 1970-01-01 is 719528
  I64  seconds() const; // days() * 86400 + the time of day
  DateTime& fromSeconds(I64 s); // the inverse of seconds() for s >= 0

  DateTime& incSecond();
  DateTime& decSecond();
  DateTime& incDay();
  DateTime& decDay();
  // Steps past the ends of the Int range of years wrap around to the other end.
  DateTime& incMonth(); // the day is kept: 31 January + 1 month is not valid()
  DateTime& decMonth();

  // "2012-10-22 09:05" and with seconds "2012-10-22 09:05:07"; every field
  // but the year as exactly 2 digits.
  Str asText(Bool seconds = false) const;
  // The same with "," for ":", so that it can stand in a file name.
  Str asFileName(Bool seconds = false) const;
  // Reads the form of asText; anything else gives the zero date. Numbers are
  // stored as read (a byte field keeps the low 8 bits), unchecked.
  DateTime& fromText(const Str& text);

  // File form, 9 bytes: second, minute, hour, day, month, then the year as a
  // little-endian Int. load stores what it reads unchecked (see valid());
  // false, with the zero date, when fewer than 9 bytes are left.
  Bool save(File& f) const; // true when f has taken the 9 bytes
  Bool load(File& f);
};

// Divisible by 4 and not by 100, or by 400 (negative years too).
Bool LeapYear(Int year);
Int  MonthDays(Int month);           // in a common year; -1 outside 1..12
Int  MonthDays(Int month, Int year); // February 29 in a leap year; -1 outside 1..12

// -1, 0 or 1 by year, month, day, hour, minute, second.
Int Compare(const DateTime& a, const DateTime& b);
// Times within `epsilon` seconds of each other are equal.
Int Compare(const DateTime& a, const DateTime& b, Int epsilon);

inline Bool operator==(const DateTime& a, const DateTime& b) { return Compare(a, b) == 0; }
inline Bool operator!=(const DateTime& a, const DateTime& b) { return Compare(a, b) != 0; }
inline Bool operator<(const DateTime& a, const DateTime& b) { return Compare(a, b) < 0; }
inline Bool operator<=(const DateTime& a, const DateTime& b) { return Compare(a, b) <= 0; }
// Plain functions, so that they serve as sort callbacks.
Bool operator>(const DateTime& a, const DateTime& b);
Bool operator>=(const DateTime& a, const DateTime& b);

// A duration as short English text: "1 day 5 hours", "1 hour", "2 min",
// "1 min 30 sec", "0 sec"; with short_form "1d 5h", "1m 1s".
Str TimeText(Int seconds, Bool short_form = false);

inline I64 operator-(const DateTime& a, const DateTime& b) { return a.seconds() - b.seconds(); } // seconds
inline I64 operator+(const DateTime& a, const DateTime& b) { return a.seconds() + b.seconds(); }
} // namespace MV
