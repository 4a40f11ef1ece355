// What a GUI style draws for a box: the background only when its colour is
// visible, the border only when the border colour is.
#include <gtest/gtest.h>

#include "graphics/display.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui_style.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace gui_style_draw_test {
class GuiStyleDraw : public MVTest::StandInDisplayTest {
 protected:
  // The colour of each batch drawn, in order.
  Memc<Color> colours() const {
    Memc<Color> r;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      r.New() = b.type == VI_2D_COL ? b.vtxAs<Vtx2DCol>(0).color : b.color;
    }
    return r;
  }
};

TEST_F(GuiStyleDraw, BackAndBorderFollowTheirAlpha) {
  const Color back(10, 20, 30, 255), border(40, 50, 60, 255), clear(1, 2, 3, 0);
  struct Row { Color back, border; Flt size; Int batches; } rows[] = {
      {back, clear, 0.1f, 1}, // no border drawn at alpha 0, whatever its width
      {clear, clear, 0, 0},
      {clear, border, 0.05f, 1},
      {back, border, 0, 2}, // outline after the fill
  };
  for (const Row& x : rows) {
    VI.clearBatches();
    GuiStyle s;
    s.shadow = 0;
    s.back_color = x.back, s.border_color = x.border, s.border_size = x.size;
    s.draw(Rect(-0.5f, -0.5f, 0.5f, 0.5f));
    Memc<Color> got = colours();
    ASSERT_EQ(got.elms(), x.batches);
    if (x.back.a) { EXPECT_EQ(got[0], x.back); }
    if (x.border.a) { EXPECT_EQ(got.last(), x.border); }
  }
}
} // namespace gui_style_draw_test
