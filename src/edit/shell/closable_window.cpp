/*
 * Runs the base window update first, then turns one close press into a hide, eating all three
 * inputs whichever was pressed.
 */
#include "edit/shell/closable_window.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "gui/gui.h"

namespace MV::Edit {
void ClosableWindow::update(const GuiPC& gpc) {
  Window::update(gpc);
  if (Gui.window() != this || button[2].hidden()) return;
  if (!Kb.bp(KB_ESC) && !Kb.bp(SCAN_NAV_BACK) && !Ms.bp(2)) return;
  Kb.eat(KB_ESC);
  Kb.eat(SCAN_NAV_BACK);
  Ms.eat(2);
  hide();
}
} // namespace MV::Edit
