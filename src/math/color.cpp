#include "math/color.h"

#include "base/text_scan.h"

namespace MV {
// b8 of the colour conversions: Sat first, so NaN and out-of-range values
// cannot reach the integer conversion.
static Byte UnitToByte(Flt v) { return Byte(Trunc(Sat(v) * 255 + 0.5f)); }
// A mixed channel: rounded half away from zero, then limited to a byte.
static Byte ChannelToByte(Flt v) {
  Int i = Round(v);
  return Byte(i < 0 ? 0 : i > 255 ? 255 : i);
}

Color::Color(const Vec4& v) : r(UnitToByte(v.x)), g(UnitToByte(v.y)), b(UnitToByte(v.z)), a(UnitToByte(v.w)) {}
Color::Color(const Vec& v) : r(UnitToByte(v.x)), g(UnitToByte(v.y)), b(UnitToByte(v.z)), a(255) {}

Color Lerp(const Color& a, const Color& b, Flt s) {
  auto mix = [s](Byte x, Byte y) { return ChannelToByte(x + (Flt(y) - Flt(x)) * s); };
  return Color(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
}

Color Lerp(const Color& a, const Color& b, const Color& c, const Vec& w) {
  auto mix = [&w](Byte x, Byte y, Byte z) { return ChannelToByte(x * w.x + y * w.y + z * w.z); };
  return Color(mix(a.r, b.r, c.r), mix(a.g, b.g, c.g), mix(a.b, b.b, c.b), mix(a.a, b.a, c.a));
}

Int Compare(const Color& a, const Color& b) {
  if (Int r = Compare(a.r, b.r)) return r;
  if (Int r = Compare(a.g, b.g)) return r;
  if (Int r = Compare(a.b, b.b)) return r;
  return Compare(a.a, b.a);
}

static Color FromBytes(const VecB4& v) { return Color(v.x, v.y, v.z, v.w); }
Color TextColor(CChar8* text) { return FromBytes(TextVecB4(text)); }
Color TextColor(CChar* text) { return FromBytes(TextVecB4(text)); }
} // namespace MV
