// DisplayDraw's primitives: the math layer's rectangles, dots, lines and
// circles, line strips, triangles and quads, and the GUI skin's shadows.
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/draw_help.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "math/circle.h"
#include "math/edge.h"

namespace MV {
// Turns simple shapes into vertices for the batcher VI. Dots, plain rectangles and line runs fill
// VI here and close the batch with VI.end; borders, shading, wide lines and circles are passed to
// the math types' own draw methods, and triangles, quads and axis lines to DrawCorners. Shadows
// stretch the image that SkinShadow returns, and nothing is drawn while that pointer or its result
// is null.
const Image* (*DisplayDraw::SkinShadow)() = null;

// Changes only the flag; a depth sent earlier by the other overload stays in the shader.
Display& DisplayDraw::textDepth(Bool on) {
  _textDepth = on;
  return D;
}
Display& DisplayDraw::textDepth(Bool on, Flt depth) {
  _textDepth = on;
  // The depth is sent only when turning on. If FontDepth is still null the flag is set all the
  // same and the depth is dropped.
  if (on)
    if (ShaderParam* p = MainShader.FontDepth) p->set(depth);
  return D;
}

// --- the math layer's primitives ---------------------------------------------------------------------
void DisplayDraw::dot(const Color& color, const Vec2& pos, Flt r) {
  VI.dot(color, pos, r);
  VI.end();
}
void DisplayDraw::rect(const Color& color, const Rect& rect) {
  VI.rect(color, rect);
  VI.end();
}
void DisplayDraw::rectL(const Color& color, const Rect& rect) {
  VI.rectL(color, rect);
  VI.end();
}
void DisplayDraw::rectBorder(const Color& color, const Rect& rect, Flt border) { rect.drawBorder(color, border); }
void DisplayDraw::rectShaded(const Color& c0, const Color& c1, const Rect& rect, Flt border) {
  rect.drawShaded(c0, c1, border);
}
void DisplayDraw::rectShadedX(const Color& c0, const Color& c1, const Rect& rect) { rect.drawShadedX(c0, c1); }
void DisplayDraw::rectShadedY(const Color& c0, const Color& c1, const Rect& rect) { rect.drawShadedY(c0, c1); }
void DisplayDraw::line(const Color& color, const Vec2& a, const Vec2& b, Flt width) { Edge2(a, b).draw(color, width); }
void DisplayDraw::circle(const Color& color, Flt r, const Vec2& pos, Bool fill, Int res) {
  Circle(r, pos.x, pos.y).draw(color, fill, res);
}

// --- lines and shapes ------------------------------------------------------------------------------------
void DisplayDraw::lines(const Color& color, const Vec2* points, Int n) {
  if (n <= 0 || !points) return;
  VI.color(color);
  // A strip needs all n + 1 points in one request, so it must fit the batcher's buffer whole; the
  // byte count is multiplied in Long to keep a large n from wrapping.
  if (Long(n + 1) * Long(sizeof(Vec2)) > VtxIndBuf::BUF_BYTES) {
    // Too long for one strip: segment by segment, the batcher drawing as it fills.
    VI.setType(VI_2D_FLAT, VI_LINE);
    for (Int i = 0; i < n; i++)
      if (Vec2* v = static_cast<Vec2*>(VI.addVtx(2))) {
        v[0] = points[i];
        v[1] = points[i + 1];
      }
  } else {
    VI.setType(VI_2D_FLAT, VI_LINE | VI_STRIP);
    if (Vec2* v = static_cast<Vec2*>(VI.addVtx(n + 1)))
      for (Int i = 0; i <= n; i++) v[i] = points[i];
  }
  VI.end();
}

void DisplayDraw::tri(const Color& color, const Vec2& a, const Vec2& b, const Vec2& c, Bool fill) {
  if (fill) DrawCorners<Vec2>(color, 0, {a, b, c});
  else DrawCorners<Vec2>(color, VI_LINE | VI_STRIP, {a, b, c, a});
}
void DisplayDraw::tri(const Color& color, const Vec& a, const Vec& b, const Vec& c, Bool fill) {
  if (fill) DrawCorners<Vec>(color, 0, {a, b, c});
  else DrawCorners<Vec>(color, VI_LINE | VI_STRIP, {a, b, c, a});
}
void DisplayDraw::quad(const Color& color, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, Bool fill) {
  // A strip makes triangles a b d and b d c, which together fill the quad; in the outline's order
  // a b c d they would overlap and leave a gap.
  if (fill) DrawCorners<Vec2>(color, VI_STRIP, {a, b, d, c});
  else DrawCorners<Vec2>(color, VI_LINE | VI_STRIP, {a, b, c, d, a});
}
void DisplayDraw::quad(const Color& color, const Vec& a, const Vec& b, const Vec& c, const Vec& d, Bool fill) {
  if (fill) DrawCorners<Vec>(color, VI_STRIP, {a, b, d, c});
  else DrawCorners<Vec>(color, VI_LINE | VI_STRIP, {a, b, c, d, a});
}
void DisplayDraw::lineX(const Color& color, Flt y, Flt x0, Flt x1) {
  DrawCorners<Vec2>(color, VI_LINE, {Vec2(x0, y), Vec2(x1, y)});
}
void DisplayDraw::lineY(const Color& color, Flt x, Flt y0, Flt y1) {
  DrawCorners<Vec2>(color, VI_LINE, {Vec2(x, y0), Vec2(x, y1)});
}

// --- shadows -------------------------------------------------------------------------------------------------
void DisplayDraw::shadow(Byte alpha, const Rect& rect, Flt size, Flt offset) {
  const Image* image = SkinShadow ? SkinShadow() : null;
  if (!image) return;
  Rect r = rect;
  r.extend(size);
  // Both edges move by the same amount, so the size is kept: 0.1 and 0.3 shift the rectangle by
  // 0.03. Y grows upward, hence the minus below.
  r.min.x += offset * size;
  r.max.x += offset * size;
  r.min.y -= offset * size;
  r.max.y -= offset * size;
  image->drawButton(Color(0, 0, 0, alpha), TRANSPARENT, r, size, 0.33f);
}
void DisplayDraw::shadow(Byte alpha, Flt x, Flt y, Flt w, Flt h, Flt size, Flt offset) {
  // (x, y) is the top left corner, so the rectangle reaches down to y - h.
  shadow(alpha, Rect(x, y - h, x + w, y), size, offset);
}
void DisplayDraw::shadowC(Byte alpha, const Vec2& center, Flt w, Flt h, Flt size, Flt offset) {
  shadow(alpha, Rect(center.x - w / 2, center.y - h / 2, center.x + w / 2, center.y + h / 2), size, offset);
}
void DisplayDraw::shadowRect(Byte alpha, const Rect& rect, Flt size) {
  const Image* image = SkinShadow ? SkinShadow() : null;
  if (!image) return;
  Rect r = rect;
  r.extend(size);
  image->drawButtonNoCenter(Color(0, 0, 0, alpha), TRANSPARENT, r, size, 0.33f);
}
} // namespace MV
