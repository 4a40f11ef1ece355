// Super-sampled sizes and the conversions between screen coordinates and
// pixels of the bound target (resW x resH, from the top-left corner).
#include "graphics/display.h"
#include "graphics/renderer.h"

namespace MV {
namespace {
// The numerator over 8 of a super-sampling setting; 0 for none.
Int SuperSampleEighths(Byte factor) {
  switch (factor) {
    case 1: return 9;
    case 2: return 10;
    case 3: return 12;
    case 4: return 14;
    case 5: return 16;
    default: return 0;
  }
}
} // namespace

void SuperSampleSize(Int& value, Byte factor) {
  if (Int n = SuperSampleEighths(factor)) value = Int(Long(value) * n / 8);
}

void SuperSampleRect(RectI& r, Byte factor) {
  if (Int n = SuperSampleEighths(factor))
    r.set(Int(Long(r.min.x) * n / 8), Int(Long(r.min.y) * n / 8), Int(Long(r.max.x) * n / 8), Int(Long(r.max.y) * n / 8));
}

void SuperSampleRectDown(RectI& r, Byte factor) {
  if (Int n = SuperSampleEighths(factor))
    r.set(Int(Long(r.min.x) * 8 / n), Int(Long(r.min.y) * 8 / n), Int((Long(r.max.x) * 8 + n - 1) / n),
          Int((Long(r.max.y) * 8 + n - 1) / n));
}

RectI RendererClass::screenToPixelI(const Rect& r) const {
  const Flt w = D.w(), h = D.h();
  return RectI(Floor((r.min.x + w) * resW / (2 * w)), Floor((h - r.max.y) * resH / (2 * h)),
               Ceil((r.max.x + w) * resW / (2 * w)), Ceil((h - r.min.y) * resH / (2 * h)));
}

RectI RendererClass::screenToPixelIIn(const Rect& r) const {
  const Flt w = D.w(), h = D.h();
  return RectI(Trunc((r.min.x + w) * resW / (2 * w) + 0.999f), Trunc((h - r.max.y) * resH / (2 * h) + 0.999f),
               Trunc((r.max.x + w) * resW / (2 * w) + 0.001f), Trunc((h - r.min.y) * resH / (2 * h) + 0.001f));
}

// px * 2w / resW - w, written as w * (2 px / resW - 1) so that the edges and
// the middle of the target come out exact.
Rect RendererClass::pixelToScreen(const RectI& p) const {
  const Flt w = D.w(), h = D.h();
  return Rect(w * (2.0f * p.min.x / resW - 1), h * (1 - 2.0f * p.max.y / resH), w * (2.0f * p.max.x / resW - 1),
              h * (1 - 2.0f * p.min.y / resH));
}
} // namespace MV
