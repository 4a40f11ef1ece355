// List layout: column widths (fixed, widest text, the owner's width),
// the icons grid, the content size, and what the parent is told (a menu
// takes the content size, a region the virtual size and its scroll steps).
#include "gui/gui.h"
#include "gui/list.h"
#include "gui/region.h"

namespace MV {
static constexpr Flt TEXT_MARGIN = 0.02f;    // added to the widest text of a fitting column
static constexpr Flt ICON_FIT_EPS = 0.000035f; // an icon ending this little past the width still fits

// --- sizes -------------------------------------------------------------------------------------------
_List& _List::columnWidth(Int i, Flt w) {
  if (ListIndexOK(i, _columns.elms()) && _columns[i].width != w) {
    _columns[i].width = w;
    parentRectChanged();
  }
  return *this;
}

Flt _List::columnWidth(Int i) const { return ListIndexOK(i, _columns.elms()) ? _columns[i].button.rect.w() : 0; }

_List& _List::columnVisible(Int i, Bool on) {
  if (ListIndexOK(i, _columns.elms())) {
    _columns[i].button.visible(on);
    parentRectChanged();
  }
  return *this;
}

Bool _List::columnVisible(Int i) const { return ListIndexOK(i, _columns.elms()) && _columns[i].button.visible(); }

// Stores a size (never below zero); true when it changed.
static Bool SetSize(Flt& field, Flt value) {
  value = Max(value, 0.f);
  if (field == value) return false;
  field = value;
  return true;
}

_List& _List::elmHeight(Flt h) {
  if (SetSize(_elmHeight, h)) parentRectChanged();
  return *this;
}

_List& _List::columnHeight(Flt h) {
  if (SetSize(_columnHeight, h)) parentRectChanged();
  return *this;
}

_List& _List::textSize(Flt base, Flt rel) {
  Bool changed = SetSize(_textSizeBase, base);
  changed |= SetSize(_textSizeRel, rel);
  if (changed) parentRectChanged();
  return *this;
}

_List& _List::imageSize(Flt base, Flt rel) {
  Bool changed = SetSize(_imageSizeBase, base);
  changed |= SetSize(_imageSizeRel, rel);
  if (changed) parentRectChanged();
  return *this;
}

_List& _List::zoom(Flt z) {
  z = Mid(z, zoomMin, zoomMax);
  if (z != _zoom) {
    _zoom = z;
    parentRectChanged();
  }
  return *this;
}

const TextDS& _List::style() const { return textStyle ? *textStyle : Gui.textStyles[5]; }

// --- columns -----------------------------------------------------------------------------------------
Flt _List::widestText(Int c) const {
  const ListColumn& col = _columns[c];
  TextDS            ds = style();
  const Flt         size = textSize();
  ds.scale.set(size, size);
  Flt w = 0;
  for (Int o = 0; o < _elms; o++) w = Max(w, ds.textWidth(col.md.asText(orderToData(o), col.precision)()));
  return w + TEXT_MARGIN;
}

// The width of the widget the list belongs to: inside a menu the combo box
// that owns the menu, else the menu; otherwise the parent.
Flt _List::ownerWidth() const {
  GuiObj* p = parent();
  if (!p) return 0;
  if (p->is(GO_CMENU)) {
    GuiObj* o = p->menuOwner() ? p->menuOwner() : p->parent();
    return Is(o, GO_COMBOBOX) ? o->size().x : p->clientSize().x;
  }
  if (p->is(GO_REGION)) return p->asRegion().clientRect.w();
  return p->size().x;
}

void _List::layoutColumns() {
  Flt x = 0;
  for (Int i = 0; i < _columns.elms(); i++) {
    ListColumn& c = _columns[i];
    if (c.button.hidden()) continue;
    Flt w = c.width;
    if (w < 0) {
      if (w == -2) w = ownerWidth();
      else if (w == -3) w = Max(widestText(i), ownerWidth());
      else w = widestText(i);
    }
    c.button.rect.set(x, -_columnHeight, x + w, 0);
    x += w;
  }
  contentWidth = x;
  if (drawMode == 1 && columnsHidden && Is(parent(), GO_REGION)) contentWidth = parent()->asRegion().clientRect.w();
}

void _List::layoutIcons() {
  if (drawMode != 1 || !ListIndexOK(imageColumn, _columns.elms())) {
    elmRects.del();
    return;
  }
  const MemberDesc& md = _columns[imageColumn].md;
  Flt avail = contentWidth;
  if (Is(parent(), GO_REGION)) avail = Max(avail, parent()->asRegion().clientRect.w());
  const Bool lines = (flags & LIST_TYPE_SORT) && (flags & LIST_TYPE_LINE);
  elmRects.setNum(_elms);
  Flt  x = 0, y = 0, row_h = 0;
  Int  row_n = 0;
  UInt prev_type = 0;
  for (Int o = 0; o < _elms; o++) {
    CPtr   d = orderToData(o);
    Flt    w = _zoom * _imageSizeBase, h = w;
    if (const Image* img = md.asImage(d)) {
      w = (Flt(img->x()) * _imageSizeRel + _imageSizeBase) * _zoom;
      h = (Flt(img->y()) * _imageSizeRel + _imageSizeBase) * _zoom;
    }
    const UInt type = typeOf(d);
    if (row_n && (x + w > avail + ICON_FIT_EPS || (lines && type != prev_type))) {
      x = 0, y -= row_h;
      row_h = 0, row_n = 0;
    }
    elmRects[o].set(x, y - h, x + w, y);
    x += w;
    row_h = Max(row_h, h);
    row_n++;
    prev_type = type;
  }
}

// --- the whole layout --------------------------------------------------------------------------------
void _List::tellParent() {
  GuiObj* p = parent();
  if (!p) return;
  if (p->is(GO_CMENU)) {
    p->size(Vec2(contentWidth, contentHeight));
  } else if (p->is(GO_REGION)) {
    Region&    r = p->asRegion();
    const Vec2 size(contentWidth, contentHeight);
    r.setSize(&size);
    // A page step is then the visible length less half a row and the header.
    const Flt add = -(elmHeightZoomed * 0.5f + (headersShown() ? _columnHeight : 0));
    r.slidebar[0]._scrollAdd = r.slidebar[1]._scrollAdd = add;
  }
}

void _List::parentRectChanged() {
  if (_layingOut) return; // a parent resized by the list asks again
  _layingOut = true;
  elmHeightZoomed = _elmHeight * _zoom;
  layoutColumns();
  layoutIcons();
  if (elmRects.elms()) {
    Flt low = 0;
    for (Int o = 0; o < elmRects.elms(); o++) low = Min(low, elmRects[o].min.y);
    contentHeight = -low;
  } else {
    contentHeight = Flt(_elms) * elmHeightZoomed;
  }
  if (headersShown()) contentHeight += _columnHeight;
  tellParent();
  _layingOut = false;
}
} // namespace MV
