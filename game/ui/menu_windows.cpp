/*
 * Looks up the menu's texts by number and sets up its windows on a shared panel; they stay hidden
 * until a caller brings them up.
 */
#include "ui/menu_windows.h"

#include "frame/localization.h"
#include "gui/gui.h"
#include "gui/gui_objs.h"

using namespace MV;

Str MenuText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::MENU, n);
}

void CreateMenuPanel(Window& w, const Rect& bare) {
  GuiObjs design;
  if (design.load(u"hud/menu/menuwindow.gobj") && design.findWindow(u"menuwin")) {
    w.create(design.getWindow(u"menuwin"));
  } else {
    w.create(bare).barVisible(false);
  }
  w.hide();
  if (Gui.desktop()) Gui += w;
  w.flag &= ~1;
}
