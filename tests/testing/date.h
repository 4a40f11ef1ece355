// A DateTime from its parts, for tests.
#pragma once
#include "base/date_time.h"

namespace MVTest {
inline MV::DateTime Date(MV::Int y, MV::Int mo, MV::Int d, MV::Int h = 0, MV::Int mi = 0, MV::Int s = 0) {
  MV::DateTime t;
  t.year = y;
  t.month = MV::Byte(mo);
  t.day = MV::Byte(d);
  t.hour = MV::Byte(h);
  t.minute = MV::Byte(mi);
  t.second = MV::Byte(s);
  return t;
}
} // namespace MVTest
