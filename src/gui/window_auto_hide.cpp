// WindowAutoHide: a window collapses to its title bar at the nearer of the
// screen's top and bottom edges while the user does not use it, and grows
// back to its height when the user does.
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/window.h"

namespace MV {
WindowAutoHide& WindowAutoHide::bind(Window& w) {
  window = &w;
  size = w.size();
  collapsed = false;
  return *this;
}

void WindowAutoHide::update() {
  if (!window) return;
  Window&    w = *window;
  const Bool wanted =
      (Gui.window() == &w && !(w.flag & WIN_DEACTIVATE_ON_LEAVE)) || w.contains(Gui.ms());
  if (collapsed != wanted) return; // already as wanted
  collapsed = !collapsed;
  const Flt  top = D.h();
  Rect       r = w.rect;
  const Bool near_top = Abs(top + r.min.y) > Abs(r.max.y - top);
  if (collapsed) {
    size = w.size();
    const Flt h = r.h() - w.barHeight();
    if (near_top) {
      r.min.y += h; // only the bar remains, its top in place
      if (r.max.y > top) r -= Vec2(0, r.max.y - top);
    } else {
      r.max.y -= h; // the bar stays at the bottom
      if (r.min.y < -top) r += Vec2(0, -top - r.min.y);
    }
  } else {
    const Flt g = size.y - r.h();
    if (near_top) r.min.y -= g;
    else r.max.y += g;
  }
  w.setRect(r);
}
} // namespace MV
