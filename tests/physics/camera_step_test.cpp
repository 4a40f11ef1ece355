// A camera attached to something the physics moves measures its velocities
// over the physics steps of a fixed-step world; otherwise over the frame.
#include <gtest/gtest.h>

#include "graphics/camera.h"
#include "graphics/world_hooks.h"
#include "testing/manual_clock.h"
#include "world_fixture.h"

using namespace PhysicsTest;

namespace camera_step_test {
Bool FirstFlag = true;

class CameraStep : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(Physics.createTry(CSS_FREEZE_XZ, true, u"physx/"));
    Physics.precision(50); // steps of 0.02 s
    // A frame time apart from any step's time (the clock smooths it).
    Time.create();
    clock.advanceMs(1000);
    Time.update();
    clock.advanceMs(250);
    Time.update();
    frame = Time.d();
    ASSERT_GT(frame, 0.05f);
    savedFirstFlag = GraphicsWorldHooks.firstFlag;
    FirstFlag = true;
    GraphicsWorldHooks.firstFlag = [] { return FirstFlag; }; // the world manager's flag
  }
  void TearDown() override {
    GraphicsWorldHooks.firstFlag = savedFirstFlag;
    WorldTest::TearDown();
  }
  // A camera that moved one unit along x since its previous matrix.
  static Camera Moved() {
    Camera c;
    c.set(Matrix(Vec(0, 0, 0)));
    c.matrixPrev = c.matrix;
    c.vel.set(7, 7, 7);
    c.matrix.pos.set(1, 0, 0);
    return c;
  }
  // The velocity along x a camera of Moved() ends with after updateVelocities.
  Flt VelX(CAM_ATTACHMENT attachment) {
    Camera c = Moved();
    c.updateVelocities(attachment);
    return c.vel.x;
  }
  MVTest::ManualClock clock;
  Flt  frame = 0;
  Bool (*savedFirstFlag)() = nullptr;
};

TEST_F(CameraStep, AttachedCamerasFollowTheSteps) {
  ASSERT_NE(CameraPhysicsStep, nullptr); // the physics registered it
  // A frame too short for a step: attachments 1 and 2 keep everything.
  Physics.startSimulation(0.005f);
  Physics.stopSimulation();
  ASSERT_FALSE(Physics.updated());
  for (CAM_ATTACHMENT a : {CAM_ATTACH_CTRL, CAM_ATTACH_ACTOR}) {
    SCOPED_TRACE(a);
    Camera c = Moved();
    c.updateVelocities(a);
    EXPECT_EQ(c.vel, Vec(7, 7, 7));
    EXPECT_EQ(c.matrixPrev.pos, Vec(0, 0, 0));
  }
  EXPECT_NEAR(VelX(CAM_ATTACH_FREE), 1 / frame, 1e-2f); // over the frame

  // A frame of two steps (0.04 s): one unit over it.
  Physics.startSimulation(0.045f);
  Physics.stopSimulation();
  ASSERT_TRUE(Physics.updated());
  ASSERT_NEAR(Physics.updatedTime(), 0.04f, 1e-6f);
  EXPECT_NEAR(VelX(CAM_ATTACH_CTRL), 25, 1e-2f);
  EXPECT_NEAR(VelX(CAM_ATTACH_ACTOR), 25, 1e-2f);
  EXPECT_NEAR(VelX(CAM_ATTACH_FREE), 1 / frame, 1e-2f);

  // With the world's first flag off, attachment 2 takes the previous step:
  // after the 0.04 s step a frame of one step (0.02 s).
  FirstFlag = false;
  Physics.startSimulation(0.02f);
  Physics.stopSimulation();
  ASSERT_NEAR(Physics.updatedTime(), 0.02f, 1e-6f);
  EXPECT_NEAR(VelX(CAM_ATTACH_CTRL), 50, 1e-2f);
  EXPECT_NEAR(VelX(CAM_ATTACH_ACTOR), 25, 1e-2f);
  // ... and after a frame without a step, the previous one is that 0.02 s step;
  // attachment 1 now waits.
  Physics.startSimulation(0.001f);
  Physics.stopSimulation();
  EXPECT_NEAR(VelX(CAM_ATTACH_ACTOR), 50, 1e-2f);
  EXPECT_EQ(VelX(CAM_ATTACH_CTRL), 7);
}

TEST_F(CameraStep, VariableStepsAndNoWorldUseTheFrameTime) {
  Physics.timestep(PHYS_TIMESTEP_VARIABLE);
  Physics.startSimulation(0.001f);
  Physics.stopSimulation();
  EXPECT_NEAR(VelX(CAM_ATTACH_CTRL), 1 / frame, 1e-2f);
  Physics.timestep(PHYS_TIMESTEP_FIXED);
  Physics.del();
  EXPECT_NEAR(VelX(CAM_ATTACH_CTRL), 1 / frame, 1e-2f);
  EXPECT_NEAR(VelX(CAM_ATTACH_ACTOR), 1 / frame, 1e-2f);
}
} // namespace camera_step_test
