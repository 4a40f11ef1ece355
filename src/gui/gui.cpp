#include "gui/gui.h"

#include "application/frame_hooks.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"

namespace MV {
GUI Gui;

CChar* GuiObjTypeName(GUI_OBJ_TYPE type) {
  static CChar* const names[] = {u"Button",   u"CheckBox",    u"ComboBox", u"Context Menu", u"Custom",   u"Desktop",
                                 u"Image",    u"List",        u"Menu",     u"ProgressBar",  u"Region",   u"SlideBar",
                                 u"Slider",   u"Tabs",        u"Text",     u"TextBox",      u"TextLine", u"Viewport",
                                 u"Window"};
  return type >= GO_BUTTON && type <= GO_WINDOW ? names[type - GO_BUTTON] : null;
}

GuiObj& GuiObj::add(GuiObj& child) {
  child.parent = this;
  children.New() = &child;
  return *this;
}

GuiObj* GuiObj::atPos(const Vec2& pos) {
  if (!visible || !Cuts(pos, rect)) return null;
  for (Int i = children.elms() - 1; i >= 0; i--)
    if (GuiObj* o = children[i]->atPos(pos)) return o;
  return this;
}

GuiObj* GUI::objAtPos(const Vec2& pos) const {
  for (Int i = desktops.elms() - 1; i >= 0; i--)
    if (GuiObj* o = desktops[i]->atPos(pos)) return o;
  return null;
}

void GuiWindow::flash() const { WindowFlash(App.hwnd()); }

void GUI::drawDrag() const {
  const Image* image = dragImage();
  if (!image || !image->is() || !image->y()) return;
  // A small copy below and right of the cursor, in the image's proportions.
  const Flt h = 0.1f, w = h * image->x() / image->y();
  image->draw(Rect(dragPos.x + 0.02f, dragPos.y - 0.02f - h, dragPos.x + 0.02f + w, dragPos.y - 0.02f));
}

void GUI::createSkin() {}
void GUI::del() {
  skinShadow = ImagePtr();
  dragImage = ImagePtr();
}

static void MoveWithScreen(GuiObj& o, Flt dx, Flt dy) {
  for (Int i = 0; i < o.children.elms(); i++) {
    GuiObj& c = *o.children[i];
    Vec2    d(c.anchorRight ? dx : 0, c.anchorBottom ? -dy : 0);
    c.rect.min += d;
    c.rect.max += d;
    MoveWithScreen(c, d.x, -d.y);
  }
}

void GUI::screenChanged(Flt old_w, Flt old_h) {
  const Flt dx = D.w() - old_w, dy = D.h() - old_h;
  for (Int i = 0; i < desktops.elms(); i++) {
    GuiObj& d = *desktops[i];
    d.rect.set(-D.w(), -D.h(), D.w(), D.h());
    MoveWithScreen(d, dx, dy);
  }
}

void GUI::addFuncCall(void (*func)(Ptr user), Ptr user) {
  if (!func) return;
  CritSectLock lock(_funcLock);
  _funcCalls.New() = FuncCall{func, user};
}

void GUI::runFuncCalls() {
  Memc<FuncCall> calls;
  {
    CritSectLock lock(_funcLock);
    for (Int i = 0; i < _funcCalls.elms(); i++) calls.New() = _funcCalls[i];
    _funcCalls.clear();
  }
  for (Int i = 0; i < calls.elms(); i++) calls[i].func(calls[i].user);
}

static Bool RegisterGuiHooks() {
  AppHooks.guiDrawDrag = [] { Gui.drawDrag(); };
  AppHooks.guiWindowFlash = [] { Gui.window().flash(); };
  GraphicsDisplayHooks.guiCreate = [] { Gui.createSkin(); };
  GraphicsDisplayHooks.guiDel = [] { Gui.del(); };
  GraphicsDisplayHooks.guiScreenChanged = [](Flt old_w, Flt old_h) { Gui.screenChanged(old_w, old_h); };
  DisplayDraw::SkinShadow = []() -> const Image* { return Gui.skinShadow(); };
  return true;
}
[[maybe_unused]] static const Bool GuiHooksRegistered = RegisterGuiHooks();
} // namespace MV
