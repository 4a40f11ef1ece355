// The named colours and the colour functions of drawing: scaling, mixing,
// inverting, and hue, saturation and brightness. Hues are fractions of a
// full turn (only the fractional part counts: -0.25 acts as 0.75).
#pragma once
#include "math/color.h"

namespace MV {
inline constexpr Color TRANSPARENT(0, 0, 0, 0);
inline constexpr Color BLACK(0, 0, 0, 255);
inline constexpr Color GREY(128, 128, 128, 255);
inline constexpr Color WHITE(255, 255, 255, 255);
inline constexpr Color RED(255, 0, 0, 255);
inline constexpr Color GREEN(0, 255, 0, 255);
inline constexpr Color BLUE(0, 0, 255, 255);
inline constexpr Color YELLOW(255, 255, 0, 255);
inline constexpr Color CYAN(0, 255, 255, 255);
inline constexpr Color PURPLE(255, 0, 255, 255);
inline constexpr Color ORANGE(255, 128, 0, 255);
inline constexpr Color TURQ(0, 128, 255, 255);
inline constexpr Color PINK(255, 128, 255, 255);
inline constexpr Color BROWN(128, 64, 0, 255);

// The i-th of RED, GREEN, BLUE, YELLOW, CYAN, PURPLE, ORANGE, TURQ, BROWN,
// i modulo 9 (negative i counts back from the end).
Color ColorI(Int i);
Color ColorInverse(const Color& c); // (255 - r, 255 - g, 255 - b, a)
// Channels times a factor: rounded half away from zero and limited to 0..255.
Color ColorAlpha(Flt a); // white with alpha 255a
Color ColorAlpha(const Color& c, Flt a);
Color ColorBrightness(Flt v); // grey of brightness v (0..1), opaque
Color ColorBrightness(const Color& c, Flt v); // alpha kept
Color ColorMul(Flt v);                        // all four bytes, alpha included
Color ColorMul(const Color& c, Flt v);
Color ColorMul(const Color& c1, const Color& c2); // per channel (c1 c2 + 128) / 255
Color ColorAdd(const Color& c1, const Color& c2); // per channel at most 255
Color ColorAvg(const Color& c1, const Color& c2); // rounded up at halves
Color ColorAvg(const Color& c1, const Color& c2, const Color& c3, const Color& c4);
Color ColorLerp(const Color& c1, const Color& c2, Flt s);
Color ColorLerp(const Color& c1, const Color& c2, const Color& c3, const Vec& w);

Color ColorHue(Flt h);                        // fully saturated and bright
Color ColorHSB(Flt h, Flt s, Flt b);          // s and b in 0..1
Color ColorHue(const Color& c, Flt shift);    // hue turned, alpha kept
Vec   RgbToHsb(const Vec& rgb);               // (hue 0..1, saturation, brightness)
Vec   HsbToRgb(const Vec& hsb);
} // namespace MV
