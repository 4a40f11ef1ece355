// Four tabs laid out as the quadrants of a square whose top-left corner is
// given: 0 top left, 1 top right, 2 bottom left, 3 bottom right (the
// editors' view and camera tabs).
#pragma once
#include "gui/tabs.h"
#include "math/rect.h"

namespace MV::Edit {
inline void LayQuadrantTabs(Tabs& tabs, const Vec2& top_left, Flt side) {
  const Rect r(top_left.x, top_left.y - 2 * side, top_left.x + 2 * side, top_left.y);
  tabs.setRect(r);
  for (Int i = 0; i < tabs.tabs() && i < 4; i++) {
    const Flt x = r.min.x + (i & 1) * side, y = r.max.y - (i >> 1) * side;
    tabs.tab(i).setRect(Rect(x, y - side, x + side, y));
  }
}
} // namespace MV::Edit
