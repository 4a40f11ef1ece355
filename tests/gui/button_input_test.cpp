// Buttons and check boxes driven by frames of synthetic input: the three
// button modes' callbacks from mouse presses, Enter and touches, the press
// that belongs to the object that took it, push and set, the highlight's
// speed; the check box's toggle sources and its mixed state.
#include <gtest/gtest.h>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "graphics/display.h"
#include "base/time.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace button_input_test {
void Count(Ptr user) { ++*static_cast<Int*>(user); }

class ButtonInput : public MVTest::GuiFrame {
 protected:
  MV::Button b, other;
  MV::CheckBox c;
  Int      fired = 0, toggled = 0;
  const Vec2 on{0.15f, -0.05f}, off{-0.5f, 0.5f}, onOther{0.75f, -0.05f};

  void SetUp() override {
    GuiFrame::SetUp();
    b.create(Rect(0, -0.1f, 0.3f, 0), u"OK").func(Count, &fired);
    other.create(Rect(0.6f, -0.1f, 0.9f, 0), u"Other");
    c.create(Rect(-0.3f, -0.1f, -0.2f, 0)).func(Count, &toggled);
    Gui += b;
    Gui += other;
    Gui += c;
    mouseTo(off);
    frame();
  }
  // The cursor onto p for a frame: a press goes to what lay under the
  // cursor while no button was held.
  void hover(const Vec2& p) {
    mouseTo(p);
    frame();
  }
  void TearDown() override {
    c.del();
    other.del();
    b.del();
    GuiFrame::TearDown();
  }
};

TEST_F(ButtonInput, PressAndReleaseOverTheButtonPerMode) {
  // Press over the button, hold for three more frames, release over it.
  struct Row { Int mode; Int fires; Bool onWhileHeld, onAfter; } rows[] = {
      {BUTTON_DEFAULT, 1, true, false},
      {BUTTON_CONTINUOUS, 4, true, false}, // every frame while held
      {BUTTON_TOGGLE, 1, true, true},
      {7, 0, false, false}, // no mode: drawn only
  };
  for (const Row& r : rows) {
    b.mode = r.mode, b.on = false, fired = 0;
    hover(on);
    button(0, true);
    frames(4);
    EXPECT_EQ(b(), r.onWhileHeld) << r.mode;
    button(0, false);
    frame();
    EXPECT_EQ(fired, r.fires) << r.mode;
    EXPECT_EQ(b(), r.onAfter) << r.mode;
  }
}

TEST_F(ButtonInput, ThePressBelongsToTheObjectThatTookIt) {
  // Pressed off the button, released over it: nothing.
  hover(off);
  button(0, true);
  frame();
  mouseTo(on);
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(fired, 0);
  EXPECT_NE(Gui.ms(), &b); // through the release frame, the press's object
  // Pressed over it, moved off and released elsewhere: the button keeps the
  // mouse until the release, looks unpressed off it, and fires nothing.
  frame();
  EXPECT_EQ(Gui.ms(), &b);
  button(0, true);
  frame();
  EXPECT_TRUE(b());
  mouseTo(onOther);
  frame();
  EXPECT_EQ(Gui.ms(), &b);
  EXPECT_FALSE(b());
  button(0, false);
  frame();
  EXPECT_EQ(fired, 0);
  // A continuous button fires on while the cursor is outside.
  b.mode = BUTTON_CONTINUOUS;
  hover(on);
  button(0, true);
  frame();
  mouseTo(off);
  frames(2);
  EXPECT_EQ(fired, 3);
  button(0, false);
  frame();
  EXPECT_EQ(fired, 3);
}

TEST_F(ButtonInput, EnterOnTheFocusedButtonIsPressAndReleaseAndIsEaten) {
  // Pressed, held and released in the one frame: `on` shows the press for
  // that frame in every mode.
  struct Row { Int mode; Int fires; Bool onAfterRelease; } rows[] = {
      {BUTTON_DEFAULT, 1, false}, {BUTTON_TOGGLE, 1, true}, {BUTTON_CONTINUOUS, 1, false}};
  for (const Row& r : rows) {
    b.mode = r.mode, b.on = false, fired = 0;
    b.activate();
    ASSERT_EQ(Gui.kb(), &b);
    key(KB_ENTER, true);
    frame();
    EXPECT_EQ(fired, r.fires) << r.mode;
    EXPECT_TRUE(b()) << r.mode;
    EXPECT_FALSE(Kb.bp(KB_ENTER)) << r.mode; // later consumers do not see it
    key(KB_ENTER, false);
    frame();
    EXPECT_EQ(b(), r.onAfterRelease) << r.mode;
  }
  // Held, a continuous button goes on firing.
  b.mode = BUTTON_CONTINUOUS, fired = 0;
  key(KB_ENTER, true);
  frames(3);
  EXPECT_EQ(fired, 3);
  key(KB_ENTER, false);
  frame();
  // Without the focus, Enter is left alone.
  c.keep = 1;
  c.activate();
  fired = 0;
  key(KB_ENTER, true);
  frame();
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(Kb.bp(KB_ENTER));
  key(KB_ENTER, false);
}

TEST_F(ButtonInput, PushAndSet) {
  b.mode = BUTTON_TOGGLE;
  b.push();
  EXPECT_EQ(fired, 0); // not before the update
  frame();
  EXPECT_TRUE(b());
  EXPECT_EQ(fired, 1);
  b.set(false, true); // quiet
  frame();
  EXPECT_FALSE(b());
  EXPECT_EQ(fired, 1);
  b.set(true);
  b.set(true); // unchanged: nothing more
  frame();
  EXPECT_EQ(fired, 2);
  b.disabled(true).asButton().push(); // a disabled button drops it
  b.disabled(false);
  frame();
  EXPECT_EQ(fired, 2);
  b.mode = BUTTON_DEFAULT;
  b.on = false;
  b.set(true);
  EXPECT_FALSE(b());
  b.push();
  frame();
  EXPECT_EQ(fired, 3);
}

TEST_F(ButtonInput, DisabledButtonsIgnoreTheMouse) {
  b.disabled(true);
  hover(on);
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(b.lit(), 0);
}

TEST_F(ButtonInput, TheHighlightMovesAtTenASecond) {
  // The button owns the mouse while the cursor is over it.
  mouseTo(on);
  frame(50);
  const Flt first = b.lit();
  EXPECT_NEAR(first, 10 * Time.ad(), 1e-5f);
  EXPECT_GT(first, 0);
  frames(5, 50);
  EXPECT_EQ(b.lit(), 1);
  mouseTo(off);
  frame(50); // the mouse owner is gone: back down
  EXPECT_LT(b.lit(), 1);
  frames(10, 50);
  EXPECT_EQ(b.lit(), 0);
}

TEST_F(ButtonInput, ATouchPressesTheButton) {
  touches(true);
  hover(on);
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(fired, 1);
  touches(false);
}

TEST_F(ButtonInput, ACheckBoxClickedAndGivenASpaceInOneFrameTogglesTwice) {
  c.keep = 1;
  c.activate();
  ASSERT_EQ(Gui.kb(), &c);
  hover(Vec2(-0.25f, -0.05f));
  button(0, true);
  type(u' ');
  frame();
  EXPECT_FALSE(c());
  EXPECT_EQ(toggled, 2);
  button(0, false);
  frame();
  // A space alone toggles once; a disabled check box ignores both.
  type(u' ');
  frame();
  EXPECT_TRUE(c());
  EXPECT_EQ(toggled, 3);
  c.disabled(true);
  type(u' ');
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_TRUE(c());
  EXPECT_EQ(toggled, 3);
}

TEST_F(ButtonInput, TheMixedStateEndsWithTheNextSetOrToggle) {
  c.set(true, true);
  c.setMulti();
  EXPECT_TRUE(c.multi);
  frame();
  EXPECT_EQ(toggled, 0); // setMulti itself reports nothing
  c.set(true); // the same value still clears the mixed state and reports
  EXPECT_FALSE(c.multi);
  frame();
  EXPECT_EQ(toggled, 1);
  c.set(true); // now unchanged: nothing
  frame();
  EXPECT_EQ(toggled, 1);
  c.setMulti();
  c.toggle(true); // quiet
  EXPECT_FALSE(c.multi);
  EXPECT_FALSE(c());
  frame();
  EXPECT_EQ(toggled, 1);
}
TEST_F(ButtonInput, TheCheckBoxDrawsTheImageOfItsState) {
  b.hide(), other.hide();
  ImagePtr saved[3] = {Gui.image_checkbox[0], Gui.image_checkbox[1], Gui.image_checkbox[2]};
  // One state's image at a time: an image is drawn only in that state.
  struct Row { Int image; Bool on, multi, drawn; } rows[] = {
      {2, true, true, true}, {2, true, false, false}, {1, true, false, true}, {1, false, false, false},
      {0, false, false, true}, {0, false, true, false}};
  for (const Row& r : rows) {
    for (Int i = 0; i < 3; i++) Gui.image_checkbox[i] = i == r.image ? saved[i] : ImagePtr();
    c.on = r.on, c.multi = r.multi;
    frame();
    EXPECT_EQ(batches(VI_2D_TEX) + batches(VI_2D_TEX_COL), r.drawn ? 1 : 0) << r.image << r.on << r.multi;
  }
  for (Int i = 0; i < 3; i++) Gui.image_checkbox[i] = saved[i];
}
} // namespace button_input_test
