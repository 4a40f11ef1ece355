/*
 * Builds and mixes 8-bit colours, and converts between RGB and hue, saturation and brightness.
 * Scaling and interpolation work in floats and pass through Clamp8 or B8, while products, sums and
 * averages of colours stay in integers with their own rounding. The conversions from hue share
 * Sector, which picks the sixth of the colour wheel and the position in it; turning a colour's hue
 * goes through RgbToHsb and back through ColorHSB.
 */
#include "graphics/color.h"

namespace MV {
namespace {
// A factor in 0..1 as a byte.
Byte B8(Flt v) { return Byte(Trunc(Sat(v) * 255 + 0.5f)); }
// A channel value rounded half away from zero and limited to a byte.
Byte Clamp8(Flt v) {
  Int i = Round(v);
  return Byte(i < 0 ? 0 : i > 255 ? 255 : i);
}
// Hue to its sector 0..5 and the position f (0 <= f < 1) in it.
Int Sector(Flt h, Flt& f) {
  // A hue of -0.25 counts as 0.75, so t is 4.5: sector 4, f = 0.5.
  Flt t = Frac(h) * 6;
  Int s = Trunc(t);
  f = t - Flt(s);
  if (s < 0 || s > 5 || !(f >= 0)) { // a whole turn left by rounding, or no number at all
    s = 0;
    f = 0;
  }
  return s;
}
} // namespace

Color ColorI(Int i) {
  static const Color list[9] = {RED, GREEN, BLUE, YELLOW, CYAN, PURPLE, ORANGE, TURQ, BROWN};
  // Mod keeps the index in 0..8 for negative i as well, where the % operator would give a negative
  // one.
  return list[Mod(i, 9)];
}
Color ColorInverse(const Color& c) { return Color(255 - c.r, 255 - c.g, 255 - c.b, c.a); }
Color ColorAlpha(Flt a) { return Color(255, 255, 255, Clamp8(255 * a)); }
Color ColorAlpha(const Color& c, Flt a) { return Color(c.r, c.g, c.b, Clamp8(c.a * a)); }
Color ColorBrightness(Flt v) {
  Byte b = B8(v);
  return Color(b, b, b, 255);
}
Color ColorBrightness(const Color& c, Flt v) { return Color(Clamp8(c.r * v), Clamp8(c.g * v), Clamp8(c.b * v), c.a); }
Color ColorMul(Flt v) {
  Byte b = B8(v);
  return Color(b, b, b, b);
}
Color ColorMul(const Color& c, Flt v) { return Color(Clamp8(c.r * v), Clamp8(c.g * v), Clamp8(c.b * v), Clamp8(c.a * v)); }
Color ColorMul(const Color& c1, const Color& c2) {
  // Adding 128 before the division rounds instead of cutting off, and 255 stays neutral: (200 *
  // 255 + 128) / 255 is 200.
  auto m = [](Int a, Int b) { return Byte((a * b + 128) / 255); };
  return Color(m(c1.r, c2.r), m(c1.g, c2.g), m(c1.b, c2.b), m(c1.a, c2.a));
}
Color ColorAdd(const Color& c1, const Color& c2) {
  // The sum is an Int, so 200 + 100 reaches the limit as 300 instead of wrapping around in a byte.
  auto m = [](Int a, Int b) { return Byte(a + b > 255 ? 255 : a + b); };
  return Color(m(c1.r, c2.r), m(c1.g, c2.g), m(c1.b, c2.b), m(c1.a, c2.a));
}
Color ColorAvg(const Color& c1, const Color& c2) {
  auto m = [](Int a, Int b) { return Byte((a + b + 1) / 2); };
  return Color(m(c1.r, c2.r), m(c1.g, c2.g), m(c1.b, c2.b), m(c1.a, c2.a));
}
Color ColorAvg(const Color& c1, const Color& c2, const Color& c3, const Color& c4) {
  // One division for all four rounds once: 0, 1, 0, 0 gives 0, while averaging in pairs would
  // round up twice and give 1.
  auto m = [](Int a, Int b, Int c, Int d) { return Byte((a + b + c + d + 2) / 4); };
  return Color(m(c1.r, c2.r, c3.r, c4.r), m(c1.g, c2.g, c3.g, c4.g), m(c1.b, c2.b, c3.b, c4.b),
               m(c1.a, c2.a, c3.a, c4.a));
}
Color ColorLerp(const Color& c1, const Color& c2, Flt s) {
  // A factor s outside 0..1 extrapolates until the byte limit: 100 and 200 at s = 1.5 give 250.
  auto m = [s](Byte a, Byte b) { return Clamp8(a * (1 - s) + b * s); };
  return Color(m(c1.r, c2.r), m(c1.g, c2.g), m(c1.b, c2.b), m(c1.a, c2.a));
}
Color ColorLerp(const Color& c1, const Color& c2, const Color& c3, const Vec& w) {
  // The weights are used as given, so they have to add up to 1 to keep the brightness.
  auto m = [&w](Byte a, Byte b, Byte c) { return Clamp8(a * w.x + b * w.y + c * w.z); };
  return Color(m(c1.r, c2.r, c3.r), m(c1.g, c2.g, c3.g), m(c1.b, c2.b, c3.b), m(c1.a, c2.a, c3.a));
}

Color ColorHue(Flt h) {
  Flt  f;
  Int  s = Sector(h, f);
  // F is the one channel that changes within a sector. Hue 0.25 is sector 1 with f = 0.5, so F is
  // 128 and the colour (127, 255, 0).
  Byte F = Byte(Round(255 * f));
  switch (s) {
    case 0: return Color(255, F, 0, 255);
    case 1: return Color(255 - F, 255, 0, 255);
    case 2: return Color(0, 255, F, 255);
    case 3: return Color(0, 255 - F, 255, 255);
    case 4: return Color(F, 0, 255, 255);
    default: return Color(255, 0, 255 - F, 255);
  }
}

Color ColorHSB(Flt h, Flt s, Flt b) {
  Flt  f;
  Int  sector = Sector(h, f);
  // Stored as bytes without limiting: s and b are expected in 0..1.
  Byte V = Byte(Round(b * 255)), P = Byte(Round((1 - s) * b * 255)), Q = Byte(Round((1 - f * s) * b * 255)),
       T = Byte(Round((1 - (1 - f) * s) * b * 255));
  switch (sector) {
    case 0: return Color(V, T, P, 255);
    case 1: return Color(Q, V, P, 255);
    case 2: return Color(P, V, T, 255);
    case 3: return Color(P, Q, V, 255);
    case 4: return Color(T, P, V, 255);
    default: return Color(V, P, Q, 255);
  }
}

Vec HsbToRgb(const Vec& hsb) {
  Flt f;
  Int sector = Sector(hsb.x, f);
  // p is the lowest channel, q the falling and t the rising one. Nothing is rounded or limited
  // here, so a brightness above 1 survives.
  Flt s = hsb.y, b = hsb.z, v = b, p = (1 - s) * b, q = (1 - f * s) * b, t = (1 - (1 - f) * s) * b;
  switch (sector) {
    case 0: return Vec(v, t, p);
    case 1: return Vec(q, v, p);
    case 2: return Vec(p, v, t);
    case 3: return Vec(p, q, v);
    case 4: return Vec(t, p, v);
    default: return Vec(v, p, q);
  }
}

Vec RgbToHsb(const Vec& rgb) {
  Flt r = rgb.x, g = rgb.y, b = rgb.z;
  Flt max = r > g ? r : g, min = r < g ? r : g;
  if (b > max) max = b;
  if (b < min) min = b;
  Flt d = max - min, h = 0;
  if (d > 0) {
    // Adding 6 keeps hues between purple and red positive. For (0.5, 1, 0) green is the largest, h
    // is 1.5 and the hue 0.25.
    if (r >= max) h = (g - b) / d + (g < b ? 6 : 0);
    else if (g >= max) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h *= 0.16666667f;
  }
  // Black gets saturation 1 here, which avoids dividing by zero; other greys get 0.
  Flt s = max ? 1 - min / max : 1;
  return Vec(h, s, max);
}

Color ColorHue(const Color& c, Flt shift) {
  Vec   hsb = RgbToHsb(c.asVec());
  Color out = ColorHSB(hsb.x + shift, hsb.y, hsb.z);
  // ColorHSB returns an opaque colour, so the alpha is put back.
  out.a = c.a;
  return out;
}
} // namespace MV
