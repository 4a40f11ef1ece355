#include <gtest/gtest.h>

#include "edit/code/editor/code_layout.h"

namespace code_layout_test {
using namespace MV;
using namespace MV::Edit;

// A 1280 x 720 screen, its menu bar's lower edge 25.2 pixels below the top.
CodeLayoutInput Screen(bool menu, bool project, bool result) {
  CodeLayoutInput in;
  in.w = 1280.0f / 720, in.h = 1;
  in.pixel_x = 2 * in.w / 1280, in.pixel_y = 2.0f / 720;
  in.menu_visible = menu, in.menu_bottom = 1 - 25.2f * in.pixel_y;
  in.project_shown = project, in.result_shown = result;
  return in;
}

TEST(CodeLayout, TheCodeAreaLiesOnWholePixels) {
  const struct {
    bool  menu, project, result;
    float left, bottom, right, top; // pixels from the bottom-left corner
  } rows[] = {
      {true, true, false, 160, 0, 1280, 695 - 1},  // 694.8 rounds to 695, one pixel below the bar
      {false, true, false, 160, 0, 1280, 720},
      {true, false, true, 0, 180, 1280, 694},      // the result pane: 0.5 of the height
      {false, false, false, 0, 0, 1280, 720},
  };
  for (const auto& r : rows) {
    const CodeLayoutInput in = Screen(r.menu, r.project, r.result);
    const Rect            c = CodeAreaRect(in);
    EXPECT_NEAR((c.min.x + in.w) / in.pixel_x, r.left, 1e-3f);
    EXPECT_NEAR((c.max.x + in.w) / in.pixel_x, r.right, 1e-3f);
    EXPECT_NEAR((c.min.y + in.h) / in.pixel_y, r.bottom, 1e-3f);
    EXPECT_NEAR((c.max.y + in.h) / in.pixel_y, r.top, 1e-3f);
  }
  const CodeLayoutInput in = Screen(true, true, true);
  EXPECT_NEAR(ProjectPaneRect(in).max.y, in.menu_bottom, 1e-6f) << "the pane reaches the menu bar";
  EXPECT_NEAR(ResultPaneRect(in).max.x - ResultPaneRect(in).min.x, 2 * in.w, 1e-6f);
}
} // namespace code_layout_test
