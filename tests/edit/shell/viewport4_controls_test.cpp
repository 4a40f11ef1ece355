// The viewport's screen controls: picks on the view cube (locked and not),
// presses that are too long or moved, the cube without its mesh, the
// digital pad's eight directions and dead zone, the analog pad's anchor,
// and the arrows, vertical pads and drag controls moving the four locked
// cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit/shell/viewport4.h"
#include "graphics/camera.h"
#include "file/fs.h"
#include "gui/desktop.h"
#include "gui/gui.h"
#include "math/scalar.h"
#include "math/tri.h"
#include "platform/win32/dinput.h"
#include "viewport4_frame.h"

using namespace MV;

namespace viewport4_controls_test {
constexpr Flt Q = Flt(PID / 4), H = Flt(PID / 2);

Bool SameName(const Char8* a, const char* b) { return std::string(a) == b; }

// The cube written with a few names changed: case ("U", "uB") and one
// name the viewport does not know ("Side", in place of "lu").
const char* CubeNames(int part) {
  const std::string n = MVEditData::ViewCubePartName(part);
  if (n == "u") return "U";
  if (n == "ub") return "uB";
  if (n == "lu") return "Side";
  return MVEditData::ViewCubePartName(part);
}

class CubeTest : public MVTest::Viewport4Frame {
 protected:
  bool withCube() const override { return true; }
  const char* (*cubeNames())(int part) override { return CubeNames; }

  // Where the named part of view i's cube shows on screen: the centre of its
  // quad that faces the view most.
  Vec2 partOnScreen(Int i, const char* name) {
    Mesh* m = vp.cubeReady();
    EXPECT_NE(m, nullptr);
    if (!m) return Vec2(0, 0);
    Edit::Viewport4::Cube& cube = vp.cube[i];
    for (Int p = 0; p < m->parts.elms(); p++) {
      if (!SameName(m->parts[p].name, name)) continue;
      const MeshBase& b = m->parts[p].base;
      Vec best(0, 0, 0);
      Flt facing = 0;
      for (Int q = 0; q < b.quads(); q++) {
        const VecI4& c = b.quad.ind(q);
        const Vec n = GetNormal(b.vtx.pos(c.x), b.vtx.pos(c.y), b.vtx.pos(c.z));
        const Flt f = -Dot(n, vp.view[i].camera.matrix.z);
        if (f > facing) {
          facing = f;
          best = (b.vtx.pos(c.x) + b.vtx.pos(c.y) + b.vtx.pos(c.z) + b.vtx.pos(c.w)) / 4;
        }
      }
      EXPECT_GT(facing, 0) << name << " faces away from view " << i;
      Vec2 s(0, 0);
      cube.setDisplay(GuiPC(Gui.desktop()->asDesktop()));
      EXPECT_TRUE(PosToScreen(best * cube.matrix, s));
      cube.restoreDisplay();
      return s;
    }
    ADD_FAILURE() << "no part " << name;
    return Vec2(0, 0);
  }

  // Hovers, then presses for `held` frames with the mouse moving (dx, dy)
  // in each of them after the first `still` ones, and releases.
  void press(const Vec2& at, int held = 1, int dx = 0, int dy = 0, int still = 0) {
    mouseTo(at);
    step();
    step();
    button(0, true);
    for (int i = 0; i < held; i++) {
      if ((dx || dy) && i >= still) MVTest::PW::Harness::DiMouseMove(dx, dy);
      step();
    }
    button(0, false);
    step();
  }

  // All four cameras back to the defaults, locked or not.
  void reset(bool locked) {
    if (!vp.lock()) vp.toggleLock();
    vp.resetPosOrn();
    mouseTo(Vec2(0.9f, -0.95f)); // away from every cube
    step();
    step();
    if (!locked) vp.toggleLock();
  }
};

TEST_F(CubeTest, PickTurnsTheClickedViewInAFifthOfASecond) {
  struct Case {
    Int         view;
    const char* part;
    bool        locked;
    Flt         yaw, pitch; // of the clicked view at the end
  } cases[] = {
      {2, "b", false, 0, 0},         {2, "U", false, 0, -H},       {2, "uB", true, 0, -Q},
      {2, "rdb", true, Q, Q},        {2, "Side", false, 0, 0},     {3, "r", true, H, 0},
      {3, "rf", false, 3 * Q, 0},    {3, "ruf", true, 3 * Q, -Q},
  };
  for (const Case& c : cases) {
    reset(c.locked);
    const Camera other = vp.view[c.view == 2 ? 3 : 2].camera;
    press(partOnScreen(c.view, c.part));
    EXPECT_EQ(vp.animView, c.locked ? &vp.view[2] : &vp.view[c.view]) << c.part;
    steps(6); // 0.1 s: on the way
    const Camera& cam = vp.view[c.view].camera;
    EXPECT_GT(Abs(AngleNormalize(cam.yaw - c.yaw)) + Abs(cam.pitch - c.pitch), 1e-3f) << c.part;
    steps(8); // past 0.2 s
    EXPECT_EQ(vp.animView, nullptr) << c.part;
    EXPECT_NEAR(AngleNormalize(cam.yaw - c.yaw), 0, 1e-4f) << c.view << " " << c.part;
    EXPECT_NEAR(cam.pitch, c.pitch, 1e-4f) << c.view << " " << c.part;
    const Camera& v2 = vp.view[2].camera;
    if (c.locked) { // view 2 leads, the clicked view keeps its offset from it
      EXPECT_NEAR(AngleNormalize(v2.yaw - (c.yaw - Edit::Viewport4::YawOffset(c.view))), 0, 1e-4f) << c.part;
      EXPECT_NEAR(v2.pitch, c.pitch - Edit::Viewport4::PitchOffset(c.view), 1e-4f) << c.part;
    } else { // the other views stay
      const Camera& now = vp.view[c.view == 2 ? 3 : 2].camera;
      EXPECT_EQ(now.yaw, other.yaw) << c.part;
      EXPECT_EQ(now.pitch, other.pitch) << c.part;
    }
  }
}

TEST_F(CubeTest, LongOrMovedPressDoesNotPick) {
  // The mouse is frozen while it turns the view: its travel counts, not
  // only where the cursor stands.
  struct Case {
    const char* name;
    int         held, dx, still;
    bool        turns;
  } cases[] = {{"held 0.16 s", 10, 0, 0, false},
               {"moved", 2, 6, 0, true},
               {"moved while frozen", 6, 2, 3, true},
               {"short and still", 1, 0, 0, false}};
  for (const Case& c : cases) {
    reset(true);
    const Flt yaw = vp.view[2].camera.yaw;
    press(partOnScreen(2, "rdb"), c.held, c.dx, 0, c.still);
    const bool picked = vp.animView != nullptr;
    EXPECT_EQ(picked, std::string(c.name) == "short and still") << c.name;
    if (c.turns) { // the drag turned it
      EXPECT_GT(Abs(vp.view[2].camera.yaw - yaw), 1e-4f) << c.name;
    }
    steps(15);
    EXPECT_EQ(Abs(AngleNormalize(vp.view[2].camera.yaw - Q)) < 1e-4f, picked) << c.name;
  }
}

// Without the mesh the cube's corner belongs to its view.
using NoCubeTest = MVTest::Viewport4Frame;
TEST_F(NoCubeTest, CubesAreInertAndTheViewWorks) {
  EXPECT_EQ(vp.cubeReady(), nullptr);
  EXPECT_FALSE(vp.cube[2].hidden());
  const Vec2 at = centre(vp.cube[2]);
  mouseTo(at);
  step();
  EXPECT_EQ(vp.focus(), &vp.view[2]);
  const Flt yaw = vp.view[2].camera.yaw;
  button(0, true);
  step();
  button(0, false);
  step();
  EXPECT_EQ(vp.animView, nullptr);
  EXPECT_EQ(vp.view[2].camera.yaw, yaw);
  button(2, true); // the view's own turn
  MVTest::PW::Harness::DiMouseMove(10, 0);
  step();
  button(2, false);
  step();
  EXPECT_NE(vp.view[2].camera.yaw, yaw);
}

using PadTest = MVTest::Viewport4Frame;

// The direction of a camera's target change over the ground, in degrees.
Flt GroundAngle(const Vec& d) { return Flt(std::atan2(d.z, d.x) * 180 / PID); }

TEST_F(PadTest, DigitalPadSnapsToEightDirectionsByTheFastAngle) {
  vp.moveMode(1);
  step();
  const Rect r = vp.dpad[2].rect;
  const Flt  R = r.h() / 2;
  struct Case {
    Flt  degrees, radius; // of the pointer around the centre, radius in pad heights
    bool moves;
    Flt  want; // direction of the move over the ground in degrees (view 2's yaw is 0)
  } cases[] = {
      // The boundaries lie where the offsets are 1 : 3 (18.4 and 71.6
      // degrees), not halfway: 21 degrees would still go right by atan2.
      {0, 0.48f, true, 0},     {16, 0.48f, true, 0},    {21, 0.48f, true, 45},
      {69, 0.48f, true, 45},   {74, 0.48f, true, 90},   {-100, 0.48f, true, -90},
      {180, 0.48f, true, 180}, {135, 0.48f, true, 135}, {30, 0.15f, false, 0}, // dead zone
  };
  for (const Case& c : cases) {
    const Flt  a = c.degrees * Flt(PID) / 180;
    const Vec2 at = r.center() + Vec2(std::cos(a), std::sin(a)) * (c.radius * 2 * R);
    Vec before[4];
    for (Int i = 0; i < 4; i++) before[i] = vp.view[i].camera.at;
    mouseTo(at);
    step();
    button(0, true);
    step(100);
    const bool pressed = vp.dpad[2].pressed;
    button(0, false);
    step();
    EXPECT_EQ(pressed, c.moves) << c.degrees;
    const Vec d = vp.view[2].camera.at - before[2];
    if (!c.moves) {
      EXPECT_LT(d.length(), 1e-5f) << c.degrees;
      continue;
    }
    // At yaw 0 the pad's right is +x and its up (forward) is +z.
    EXPECT_NEAR(AngleNormalize(Flt((GroundAngle(d) - c.want) * PID / 180)), 0, 1e-3f) << c.degrees;
    EXPECT_NEAR(d.y, 0, 1e-5f);
    EXPECT_NEAR(d.length(), vp.moveSpeed(&vp.view[2], false) * 0.1f, 1e-2f) << c.degrees;
    for (Int i = 0; i < 4; i++) EXPECT_LT(Dist(vp.view[i].camera.at - before[i], d), 1e-4f) << i; // locked: all four
  }
}

TEST_F(PadTest, AnalogPadIsAnchoredWherePushed) {
  vp.moveMode(2);
  step();
  const Vec2 c = vp.apad[2].rect.center();
  const Flt  h = vp.apad[2].rect.h();
  mouseTo(c + Vec2(0.03f, 0));
  step();
  const Vec at = vp.view[2].camera.at;
  button(0, true);
  step();
  EXPECT_TRUE(vp.apad[2].pressed);
  EXPECT_LT(Dist(vp.view[2].camera.at, at), 1e-6f); // pushed off-centre: no move yet
  mouseTo(c + Vec2(0.03f, 0.05f));
  step(100);
  const Vec d = vp.view[2].camera.at - at;
  // Forward by the offset from the anchor over half the pad's height.
  const Flt want = (0.05f / (0.5f * h)) * vp.moveSpeed(&vp.view[2], false) * 0.1f;
  EXPECT_NEAR(d.length(), want, want * 0.1f); // the pointer lands on whole pixels
  EXPECT_NEAR(GroundAngle(d), 90, 3);         // forward is +z at yaw 0
  button(0, false);
  step();
  EXPECT_FALSE(vp.apad[2].pressed);
}

TEST_F(PadTest, ControlsMoveAllFourLockedCameras) {
  struct Case {
    const char* name;
    Int         mode;
    Edit::Viewport4::Control* control;
    Vec2        offset; // of the pointer from the control's centre, in its sizes
    Vec         dir;    // expected direction of the move
  };
  const Case cases[] = {
      {"arrows up", 4, &vp.arrows[1], {0.4f, 0.25f}, {0, 1, 0}},
      {"arrows down", 4, &vp.arrows[1], {-0.4f, 0.25f}, {0, -1, 0}},
      {"arrows forward", 4, &vp.arrows[2], {0, 0.25f}, {0, 0, 1}},
      {"arrows right", 4, &vp.arrows[2], {0.4f, -0.25f}, {1, 0, 0}},
      {"vertical pad up", 1, &vp.dpadY[3], {0, 0.3f}, {0, 1, 0}},
      {"vertical pad down", 1, &vp.dpadY[3], {0, -0.3f}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    vp.moveMode(c.mode);
    step();
    const Rect r = c.control->rect;
    mouseTo(r.center() + Vec2(c.offset.x * r.w(), c.offset.y * r.h()));
    step();
    Vec before[4];
    for (Int i = 0; i < 4; i++) before[i] = vp.view[i].camera.at;
    button(0, true);
    step(100);
    button(0, false);
    step();
    const Vec want = c.dir * (vp.moveSpeed(&vp.view[2], false) * 0.1f);
    for (Int i = 0; i < 4; i++) EXPECT_LT(Dist(vp.view[i].camera.at - before[i], want), 1e-3f) << c.name << " " << i;
  }
}

TEST_F(PadTest, DragFollowsThePointerWithoutFrameTime) {
  vp.moveMode(3);
  step();
  struct Case {
    Edit::Viewport4::Control* control;
    int                       ms;
  } cases[] = {{&vp.drag[2], 16}, {&vp.drag[2], 100}, {&vp.dragY[2], 16}, {&vp.dragY[2], 100}};
  Vec moved[4];
  for (int k = 0; k < 4; k++) {
    mouseTo(cases[k].control->rect.center());
    steps(10); // the smoothed mouse movement settles
    const Vec at = vp.view[2].camera.at;
    button(0, true);
    step();
    MVTest::PW::Harness::DiMouseMove(0, -20); // upwards on screen
    step(cases[k].ms);
    steps(10); // held until the smoothed movement has run out
    button(0, false);
    step();
    moved[k] = vp.view[2].camera.at - at;
  }
  // The same pointer travel moves as far at any frame time.
  EXPECT_GT(moved[0].length(), 1e-3f);
  EXPECT_LT(Dist(moved[0], moved[1]), 1e-5f);
  EXPECT_LT(Dist(moved[2], moved[3]), 1e-5f);
  // Dragging up pulls the scene: the target goes back; the strip moves it down.
  EXPECT_LT(moved[0].z, 0);
  EXPECT_NEAR(moved[0].y, 0, 1e-5f);
  EXPECT_LT(moved[2].y, 0);
}

TEST_F(PadTest, HiddenOrDisabledControlsDoNothing) {
  vp.moveMode(1);
  step();
  const Vec2 at = vp.dpad[2].rect.center() + Vec2(0, 0.08f);
  mouseTo(at);
  step();
  const Vec before = vp.view[2].camera.at;
  vp.dpad[2].disabled(true);
  button(0, true);
  step();
  EXPECT_FALSE(vp.dpad[2].pressed);
  vp.moveMode(0); // hidden
  vp.dpad[2].disabled(false);
  step();
  EXPECT_FALSE(vp.dpad[2].pressed);
  button(0, false);
  step();
  EXPECT_LT(Dist(vp.view[2].camera.at, before), 1e-6f);
}
} // namespace viewport4_controls_test

namespace viewport4_controls_test {
TEST_F(PadTest, ZoomStripScalesLockedOrOwnView) {
  vp.toggleZoom();
  EXPECT_FALSE(vp.zoom[1].hidden());
  struct Case {
    bool perspective, locked;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    if (vp.lock() != c.locked) vp.toggleLock();
    vp.perspective(c.perspective);
    auto value = [&](Int i) { return c.perspective ? vp.view[i].camera.dist : vp.view[i].fov; };
    mouseTo(vp.zoom[1].rect.center());
    steps(10);
    Flt before[4], dist[4];
    for (Int i = 0; i < 4; i++) before[i] = value(i), dist[i] = vp.view[i].camera.dist;
    button(0, true);
    step();
    MVTest::PW::Harness::DiMouseMove(0, -20); // upwards: closer
    steps(10);
    button(0, false);
    step();
    const Flt r1 = value(1) / before[1];
    EXPECT_LT(r1, 0.99f) << c.perspective << c.locked;
    for (Int i = 0; i < 4; i++) {
      const Flt want = c.locked || i == 1 ? r1 : 1;
      EXPECT_NEAR(value(i) / before[i], want, 1e-4f) << c.perspective << c.locked << " " << i;
      if (!c.perspective) { // sizes only
        EXPECT_EQ(vp.view[i].camera.dist, dist[i]) << i;
      }
    }
  }
}

TEST_F(PadTest, SimulatedTouchDrivesThePad) {
  vp.moveMode(1);
  touches(true);
  step();
  const Vec2 at = vp.dpad[0].rect.center() + Vec2(0.08f, 0);
  mouseTo(at);
  step();
  const Vec before = vp.view[0].camera.at;
  button(0, true); // the finger
  step(100);
  ASSERT_GT(Touches.elms(), 0);
  EXPECT_EQ(Touches.last().guiObj(), &vp.dpad[0]);
  EXPECT_TRUE(vp.dpad[0].pressed);
  EXPECT_EQ(vp.dpad[0].angle, 0.0f);
  button(0, false);
  step();
  // Right on the pad of view 0 is that camera's right: one step's travel.
  const Vec d = vp.view[0].camera.at - before;
  EXPECT_NEAR(d.length(), vp.moveSpeed(&vp.view[0], false) * 0.1f, 1e-2f);
  EXPECT_GT(Dot(d, vp.view[0].camera.matrix.x), 0.99f * d.length());
}

TEST_F(PadTest, UpsideDownCameraReversesForward) {
  vp.moveMode(4);
  struct Case {
    Flt  pitch;
    Flt  sign; // of the move along the view's yaw direction
  } cases[] = {{-0.4f, 1}, {-2.5f, -1}}; // beyond straight down the camera's up points down
  for (const Case& c : cases) {
    Camera& base = vp.view[2].camera;
    base.setSpherical(Vec(0, 0, 0), 0, c.pitch, 0, 10);
    step();
    ASSERT_EQ(vp.view[2].camera.matrix.y.y < 0, c.sign < 0);
    const Rect r = vp.arrows[2].rect;
    mouseTo(r.center() + Vec2(0, 0.25f * r.h())); // forward
    step();
    const Vec before = vp.view[2].camera.at;
    button(0, true);
    step(100);
    button(0, false);
    step();
    const Vec d = vp.view[2].camera.at - before;
    // Yaw 0 faces +z over the ground.
    EXPECT_NEAR(d.z, c.sign * vp.moveSpeed(&vp.view[2], false) * 0.1f, 1e-3f) << c.pitch;
    EXPECT_NEAR(d.x, 0, 1e-4f);
  }
}

// The colours each kind draws with, read from the frame's recorded batches.
Bool Drawn(const Color& c) {
  for (Int i = 0; i < VI.batches().elms(); i++)
    if (VI.batches()[i].color == c) return true;
  return false;
}

TEST_F(PadTest, ControlsDrawTheirColoursOnlyWhenShown) {
  const Color padRing(0, 192, 255, 64), padLit(0, 192, 255, 192), padLine(0, 0, 0, 64);
  const Color knobFill(192, 192, 192, 64), knobLine(255, 255, 255, 192);
  const Color dragFill(192, 200, 232, 64), dragLine(0, 0, 0, 128);
  struct Case {
    Int   mode;
    Color colours[2];
  } cases[] = {{1, {padRing, padLine}}, {2, {knobFill, knobLine}}, {3, {dragFill, dragLine}}};
  for (const Case& c : cases) {
    vp.moveMode(c.mode);
    step();
    for (const Color& k : c.colours) EXPECT_TRUE(Drawn(k)) << c.mode;
    vp.hide();
    step();
    for (const Color& k : c.colours) EXPECT_FALSE(Drawn(k)) << c.mode;
    vp.show();
  }
  // A pressed digital pad lights its sector.
  vp.moveMode(1);
  mouseTo(vp.dpad[3].rect.center() + Vec2(0, 0.08f));
  step();
  EXPECT_FALSE(Drawn(padLit));
  button(0, true);
  step();
  EXPECT_TRUE(Drawn(padLit));
  button(0, false);
  step();
}
} // namespace viewport4_controls_test

namespace viewport4_controls_test {
TEST_F(CubeTest, SimulatedTouchPicks) {
  touches(true);
  reset(true);
  press(partOnScreen(2, "rdb"));
  EXPECT_EQ(vp.animView, &vp.view[2]);
  steps(15);
  EXPECT_NEAR(AngleNormalize(vp.view[2].camera.yaw - Q), 0, 1e-4f);
  EXPECT_NEAR(vp.view[2].camera.pitch, Q, 1e-4f);
}

// A cube file without parts leaves the cubes as inert as a missing one.
class EmptyCubeTest : public MVTest::Viewport4Frame {
 protected:
  void prepareData(const std::string& dir) override {
    Mesh empty;
    FCreateDirs(Str((dir + "/gui/viewcube").c_str()));
    ASSERT_TRUE(empty.save(Str((dir + "/gui/viewcube/0.mesh").c_str())));
  }
};
TEST_F(EmptyCubeTest, IsInert) {
  EXPECT_EQ(vp.cubeReady(), nullptr);
  mouseTo(centre(vp.cube[0]));
  step();
  EXPECT_EQ(vp.focus(), &vp.view[0]);
  click(centre(vp.cube[0]));
  vp.update();
  EXPECT_EQ(vp.animView, nullptr);
}
} // namespace viewport4_controls_test

namespace viewport4_controls_test {
TEST_F(CubeTest, FirstPersonTurnsKeepTheEye) {
  vp.toggleFpp();
  reset(true);
  const Vec eye = vp.view[2].camera.matrix.pos;
  press(partOnScreen(2, "rdb"));
  steps(15);
  EXPECT_NEAR(AngleNormalize(vp.view[2].camera.yaw - Q), 0, 1e-4f);
  EXPECT_LT(Dist(vp.view[2].camera.matrix.pos, eye), 1e-3f);
  for (Int i = 0; i < 4; i++) EXPECT_LT(Dist(vp.view[i].camera.matrix.pos, eye), 1e-3f) << i; // one shared eye
  // A drag on the cube turns about the eye as well.
  press(partOnScreen(2, "b"), 3, 8);
  EXPECT_GT(Abs(AngleNormalize(vp.view[2].camera.yaw - Q)), 1e-3f);
  EXPECT_LT(Dist(vp.view[2].camera.matrix.pos, eye), 1e-3f);
}
} // namespace viewport4_controls_test
