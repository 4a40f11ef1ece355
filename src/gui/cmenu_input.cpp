// Context menu input: the frame update (wheel, mode and focus, choosing by
// click, touch, Enter and Right, closing, submenu placement, shortcuts),
// running an element and the menu-wide path callback.
//
// Callbacks run by the menu may rebuild or delete any menu. Every call goes
// through a copy of the liveness token of the menu that makes it; when the
// token reads false afterwards, nothing of that menu is touched again, and
// loops over elements stop when the elements were rebuilt.
//
// Sections: context · running · choosing · submenus · shortcuts · update.
#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "graphics/display.h"
#include "gui/cmenu.h"
#include "gui/gui.h"

namespace MV {
static constexpr Flt  SUB_FIT_EPS = 0.000035f; // tolerance of the submenu side test

// --- context -------------------------------------------------------------------------------
// Menus draw and hit-test in screen space: the parent's offset and clip
// do not apply.
GuiPC CMenu::childPC(const GuiPC& gpc) const {
  GuiPC pc(gpc, hidden(), disabled() || (owner && owner->disabled()));
  pc.offset.set(clientRect.min.x, clientRect.max.y);
  pc.clip = clientRect;
  pc.client = clientRect;
  return pc;
}

// --- running -------------------------------------------------------------------------------
Str CMenu::path(Int elm) const {
  Str          p = _elms[elm].name;
  const CMenu* m = this;
  while (Is(m->parent(), GO_CMENU)) {
    const CMenu& up = m->parent()->asCMenu();
    for (Int i = 0; i < up._elms.elms(); i++)
      if (up._elms[i].menu == m) {
        p = up._elms[i].name + u"\\" + p;
        break;
      }
    m = &up;
  }
  return p;
}

void CMenu::callFunc(const Str& p) {
  for (GuiObj* o = this; Is(o, GO_CMENU); o = o->parent()) {
    CMenu& m = o->asCMenu();
    if (!m._func) continue;
    void (*f)(const Str&, Ptr) = m._func;
    const Ptr u = m.user;
    f(p, u); // may delete any menu: callers hold a token
    return;
  }
}

Bool CMenu::run(Int elm) {
  CMenuElm& e = _elms[elm];
  if (e._flag & CMENU_TOGGLE) e.on = !e.on;
  if (e.func) Gui.addFuncCall(e.func);
  if (e.funcUser) Gui.addFuncCall(e.funcUser, e.user);
  const Str                   p = path(elm);
  const CMenuAlive alive = this->alive();
  callFunc(p);
  return *alive;
}

void CMenu::closeChain() {
  GuiObj* top = this;
  while (Is(top->parent(), GO_CMENU)) top = top->parent();
  top->deactivate();
}

// --- choosing ------------------------------------------------------------------------------
// Returns whether a submenu was opened (false also when the menu died).
Bool CMenu::choose(Int order, Bool touch, Bool right, const Vec2* point) {
  if (!ListIndexOK(order, list.elms())) return false;
  if (!_elms.elms()) { // outside data: the text of the first column
    const ListColumn* c = list.column(0);
    const Str         text = c ? c->md.asText(list.orderToData(order), c->precision) : Str();
    const CMenuAlive alive = this->alive();
    callFunc(text);
    if (*alive) closeChain();
    return false;
  }
  const Int elm = list.orderToElm(order);
  if (!ListIndexOK(elm, _elms.elms())) return false;
  const CMenuElm& e = _elms[elm];
  if (e.disabled) return false;
  const Bool open = (e._flag & CMENU_OPEN_ONLY) || right || (e.menu && (touch || !e.hasAction()));
  if (open) {
    if (!e.menu) return false;
    openSub(elm, order, touch, right, point);
    return true;
  }
  const Bool toggle = e._flag & CMENU_TOGGLE;
  if (!run(elm)) return false;
  if (!toggle && Gui.cmenu() == this) closeChain();
  return false;
}

// --- submenus ------------------------------------------------------------------------------
// How far below the top of the outer rectangle a visible row starts.
Flt CMenu::rowOffset(Int order) const {
  return Flt(order) * list.elmHeightZoomed + (list.headersShown() ? list.columnHeight() : 0);
}

void CMenu::openSub(Int elm, Int order, Bool touch, Bool right, const Vec2* point) {
  CMenu&    s = *_elms[elm].menu;
  const Flt x = point ? point->x - s.size().x * 0.5f : clientRect.max.x;
  s.pos(Vec2(x, rect.max.y - rowOffset(order)));
  s.activate();
  s.list.cur = s.list.elms() && !touch ? 0 : -1;
  if (right) s.kbMode = true;
  kbMode = false;
}

void CMenu::placeSub(CMenu& s, Int order) {
  const Flt y = rect.max.y - rowOffset(order);
  s.pos(Vec2(clientRect.max.x, y));
  if (s.rect.min.x < clientRect.max.x - SUB_FIT_EPS) { // the screen pushed it back over this menu
    const Flt left = clientRect.min.x - s.size().x;
    s.pos(Vec2(left, y));
    if (s.rect.min.x > left + SUB_FIT_EPS) s.pos(Vec2(clientRect.max.x, y)); // no room there either
  }
}

void CMenu::updateSubs() {
  const Bool moved = Ms.dc().x != 0 || Ms.dc().y != 0;
  for (Int i = _elms.elms(); --i >= 0;) {
    const CMenuElm& e = _elms[i];
    if (!e.menu || e.disabled) continue;
    CMenu&    s = *e.menu;
    const Int order = list.elmToOrder(i);
    if (Gui.cmenu() == this && moved && s.visible() && Gui.ms() && s.contains(Gui.ms())) s.activate();
    if (Gui.cmenu() && s.contains(Gui.cmenu())) list.cur = order;
    const Bool want = order >= 0 && list.cur == order && !kbMode;
    if (want && s.hidden()) {
      placeSub(s, order);
      s.show();
    } else if (!want && s.visible()) {
      s.hide();
    }
  }
}

// --- shortcuts -----------------------------------------------------------------------------
Bool CMenu::searchShortcuts() {
  if (disabled()) return true;
  const CMenuAlive alive = this->alive();
  const UInt                  version = _version;
  for (Int i = _elms.elms(); --i >= 0;) {
    const CMenuElm& e = _elms[i];
    if (e.disabled) continue;
    const KbSc* hit = e._kbsc.pd() ? &e._kbsc : e._kbsc2.pd() ? &e._kbsc2 : null;
    if (hit) {
      hit->eat();
      if (!run(i)) return false;
      if (_version != version) return true; // rebuilt: the old elements are gone
    }
    if (CMenu* s = _elms[i].menu) {
      const Bool ok = s->searchShortcuts();
      if (!*alive) return false;
      if (!ok || _version != version) return true;
    }
  }
  return true;
}

// The menus the extended search visits: around the nearest menu bar, each
// enabled combo box's and menu bar's menus, from the bar's grandparent up.
static void ExtendedTargets(GuiObj& bar, std::vector<CMenu*>& out) {
  GuiObj* a = bar.walkUp();
  a = a ? a->walkUp() : null;
  for (; a; a = a->walkUp())
    for (Int c = 0; c < a->childNum(); c++) {
      GuiObj* o = a->child(c);
      if (!o || o->disabled() || !(o->is(GO_COMBOBOX) || o->is(GO_MENU))) continue;
      for (Int m = 0; m < o->ownedMenuNum(); m++)
        if (CMenu* menu = o->ownedMenu(m)) out.push_back(menu);
    }
}

Bool CMenu::shortcuts() {
  const CMenuAlive alive = this->alive();
  searchShortcuts();
  if (!*alive) return false;
  GuiObj* bar = first(GO_MENU);
  if (!bar || !bar->menuShortcutsExtended()) return true;
  std::vector<CMenu*> targets;
  ExtendedTargets(*bar, targets);
  std::vector<CMenuAlive> tokens;
  tokens.reserve(targets.size());
  for (CMenu* m : targets) tokens.push_back(m->alive());
  // A callback may delete any of them: each is searched only while alive.
  for (size_t i = 0; i < targets.size(); i++)
    if (*tokens[i]) targets[i]->searchShortcuts();
  return *alive;
}

// --- update --------------------------------------------------------------------------------
void CMenu::updateWheel() {
  if (Gui.wheel() != this || !Ms.wheel()) return;
  const Vec2 d(0, -Flt(Ms.wheel()) * list.elmHeightZoomed);
  if (Cuts(Ms.pos(), clientRect + d)) move(d);
}

// Activation of the active menu: a left release over the menu, a touch
// released on it (the earliest in the list; over the mouse), Enter or Right.
void CMenu::activeInput() {
  const CMenuAlive alive = this->alive();
  Bool touch = false, mouse = false;
  Vec2 point(0, 0);
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].rs() && Touches[i].guiObj() && contains(Touches[i].guiObj())) {
      touch = true;
      point = Touches[i].pos();
      break;
    }
  if (!touch && Ms.br(0) && Gui.ms() && contains(Gui.ms())) mouse = true, point = Ms.pos();
  const Bool right = Kb.f() == KBF_RIGHT;
  if (touch || mouse || Kb.bp(KB_ENTER) || right) {
    Bool opened = false;
    if (ListIndexOK(list.cur, list.elms())) opened = choose(list.cur, touch, right, touch || mouse ? &point : null);
    if (*alive && right && !opened) {
      Kb.eat(KB_RIGHT);
      if (GuiObj* bar = first(GO_MENU)) bar->menuStep(1);
    }
    Ms.eat(0), Kb.eat(KB_ENTER), Kb.eat(KB_RIGHT);
    if (!*alive) return;
  } else if (Kb.f() == KBF_LEFT) {
    if (GuiObj* bar = first(GO_MENU))
      if (bar->menuStep(-1)) Kb.eat(KB_LEFT);
    if (!*alive) return;
  } else if (Ms.bp(1) || Kb.bp(KB_ESC) || Kb.bp(SCAN_NAV_BACK)) {
    closeChain();
    Kb.eat(KB_ESC), Kb.eat(SCAN_NAV_BACK), Ms.eat(1);
  }
  if (hidden()) list.cur = -1;
}

void CMenu::update(const GuiPC& gpc) {
  const CMenuAlive alive = this->alive();
  updateWheel();
  const GuiPC pc = childPC(gpc);
  list.update(pc);
  if (!pc.disabled) {
    if (!pc.hidden) {
      if (list.elms()) {
        const Bool moved = Ms.dc().x != 0 || Ms.dc().y != 0;
        if (moved) kbMode = false;
        if (Gui.cmenu() == this) {
          if (Kb.f()) kbMode = true;
        } else if (moved && Gui.ms() && list.contains(Gui.ms())) {
          activate(); // closes deeper submenus
        } else if (Kb.f() == KBF_LEFT && kb && Gui.cmenu() == kb) {
          const Int cur = list.cur;
          activate();
          list.cur = cur;
          Kb.eat(KB_LEFT);
          kbMode = true;
        }
      }
      if (Gui.cmenu() == this) {
        activeInput();
        if (!*alive) return;
      }
      updateSubs();
    }
    // Shortcuts work in hidden menus too, from the outermost menu of the
    // window holding the menu bar.
    if (!Is(parent(), GO_CMENU) && first(GO_WINDOW) == Gui.menuWindow)
      if (!shortcuts()) return;
  }
  const UInt version = _version;
  for (Int i = _elms.elms(); --i >= 0;)
    if (CMenu* s = _elms[i].menu) {
      s->update(pc);
      if (!*alive || _version != version) return;
    }
}
} // namespace MV
