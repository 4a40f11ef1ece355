/*
 * Checks that the global physics object and the runtime's scene agree on each setting. The fixture
 * creates a world before a test body runs; a test then changes a setting through Physics and reads
 * the result back, from Physics itself and from the SDK or scene behind PhysX. That a call did not
 * reach the runtime is read from the call log, mostly cleared just before the step under test. The
 * last two tests take the world down again, by del and by the application's hook.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "application/frame_hooks.h"
#include "physics/world_fixture.h"

namespace {
using namespace PhysicsTest;

class PhysicsWorldTest : public WorldTest {
 protected:
  // The base fixture goes first. The fatal assertion matters: the tests use PhysX.scene and
  // PhysX.sdk directly, so GoogleTest has to skip the body when no world could be made.
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(Physics.createTry(CSS_FREEZE_XZ, true, u"physx/"));
  }
  static void Timing(NX::NxReal& step, NX::NxU32& iterations, NX::NxTimeStepMethod& method) {
    PhysX.scene->getTiming(step, iterations, method);
  }
};

TEST_F(PhysicsWorldTest, DefaultsAfterCreation) {
  EXPECT_TRUE(Physics.ccd());
  EXPECT_EQ(PhysX.sdk->getParameter(NX::NX_CONTINUOUS_CD), 1);
  EXPECT_EQ(Physics.skin(), 0.005f);
  EXPECT_EQ(PhysX.sdk->getParameter(NX::NX_SKIN_WIDTH), 0.005f);
  EXPECT_EQ(Physics.gravity().y, -9.8f);
  NX::NxVec3 g;
  PhysX.scene->getGravity(g);
  EXPECT_EQ(g, NX::NxVec3(0, -9.8f, 0));
  EXPECT_EQ(Physics.rate, 60);
  EXPECT_EQ(Physics.precision(), 60);
  EXPECT_EQ(Physics.timestep(), PHYS_TIMESTEP_FIXED);
  EXPECT_EQ(Physics.slopeMode(), CSS_FREEZE_XZ);
  EXPECT_EQ(Physics.engine(), PHYS_ENGINE_PHYSX);
  EXPECT_FALSE(Physics.hw());
  // The runtime's own default timing, untouched.
  NX::NxReal step;
  NX::NxU32 iterations;
  NX::NxTimeStepMethod method;
  Timing(step, iterations, method);
  EXPECT_EQ(step, 1.0f / 60);
  // Eight iterations show that creation left the timing alone, since a timing set through
  // precision carries 16.
  EXPECT_EQ(iterations, 8u);
  EXPECT_EQ(NX::Log().count("NxScene::setTiming"), 0u);
  // Every pair collides but 29 with 30 and 29 with 31, both ways.
  for (Int a = 0; a < 32; a++)
    for (Int b = 0; b < 32; b++) {
      // The masks are symmetric, so each ignored pair clears two bits: bit 30 of mask 29 and bit
      // 29 of mask 30. Groups 30 and 31 still collide with each other.
      bool off = (a == 29 && (b == 30 || b == 31)) || (b == 29 && (a == 30 || a == 31));
      EXPECT_EQ(((Physics.groupMask[a] >> b) & 1) == 0, off) << a << " " << b;
      EXPECT_EQ(PhysX.scene->getGroupCollisionFlag(NX::NxCollisionGroup(a), NX::NxCollisionGroup(b)), !off);
    }
}

TEST_F(PhysicsWorldTest, IgnoreTakesGroupsBelow32Only) {
  struct Row {
    Int  a, b;
    Bool ignore;
    Bool changes;
  };
  // A group of 40 or -1 makes the call do nothing. The third row turns on a pair that is ignored
  // by default, the fourth turns off one that collides.
  const Row rows[] = {{3, 40, true, false}, {-1, 3, true, false}, {29, 30, false, true}, {4, 7, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.a << " " << r.b);
    UInt before[32];
    std::memcpy(before, Physics.groupMask, sizeof(before));
    NX::Log().clear();
    Physics.ignore(r.a, r.b, r.ignore);
    EXPECT_EQ(NX::Log().count("NxScene::setGroupCollisionFlag"), r.changes ? 1u : 0u);
    if (!r.changes) {
      EXPECT_EQ(std::memcmp(before, Physics.groupMask, sizeof(before)), 0);
      // Leaves before the checks below, which would index the mask with -1 or shift by 40.
      continue;
    }
    EXPECT_EQ((Physics.groupMask[r.a] >> r.b) & 1, r.ignore ? 0u : 1u);
    EXPECT_EQ((Physics.groupMask[r.b] >> r.a) & 1, r.ignore ? 0u : 1u);
    EXPECT_EQ(PhysX.scene->getGroupCollisionFlag(NX::NxCollisionGroup(r.a), NX::NxCollisionGroup(r.b)), !r.ignore);
  }
}

TEST_F(PhysicsWorldTest, GroupsThatIgnoreEachOtherPassThroughUntilTheyMayCollideAgain) {
  // A static floor in group 30, a box of group 29 above it.
  NX::NxActor* floor = Box(NX::NxVec3(0, -0.5f, 0), 30, 0, false);
  NX::NxActor* box = Box(NX::NxVec3(0, 1, 0), 29);
  ASSERT_TRUE(floor && box);
  for (int i = 0; i < 60; i++) Frame();
  EXPECT_LT(box->getGlobalPosition().y, -1);
  box->setGlobalPosition(NX::NxVec3(0, 1, 0));
  // Moving the actor does not stop it, so without this the speed of the first fall would carry
  // into the second trial.
  box->setLinearVelocity(NX::NxVec3(0, 0, 0));
  Physics.ignore(29, 30, false);
  for (int i = 0; i < 60; i++) Frame();
  EXPECT_GT(box->getGlobalPosition().y, 0.4f);
  PhysX.scene->releaseActor(*box);
  PhysX.scene->releaseActor(*floor);
}

TEST_F(PhysicsWorldTest, ReportContactSetsOrClearsTheNotificationsButNeverTheEndOfTouch) {
  struct Row {
    NX::NxU32 before;
    Bool      on;
    NX::NxU32 after;
  };
  // Switching on sets the bits of 0x5FA and clears those of 0x204, so 0x204 becomes 0x5FA.
  // Switching off clears both sets and keeps bit 0, so 0x7FF becomes 0x1. Bit 0x800 lies outside
  // and survives: 0x800 | 0x5FA = 0xDFA.
  const Row rows[] = {
      {0, true, 0x5FA}, {0x204, true, 0x5FA}, {0x7FF, false, 0x1}, {0x1 | 0x204, false, 0x1}, {0x800, true, 0xDFA},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.before);
    PhysX.scene->setActorGroupPairFlags(2, 9, r.before);
    // The groups go in as 9, 2 and are read as 2, 9: the order within a pair does not matter.
    Physics.reportContact(9, 2, r.on);
    EXPECT_EQ(PhysX.scene->getActorGroupPairFlags(2, 9), r.after);
  }
}

TEST_F(PhysicsWorldTest, PrecisionSetsTheRateAndTheFixedTiming) {
  struct Row {
    Int  hz;
    Int  precision, rate;
    bool timing_set;
  };
  // The rows build on each other. A repeated 50 sets no timing, 0 brings the rate to 60, and -5 is
  // held to 0, which is already set, so the scene is not touched.
  const Row rows[] = {
      {50, 50, 50, true}, {50, 50, 50, false}, {0, 0, 60, true}, {-5, 0, 60, false}, {120, 120, 120, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hz);
    NX::Log().clear();
    Physics.precision(r.hz);
    EXPECT_EQ(Physics.precision(), r.precision);
    EXPECT_EQ(Physics.rate, r.rate);
    std::vector<std::string> timing = Calls("NxScene::setTiming");
    EXPECT_EQ(timing.size(), r.timing_set ? 1u : 0u);
    if (r.timing_set && !timing.empty()) {
      NX::NxReal step;
      NX::NxU32 iterations;
      NX::NxTimeStepMethod method;
      Timing(step, iterations, method);
      EXPECT_EQ(step, 1.0f / r.rate);
      EXPECT_EQ(iterations, 16u);
      EXPECT_EQ(method, NX::NX_TIMESTEP_FIXED);
    }
  }
  // In variable mode the rate changes, the timing waits for the next step.
  Physics.timestep(PHYS_TIMESTEP_VARIABLE);
  NX::Log().clear();
  Physics.precision(30);
  EXPECT_EQ(Physics.rate, 30);
  EXPECT_EQ(NX::Log().count("NxScene::setTiming"), 0u);
}

TEST_F(PhysicsWorldTest, TimestepModesAndTheirTiming) {
  Physics.precision(50);
  NX::Log().clear();
  Physics.timestep(PHYS_TIMESTEP_FIXED); // already: the scene is left alone
  EXPECT_EQ(NX::Log().count("NxScene::setTiming"), 0u);
  Physics.timestep(PHYS_TIMESTEP_MODE(5));
  EXPECT_EQ(Physics.timestep(), PHYS_TIMESTEP_VARIABLE);
  EXPECT_EQ(NX::Log().count("NxScene::setTiming"), 0u);
  // Coming back to fixed mode sends the timing at once: 1 / 50 = 0.02 with 16 iterations.
  Physics.timestep(PHYS_TIMESTEP_FIXED);
  EXPECT_EQ(Calls("NxScene::setTiming"), (std::vector<std::string>{"0.02|16|0"}));
}

TEST_F(PhysicsWorldTest, SkinCcdGravityAndDominanceReachTheRuntime) {
  Physics.skin(-1);
  EXPECT_EQ(Physics.skin(), 0);
  EXPECT_EQ(PhysX.sdk->getParameter(NX::NX_SKIN_WIDTH), 0);
  Physics.skin(NAN);
  EXPECT_EQ(Physics.skin(), 0);
  Physics.skin(0.02f).ccd(false);
  EXPECT_EQ(PhysX.sdk->getParameter(NX::NX_SKIN_WIDTH), 0.02f);
  EXPECT_EQ(PhysX.sdk->getParameter(NX::NX_CONTINUOUS_CD), 0);
  EXPECT_FALSE(Physics.ccd());
  Physics.gravity(Vec(1, -2, 3));
  NX::NxVec3 g;
  PhysX.scene->getGravity(g);
  EXPECT_EQ(g, NX::NxVec3(1, -2, 3));
  // The pair is directed: read as 3, 7 the first value is 0, read as 7, 3 it is 1.
  Physics.dominance(3, 7, 0, 1);
  EXPECT_EQ(PhysX.scene->getDominanceGroupPair(3, 7).dominance0, 0);
  EXPECT_EQ(PhysX.scene->getDominanceGroupPair(7, 3).dominance0, 1);
  NX::Log().clear();
  // 32 is one past the last group and -1 lies below the first, so neither call reaches the scene.
  Physics.dominance(3, 32, 0, 1).dominance(-1, 2, 0, 0);
  EXPECT_EQ(NX::Log().count("NxScene::setDominanceGroupPair"), 0u);
}

TEST_F(PhysicsWorldTest, ActorShapesCountsTheScenesShapes) {
  EXPECT_EQ(Physics.actorShapes(), 0);
  NX::NxActor* a = Box(NX::NxVec3(0, 0, 0));
  NX::NxActor* b = Ground();
  EXPECT_EQ(Physics.actorShapes(), 2);
  PhysX.scene->releaseActor(*a);
  PhysX.scene->releaseActor(*b);
}

TEST_F(PhysicsWorldTest, WithoutAWorldEverythingIsQuiet) {
  Physics.del();
  NX::Log().clear();
  Physics.precision(40).timestep(PHYS_TIMESTEP_VARIABLE).skin(0.5f).ccd(false).gravity(Vec(0, 1, 0));
  Physics.ignore(1, 2, true).reportContact(1, 2, true).dominance(1, 2, 0, 0);
  EXPECT_EQ(NX::Log().records().size(), 0u);
  EXPECT_EQ(Physics.precision(), 60);
  EXPECT_EQ(Physics.timestep(), PHYS_TIMESTEP_FIXED);
  EXPECT_EQ(Physics.skin(), 0.005f);
  EXPECT_EQ(Physics.actorShapes(), 0);
  EXPECT_TRUE(Physics.mtrl[7].material() == nullptr);
}

TEST_F(PhysicsWorldTest, TheApplicationsShutDownReleasesTheWorld) {
  ASSERT_NE(AppHooks.physicsDel, nullptr);
  AppHooks.physicsDel();
  EXPECT_FALSE(Physics.created());
  EXPECT_EQ(NX::Harness::LiveSDKs(), 0);
}
} // namespace
