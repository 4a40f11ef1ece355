// Where the code editor's panes and code area lie on the screen (y up, the
// screen from (-w, -h) to (w, h)): the project pane 160 pixels wide on the
// left below the menu bar, the build-result pane 0.5 high across the
// bottom, the code area between them in whole pixels.
#pragma once
#include "math/rect.h"

namespace MV::Edit {
inline constexpr Flt PROJECT_PANE_PIXELS = 160, RESULT_PANE_HEIGHT = 0.5f;
// The lists' scroll bars, in pixels.
inline constexpr Flt SCROLL_BAR_PIXELS = 16;

struct CodeLayoutInput {
  Flt  w = 1, h = 1;           // half extents of the screen
  Flt  pixel_x = 0, pixel_y = 0; // one pixel in screen units
  Bool menu_visible = true;
  Flt  menu_bottom = 1;        // the menu bar's lower edge
  Bool project_shown = true, result_shown = false;
};

Rect ProjectPaneRect(const CodeLayoutInput& in);
Rect ResultPaneRect(const CodeLayoutInput& in);
// The code area, each edge on the pixel grid; one pixel below a shown menu bar.
Rect CodeAreaRect(const CodeLayoutInput& in);
} // namespace MV::Edit
