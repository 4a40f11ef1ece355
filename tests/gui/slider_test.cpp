// The slider: the clamped value and its queued callback, the pointer's
// mapping onto the value (0 at the left or bottom edge), the wheel and
// arrow-key steps, and the knob that widens the hit area.
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "base/time.h"
#include "gui/gui.h"
#include "gui/slider.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace slider_test {
void Count(Ptr user) { ++*static_cast<Int*>(user); }

class SliderTest : public MVTest::GuiFrame {
 protected:
  Slider s;
  Int    calls = 0;

  void SetUp() override {
    GuiFrame::SetUp();
    s.create(Rect(0, -0.05f, 0.4f, 0), 0.5f).func(Count, &calls);
    Gui += s;
    mouseTo(Vec2(-0.5f, 0.5f));
    frame();
  }
  void TearDown() override {
    s.del();
    GuiFrame::TearDown();
  }
  Int ran() {
    Gui.runFuncCalls();
    const Int n = calls;
    calls = 0;
    return n;
  }
};

TEST_F(SliderTest, SetClampsAndQueuesOnlyChanges) {
  ran();
  struct Row { Flt to, expect; Bool quiet; Int calls; } rows[] = {
      {1.5f, 1, false, 1}, {1, 1, false, 0}, {-2, 0, true, 0}, {NAN, 0, false, 0}, {0.25f, 0.25f, false, 1}};
  for (const Row& r : rows) {
    s.set(r.to, r.quiet);
    EXPECT_EQ(s(), r.expect) << r.to;
    EXPECT_EQ(ran(), r.calls) << r.to;
  }
}

TEST_F(SliderTest, SetRectDecidesTheAxis) {
  EXPECT_FALSE(s.vertical());
  s.setRect(Rect(0, -0.4f, 0.05f, 0));
  EXPECT_TRUE(s.vertical());
  s.create();
  EXPECT_EQ(s.rect.max.x, 0.3f);
  EXPECT_EQ(s.rect.min.y, -0.05f);
  EXPECT_EQ(s(), 0);
}

TEST_F(SliderTest, ThePointerSetsTheValueAlongTheAxis) {
  struct Row { Rect r; Vec2 at; Flt expect; } rows[] = {
      {Rect(0, -0.05f, 0.4f, 0), Vec2(0.001f, -0.025f), 0},    // left edge
      {Rect(0, -0.05f, 0.4f, 0), Vec2(0.399f, -0.025f), 1},    // right edge
      {Rect(0, -0.05f, 0.4f, 0), Vec2(0.1f, -0.025f), 0.25f},
      {Rect(0, -0.4f, 0.05f, 0), Vec2(0.025f, -0.399f), 0},    // vertical: bottom edge
      {Rect(0, -0.4f, 0.05f, 0), Vec2(0.025f, -0.001f), 1},
      {Rect(0, -0.4f, 0.05f, 0), Vec2(0.025f, -0.3f), 0.25f},
  };
  const Flt px = 2 * D.w() / D.x(); // the cursor lands on whole pixels
  for (const Row& r : rows) {
    s.setRect(r.r);
    s.set(0.5f, true);
    mouseTo(r.at);
    frame();
    button(0, true);
    frame();
    EXPECT_NEAR(s(), r.expect, 2 * px / 0.4f) << r.at.x << "," << r.at.y;
    // Dragged beyond the end while held: clamped.
    mouseTo(r.at + (s.vertical() ? Vec2(0, -0.5f) : Vec2(-0.5f, 0)));
    frame();
    EXPECT_EQ(s(), 0);
    button(0, false);
    frame();
  }
  EXPECT_GT(ran(), 0);
}

TEST_F(SliderTest, WheelStepsATenth) {
  mouseTo(Vec2(0.2f, -0.025f));
  frame();
  ASSERT_EQ(Gui.wheel(), &s);
  wheel(1);
  frame();
  EXPECT_FLOAT_EQ(s(), 0.6f);
  wheel(-1);
  frame();
  wheel(-1);
  frame();
  EXPECT_FLOAT_EQ(s(), 0.4f);
}

TEST_F(SliderTest, ArrowKeysMoveAFifthASecondWhileFocused) {
  s.keep = 1;
  s.activate();
  ASSERT_EQ(Gui.kb(), &s);
  key(KB_RIGHT, true);
  Flt t = 0;
  for (Int i = 0; i < 10; i++) frame(50), t += Time.d();
  key(KB_RIGHT, false);
  frame();
  EXPECT_NEAR(s(), 0.5f + 0.2f * t, 1e-5f);
  // Vertical: Down lowers it.
  s.setRect(Rect(0, -0.4f, 0.05f, 0));
  s.set(0.5f);
  key(KB_DOWN, true);
  frames(5, 100);
  key(KB_DOWN, false);
  frame();
  EXPECT_NEAR(s(), 0.4f, 1e-5f);
  // Without keep the slider takes no focus.
  s.keep = 0;
  EXPECT_FALSE(s.focusable());
}

TEST_F(SliderTest, TheKnobWidensTheHitAreaAroundTheValue) {
  // The knob image is 4 x 2: half its length is 2 x 0.05 x 0.5 = 0.05.
  s.set(1);
  const Rect hit = s.hitRect();
  EXPECT_FLOAT_EQ(hit.max.x, 0.45f);
  EXPECT_FLOAT_EQ(hit.min.x, 0);
  struct Row { Vec2 at; Bool hits; } rows[] = {
      {Vec2(0.43f, -0.025f), true}, {Vec2(0.47f, -0.025f), false}, {Vec2(-0.02f, -0.025f), false}};
  for (const Row& r : rows) {
    mouseTo(r.at);
    frame();
    EXPECT_EQ(Gui.msLit() == &s, r.hits) << r.at.x;
  }
  s.set(0);
  EXPECT_FLOAT_EQ(s.hitRect().min.x, -0.05f);
}

TEST_F(SliderTest, LitRisesWhileTheMouseHoldsIt) {
  mouseTo(Vec2(0.2f, -0.025f));
  frames(3, 50); // 10 a second
  EXPECT_FLOAT_EQ(s.lit(), 1);
  mouseTo(Vec2(-0.5f, 0.5f));
  frame(50);
  EXPECT_FLOAT_EQ(s.lit(), 0.5f);
}
} // namespace slider_test
