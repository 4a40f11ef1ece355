/*
 * Derives the pane rectangles from the screen's half extents, and the code area from what the
 * shown panes and menu bar leave, its edges rounded to pixels counted from the left and bottom of
 * the screen.
 */
#include "edit/code/editor/code_layout.h"

#include "math/scalar.h"

namespace MV::Edit {
namespace {
// x or y from the screen's edge at -half moved onto the nearest pixel line.
Flt Snap(Flt v, Flt half, Flt pixel) { return pixel > 0 ? -half + Round((v + half) / pixel) * pixel : v; }
} // namespace

Rect ProjectPaneRect(const CodeLayoutInput& in) {
  return Rect(-in.w, -in.h, -in.w + PROJECT_PANE_PIXELS * in.pixel_x, in.menu_visible ? in.menu_bottom : in.h);
}

Rect ResultPaneRect(const CodeLayoutInput& in) { return Rect(-in.w, -in.h, in.w, -in.h + RESULT_PANE_HEIGHT); }

Rect CodeAreaRect(const CodeLayoutInput& in) {
  Rect r(in.project_shown ? ProjectPaneRect(in).max.x : -in.w, in.result_shown ? ResultPaneRect(in).max.y : -in.h,
         in.w, in.menu_visible ? in.menu_bottom : in.h);
  r.min.x = Snap(r.min.x, in.w, in.pixel_x);
  r.max.x = Snap(r.max.x, in.w, in.pixel_x);
  r.min.y = Snap(r.min.y, in.h, in.pixel_y);
  r.max.y = Snap(r.max.y, in.h, in.pixel_y);
  // Taken off after the rounding, so the edge stays on the pixel grid.
  if (in.menu_visible) r.max.y -= in.pixel_y;
  return r;
}
} // namespace MV::Edit
