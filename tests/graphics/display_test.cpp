/*
 * Checks the arithmetic behind the view settings. The setters on D take a field of view and two
 * distances, and the results are read back through D's getters, MainViewport and ProjMatrix. The
 * tests rely on every setter updating these at once, with no separate call to apply the change.
 * Expected values assume a 4:3 screen with half sizes 4/3 and 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics_state.h"

using namespace MV;

namespace {
class View : public MVTest::GraphicsState {};

TEST_F(View, DefaultsOfAHeadlessDisplay) {
  EXPECT_FLOAT_EQ(D.w(), 4.0f / 3);
  EXPECT_EQ(D.h(), 1.0f);
  EXPECT_FLOAT_EQ(D.viewFrom(), 0.05f);
  EXPECT_EQ(D.viewRange(), 100.0f);
  EXPECT_EQ(D.grassRange(), 50.0f);
  EXPECT_EQ(D.viewFovMode(), FOV_Y);
  EXPECT_FLOAT_EQ(D.viewFovY(), 1.3089969f);
  // The aspect scales the tangent of the half angle, not the angle: 75 degrees high gives about 91
  // degrees wide.
  EXPECT_FLOAT_EQ(D.viewFovX(), 2 * std::atan(std::tan(1.3089969f / 2) * 4 / 3));
}

TEST_F(View, MissingAxisFollowsTheAspect) {
  const Flt q = Flt(PI_2); // 90 degrees
  // At 90 degrees the half-angle tangent is 1, so the missing axis is just the arctangent of 4/3
  // or 3/4. Orthogonal modes scale the sizes directly, 3 high giving 4 wide.
  struct Row { FOV_MODE mode; Flt given, fov_x, fov_y; } rows[] = {
      {FOV_Y, q, 2 * std::atan(4.0f / 3), q},
      {FOV_X, q, q, 2 * std::atan(0.75f)},
      {FOV_XY, q, q, q},
      {FOV_ORTHO_Y, 3, 4, 3},
      {FOV_ORTHO_X, 4, 4, 3},
      {FOV_ORTHO_XY, 2, 2, 2},
  };
  for (const Row& r : rows) {
    D.viewFov(r.given, r.mode);
    const DisplayViewport& v = MainViewport;
    EXPECT_EQ(v.fov_mode, r.mode);
    EXPECT_FLOAT_EQ(v.fov.x, r.fov_x) << Int(r.mode);
    EXPECT_FLOAT_EQ(v.fov.y, r.fov_y) << Int(r.mode);
    EXPECT_FLOAT_EQ(D.viewFovX(), r.fov_x);
    EXPECT_FLOAT_EQ(D.viewFovY(), r.fov_y);
    EXPECT_EQ(D.viewFov(), r.given);
    if (v.perspective()) {
      EXPECT_FLOAT_EQ(v.fov_sin.y, std::sin(r.fov_y / 2));
      EXPECT_FLOAT_EQ(v.fov_cos.x, std::cos(r.fov_x / 2));
      EXPECT_FLOAT_EQ(v.fov_tan.x, std::tan(r.fov_x / 2));
      EXPECT_FLOAT_EQ(v.fov_tan.y, std::tan(r.fov_y / 2));
    } else {
      EXPECT_EQ(v.fov_tan, v.fov); // the half sizes
    }
  }
}

TEST_F(View, DistanceSettersKeepTheAnglesAndMode) {
  D.viewFov(1.0f, FOV_X);
  Flt fov_y = D.viewFovY();
  D.viewFrom(0.5f).viewRange(300);
  EXPECT_EQ(D.viewFrom(), 0.5f);
  EXPECT_EQ(D.viewRange(), 300.0f);
  EXPECT_EQ(MainViewport.from, 0.5f);
  EXPECT_EQ(MainViewport.range, 300.0f);
  EXPECT_EQ(D.viewFovMode(), FOV_X);
  EXPECT_FLOAT_EQ(D.viewFovX(), 1.0f);
  EXPECT_FLOAT_EQ(D.viewFovY(), fov_y);
  EXPECT_FLOAT_EQ(D.viewFov(), 1.0f);
  D.viewFov(2, FOV_MODE(9)); // beyond the last mode: the last
  EXPECT_EQ(D.viewFovMode(), FOV_ORTHO_XY);
  // A negative range is raised to 0.
  D.grassRange(-5);
  EXPECT_EQ(D.grassRange(), 0.0f);
  D.grassRange(50);
}

TEST_F(View, ProjectionMatrixOfBothKinds) {
  D.viewFrom(1).viewRange(101).viewFov(Flt(PI_2), FOV_XY);
  const Matrix4& p = ProjMatrix;
  EXPECT_FLOAT_EQ(p.x.x, 1);
  EXPECT_FLOAT_EQ(p.y.y, 1);
  // range / (range - from) = 101 / 100, and the offset below is that times -from.
  EXPECT_FLOAT_EQ(p.z.z, 1.01f);
  EXPECT_EQ(p.z.w, 1.0f);
  EXPECT_FLOAT_EQ(p.pos.z, -1.01f);
  EXPECT_EQ(p.pos.w, 0.0f);
  EXPECT_EQ(p.x.y, 0.0f);
  D.viewFov(2, FOV_ORTHO_Y); // half sizes 8/3 and 2
  // Orthogonal scales are one over the half size: 1 / (8/3) = 0.375.
  EXPECT_FLOAT_EQ(p.x.x, 0.375f);
  EXPECT_FLOAT_EQ(p.y.y, 0.5f);
  EXPECT_FLOAT_EQ(p.z.z, 1 / 101.0f); // over the whole depth from 0
  EXPECT_EQ(p.z.w, 0.0f);
  EXPECT_EQ(p.pos.w, 1.0f);
  EXPECT_EQ(p.pos.z, -0.0f); // no near distance
}
} // namespace
