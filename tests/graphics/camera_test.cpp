#include <gtest/gtest.h>

#include "graphics_state.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::ExpectVec2;

namespace {
class Projection : public MVTest::GraphicsState {};

TEST_F(Projection, PerspectiveDividesByDepthAndTestsTheNearPlane) {
  View90(); // (x, y, z) in view space lands at (x/z, y/z)
  struct Row { Vec pos; Flt x, y; Bool front; } rows[] = {
      {Vec(1, 0.5f, 2), 0.5f, 0.25f, true},
      {Vec(0, 0, 10), 0, 0, true},
      {Vec(-4, 2, 4), -1, 0.5f, true},
      {Vec(1, 1, 0.05f), 20, 20, false},  // exactly at the near distance
      {Vec(1, 1, 0.04f), 25, 25, false},  // nearer still: written all the same
      {Vec(1, 1, -2), -0.5f, -0.5f, false} // behind the camera: mirrored
  };
  for (const Row& r : rows) {
    Vec2 s(99, 99);
    EXPECT_EQ(PosToScreenM(r.pos, s), r.front) << r.pos.z;
    ExpectVec2(s, r.x, r.y);
    ExpectVec2(PosToScreenM(r.pos), r.x, r.y);
  }
}

TEST_F(Projection, UsesTheActiveCameraAndTheObjectMatrix) {
  View90();
  Camera cam;
  cam.set(Matrix(Vec(0, 0, -5))).set();
  Vec2 s;
  EXPECT_TRUE(PosToScreenM(Vec(1, 1, 5), s)); // depth 10
  ExpectVec2(s, 0.1f, 0.1f);
  // Looking along +x: the camera's x axis (right) is -z.
  Matrix look_x;
  look_x.setPosDir(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0));
  Camera().set(look_x).set();
  EXPECT_TRUE(PosToScreenM(Vec(2, 0, 1), s));
  ExpectVec2(s, -0.5f, 0);
  EXPECT_FALSE(PosToScreenM(Vec(-2, 0, 0), s));
  // The object matrix places the point first.
  Camera().set(MatrixIdentity).set();
  SetMatrix(Matrix(Vec(0, 0, 1)));
  EXPECT_TRUE(PosToScreenM(Vec(1, 0.5f, 1), s));
  ExpectVec2(s, 0.5f, 0.25f);
  EXPECT_FALSE(PosToScreenM(Vec(0, 0, -1), s)); // at the camera
}

TEST_F(Projection, OrthographicIgnoresDepth) {
  D.viewFov(2, FOV_ORTHO_Y); // half sizes 8/3 by 2 fill the screen's 4/3 by 1
  Vec2 s;
  EXPECT_TRUE(PosToScreenM(Vec(1, 1, 10), s));
  ExpectVec2(s, 0.5f, 0.5f);
  EXPECT_TRUE(PosToScreenM(Vec(-8.0f / 3, -2, 50), s));
  ExpectVec2(s, -4.0f / 3, -1);
  EXPECT_FALSE(PosToScreenM(Vec(1, 1, 0), s));
  ExpectVec2(s, 0.5f, 0.5f);
}

TEST_F(Projection, AViewSmallerThanTheScreenMapsOntoItsRectangle) {
  // The lower left quarter with 90 degrees vertically: the frustum's edges
  // land on the quarter's edges, and a ray through a point comes back to it.
  const Rect quarter(-D.w(), -D.h(), 0, 0);
  D.view(quarter, 0.1f, 100, Vec2(Flt(PI_2), Flt(PI_2)), FOV_Y);
  Camera().set(MatrixIdentity).set();
  const Rect r = D.viewRect();
  const Flt  aspect = r.w() / r.h();
  Vec2 s;
  auto near = [](const Vec2& a, const Vec2& b) { return Dist(a, b) < 1e-5f; };
  EXPECT_TRUE(PosToScreen(Vec(0, 1, 1), s));
  EXPECT_TRUE(near(s, Vec2(r.centerX(), r.max.y))) << s.x << " " << s.y;
  EXPECT_TRUE(PosToScreen(Vec(-aspect, 0, 1), s));
  EXPECT_TRUE(near(s, Vec2(r.min.x, r.centerY()))) << s.x << " " << s.y;
  const Vec2 p(r.min.x + 0.3f * r.w(), r.min.y + 0.8f * r.h());
  Vec pos, dir;
  ScreenToPosDir(p, pos, dir);
  EXPECT_TRUE(PosToScreen(pos + dir * 7, s));
  EXPECT_TRUE(near(s, p)) << s.x << " " << s.y;
  D.viewRect(null);
}

Int frustum_updates;
TEST_F(Projection, CameraSetMakesItActive) {
  Camera c;
  EXPECT_EQ(c.matrix.pos, Vec(0, 0, -1)); // a new camera
  EXPECT_EQ(c.dist, 1.0f);
  Matrix m;
  m.setRotateY(0.5f).move(Vec(1, 2, 3));
  c.yaw = 2;
  c.dist = 7;
  c.set(m);
  EXPECT_EQ(c.yaw, 0.0f);
  EXPECT_EQ(c.dist, 1.0f);
  EXPECT_EQ(c.at, m.pos + m.z);
  frustum_updates = 0;
  auto hook = FrustumUpdate; // the frustum's own, put back below
  FrustumUpdate = [] { frustum_updates++; };
  c.vel.set(4, 5, 6);
  c.set();
  EXPECT_EQ(frustum_updates, 1);
  EXPECT_EQ(Cam.vel, Vec(4, 5, 6));
  EXPECT_EQ(CamMatrix.pos, m.pos);
  EXPECT_EQ(CamMatrixMain.z, m.z);
  Vec p(3, -1, 2);
  EXPECT_TRUE(Equal(p * CamMatrix * CamMatrixInv, p));
  FrustumUpdate = null;
  Camera().set(); // no hook: nothing to call
  EXPECT_EQ(frustum_updates, 1);
  FrustumUpdate = hook;
}

TEST_F(Projection, SetMatrixHandsTheShadersCameraSpace) {
  // The identity while the camera is at the origin looking along +z.
  SetMatrix(MatrixIdentity);
  EXPECT_EQ(GpuMatrices[0].x, Vec4(1, 0, 0, 0));
  EXPECT_EQ(GpuMatrices[0].y, Vec4(0, 1, 0, 0));
  EXPECT_EQ(GpuMatrices[0].z, Vec4(0, 0, 1, 0));
  // The default camera stands at (0, 0, -1) and moves along +x.
  Camera cam;
  cam.vel.set(1, 0, 0);
  cam.set();
  SetMatrix(Matrix(Vec(1, 2, 3)));
  EXPECT_EQ(ObjMatrix.pos, Vec(1, 2, 3));
  EXPECT_EQ(MatrixCount, 1);
  EXPECT_EQ(GpuMatrices[0].x, Vec4(1, 0, 0, 1));
  EXPECT_EQ(GpuMatrices[0].y, Vec4(0, 1, 0, 2));
  EXPECT_EQ(GpuMatrices[0].z, Vec4(0, 0, 1, 4));
  EXPECT_TRUE(Equal(GpuVelocities[0], Vec(-1, 0, 0)));
}
} // namespace
