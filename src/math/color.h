// Color: the engine's 8-bit RGBA colour (bytes r, g, b, a in this order; 255
// is full), and the colour mixes of the math layer.
#pragma once
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV {
struct Color {
  Byte r, g, b, a;

  Color() = default;
  constexpr Color(Byte r, Byte g, Byte b, Byte a) : r(r), g(g), b(b), a(a) {}
  constexpr explicit Color(const VecB4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  // Each component limited to 0..1, times 255, rounded half away from zero;
  // from a Vec, alpha 255.
  explicit Color(const Vec4& v);
  explicit Color(const Vec& v);

  // (r, g, b, a) / 255 and (r, g, b) / 255.
  Vec4  asVec4() const { return Vec4(r, g, b, a) * 0.003921569f; }
  Vec   asVec() const { return Vec(r, g, b) * 0.003921569f; }
  VecB4 asVecB4() const { return VecB4(r, g, b, a); }
};
static_assert(sizeof(Color) == 4);

inline Bool operator==(const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
inline Bool operator!=(const Color& x, const Color& y) { return !(x == y); }

// Per channel a + (b - a)*s, rounded half away from zero and clamped to 0..255.
Color Lerp(const Color& a, const Color& b, Flt s);
// Per channel a*w.x + b*w.y + c*w.z (barycentric), rounded and clamped the same way.
Color Lerp(const Color& a, const Color& b, const Color& c, const Vec& w);
// Lexicographic from r (bytes unsigned): -1, 0 or 1, for sorting.
Int Compare(const Color& a, const Color& b);

// Four numbers of the text, each read as an Int and cut to its low byte, in
// the order r, g, b, a (missing ones are 0).
Color TextColor(CChar8* text);
Color TextColor(CChar* text);
} // namespace MV
