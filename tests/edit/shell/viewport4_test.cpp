// The four-view viewport: its layout after creation and when one view is
// maximised, the projection switch, the locked cameras with their fixed
// offsets and the movement speed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "platform/win32/dinput.h"
#include "edit/shell/viewport4.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/text_line.h"
#include "math/scalar.h"
#include "viewport4_frame.h"

using namespace MV;

namespace viewport4_test {
using Viewport4Test = MVTest::Viewport4Frame;

// The four rectangles are two rows of two with y pointing up: view 0 is the upper left, 1 the
// upper right, 2 the lower left and 3 the lower right. The other tests rely on this order when
// they aim the mouse at a view by its index.
TEST_F(Viewport4Test, CreatesFourQuartersWithViewZeroActive) {
  EXPECT_EQ(vp.sel(), -1);
  EXPECT_EQ(vp.active, &vp.view[0]);
  EXPECT_TRUE(vp.visible());
  EXPECT_FALSE(vp.drawZoom()); // no touches here
  const Rect want[4] = {{-1, 0, 0, 1}, {0, 0, 1, 1}, {-1, -1, 0, 0}, {0, -1, 1, 0}};
  for (Int i = 0; i < 4; i++) {
    EXPECT_EQ(vp.view[i].rect.min, want[i].min) << i;
    EXPECT_EQ(vp.view[i].rect.max, want[i].max) << i;
    EXPECT_FALSE(vp.view[i].hidden()) << i;
    EXPECT_EQ(vp.getView(&vp.view[i]), &vp.view[i]);
  }
  // A viewport that is not one of the four gives null, just as null itself does, so a caller has
  // to test the result before using it.
  EXPECT_EQ(vp.getView(null), null);
  Viewport other;
  EXPECT_EQ(vp.getView(&other), null);
}

TEST_F(Viewport4Test, SelectMaximisesClampsAndTogglesBack) {
  vp.toggleView(2);
  EXPECT_EQ(vp.sel(), 2);
  for (Int i = 0; i < 4; i++) EXPECT_EQ(vp.view[i].hidden(), i != 2) << i;
  EXPECT_EQ(vp.view[2].rect.min, Vec2(-1, -1));
  EXPECT_EQ(vp.view[2].rect.max, Vec2(1, 1));
  // Toggling the view that is already maximised goes back to the four quarters, which is selection
  // -1.
  vp.toggleView(2);
  EXPECT_EQ(vp.sel(), -1);
  for (Int i = 0; i < 4; i++) EXPECT_FALSE(vp.view[i].hidden()) << i;
  // The index is clamped to -1..3: 9 becomes 3 and -7 becomes -1, so an index out of range selects
  // something instead of being ignored.
  EXPECT_EQ(vp.sel(9).sel(), 3);
  EXPECT_EQ(vp.sel(-7).sel(), -1);
  vp.hide();
  EXPECT_FALSE(vp.visible());
  vp.sel(1); // a hidden viewport stays hidden
  EXPECT_FALSE(vp.visible());
  vp.moveMode(2);
  // Toggling the mode that is set returns to mode 0, while toggling another one switches straight
  // to it.
  EXPECT_EQ(vp.toggleMoveMode(2).moveMode(), 0);
  EXPECT_EQ(vp.toggleMoveMode(3).moveMode(), 3);
}

TEST_F(Viewport4Test, ProjectionRoundTripRestoresDistance) {
  step();
  const Flt d = vp.view[2].camera.dist;
  vp.perspective(true); // already: nothing changes
  EXPECT_EQ(vp.view[2].camera.dist, d);
  vp.perspective(false);
  EXPECT_EQ(vp.view[2].fovMode, FOV_ORTHO_Y);
  // The angle of view 1.3089969 is 75 degrees, so the orthographic size is half the height seen at
  // distance d: for d = 10 it is 10 * tan(37.5 degrees), about 7.67. What lies at the focus thus
  // keeps its size on the screen through the switch.
  EXPECT_NEAR(vp.view[2].fov, d * std::tan(0.65449846), 1e-5);
  // In the orthographic mode the camera stands half the range of 3000 away, so camera.dist no
  // longer holds d and the switch back has to restore it.
  EXPECT_NEAR(vp.view[2].camera.dist, 1500, 1e-3);
  vp.perspective(true);
  EXPECT_EQ(vp.view[2].fovMode, FOV_Y);
  EXPECT_NEAR(vp.view[2].fov, 1.3089969, 1e-6);
  EXPECT_NEAR(vp.view[2].camera.dist, d, 1e-5);
}

TEST_F(Viewport4Test, OrthographicWheelScalesAllFourSizes) {
  vp.perspective(false);
  struct Case {
    int steps;
    Flt factor;
  } cases[] = {{1, 1 / 1.3f}, {-1, 1.3f}};
  // The sizes are read anew for each case because the second starts from what the first left: 7.67
  // / 1.3 is about 5.90, and the step back multiplies it by 1.3 again. The mouse is over view 0
  // alone, yet all four must follow.
  for (const Case& c : cases) {
    Flt before[4];
    for (Int i = 0; i < 4; i++) before[i] = vp.view[i].fov;
    mouseTo(centre(0));
    wheel(c.steps);
    step();
    for (Int i = 0; i < 4; i++) EXPECT_NEAR(vp.view[i].fov, before[i] * c.factor, 1e-4) << c.steps << " " << i;
  }
}

TEST_F(Viewport4Test, MoveSpeedFromDistanceWithFloor) {
  // A distance of 1 would make movement crawl, so the speed stops at 2.5; at 8 it equals the
  // distance. In first person it is 5 although the distance is still 8.
  vp.view[1].camera.dist = 1;
  EXPECT_EQ(vp.moveSpeed(&vp.view[1], false), 2.5f);
  vp.view[1].camera.dist = 8;
  EXPECT_EQ(vp.moveSpeed(&vp.view[1], false), 8);
  vp.toggleFpp();
  EXPECT_EQ(vp.moveSpeed(&vp.view[1], false), 5);
}

// What one frame of input did to the edit camera.
enum class Change { None, Turn, Move, OtherPlane, Zoom };
// The texts are indexed by the enum's value, so their order must follow Change. Comparing texts
// makes a failed row print "turn" or "zoom" instead of a number.
const char* Name(Change c) {
  static const char* n[] = {"none", "turn", "move", "other plane", "zoom"};
  return n[int(c)];
}
// Sorts the difference between two cameras into one kind. A move that keeps the height of the
// focus point is Move, one that changes it is OtherPlane. The small tolerances keep rounding from
// counting as a change.
Change Classify(const Camera& a, const Camera& b) {
  const Bool turned = Abs(a.yaw - b.yaw) > 1e-6f || Abs(a.pitch - b.pitch) > 1e-6f;
  const Bool zoomed = Abs(a.dist - b.dist) > 1e-5f;
  const Bool moved = Dist(a.at, b.at) > 1e-5f, rose = Abs(a.at.y - b.at.y) > 1e-5f;
  // The three flags add up as 0 or 1, so a sum of 2 means two kinds at once. A row that expects a
  // single kind then fails instead of passing on the first flag tested.
  if (turned + zoomed + moved > 1) return Change::None; // mixed: the table names no such case
  if (turned) return Change::Turn;
  if (zoomed) return Change::Zoom;
  if (moved) return rose ? Change::OtherPlane : Change::Move;
  return Change::None;
}

TEST_F(Viewport4Test, MouseGesturesTable) {
  constexpr int Middle = 2, Fourth = 3, Fifth = 4;
  struct Case {
    const char*   name;
    std::vector<int> buttons, keys;
    int           wheelSteps;
    bool          fpp;
    Change        want;
  } cases[] = {
      {"middle", {Middle}, {}, 0, false, Change::Turn},
      {"middle alt", {Middle}, {KB_LALT}, 0, false, Change::Move},
      {"middle ctrl", {Middle}, {KB_LCTRL}, 0, false, Change::OtherPlane},
      {"middle alt ctrl", {Middle}, {KB_LALT, KB_LCTRL}, 0, false, Change::Zoom},
      {"fifth", {Fifth}, {}, 0, false, Change::Turn},
      {"fourth", {Fourth}, {}, 0, false, Change::Move},
      {"fourth fifth", {Fourth, Fifth}, {}, 0, false, Change::OtherPlane},
      {"space", {}, {KB_SPACE}, 0, false, Change::Move},
      {"find key", {}, {229}, 0, false, Change::Turn},
      {"wheel", {}, {}, 1, false, Change::Zoom},
      {"wheel ctrl", {}, {KB_LCTRL}, 1, false, Change::None},
      {"wheel shift", {}, {KB_LSHIFT}, 1, false, Change::None},
      {"wheel first person", {}, {}, 1, true, Change::None},
      {"nothing", {}, {}, 0, false, Change::None},
  };
  for (const Case& c : cases) {
    // First person can only be toggled here, so it is switched just when the row needs the other
    // state; it carries over from row to row.
    if (vp.fpp() != c.fpp) vp.toggleFpp();
    vp.resetPosOrn();
    mouseTo(centre(2) + Vec2(0.1f, 0.05f));
    // The mouse's jump into view 2 is worked off before the camera is copied, so that only the
    // row's own input lies between the two cameras.
    step();
    step();
    const Camera before = vp.view[2].camera;
    for (int k : c.keys) key(k, true);
    for (int b : c.buttons) button(b, true);
    // A wheel row gets no mouse movement, which could otherwise add a change of its own. The
    // others move on both axes, so a vertical part shows up too; the "nothing" row proves that
    // movement without a button does nothing.
    if (c.wheelSteps) wheel(c.wheelSteps);
    else MVTest::PW::Harness::DiMouseMove(12, -7);
    step();
    EXPECT_EQ(vp.focus(), &vp.view[2]) << c.name;
    EXPECT_STREQ(Name(Classify(before, vp.view[2].camera)), Name(c.want)) << c.name;
    // Buttons and keys are released and one more frame is run, or they would still be held in the
    // next row.
    for (int b : c.buttons) button(b, false);
    for (int k : c.keys) key(k, false);
    step();
  }
}

TEST_F(Viewport4Test, LockedKeyboardMoveThroughAnyViewMovesAllFour) {
  struct Case {
    Int view;
    int key;
    Vec dir; // in view 2's camera axes: x right, z forward, y world up
  } cases[] = {{0, KB_W, {0, 0, 1}}, {1, KB_A, {-1, 0, 0}}, {3, KB_E, {0, 1, 0}}, {2, KB_S, {0, 0, -1}}};
  for (const Case& c : cases) {
    mouseTo(centre(c.view));
    step();
    Vec at[4];
    for (Int i = 0; i < 4; i++) at[i] = vp.view[i].camera.at;
    // The axes are those of the view under the mouse, taken before the key goes down.
    const Matrix m = vp.view[c.view].camera.matrix;
    key(c.key, true);
    step(100);
    key(c.key, false);
    step();
    // The key is held for one step of 100 ms, so the way is a tenth of the speed: a speed of 10
    // moves the cameras by 1.
    const Flt speed = vp.moveSpeed(&vp.view[c.view], false) * 0.1f;
    // Up and down follow the world's y axis however the camera is pitched; the other keys follow
    // the camera's own x and z axes.
    const Vec want = c.dir.y ? Vec(0, speed, 0) : (m.x * c.dir.x + m.z * c.dir.z) * speed;
    for (Int i = 0; i < 4; i++) {
      const Vec d = vp.view[i].camera.at - at[i];
      EXPECT_NEAR(d.x, want.x, 1e-3f) << c.view << " " << i;
      EXPECT_NEAR(d.y, want.y, 1e-3f) << c.view << " " << i;
      EXPECT_NEAR(d.z, want.z, 1e-3f) << c.view << " " << i;
    }
    // The fixed offsets from view 2 stay.
    for (Int i = 0; i < 4; i++) {
      // Normalising brings the difference back into one turn, so a yaw that has wrapped round
      // still compares equal to its offset.
      EXPECT_NEAR(AngleNormalize(vp.view[i].camera.yaw - vp.view[2].camera.yaw), Edit::Viewport4::YawOffset(i), 1e-5f);
      EXPECT_NEAR(vp.view[i].camera.pitch - vp.view[2].camera.pitch, Edit::Viewport4::PitchOffset(i), 1e-5f);
    }
  }
}
TEST_F(Viewport4Test, KeysMoveOnlyWhileNoTypingWidgetHasTheFocus) {
  TextLine line;
  // The line sits in the upper right corner, away from the centre of view 2 where the mouse goes.
  line.create(Rect(0.9f, 0.9f, 1, 1));
  Gui += line;
  struct Case {
    const char* focus;
    GuiObj*     obj;
    bool        moves;
  } cases[] = {{"desktop", Gui.desktop(), true}, {"a view", &vp.view[1], true}, {"a text line", &line, false}};
  for (const Case& c : cases) {
    c.obj->kbSet();
    mouseTo(centre(2));
    step();
    // Without this check a focus lost to the mouse move or the frame would make the row test the
    // wrong widget.
    ASSERT_EQ(Gui.kb(), c.obj) << c.focus;
    const Vec at = vp.view[2].camera.at;
    key(KB_W, true);
    step(100);
    key(KB_W, false);
    step();
    // At a distance of 10 a step of 100 ms moves about 1, so 0.5 separates a move from standing
    // still.
    EXPECT_EQ(Dist(vp.view[2].camera.at, at) > 0.5f, c.moves) << c.focus;
  }
  // The focus leaves the line before it is deleted, so the GUI is not left with a removed widget
  // as its keyboard target.
  Gui.desktop()->kbSet();
  line.del();
}
} // namespace viewport4_test
