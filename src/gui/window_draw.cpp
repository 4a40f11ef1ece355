// Window drawing: the style box, the title bar with its flash and title,
// the children and the bar buttons, drawn off screen and composed with the
// window's opacity or ripple only while one is in effect; then the resize
// cursor.
#include <cmath>

#include "application/mouse.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/screen_effects.h"
#include "gui/gui.h"
#include "gui/window.h"

namespace MV {
static constexpr Flt TITLE_SIZE = 0.87f;   // title height in bar heights
static constexpr Flt TITLE_INDENT = 0.2f;  // title start in bar heights
static constexpr Flt TITLE_END = 0.01f;    // room kept at the bar's right end
static constexpr Flt BAR_BORDER = 0.007f, BAR_TEX_BORDER = 0.25f;

// The skin's cursor for the resized edges, or null.
static const Image* ResizeCursor(Int edges) {
  switch (edges) {
    case WIN_EDGE_LEFT:
    case WIN_EDGE_RIGHT: return Gui.image_resize_x();
    case WIN_EDGE_TOP:
    case WIN_EDGE_BOTTOM: return Gui.image_resize_y();
    case WIN_EDGE_TOP | WIN_EDGE_RIGHT: return Gui.image_resize_ld();
    case WIN_EDGE_TOP | WIN_EDGE_LEFT: return Gui.image_resize_rd();
    case WIN_EDGE_BOTTOM | WIN_EDGE_RIGHT: return Gui.image_resize_lu();
    case WIN_EDGE_BOTTOM | WIN_EDGE_LEFT: return Gui.image_resize_ru();
    default: return null;
  }
}

// The part of a full-screen capture that lies under r, drawn into r.
static void DrawCaptured(const Image& image, const Color& color, const Rect& r) {
  const Flt w = D.w(), h = D.h();
  if (w <= 0 || h <= 0) return;
  const Flt u0 = (r.min.x + w) / (2 * w), u1 = (r.max.x + w) / (2 * w);
  const Flt v0 = (h - r.max.y) / (2 * h), v1 = (h - r.min.y) / (2 * h);
  image.drawPart(color, TRANSPARENT, r.min.x, r.max.y, r.w(), r.h(), u0, v0, u1, v1);
}

void Window::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Bool off_screen = ripple || fadeAlpha != 1;
  if (off_screen) {
    DisplayState::clip(null);
    DisplayDraw::fxBegin(true);
  } else {
    DisplayState::clip(gpc.clip);
  }
  // The window and its bar follow the children's pixel-aligned origin.
  const GuiPC inner = childrenPC(gpc);
  GuiPC       c = gpc;
  c.offset = inner.offset - Vec2(clientRect.min.x, clientRect.max.y);
  const Rect r = rect + c.offset;
  if (style) style->draw(r);
  if (_barVisible) {
    if (const Image* bar = Gui.image_win_bar()) {
      const Flt light = (std::sin(flashPhase) + _barHighlight) * 0.15f + 0.85f;
      bar->drawButton(ColorBrightness(WHITE, light), TRANSPARENT, Rect(r.min.x, r.max.y - _barHeight, r.max.x, r.max.y),
                      BAR_BORDER, BAR_TEX_BORDER);
    }
    TextDS ds = Gui.textStyles[8];
    ds.color = ColorBrightness(ds.color, _titleHighlight * 0.15f + 0.85f);
    ds.scale.set(_barHeight * TITLE_SIZE, _barHeight * TITLE_SIZE);
    Rect clip(r.min.x, r.max.y - _barHeight, r.max.x - TITLE_END, r.max.y);
    clip &= gpc.clip;
    DisplayState::clip(clip);
    DisplayDraw::text(ds, r.min.x + _barHeight * TITLE_INDENT, r.max.y - _barHeight * 0.5f, title.is() ? title() : u"");
  }
  _children.draw(inner);
  for (Int i = 0; i < 3; i++) button[i].draw(c);
  if (off_screen) {
    const Image& captured = DisplayDraw::fxEnd();
    DisplayState::clip(gpc.clip);
    if (ripple) ripple->draw(captured);
    else if (fadeAlpha != 1) DrawCaptured(captured, ColorAlpha(fadeAlpha), style ? style->rect(r) : r);
  }
  if (Gui.ms() == this && resizeEdges)
    if (const Image* cursor = ResizeCursor(resizeEdges)) {
      const Vec2 size = D.pixelToScreenSize(VecI2(cursor->x(), cursor->y())), at = Ms.pos();
      Vec2       top_left(at.x - size.x / 2, at.y + size.y / 2);
      D.screenAlignToPixel(top_left);
      DisplayState::clip(gpc.clip);
      cursor->draw(Rect(top_left.x, top_left.y - size.y, top_left.x + size.x, top_left.y));
    }
}
} // namespace MV
