// The GUI manager's frame update: the mouse test, the object the mouse
// works with, activation by a push, Tab navigation, the desktops, the
// queued calls, message boxes, the tool-tip timer and drag and drop.
#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/time.h"
#include "gui/gui.h"
#include "gui/msg_box.h"

namespace MV {
static constexpr Int   KB_TAB_FUNC = 9;    // Tab as a function key
static constexpr Int   KB_TAB_KEY = 0x0F;  // Tab's scan code
static constexpr Flt   DRAG_DELAY = 0.18f; // a drag shorter than this drops nothing
static constexpr Flt   DRAG_MOVE = 0.0001f;

void GUI::testMouse() {
  if (!Ms.visible() || !_desktop) return;
  if (!App.active() && WindowMouse() != App.hwnd()) return;
  _desktop->asDesktop().testMouse();
}

void GUI::update() {
  const Flt start = Time.curTime();
  CritSectLock l(lock);
  _msLit = _wheel = null;
  testMouse();

  // ms follows msLit only while no button is held, so a press keeps the
  // object it began on until every button is up.
  const Bool held = Ms.b(0) || Ms.br(0) || Ms.b(1) || Ms.b(2) || Ms.b(3) || Ms.b(4);
  if (!held) _ms = _msLit;

  if (App.active()) {
    if (_msLit && (Ms.bp(0) || Ms.bp(1) || Ms.bp(2) || Ms.bp(3) || Ms.bp(4))) _msLit->activate();
    for (Int i = Touches.elms() - 1; i >= 0; i--)
      if (Touches[i].pd() && Touches[i].guiObj()) Touches[i].guiObj()->activate();
    if (Kb.f() == KB_TAB_FUNC && tabSwitch()) Kb.eat(KB_TAB_KEY);
  }

  windowLit = _msLit ? _msLit->first(GO_WINDOW) : null;

  // Desktops by index: an update may add one.
  for (Int i = 0; i < desktops.elms(); i++) desktops[i].update();

  runFuncCalls();

  MsgBoxesUpdate();

  updateDesc();
  updateDrag();

  _updateTime = Time.curTime() - start;
}

void GUI::updateDesc() {
  if (_ms != descObj) {
    descObj = _ms;
    descTime = 0;
  } else if (Ms.d().x || Ms.d().y || Ms.b(0) || Ms.b(1)) {
    descTime = 0;
  } else {
    descTime += Time.ad();
  }
}

void GUI::updateDrag() {
  if (!dragging) return;
  if (Ms.bp(1)) {
    dragging = false;
    return;
  }
  if (Ms.b(0)) {
    if (Dist(Ms.pos(), dragPos) >= DRAG_MOVE) dragMoved = true;
    return;
  }
  if (dragMoved && Time.appTime() >= dragTime + DRAG_DELAY && _msLit) {
    if (dragName.is() && GuiHooks.dropElement) GuiHooks.dropElement(dragName);
    if (dragFunc) dragFunc(dragUser);
  }
  if (!_cmenu && _msLit) _msLit->activate();
  dragging = false;
}

// --- drag and drop -------------------------------------------------------------------------
void GUI::drag(void (*func)(Ptr user), Ptr user) {
  dragging = func != null;
  if (!dragging) return;
  dragMoved = false;
  dragTime = Time.appTime();
  dragPos = Ms.pos();
  dragName.del();
  dragFunc = func;
  dragUser = user;
}

void GUI::drag(const Str& name) {
  dragging = name.is();
  if (!dragging) return;
  dragMoved = false;
  dragTime = Time.appTime();
  dragPos = Ms.pos();
  dragName = name;
  dragFunc = null;
}

Bool GUI::dragActive() const { return dragging && dragMoved && Time.appTime() >= dragTime + DRAG_DELAY; }

// --- Tab navigation ------------------------------------------------------------------------
Bool GUI::tabSwitch() {
  if (Kb.alt() || !_kb || !_kb->parent()) return false;
  GuiObj* o = _kb;
  GuiObj* p = o->parent();
  switch (o->type()) {
    case GO_CMENU:
    case GO_CUSTOM:
    case GO_DESKTOP:
    case GO_REGION:
    case GO_TEXTBOX:
    case GO_VIEWPORT:
    case GO_WINDOW: return false;
    case GO_LIST: // the list's holder takes part instead
      if (!p->is(GO_CMENU) && p->parent()) o = p, p = p->parent();
      break;
    case GO_TEXTLINE: // a combo box's text line: the combo box
      if (p->is(GO_COMBOBOX) && p->parent()) o = p, p = p->parent();
      break;
    default: break;
  }
  // A widget on a tab's page: its tab bar takes part (the selected page).
  if (p->is(GO_BUTTON) && p->children() && Is(p->parent(), GO_TABS)) p = p->parent();
  const Bool forward = !Kb.shift();
  switch (p->type()) {
    case GO_DESKTOP:
    case GO_REGION:
    case GO_WINDOW: {
      GuiObjChildren* c = p->children();
      return c && c->switchTab(o, forward);
    }
    case GO_TABS: {
      GuiObj*         tab = p->kbNext(); // the selected tab
      GuiObjChildren* c = tab ? tab->children() : null;
      return c && c->switchTab(o, forward);
    }
    default: return false;
  }
}
} // namespace MV
