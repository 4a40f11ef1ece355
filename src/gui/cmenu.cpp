// Context menu: elements and tree nodes, creation and copying, building
// from a node tree, outside data, paths and the rectangle operations.
// Input and choosing are in cmenu_input.cpp, drawing and hit tests in
// cmenu_draw.cpp.
//
// Sections: CMenuElm · Node · create and delete · building · paths ·
// rectangle.
#include "gui/cmenu.h"

#include "base/text_compare.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV {
// --- CMenuElm ------------------------------------------------------------------------------
CMenuElm& CMenuElm::operator=(const CMenuElm& src) {
  // Without this test del() would clear the very fields about to be copied.
  if (this == &src) return *this;
  del();
  name = src.name, _display = src._display;
  on = src.on, disabled = src.disabled;
  _flag = src._flag;
  user = src.user, func = src.func, funcUser = src.funcUser;
  _desc = src._desc;
  _kbsc = src._kbsc, _kbsc2 = src._kbsc2;
  return *this;
}

CMenuElm& CMenuElm::del() {
  if (CMenu* m = menu) {
    menu = null; // cleared first: the submenu's teardown may look at its holder
    delete m;
  }
  on = disabled = false;
  _flag = 0;
  user = null;
  func = null;
  funcUser = null;
  return *this;
}

CMenuElm& CMenuElm::create(const Str& text, void (*f)()) {
  del();
  name = _display = text;
  func = f;
  return *this;
}

CMenuElm& CMenuElm::create(const Str& text, void (*f)(Ptr), Ptr u) {
  del();
  name = _display = text;
  funcUser = f, user = u;
  return *this;
}

// --- Node ----------------------------------------------------------------------------------
CMenuElm& operator+=(Node<CMenuElm>& node, const Str& name) {
  Node<CMenuElm>& child = node.New();
  return child.create(name, null);
}

// --- create and delete ---------------------------------------------------------------------
CMenu::~CMenu() {
  // del() ends the current liveness record but allocates a fresh one for reuse, so the destructor
  // has to end that second record as well or it would leak.
  del();
  endLife();
  _life = null;
}

// The menu's own reference is the initial 1. With one CMenuAlive in flight refs is 2, drops to 1
// here, and that holder's destructor frees the record after seeing alive as false.
void CMenu::endLife() {
  _life->alive = false;
  if (!--_life->refs) delete _life;
}

GuiObj& CMenu::del() {
  // Anyone in the middle of a call into this menu sees it end here.
  endLife();
  _life = new CMenuLife;
  _version++;
  // The list goes before the elements because it may be showing their memory.
  list.del();
  _elms.del(); // and with them the submenus
  margin = 0;
  clientRect.zero();
  kbMode = false;
  kb = null;
  owner = null;
  user = null;
  _func = null;
  return GuiObj::del();
}

CMenu& CMenu::create() {
  del();
  _type = GO_CMENU;
  _hidden = true;
  kb = &list;
  margin = 0.01f;
  list.create();
  list._parent = this;
  const TextDS& ds = Gui.textStyles[2];
  list.textStyle = &Gui.textStyles[2];
  list.curMode = 1; // the cursor follows the mouse
  list.flags = (list.flags | LIST_CYCLIC) & ~UInt(LIST_SEARCHABLE);
  list.elmHeight(ds.scale.y);
  list.textSize(ds.scale.y, 0);
  return *this;
}

Bool CMenu::load(File& f) {
  create();
  if (!GuiObj::load(f)) {
    del();
    return false;
  }
  // The stored rectangle is the outer one: the client area lies inside the margin.
  clientRect = rect;
  clientRect.extend(-margin);
  return true;
}

CMenu& CMenu::create(Node<CMenuElm>& node, Bool hideCheck) {
  create();
  return setData(node, hideCheck);
}

CMenu& CMenu::create(const CMenu& src) {
  if (!copyWanted(src)) return *this;
  create();
  copyBase(src);
  user = src.user, _func = src._func;
  margin = src.margin;
  clientRect = src.clientRect;
  list.create(src.list);
  list._parent = this;
  _elms = src._elms; // every field but the submenus
  for (Int i = 0; i < _elms.elms(); i++)
    if (const CMenu* sm = src._elms[i].menu) {
      // Copying recurses through the submenus, so the two trees share none and either menu can be
      // deleted first.
      CMenu* m = new CMenu;
      m->create(*sm);
      m->_parent = this;
      _elms[i].menu = m;
    }
  if (_elms.elms()) {
    // the copied list shows this menu's own elements, with the same rows
    Mems<Bool> visible;
    visible.setNum(_elms.elms());
    for (Int i = 0; i < _elms.elms(); i++) visible[i] = !(_elms[i]._flag & CMENU_HIDDEN);
    // The cursor is saved and put back around the rebinding, so the copy keeps the source's cursor
    // whatever _setData does to it.
    const Int cur = list.cur;
    list._setData(_elms.data(), _elms.elms(), Int(sizeof(CMenuElm)), visible.data(), true);
    list.cur = cur;
  }
  return *this;
}

CMenu& CMenu::func(void (*f)(const Str& path, Ptr u), Ptr u) {
  _func = f, user = u;
  return *this;
}

// --- building ------------------------------------------------------------------------------
CMenu& CMenu::setData(Node<CMenuElm>& node, Bool hideCheck) {
  _version++;
  // The list is detached first, since the elements it may point to are destroyed next.
  list.clear();
  const Int n = node.children.elms();
  _elms.del();
  // The array gets its full size at once: the list is later handed its raw address, so it must not
  // be resized while the list shows it.
  _elms.setNum(n);
  Mems<Bool> visible;
  visible.setNum(n);
  Bool any_sub = false;
  for (Int i = 0; i < n; i++) {
    Node<CMenuElm>& child = node.children[i];
    CMenuElm&       e = _elms[i];
    // Only the element part of the node is copied; its children become a separate submenu below.
    e = child;
    // An element without a name cannot be chosen, and findConst cannot reach it by path either.
    e.disabled |= !e.name.is();
    visible[i] = !(e._flag & CMENU_HIDDEN);
    if (child.children.elms()) {
      CMenu* m = new CMenu;
      // create() has to come before setData, which measures with the text style and size that
      // create() gives the list.
      m->create();
      m->setData(child, hideCheck);
      m->_parent = this;
      e.menu = m;
      any_sub = true;
    }
  }

  // Measure with the list's style at its base text size.
  TextDS    ds = list.textStyle ? *list.textStyle : Gui.textStyles[2];
  const Flt s = list.textSizeBase();
  ds.scale.set(s, s);
  Flt kb_w = 0, name_w = 0;
  for (Int i = 0; i < n; i++) {
    // Hidden elements do not widen the columns.
    if (!visible[i]) continue;
    const CMenuElm& e = _elms[i];
    if (e._kbsc.is()) kb_w = Max(kb_w, ds.textWidth(e._kbsc.asText()()));
    name_w = Max(name_w, ds.textWidth(e._display()));
  }

  // Widths are the widest text plus padding by text size s. With s 0.05, names 0.2 and shortcuts
  // 0.1 wide, the columns get 0.25 and 0.125; with no shortcuts the name column gets 0.225 and the
  // shortcut column is hidden. The visibility calls below use positions in this array, so
  // reordering it means changing them too.
  ListColumn cols[4] = {
      ListColumn(&CMenuElm::on, 0.05f, u"on"),
      ListColumn(&CMenuElm::_display, kb_w ? name_w + s : name_w + s * 0.5f, u"name"),
      ListColumn(&CMenuElm::_kbsc, kb_w + s * 0.5f, u"kbsc"),
      ListColumn(&CMenuElm::menu, 0.05f, u"cmenu"),
  };
  list.setColumns(cols, 4, true);
  list.columnVisible(0, !hideCheck);
  list.columnVisible(2, kb_w != 0);
  list.columnVisible(3, any_sub);
  list.setElmDesc(ListColumn::MemberOffset(&CMenuElm::_desc), false);
  list._setData(_elms.data(), n, Int(sizeof(CMenuElm)), visible.data(), false);
  list.parentRectChanged(); // the list sizes this menu to its content
  return *this;
}

CMenu& CMenu::setColumns(const ListColumn* columns, Int n, Bool hidden) {
  _version++;
  list.clear();
  // The menu's own elements go, submenus included, as the new columns are meant for an outside
  // container.
  _elms.del();
  list.setColumns(columns, n, hidden);
  return *this;
}

CMenu& CMenu::setData(_Memc& data, const Bool* visible, Bool keep) {
  list.setData(data, visible, keep);
  return *this;
}
CMenu& CMenu::setData(_Memb& data, const Bool* visible, Bool keep) {
  list.setData(data, visible, keep);
  return *this;
}
CMenu& CMenu::setData(_Memx& data, const Bool* visible, Bool keep) {
  list.setData(data, visible, keep);
  return *this;
}
CMenu& CMenu::setData(_Meml& data, const Bool* visible, Bool keep) {
  list.setData(data, visible, keep);
  return *this;
}

// --- paths ---------------------------------------------------------------------------------
Str MenuPathName(const Str& path, Int& at) {
  // For "Edit\Copy" the first call returns "Edit" and moves at from 0 to 5; the second returns
  // "Copy" and leaves at on 9, the path's length, which tells findConst that the path is used up.
  Str name;
  const Int n = path.length();
  Int       i = at;
  // Characters past the limit are dropped but still stepped over, so at lands behind the separator
  // even after an overlong name.
  for (; i < n && path[i] != u'/' && path[i] != u'\\'; i++)
    if (name.length() < MENU_NAME_MAX) name += path[i];
  at = i < n ? i + 1 : i;
  return name;
}

Bool MenuNameMatches(const Str& element, const Str& wanted) {
  // The wanted name was already cut by MenuPathName, so a 300-character element name has to be cut
  // to 259 as well before the two can be equal.
  if (element.length() <= MENU_NAME_MAX) return Equal(element(), wanted());
  Str cut = element;
  cut.clip(MENU_NAME_MAX);
  return Equal(cut(), wanted());
}

const CMenuElm* CMenu::findConst(const Str& path) const {
  const CMenu* m = this;
  Int          at = 0;
  for (;;) {
    const Str name = MenuPathName(path, at);
    if (!name.is()) return null; // an empty name finds nothing
    const CMenuElm* found = null;
    for (Int i = m->_elms.elms(); --i >= 0;) // the last of equal names wins
      if (MenuNameMatches(m->_elms[i].name, name)) {
        found = &m->_elms[i];
        break;
      }
    if (!found) return null;
    // One trailing separator is accepted: "A/" ends here with A, while "/A" and "A//B" fail on
    // their empty name.
    if (at >= path.length()) return found;
    if (!found->menu) return null; // the path goes below an element without a submenu
    m = found->menu;
  }
}

CMenuElm* CMenu::find(const Str& path) { return const_cast<CMenuElm*>(findConst(path)); }

CMenu& CMenu::operator()(const Str& path, Bool on, Bool quiet) {
  CMenuElm* e = find(path);
  // A missing path and an unchanged state both end here, so callbacks are queued for real changes
  // alone.
  if (!e || e->on == on) return *this;
  e->on = on;
  if (!quiet) {
    if (e->func) Gui.addFuncCall(e->func);
    if (e->funcUser) Gui.addFuncCall(e->funcUser, e->user);
  }
  return *this;
}

Bool CMenu::operator()(const Str& path) const {
  const CMenuElm* e = findConst(path);
  return e && e->on;
}

Bool CMenu::exists(const Str& path) const { return findConst(path) != null; }

// --- rectangle -----------------------------------------------------------------------------
GuiObj& CMenu::setRect(const Rect& r) {
  // The argument is the client area, not the outer rectangle; rect is derived from it, and the two
  // must stay exactly one margin apart.
  clientRect = r;
  rect = r;
  rect.extend(margin);
  return *this;
}

GuiObj& CMenu::move(const Vec2& d) {
  clientRect += d;
  rect += d;
  return *this;
}

GuiObj& CMenu::size(const Vec2& s) {
  // The top left corner stays put and y grows upwards. A client corner at (0.1, 0.5) with size
  // (0.3, 0.2) gives x 0.1 to 0.4 and y 0.3 to 0.5; negative sizes count as zero.
  const Vec2 tl(clientRect.min.x, clientRect.max.y);
  return setRect(Rect(tl.x, tl.y - Max(0.0f, s.y), tl.x + Max(0.0f, s.x), tl.y));
}

GuiObj& CMenu::pos(const Vec2& p) {
  // Puts the outer rectangle's top left corner at p, then pulls the menu back onto the screen.
  // With D.w() 1, a menu 0.5 wide placed at x 0.8 reaches 1.3 and is moved left by 0.3.
  move(Vec2(p.x - rect.min.x, p.y - rect.max.y));
  Vec2 d(0, 0);
  if (rect.max.x > D.w()) d.x = D.w() - rect.max.x;
  if (rect.min.y < -D.h()) d.y = -D.h() - rect.min.y;
  move(d);
  // The left and top edges are corrected last so that they win: a menu larger than the screen
  // keeps its top left corner in view and overflows at the right and bottom.
  d.zero();
  if (rect.min.x < -D.w()) d.x = -D.w() - rect.min.x;
  if (rect.max.y > D.h()) d.y = D.h() - rect.max.y;
  move(d);
  return *this;
}
} // namespace MV
