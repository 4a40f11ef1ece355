// The object mode's gestures as a user makes them with the mouse and the
// keyboard: clicks with Ctrl, Shift and Alt, the double-click "All" forms,
// the rectangle selection after its time and distance thresholds, Ctrl +
// wheel scaling, right-drag turning with Alt and the 15 degree snapping,
// and placing a copy with Insert followed by one undo.
#include <gtest/gtest.h>

#include <cmath>

#include "edit/shell/main_menu.h"
#include "obj_gesture_fixture.h"

namespace world_gesture_test {
using namespace MV;

TEST_F(ObjGestureTest, ClicksSelectToggleIncludeAndExcludeTheCubeUnderTheMouse) {
  Edit::Obj& a = cube(Vec(12, 0, 16));
  Edit::Obj& b = cube(Vec(20, 0, 16));
  const Vec2 ground = screen(Vec(16, 0, 24));
  const struct {
    Vec2                    at;
    std::initializer_list<int> mods;
    const char*             after; // a, b
  } steps[] = {
      {onTop(a.matrix.pos), {}, "10"},
      {onTop(b.matrix.pos), {KEY_LCTRL}, "11"},  // Ctrl adds
      {onTop(a.matrix.pos), {KEY_LCTRL}, "01"},  // and takes away again
      {onTop(a.matrix.pos), {KEY_LSHIFT}, "11"}, // Shift includes
      {onTop(a.matrix.pos), {KEY_LSHIFT}, "11"},
      {onTop(b.matrix.pos), {KEY_LALT}, "10"},   // Alt excludes
      {onTop(b.matrix.pos), {KEY_LALT}, "10"},
      {onTop(b.matrix.pos), {}, "01"},           // a plain click selects only it
      {ground, {}, "00"},                        // nothing lit: the selection is cleared
  };
  for (const auto& s : steps) {
    clickWith(s.at, s.mods);
    EXPECT_EQ(s.after, selected({&a, &b})) << s.after;
  }
}

TEST_F(ObjGestureTest, DoubleClicksActOnEveryCubeOfTheSameKindOnScreen) {
  Edit::Obj& a = cube(Vec(10, 0, 16));
  Edit::Obj& b = cube(Vec(16, 0, 16));
  Edit::Obj& c = cube(Vec(22, 0, 16), u"ball.mesh"); // another mesh: another kind
  Edit::Obj& far = cube(Vec(16, 0, -200));            // the same kind, off screen
  doubleClick(onTop(a.matrix.pos));
  EXPECT_EQ("1100", selected({&a, &b, &c, &far}));
  doubleClick(onTop(c.matrix.pos), {KEY_LSHIFT}); // includes c's kind
  EXPECT_EQ("1110", selected({&a, &b, &c, &far}));
  doubleClick(onTop(b.matrix.pos), {KEY_LALT}); // excludes b's kind
  EXPECT_EQ("0010", selected({&a, &b, &c, &far}));
  // Ctrl: the first click toggles a, the double click the others of its kind.
  doubleClick(onTop(a.matrix.pos), {KEY_LCTRL});
  EXPECT_EQ("1110", selected({&a, &b, &c, &far}));
}

TEST_F(ObjGestureTest, ARectangleSelectsOnlyAfterItsTimeAndDistance) {
  Edit::Obj& a = cube(Vec(12, 0, 16));
  Edit::Obj& b = cube(Vec(16, 0, 16));
  Edit::Obj& c = cube(Vec(26, 0, 16));
  Edit::World.objSelInclude(&c);
  // From the ground left of a to the ground right of b, in 16 ms frames.
  const Vec2 from = screen(Vec(8, 0, 12)), to = screen(Vec(19, 0, 21));
  auto drag = [&](int frames_held) {
    mouseTo(from);
    frame();
    button(0, true);
    frame();
    for (int i = 1; i <= frames_held; i++) {
      mouseTo(from + (to - from) * (Flt(i) / frames_held));
      frame();
    }
    button(0, false);
    frame();
    frame(); // the rectangle ends on the frame after the release
  };
  // 5 frames: 0.1 s, too short; the release is a click on the ground.
  drag(5);
  EXPECT_FALSE(Edit::World.objRectOn);
  EXPECT_EQ("000", selected({&a, &b, &c}));
  Edit::World.objSelInclude(&c);
  // 12 frames: past 0.15 s and far enough. Without modifiers the
  // selection is replaced by what lies inside.
  drag(12);
  EXPECT_EQ("110", selected({&a, &b, &c}));
  EXPECT_FALSE(a.highlighted || b.highlighted || c.highlighted);
  // Held still past the time, the mouse within 0.015: no rectangle.
  mouseTo(from);
  frame();
  button(0, true);
  for (int i = 0; i < 12; i++) frame();
  EXPECT_FALSE(Edit::World.objRectOn);
  button(0, false);
  frames(2);
}

TEST_F(ObjGestureTest, CtrlWheelScalesTheSelectionByATenthPerStep) {
  Edit::Obj& a = cube(Vec(16, 0, 16));
  clickWith(onTop(a.matrix.pos));
  ASSERT_TRUE(a.selected);
  mouseTo(screen(Vec(16, 0, 24)));
  key(KEY_LCTRL, true);
  wheel(1);
  frame();
  EXPECT_NEAR(1.1f, a.matrix.x.length(), 1e-5f);
  EXPECT_NEAR(1.1f, a.matrix.z.length(), 1e-5f);
  wheel(-1);
  frame();
  EXPECT_NEAR(1, a.matrix.y.length(), 1e-5f);
  key(KEY_LCTRL, false);
  // Without Ctrl the wheel zooms the view and leaves the object.
  wheel(1);
  frame();
  EXPECT_NEAR(1, a.matrix.y.length(), 1e-5f);
}

TEST_F(ObjGestureTest, AltRightDragTurnsInWholeFifteenDegreeStepsWithAlignOn) {
  Edit::Obj& a = cube(Vec(16, 0, 16));
  clickWith(onTop(a.matrix.pos));
  ASSERT_TRUE(a.selected);
  Edit::MainMenu(Str(u"Object/Grid Aligning"), true, true);
  const Flt step = Edit::WorldEditor::SNAP_ANGLE;
  mouseTo(screen(Vec(16, 0, 24)));
  key(KEY_LALT, true);
  frame();
  button(1, true);
  Flt moved = 0; // the mouse's travel (x + y) the drag read, in screen units
  for (int i = 0; i < 12; i++) {
    MVTest::PW::Harness::DiMouseMove(7, 0);
    frame();
    moved += Ms.d().x + Ms.d().y;
    // The turn so far is a whole number of steps; the accumulator holds the rest.
    const Flt turned = std::atan2(-a.matrix.x.z, a.matrix.x.x);
    const Flt steps = std::round(turned / step);
    EXPECT_NEAR(steps * step, turned, 1e-4f) << i;
    if (std::fabs(moved) < 3) { // no full turn yet
      EXPECT_NEAR(moved, turned + Edit::World.objAngle, 1e-4f) << i;
      EXPECT_LT(std::fabs(Edit::World.objAngle), step) << i;
    }
  }
  EXPECT_GT(std::fabs(moved), step); // the drag turned it at all
  button(1, false);
  key(KEY_LALT, false);
  frame();
  EXPECT_NEAR(1, a.matrix.x.length(), 1e-4f);
  EXPECT_NEAR(0, a.matrix.x.y, 1e-5f); // about the vertical only
}

TEST_F(ObjGestureTest, InsertPlacesACopyAtTheCursorAndOneUndoTakesItAway) {
  Edit::Obj& a = cube(Vec(12, 0, 16));
  clickWith(onTop(a.matrix.pos));
  ASSERT_TRUE(a.selected);
  const Int before = Edit::World.objsNum();
  mouseTo(screen(Vec(20, 0, 20)));
  frame();
  ASSERT_TRUE(Edit::World.cursor.isValid);
  const Vec at = Edit::World.cursor.position;
  tap(KEY_INSERT);
  frame();
  frame();
  ASSERT_EQ(before + 1, Edit::World.objsNum());
  ASSERT_EQ(1, Edit::World.objSel.elms());
  Edit::Obj& copy = *Edit::World.objSel[0];
  EXPECT_NE(&copy, &a);
  EXPECT_NEAR(at.x, copy.matrix.pos.x, 1e-3f);
  EXPECT_NEAR(at.z, copy.matrix.pos.z, 1e-3f);
  run("WE Edit/Undo");
  EXPECT_EQ(before, Edit::World.objsNum());
}
} // namespace world_gesture_test
