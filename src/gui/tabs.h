// Tabs: a row or column of toggle buttons of which at most one is
// selected. Each tab holds a page of child widgets (placed in the tab
// bar's own coordinates); only the selected tab's page is shown, updated
// and hit. A change of the selection is queued as a call on the GUI.
#pragma once
#include "base/memx.h"
#include "gui/button.h"
#include "gui/gui_style.h"

namespace MV {
enum TABS_LAYOUT : Int {
  TABS_AUTO = 0,       // side by side or stacked, whichever gives tabs nearer 2.8 : 1
  TABS_HORIZONTAL = 1, // side by side, left to right
  TABS_VERTICAL = 2,   // stacked, top to bottom (any other value too)
};

struct Tabs : GuiObj {
  // A tab: a toggle button that also holds its page.
  struct Tab : Button {
    GuiObjChildren page;

    ~Tab() override { del(); }
    GuiObj&         del() override;
    GuiObjChildren* children() override { return &page; }
  };

  GuiStyle* style = null; // drawn behind the tabs; null: none
  Bool      _valid = false, _autoSize = false;
  Int       _selected = -1;
  Flt       _space = 0;
  Int       _layout = TABS_AUTO; // stored as one byte
  Ptr       _user = null;
  void    (*_func)(Ptr user) = null;
  Memx<Tab> _tabs;

  Tabs() = default;
  ~Tabs() override { del(); }

  Tabs& create(CChar8** texts, Int count, Bool autoSize = false);
  Tabs& create(CChar** texts, Int count, Bool autoSize = false);
  Tabs& create(const Rect& rect, Flt space, CChar8** texts, Int count, Bool autoSize = false);
  Tabs& create(const Rect& rect, Flt space, CChar** texts, Int count, Bool autoSize = false);

  // Stores the rectangle (children are not told), the gap and the sizing,
  // then lays the tabs out.
  Tabs& setRect(const Rect& rect, Flt space, Bool autoSize);
  Tabs& layout(TABS_LAYOUT layout); // values above 3 are kept as 3
  Int   layout() const { return _layout; }
  // Selects tab i; an index outside the tabs means none, but is ignored
  // while `valid`. The focus follows when it lay inside; unless quiet the
  // callback is queued.
  Tabs& set(Int i, Bool quiet = false);
  Tabs& toggle(Int i, Bool quiet = false); // the selected tab off, another on
  Tabs& valid(Bool on);                    // at least one tab stays selected
  Bool  valid() const { return _valid; }
  // A tab at position (clamped; negative: the end); the selection keeps its tab.
  Tab&  New(const Str& text, Int position = -1);
  // Removes tab i; removing the selected one selects none (no callback).
  Tabs& remove(Int i);
  Tabs& func(void (*func)(Ptr user), Ptr user = null);

  Tab&  tab(Int i) { return _tabs[i]; }
  Int   tabs() const { return _tabs.elms(); }
  Int   operator()() const { return _selected; }
  Bool  autoSize() const { return _autoSize; }
  Flt   space() const { return _space; } // the gap between neighbouring tabs

  GuiObj& del() override;
  GuiObj& desc(const Str& text) override; // of the bar and every tab
  GuiObj& setRect(const Rect& rect) override { return setRect(rect, _space, _autoSize); }
  GuiObj& move(const Vec2& delta) override; // the bar and its tabs, not the pages
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
  void    testMouse(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;

  Int     childNum() override { return _tabs.elms(); }
  GuiObj* child(Int i) override { return UInt(i) < UInt(_tabs.elms()) ? &_tabs[i] : null; }
  GuiObj* kbNext() override { return UInt(_selected) < UInt(_tabs.elms()) ? &_tabs[_selected] : null; }
  void    detach(GuiObj& child) override; // from whichever page holds it

 private:
  Tab&  newTab(Int position, const Str& text);
  Tabs& setFlags(); // a tab is locked while it is the selected one and `valid`
};

inline Tabs& GuiObj::asTabs() { return static_cast<Tabs&>(*this); }
inline const Tabs& GuiObj::asTabs() const { return static_cast<const Tabs&>(*this); }
} // namespace MV
