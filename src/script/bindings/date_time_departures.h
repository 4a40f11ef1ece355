// Hand-written functions behind the date comparisons: each asks Compare of
// the two dates, first operand first (the lists name them with via=).
#pragma once
#include "base/date_time.h"
#include "base/time.h"

namespace MV::Departure {
inline Bool DateEq(const DateTime& a, const DateTime& b) { return Compare(a, b) == 0; }
inline Bool DateNe(const DateTime& a, const DateTime& b) { return Compare(a, b) != 0; }
inline Bool DateGe(const DateTime& a, const DateTime& b) { return Compare(a, b) >= 0; }
inline Bool DateLe(const DateTime& a, const DateTime& b) { return Compare(a, b) <= 0; }
inline Bool DateGt(const DateTime& a, const DateTime& b) { return Compare(a, b) > 0; }
inline Bool DateLt(const DateTime& a, const DateTime& b) { return Compare(a, b) < 0; }

inline void TimeWait(TimeClass& t, Int ms) { t.wait(ms); }
} // namespace MV::Departure
