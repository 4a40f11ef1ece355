// The capsule controller over the runtime stand-in, frame by frame on the
// manual clock: 20 ms frames, each stepped whole.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/time.h"
#include "file/file.h"
#include "physics/controller.h"
#include "physics/world_fixture.h"
#include "testing/fuzz_regression.h"
#include "testing/manual_clock.h"

namespace controller_test {
using namespace PhysicsTest;

// Drives a capsule controller through a physics world one 20 ms frame at a time and checks
// velocities, flags and shape after each stage. World has to come first, since it creates the
// physics and the ground; Stand then places the capsule, and Frame moves time, controller and
// simulation on together. Many tests call ctrl.update directly instead, to read the velocity it
// sets before a step alters it. Such calls leave the clock alone, so Time.d() keeps the value of
// the last Frame. The controller, ground and clock are shared fixture members, rebuilt for each
// test.
class ControllerTest : public WorldTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  Actor      ground;
  Controller ctrl;

  void SetUp() override {
    WorldTest::SetUp();
    clock = std::make_unique<MVTest::ManualClock>();
    // Smoothing is off because the tests count on a 20 ms clock advance giving a Time.d() of 0.02.
    Time.smooth(SV_NONE);
    Time.update();
  }
  void TearDown() override {
    // Both are fixture members, whose destructors run only after TearDown returns, so they are
    // released here, ahead of the base fixture's teardown.
    ctrl.del();
    ground.del();
    clock.reset();
    WorldTest::TearDown();
  }
  // The world in a slope mode, with a ground plane through the origin.
  void World(CONTROLLER_SLOPE_SLIDING_MODE mode, const Vec& normal = Vec(0, 1, 0)) {
    ASSERT_TRUE(Physics.createTry(mode, false, u"physx/"));
    Physics.timestep(PHYS_TIMESTEP_VARIABLE);
    ground.create(Plane(Vec(0, 0, 0), normal));
  }
  // A 1.8 m capsule of radius 0.4 standing on the plane at x, z.
  void Stand(Flt x = 0, Flt z = 0) { ctrl.createCapsule(0.4f, 1.8f, Vec(x, 0.9f, z)); }
  // One frame: time, the controller, the step.
  void Frame(const Vec& vel = Vec(0, 0, 0), Bool crouch = false, Flt jump = 0) {
    // The order matters: the clock moves first so that Time.update sees the new time, the
    // controller sets its velocity from that delta, and the step then uses the same delta. What a
    // step does to the ground contact is seen by the controller in the next frame.
    clock->advanceMs(20);
    Time.update();
    ctrl.update(vel, crouch, jump);
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
  }
  void Frames(Int n, const Vec& vel = Vec(0, 0, 0), Bool crouch = false) {
    for (Int i = 0; i < n; i++) Frame(vel, crouch);
  }
  // Counts logged sweep calls, so a test turns frame logging on first and compares two counts
  // instead of relying on the absolute number.
  static Int Sweeps() { return Int(NX::Log().records("NxScene::linearCapsuleSweep").size()); }
};

TEST_F(ControllerTest, CreateClampsTheCapsuleAndSetsUpItsActor) {
  World(CSS_NONE);
  // The height is held to at least 0.05 and the radius to half the height less 0.005: height 1
  // allows 1 / 2 - 0.005 = 0.495, and height 0.5 allows 0.245. With 0 and 0 the height becomes
  // 0.05, where the radius can be just 0.02.
  struct Case {
    Flt radius, height, wantRadius, wantHeight;
  } cases[] = {
      {1, 1, 0.495f, 1},
      {0, 0, 0.02f, 0.05f},
      {0.4f, 1.8f, 0.4f, 1.8f},
      {0.4f, 0.5f, 0.245f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    ctrl.createCapsule(c.radius, c.height, Vec(0, 3, 0));
    EXPECT_NEAR(ctrl.radius(), c.wantRadius, 1e-6f);
    EXPECT_NEAR(ctrl.height(), c.wantHeight, 1e-6f);
    EXPECT_EQ(ctrl.heightCur(), ctrl.height());
    // The crouch height follows the clamped height, not the requested one: a request of 0 gives
    // 0.67 * 0.05.
    EXPECT_NEAR(ctrl._heightCrouch, 0.67f * c.wantHeight, 1e-6f);
    EXPECT_FALSE(ctrl.airControl());
    EXPECT_TRUE(ctrl.actor.freezeRot());
    EXPECT_EQ(ctrl.actor.material(), 254);
    EXPECT_EQ(ctrl.actor.group(), 28);
    EXPECT_EQ(ctrl.actor.damping(), 1);
    EXPECT_GT(ctrl.actor.mass(), 0);
  }
  // With an anchor the actor sits at the anchor and the shape is shifted to the capsule's centre:
  // (1, 3, 3) - (1, 2, 3) = (0, 1, 0). The create below passes no anchor, so the offset must go
  // back to zero.
  Vec anchor(1, 2, 3);
  ctrl.createCapsule(0.4f, 1.8f, Vec(1, 3, 3), &anchor);
  EXPECT_EQ(ctrl.shapeOffset(), Vec(0, 1, 0));
  EXPECT_EQ(ctrl.actor.pos(), anchor);
  EXPECT_EQ(ctrl.center(), Vec(1, 3, 3));
  ctrl.create(Capsule(0.3f, 2, Vec(5, 1, 0), Vec(1, 0, 0)));
  EXPECT_EQ(ctrl.shapeOffset(), Vec(0, 0, 0));
  EXPECT_NEAR(ctrl.actor.shape(false).capsule.up.y, 1, 1e-6f) << "upright whatever the capsule's up";
  ctrl.del();
  EXPECT_FALSE(ctrl.actor.is());
  EXPECT_EQ(ctrl.radius(), 0);
  EXPECT_EQ(ctrl.height(), 0);
}

// On frictionless ground only the actor's damping works against the wanted
// speed, which the controller restores every frame.
TEST_F(ControllerTest, WalksAtTheWantedSpeedOnFlatGround) {
  World(CSS_FREEZE_XZ);
  Physics.mtrl[1].frictionStatic(0).frictionDynamic(0);
  ground.material(1);
  Stand();
  Frames(10);
  ASSERT_TRUE(ctrl.onGround());
  EXPECT_FALSE(ctrl.actor.freezePosX()) << "flat ground needs no freezing";
  Vec start = ctrl.actor.pos();
  // 50 frames of 0.02 s make one second, so 3 m/s should cover 3 m; the tolerance of 0.15 leaves
  // room for what damping takes within each step.
  for (Int i = 0; i < 50; i++) {
    Frame(Vec(3, 0, 0));
    EXPECT_TRUE(ctrl.onGround()) << i;
  }
  Vec moved = ctrl.actor.pos() - start;
  EXPECT_NEAR(moved.x, 3, 0.15f);
  EXPECT_NEAR(moved.y, 0, 0.01f);
  EXPECT_NEAR(moved.z, 0, 0.01f);
  EXPECT_NEAR(ctrl.groundPlane().normal.y, 1, 1e-3f);
  EXPECT_NEAR(ctrl.groundPlane().pos.y, 0, 0.01f);
}

TEST_F(ControllerTest, KeepsVelocityFromOutsideOnTopOfTheWantedOne) {
  World(CSS_NONE);
  Stand();
  Frames(10);
  Frames(5, Vec(3, 0, 0));
  ASSERT_TRUE(ctrl.onGround());
  // The part of the actor's velocity that the last wish explains is taken out and the rest is
  // added to the new wish. For (3, 0, 2) the dot product with (3, 0, 0) is 9 and the squared
  // length 13, so 9/13 is removed and 4/13 stays: x = 3 + 3 * 4/13 = 3.92, z = 2 * 4/13 = 0.62.
  // For (-1, 0, 0) the dot product is negative, nothing is removed, and -1 + 3 = 2.
  struct Case {
    const char* what;
    Vec         actorVel, want;
  } cases[] = {
      {"steady", Vec(3, 0, 0), Vec(3, 0, 0)},
      {"pushed along", Vec(5, 0, 0), Vec(5, 0, 0)},
      {"pushed across", Vec(3, 0, 2), Vec(3 + 3 * (1 - 9 / 13.0f), 0, 2 * (1 - 9 / 13.0f))},
      {"at right angles only", Vec(0, 0, 2), Vec(3, 0, 2)},
      {"stopped by a wall", Vec(0, 0, 0), Vec(3, 0, 0)},
      {"pushed back", Vec(-1, 0, 0), Vec(2, 0, 0)},
  };
  for (const Case& c : cases) {
    // The update overwrites the actor's velocity, so both inputs are set afresh for each row. No
    // step follows, which keeps gravity and damping out of the result.
    ctrl._ctrlVel = Vec(3, 0, 0);
    ctrl.actor.vel(c.actorVel);
    ctrl.update(Vec(3, 0, 0), false, 0);
    Vec v = ctrl.actor.vel();
    EXPECT_NEAR(v.x, c.want.x, 1e-4f) << c.what;
    EXPECT_NEAR(v.z, c.want.z, 1e-4f) << c.what;
    EXPECT_EQ(ctrl._ctrlVel, Vec(3, 0, 0)) << c.what;
  }
}

TEST_F(ControllerTest, GroundGraceThenFalling) {
  World(CSS_NONE);
  Stand();
  Frames(10);
  ASSERT_TRUE(ctrl.onGround());
  NX::Harness::SetFrameLogging(true);
  ctrl.actor.pos(Vec(0, 20, 0)); // off a ledge, far above the ground
  Int frames_on_ground = 0;
  for (Int i = 0; i < 15; i++) {
    Int before = Sweeps();
    Frame();
    if (i == 0) { EXPECT_EQ(Sweeps() - before, 2) << "down, then down and back after losing the ground"; }
    else EXPECT_EQ(Sweeps() - before, 1) << i;
    if (ctrl.onGround()) frames_on_ground++;
  }
  // 0.2 s at 0.02 s a frame is 10 frames; 9 is accepted too, as summed floats may reach the limit
  // a frame early.
  EXPECT_GE(frames_on_ground, 9) << "0.2 s of grace";
  EXPECT_LE(frames_on_ground, 10);
  // Air time includes the grace: 15 frames * 0.02 s = 0.3 s.
  EXPECT_NEAR(ctrl.timeInAir(), 0.3f, 1e-3f);

  // Falling: the wish is an acceleration.
  Vec before = ctrl.actor.vel();
  // The clock has not moved since the last Frame, so the delta is still 0.02 and a wish of 3 adds
  // 0.06 to the speed.
  ctrl.update(Vec(3, 0, 0), false, 0);
  EXPECT_NEAR(ctrl.actor.vel().x - before.x, 3 * 0.02f, 1e-5f);
  EXPECT_EQ(ctrl._ctrlVel, Vec(0, 0, 0));
  // ... unless air control is on.
  ctrl.airControl(true);
  ctrl.actor.vel(Vec(0, -1, 0));
  ctrl.update(Vec(3, 0, 0), false, 0);
  EXPECT_NEAR(ctrl.actor.vel().x, 3, 1e-5f);
}

TEST_F(ControllerTest, JumpsWithinTheGraceButNotTwiceIn200Ms) {
  World(CSS_NONE);
  Stand();
  Frames(10);
  ctrl.actor.pos(Vec(0, 20, 0));
  // Three frames are 0.06 s in the air, well inside the 0.2 s grace.
  Frames(3);
  ASSERT_TRUE(ctrl.onGround()) << "still in the grace";
  // Clears the falling speed gained so far, so that the speed after the jump is the jump value
  // alone.
  ctrl.actor.vel(Vec(0, 0, 0));
  ctrl.update(Vec(0, 0, 0), false, 4);
  EXPECT_NEAR(ctrl.actor.vel().y, 4, 1e-5f);
  EXPECT_FALSE(ctrl.onGround());
  EXPECT_TRUE(ctrl._jumping);

  NX::Harness::SetFrameLogging(true);
  Int sweeps = Sweeps();
  // Each pass asks for a jump again. Nine updates at the unchanged delta of 0.02 add 0.18 s, still
  // short of 0.2; the two frames after the loop carry it past. The speed is compared before the
  // step, so gravity does not enter.
  for (Int i = 0; i < 9; i++) {
    Vec v = ctrl.actor.vel();
    ctrl.update(Vec(0, 0, 0), false, 4);
    EXPECT_NEAR(ctrl.actor.vel().y, v.y, 1e-5f) << "no second jump " << i;
    Physics.startSimulation(0.02f);
    Physics.stopSimulation();
  }
  EXPECT_EQ(Sweeps(), sweeps) << "no ground sweeps while jumping";
  EXPECT_TRUE(ctrl._jumping);
  Frames(2);
  EXPECT_FALSE(ctrl._jumping) << "over after 0.2 s";
  EXPECT_EQ(ctrl._jumpTime, 0);
}

TEST_F(ControllerTest, SweepsOnlyWhileAwakeAndAfterAStep) {
  World(CSS_NONE);
  Stand();
  Frames(10);
  ctrl.actor.sleep(false);
  NX::Harness::SetFrameLogging(true);
  Int sweeps = Sweeps();
  Physics.startSimulation(0); // a frame without a step
  Physics.stopSimulation();
  // The update runs before this frame's own step, so what it sees is the zero-length step above.
  // The step at the end of this frame is what lets the next one sweep.
  Frame();
  EXPECT_EQ(Sweeps(), sweeps) << "the last step did not advance";
  Frame();
  EXPECT_EQ(Sweeps(), sweeps + 1);
  ctrl.actor.sleep(true);
  // A real step is made here so that sleep alone can account for the missing sweep.
  Physics.startSimulation(0.02f);
  Physics.stopSimulation();
  ctrl.update(Vec(0, 0, 0), false, 0);
  EXPECT_EQ(Sweeps(), sweeps + 1);
}

TEST_F(ControllerTest, StandsUpOnlyWhereThereIsRoom) {
  World(CSS_NONE);
  Stand();
  Frames(10);
  Flt standing_y = ctrl.actor.shape(false).capsule.pos.y;
  Vec center = ctrl.center();
  Frame(Vec(0, 0, 0), true);
  ASSERT_TRUE(ctrl.crouched());
  EXPECT_NEAR(ctrl.heightCur(), 0.67f * 1.8f, 1e-5f);
  Capsule c = ctrl.actor.shape(false).capsule;
  EXPECT_NEAR(c.h, ctrl.heightCur(), 1e-4f);
  // The height drops from 1.8 to 1.206, so the shape's centre must go down by half of 0.594, which
  // is 0.297. The controller's own centre, checked next, does not follow it.
  EXPECT_NEAR(c.pos.y, standing_y - (1.8f - ctrl.heightCur()) / 2, 2e-3f) << "the bottom stays";
  EXPECT_NEAR(ctrl.center().y, center.y, 2e-3f);

  Actor ceiling;
  // The underside at 1.5 clears the crouched top at about 1.206 but would cut into a standing
  // capsule of 1.8.
  ceiling.create(MV::Box(Vec(-2, 1.5f, -2), Vec(2, 2, 2)), 0);
  // These frames no longer ask to crouch, so the controller wants to stand up and is held down by
  // the ceiling.
  Frames(5);
  EXPECT_TRUE(ctrl.crouched()) << "under the ceiling";
  EXPECT_NEAR(ctrl.heightCur(), 0.67f * 1.8f, 1e-5f);
  ceiling.del();
  Frame();
  EXPECT_FALSE(ctrl.crouched());
  EXPECT_NEAR(ctrl.heightCur(), 1.8f, 1e-6f);
  EXPECT_NEAR(ctrl.actor.shape(false).capsule.h, 1.8f, 1e-4f);
}

TEST_F(ControllerTest, StandingStillOnASlopeDoesNotSlide) {
  const Flt angle = 20 * PI / 180;
  World(CSS_FREEZE_XZ, Vec(-std::sin(angle), std::cos(angle), 0));
  // The capsule starts about 0.26 clear of the tilted plane; the 25 frames, half a second, let it
  // drop and settle.
  ctrl.createCapsule(0.4f, 1.8f, Vec(0, 1.2f, 0));
  Frames(25);
  ASSERT_TRUE(ctrl.onGround());
  EXPECT_TRUE(ctrl.actor.freezePosX());
  EXPECT_TRUE(ctrl.actor.freezePosZ());
  Vec start = ctrl.actor.pos();
  Frames(100);
  EXPECT_LT(Dist(ctrl.actor.pos(), start), 1e-3f);
  Frame(Vec(0, 0, 0.2f));
  EXPECT_FALSE(ctrl.actor.freezePosX()) << "released by a wanted speed above 0.1 m/s";
  EXPECT_FALSE(ctrl.actor.freezePosZ());
}

TEST_F(ControllerTest, SlopeModesWhileStandingStillAndMoving) {
  const Flt angle = 20 * PI / 180;
  // While standing still, the materials mode swaps the actor to material 255 and the gravity mode
  // turns gravity off; a wanted speed has to undo either within one frame.
  struct Case {
    CONTROLLER_SLOPE_SLIDING_MODE mode;
    Byte                          stillMaterial, movingMaterial;
    Bool                          stillGravity;
  } cases[] = {
      {CSS_NONE, 254, 254, true},
      {CSS_MATERIALS, 255, 254, true},
      {CSS_GRAVITY, 254, 254, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Int(c.mode));
    World(c.mode, Vec(-std::sin(angle), std::cos(angle), 0));
    ctrl.createCapsule(0.4f, 1.8f, Vec(0, 1.2f, 0));
    Frames(25);
    ASSERT_TRUE(ctrl.onGround());
    EXPECT_EQ(ctrl.actor.material(), c.stillMaterial);
    EXPECT_EQ(ctrl.actor.gravity(), c.stillGravity);
    EXPECT_FALSE(ctrl.actor.freezePosX());
    Frame(Vec(1, 0, 0));
    EXPECT_EQ(ctrl.actor.material(), c.movingMaterial);
    EXPECT_TRUE(ctrl.actor.gravity());
    // World creates the physics again for the next row, so the controller and ground go first and
    // the world last.
    ctrl.del();
    ground.del();
    Physics.del();
  }
}

TEST_F(ControllerTest, FlyingHasNoGravityAndAccelerates) {
  Controller none;
  none.flying(true);
  EXPECT_TRUE(none.flying()) << "stored without an actor";
  none.update(Vec(1, 0, 0), true, 0);
  EXPECT_FALSE(none.crouched());

  // The gravity mode is the telling one here, because it switches gravity by itself and could turn
  // it back on during flight.
  World(CSS_GRAVITY);
  Stand();
  Frames(10);
  ctrl.flying(true);
  EXPECT_FALSE(ctrl.actor.gravity());
  ctrl.actor.vel(Vec(0, 0, 0));
  ctrl.update(Vec(0, 5, 0), false, 0);
  EXPECT_NEAR(ctrl.actor.vel().y, 5 * 0.02f, 1e-6f);
  EXPECT_FALSE(ctrl.actor.gravity()) << "slope mode 2 keeps it off while flying";
  ctrl.flying(false);
  EXPECT_TRUE(ctrl.actor.gravity());
}

TEST_F(ControllerTest, RadiusChangesTheCapsuleAndKeepsItsBottom) {
  Controller none;
  none.radius(0.3f);
  EXPECT_EQ(none.radius(), 0) << "nothing stored without an actor";

  World(CSS_NONE);
  Stand();
  // The limits are those of creation at the current height: 1.8 / 2 - 0.005 = 0.895 at the top and
  // 4 * 0.005 = 0.02 at the bottom. The height must not change with the radius.
  struct Case {
    Flt r, want;
  } cases[] = {{0.3f, 0.3f}, {2, 0.895f}, {0, 4 * 0.005f}};
  for (const Case& c : cases) {
    ctrl.radius(c.r);
    EXPECT_NEAR(ctrl.radius(), c.want, 1e-6f) << c.r;
    Capsule cap = ctrl.actor.shape(false).capsule;
    EXPECT_NEAR(cap.r, c.want, 1e-6f) << c.r;
    EXPECT_NEAR(cap.h, 1.8f, 1e-4f) << c.r;
  }
}

TEST_F(ControllerTest, SaveAndLoadRestoreEveryMember) {
  World(CSS_NONE);
  Stand(2, 1);
  Frames(10);
  // Crouching while walking gives the crouch flag, current height and wanted velocity values that
  // a fresh controller would not have, so a member left out of the record shows up.
  Frames(3, Vec(1, 0, 0), true);
  ctrl.airControl(true);
  ctrl._timeInAir = 0.125f;
  ASSERT_TRUE(ctrl.crouched());
  File f;
  f.writeMem();
  ASSERT_TRUE(ctrl.save(f));
  // One version byte, 85 bytes of controller data, then 100 of actor state. The damaged records in
  // the next test rely on this layout.
  EXPECT_EQ(f.size(), 1 + 85 + 100);

  Controller back;
  f.pos(0);
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back._crouched, ctrl._crouched);
  EXPECT_EQ(back._onGround, ctrl._onGround);
  EXPECT_EQ(back._groundHit, ctrl._groundHit);
  EXPECT_EQ(back._jumping, ctrl._jumping);
  EXPECT_EQ(back._flying, ctrl._flying);
  EXPECT_TRUE(back.airControl());
  EXPECT_EQ(back.radius(), ctrl.radius());
  EXPECT_EQ(back.height(), ctrl.height());
  EXPECT_EQ(back.heightCur(), ctrl.heightCur());
  EXPECT_EQ(back._heightCrouch, ctrl._heightCrouch);
  EXPECT_EQ(back.timeInAir(), 0.125f);
  EXPECT_EQ(back._jumpTime, ctrl._jumpTime);
  EXPECT_EQ(back._ctrlVel, ctrl._ctrlVel);
  EXPECT_EQ(back._groundNormal, ctrl._groundNormal);
  EXPECT_EQ(back.shapeOffset(), ctrl.shapeOffset());
  EXPECT_EQ(back.groundPlane().pos, ctrl.groundPlane().pos);
  EXPECT_EQ(back.groundPlane().normal, ctrl.groundPlane().normal);
  EXPECT_EQ(back.actor.pos(), ctrl.actor.pos());
  EXPECT_EQ(back.actor.group(), 28);
  Capsule a = ctrl.actor.shape(false).capsule, b = back.actor.shape(false).capsule;
  // The loaded shape must have the crouched height, not just the flag, or flag and collision would
  // disagree.
  EXPECT_NEAR(b.h, a.h, 1e-5f) << "crouched again";
  EXPECT_NEAR(Dist(a.pos, b.pos), 0, 1e-5f);
  back.del();
}

TEST_F(ControllerTest, LoadRefusesBadRecords) {
  World(CSS_NONE);
  Stand();
  File good;
  good.writeMem();
  ASSERT_TRUE(ctrl.save(good));
  auto bytes = [&] {
    std::vector<Byte> b(size_t(good.size()));
    good.pos(0);
    good.get(b.data(), Int(b.size()));
    return b;
  }();
  // A value of 0 or more replaces one byte, -1 cuts the record, -2 writes NaN and -3 writes
  // -1.6e32 as a four-byte float. Offset 86 is 1 + 85, the first byte of the actor state; by then
  // the actor has been created, so that row alone expects it to remain after the failed load.
  struct Case {
    const char* what;
    size_t      at;   // byte changed, or the length kept
    Int         value; // -1: cut at `at`
    Bool        actor; // kept after the failure
  } cases[] = {
      {"version 1", 0, 1, false},
      {"cut record", 40, -1, false},
      {"NaN radius", 2, -2, false},
      {"capsule offset past the saved range", 1 + 49 + 4, -3, false},
      {"actor state of version 1", 86, 1, true},
  };
  for (const Case& c : cases) {
    std::vector<Byte> b = bytes;
    if (c.value == -1) b.resize(c.at);
    else if (c.value < -1) {
      Flt bad = c.value == -2 ? NAN : -1.6e32f;
      std::memcpy(&b[c.at], &bad, 4);
    } else b[c.at] = Byte(c.value);
    File f(b.data(), UInt(b.size()));
    Controller back;
    EXPECT_FALSE(back.load(f)) << c.what;
    EXPECT_EQ(back.actor.is(), c.actor) << c.what;
  }
}

// The fuzzer's input: a sheared actor orientation and a capsule offset of
// -1.6e32 are refused, not stepped into NaN.
TEST_F(ControllerTest, TheShearedOrientationInputIsRefused) {
  World(CSS_FREEZE_XZ);
  const std::string bytes = MVTest::FuzzRegression("controller_state/sheared-orientation-huge-offset.bin");
  File f(bytes.data(), UInt(bytes.size()));
  Controller back;
  EXPECT_FALSE(back.load(f));
  // The refusal has to come before an actor exists, so no body with these values can reach a step.
  EXPECT_FALSE(back.actor.is());
}
} // namespace controller_test
