// Text style, font and 2D drawing forms that the engine has no overload
// for: the DisplayDraw forms over loose numbers build their shape and call
// the shape's own drawing, the forms without a style draw in Text_ds, and
// text widths of Str values measure their characters.
// The lists name these with via=; a method's object comes first. DisplayDraw
// forms are static: no object.
#pragma once
#include "base/str.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "gui/text_ds.h"
#include "math/circle.h"
#include "math/edge.h"
#include "math/rect.h"

namespace MV::Departure {
// --- text styles and fonts ------------------------------------------------------------------
inline Flt TextDSWidthStr(const TextDS& o, const Str& t, Int max) { return o.textWidth(t(), max); }
inline Flt TextDSWidthStr8(const TextDS& o, const Str8& t, Int max) { return o.textWidth(t(), max); }
inline Bool FontSave(Font& o, const Str& name) { return o.save(name); }

// --- rectangles of the DisplayDraw forms ----------------------------------------------------
// Four loose Flt of a DisplayDraw form are the minimum and maximum corners
// (an Image form reads a point and a size instead).
inline Rect DrawCornersRect(Flt min_x, Flt min_y, Flt max_x, Flt max_y) { return Rect(min_x, min_y, max_x, max_y); }
// A point and a size: the point is the top-left corner.
inline Rect DrawPointSizeRect(const Vec2& p, Flt w, Flt h) { return Rect(p.x, p.y - h, p.x + w, p.y); }
inline Rect DrawCentredRect(const Vec2& p, Flt w, Flt h) {
  return Rect(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2);
}

// --- dots, rectangles, circles, lines --------------------------------------------------------
inline void DrawDot2(const Color& c, const Vec2& p, Flt r) { p.draw(c, r); }
inline void DrawDotXY(const Color& c, Flt x, Flt y, Flt r) { Vec2(x, y).draw(c, r); }
inline void DrawDot3(const Color& c, const Vec& p, Flt r) { p.draw(c, r); }
inline void DrawDotP(const Color& c, const Vec& p, Flt r) { p.drawP(c, r); }

inline void DrawRect(const Color& c, const Rect& r) { r.draw(c, true); }
inline void DrawRectPS(const Color& c, const Vec2& p, Flt w, Flt h) { DrawPointSizeRect(p, w, h).draw(c, true); }
inline void DrawRectF(const Color& c, Flt x0, Flt y0, Flt x1, Flt y1) { DrawCornersRect(x0, y0, x1, y1).draw(c, true); }
inline void DrawRectL(const Color& c, const Rect& r) { r.draw(c, false); }
inline void DrawRectLPS(const Color& c, const Vec2& p, Flt w, Flt h) { DrawPointSizeRect(p, w, h).draw(c, false); }
inline void DrawRectLF(const Color& c, Flt x0, Flt y0, Flt x1, Flt y1) { DrawCornersRect(x0, y0, x1, y1).draw(c, false); }
inline void DrawRectBorder(const Color& c, Flt b, const Rect& r) { r.drawBorder(c, b); }
inline void DrawRectBorderPS(const Color& c, Flt b, const Vec2& p, Flt w, Flt h) {
  DrawPointSizeRect(p, w, h).drawBorder(c, b);
}
inline void DrawRectBorderF(const Color& c, Flt b, Flt x0, Flt y0, Flt x1, Flt y1) {
  DrawCornersRect(x0, y0, x1, y1).drawBorder(c, b);
}
inline void DrawRectShadedX(const Color& c0, const Color& c1, Flt x0, Flt y0, Flt x1, Flt y1) {
  DrawCornersRect(x0, y0, x1, y1).drawShadedX(c0, c1);
}
inline void DrawRectShadedY(const Color& c0, const Color& c1, Flt x0, Flt y0, Flt x1, Flt y1) {
  DrawCornersRect(x0, y0, x1, y1).drawShadedY(c0, c1);
}
inline void DrawRectShaded(const Color& c0, const Color& c1, Flt b, Flt x0, Flt y0, Flt x1, Flt y1) {
  DrawCornersRect(x0, y0, x1, y1).drawShaded(c0, c1, b);
}

// Circles always at the automatic resolution.
inline void DrawCircle(const Color& c, const Circle& s) { s.draw(c, true, -1); }
inline void DrawCircleRV(const Color& c, Flt r, const Vec2& p) { Circle(r, p).draw(c, true, -1); }
inline void DrawCircleRXY(const Color& c, Flt r, Flt x, Flt y) { Circle(r, x, y).draw(c, true, -1); }
inline void DrawCircleL(const Color& c, const Circle& s) { s.draw(c, false, -1); }
inline void DrawCircleLRV(const Color& c, Flt r, const Vec2& p) { Circle(r, p).draw(c, false, -1); }
inline void DrawCircleLRXY(const Color& c, Flt r, Flt x, Flt y) { Circle(r, x, y).draw(c, false, -1); }

inline void DrawLineE2(const Color& c, const Edge2& e) { e.draw(c); }
inline void DrawLineV2(const Color& c, const Vec2& a, const Vec2& b) { Edge2(a, b).draw(c); }
inline void DrawLineF(const Color& c, Flt x0, Flt y0, Flt x1, Flt y1) { Edge2(x0, y0, x1, y1).draw(c); }
inline void DrawLineE(const Color& c, const Edge& e) { e.draw(c); }
inline void DrawLineV(const Color& c, const Vec& a, const Vec& b) { Edge(a, b).draw(c); }
inline void DrawLineWE2(const Color& c, Flt w, const Edge2& e) { e.draw(c, w); }
inline void DrawLineWE(const Color& c, Flt w, const Edge& e) { e.draw(c, w); }
inline void DrawLineWV2(const Color& c, Flt w, const Vec2& a, const Vec2& b) { Edge2(a, b).draw(c, w); }
inline void DrawLineWV(const Color& c, Flt w, const Vec& a, const Vec& b) { Edge(a, b).draw(c, w); }
inline void DrawLineWF(const Color& c, Flt w, Flt x0, Flt y0, Flt x1, Flt y1) { Edge2(x0, y0, x1, y1).draw(c, w); }

// --- text ---------------------------------------------------------------------------------------
inline void DrawText(TextDS& ds, Flt x, Flt y, CChar* t, Int max) { DisplayDraw::text(ds, x, y, t, max); }
inline void DrawText8(TextDS& ds, Flt x, Flt y, CChar8* t, Int max) { DisplayDraw::text(ds, x, y, t, max); }
inline void DrawTextD(Flt x, Flt y, CChar* t, Int max) { DisplayDraw::text(Text_ds, x, y, t, max); }
inline void DrawTextD8(Flt x, Flt y, CChar8* t, Int max) { DisplayDraw::text(Text_ds, x, y, t, max); }
inline void DrawTextV(TextDS& ds, const Vec2& p, CChar* t, Int max) { DisplayDraw::text(ds, p.x, p.y, t, max); }
inline void DrawTextV8(TextDS& ds, const Vec2& p, CChar8* t, Int max) { DisplayDraw::text(ds, p.x, p.y, t, max); }
inline void DrawTextDV(const Vec2& p, CChar* t, Int max) { DisplayDraw::text(Text_ds, p.x, p.y, t, max); }
inline void DrawTextDV8(const Vec2& p, CChar8* t, Int max) { DisplayDraw::text(Text_ds, p.x, p.y, t, max); }
inline void DrawTextR(TextDS& ds, const Rect& r, CChar* t, AUTO_LINE_MODE m) { DisplayDraw::text(ds, r, t, m); }
inline void DrawTextR8(TextDS& ds, const Rect& r, CChar8* t, AUTO_LINE_MODE m) { DisplayDraw::text(ds, r, t, m); }
inline void DrawTextDR(const Rect& r, CChar* t, AUTO_LINE_MODE m) { DisplayDraw::text(Text_ds, r, t, m); }
inline void DrawTextDR8(const Rect& r, CChar8* t, AUTO_LINE_MODE m) { DisplayDraw::text(Text_ds, r, t, m); }
// The one depth switch of text drawing is the display's.
inline void DrawTextDepth(Bool on, Flt depth) { D.textDepth(on, depth); }

// --- shadows --------------------------------------------------------------------------------------
inline void DrawShadowPS(Byte a, const Vec2& p, Flt w, Flt h, Flt size, Flt offset) {
  DisplayDraw::shadow(a, DrawPointSizeRect(p, w, h), size, offset);
}
inline void DrawShadowC(Byte a, const Vec2& p, Flt w, Flt h, Flt size, Flt offset) {
  DisplayDraw::shadow(a, DrawCentredRect(p, w, h), size, offset);
}
} // namespace MV::Departure
