// The animation length window: its layout, the current length when opened,
// the 10 % steps with the cursor following, and Apply with and without
// rescaling, refusing text that is no length.
#include <gtest/gtest.h>

#include "anim_edit_frame.h"
#include "gui/gui.h"

namespace anim_edit_test {
namespace {
using Edit::AnimationLength;

// Works the shared window through its tool hooks and real mouse clicks, on the fixture's animation
// of length 2 with root keys at 0.5, 1 and 1.5.
class AnimationLengthTest : public AnimEditFrame {
 protected:
  static AnimationLength& W() { return Edit::AnimLengthWin; }
  // Screen y grows upwards and screenPos() is the top left corner, so half the height is
  // subtracted.
  static Vec2 Center(const GuiObj& o) { return o.screenPos() + Vec2(o.size().x / 2, -o.size().y / 2); }
  void clickOn(const GuiObj& o) {
    mouseTo(Center(o));
    frame();
    click(Center(o));
  }
  // A failed ASSERT here returns from this helper only; the calling test carries on.
  void open() {
    Edit::MEHooks.toolShow[ModelEditor::TOOL_ANIMATION_LENGTH](true);
    frame();
    ASSERT_TRUE(Edit::MEHooks.toolVisible[ModelEditor::TOOL_ANIMATION_LENGTH]());
  }
  // Sets the rescale box every time, because the window outlives a single case and would otherwise
  // keep the previous choice.
  void applyText(const char* text, bool rescale) {
    W().length.set(Str(text));
    W().rescale.set(rescale);
    clickOn(W().apply);
  }
};

TEST_F(AnimationLengthTest, Layout) {
  AnimationLength& w = W();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(Utf8(w.title), "Animation Length");
  EXPECT_NEAR(w.rect.max.x, D.w(), 1e-5f);
  EXPECT_NEAR(w.rect.min.x, D.w() - 0.7f, 1e-5f);
  EXPECT_NEAR(w.rect.min.y, -0.25f, 1e-5f);
  EXPECT_NEAR(w.rect.max.y, 0.25f, 1e-5f);
  EXPECT_TRUE(w.button[2].visible());
  const Flt cw = w.clientSize().x;
  // cx is the button's centre and half its half width, so "10% Slower" spans cw * 0.25 - 0.15 to
  // cw * 0.25 + 0.15. The y values are negative because they run down from the top of the client
  // area.
  struct Case {
    const MV::Button* b;
    const char*       text;
    Flt               cx, half, y0, y1;
  } buttons[] = {{&w.slower, "10% Slower", cw * 0.25f, 0.15f, -0.11f, -0.05f},
                 {&w.faster, "10% Faster", cw * 0.75f, 0.15f, -0.11f, -0.05f},
                 {&w.apply, "Apply", cw * 0.5f, 0.125f, -0.42f, -0.36f}};
  for (const Case& c : buttons) {
    EXPECT_EQ(Utf8(c.b->text), c.text);
    EXPECT_NEAR(c.b->rect.min.x, c.cx - c.half, 1e-5f) << c.text;
    EXPECT_NEAR(c.b->rect.max.x, c.cx + c.half, 1e-5f) << c.text;
    EXPECT_NEAR(c.b->rect.min.y, c.y0, 1e-5f) << c.text;
    EXPECT_NEAR(c.b->rect.max.y, c.y1, 1e-5f) << c.text;
  }
  EXPECT_EQ(Utf8(w.lengthText.text), "New Length");
  EXPECT_EQ(Utf8(w.rescaleText.text), "Rescale Keyframes");
  EXPECT_NEAR(w.length.rect.min.x, 0.42f, 1e-5f);
  EXPECT_NEAR(w.length.rect.max.y, -0.22f, 1e-5f);
  EXPECT_EQ(w.length().length(), 0);
  EXPECT_TRUE(w.rescale());
  EXPECT_NEAR(w.rescale.rect.min.y, -0.335f, 1e-5f);
  // Left with the Animation mode.
  open();
  // The window has to be open before this, or the hidden check would pass without the mode change
  // doing anything.
  ME.mode(ModelEditor::MESH);
  EXPECT_TRUE(w.hidden());
}

TEST_F(AnimationLengthTest, OpeningShowsTheCurrentLengthTypedTextStaysWhileOpen) {
  open();
  EXPECT_EQ(Utf8(W().length()), Utf8(Str() + 2.0f));
  W().length.set(u"7");
  open(); // already open: as typed
  EXPECT_EQ(Utf8(W().length()), "7");
  W().hide();
  ME.anim.length(3, false);
  open();
  EXPECT_EQ(Utf8(W().length()), Utf8(Str() + 3.0f));
}

TEST_F(AnimationLengthTest, TenPercentStepsScaleKeysAndCursor) {
  open();
  ME.setAnimTime(1);
  // Slower multiplies times by 1.1: length 2 becomes 2.2, the cursor 1 becomes 1.1 and the last
  // key 1.5 becomes 1.65. Faster divides by 1.1, which leads back to exactly these starting
  // values; a factor of 0.9 would give 1.98 instead.
  clickOn(W().slower);
  EXPECT_NEAR(ME.anim.length(), 2.2f, 1e-5f);
  EXPECT_NEAR(ME.animTime, 1.1f, 1e-5f);
  EXPECT_NEAR(ME.anim.keys.orns[2].time, 1.65f, 1e-5f);
  EXPECT_TRUE(ME.animChanged);
  EXPECT_TRUE(MEUndo.valid);
  clickOn(W().faster);
  EXPECT_NEAR(ME.anim.length(), 2.0f, 1e-5f);
  EXPECT_NEAR(ME.animTime, 1.0f, 1e-5f);
  EXPECT_NEAR(ME.anim.keys.orns[2].time, 1.5f, 1e-5f);
}

TEST_F(AnimationLengthTest, ApplyWithAndWithoutRescale) {
  struct Case {
    const char* text;
    bool        rescale, applied;
    Flt         length, cursor, key; // afterwards: length, cursor, the last root key's time
  } cases[] = {
      {"4", true, true, 4, 3, 3},         // the cursor keeps its place: 1.5 of 2 → 3 of 4
      {"1", false, true, 1, 1.5f, 1.5f},  // the cursor and keys stay, even past the end
      {"0", true, true, 0, 0, 0},         // length 0: the cursor to 0
      {"-1", true, false, 2, 1.5f, 1.5f}, // negative: nothing
      {"abc", true, false, 2, 1.5f, 1.5f},
      {"", false, false, 2, 1.5f, 1.5f},
      {"1e39", true, false, 2, 1.5f, 1.5f}, // beyond any float
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share one animation, so what the previous one changed is put back first. The
    // length goes before the cursor, since setAnimTime wraps against the current length: after the
    // "0" case it would otherwise give 0 instead of 1.5.
    ME.anim.length(2, false);
    ME.anim.keys.orns[2].time = 1.5f;
    ME.setAnimTime(1.5f);
    // Cleared so that a snapshot or change mark seen below can only come from this case's Apply.
    MEUndo.del();
    ME.animChanged = false;
    open();
    applyText(c.text, c.rescale);
    EXPECT_EQ(bool(MEUndo.valid), c.applied);
    EXPECT_EQ(bool(ME.animChanged), c.applied);
    EXPECT_NEAR(ME.anim.length(), c.length, 1e-5f);
    EXPECT_NEAR(ME.animTime, c.cursor, 1e-5f);
    EXPECT_NEAR(ME.anim.keys.orns[2].time, c.key, 1e-5f);
    // Closing makes the next open() a fresh opening, not a call on a window that is already
    // showing.
    W().hide();
  }
}
} // namespace
} // namespace anim_edit_test
