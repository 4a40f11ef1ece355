/*
 * Turns the children of a node tree into a row of names, each with a drop-down context menu that
 * is attached to the desktop instead of to the bar. Each update picks the lit element from a
 * pending request, the pointer or the menu already open, opens its menu if a click, a request or
 * an open neighbour allows it, and then works out again from the GUI's active context menu which
 * element is open. Keyboard stepping only leaves an index in request for the next update to act
 * on. Path calls peel off the first name and hand the rest to that element's menu.
 */
#include "gui/menu_bar.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"

namespace MV {
static constexpr Int  KBF_ALT = 0x12;         // Alt as a function key
static constexpr Int  KB_PROCESS_KEY = 0xE5;  // the input method's key: it cancels Alt access too
static const Color    LIT_COLOR(128, 176, 255, 112);

// The first name of a path and what follows its separator.
static void SplitPath(const Str& path, Str& first, Str& rest) {
  Int at = 0;
  first = MenuPathName(path, at);
  rest = path;
  rest.remove(0, at);
}

// --- life -------------------------------------------------------------------------------------------
GuiObj& Menu::del() {
  _elms.del(); // each menu leaves the desktop
  flags = 0;
  litColor = Color(0, 0, 0, 0);
  altArmed = false;
  lit = open = request = -1; // none: a deleted bar shows nothing lit or open
  return GuiObj::del();
}

// Only the direct children of node become elements; whatever lies below a child goes to that
// element's menu through setData.
Menu& Menu::create(Node<CMenuElm>& node) {
  del();
  _type = GO_MENU;
  // The array gets its full size before the loop, so it is not resized once menus have been
  // attached to the desktop.
  _elms.setNum(node.children.elms());
  for (Int i = 0; i < _elms.elms(); i++) {
    Node<CMenuElm>& child = node.children[i];
    Elm&            e = _elms[i];
    e.name = child.name;
    e.display = child.display();
    e.menu.create();
    e.menu.setData(child, false);
    if (GuiObj* d = Gui.desktop()) *d += e.menu;
    e.menu.owner = this;
  }
  lit = request = open = -1;
  litColor = LIT_COLOR;
  layout();
  return *this;
}

void Menu::layout() {
  TextDS    ds = Gui.textStyles[1];
  Flt       x = 0;
  for (Int i = 0; i < _elms.elms(); i++) {
    Elm& e = _elms[i];
    e.x = x;
    e.width = ds.textWidth(e.display()) + 0.8f * ds.scale.y;
    if (!e.hidden) x += e.width;
  }
}

void Menu::parentRectChanged() {
  GuiObj* p = parent();
  if (!p) return;
  const Flt h = Gui.textStyles[1].scale.y;
  if (p->is(GO_DESKTOP)) rect = Rect(-D.w(), D.h() - h, D.w(), D.h());
  else rect = Rect(0, -h, p->clientSize().x, 0);
}

// --- paths ------------------------------------------------------------------------------------------
Int Menu::find(const Str& name) const {
  if (!name.is()) return -1;
  for (Int i = _elms.elms() - 1; i >= 0; i--)
    if (MenuNameMatches(_elms[i].name, name)) return i;
  return -1;
}

Menu& Menu::operator()(const Str& path, Bool on, Bool quiet) {
  Str first, rest;
  SplitPath(path, first, rest);
  const Int i = find(first);
  if (i >= 0) _elms[i].menu(rest, on, quiet);
  return *this;
}

Bool Menu::operator()(const Str& path) const {
  Str first, rest;
  SplitPath(path, first, rest);
  const Int i = find(first);
  return i >= 0 && _elms[i].menu(rest);
}

Bool Menu::exists(const Str& path) const {
  Str first, rest;
  SplitPath(path, first, rest);
  const Int i = find(first);
  // A path of one name is answered by the element alone; only a longer one asks the menu.
  return i >= 0 && (!rest.is() || _elms[i].menu.exists(rest));
}

Menu& Menu::setCommand(const Str& name, Bool visible, Bool enabled) {
  Str first, rest;
  SplitPath(name, first, rest);
  if (first.length() != name.length()) return *this; // a path of more than one name
  const Int i = find(first);
  if (i < 0) return *this;
  Elm& e = _elms[i];
  // Both flags are stored in the opposite sense, so equality here means the state differs from the
  // wanted one.
  if (enabled == e.menu.disabled()) e.menu.disabled(!enabled);
  if (visible == e.hidden) {
    e.hidden = !visible;
    if (e.menu.contains(Gui.cmenu())) activate(); // its open menu closes
    layout();
  }
  return *this;
}

Bool Menu::menuStep(Int dir) {
  const Int n = _elms.elms();
  if (!n) return false;
  // With nothing lit the walk starts just outside the row, so the first candidate is 0 going
  // forward and n - 1 going back.
  const Int from = ListIndexOK(lit, n) ? lit : dir > 0 ? -1 : n;
  for (Int k = 1; k <= n; k++) {
    // The remainder of a negative number is negative in C++, hence the second step: with n = 4,
    // from = 0 and dir = -1, -1 becomes 3. At k = n the walk reaches the lit element itself.
    const Int i = (((from + (dir > 0 ? k : -k)) % n) + n) % n;
    if (!_elms[i].hidden && !_elms[i].menu.disabled()) {
      request = i;
      return true;
    }
  }
  return false;
}

// --- frame ------------------------------------------------------------------------------------------
Int Menu::elmAt(const Rect& bar, const Vec2& p) const {
  for (Int i = _elms.elms() - 1; i >= 0; i--) {
    const Elm& e = _elms[i];
    if (e.hidden || e.menu.disabled()) continue;
    if (Cuts(p, Rect(bar.min.x + e.x, bar.min.y, bar.min.x + e.x + e.width, bar.max.y))) return i;
  }
  return -1;
}

void Menu::openMenu(Int i, Bool pointer) {
  Elm&       e = _elms[i];
  const Vec2 p = screenPos();
  // Opened by pointer, the menu starts with no entry selected; opened by keys, with its first one
  // if it has any.
  e.menu.list.cur = pointer ? -1 : e.menu.list.elms() > 0 ? 0 : -1;
  e.menu.pos(Vec2(p.x + e.x - e.menu.margin, p.y - size().y));
  e.menu.activate();
}

void Menu::update(const GuiPC& gpc) {
  if (disabled() || gpc.disabled) return;
  const Bool moved = Ms.dc().x || Ms.dc().y; // the cursor changed place this frame
  // 1. Alt access.
  if (Kb.bp(KB_LALT) && !hidden() && first(GO_WINDOW) == Gui.menuWindow) {
    // The press only arms; the release acts, so Alt used in a combination does not open the bar.
    altArmed = true;
  } else if (altArmed) {
    // Alt itself may be reported as the function key and has to be excluded, or it would disarm
    // its own press.
    const Bool other = Kb.c() || (Kb.f() && Kb.f() != KBF_ALT) || Kb.ctrl() || Kb.shift() || Kb.win() ||
                       Kb.b(KB_PROCESS_KEY) || Kb.bp(KB_PROCESS_KEY) || Ms.state(0) || Ms.state(1) ||
                       Ms.state(2) || moved;
    if (other) {
      altArmed = false;
    } else if (Kb.br(KB_LALT)) {
      altArmed = false;
      if (lit < 0) {
        for (Int i = 0; i < _elms.elms(); i++)
          if (!_elms[i].hidden) {
            request = i;
            break;
          }
      } else {
        activate(); // closes the open menu
      }
    }
  }
  // 2. The lit element.
  const Rect bar = rect + gpc.offset;
  if (request >= 0) {
    lit = request;
  } else if (Gui.ms() == this && (moved || open < 0)) {
    // While a menu is open a resting cursor is ignored, otherwise it would take the highlight back
    // from a menu reached by keys.
    lit = elmAt(bar, Ms.pos());
    if (lit < 0) lit = open;
  } else {
    lit = open;
  }
  // 3. Opening the lit element's menu.
  if (ListIndexOK(lit, _elms.elms()) && lit != open && (Ms.bp(0) || open >= 0 || request >= 0)) {
    const Bool mouse = Ms.bp(0);
    openMenu(lit, mouse);
    // The press is used up here so that code running later in the frame does not act on it again.
    if (mouse) Ms.eat(0);
  }
  // 4. Touches on the bar.
  for (Int t = Touches.elms() - 1; t >= 0; t--) {
    const Touch& touch = Touches[t];
    if (touch.guiObj() != this) continue;
    const Int i = elmAt(bar, touch.pos());
    if (i < 0) continue;
    if (touch.pd() && i == open) activate();
    else if (touch.pd() || open >= 0) openMenu(i, true);
  }
  // 5. What is open now.
  request = open = -1;
  // Looked up afresh instead of remembered, so a menu closed elsewhere is noticed. The request was
  // cleared just above and thus lasts for one completed update.
  if (GuiObj* c = Gui.cmenu())
    for (Int i = _elms.elms() - 1; i >= 0; i--)
      if (_elms[i].menu.contains(c)) {
        open = i;
        break;
      }
}

void Menu::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect r = rect + gpc.offset;
  if (const Image* img = Gui.image_menu()) img->draw(r);
  TextDS ds = Gui.textStyles[1];
  ds.align.set(0, -1);
  ds.scale.set(r.h() * 0.9f, r.h() * 0.9f);
  for (Int i = 0; i < _elms.elms(); i++) {
    const Elm& e = _elms[i];
    if (e.hidden) continue;
    if (i == lit) DisplayDraw::rect(litColor, Rect(r.min.x + e.x, r.min.y, r.min.x + e.x + e.width, r.max.y));
    DisplayDraw::text(ds, r.min.x + e.x + e.width / 2, r.max.y, e.display());
  }
}

// --- stored form: the base's block only; the owner builds the elements ---------------------------------
Bool Menu::save(File& f) const { return GuiObj::save(f); }

Bool Menu::load(File& f) {
  del();
  if (!GuiObj::load(f)) {
    del();
    return false;
  }
  _type = GO_MENU;
  return true;
}
} // namespace MV
