/*
 * Checks how Physics.startSimulation and Physics.stopSimulation advance the world: how a frame is
 * cut into sub-steps, which times are published, and who holds the physics lock meanwhile. A start
 * takes the lock unless the frame is too short or not a finite time, and the matching stop gives
 * it back on the same thread. The timing tests replace the clock with a manual one, so measured
 * times are exact, and other tests follow real bodies over many frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sys/syscall.h>
#include <unistd.h>

#include "physics/wheels.h"
#include "physics/world_fixture.h"
#include "testing/call_on_thread.h"
#include "platform/clock.h"
#include "testing/manual_clock.h"
#include "testing/thread_state.h"

namespace {
using namespace PhysicsTest;

class PhysicsStepTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(Physics.createTry(CSS_FREEZE_XZ, true, u"physx/"));
  }
  // The runtime's count of sub-steps for the latest step. The other values are only fetched
  // because getTiming needs somewhere to write them.
  static NX::NxU32 SubSteps() {
    NX::NxReal step;
    NX::NxU32 iterations, count = 0;
    NX::NxTimeStepMethod method;
    PhysX.scene->getTiming(step, iterations, method, &count);
    return count;
  }
};

TEST_F(PhysicsStepTest, TooShortAFrameStepsNothingAndTakesNoLock) {
  MVTest::ManualClock clock;
  Frame(); // a real step first, so that its results are the previous ones
  ASSERT_TRUE(Physics.updated());
  UInt steps = Physics.stepCount;
  // Zero, too small, negative, NaN and infinite: each must be refused alike, without touching the
  // step count.
  for (Flt dt : {0.0f, 3.5e-5f, -1.0f, NAN, INFINITY}) {
    SCOPED_TRACE(dt);
    Physics.startSimulation(dt);
    EXPECT_TRUE(LockFree());
    EXPECT_FALSE(Physics.updated());
    EXPECT_EQ(Physics.updatedTime(), 0);
    clock.advanceMs(5);
    Physics.stopSimulation();
    EXPECT_NEAR(Physics.simulationTime(), 0.005f, 1e-6f); // measured all the same
    EXPECT_EQ(Physics.stepCount, steps);
  }
  // Several refused frames have gone by, so the real step is no longer the previous one either.
  EXPECT_FALSE(Physics.updatedPrev());
}

TEST_F(PhysicsStepTest, FixedModePublishesTheSubStepsOfTheRuntime) {
  MVTest::ManualClock clock;
  Physics.precision(50);
  struct Row {
    Flt  dt;
    Bool updated;
    Flt  time;
  };
  // At a precision of 50 a sub-step lasts 0.02 s and the rest is carried over. 0.03 runs one and
  // leaves 0.01; adding 0.01 makes up a second one; 0.005 is too little; with 0.1 more, 0.105
  // gives five sub-steps, or 0.1 s.
  const Row rows[] = {{0.03f, true, 0.02f}, {0.01f, true, 0.02f}, {0.005f, false, 0}, {0.1f, true, 0.1f}};
  UInt steps = Physics.stepCount;
  Flt  previous = Physics.updatedTime(); // the last step's, wherever it ran
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dt);
    Physics.startSimulation(r.dt);
    EXPECT_FALSE(LockFree()); // held from start to stop
    clock.advanceMs(3);
    Physics.stopSimulation();
    EXPECT_TRUE(LockFree());
    EXPECT_EQ(Physics.updated(), r.updated);
    EXPECT_NEAR(Physics.updatedTime(), r.time, 1e-6f);
    EXPECT_NEAR(Physics.updatedTimePrev(), previous, 1e-6f);
    EXPECT_NEAR(Physics.simulationTime(), 0.003f, 1e-6f);
    EXPECT_EQ(Physics.stepCount, ++steps); // also a step that ran no sub-step
    previous = Physics.updatedTime();
  }
}

TEST_F(PhysicsStepTest, VariableModeSplitsTheFrameIntoEqualSteps) {
  Physics.precision(50).timestep(PHYS_TIMESTEP_VARIABLE);
  NX::NxActor* ball = Box(NX::NxVec3(0, 100, 0));
  struct Row {
    Flt       dt;
    NX::NxU32 n; // dt × 50, rounded half away from zero, within 1..16
  };
  // 0.05 × 50 = 2.5 rounds up to 3; 1 × 50 = 50 is cut to 16; 0.001 × 50 = 0.05 rounds to 0 and is
  // raised to 1.
  const Row rows[] = {{0.016f, 1}, {0.05f, 3}, {1, 16}, {0.3f, 15}, {0.001f, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dt);
    // The ball keeps falling from row to row, so only the change in its speed belongs to this
    // frame.
    NX::NxReal v0 = ball->getLinearVelocity().y;
    Frame(r.dt);
    EXPECT_EQ(SubSteps(), r.n);
    EXPECT_TRUE(Physics.updated());
    EXPECT_EQ(Physics.updatedTime(), r.dt);
    // The whole frame was simulated, nothing carried.
    EXPECT_NEAR(ball->getLinearVelocity().y - v0, -9.8f * r.dt, 1e-3f);
  }
  PhysX.scene->releaseActor(*ball);
}

TEST_F(PhysicsStepTest, FreeFallAtSixtyHertzForOneSecond) {
  NX::NxActor* ball = Box(NX::NxVec3(0, 100, 0));
  for (int i = 0; i < 60; i++) Frame();
  EXPECT_NEAR(ball->getLinearVelocity().y, -9.8f, 1e-3f);
  PhysX.scene->releaseActor(*ball);
}

TEST_F(PhysicsStepTest, DroppedBoxRestsOnThePlaneAndSleeps) {
  NX::NxActor* ground = Ground();
  NX::NxActor* box = Box(NX::NxVec3(0, 2, 0));
  int frames = 0;
  // The limit of 300 frames, or five seconds, ends the loop should the box never fall asleep.
  while (!box->isSleeping() && frames < 300) {
    Frame();
    frames++;
  }
  EXPECT_LT(frames, 300);
  EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.01f);
  PhysX.scene->releaseActor(*box);
  PhysX.scene->releaseActor(*ground);
}

TEST_F(PhysicsStepTest, WheelsRollByTheirAxleSpeedAfterEachStepAndLetGoWithTheScene) {
  MVTest::ManualClock clock;
  // Smoothing would blend the 20 ms with earlier frames; without it Time.d() is the raw difference
  // between the two updates.
  Time.smooth(SV_NONE);
  Time.update();
  clock.advanceMs(20);
  Time.update(); // a frame of 20 ms
  ASSERT_NEAR(Time.d(), 0.02f, 1e-5f);
  // A wheel spinning in the air on a falling box: nothing changes its spin.
  NX::NxWheelShapeDesc wheel;
  wheel.radius = 0.4f;
  NX::NxShape* shape = Box(NX::NxVec3(0, 50, 0))->createShape(wheel);
  ASSERT_NE(shape, nullptr);
  shape->isWheel()->setAxleSpeed(5);
  WheelRecord& turning = Wheels.New();
  turning.shape = shape->isWheel();
  WheelRecord& loose = Wheels.New(); // without a shape it stays
  Frame();
  // The roll grows by the axle speed times the 20 ms of Time.d(), here 5 × 0.02 = 0.1, and not by
  // the length of the physics step.
  EXPECT_NEAR(turning.roll, 5 * 0.02f, 1e-6f);
  EXPECT_EQ(loose.roll, 0);
  Physics.startSimulation(0); // no step: no roll
  Physics.stopSimulation();
  EXPECT_NEAR(turning.roll, 5 * 0.02f, 1e-6f);
  Physics.del();
  // Deleting the world clears the record's pointer to the shape, while the record itself stays
  // until Wheels.del().
  EXPECT_EQ(turning.shape, nullptr);
  Wheels.del();
}

TEST_F(PhysicsStepTest, AnotherThreadReportingContactsWaitsForTheStop) {
  Physics.startSimulation(1.0f / 60);
  MVTest::CallOnThread other([] { Physics.reportContact(1, 2, true); });
  ASSERT_TRUE(other.blocked());
  EXPECT_FALSE(other.done());
  Physics.stopSimulation();
  other.join();
  EXPECT_TRUE(other.done());
  // The flags are read after the join, when the waiting call has got the lock and set them.
  EXPECT_NE(PhysX.scene->getActorGroupPairFlags(1, 2), 0u);
}

#ifndef NDEBUG
TEST_F(PhysicsStepTest, AStepEndedOnAnotherThreadIsCaughtInDebugBuilds) {
  // The statement runs in a child process, so the started step and its lock do not reach the tests
  // that follow.
  EXPECT_DEATH(
      {
        Physics.startSimulation(1.0f / 60);
        std::thread([] { Physics.stopSimulation(); }).join();
      },
      "must end on the thread that started it");
}
#endif
} // namespace
