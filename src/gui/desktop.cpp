/*
 * Roots a widget tree in a full-screen rectangle: updating, drawing and mouse testing pass the
 * children a context made from the desktop, which answers a position test itself only where no
 * child does.
 */
#include "gui/desktop.h"

#include "application/mouse.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV {
// The screen's very edge still hits the desktop.
static constexpr Flt DESKTOP_EDGE = 0.000035f;

Desktop::Desktop() : GuiObj(GO_DESKTOP) { rect.set(-D.w(), -D.h(), D.w(), D.h()); }

Desktop::~Desktop() { Desktop::del(); }

GuiObj& Desktop::del() {
  _children.del();
  return GuiObj::del();
}

Rect Desktop::hitRect() const {
  Rect r = rect;
  return r.extend(DESKTOP_EDGE);
}

void Desktop::update() { _children.update(GuiPC(*this)); }

void Desktop::draw() {
  if (!hidden()) _children.draw(GuiPC(*this));
}

void Desktop::testMouse() {
  if (hidden()) return;
  // Recorded before the children are tested, so a child under the mouse can replace it.
  if (Cuts(Ms.pos(), hitRect())) Gui.msLit(this);
  _children.testMouse(GuiPC(*this));
}

GuiObj* Desktop::test(const Vec2& pos) {
  if (GuiObj* o = _children.test(GuiPC(*this), pos)) return o;
  return Cuts(pos, hitRect()) ? this : null;
}
} // namespace MV
