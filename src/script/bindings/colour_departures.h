// Hand-written functions behind colour bindings that the colour does not
// have as members: byte by byte in the order r, g, b, a (the lists name
// them with via=). A method's object comes first.
#pragma once
#include "math/color.h"
#include "math/vec_int.h"

namespace MV::Departure {
inline Color& ColorZero(Color& c) {
  c.r = c.g = c.b = c.a = 0;
  return c;
}
inline Color& ColorSet(Color& c, Byte r, Byte g, Byte b, Byte a) {
  c.r = r;
  c.g = g;
  c.b = b;
  c.a = a;
  return c;
}
inline Bool ColorAny(const Color& c) { return c.r || c.g || c.b || c.a; }
inline Bool ColorEq(const Color& c, const Color& o) { return c.r == o.r && c.g == o.g && c.b == o.b && c.a == o.a; }
inline Bool ColorNe(const Color& c, const Color& o) { return !ColorEq(c, o); }
// The average of three colours is the byte vectors' one.
inline Color ColorAvg3(const Color& a, const Color& b, const Color& c) {
  return Color(Avg(a.asVecB4(), b.asVecB4(), c.asVecB4()));
}
} // namespace MV::Departure
