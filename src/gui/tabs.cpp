// Sections: life · selection · tabs · layout · frame · stored form.
#include "gui/tabs.h"

#include "application/mouse.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/style_file.h"

namespace MV {
// --- life -------------------------------------------------------------------------------------------
GuiObj& Tabs::Tab::del() {
  page.del();
  return Button::del();
}

GuiObj& Tabs::del() {
  // Each tab lets go of its page and its link first, so none is destroyed
  // while the others are being walked.
  for (Int i = _tabs.elms() - 1; i >= 0; i--) _tabs[i].del();
  _tabs.del();
  style = null;
  _valid = _autoSize = false;
  _selected = -1;
  _space = 0;
  _layout = TABS_AUTO;
  _user = null;
  _func = null;
  return GuiObj::del();
}

// A toggle button flips its own state when pressed; update() notices the difference from _selected
// and turns it into a selection. The caller must lay out the tabs afterwards.
Tabs::Tab& Tabs::newTab(Int position, const Str& text) {
  Tab& t = _tabs.NewAt(position);
  t.create(text);
  t._parent = this;
  t.mode = BUTTON_TOGGLE;
  t.keep = 0;
  return t;
}

// The texts array may be null, as may single entries; both give an empty label. Only the autoSize
// flag is stored here: the tabs get their rectangles from a later setRect.
template <typename C> static void CreateTabs(Tabs& t, C** texts, Int count, Bool autoSize) {
  t.del();
  t._type = GO_TABS;
  for (Int i = 0; i < count; i++) t._tabs.New();
  // Made from the last to the first.
  for (Int i = count - 1; i >= 0; i--) {
    Tabs::Tab& tab = t._tabs[i];
    tab.create(texts && texts[i] ? Str(texts[i]) : Str());
    tab._parent = &t;
    tab.mode = BUTTON_TOGGLE;
    tab.keep = 0;
  }
  t._autoSize = autoSize;
}

Tabs& Tabs::create(CChar8** texts, Int count, Bool autoSize) {
  CreateTabs(*this, texts, count, autoSize);
  return *this;
}
Tabs& Tabs::create(CChar** texts, Int count, Bool autoSize) {
  CreateTabs(*this, texts, count, autoSize);
  return *this;
}
// The tabs must exist before setRect, which divides the rectangle among them.
Tabs& Tabs::create(const Rect& r, Flt space, CChar8** texts, Int count, Bool autoSize) {
  create(texts, count, autoSize);
  return setRect(r, space, autoSize);
}
Tabs& Tabs::create(const Rect& r, Flt space, CChar** texts, Int count, Bool autoSize) {
  create(texts, count, autoSize);
  return setRect(r, space, autoSize);
}

Tabs& Tabs::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

// --- selection --------------------------------------------------------------------------------------
Tabs& Tabs::setFlags() {
  // While _valid is on, the selected tab is disabled so that a press cannot switch it off;
  // otherwise all tabs are enabled.
  for (Int i = 0; i < _tabs.elms(); i++) _tabs[i].disabled(i == _selected && _valid);
  return *this;
}

// The unsigned comparison catches negative indices too, as -1 becomes the largest UInt. An index
// out of range means no selection, and is ignored while _valid is on.
Tabs& Tabs::set(Int i, Bool quiet) {
  if (UInt(i) >= UInt(_tabs.elms())) {
    if (_valid) return *this;
    i = -1;
  }
  if (i == _selected) return *this;
  // Read before the selection and the flags change, so the answer reflects the old state. Focus
  // that was inside then goes to the new tab, or to the bar itself when nothing is selected.
  const Bool focus_inside = contains(Gui.kb());
  _selected = i;
  for (Int t = 0; t < _tabs.elms(); t++) _tabs[t].set(t == i, false);
  setFlags();
  if (focus_inside) {
    if (i >= 0) _tabs[i].kbSet();
    else kbSet();
  }
  if (!quiet && _func) Gui.addFuncCall(_func, _user);
  return *this;
}

// While _valid is on, toggling the selected tab does nothing, because set() ignores -1.
Tabs& Tabs::toggle(Int i, Bool quiet) { return set(i == _selected ? -1 : i, quiet); }

// Turning this on selects nothing by itself: with _selected at -1 no tab is locked until one is
// chosen.
Tabs& Tabs::valid(Bool on) {
  if (on != _valid) {
    _valid = on;
    setFlags();
  }
  return *this;
}

Tabs& Tabs::layout(TABS_LAYOUT l) {
  const Int v = Min(Int(l), 3);
  if (v != _layout) {
    _layout = v;
    setRect(rect);
  }
  return *this;
}

// --- tabs -------------------------------------------------------------------------------------------
Tabs::Tab& Tabs::New(const Str& text, Int position) {
  const Int n = _tabs.elms();
  if (position < 0 || position > n) position = n;
  // Keeps the same tab selected: with tab 2 selected, inserting at 1 makes it tab 3. With no
  // selection, -1 is below every position and stays.
  if (_selected >= position) _selected++;
  Tab& t = newTab(position, text);
  // Never the selected one, so never locked (the rule of set).
  t.disabled(false);
  setRect(rect);
  return t;
}

// Removing the selected tab leaves no selection, even while _valid is on, and queues no call.
// Removing an earlier one shifts the index: with 3 selected, removing 1 gives 2.
Tabs& Tabs::remove(Int i) {
  if (UInt(i) >= UInt(_tabs.elms())) return *this;
  if (i == _selected) _selected = -1;
  else if (i < _selected) _selected--;
  _tabs[i].del();
  _tabs.removeValid(i, true);
  setRect(rect);
  return *this;
}

void Tabs::detach(GuiObj& child) {
  if (child.parent() == this) return; // a tab of its own
  // The page holding the child is not known here, so every page is asked to remove it.
  for (Int i = 0; i < _tabs.elms(); i++) _tabs[i].page.remove(child);
}

GuiObj& Tabs::desc(const Str& text) {
  GuiObj::desc(text);
  for (Int i = 0; i < _tabs.elms(); i++) _tabs[i].desc(text);
  return *this;
}

GuiObj& Tabs::move(const Vec2& delta) {
  GuiObj::move(delta);
  for (Int i = 0; i < _tabs.elms(); i++) _tabs[i].move(delta);
  return *this;
}

// --- layout -----------------------------------------------------------------------------------------
static constexpr Flt TAB_PROPORTION = 2.8f; // width : height the automatic layout aims at

// How many times x is off the aim, in either direction, never below 1: both 5.6 and 1.4 give 2.
static Flt Misfit(Flt x) { return x > TAB_PROPORTION ? x / TAB_PROPORTION : TAB_PROPORTION / x; }

Tabs& Tabs::setRect(const Rect& r, Flt space, Bool autoSize) {
  rect = r;
  _space = space;
  _autoSize = autoSize;
  const Int n = _tabs.elms();
  // The rectangle, spacing and flag are already stored, so tabs added later can use them; the
  // divisions below need at least one tab.
  if (!n) return *this;
  const Flt w = r.w(), h = r.h();
  Bool side_by_side = _layout == TABS_HORIZONTAL;
  // Takes the arrangement whose tabs come closer to the aim. Four tabs in 1.2 by 0.1 would be 48 :
  // 1 stacked (misfit about 17) but 3 : 1 side by side (about 1.07), so they go side by side. A
  // tie stacks them.
  if (_layout == TABS_AUTO) side_by_side = Misfit(w / (h / n)) > Misfit((w / n) / h);
  if (!side_by_side) {
    // Stacked tabs run from the top down and ignore autoSize. Height 0.32 with three tabs and a
    // space of 0.01 gives 0.1 each, their tops 0.11 apart.
    const Flt t = (h - (n - 1) * space) / n;
    for (Int i = 0; i < n; i++) {
      const Flt top = r.max.y - i * (t + space);
      _tabs[i].setRect(Rect(r.min.x, top - t, r.max.x, top));
    }
  } else if (autoSize) {
    TextDS ds = Gui.textStyles[0];
    ds.scale *= h;
    Flt sum = 0;
    for (Int i = 0; i < n; i++) sum += ds.textWidth(_tabs[i].text());
    // The width left over is shared equally. Texts of 0.1, 0.2 and 0.3 in a width of 1 with spaces
    // of 0.02 leave 0.12 each, so the tabs are 0.22, 0.32 and 0.42 wide. Texts too wide for the
    // bar make this negative, and the tabs shrink below their text but still fill the bar.
    const Flt extra = (w - (n - 1) * space - sum) / n;
    Flt       x = r.min.x;
    for (Int i = 0; i < n; i++) {
      const Flt tw = ds.textWidth(_tabs[i].text()) + extra;
      _tabs[i].setRect(Rect(x, r.min.y, x + tw, r.max.y));
      x += tw + space;
    }
  } else {
    const Flt t = (w - (n - 1) * space) / n;
    for (Int i = 0; i < n; i++) {
      const Flt x = r.min.x + i * (t + space);
      _tabs[i].setRect(Rect(x, r.min.y, x + t, r.max.y));
    }
  }
  return *this;
}

// --- frame ------------------------------------------------------------------------------------------
void Tabs::update(const GuiPC& gpc) {
  const GuiPC p(gpc, hidden(), disabled());
  for (Int i = _tabs.elms() - 1; i >= 0; i--) {
    if (i >= _tabs.elms()) continue; // an update removed tabs
    Tab& t = _tabs[i];
    t.update(p);
    const Bool selected = i == _selected;
    // A difference means the button was flipped since the last selection: switched on, it becomes
    // the selection; switched off, it clears it.
    if (t() != selected) {
      set(selected ? -1 : i, false);
      // Ignored (kept selected while valid): the tab shows the selection again.
      if (i < _tabs.elms()) _tabs[i].set(i == _selected, true);
    }
  }
  // A second pass, run once the selection has settled, so a newly chosen page is shown in the same
  // frame. Pages start from the parent's gpc, so they take on the bar's hidden state but not its
  // disabled one. Unselected pages are still updated, as hidden.
  for (Int i = _tabs.elms() - 1; i >= 0; i--) {
    if (i >= _tabs.elms()) continue;
    GuiPC c = gpc;
    c.hidden = p.hidden || i != _selected;
    _tabs[i].page.update(c);
  }
}

void Tabs::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  if (style) style->draw(rect + gpc.offset);
  for (Int i = _tabs.elms() - 1; i >= 0; i--) _tabs[i].draw(gpc);
  // Drawn after the buttons, so the page lies on top where they overlap.
  if (Tab* t = static_cast<Tab*>(kbNext())) t->page.draw(gpc);
}

void Tabs::testMouse(const GuiPC& gpc) {
  const Vec2 m = Ms.pos();
  if (hidden() || gpc.hidden || !Cuts(m, gpc.clip)) return;
  if (Cuts(m, rect + gpc.offset))
    for (Int i = _tabs.elms() - 1; i >= 0; i--) _tabs[i].testMouse(gpc);
  // Outside the test of the bar's rectangle, since a page may extend beyond it; only the clip
  // limits it.
  if (Tab* t = static_cast<Tab*>(kbNext())) t->page.testMouse(gpc);
}

GuiObj* Tabs::test(const GuiPC& gpc, const Vec2& pos) {
  if (hidden() || gpc.hidden || !Cuts(pos, gpc.clip)) return null;
  // The page is asked before the buttons because the first hit is returned, matching draw(), which
  // puts the page on top.
  if (Tab* t = static_cast<Tab*>(kbNext()))
    if (GuiObj* o = t->page.test(gpc, pos)) return o;
  if (Cuts(pos, rect + gpc.offset))
    for (Int i = _tabs.elms() - 1; i >= 0; i--)
      if (GuiObj* o = _tabs[i].test(gpc, pos)) return o;
  return null;
}

// --- stored form ------------------------------------------------------------------------------------
// The smallest stored tab: a button with a version-0 base block (version,
// flags, rectangle: 19 bytes), its version byte and its newest fields with
// two empty strings (17 + 4 + 4).
static constexpr Int TAB_MIN_BYTES = 19 + 1 + 25;

// LoadTabs reads the same order. A style without a name in GuiStyles is stored as an empty name;
// the callback is not stored.
Bool Tabs::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(0);
  CChar* name = style ? GuiStyles.name(style) : null;
  f.putStr(name ? name : u"");
  f.putByte(_valid).putByte(_autoSize);
  f.putInt(_selected);
  f.putFlt(_space);
  f.putByte(Byte(_layout));
  f.putInt(_tabs.elms());
  for (Int i = 0; i < _tabs.elms(); i++)
    if (!_tabs[i].save(f)) return false;
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadTabs(Tabs& t, File& f) {
  UInt version;
  if (!t.GuiObj::load(f) || !StyleGetVersion(f, version) || version != 0) return false;
  Str name;
  if (!StyleGetStr(f, name)) return false;
  // The name comes from a user's file: one that does not load fails the
  // load instead of ending the program.
  if (Str(name()).is() && !(t.style = GuiStyles.get(name()))) return false;
  // The fixed fields, 15 bytes from _valid to the tab count, are checked together before any is
  // read.
  if (f.left() < 1 + 1 + 4 + 4 + 1 + 4) return false;
  t._valid = f.getByte() != 0;
  t._autoSize = f.getByte() != 0;
  t._selected = f.getInt();
  t._space = f.getFlt();
  t._layout = f.getByte();
  const Int n = f.getInt();
  // Bounds the count before any tab is made: with 90 bytes left, at most two are accepted, so a
  // damaged count cannot cause a huge allocation.
  if (n < 0 || n > f.left() / TAB_MIN_BYTES) return false;
  for (Int i = 0; i < n; i++) {
    Tabs::Tab& tab = t._tabs.New();
    if (!tab.load(f)) return false;
    tab._parent = &t;
  }
  // An index outside the tabs is dropped to no selection instead of failing the load.
  if (UInt(t._selected) >= UInt(n)) t._selected = -1;
  return true;
}

// The first del() is needed because LoadTabs appends to _tabs; the second discards the tabs read
// before a failure.
Bool Tabs::load(File& f) {
  del();
  _type = GO_TABS;
  if (LoadTabs(*this, f)) return true;
  del();
  return false;
}
} // namespace MV
