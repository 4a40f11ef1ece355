// The four-view viewport: its layout after creation and when one view is
// maximised, the projection switch, the locked cameras with their fixed
// offsets and the movement speed.
#include <gtest/gtest.h>

#include <cmath>

#include "application/keyboard.h"
#include "edit/shell/viewport4.h"
#include "graphics/display.h"
#include "math/scalar.h"
#include "shell_frame.h"

using namespace MV;

namespace viewport4_test {
class Viewport4Test : public MVTest::ShellFrame {
 protected:
  Edit::Viewport4 vp;
  void SetUp() override {
    ShellFrame::SetUp();
    vp.create(null, -0.4f, 0, 10, 0.25f, 3000);
    vp.setRect(Rect(-1, -1, 1, 1));
  }
  // One frame of input, then the viewport's update as its owner runs it.
  void step(int ms = 16) {
    frame(ms);
    vp.update();
  }
  Vec2 centre(Int i) const { return (vp.view[i].rect.min + vp.view[i].rect.max) / 2; }
};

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
  vp.toggleView(2);
  EXPECT_EQ(vp.sel(), -1);
  for (Int i = 0; i < 4; i++) EXPECT_FALSE(vp.view[i].hidden()) << i;
  EXPECT_EQ(vp.sel(9).sel(), 3);
  EXPECT_EQ(vp.sel(-7).sel(), -1);
  vp.hide();
  EXPECT_FALSE(vp.visible());
  vp.sel(1); // a hidden viewport stays hidden
  EXPECT_FALSE(vp.visible());
  vp.moveMode(2);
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
  EXPECT_NEAR(vp.view[2].fov, d * std::tan(0.65449846), 1e-5);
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
  vp.view[1].camera.dist = 1;
  EXPECT_EQ(vp.moveSpeed(&vp.view[1], false), 2.5f);
  vp.view[1].camera.dist = 8;
  EXPECT_EQ(vp.moveSpeed(&vp.view[1], false), 8);
  vp.toggleFpp();
  EXPECT_EQ(vp.moveSpeed(&vp.view[1], false), 5);
}
} // namespace viewport4_test
