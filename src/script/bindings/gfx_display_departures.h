// Display forms whose texts differ from the engine's declarations: the
// conversions named without const, members copied out by value, the
// texture filter limit and the mode list's data pointer, and grass updates
// that chain. The lists name these with via=; the display comes first.
#pragma once
#include "graphics/display.h"

namespace MV::Departure {
inline Bool   DisplayFull(Display& o) { return o.full(); }
inline Int    DisplayMaxTexFilter(const Display& o) { return o.maxTexFilter(); }
inline VecI2* DisplayModeSize(const Display& o) { return const_cast<VecI2*>(o.modeSize().data()); }
inline Display& DisplayGrassUpdate(Display& o) {
  o.grassUpdate();
  return o;
}
inline Vec DisplayAmbientColor(const Display& o) { return o.ambientColor(); }
// The display keeps no power of its own: the mean of the colour, summed
// from the last component.
inline Flt  DisplayAmbientPower(const Display& o) {
  const Vec& c = o.ambientColor();
  return (c.z + c.y + c.x) * 0.33333334f;
}
inline Rect  DisplayViewRect(const Display& o) { return o.viewRect(); }
inline Vec2  DisplayScreenToUV(Display& o, const Vec2& s) { return o.screenToUV(s); }
inline VecI2 DisplayScreenToPixel(Display& o, const Vec2& s) { return o.screenToPixel(s); }
inline RectI DisplayScreenToPixelRect(Display& o, const Rect& r) { return o.screenToPixel(r); }
inline Vec2  DisplayScreenToPixelSize(Display& o, const Vec2& s) { return o.screenToPixelSize(s); }
inline Vec2  DisplayUVToScreen(Display& o, const Vec2& t) { return o.UVToScreen(t); }
inline Vec2  DisplayPixelToScreen(Display& o, const Vec2& p) { return o.pixelToScreen(p); }
inline Vec2  DisplayPixelToScreenI(Display& o, const VecI2& p) { return o.pixelToScreen(p); }
inline Rect  DisplayPixelToScreenRect(Display& o, const Rect& r) { return o.pixelToScreen(r); }
inline Rect  DisplayPixelToScreenRectI(Display& o, const RectI& r) { return o.pixelToScreen(r); }
inline Vec2  DisplayPixelToScreenSize(Display& o, const Vec2& p) { return o.pixelToScreenSize(p); }
inline Vec2  DisplayPixelToScreenSizeI(Display& o, const VecI2& p) { return o.pixelToScreenSize(p); }
inline void  DisplayScreenAlignToPixel(Display& o, Vec2& s) { o.screenAlignToPixel(s); }
inline void  DisplayScreenAlignToPixelRect(Display& o, Rect& r) { o.screenAlignToPixel(r); }
} // namespace MV::Departure
