/*
 * Drives a physics scene through simulate, flush and fetch and checks how time is turned into
 * sub-steps. The step() helper returns how many sub-steps a call ran, and time too short for a
 * whole one stays in the scene for the next call, so the order of the calls within a test matters.
 * Other tests compare two runs bit for bit, hold a fetch open from a contact callback while a
 * second thread tries to write, and read the call log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/physx/runtime_fixture.h"
#include "testing/call_on_thread.h"
#include "testing/thread_state.h"
#include "testing/wait_until.h"

namespace {
using namespace PhysXTest;

class RuntimeStepTest : public RuntimeTest {};

TEST_F(RuntimeStepTest, SubStepsFollowTheTimingAndCarryTheRemainder) {
  struct Row {
    const char* what;
    NxReal      dt;
    NxU32       sub_steps;
  };
  // Default timing: 1/60 s, at most 8.
  const Row rows[] = {
      {"a frame", kStep, 1},
      {"three fifths of one", 0.6f * kStep, 0},
      {"the rest carried", 0.6f * kStep, 1},
      {"two and a half", 2.5f * kStep, 2},
      {"the half carried", 0.5f * kStep, 1},
      {"huge: bounded", 1e30f, 8},
      {"infinite: bounded", INFINITY, 8},
      {"not a number: none", NAN, 0},
      {"negative: none", -1, 0},
      {"zero: none", 0, 0},
  };
  // The rows share one scene, so each starts with what the last left over. In units of kStep: 0.6
  // runs none, 0.6 more makes 1.2 and runs one, 2.5 on the remaining 0.2 makes 2.7 and runs two,
  // and 0.5 on 0.7 makes 1.2 and runs one. Reordering the rows changes the expected counts.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(step(r.dt), r.sub_steps);
  }
  // Nothing started, nothing fetched.
  EXPECT_FALSE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true));
}

TEST_F(RuntimeStepTest, ATimingChangeDropsTheRemainder) {
  EXPECT_EQ(step(0.6f * kStep), 0u);
  scene->setTiming(kStep, 8, NX_TIMESTEP_FIXED); // the same: kept
  EXPECT_EQ(step(0.6f * kStep), 1u);
  EXPECT_EQ(step(0.6f * kStep), 0u);
  // The last step left 0.8 of kStep waiting, about 0.0133 s. Had it survived this change, the next
  // 0.01 s would reach 0.0233 s and run a 0.02 s sub-step; the expected 0 shows that it was
  // dropped.
  scene->setTiming(1.0f / 50, 16, NX_TIMESTEP_FIXED);
  EXPECT_EQ(step(0.6f * kStep), 0u);
  EXPECT_EQ(step(1.0f / 50), 1u);
  // Refused timings change nothing.
  for (NxReal bad : {0.0f, -1.0f, NAN, INFINITY}) scene->setTiming(bad, 4, NX_TIMESTEP_FIXED);
  scene->setTiming(0.01f, 0, NX_TIMESTEP_FIXED);
  NxReal           step_length;
  NxU32            iter;
  NxTimeStepMethod method;
  scene->getTiming(step_length, iter, method);
  EXPECT_EQ(step_length, 1.0f / 50);
  EXPECT_EQ(iter, 16u);
  // Variable: the whole time in equal sub-steps.
  scene->setTiming(1.0f / 50, 16, NX_TIMESTEP_VARIABLE);
  NxActor* ball = sphere(NxVec3(0, 100, 0), 0.5f);
  // 0.05 s at no more than 0.02 s each needs 2.5 sub-steps, rounded up to 3. The velocity then
  // shows that exactly 0.05 s was simulated, without the 0.01 s left from fixed timing.
  EXPECT_EQ(step(0.05f), 3u);
  EXPECT_NEAR(ball->getLinearVelocity().y, -9.8f * 0.05f, 1e-4f);
}

TEST_F(RuntimeStepTest, TheSameSceneTwiceEndsBitForBitTheSame) {
  auto run = [&](NxScene* s) {
    std::vector<NxMat34> poses;
    NxPlaneShapeDesc p;
    NxActorDesc      ground;
    ground.shapes.push_back(&p);
    s->createActor(ground);
    std::vector<NxActor*> boxes;
    for (int i = 0; i < 24; i++) {
      NxBoxShapeDesc b;
      b.dimensions = NxVec3(0.4f, 0.3f, 0.5f);
      NxBodyDesc body;
      NxActorDesc a;
      a.body = &body;
      a.density = 1;
      // Boxes are 0.6 high and spaced 0.7 apart, so none overlap at the start. The sideways
      // offsets repeat every 3 and 5 boxes, which makes the pile uneven and gives the solver many
      // contacts to order.
      a.globalPose = At(NxReal(i % 3) * 0.3f, 0.5f + NxReal(i) * 0.7f, NxReal(i % 5) * 0.2f);
      a.shapes.push_back(&b);
      boxes.push_back(s->createActor(a));
    }
    for (int i = 0; i < 180; i++) {
      s->simulate(kStep);
      s->flushStream();
      s->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    for (NxActor* b : boxes) poses.push_back(b->getGlobalPose());
    return poses;
  };
  NxSceneDesc desc;
  desc.gravity = NxVec3(0, -9.8f, 0);
  std::vector<NxMat34> first = run(scene);
  NxScene* again = sdk->createScene(desc);
  std::vector<NxMat34> second = run(again);
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes rather than values with a tolerance catches a difference in the last bit of a
  // float.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(NxMat34)), 0);
  // The last box starts at 0.5 + 23 * 0.7 = 16.6, so ending below 5 rules out two equal runs in
  // which nothing moved.
  EXPECT_LT(first.back().t.y, 5) << "it fell";
  sdk->releaseScene(*again);
}

TEST_F(RuntimeStepTest, AnotherThreadWaitsWhileAStepIsFetched) {
  // The step's report holds the fetch open until the other thread is seen waiting.
  struct Holder : NxUserContactReport {
    std::atomic<bool> inside{false}, release{false};
    void onContactNotify(NxContactPair&, NxU32) override {
      inside = true;
      while (!release) std::this_thread::yield();
    }
  } holder;
  plane();
  NxActor* b = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  // Without this pair flag the contact callback is not asked for, and the fetch would never be
  // held.
  scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_TOUCH);
  scene->setUserContactReport(&holder);
  std::thread stepper([&] { step(); });
  // The setter may start only once the callback is running; earlier, it could write before the
  // step and never have to wait.
  ASSERT_TRUE(MVTest::WaitUntil([&] { return holder.inside.load(); }));
  MVTest::CallOnThread setter([&] { b->setLinearVelocity(NxVec3(1, 0, 0)); });
  ASSERT_TRUE(setter.blocked());
  EXPECT_FALSE(setter.done());
  // Release comes before both joins, since the stepper spins in the callback until it is set and
  // the setter waits for the stepper.
  holder.release = true;
  stepper.join();
  setter.join();
  EXPECT_TRUE(setter.done());
  EXPECT_EQ(b->getLinearVelocity().x, 1);
  // The holder is a local object, so the scene must let go of it before the test returns.
  scene->setUserContactReport(nullptr);
}

TEST_F(RuntimeStepTest, StepsAreLoggedOnlyWithFrameLogging) {
  Log().clear();
  step();
  EXPECT_EQ(Log().count("NxScene::simulate"), 0u);
  scene->setTiming(1.0f / 50, 16, NX_TIMESTEP_FIXED);
  EXPECT_EQ(Log().count("NxScene::setTiming"), 1u);
  Harness::SetFrameLogging(true);
  step(0.02f);
  std::vector<std::string> calls;
  for (const CallRecord& r : Log().records())
    if (r.function.rfind("NxScene::", 0) == 0) calls.push_back(r.function + " " + r.args);
  // The log was not cleared after the timing change, so that record comes first. The others come
  // from the single step(0.02f) made with frame logging on.
  EXPECT_EQ(calls, (std::vector<std::string>{"NxScene::setTiming 0.02|16|0", "NxScene::simulate 0.02",
                                             "NxScene::flushStream ", "NxScene::fetchResults 1|1",
                                             "NxScene::getTiming 0.02|16|0|1"}));
}
} // namespace
