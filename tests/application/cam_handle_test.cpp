// The mouse control of the active camera: the wheel zooms within the
// limits, the movement turns and pans the orbit, and the camera is made
// active again with its velocities.
#include <gtest/gtest.h>

#include <cmath>

#include "application/cam_handle.h"
#include "input_fixture.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::InputFixture;
using MVTest::VecNear;

namespace cam_handle_test {
namespace PW = ::Platform::Win32;
class CamHandleTest : public InputFixture {
 protected:
  void TearDown() override {
    Cam = Camera();
    Cam.set();
    InputFixture::TearDown();
  }
};

TEST_F(CamHandleTest, TheWheelZoomsThroughTheMouseWithinTheLimits) {
  Start(0, true);
  struct Case {
    int  wheel; // DirectInput's wheel axis
    Flt  dist, min, max, expected;
  } cases[] = {
      {120, 5, 0.1f, 100, 5 / 1.3f}, // a notch forward comes nearer
      {-120, 5, 0.1f, 100, 5 * 1.3f},
      {0, 5, 0.1f, 100, 5},
      {-120, 5, 0.1f, 6, 6},   // held at the far limit
      {120, 5, 4.5f, 100, 4.5f}, // and at the near one
      {-120, 0.5f, 1, 100, 1}, // a distance below the limit is raised even when moving out
  };
  for (const Case& c : cases) {
    Cam.setSpherical(Vec(1, 2, 3), 0, 0, 0, c.dist).set();
    if (c.wheel) PW::Harness::DiMouseWheel(c.wheel);
    Frame();
    ASSERT_EQ(Ms.wheel(), c.wheel > 0 ? 1 : c.wheel < 0 ? -1 : 0);
    CamHandle(c.min, c.max, CAMH_ZOOM);
    EXPECT_FLOAT_EQ(Cam.dist, c.expected) << c.wheel << " from " << c.dist;
    // The matrix follows the orbit and is the active one.
    EXPECT_TRUE(VecNear(CamMatrix.pos, Vec(1, 2, 3 - c.expected), 1e-4f));
  }
  // Without the zoom flag the wheel changes nothing.
  Cam.setSpherical(Vec(0, 0, 0), 0, 0, 0, 5).set();
  PW::Harness::DiMouseWheel(120);
  Frame();
  CamHandle(0.1f, 100, CAMH_ROT);
  EXPECT_EQ(Cam.dist, 5.0f);
}

TEST_F(CamHandleTest, TheMovementTurnsAndPansTheOrbit) {
  Start(0, true);
  Cam.setSpherical(Vec(0, 0, 0), 0, 0, 0, 4).set();
  Cam.matrixPrev = Cam.matrix;
  PW::Harness::DiMouseMove(40, -20);
  Frame();
  const Vec2 m = Ms.d();
  ASSERT_GT(m.x, 0);
  ASSERT_GT(m.y, 0); // up on the screen
  CamHandle(0.1f, 100, CAMH_ROT);
  EXPECT_FLOAT_EQ(Cam.yaw, -m.x);
  EXPECT_FLOAT_EQ(Cam.pitch, m.y);
  Camera expected = Cam;
  expected.setSpherical();
  EXPECT_TRUE(VecNear(CamMatrix.pos, expected.matrix.pos));
  // The camera moved over the frame: velocities follow, matrixPrev catches up.
  EXPECT_GT(Cam.vel.length(), 0);
  EXPECT_TRUE(VecNear(Cam.matrixPrev.pos, Cam.matrix.pos));

  // Panning in the view plane: `at` moves against the screen delta at dist.
  Cam.setSpherical(Vec(0, 0, 0), 0, 0, 0, 4).set();
  const Vec delta = ScreenToPosD(m, 4);
  CamHandle(0.1f, 100, CAMH_MOVE | CAMH_NO_VEL_UPDATE);
  EXPECT_TRUE(VecNear(Cam.at, -delta));
  EXPECT_TRUE(VecNear(CamMatrix.pos, -delta + Vec(0, 0, -4)));

  // Over the ground: x and z only, by the unscaled factors times dist.
  Cam.setSpherical(Vec(0, 5, 0), 0, 0, 0, 4).set();
  const Vec2 f = D.projFactorUnscaled();
  CamHandle(0.1f, 100, CAMH_MOVE_XZ | CAMH_NO_VEL_UPDATE);
  const Flt a = m.x * f.x * 4, b = m.y * f.y * 4;
  EXPECT_NEAR(Cam.at.x, -a, 1e-5f); // yaw 0: x follows a, z follows b
  EXPECT_NEAR(Cam.at.z, -b, 1e-5f);
  EXPECT_EQ(Cam.at.y, 5.0f);
}

TEST_F(CamHandleTest, WithoutTheVelocityUpdateTheVelocitiesStay) {
  Start(0, true);
  Cam.setSpherical(Vec(0, 0, 0), 0, 0, 0, 4).set();
  Cam.vel.set(7, 0, 0);
  const Matrix prev = Cam.matrixPrev = Matrix(Vec(9, 9, 9));
  PW::Harness::DiMouseWheel(120);
  Frame();
  CamHandle(0.1f, 100, CAMH_ZOOM | CAMH_NO_VEL_UPDATE);
  EXPECT_EQ(Cam.vel, Vec(7, 0, 0));
  EXPECT_EQ(Cam.matrixPrev.pos, prev.pos);
}
} // namespace cam_handle_test
