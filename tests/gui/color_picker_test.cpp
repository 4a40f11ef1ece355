// The colour picker: RGB and HSB kept consistent, one queued callback per
// change, typed rows in both modes, the square, the hue bar and the old
// swatch under the mouse, the old colour taken when shown, and Escape
// closing only the active picker.
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "graphics/display.h"
#include "gui/color_picker.h"
#include "gui/gui.h"
#include "testing/gui_frame.h"
#include "testing/math_near.h"

using namespace MV;

namespace color_picker_test {
int  Calls = 0;
// Two pixels of the screen as a fraction of a part's extent (the cursor
// lands on whole pixels).
Flt PixelTol(Flt extent) { return 2 * (2 * D.h() / Max(D.y(), 1)) / extent; }
void Count(Ptr) { Calls++; }

class ColorPickerTest : public MVTest::GuiFrame {
 protected:
  ColorPicker cp;
  void SetUp() override {
    MVTest::GuiFrame::SetUp();
    Calls = 0;
    cp.create(u"Brush").func(Count);
    Gui.runFuncCalls();
    Calls = 0;
  }
  void TearDown() override {
    cp.del();
    MVTest::GuiFrame::TearDown();
  }
  Property& row(CChar* name) {
    for (Int i = 0; i < cp.props.elms(); i++)
      if (cp.props[i].name() == Str(name)) return cp.props[i];
    ADD_FAILURE() << "no row";
    return cp.props[0];
  }
  // Types into a row as the user does and runs the queued calls.
  void typeInto(CChar* name, CChar* text) {
    row(name).textline.set(text);
    Gui.runFuncCalls(); // the row's report, which queues the picker's callback
    Gui.runFuncCalls();
  }
  // The mouse rests over p for a frame (the press keeps the object it
  // began on), then button 0 goes down for a frame and up for another.
  void press(const Vec2& p) {
    mouseTo(p);
    frame();
    button(0, true);
    frame();
  }
  void release() {
    button(0, false);
    frame();
  }
  // Screen point at fractions (fx from the left, fy from the bottom) of a part.
  static Vec2 at(const GuiObj& part, Flt fx, Flt fy) {
    const Vec2 tl = part.screenPos();
    return Vec2(tl.x + part.rect.w() * fx, tl.y - part.rect.h() + part.rect.h() * fy);
  }
};

TEST_F(ColorPickerTest, BuiltAsAWindowWithEightRows) {
  EXPECT_EQ(cp.title, Str(u"Color Picker - \"Brush\""));
  EXPECT_TRUE(cp.visible());
  EXPECT_EQ(cp.parent(), Gui.desktop());
  ASSERT_EQ(cp.props.elms(), 8);
  EXPECT_EQ(cp.props[4].kind, GO_NONE); // the gap
  EXPECT_FALSE(cp.mode());
  EXPECT_EQ(row(u"Red").max(), 255);
  EXPECT_EQ(row(u"Red").textline(), Str(u"255")); // opaque red
  EXPECT_EQ(row(u"Lum").textline(), Str(u"255"));
  EXPECT_FALSE(cp.button_mode.focusable());
  EXPECT_TRUE(cp.button[2].visible());
}

TEST_F(ColorPickerTest, SetReportsOnlyChanges) {
  cp.set(Vec4(1, 0, 0, 1));
  Gui.runFuncCalls();
  EXPECT_EQ(Calls, 0);
  cp.set(Vec4(0, 0, 0, 1));
  Gui.runFuncCalls();
  EXPECT_EQ(Calls, 1);
  // Black: hue 0, saturation 1, brightness 0.
  EXPECT_TRUE(MVTest::Near(cp.hsb, Vec(0, 1, 0)));
  cp.setAlpha(0.5f, true);
  Gui.runFuncCalls();
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(cp().w, 0.5f);
}

TEST_F(ColorPickerTest, LumZeroKeepsHueAndSaturation) {
  cp.set(Vec4(0.2f, 0.4f, 0.8f, 1), true);
  const Vec before = cp.hsb;
  typeInto(u"Lum", u"0");
  EXPECT_TRUE(MVTest::Near(Vec(cp().x, cp().y, cp().z), Vec(0, 0, 0)));
  EXPECT_NEAR(cp.hsb.x, before.x, 1e-6f);
  EXPECT_NEAR(cp.hsb.y, before.y, 1e-6f);
  cp.setHSB(before);
  EXPECT_TRUE(MVTest::Near(cp(), Vec4(0.2f, 0.4f, 0.8f, 1), 1e-5f));
}

TEST_F(ColorPickerTest, TypedRowsInBothModes) {
  typeInto(u"Red", u"128");
  EXPECT_NEAR(cp().x, 0.5019608f, 1e-6f);
  EXPECT_EQ(Calls, 1);
  typeInto(u"Green", u"999"); // the row's range clamps: 255 x 0.003921569
  EXPECT_NEAR(cp().y, 1, 1e-6f);
  cp.mode(true);
  EXPECT_EQ(row(u"Red").textline(), Str(u"0.502"));
  EXPECT_EQ(row(u"Red").max(), 1);
  EXPECT_EQ(row(u"Red").md.type, DATA_REAL);
  EXPECT_NEAR(row(u"Red").mouse_edit_speed, 0.4f, 1e-6f);
  typeInto(u"Alpha", u"0.25");
  EXPECT_EQ(cp().w, 0.25f);
  typeInto(u"Hue", u"0.5");
  EXPECT_TRUE(MVTest::Near(Vec(cp().x, cp().y, cp().z), Vec(0, 1, 1), 1e-5f)); // cyan
}

TEST_F(ColorPickerTest, SquareClickSetsSaturationAndBrightness) {
  cp.activate();
  frame();
  Gui.runFuncCalls();
  Calls = 0;
  press(at(cp.sat_lum, 0.25f, 0.75f));
  EXPECT_NEAR(cp.hsb.y, 0.25f, PixelTol(cp.sat_lum.rect.w()));
  EXPECT_NEAR(cp.hsb.z, 0.75f, PixelTol(cp.sat_lum.rect.h()));
  EXPECT_EQ(cp.hsb.x, 0);
  EXPECT_EQ(Calls, 1);
  release();
  EXPECT_EQ(Calls, 1);
}

TEST_F(ColorPickerTest, HueBarAtEachBandBoundary) {
  cp.activate();
  frame();
  for (Int i = 0; i <= 6; i++) {
    press(at(cp.hue, 0.5f, i / 6.f));
    release();
    EXPECT_NEAR(cp.hsb.x, i / 6.f, PixelTol(cp.hue.rect.h())) << i;
    // At saturation and brightness 1 each boundary is a pure hue corner.
    const Vec rgb = HsbToRgb(Vec(i / 6.f, 1, 1));
    EXPECT_TRUE(MVTest::Near(Vec(cp().x, cp().y, cp().z), rgb, 0.06f)) << i;
  }
}

TEST_F(ColorPickerTest, ShowTakesTheOldColourAndTheOldHalfRestoresIt) {
  cp.hide();
  cp.set(Vec4(0, 1, 0, 0.5f), true);
  cp.show();
  EXPECT_TRUE(MVTest::Near(cp.old, Vec4(0, 1, 0, 0.5f)));
  cp.set(Vec4(0, 0, 1, 1), true);
  cp.show(); // already visible: the old colour stays
  EXPECT_TRUE(MVTest::Near(cp.old, Vec4(0, 1, 0, 0.5f)));

  cp.activate();
  frame();
  Gui.runFuncCalls();
  Calls = 0;
  press(at(cp.colors, 0.5f, 0.8f)); // the new half: nothing
  release();
  EXPECT_TRUE(MVTest::Near(cp(), Vec4(0, 0, 1, 1)));
  press(at(cp.colors, 0.5f, 0.2f));
  release();
  EXPECT_TRUE(MVTest::Near(cp(), Vec4(0, 1, 0, 0.5f)));
  EXPECT_EQ(Calls, 1);
}

TEST_F(ColorPickerTest, EscapeClosesOnlyTheActivePicker) {
  ColorPicker other;
  other.create();
  EXPECT_EQ(other.title, Str(u"Color Picker"));
  other.activate();
  frame();
  ASSERT_EQ(Gui.window(), &other);
  tap(KB_ESC);
  frame();
  EXPECT_TRUE(other.hidden());
  EXPECT_TRUE(cp.visible()); // the key was eaten; this one was not active
  cp.activate();
  frame();
  tap(KB_ESC);
  frame();
  EXPECT_TRUE(cp.hidden());
}
} // namespace color_picker_test
