// What slide bars, sliders and regions draw: the bar's track (image or
// gradient, none at alpha 0), the faint thumb where a glide will end, the
// focus frames; the slider's track and knob placed by the value.
#include <gtest/gtest.h>

#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace scroll_widget_draw_test {
class ScrollDraw : public MVTest::GuiFrame {
 protected:
  // The batches one draw of o makes with the desktop's context.
  static const Memc<DrawBatch>& drawn(GuiObj& o) {
    D.lock.on();
    VI.clearBatches();
    o.draw(GuiPC(Gui.desktop()->asDesktop()));
    VI.end();
    D.lock.off();
    return VI.batches();
  }
  static Int withColor(const Memc<DrawBatch>& b, const Color& c) {
    Int n = 0;
    for (Int i = 0; i < b.elms(); i++) n += b[i].color == c;
    return n;
  }
  // Batches holding a vertex of this colour (coloured-vertex drawings).
  static Int withVertexColor(const Memc<DrawBatch>& b, const Color& c) {
    Int n = 0;
    for (Int i = 0; i < b.elms(); i++) {
      if (b[i].type != VI_2D_COL) continue;
      Bool has = false;
      for (Int v = 0; v < b[i].vtxs(); v++) has |= b[i].vtxAs<Vtx2DCol>(v).color == c;
      n += has;
    }
    return n;
  }
  // The bounds of a textured batch's vertices.
  static Rect bounds(const DrawBatch& b) {
    Rect r(1e9f, 1e9f, -1e9f, -1e9f);
    for (Int v = 0; v < b.vtxs(); v++) {
      const Vec2 p = b.vtxAs<Vtx2DTex>(v).pos;
      r.min.x = Min(r.min.x, p.x), r.min.y = Min(r.min.y, p.y), r.max.x = Max(r.max.x, p.x), r.max.y = Max(r.max.y, p.y);
    }
    return r;
  }
};

TEST_F(ScrollDraw, SlideBarTrackGhostThumbAndFocusFrame) {
  SlideBar s;
  s.create(Rect(0, -1, 0.05f, 0)).setLengths(1, 10);
  const Color track(50, 60, 70, 255), thumb(10, 20, 30, 200), ghost(10, 20, 30, 75);
  s.color = track;
  s.button[SlideBar::THUMB].color = thumb;
  EXPECT_EQ(withColor(drawn(s), track), 1);
  EXPECT_EQ(withColor(drawn(s), thumb), 1);
  EXPECT_EQ(withColor(drawn(s), ghost), 0);
  s.scroll(5); // gliding: a faint thumb at the target too
  EXPECT_EQ(withColor(drawn(s), ghost), 1);
  EXPECT_EQ(withColor(drawn(s), thumb), 1);
  s.offset(s.offset()); // the glide ends
  EXPECT_EQ(withColor(drawn(s), ghost), 0);
  // Without an image: a gradient across the width; alpha 0: no track.
  s.image.clear();
  const Memc<DrawBatch>& g = drawn(s);
  EXPECT_EQ(withVertexColor(g, track), 1);
  EXPECT_EQ(withVertexColor(g, ColorBrightness(track, 0.9f)), 1);
  s.color.a = 0;
  EXPECT_EQ(withVertexColor(drawn(s), track), 0);
  // Focused: the focus frame.
  Gui += s;
  EXPECT_EQ(withVertexColor(drawn(s), Gui.kbLit), 0);
  s.activate();
  ASSERT_EQ(Gui.kb(), &s);
  EXPECT_EQ(withVertexColor(drawn(s), Gui.kbLit), 1);
  // Hidden or clipped away: nothing.
  GuiPC far(Gui.desktop()->asDesktop());
  far.offset.set(10, 10);
  D.lock.on();
  VI.clearBatches();
  s.draw(far);
  VI.end();
  D.lock.off();
  EXPECT_EQ(VI.batches().elms(), 0);
  s.hide();
  EXPECT_EQ(drawn(s).elms(), 0);
}

TEST_F(ScrollDraw, SliderKnobSitsAtTheValue) {
  Slider s;
  s.create(Rect(0, -0.05f, 0.4f, 0), 0.5f);
  const Flt px = 2 * D.w() / D.x();
  struct Row { Flt value; Rect knob; } rows[] = {
      {0.5f, Rect(0.15f, -0.05f, 0.25f, 0)}, {0, Rect(-0.05f, -0.05f, 0.05f, 0)}, {1, Rect(0.35f, -0.05f, 0.45f, 0)}};
  for (const Row& r : rows) {
    s.set(r.value);
    const Memc<DrawBatch>& b = drawn(s);
    ASSERT_EQ(b.elms(), 2);
    const Rect t = bounds(b[0]), k = bounds(b[1]);
    EXPECT_NEAR(t.min.x, 0, px);
    EXPECT_NEAR(t.max.x, 0.4f, px);
    EXPECT_NEAR(t.h(), 0.01f, px); // a fifth of the height
    EXPECT_NEAR(k.min.x, r.knob.min.x, px) << r.value;
    EXPECT_NEAR(k.max.x, r.knob.max.x, px) << r.value;
    EXPECT_NEAR(k.h(), 0.05f, px);
  }
}

TEST_F(ScrollDraw, RegionFocusFrameWhileTheFocusIsInside) {
  Region r;
  r.create(Rect(0, -1, 1, 0));
  MV::Button b;
  b.create(Rect(0.1f, -0.2f, 0.3f, -0.1f), u"");
  r += b;
  Gui += r;
  EXPECT_EQ(withVertexColor(drawn(r), Gui.kbLit), 0);
  b.activate();
  ASSERT_EQ(Gui.kb(), &b);
  EXPECT_EQ(withVertexColor(drawn(r), Gui.kbLit), 2); // the button's and the region's
  r.kbFrame = false;
  EXPECT_EQ(withVertexColor(drawn(r), Gui.kbLit), 1);
  // The style draws behind; none without one.
  const Int with_style = drawn(r).elms();
  r.style = null;
  EXPECT_LT(drawn(r).elms(), with_style);
}
} // namespace scroll_widget_draw_test
