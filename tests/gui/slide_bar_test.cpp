// The slide bar: the clamped offset and its queued callback, hiding when
// there is nothing to scroll, the steps (scroll, scrollTo, scrollFit) and
// the glide on the manual clock, and the input that moves the offset:
// wheel, track clicks, the thumb, the end buttons and the keys.
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "application/mouse.h"
#include "base/time.h"
#include "gui/gui.h"
#include "gui/slide_bar.h"
#include "testing/gui_frame.h"
#include "platform/win32/dinput.h"

using namespace MV;

namespace slide_bar_test {
void Count(Ptr user) { ++*static_cast<Int*>(user); }

class SlideBarTest : public MVTest::GuiFrame {
 protected:
  SlideBar s;
  Int      calls = 0;

  void SetUp() override {
    GuiFrame::SetUp();
    s.create(Rect(0, -1, 0.05f, 0)).func(Count, &calls); // vertical, 1 high
    mouseTo(Vec2(-0.5f, 0.5f));
    frame();
  }
  void TearDown() override {
    s.del();
    GuiFrame::TearDown();
  }
  // The cursor onto p for a frame, then a press and release over two.
  void press(const Vec2& p) {
    mouseTo(p);
    frame();
    button(0, true);
    frame();
    button(0, false);
    frame();
  }
  // The callbacks queued so far, run now.
  Int ran() {
    Gui.runFuncCalls();
    const Int n = calls;
    calls = 0;
    return n;
  }
};

TEST_F(SlideBarTest, SetLengthsHidesWhenNothingScrollsAndClampsTheOffset) {
  s.setLengths(1, 10).offset(7);
  EXPECT_EQ(ran(), 1);
  EXPECT_TRUE(s.visible());
  s.setLengths(1, 5); // 7 lies past the last page
  EXPECT_FLOAT_EQ(s.offset(), 4);
  EXPECT_EQ(ran(), 1);
  s.setLengths(1, 5); // nothing moved: no call
  EXPECT_EQ(ran(), 0);
  struct Row { Flt length, total; Bool scrollable; } rows[] = {
      {1, 1, false}, {1, 1.0001f, false}, {1, 1.001f, true}, {1, 0.5f, false}, {0, 0, false}};
  for (const Row& r : rows) {
    s.setLengths(r.length, r.total);
    EXPECT_EQ(s.scrollable(), r.scrollable) << r.total;
    EXPECT_EQ(s.hidden(), !r.scrollable) << r.total;
    if (!r.scrollable) {
      EXPECT_EQ(s.offset(), 0) << r.total;
    }
  }
  // Equal lengths: the fraction is 0, not a division by zero.
  s.setLengths(3, 3);
  EXPECT_EQ(s(), 0);
}

TEST_F(SlideBarTest, OffsetSetFractionAndQuietChanges) {
  s.setLengths(2, 10);
  s.set(0.5f);
  EXPECT_FLOAT_EQ(s.offset(), 4);
  EXPECT_FLOAT_EQ(s(), 0.5f);
  s.set(1.5f, true); // clamped, quiet
  EXPECT_FLOAT_EQ(s.offset(), 8);
  EXPECT_EQ(ran(), 1);
  struct Row { Flt to, expect; } rows[] = {{-3, 0}, {100, 8}, {NAN, 0}, {2.5f, 2.5f}};
  for (const Row& r : rows) {
    s.offset(r.to);
    EXPECT_FLOAT_EQ(s.offset(), r.expect) << r.to;
  }
}

TEST_F(SlideBarTest, ScrollToAndScrollFitMoveTheLeast) {
  s.setLengths(3, 20);
  // Each row starts from where the previous one left the bar.
  struct Row { Flt min, max, expect; } rows[] = {
      {10, 10, 7},   // beyond the view: it ends at 10
      {8, 8, 7},     // in view: nothing
      {2, 2, 2},     // before the view: it starts at 2
      {-5, -5, 0},   // clamped to the start
      {4, 12, 9},    // a range whose end lies beyond: its end comes into view
      {30, 30, 17},  // clamped to the end
      {1, 30, 1},    // its start before the view: the start wins
  };
  for (const Row& r : rows) {
    s.scrollFit(r.min, r.max, true);
    EXPECT_FLOAT_EQ(s.offset(), r.expect) << r.min << ".." << r.max;
    EXPECT_FALSE(s.smoothing());
  }
  // Not immediate: a glide toward the target; one already in view stops it.
  s.scrollTo(10, false);
  EXPECT_TRUE(s.smoothing());
  EXPECT_FLOAT_EQ(s.offsetDesired(), 7);
  s.scrollTo(2, false);
  EXPECT_FALSE(s.smoothing());
  EXPECT_FLOAT_EQ(s.offsetDesired(), 1);
}

TEST_F(SlideBarTest, StepsAddUpInOneDirectionAndRestartWhenTurning) {
  s.setLengths(1, 20).offset(5);
  s.scroll(1).scroll(1);
  EXPECT_FLOAT_EQ(s.offsetDesired(), 7);
  s.scroll(-1); // turning: from the current offset
  EXPECT_FLOAT_EQ(s.offsetDesired(), 4);
  s.scroll(100);
  EXPECT_FLOAT_EQ(s.offsetDesired(), 19); // clamped
  EXPECT_FLOAT_EQ(s.offset(), 5);         // nothing moved yet
  s.scroll(-2, true);
  EXPECT_FLOAT_EQ(s.offset(), 3);
  EXPECT_FALSE(s.smoothing());
  EXPECT_EQ(ran(), 2); // the earlier offset(5), then this step
}

TEST_F(SlideBarTest, TheGlideApproachesExponentiallyAndStopsOnTheTarget) {
  Gui += s;
  s.setLengths(1, 20);
  frame();
  ran();
  s.scroll(5);
  frame(16);
  const Flt expect = 5 + (0 - 5) * Pow(0.0001f, Time.d());
  EXPECT_NEAR(s.offset(), expect, 1e-5f);
  EXPECT_TRUE(s.smoothing());
  // 5 x 0.0001^t falls below 0.001 after about 0.93 s: done well within 1.2 s.
  Int n = 1;
  while (s.smoothing() && n < 200) frame(16), n++;
  EXPECT_LT(n, 75);
  EXPECT_GT(n, 50);
  EXPECT_EQ(s.offset(), 5);
  EXPECT_EQ(ran(), n); // one call per frame that moved it
  // A glide whose range shrinks under it still ends.
  s.scroll(10);
  frame();
  s.setLengths(1, 8);
  frames(80);
  EXPECT_FALSE(s.smoothing());
  EXPECT_EQ(s.offset(), 7);
}

TEST_F(SlideBarTest, WheelOverTheBarStepsByTheOptions) {
  Gui += s;
  s.setLengths(1, 20);
  mouseTo(Vec2(0.025f, -0.5f)); // over the thumb's column, below it
  frame();
  ASSERT_EQ(Gui.wheel(), &s);
  s.scrollOptions(0, 0.1f, true);
  wheel(-1); // down: forward
  frame();
  EXPECT_FLOAT_EQ(s.offset(), 0.1f);
  EXPECT_FALSE(s.smoothing());
  // The defaults: one page, gliding.
  s.scrollOptions(1, 0, false);
  wheel(-1);
  frame();
  EXPECT_TRUE(s.smoothing());
  EXPECT_FLOAT_EQ(s.offsetDesired(), 1.1f);
  // Negative options count as 0.
  s.scrollOptions(-1, -1, true);
  EXPECT_EQ(s.step(), 0);
  // Nothing to scroll: the bar is no wheel receiver.
  s.setLengths(1, 1);
  s.show();
  frame();
  EXPECT_NE(Gui.wheel(), &s);
}

TEST_F(SlideBarTest, TrackClicksStepTowardTheClick) {
  Gui += s;
  s.setLengths(0.1f, 1).scrollOptions(1, 0, true); // a thumb 0.09 long
  s.offset(0.5f);
  // The thumb spans y -0.05 - 0.6 x 0.9 .. -0.05 - 0.5 x 0.9 = -0.59 .. -0.5.
  struct Row { Flt y, expect; } rows[] = {{-0.8f, 0.6f}, {-0.2f, 0.5f}, {-0.55f, 0.5f}};
  for (const Row& r : rows) {
    press(Vec2(0.025f, r.y));
    EXPECT_NEAR(s.offset(), r.expect, 1e-5f) << r.y;
  }
}

TEST_F(SlideBarTest, DraggingTheThumbUpLowersTheOffset) {
  Gui += s;
  s.setLengths(1, 10).offset(5);
  const Rect thumb = s.button[SlideBar::THUMB].rect;
  mouseTo(thumb.center());
  frame();
  button(0, true);
  frame();
  const Flt before = s.offset();
  mouseTo(thumb.center() + Vec2(0, 0.09f));
  frame();
  // 10 units over a track of 1 - 2 x 0.05: 0.09 up is one unit back.
  const Flt moved = Ms.dc().y;
  EXPECT_NEAR(s.offset(), before - 10 * moved / 0.9f, 1e-4f);
  EXPECT_LT(s.offset(), before);
  button(0, false);
  frame();
}

TEST_F(SlideBarTest, EndButtonsScrollTwoUnitsASecond) {
  Gui += s;
  s.setLengths(1, 10).offset(5);
  const Vec2 low = s.button[SlideBar::LOW].rect.center(), high = s.button[SlideBar::HIGH].rect.center();
  for (const auto& [where, sign] : {std::pair<Vec2, Flt>{low, -1}, {high, 1}}) {
    s.offset(5);
    mouseTo(where);
    frame();
    button(0, true);
    Flt held = 0;
    for (Int i = 0; i < 25; i++) frame(20), held += Time.ad(); // half a second
    button(0, false);
    frame();
    EXPECT_NEAR(held, 0.5f, 1e-4f);
    EXPECT_NEAR(s.offset(), 5 + sign * 1, 1e-3f) << sign;
  }
}

TEST_F(SlideBarTest, KeysOfTheFocusedBar) {
  Gui += s;
  s.setLengths(2, 20).offset(5);
  s.activate();
  ASSERT_EQ(Gui.kb(), &s);
  struct Row { Int key; Flt desired; } rows[] = {
      {KB_PGDN, 7}, {KB_PGUP, 3}, {KB_END, 18}, {KB_HOME, 0}};
  for (const Row& r : rows) {
    s.offset(5);
    tap(r.key);
    frame();
    EXPECT_TRUE(s.smoothing()) << r.key;
    EXPECT_FLOAT_EQ(s.offsetDesired(), r.desired) << r.key;
  }
  // Held Up pushes the low (top) button: 2 units a second back.
  s.offset(5);
  key(KB_UP, true);
  frames(10, 50);
  key(KB_UP, false);
  frame();
  EXPECT_NEAR(s.offset(), 4, 1e-3f);
  // Without keep the bar takes no focus.
  s.keep = 0;
  EXPECT_FALSE(s.focusable());
}

TEST_F(SlideBarTest, CallbacksAreQueuedNotCalled) {
  s.setLengths(1, 10).offset(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ran(), 1);
  s.offset(3);
  EXPECT_EQ(ran(), 0);
}
} // namespace slide_bar_test
