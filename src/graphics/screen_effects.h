// Full-screen 2D effects applied after the 3D frame: colour transforms, a
// fade between images, ripples, titles, a wave distortion and a radial
// blur, each drawn through a Main-shader technique onto the current render
// target from the last frame's copy (RendererClass::getBackBuffer) or a
// given image. Each does nothing when its strength is not positive (the
// fade has none). DisplayDraw::fxBegin/fxEnd (screen_effects.cpp) redirect
// 2D drawing into the renderer's tmp so that it can be drawn with one.
#pragma once
#include "graphics/color_matrix.h"
#include "graphics/image.h"

namespace MV {
// Hue turned by `hue` (ColorMatrix::setHue), brightness added.
void ColorTransHB(Flt hue, Flt brightness, Flt power);
void ColorTransHSB(Flt hue, Flt saturation, Flt brightness, Flt power);
// "Fade" from the image, with `fade` as "Col1" and `step` as "Step".
void FadeFx(const Image& image, Flt step, Image* fade);
// Only for 0 < scale < 1: the screen squeezed by `scale` along the angle.
void WaveFx(Flt angle, Flt scale);
// Blur away from `center` (screen units).
void RadialBlurFx(Flt scale, Flt power, const Vec2& center);

// Ten values sent whole as "Rppl".
struct RippleFx {
  Flt value[10];

  RippleFx() { reset(); }
  RippleFx& reset(); // 60, 40, 60, 35, the application time, 0.005, 0, 1, 0.5, 0.5
  // The whole target ("RippleF"), or a quad over the rectangle ("Ripple").
  void draw(const Image& image, const Rect* rect = null) const;
};

// Five values sent whole as "Ttls".
struct TitlesFx {
  Flt value[5];

  TitlesFx() { reset(); }
  TitlesFx& reset(); // 2 x the application time, 0.5, 0.4, 0.1, 0.015
  void draw(const Image& image) const;
};
} // namespace MV
