#include "ui/menu_windows.h"

#include "frame/localization.h"
#include "gui/gui.h"

using namespace MV;

Str MenuText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::MENU, n);
}

void CreateEmptyMenuWindow(Window& w) {
  w.create(Rect(-0.5f, -0.5f, 0.5f, 0.5f));
  w.barVisible(false);
  w.hide();
  if (Gui.desktop()) Gui += w;
  w.flag &= ~1;
}
