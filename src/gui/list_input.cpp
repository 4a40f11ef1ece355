// List input: the element under a point, the cursor and selection rules,
// the per-frame update (zoom, mouse, touches, navigation keys, type-ahead),
// scrolling the parent region to the cursor, the pointer tests and the
// header buttons' column resizing and clicks.
//
// Sections: hit testing · cursor and selection · update · scrolling ·
// pointer tests · header buttons.
#include <cmath>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/list.h"
#include "gui/region.h"

namespace MV {
static constexpr Flt SEARCH_DELAY = 0.9f;   // type-ahead text is forgotten after this pause
static constexpr Int SEARCH_MAX = 31;       // type-ahead characters kept
static constexpr Flt ZOOM_STEP = 0.2f;      // per wheel notch
static constexpr Flt RESIZE_BAND = 0.015f;  // how near a header edge a drag resizes
static constexpr Flt COLUMN_MIN = 0.03f;    // narrowest width a drag leaves

// --- hit testing -------------------------------------------------------------------------------------
Int _List::iconRowStart(Flt y) const {
  // rows run downwards, so the tops never increase
  const Mems<Rect>& rects = elmRects;
  // Counts the icons whose top is at or above y; the last of them belongs to the wanted row. With
  // tops 0, 0, -1, -1, -2 and y = -1.5, lo ends at 4 and row_top is -1.
  Int               lo = 0, hi = rects.elms();
  while (lo < hi) {
    const Int mid = (lo + hi) / 2;
    if (rects[mid].max.y >= y) lo = mid + 1;
    else hi = mid;
  }
  if (lo == 0) return -1;
  const Flt row_top = rects[lo - 1].max.y;
  // Finds the first icon with exactly that top, index 2 in the same example. This relies on
  // layoutIcons giving a whole row the same y.
  Int       a = 0, b = lo - 1;
  while (a < b) {
    const Int mid = (a + b) / 2;
    if (rects[mid].max.y > row_top) a = mid + 1;
    else b = mid;
  }
  return a;
}

Int _List::orderAt(const GuiPC& gpc, const Vec2& pos) const {
  const Flt top = gpc.offset.y - (headersShown() ? _columnHeight : 0);
  if (elmRects.elms()) {
    const Vec2 p(pos.x - gpc.offset.x, pos.y - top);
    if (p.y > 0 || -p.y > contentHeight) return -1;
    const Int start = iconRowStart(p.y);
    if (start < 0) return -1;
    // Icons in a row can differ in size, so the point may miss them all although its row was
    // found.
    for (Int o = start; o < elmRects.elms() && elmRects[o].max.y == elmRects[start].max.y; o++)
      if (Cuts(p, elmRects[o])) return o;
    return -1;
  }
  if (elmHeightZoomed <= 0) return -1;
  const Flt i = std::floor((top - pos.y) / elmHeightZoomed);
  // The range is tested while i is still a float, since converting an out-of-range float to an
  // integer is undefined. With top = 0.5, height 0.1 and y = 0.27, i is 2.
  return (i >= 0 && i < Flt(_elms)) ? Int(i) : -1;
}

// --- cursor and selection ----------------------------------------------------------------------------
static void SelectAlone(Memc<Int>& sel, Int elm) {
  sel.clear();
  sel.New() = elm;
}

static Bool SelInclude(Memc<Int>& sel, Int elm) {
  for (Int i = 0; i < sel.elms(); i++)
    if (sel[i] == elm) return false;
  sel.New() = elm;
  return true;
}

// The order is a display position, while sel stores data elements. dir is the sign of travel for
// key steps that may wrap, otherwise 0. In the shift case cur must keep its old value until the
// end, because the range starts there.
void _List::setCur(Int order, Int dir) {
  if (!(flags & LIST_MULTI_SEL) || !ListIndexOK(order, _elms)) {
    sel.clear();
    cur = order;
    return;
  }
  if (groupOf(order).is()) { // group headers take the cursor, never the selection
    cur = order;
    return;
  }
  const Int elm = orderToElm(order);
  if (Kb.ctrl()) {
    Bool found = false;
    for (Int i = sel.elms(); --i >= 0;)
      if (sel[i] == elm) sel.remove(i, true), found = true;
    if (!found) sel.New() = elm;
  } else if (Kb.shift() && ListIndexOK(cur, _elms)) {
    // The direction matters when a step wraps: with 5 elements and cur = 4, a cyclic step down to
    // 0 selects just 4 and 0, where comparing the orders would walk back through all five.
    const Int step = dir > 0 ? 1 : dir < 0 ? -1 : (order >= cur ? 1 : -1);
    for (Int o = cur, n = 0; n <= _elms; o = (o + step + _elms) % _elms, n++) {
      if (!groupOf(o).is()) SelInclude(sel, orderToElm(o));
      if (o == order) break;
    }
  } else if (Gui.ms() == this && Ms.bp(0) && order == lit && selected(elm)) {
    pressed = order; // the selection stays, so a drag can take all of it
  } else {
    SelectAlone(sel, elm);
  }
  cur = order;
}

// --- update ------------------------------------------------------------------------------------------
void _List::updateMouse(const GuiPC& gpc) {
  const Bool moved = Ms.dc().x != 0 || Ms.dc().y != 0;
  if (Gui.ms() == this) {
    lit = orderAt(gpc, Ms.pos());
    // With curMode 1 the cursor follows the mouse, but just on movement or new data; otherwise a
    // resting mouse would undo a key step in the next frame.
    if (Ms.bp(0) || (curMode == 1 && (moved || dataChanged))) setCur(lit, 0);
    if (Ms.br(0)) {
      if ((flags & LIST_MULTI_SEL) && !Gui.dragActive() && ListIndexOK(pressed, _elms)) setCur(pressed, 0);
      pressed = -1;
    }
  } else if (curMode == 1 && moved) {
    // This needs mouse movement too, so a mouse resting outside the list leaves a cursor set by
    // keys in place.
    cur = -1;
    sel.clear();
  }
}

void _List::updateTouches(const GuiPC& gpc) {
  Int last = -1, earlier = -1;
  for (Int i = Touches.elms(); --i >= 0;)
    if (Touches[i].guiObj() == this) {
      if (last < 0) {
        last = i;
      } else {
        earlier = i;
        break;
      }
    }
  if (last < 0) return;
  const Int o = orderAt(gpc, Touches[last].pos());
  cur = o;
  sel.clear();
  if ((flags & LIST_MULTI_SEL) && ListIndexOK(o, _elms) && !groupOf(o).is()) sel.New() = orderToElm(o);
  if (earlier >= 0 && Is(parent(), GO_REGION)) {
    // two fingers drag the content along with them
    const Vec2 d = (Touches[last].d() + Touches[earlier].d()) * 0.5f;
    Region&    r = parent()->asRegion();
    // The mean movement of both fingers is used. x is negated because content moving right means a
    // smaller horizontal scroll, while moving up means a larger vertical one.
    r.scrollX(-d.x, true);
    r.scrollY(d.y, true);
  }
}

void _List::typeAhead() {
  if (!(flags & LIST_SEARCHABLE)) return;
  const Char c = Kb.c();
  if (c && !Kb.ctrl() && !Kb.b(KB_LALT)) {
    if (searchLen < SEARCH_MAX) {
      searchText[searchLen++] = c;
      searchText[searchLen] = 0;
      const Int col = firstColumnText();
      if (col >= 0) {
        const ListColumn& column = _columns[col];
        // Searches from the first element with the whole text typed so far: b followed by a looks
        // for ba, not a. Without a match the cursor stays and the text is kept.
        for (Int o = 0; o < _elms; o++)
          if (Starts(column.md.asText(orderToData(o), column.precision)(), searchText, false)) {
            cur = o;
            sel.clear();
            if (flags & LIST_MULTI_SEL) sel.New() = orderToElm(o);
            break;
          }
      }
      searchTime = SEARCH_DELAY;
    }
    Kb.eat(-1); // the character, and the key press that typed it
  } else {
    searchTime -= Time.d();
    if (searchTime <= 0) searchLen = 0, searchText[0] = 0;
  }
}

// Called by update with keyboard focus and _elms above 0, which the modulo operations below depend
// on.
void _List::updateKeys(const GuiPC&) {
  const Bool icons = elmRects.elms() > 0;
  const Bool cyclic = flags & LIST_CYCLIC;
  const Flt  header = headersShown() ? _columnHeight : 0;
  switch (Kb.f()) {
    case KBF_HOME: setCur(0, 0); break;
    case KBF_END: setCur(_elms - 1, 0); break;
    case KBF_PGUP:
    case KBF_PGDN: {
      if (icons) break;
      Int page = 1;
      if (elmHeightZoomed > 0) {
        if (Is(parent(), GO_CMENU)) {
          page = Max(1, Int(std::floor((D.h() - header) / elmHeightZoomed)));
          if (page >= _elms) page = _elms / 2; // a menu that fits moves by half
        } else if (Is(parent(), GO_REGION)) {
          // Whole rows that fit below the header: (1.0 - 0.1) / 0.2 = 4.5 gives 4. Max keeps the
          // page from becoming 0 in a very low region.
          page = Max(1, Int(std::floor((parent()->asRegion().clientRect.h() - header) / elmHeightZoomed)));
        }
      }
      const Int down = Kb.f() == KBF_PGDN ? 1 : -1;
      Int       t = Max(cur, 0) + down * page;
      // The % operator keeps the sign, so _elms is added before the second one: with 10 elements,
      // 2 - 5 = -3 becomes 7.
      t = cyclic ? ((t % _elms) + _elms) % _elms : Mid(t, 0, _elms - 1);
      setCur(t, down);
    } break;
    case KBF_UP:
      // For cur = -1 the cyclic formula would give _elms - 2, so a missing cursor goes to the last
      // element directly.
      if (!Kb.ctrl() && !icons) setCur(cyclic ? (cur < 0 ? _elms - 1 : (cur - 1 + _elms) % _elms) : Max(cur - 1, 0), -1);
      break;
    case KBF_DOWN:
      if (!Kb.ctrl() && !icons) setCur(cyclic ? (cur + 1) % _elms : Min(cur + 1, _elms - 1), 1);
      break;
    case KBF_LEFT:
      if (!Kb.ctrl() && icons) setCur(Max(cur - 1, 0), 0);
      break;
    case KBF_RIGHT:
      if (!Kb.ctrl() && icons) setCur(Min(cur + 1, _elms - 1), 0);
      break;
    default: break;
  }
  if (Kb.ctrl() && Is(parent(), GO_REGION)) {
    Region& r = parent()->asRegion();
    if (Kb.b(KB_UP)) r.slidebar[1].button[SlideBar::LOW].push();
    if (Kb.b(KB_DOWN)) r.slidebar[1].button[SlideBar::HIGH].push();
    if (Kb.b(KB_LEFT)) r.slidebar[0].button[SlideBar::LOW].push();
    if (Kb.b(KB_RIGHT)) r.slidebar[0].button[SlideBar::HIGH].push();
  }
  typeAhead();
}

void _List::update(const GuiPC& gpc) {
  const Int  cur_start = cur;
  const Bool off = disabled() || gpc.disabled;
  lit = -1;
  if (off && curMode == 1) cur = -1, sel.clear();
  if (!off && !hidden() && !gpc.hidden && _elms > 0) {
    if (Gui.wheel() == this && Kb.ctrl() && Ms.wheel() && (flags & LIST_SCALABLE)) {
      const Flt w = Flt(Ms.wheel());
      // Zooming in and back returns to the same value, apart from rounding and the zoom limits:
      // one notch multiplies by 1.2, one notch back divides by 1.2.
      zoom(w > 0 ? _zoom * (1 + ZOOM_STEP * w) : _zoom / (1 - ZOOM_STEP * w));
      Ms.eatWheel();
    }
    updateMouse(gpc);
    updateTouches(gpc);
    const Int cur_pointer = cur;
    if (Gui.kb() == this) updateKeys(gpc);
    // a menu's cursor follows the mouse: only key steps scroll it
    if (curMode == 1 ? cur != cur_pointer : cur != cur_start) scrollTo(cur, searchLen != 0);
  }
  const GuiPC hp = headerPC(gpc);
  for (Int i = _columns.elms(); --i >= 0;) _columns[i].button.update(hp);
  // Cleared after updateMouse, which reads it.
  dataChanged = false;
}

// --- scrolling ---------------------------------------------------------------------------------------
_List& _List::scrollTo(Int order, Bool immediate) {
  if (!ListIndexOK(order, _elms) || !Is(parent(), GO_REGION)) return *this;
  Region&   r = parent()->asRegion();
  // The scroll range counts down from the content's top. Its start leaves the header out and its
  // end includes it, which keeps the element clear of the pinned header: row 3 with height 0.1 and
  // header 0.05 asks for 0.3 to 0.45.
  const Flt header = headersShown() ? _columnHeight : 0;
  if (ListIndexOK(order, elmRects.elms())) {
    r.scrollFitY(-elmRects[order].max.y, header - elmRects[order].min.y, immediate);
  } else {
    r.scrollFitY(Flt(order) * elmHeightZoomed, Flt(order + 1) * elmHeightZoomed + header, immediate);
  }
  return *this;
}

// --- pointer tests -----------------------------------------------------------------------------------
GuiPC _List::headerPC(const GuiPC& gpc) const {
  GuiPC p(gpc, hidden() || columnsHidden, disabled());
  // The x offset is kept, so the buttons follow horizontal scrolling. Their rectangles reach from
  // -_columnHeight to 0 and so hang from the client's top edge.
  p.offset.y = gpc.client.max.y; // the header row does not scroll vertically
  return p;
}

void _List::testMouse(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  if (!Cuts(Ms.pos(), gpc.client & gpc.clip)) return;
  Gui.msLit(this);
  if (Kb.ctrl() && (flags & LIST_SCALABLE)) Gui.wheel(this);
  const GuiPC hp = headerPC(gpc);
  for (Int i = 0; i < _columns.elms(); i++) _columns[i].button.testMouse(hp);
}

GuiObj* _List::test(const GuiPC& gpc, const Vec2& pos) {
  if (hidden() || gpc.hidden || !Cuts(pos, gpc.client & gpc.clip)) return null;
  const GuiPC hp = headerPC(gpc);
  for (Int i = _columns.elms(); --i >= 0;)
    if (GuiObj* o = _columns[i].button.test(hp, pos)) return o;
  return this;
}

// --- header buttons ----------------------------------------------------------------------------------
void _List::headerClicked(Int column) {
  if (!ListIndexOK(column, _columns.elms())) return;
  if (DataTypeIsImage(_columns[column].md.type)) {
    imageColumn = column;
    drawMode = drawMode ? 0 : 1;
    // Icon rectangles exist in icon mode alone, so a switch needs a new layout.
    parentRectChanged();
  } else {
    sort(column, -1);
  }
}

void ListColumn::Button::update(const GuiPC& gpc) {
  if (!Is(parent(), GO_LIST)) return MV::Button::update(gpc);
  _List& l = parent()->asList();
  Int    me = -1;
  for (Int i = 0; i < l.columns(); i++)
    if (&l._columns[i].button == this) me = i;
  if (me < 0) return MV::Button::update(gpc);
  ListColumn& c = l._columns[me];
  // the visible column before this one, -1 for none
  Int prev = me - 1;
  while (prev >= 0 && l._columns[prev].button.hidden()) prev--;
  if (Gui.ms() == this && (Ms.b(0) || Ms.br(0)) && c.resize) {
    // A positive value means the right edge, which resizes this column; a negative one the left
    // edge, which resizes the visible column before it.
    const Int target = c.resize > 0 ? me : prev;
    // The width read here is the laid-out one, so dragging an automatic column makes it fixed: 0.3
    // laid out plus 0.02 stores 0.32.
    if (target >= 0 && Ms.dc().x != 0) l.columnWidth(target, Max(COLUMN_MIN, l.columnWidth(target) + Ms.dc().x));
  } else if (l.flags & LIST_RESIZABLE_COLUMNS) {
    // The edge is looked for anew in frames without a drag. During one the branch above keeps the
    // value, so the mouse may leave the band.
    c.resize = 0;
    if (Gui.ms() == this && !gpc.hidden) {
      const Flt x = Ms.pos().x, left = rect.min.x + gpc.offset.x, right = rect.max.x + gpc.offset.x;
      if (std::fabs(x - left) <= RESIZE_BAND) c.resize = prev >= 0 ? -1 : 0; // nothing left of the first
      else if (std::fabs(x - right) <= RESIZE_BAND) c.resize = 1;
    }
  }
  if (c.resize) MV::Button::update(GuiPC(gpc, false, true)); // no click while resizing
  else MV::Button::update(gpc);
}
} // namespace MV
