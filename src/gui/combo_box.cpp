/*
 * Joins a toggle button and a context menu into one value picker. Toggling the button reaches
 * ButtonToggled, which places and opens the menu; a choice there comes back through MenuChose as
 * text, which is looked up among the rows again to find its index. set, setText and MenuChose
 * write the index and the shown text together and queue the user's callback only when something
 * differs. Both inner widgets call back with a raw pointer to the box, so creating, copying and
 * loading each link them anew.
 */
#include "gui/combo_box.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/style_file.h"
#include "gui/text_line.h"

namespace MV {
// save writes this number. Raising it needs a new case in LoadComboBox, whose default branch
// rejects versions it does not know.
static constexpr UInt COMBO_BOX_VERSION = 1;

// --- life -------------------------------------------------------------------------------------------
GuiObj& ComboBox::del() {
  button.del();
  menu.del();
  keep = wheel = 0;
  // create() does not set the shape itself and relies on this reset for the down arrow.
  shape = GUI_SHAPE_ARROW_DOWN;
  cur = -1; // none, as after create: a deleted box chooses nothing
  _user = null;
  _func = null;
  return GuiObj::del();
}

// Has to run after each menu.create(). With no active desktop the callback and the owner are still
// set, but the menu is added nowhere.
void ComboBox::attachMenu() {
  menu.func(MenuChose, this);
  if (GuiObj* d = Gui.desktop()) *d += menu;
  menu.owner = this;
}

ComboBox& ComboBox::create() {
  del();
  _type = GO_COMBOBOX;
  wheel = 1;
  cur = -1;
  button.create(Str());
  button.func(ButtonToggled, this);
  button._parent = this;
  button.mode = BUTTON_TOGGLE;
  button.textAlign = 1;
  // Focus belongs to the box, not to its button: update and draw compare Gui.kb() with this, so
  // the arrow keys and Enter work only while the box itself has the focus.
  button.keep = 0;
  keep = 1;
  menu.create();
  attachMenu();
  return *this;
}

ComboBox& ComboBox::create(const Rect& r) {
  create();
  setRect(r);
  return *this;
}
ComboBox& ComboBox::create(CChar8* const texts[], Int n) { return create().setData(texts, n); }
ComboBox& ComboBox::create(CChar* const texts[], Int n) { return create().setData(texts, n); }
ComboBox& ComboBox::create(Node<CMenuElm>& node) { return create().setData(node); }
ComboBox& ComboBox::create(const Rect& r, CChar8* const texts[], Int n) {
  create(texts, n);
  // The rectangle comes last because setRect sizes column 0, which exists only once the data is
  // set.
  setRect(r);
  return *this;
}
ComboBox& ComboBox::create(const Rect& r, CChar* const texts[], Int n) {
  create(texts, n);
  setRect(r);
  return *this;
}
ComboBox& ComboBox::create(const Rect& r, Node<CMenuElm>& node) {
  create(node);
  setRect(r);
  return *this;
}

ComboBox& ComboBox::create(const ComboBox& src) {
  if (!copyWanted(src)) return *this;
  create();
  copyBase(src);
  keep = src.keep, wheel = src.wheel, cur = src.cur;
  _user = src._user, _func = src._func;
  button.create(src.button);
  // Set after the copy, so that a toggle lands in this box and not in src, whatever the copied
  // button brought along.
  button.func(ButtonToggled, this);
  button._parent = this;
  menu.create(src.menu);
  attachMenu();
  return *this;
}

// --- data -------------------------------------------------------------------------------------------
// One text column over an array of text pointers, as wide as the box.
static void SetTexts(CMenu& menu, CPtr texts, Int n, DATA_TYPE type) {
  // Each row is itself a pointer, hence offset 0 and an element size of sizeof(Ptr); type tells
  // the column which kind of characters it points to.
  ListColumn column(type, 0, sizeof(Ptr), -2, u"");
  menu.setColumns(&column, 1, true);
  // A null array counts as zero rows, whatever n says.
  menu.list._setData(const_cast<Ptr>(texts), texts ? n : 0, sizeof(Ptr), null, false);
}

ComboBox& ComboBox::setData(CChar8* const texts[], Int n) {
  SetTexts(menu, texts, n, DATA_CHAR8_PTR);
  return *this;
}
ComboBox& ComboBox::setData(CChar* const texts[], Int n) {
  SetTexts(menu, texts, n, DATA_CHAR_PTR);
  return *this;
}
ComboBox& ComboBox::setData(Node<CMenuElm>& node, Bool hide_check) {
  // The menu is rebuilt here, unlike in the other setData calls, so attachMenu must follow to
  // restore its callback, desktop and owner.
  menu.create();
  menu.setData(node, hide_check);
  attachMenu();
  return *this;
}
ComboBox& ComboBox::setData(_Memc& data, const Bool* visible, Bool keep_cur) {
  menu.setData(data, visible, keep_cur);
  return *this;
}
ComboBox& ComboBox::setData(_Memb& data, const Bool* visible, Bool keep_cur) {
  menu.setData(data, visible, keep_cur);
  return *this;
}
ComboBox& ComboBox::setData(_Memx& data, const Bool* visible, Bool keep_cur) {
  menu.setData(data, visible, keep_cur);
  return *this;
}
ComboBox& ComboBox::setData(_Meml& data, const Bool* visible, Bool keep_cur) {
  menu.setData(data, visible, keep_cur);
  return *this;
}
ComboBox& ComboBox::setColumns(const ListColumn* columns, Int n, Bool hidden) {
  menu.setColumns(columns, n, hidden);
  return *this;
}
ComboBox& ComboBox::clear() {
  menu.list.clear();
  return *this;
}

// --- the value --------------------------------------------------------------------------------------
// The second column of a menu built from nodes (its names), else the first.
Int ComboBox::textColumn() const {
  const Int n = menu.list.columns();
  // A node menu with three columns gives 1, a pointer array with its single column gives 0, and a
  // list without columns gives -1.
  if (menu.elms() && n > 1) return 1;
  return n > 0 ? 0 : -1;
}

Str ComboBox::textOf(Int order, Int precision) const {
  const Int         c = textColumn();
  const ListColumn* col = menu.list.column(c);
  CPtr              data = menu.list.orderToData(order);
  if (!col || !data) return Str();
  return col->md.asText(data, precision);
}

// Queued, not called, so the user's function runs later from Gui.runFuncCalls, when cur and the
// shown text already agree. Two changes before that run queue two calls.
void ComboBox::changed() const {
  if (_func) Gui.addFuncCall(_func, _user);
}

ComboBox& ComboBox::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

ComboBox& ComboBox::set(Int index, Bool quiet) {
  // With 5 rows, set(7) becomes set(-1), which empties the shown text. An index equal to cur does
  // nothing, so the text is not read again.
  if (!ListIndexOK(index, Elms(*this))) index = -1;
  if (index != cur) {
    cur = index;
    button.text.clear();
    if (index >= 0) button.text = textOf(index, -10);
    if (!quiet) changed();
  }
  return *this;
}

// Searches from the end, so duplicates resolve to the highest index: among "a", "b", "a" the text
// "a" gives 2.
Int ComboBox::lastWithText(const Str& t) const {
  if (const ListColumn* col = menu.list.column(textColumn()))
    for (Int i = Elms(*this) - 1; i >= 0; i--)
      if (Equal(textOf(i, col->precision)(), t())) return i;
  return -1;
}

ComboBox& ComboBox::setText(const Str& t, Bool force, Bool quiet) {
  const Int i = lastWithText(t);
  if (i >= 0) return set(i, quiet);
  // Comparing with the shown text keeps a repeated forced text silent: the first setText("zz",
  // true) without a matching row shows "zz" and reports it, the second finds it shown and queues
  // nothing.
  if (!Equal(t(), button.text(), true)) {
    cur = -1;
    if (force) button.text = t;
    else button.text.clear();
    if (!quiet) changed();
  }
  return *this;
}

// --- the menu ---------------------------------------------------------------------------------------
void ComboBox::ButtonToggled(Ptr user) {
  ComboBox& c = *static_cast<ComboBox*>(user);
  if (c.button.on) {
    c.menu.list.cur = -1;
    const Vec2 p = c.screenPos();
    // Subtracting the box's height drops the menu to the box's lower edge; shifting left by the
    // margin lines its contents up with the box.
    c.menu.pos(Vec2(p.x - c.menu.margin, p.y - c.size().y));
    c.menu.activate();
  } else {
    c.menu.hide();
  }
}

void ComboBox::MenuChose(const Str& path, Ptr user) {
  ComboBox& c = *static_cast<ComboBox*>(user);
  // Rows of outside data report their whole text, which may hold slashes
  // of its own; element paths name the top element first and the leaf last.
  const Bool own = c.menu.elms() > 0;
  // For an element path "File/Open", first is "File" and last is "Open": the index is that of the
  // top element, while the button shows the leaf.
  const Str  first = own ? GetStart(path) : path, last = own ? GetBase(path) : path;
  const Int  index = c.lastWithText(first);
  // Two leaves under the same top element share an index, so the text must be compared too, or
  // switching between them would go unreported.
  if (index != c.cur || !Equal(last(), c.button.text(), true)) {
    c.cur = index;
    c.button.text = last;
    c.changed();
  }
}

// --- geometry ---------------------------------------------------------------------------------------
GuiObj& ComboBox::desc(const Str& t) {
  GuiObj::desc(t);
  button.desc(t);
  return *this;
}

GuiObj& ComboBox::setRect(const Rect& r) {
  button.setRect(r);
  // Only rows of outside data follow the box's width; a menu built from nodes keeps its own column
  // widths.
  if (menu.list.columns() && !menu.elms()) menu.list.columnWidth(0, r.w());
  return GuiObj::setRect(r);
}

// The button's rectangle uses the same coordinates as the box's and is not relative to it, so both
// must shift by the same delta to stay together.
GuiObj& ComboBox::move(const Vec2& d) {
  button.move(d);
  return GuiObj::move(d);
}

Bool ComboBox::focusable() const { return GuiObj::focusable() && keep; }

// --- frame ------------------------------------------------------------------------------------------
void ComboBox::update(const GuiPC& gpc) {
  // Taken before button.update, so a button switched on in this very frame is not mistaken below
  // for one whose menu was closed.
  const Bool   was_on = button.on;
  const GuiPC  pc(gpc, hidden(), disabled());
  button.update(pc);
  if (pc.hidden || pc.disabled) return;
  const Int n = Elms(*this);
  if (Gui.kb() == this) {
    // From no choice (-1) Down picks row 0 if there is one, while Up does nothing; at either end
    // the choice stays put and does not wrap. The wheel keeps the same limits.
    if (Kb.f() == KBF_UP && cur > 0) set(cur - 1);
    else if (Kb.f() == KBF_DOWN && cur < n - 1) set(cur + 1);
  }
  if (Gui.wheel() == this) {
    if (Ms.wheel() > 0 && cur > 0) set(cur - 1);
    else if (Ms.wheel() < 0 && cur < n - 1) set(cur + 1);
  }
  // The menu was closed elsewhere (Escape, a click outside, a choice).
  if (was_on && !menu.contains(Gui.cmenu())) button.set(false, true);
  if (Gui.kb() == this && Kb.bp(KB_ENTER)) {
    Kb.eat(KB_ENTER);
    button.set(!button.on);
  }
}

void ComboBox::draw(const GuiPC& gpc) {
  const GuiPC pc(gpc, hidden(), disabled());
  if (pc.hidden) return;
  // The shadow reaches beyond the box, so visibility is tested on the enlarged rectangle;
  // otherwise the shadow would vanish as soon as the box alone left the clip area.
  Rect r = rect + gpc.offset, reach = r;
  if (button.shadow) reach.extend(button.shadowSize);
  if (!Cuts(reach, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  D.screenAlignToPixel(r);
  if (button.shadow) {
    if (Gui.imageShadows) DisplayDraw::shadowRect(button.shadow, r, button.shadowSize);
    else DisplayDraw::shadow(button.shadow, r, button.shadowSize, 0);
  }
  if (const Image* img = button.image()) {
    const Byte  c = button.on ? 0 : Byte(Round(button.lit() * 20));
    const Color add(c, c, c, 0);
    const Color col = button.on ? ColorBrightness(button.color, 0.75f) : button.color;
    if (button.imageMode == 0) {
      // Swapping the corners turns the image over on both axes, for the pressed look.
      const Rect rr = button.on ? Rect(r.max.x, r.max.y, r.min.x, r.min.y) : r;
      img->drawButton(col, add, rr, 0.008f, 0.25f);
    } else if (button.imageMode == 1) {
      img->draw(col, add, r);
    }
  }
  // The shape takes a square at the right end and the text gets the rest: a box 0.5 wide and 0.1
  // high gives l = 0.1 and leaves 0.4 for the text.
  const Flt l = Min(r.w(), r.h());
  Gui.drawShape(shape, Vec2(r.max.x - l / 2, r.min.y + l / 2), l, button.color);
  if (Gui.kb() == this) Gui.drawKbLit(r);
  r.max.x -= l;
  if (button.text.is()) {
    Rect clip = r;
    clip &= gpc.clip;
    DisplayState::clip(clip);
    TextDS&    ds = Gui.textStyles[0];
    const Flt  w = r.w(), h = r.h(), a = button.textAlign;
    // The style is shared by the whole GUI and its scale is a factor of the height, so it is saved
    // here and put back after drawing; otherwise each draw would multiply it again.
    const Vec2 scale = ds.scale;
    ds.align.x = a;
    ds.scale *= h;
    // Alignment 1 starts at the left edge plus a small inset, 0 is the middle, -1 the right edge
    // less the inset: with w = 0.4 and h = 0.1 the offsets are 0.015, 0.2 and 0.385.
    DisplayDraw::text(ds, r.min.x + w * (1 - a) * 0.5f + a * h * 0.15f, r.min.y + h * 0.5f, button.text());
    ds.scale = scale;
  }
}

// The rectangle on screen, cut by the clip rectangle.
static Rect HitArea(const GuiObj& o, const GuiPC& gpc) {
  Rect r = o.rect + gpc.offset;
  r &= gpc.clip;
  return r;
}

void ComboBox::testMouse(const GuiPC& gpc) {
  if (hidden() || gpc.hidden || !Cuts(Ms.pos(), HitArea(*this, gpc))) return;
  // The box is recorded before the button is tested, so whatever the button records afterwards
  // stands.
  Gui.msLit(this);
  if (wheel & 1) Gui.wheel(this);
  button.testMouse(gpc);
}

GuiObj* ComboBox::test(const GuiPC& gpc, const Vec2& pos) {
  if (hidden() || gpc.hidden || !Cuts(pos, HitArea(*this, gpc))) return null;
  GuiObj* b = button.test(gpc, pos);
  return b ? b : this;
}

// --- stored form ------------------------------------------------------------------------------------
Bool ComboBox::save(File& f) const {
  // The order here is the file format, and LoadComboBox must read it alike. The menu's rows and
  // the user's callback are not stored.
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(COMBO_BOX_VERSION);
  f.putByte(keep).putByte(wheel).putInt(cur);
  return button.save(f) && f.writeOK();
}

static Bool LoadComboBox(ComboBox& c, File& f) {
  UInt version;
  if (!c.GuiObj::load(f) || !StyleGetVersion(f, version)) return false;
  Byte kw[2];
  Int  cur;
  switch (version) {
    case 1:
      if (!f.get(kw, 2) || !f.get(&cur, 4)) return false;
      break;
    case 0: {
      // Version 0 has four more bytes before the index and a text line after it; both must be read
      // past, or the button would load from the wrong position.
      Byte skipped[4];
      if (!f.get(kw, 2) || !f.get(skipped, 4) || !f.get(&cur, 4)) return false;
      TextLine old; // the face of old boxes, no longer kept
      if (!old.load(f)) return false;
    } break;
    default: return false;
  }
  c.keep = kw[0], c.wheel = kw[1], c.cur = cur;
  return c.button.load(f);
}

Bool ComboBox::load(File& f) {
  del();
  _type = GO_COMBOBOX;
  if (!LoadComboBox(*this, f)) {
    del();
    return false;
  }
  _type = GO_COMBOBOX;
  button.func(ButtonToggled, this);
  button._parent = this;
  // The menu starts without rows, which the caller supplies through setData; the index and the
  // shown text come from the file.
  menu.create();
  attachMenu();
  return true;
}
} // namespace MV
