// Cameras: the setters, velocities, the active camera's shader constants,
// the saved record, the screen-to-world projections, the screen rectangles
// of shapes and the transparency order.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "file/file.h"
#include "graphics/frustum.h"
#include "graphics/main_shader.h"
#include "graphics_state.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/obox.h"
#include "math/shape.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::VecNear;

namespace camera_orbit_test {
class CameraTest : public MVTest::GraphicsState {};

testing::AssertionResult OrnNear(const Matrix& m, const Vec& x, const Vec& y, const Vec& z) {
  if (MVTest::Near(m.x, x) && MVTest::Near(m.y, y) && MVTest::Near(m.z, z)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "x " << m.x.x << "," << m.x.y << "," << m.x.z << " y " << m.y.x << "," << m.y.y
                                     << "," << m.y.z << " z " << m.z.x << "," << m.z.y << "," << m.z.z;
}

TEST_F(CameraTest, SettersPlaceAndTurnTheCamera) {
  Camera c;
  c.setSpherical(Vec(0, 0, 0), 0, 0, 0, 5);
  EXPECT_TRUE(VecNear(c.matrix.pos, Vec(0, 0, -5)));
  EXPECT_TRUE(OrnNear(c.matrix, Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)));
  // A quarter yaw orbits to the side and still looks at `at`.
  c.setSpherical(Vec(1, 2, 3), Flt(PI_2), 0, 0, 2);
  EXPECT_TRUE(VecNear(c.matrix.pos + c.matrix.z * 2, Vec(1, 2, 3)));
  EXPECT_NEAR(c.matrix.z.y, 0, 1e-6f);
  EXPECT_NEAR(std::abs(c.matrix.z.x), 1, 1e-6f);
  // setAngle: at one unit ahead.
  c.setAngle(Vec(4, 5, 6), 0, 0, 0);
  EXPECT_EQ(c.dist, 1.0f);
  EXPECT_TRUE(VecNear(c.at, Vec(4, 5, 7)));
  // setFromAt and its degenerate cases.
  c.setFromAt(Vec(0, 0, 0), Vec(3, 0, 0));
  EXPECT_EQ(c.dist, 3.0f);
  EXPECT_TRUE(OrnNear(c.matrix, Vec(0, 0, -1), Vec(0, 1, 0), Vec(1, 0, 0)));
  struct Row { Vec from, at; } degenerate[] = {{Vec(1, 1, 1), Vec(1, 1, 1)}, {Vec(0, 0, 0), Vec(0, 4, 0)}, {Vec(0, 4, 0), Vec(0, 0, 0)}};
  for (const Row& r : degenerate) {
    c.setFromAt(r.from, r.at, 0.3f);
    EXPECT_TRUE(OrnNear(c.matrix, Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)));
    EXPECT_EQ(c.matrix.pos, r.from);
    EXPECT_EQ(c.roll, 0.3f);
  }
  // Roll turns the x axis about the view direction; y follows.
  c.setFromAt(Vec(0, 0, 0), Vec(0, 0, 2), Flt(PI_2));
  EXPECT_NEAR(std::abs(c.matrix.x.y), 1, 1e-6f);
  EXPECT_TRUE(VecNear(c.matrix.y, Cross(c.matrix.z, c.matrix.x)));
  c.setPosDir(Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
  EXPECT_TRUE(VecNear(c.matrix.x, Vec(1, 0, 0)));
  EXPECT_TRUE(VecNear(c.at, Vec(1, 0, 1)));
  c += Vec(0, 1, 0);
  EXPECT_TRUE(VecNear(c.at, Vec(1, 1, 1)));
  EXPECT_TRUE(VecNear(c.matrix.pos, Vec(1, 1, 0)));
}

Int  PhysicsCalls;
Bool PhysicsStepped;
TEST_F(CameraTest, VelocitiesFollowTheFrameOrThePhysicsStep) {
  auto saved = CameraPhysicsStep;
  PhysicsCalls = 0;
  CameraPhysicsStep = [](CAM_ATTACHMENT, Flt& dt) {
    PhysicsCalls++;
    dt = 0.5f;
    return PhysicsStepped;
  };
  Camera c;
  c.set(Matrix(Vec(0, 0, 0)));
  c.matrixPrev = c.matrix;
  c.matrix.pos.set(1, 0, 0);
  PhysicsStepped = false;
  c.updateVelocities(CAM_ATTACH_CTRL); // no step: nothing changes
  EXPECT_EQ(c.vel, Vec(0, 0, 0));
  EXPECT_EQ(c.matrixPrev.pos, Vec(0, 0, 0));
  PhysicsStepped = true;
  c.updateVelocities(CAM_ATTACH_ACTOR);
  EXPECT_TRUE(VecNear(c.vel, Vec(2, 0, 0))); // one unit over the half-second step
  EXPECT_EQ(c.matrixPrev.pos, Vec(1, 0, 0));
  EXPECT_EQ(PhysicsCalls, 2);
  c.updateVelocities(CAM_ATTACH_FREE); // the frame's time, the physics not asked
  EXPECT_EQ(PhysicsCalls, 2);
  CameraPhysicsStep = saved;
  // InitCamera: a usable distance, zero velocities, made active.
  Cam.dist = 0;
  Cam.vel.set(5, 5, 5);
  InitCamera();
  EXPECT_EQ(Cam.dist, 1.0f);
  EXPECT_EQ(Cam.vel, Vec(0, 0, 0));
  EXPECT_TRUE(VecNear(CamMatrix.pos, Cam.at - Vec(0, 0, 1)));
}

TEST_F(CameraTest, TheSavedRecordRoundTripsAndBadRecordsChangeNothing) {
  Camera c;
  c.setSpherical(Vec(1, 2, 3), 0.5f, -0.25f, 0.125f, 7);
  c.vel.set(1, 1, 1);
  File f;
  f.writeMem();
  ASSERT_TRUE(c.save(f));
  EXPECT_EQ(f.size(), 1 + 16 + 12 + 48);
  std::vector<Byte> bytes(size_t(f.size()));
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  EXPECT_EQ(bytes[0], 0); // the version
  Camera d;
  d.vel.set(3, 3, 3);
  File r(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(d.load(r));
  EXPECT_EQ(d.yaw, 0.5f);
  EXPECT_EQ(d.pitch, -0.25f);
  EXPECT_EQ(d.roll, 0.125f);
  EXPECT_EQ(d.dist, 7.0f);
  EXPECT_EQ(d.at, c.at);
  EXPECT_EQ(d.matrix.pos, c.matrix.pos);
  EXPECT_EQ(d.matrix.z, c.matrix.z);
  EXPECT_EQ(d.vel, Vec(0, 0, 0));
  EXPECT_EQ(d.matrixPrev.pos, c.matrix.pos);
  // Another version, and every cut.
  std::vector<Byte> newer = bytes;
  newer[0] = 1;
  File n(newer.data(), UInt(newer.size()));
  Camera e;
  EXPECT_FALSE(e.load(n));
  EXPECT_EQ(e.dist, 1.0f);
  for (size_t cut = 0; cut < bytes.size(); cut++) {
    File t(bytes.data(), UInt(cut));
    EXPECT_FALSE(e.load(t)) << cut;
    EXPECT_EQ(e.matrix.pos, Vec(0, 0, -1)) << cut;
  }
}

class Projection800 : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    View90(); // 800 x 600: (x, y, z) in view space lands at (x/z, y/z)
    D.viewFrom(0.0625f);
    Camera().setSpherical(Vec(0, 0, 0), 0, 0, 0, 5).set();
  }
};

TEST_F(Projection800, PointsOnBothAxesAndBack) {
  struct Row { Vec pos; Vec2 screen; Bool front; } rows[] = {
      {Vec(1, 0, 5), Vec2(0.1f, 0), true},  {Vec(0, -2, 5), Vec2(0, -0.2f), true}, {Vec(3, 4, 0), Vec2(0.6f, 0.8f), true},
      {Vec(0, 1, -4.9375f), Vec2(0, 16), false}, // at the near distance
  };
  for (const Row& r : rows) {
    Vec2 s;
    EXPECT_EQ(PosToScreen(r.pos, s), r.front) << r.pos.z;
    EXPECT_TRUE(MVTest::VecNear(s, r.screen));
    EXPECT_TRUE(VecNear(ScreenToPos(s, r.pos.z + 5), r.pos, 1e-4f));
  }
  EXPECT_TRUE(VecNear(ScreenToPosD(Vec2(0.1f, 0.2f), 10), Vec(1, 2, 0)));
  EXPECT_TRUE(VecNear(ScreenToDir(Vec2(0, 0)), Vec(0, 0, 1)));
  EXPECT_TRUE(VecNear(ScreenToDir(Vec2(1, 0)), !Vec(1, 0, 1)));
  Vec pos, dir;
  ScreenToPosDir(Vec2(0, 1), pos, dir);
  EXPECT_TRUE(VecNear(pos, Vec(0, 0, -5)));
  EXPECT_TRUE(VecNear(dir, !Vec(0, 1, 1)));
  // Object space: ObjMatrix scaled by 2 and moved by (1, 0, 0).
  Matrix obj;
  obj.setPosScale(Vec(0.5f, 0, 0), 2);
  SetMatrix(obj);
  EXPECT_TRUE(VecNear(ScreenToPosM(Vec2(0.3f, 0), 5), Vec(0.25f, 0, 0)));
  EXPECT_TRUE(VecNear(ScreenToPosDM(Vec2(0.1f, 0), 10), Vec(0.5f, 0, 0)));
  // Orthographic: depth no longer divides.
  D.viewFov(2, FOV_ORTHO_Y);
  Camera().setSpherical(Vec(0, 0, 0), 0, 0, 0, 5).set();
  EXPECT_TRUE(VecNear(ScreenToPos(Vec2(0.5f, 0.5f), 3), Vec(1, 1, -2)));
  EXPECT_TRUE(VecNear(ScreenToDir(Vec2(0.5f, 0.5f)), Vec(0, 0, 1)));
}

TEST_F(Projection800, ScreenRectanglesOfShapes) {
  Rect r;
  // A box entirely behind the near plane covers nothing.
  EXPECT_FALSE(ToScreenRect(Box(Vec(-1, -1, -9), Vec(1, 1, -6)), r));
  // A box in front: its nearest face bounds it.
  ASSERT_TRUE(ToScreenRect(Box(Vec(-1, -1, 0), Vec(1, 1, 5)), r));
  EXPECT_TRUE(MVTest::VecNear(r.min, Vec2(-0.2f, -0.2f)));
  EXPECT_TRUE(MVTest::VecNear(r.max, Vec2(0.2f, 0.2f)));
  // A box crossing the near plane is clipped at it, not projected through the camera.
  ASSERT_TRUE(ToScreenRect(Box(Vec(0, 0, -10), Vec(1, 1, 0)), r));
  EXPECT_GT(r.max.x, 10.0f);
  EXPECT_GE(r.min.x, 0.0f);
  // A ball around the camera covers the view.
  ASSERT_TRUE(ToScreenRect(Ball(1, Vec(0, 0, -5)), r));
  EXPECT_EQ(r.min, MainViewport.rect.min);
  EXPECT_EQ(r.max, MainViewport.rect.max);
  // Wider than its horizontal distance (straight above the camera): the whole width.
  ASSERT_TRUE(ToScreenRect(Ball(2, Vec(0, 1.5f, -4)), r));
  EXPECT_EQ(r.min.x, MainViewport.rect.min.x);
  EXPECT_EQ(r.max.x, MainViewport.rect.max.x);
  // A small ball ahead: symmetric about its centre's projection, tangents exact.
  ASSERT_TRUE(ToScreenRect(Ball(1, Vec(0, 0, 5)), r));
  Flt t = 1 / std::sqrt(99.0f); // tangent of the outline's half-angle at distance 10
  EXPECT_NEAR(r.max.x, t, 1e-5f);
  EXPECT_NEAR(r.min.y, -t, 1e-5f);
  // A ball outside the frustum.
  EXPECT_FALSE(ToScreenRect(Ball(1, Vec(0, 0, -20)), r));
  // Capsules: both end balls; lists: the union, other kinds ignored.
  ASSERT_TRUE(ToScreenRect(Capsule(1, Vec(-2, 0, 5), Vec(2, 0, 5)), r));
  EXPECT_GT(r.max.x, 0.2f);
  EXPECT_LT(r.min.x, -0.2f);
  Shape shapes[3] = {Shape(Ball(1, Vec(0, 0, 5))), Shape(Vec(1, 1, 1)), Shape(Box(Vec(2, 2, 5), Vec(3, 3, 5)))};
  ASSERT_TRUE(ToScreenRect(shapes, 3, r));
  EXPECT_NEAR(r.min.x, -t, 1e-5f);
  EXPECT_NEAR(r.max.x, 0.3f, 1e-5f);
  EXPECT_FALSE(ToScreenRect(shapes + 1, 1, r));
}

TEST_F(Projection800, TransparencyOrderAndShaderConstants) {
  EXPECT_EQ(CompareTransparencyOrder(Vec(1, 2, 3), Vec(1, 2, 3)), 0);
  EXPECT_EQ(CompareTransparencyOrder(Vec(0, 0, 10), Vec(0, 0, 0)), 1); // the camera is nearer to b
  EXPECT_EQ(CompareTransparencyOrder(Vec(0, 0, 0), Vec(0, 0, 10)), -1);
  // "MatrixCam" as GPU rows, "MatrixAngVelCam" turned into camera space.
  Flt          cam_regs[12] = {}, ang_regs[4] = {};
  Bool         changed = false;
  ShaderParam  cam_param, ang_param;
  ShaderParam* saved_cam = MainShader.MatrixCam;
  ShaderParam* saved_ang = MainShader.MatrixAngVelCam;
  for (auto [p, regs, n] : {std::tuple{&cam_param, cam_regs, 3}, std::tuple{&ang_param, ang_regs, 1}}) {
    p->element = true; // storage not freed with it
    p->data = reinterpret_cast<Byte*>(regs);
    p->gpuSize = p->cpuSize = 16 * n;
    p->changed = &changed;
  }
  MainShader.MatrixCam = &cam_param;
  MainShader.MatrixAngVelCam = &ang_param;
  Camera c;
  c.setFromAt(Vec(7, 0, 0), Vec(7, 0, 5)); // looking along +z from x 7
  c.angVel.set(0, 0, 2);
  c.set();
  EXPECT_EQ(cam_regs[3], 7.0f); // row x ends with the position's x
  EXPECT_TRUE(VecNear(Vec(ang_regs[0], ang_regs[1], ang_regs[2]), Vec(0, 0, 2)));
  c.setFromAt(Vec(0, 0, 0), Vec(5, 0, 0)); // looking along +x: world z is the camera's -x
  c.set();
  EXPECT_TRUE(VecNear(Vec(ang_regs[0], ang_regs[1], ang_regs[2]), Vec(-2, 0, 0)));
  MainShader.MatrixCam = saved_cam;
  MainShader.MatrixAngVelCam = saved_ang;
}
} // namespace camera_orbit_test
