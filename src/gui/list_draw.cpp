// List drawing: the background, the highlights (lit column, mouse-over,
// selection, cursor), the cells of the rows in view or the icons in view,
// and the header row pinned to the top of the parent's client area.
#include <cmath>

#include "application/mouse.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/list.h"

namespace MV {
static constexpr Flt CELL_PAD = 0.01f;  // text inset from the cell's edges
static constexpr Flt CELL_CLIP = 0.005f; // the cell narrowed by this for clipping
static constexpr Flt SHADE_END = 0.6f;   // highlight gradients end at this much alpha

// The per-element display members, with the list's defaults.
struct ListElmLook {
  Color      image = WHITE;
  ALPHA_MODE alpha = ALPHA_BLEND;
  Flt        indent = 0;
};

static Bool AnyButtonHeld() {
  for (Int i = 0; i < 8; i++)
    if (Ms.b(i)) return true;
  return false;
}

// Walks the icon rectangles stored by layoutIcons in display order. They are relative to the
// content's top left corner with y pointing up, so adding origin gives screen rectangles.
void _List::drawIcons(const GuiPC& gpc, const Rect& area, Flt top, Bool show_cur, Bool show_lit) {
  const MemberDesc& md = _columns[imageColumn].md;
  const ALPHA_MODE  saved = DisplayState::alpha(alphaMode);
  const Vec2        origin(gpc.offset.x, top);
  const Int         start = Max(0, iconRowStart(area.max.y - top)); // the row under the visible area's top
  for (Int o = start; o < elmRects.elms(); o++) {
    const Rect r = elmRects[o] + origin;
    // Tops never increase from one icon to the next, so once one lies below the area the rest do
    // too.
    if (r.max.y < area.min.y) break;
    CPtr   d = orderToData(o);
    Image* img = md.asImage(d);
    if (!img) continue;
    if (show_lit && o == lit) DisplayDraw::rect(litColor, r);
    if (show_cur && o == cur) r.drawShadedX(curColor, ColorAlpha(curColor, SHADE_END));
    ListElmLook look;
    look.alpha = alphaMode;
    readMember(d, elmAlphaMode, look.alpha);
    readMember(d, elmImageColor, look.image);
    DisplayState::alpha(look.alpha);
    img->drawFit(look.image, TRANSPARENT, r);
  }
  DisplayState::alpha(saved);
}

// Paints in layers: lit header columns, mouse-over, selection, cursor, then the cells. Highlights
// drawn after the cell loop would cover the text.
void _List::drawRows(const GuiPC& gpc, const Rect& area, Flt top, Bool show_cur, Bool show_lit) {
  const Flt  h = elmHeightZoomed;
  const Flt  ox = gpc.offset.x;
  const Rect view = area & gpc.clip;
  // Rows span the full client width whatever the horizontal scroll. With top = 0.5 and h = 0.1,
  // row 2 runs from 0.2 up to 0.3.
  auto       row = [&](Int o) { return Rect(gpc.client.min.x, top - Flt(o + 1) * h, gpc.client.max.x, top - Flt(o) * h); };

  if (headersShown())
    for (Int i = 0; i < _columns.elms(); i++) {
      const ListColumn::Button& b = _columns[i].button;
      if (b.visible() && b.lit())
        DisplayDraw::rect(ColorAlpha(litColor, b.lit()), Rect(b.rect.min.x + ox, gpc.client.min.y, b.rect.max.x + ox, gpc.client.max.y));
    }
  if (show_lit) DisplayDraw::rect(litColor, row(lit));
  if (h <= 0) return;

  // only the rows in view
  const Int first = Mid(Int(std::floor((top - area.max.y) / h)), 0, _elms);
  // The limits differ (first may reach _elms, last may be -1), so a list scrolled wholly out of
  // the area gives first > last and no row is drawn. With top = 1, h = 0.1 and an area from 0.25
  // to 0.75, rows 2 to 7 are drawn.
  const Int last = Mid(Int(std::floor((top - area.min.y) / h)), -1, _elms - 1);
  // The selection holds data elements, not display positions, so they are converted before the
  // range test.
  for (Int i = 0; i < sel.elms(); i++) {
    const Int o = elmToOrder(sel[i]);
    if (o >= first && o <= last) row(o).drawShadedX(selColor, ColorAlpha(selColor, SHADE_END));
  }
  if (show_cur) {
    if (flags & LIST_MULTI_SEL) row(cur).draw(curColor, false);
    else row(cur).drawShadedX(curColor, ColorAlpha(curColor, SHADE_END));
  }

  TextDS    ds = style();
  const Flt size = textSize();
  ds.align.set(1, 0);
  ds.scale.set(size, size);
  const Flt shape_size = (ds.scale.x + ds.scale.y) * 0.5f;
  for (Int o = first; o <= last; o++) {
    CPtr d = orderToData(o);
    if (!d) continue;
    TextDS      rs = ds;
    ListElmLook look;
    look.alpha = alphaMode;
    readMember(d, elmImageColor, look.image);
    readMember(d, elmTextColor, rs.color);
    readMember(d, elmTextShadow, rs.shadow);
    readMember(d, elmAlphaMode, look.alpha);
    readMember(d, elmOffset, look.indent);
    const Rect r = row(o);
    const Flt  yc = r.centerY();
    const Str  group = groupOf(o);
    if (group.is()) { // a group header shows only its text
      // The clip may still be that of the last cell drawn in the row before, so it is set again.
      DisplayState::clip(view);
      DisplayDraw::text(rs, look.indent + ox + CELL_PAD, yc, group());
      continue;
    }
    for (Int i = 0; i < _columns.elms(); i++) {
      const ListColumn& c = _columns[i];
      if (c.button.hidden() || c.md.type == DATA_NONE) continue;
      const Flt l = c.button.rect.min.x, rr = c.button.rect.max.x;
      // An image takes the whole cell: text, check shape and the indent reset below are skipped,
      // so the column after a leading image is indented as well.
      if (Image* img = c.md.asImage(d)) {
        DisplayState::clip(view);
        const ALPHA_MODE saved = DisplayState::alpha(look.alpha);
        const Flt        x = l + look.indent + ox;
        img->drawFit(look.image, TRANSPARENT, Rect(x, r.min.y, x + (rr - l), r.max.y));
        DisplayState::alpha(saved);
        continue;
      }
      const Rect cell = Rect(l + ox + CELL_CLIP, r.min.y, rr + ox - CELL_CLIP, r.max.y) & gpc.clip;
      const Str  text = c.md.asText(d, c.precision);
      if (text.is()) {
        rs.align.x = c.align;
        // An align of 1 puts x at the left inset, -1 at the right inset and 0 midway. With l = 0,
        // rr = 0.5 and no offsets that is 0.49 - 0.48 = 0.01, then 0.49, then 0.25.
        const Flt x = rr - CELL_PAD + (l + CELL_PAD - (rr - CELL_PAD)) * (c.align + 1) * 0.5f + look.indent + ox;
        DisplayState::clip(cell);
        DisplayDraw::text(rs, x, yc, text());
      }
      if (const Int kind = c.md.checkState(d)) {
        DisplayState::clip(cell);
        Gui.drawShape(kind, Vec2((l + rr) * 0.5f + look.indent + ox, yc), shape_size, WHITE);
      }
      look.indent = 0; // only the leading images and the first other column are indented
    }
  }
}

void _List::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Bool headers = headersShown();
  // Screen y grows upwards, so the first row starts one header height below the content's top.
  const Flt  top = gpc.offset.y - (headers ? _columnHeight : 0);
  Rect       area = gpc.client;
  if (headers) area.max.y -= _columnHeight;
  if (backColor.a) {
    DisplayState::clip(gpc.clip);
    DisplayDraw::rect(backColor, gpc.client);
  }
  if (_elms > 0) {
    const Bool show_cur = (curMode != 0 || Gui.kb() == this) && ListIndexOK(cur, _elms);
    Bool       show_lit = ListIndexOK(lit, _elms);
    // On the cursor's own element the mouse-over colour is dropped while a mouse button is held,
    // unless a drag is active.
    if (show_lit && show_cur && lit == cur) show_lit = !AnyButtonHeld() || Gui.dragActive();
    DisplayState::clip(area & gpc.clip);
    if (drawMode == 1 && ListIndexOK(imageColumn, _columns.elms()) && elmRects.elms())
      drawIcons(gpc, area, top, show_cur, show_lit);
    else drawRows(gpc, area, top, show_cur, show_lit);
  }
  // Header buttons are drawn after the elements so that they cover whatever has scrolled beneath
  // them.
  if (!columnsHidden) {
    const GuiPC hp = headerPC(gpc);
    for (Int i = 0; i < _columns.elms(); i++) _columns[i].button.draw(hp);
    const Image* img = Gui.image_resize_column();
    // The header buttons' update sets resize. The first column that has it draws the resize image
    // at the mouse, and the loop stops there.
    for (Int i = 0; i < _columns.elms(); i++)
      if (_columns[i].resize && img) {
        DisplayState::clip(gpc.clip);
        Rect r;
        r.setC(Ms.pos(), D.pixelToScreenSize(VecI2(img->x(), img->y())));
        D.screenAlignToPixel(r);
        img->draw(r);
        break;
      }
  }
}
} // namespace MV
