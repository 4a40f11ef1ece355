// The rename window: created hidden on the desktop, opened with a name and
// a title, and closed by Enter, which renames.
#include "application/keyboard.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/rename_window.h"
#include "gui/gui.h"

namespace MV::Edit {
RenameWindow RenameWin;

void RenameWindow::create() {
  Window::create(Rect(-0.5f, -0.07f, 0.5f, 0.07f), u"Rename");
  hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  button[2].show();
  const Vec2 c = clientSize();
  Rect r(0, -c.y, c.x, 0); // client space: y grows upwards from the top left
  *this += textline.create(r.extend(-0.01f));
}

void RenameWindow::set(const Str& text, const Str& title) {
  Window::set(title);
  textline.set(text);
  textline.selectAll();
  activate();
}

void RenameWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (Gui.window() == this && Kb.bp(KB_ENTER)) {
    Kb.eat(KB_ENTER);
    ME.rename(textline());
    hide();
  }
}
} // namespace MV::Edit
