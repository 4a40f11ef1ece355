// After the screen size changed: desktops take the new screen, windows
// keep the edges they hugged (within a small tolerance) and come back
// inside a smaller screen, and context menus under a menu bar follow it.
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV {
static constexpr Flt EDGE_TOLERANCE = 0.03f;

static void FollowScreen(GuiObj& w, Flt old_w, Flt old_h, Flt top, Flt old_top) {
  const Flt nw = D.w(), nh = D.h();
  const Rect r = w.rect;
  Vec2      d(0, 0);
  if (old_w < nw) {
    const Bool right = r.max.x >= old_w - EDGE_TOLERANCE, left = r.min.x <= EDGE_TOLERANCE - old_w;
    if (right && !left)
      d.x = nw - old_w;
    else if (left && !right)
      d.x = -(nw - old_w);
  } else if (old_w > nw) {
    const Bool right = r.max.x > nw, left = r.min.x < -nw;
    if (right && !left)
      d.x = -Min(old_w - nw, r.max.x - nw);
    else if (left && !right)
      d.x = Min(old_w - nw, -nw - r.min.x);
  }
  if (old_h < nh) {
    const Bool up = r.max.y >= old_top - EDGE_TOLERANCE, down = r.min.y <= EDGE_TOLERANCE - old_h;
    if (up && !down)
      d.y = nh - old_h;
    else if (down && !up)
      d.y = -(nh - old_h);
  } else if (old_h > nh) {
    const Bool up = r.max.y > top, down = r.min.y < -nh;
    if (up && !down)
      d.y = -Min(old_h - nh, r.max.y - top);
    else if (down && !up)
      d.y = Min(old_h - nh, -nh - r.min.y);
  }
  if (d.x || d.y) w.move(d);
}

void GUI::screenResized(Flt old_w, Flt old_h) {
  for (Int i = 0; i < desktops.elms(); i++) {
    Desktop& desk = desktops[i];
    desk.setRect(Rect(-D.w(), -D.h(), D.w(), D.h()));
    Flt top = D.h(), old_top = old_h;
    for (Int j = 0; j < desk.childNum(); j++) {
      GuiObj& c = *desk.child(j);
      switch (c.type()) {
        case GO_CMENU: {
          GuiObj* opener = c.menuOwner() ? c.menuOwner() : c.parent();
          if (Is(opener, GO_MENU) && opener->parent() == &desk) c.move(Vec2(old_w - D.w(), 0));
        } break;
        case GO_MENU: {
          const Flt drop = D.h() - c.rect.max.y; // windows below a menu bar measure from its bottom
          top -= drop;
          old_top -= drop;
        } break;
        case GO_WINDOW: FollowScreen(c, old_w, old_h, top, old_top); break;
        default: break;
      }
    }
  }
}
} // namespace MV
