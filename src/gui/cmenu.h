// CMenu: the drop-down and pop-up menu. Its elements (CMenuElm, built from
// a Node<CMenuElm> tree) show in an embedded list; elements with children
// open submenus to the side. Choosing an element flips toggles, queues the
// element's callbacks and reports the element's path ("Edit\Copy") to the
// menu-wide callback, which runs at once: the menu may be rebuilt or
// deleted inside it, so everything after that call goes through a liveness
// token and touches nothing of a menu that died.
//
// The combo box and the menu bar own menus of this kind; what the menu asks
// of them (their menus for the shortcut search, the bar's shortcut flag and
// its Left/Right stepping) comes through GuiObj hooks they override.
//
// Index: CMENU_FLAG · CMenuElm · Node<CMenuElm> · CMenu.
#pragma once
#include "application/kbsc.h"
#include "base/mems.h"
#include "base/memx.h"
#include "base/str.h"
#include "gui/list.h"

namespace MV {
enum CMENU_FLAG : Byte {
  CMENU_TOGGLE = 1,    // choosing flips `on`; the menu stays open
  CMENU_OPEN_ONLY = 2, // choosing only opens the submenu; no callbacks
  CMENU_HIDDEN = 4,    // not listed
};

struct CMenu;

// Menu paths ("Edit\Copy", "Edit/Copy"): names compare ignoring case on at
// most their first MENU_NAME_MAX characters.
inline constexpr Int MENU_NAME_MAX = 259;
// The next name of a path from `at` (moved past it and its separator),
// cut to MENU_NAME_MAX characters.
Str  MenuPathName(const Str& path, Int& at);
// Whether an element's name is a name taken from a path.
Bool MenuNameMatches(const Str& element, const Str& wanted);

// A menu's liveness record, shared by the menu and the calls in flight.
struct CMenuLife {
  Int  refs = 1;
  Bool alive = true;
};
// Holds a menu's liveness record across a call that may delete the menu.
struct CMenuAlive {
  explicit CMenuAlive(CMenuLife* l) : life(l) { life->refs++; }
  CMenuAlive(CMenuAlive&& src) noexcept : life(src.life) { src.life = null; }
  CMenuAlive(const CMenuAlive&) = delete;
  CMenuAlive& operator=(const CMenuAlive&) = delete;
  ~CMenuAlive() {
    if (life && !--life->refs) delete life;
  }
  Bool operator*() const { return life->alive; } // the menu still exists

 private:
  CMenuLife* life;
};

// One menu element; copied into the menu when the menu is built. A copy
// never shares the owned submenu: it gets none.
struct CMenuElm {
  Str    name;               // identifier used in paths
  Str    _display;           // the shown text
  Bool   on = false;         // check state
  Bool   disabled = false;   // greyed, not choosable (every empty name)
  CMenu* menu = null;        // owned submenu
  Byte   _flag = 0;          // CMENU_FLAG
  Ptr    user = null;
  void (*func)() = null;
  void (*funcUser)(Ptr user) = null;
  Str    _desc;              // tool tip
  KbSc   _kbsc, _kbsc2;

  CMenuElm() = default;
  CMenuElm(const CMenuElm& src) { *this = src; }
  CMenuElm& operator=(const CMenuElm& src); // everything but the submenu
  ~CMenuElm() { del(); }

  // Clears the state (submenu deleted) and names the element; the
  // description and the shortcuts stay.
  CMenuElm& create(const Str& name, void (*func)() = null);
  CMenuElm& create(const Str& name, void (*func)(Ptr user), Ptr user);
  CMenuElm& del(); // deletes the submenu, clears the state; texts and shortcuts stay

  CMenuElm& display(const Str& text) { if (text.is()) _display = text; return *this; }
  CMenuElm& desc(const Str& text) { _desc = text; return *this; }
  CMenuElm& flag(Byte f) { _flag = f; return *this; }
  CMenuElm& kbsc(const KbSc& k) { _kbsc = k; return *this; }
  CMenuElm& kbsc2(const KbSc& k) { _kbsc2 = k; return *this; }
  CMenuElm& setOn(Bool state) { on = state; return *this; }
  const Str&  display() const { return _display; }
  const Str&  desc() const { return _desc; }
  Byte        flag() const { return _flag; }
  const KbSc& kbsc() const { return _kbsc; }
  const KbSc& kbsc2() const { return _kbsc2; }

  // Choosing it runs it (rather than only opening its submenu).
  Bool hasAction() const { return (_flag & CMENU_TOGGLE) || func || funcUser; }
};

// A tree node: an element followed by its children; destroying a node
// destroys its subtree first.
template <typename T> struct Node : T {
  Memx<Node<T>> children{32};

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() { children.del(); }

  Node& New() { return children.New(); } // an empty child at the end
};
// Appends a child named `name` and returns its element.
CMenuElm& operator+=(Node<CMenuElm>& node, const Str& name);

struct CMenu : GuiObj {
  Flt    margin = 0;   // between the outer rectangle and the list
  Rect   clientRect{0, 0, 0, 0};
  _List  list;
  Bool   kbMode = false; // driven by keys: submenus open only on request
  GuiObj* kb = null;     // the list, or the open submenu
  GuiObj* owner = null;  // the combo box or menu bar owning the menu, else null
  Ptr    user = null;
  void (*_func)(const Str& path, Ptr user) = null;

  CMenu() : GuiObj() {}
  ~CMenu() override;

  CMenu& create();
  CMenu& create(Node<CMenuElm>& node, Bool hideCheck = false);
  CMenu& create(const CMenu& src);
  void   copyCreate(const GuiObj& src) override { create(static_cast<const CMenu&>(src)); }
  GuiObj& del() override;
  // The stored form is the base's alone; loading makes an empty menu of it.
  Bool    load(File& f) override;

  // Builds the elements from the node's children (the node itself is not shown).
  CMenu& setData(Node<CMenuElm>& node, Bool hideCheck = false);
  // Lists an outside container instead of own elements (set the columns first).
  CMenu& setData(_Memc& data, const Bool* visible = null, Bool keep = false);
  CMenu& setData(_Memb& data, const Bool* visible = null, Bool keep = false);
  CMenu& setData(_Memx& data, const Bool* visible = null, Bool keep = false);
  CMenu& setData(_Meml& data, const Bool* visible = null, Bool keep = false);
  CMenu& setColumns(const ListColumn* columns, Int n, Bool hidden = false);

  CMenu& func(void (*f)(const Str& path, Ptr user), Ptr user = null);

  Int             elms() const { return _elms.elms(); }
  CMenuElm&       elm(Int i) { return _elms[i]; }
  const CMenuElm& elm(Int i) const { return _elms[i]; }
  // The element a path names ("A/B" or "A\B"), else null.
  CMenuElm* find(const Str& path);

  // Sets the check state of the element at the path; unless quiet, a change
  // queues its callbacks. The menu callback is not called.
  CMenu& operator()(const Str& path, Bool on, Bool quiet = false);
  Bool   operator()(const Str& path) const; // its check state; false when missing
  Bool   exists(const Str& path) const;

  // Runs the shortcut search of this menu and, when the nearest menu bar
  // asks for it, of the menus of the combo boxes and bars around it. False
  // when this menu died during a callback.
  Bool shortcuts();

  GuiObj& setRect(const Rect& r) override;
  GuiObj& move(const Vec2& d) override;
  GuiObj& pos(const Vec2& p) override;
  GuiObj& size(const Vec2& s) override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
  void    testMouse(const GuiPC& gpc) override;
  GuiObj** kbSlot() override { return &kb; }
  void     kbSlotReset() override { kb = &list; }
  GuiObj*  menuOwner() const override { return owner; }
  Vec2     clientSize() const override { return clientRect.max - clientRect.min; }
  using GuiObj::pos;
  using GuiObj::size;

 private:
  Mems<CMenuElm>      _elms;
  CMenuLife*          _life = new CMenuLife; // ends when del() runs or the menu is destroyed
  UInt                _version = 0; // changes whenever the elements are rebuilt

  GuiPC childPC(const GuiPC& gpc) const;
  // Chooses the element at a visible position; true when a submenu opened
  // (false also when the menu died in a callback).
  Bool  choose(Int order, Bool touch, Bool right, const Vec2* point);
  Bool  run(Int elm); // false when this menu died in the callback
  void  openSub(Int elm, Int order, Bool touch, Bool right, const Vec2* point);
  void  placeSub(CMenu& sub, Int order);
  Flt   rowOffset(Int order) const;
  void  updateSubs();
  void  updateWheel();
  void  activeInput();
  void  closeChain();
  Str   path(Int elm) const;
  void  callFunc(const Str& path); // the menu callback of the nearest menu that has one
  Bool  searchShortcuts();         // false when this menu died in a callback
  const CMenuElm* findConst(const Str& path) const;
  CMenuAlive alive() const { return CMenuAlive(_life); }
  void       endLife(); // tells every holder the menu is gone
};
} // namespace MV

namespace MV {
inline CMenu& GuiObj::asCMenu() { return static_cast<CMenu&>(*this); }
inline const CMenu& GuiObj::asCMenu() const { return static_cast<const CMenu&>(*this); }
// The rows the menu's list shows (outside data counted, hidden elements not).
inline Int Elms(const CMenu& menu) { return menu.list.elms(); }
} // namespace MV
