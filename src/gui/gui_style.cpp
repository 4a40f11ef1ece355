#include "gui/gui_style.h"

#include <cmath>

#include "base/cache_loader.h"
#include "base/global_order.h"
#include "graphics/display_draw.h"
#include "gui/gui.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::GUI_STYLES) Cache<GuiStyle> GuiStyles;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("gstl", ReloadCached<GuiStyle, GuiStyles>);

void GuiStyle::zero() {
  back_fit = false;
  shadow = 0;
  back_color = border_color = blur_color = Color(0, 0, 0, 0);
  shadow_offset = shadow_size = border_size = back_scale = corner_scale = top_scale = 0;
  corner_offset.set(0, 0);
  top_offset.set(0, 0);
  image_back.clear();
  image_border.clear();
  image_corner.clear();
  image_top.clear();
}

// The top image's rectangle for box r: centred above the middle of the top edge.
static Rect TopRect(const GuiStyle& s, const Image& img, const Rect& r) {
  const Flt h = s.top_scale, w = img.y() ? h * img.x() / img.y() : 0;
  const Vec2 c((r.min.x + r.max.x) / 2 + s.top_offset.x, r.max.y + s.top_offset.y);
  return Rect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
}
// The four corner centres, moved outwards by corner_offset: top-right,
// bottom-right, bottom-left, top-left.
static void CornerCentres(const GuiStyle& s, const Rect& r, Vec2 (&c)[4]) {
  const Vec2& o = s.corner_offset;
  c[0].set(r.max.x + o.x, r.max.y + o.y);
  c[1].set(r.max.x + o.x, r.min.y - o.y);
  c[2].set(r.min.x - o.x, r.min.y - o.y);
  c[3].set(r.min.x - o.x, r.max.y + o.y);
}

static void Include(Rect& a, const Rect& b) {
  a.min.x = Min(a.min.x, b.min.x), a.min.y = Min(a.min.y, b.min.y);
  a.max.x = Max(a.max.x, b.max.x), a.max.y = Max(a.max.y, b.max.y);
}

void GuiStyle::draw(const Rect& r) const {
  // Shadow: the skin's shadow image around an opaque box, else the computed one.
  if (shadow) {
    if ((Gui.imageShadows || std::fabs(shadow_offset) < 0.0002f) && back_color.a > 251)
      DisplayDraw::shadowRect(shadow, r, shadow_size);
    else DisplayDraw::shadow(shadow, r, shadow_size, shadow_offset);
  }
  if (back_color.a) {
    if (!image_back) DisplayDraw::rect(back_color, r);
    else if (back_fit) image_back->draw(back_color, Color(0, 0, 0, 0), r);
    else image_back->drawTile(back_color, Color(0, 0, 0, 0), r, back_scale);
  }
  if (!border_color.a) return;
  if (!image_border) {
    if (border_size == 0) DisplayDraw::rectL(border_color, r);
    else DisplayDraw::rectBorder(border_color, r, border_size);
    return;
  }
  image_border->drawBorder(border_color, Color(0, 0, 0, 0), r, border_size);
  if (image_top) image_top->draw(TopRect(*this, *image_top, r));
  if (image_corner) {
    const Image& img = *image_corner;
    const Flt    h = corner_scale, w = img.y() ? h * img.x() / img.y() : 0;
    Vec2         c[4];
    CornerCentres(*this, r, c);
    // Mirroring by negative sizes: bottom-right vertically, bottom-left both
    // ways, top-left horizontally.
    const Flt sx[4] = {1, 1, -1, -1}, sy[4] = {1, -1, -1, 1};
    for (Int i = 0; i < 4; i++)
      img.draw(Rect(c[i].x - sx[i] * w / 2, c[i].y - sy[i] * h / 2, c[i].x + sx[i] * w / 2, c[i].y + sy[i] * h / 2));
  }
}

Rect GuiStyle::rect(const Rect& r) const {
  Rect out = r;
  if (shadow) {
    const Flt d = shadow_offset * shadow_size;
    Include(out, Rect(r.min.x + d - shadow_size, r.min.y - d - shadow_size, r.max.x + d + shadow_size,
                      r.max.y - d + shadow_size));
  }
  if (border_color.a) {
    if (border_size < 0) {
      out.min.x += border_size, out.min.y += border_size;
      out.max.x -= border_size, out.max.y -= border_size;
    }
    if (image_top) Include(out, TopRect(*this, *image_top, r));
    if (image_corner) {
      const Image& img = *image_corner;
      const Flt    h = corner_scale, w = img.y() ? h * img.x() / img.y() : 0;
      Vec2         c[4];
      CornerCentres(*this, r, c);
      for (const Vec2& p : c) Include(out, Rect(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2));
    }
  }
  return out;
}
} // namespace MV
