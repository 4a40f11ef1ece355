// The kinematic controller over the runtime stand-in, frame by frame on the
// manual clock: its core, gravity and jumps, the ground stick, pushing,
// crouching, flying and its save data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/time.h"
#include "file/file.h"
#include "physics/kcontroller/capsule_controller.h"
#include "physics/kcontroller_fixture.h"
#include "physics/kinematic_controller.h"
#include "testing/manual_clock.h"

namespace kinematic_controller_test {
using namespace PhysicsTest;

// Records what the controller asks of its core, then moves as the core does.
struct SpyCore final : CapsuleController {
  // Each move call appends one entry to all four lists, so one index describes the same call in
  // asked, groups, minDists and smoothings.
  std::vector<Vec>  asked;
  std::vector<UInt> groups;
  std::vector<Flt>  minDists, smoothings;
  // From c come just the scene and the kinematic actor; every other setting has to be in d
  // already, which is why Spy() fills a descriptor from the live core.
  SpyCore(const CapsuleController& c, const NxCapsuleControllerDesc& d)
      : CapsuleController(d, c.scene, c.kineActor) {}
  // The arguments are recorded before the base moves the capsule. flags goes through by reference,
  // so the controller still gets the core's own collision result.
  void move(const Vec& d, UInt active_groups, Flt min_dist, UInt& flags, Flt smoothing) override {
    asked.push_back(d);
    groups.push_back(active_groups);
    minDists.push_back(min_dist);
    smoothings.push_back(smoothing);
    CapsuleController::move(d, active_groups, min_dist, flags, smoothing);
  }
};

class KControllerTest : public WorldTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  KController                          k;

  void SetUp() override {
    WorldTest::SetUp();
    clock = std::make_unique<MVTest::ManualClock>();
    // Without smoothing Time.d() is exactly the step the clock was advanced by: 20 ms gives 0.02,
    // the number the expected distances and velocities are worked out from.
    Time.smooth(SV_NONE);
    Time.update();
    ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
    Physics.timestep(PHYS_TIMESTEP_VARIABLE);
  }
  void TearDown() override {
    // The controller goes first, while the scene that holds its actor still exists; the base tears
    // the world down last.
    k.del();
    clock.reset();
    WorldTest::TearDown();
  }
  // The half height of 0.5 around y = -0.5 puts the top at y = 0, so a standing capsule's centre
  // is at half its height plus the skin.
  static void Floor() { SceneBox(Vec(0, -0.5f, 0), Vec(20, 0.5f, 20)); }
  // A 1.8 m capsule of radius 0.4 standing on the floor at x.
  void Stand(Flt x = 0) { k.createCapsule(0.4f, 1.8f, Vec(x, 0.9f + Physics.skin(), 0)); }
  // The order matters: the clock moves, Time picks up the step, the controller moves by it, and
  // the simulation then runs for the same step. The step is finished on return, so tests can read
  // positions and add or release actors between frames.
  void Frame(const Vec& vel = Vec(0, 0, 0), Bool crouch = false, Flt jump = 0, Int ms = 20) {
    clock->advanceMs(ms);
    Time.update();
    k.update(vel, crouch, jump);
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
  }
  // The core replaced by a spy of the same settings.
  SpyCore* Spy() {
    // Copied from the live core, so the spy keeps the radius, step, slope and skin that
    // createCapsule worked out.
    NxCapsuleControllerDesc d;
    d.radius = k.core->radius;
    d.height = k.core->height;
    d.skinWidth = k.core->skinWidth;
    d.stepOffset = k.core->stepOffset;
    d.slopeLimit = k.core->slopeLimit;
    d.shapeOffset = k.core->shapeOffset;
    d.callback = k.core->callback;
    // The spy has to be built before the old core is deleted, because its constructor reads the
    // scene and actor from it. The controller then holds the spy, and the returned pointer is good
    // only while k keeps that core.
    auto* spy = new SpyCore(*k.core, d);
    delete k.core;
    k.core = spy;
    return spy;
  }
};

TEST_F(KControllerTest, CreateMakesAKinematicActorAndItsCore) {
  Vec anchor(0, 0.5f, 0);
  k.createCapsule(1, 1, Vec(0, 3, 0), &anchor);
  // A radius of 1 does not fit a height of 1, so it is cut to 0.495 of the height. That leaves the
  // core a straight part of 1 - 2 × 0.495 = 0.01 between its caps.
  EXPECT_NEAR(k.radius(), 0.495f, 1e-6f);
  EXPECT_EQ(k.height(), 1);
  EXPECT_EQ(k.heightCur(), 1);
  EXPECT_NEAR(k._heightCrouch, 0.67f, 1e-6f);
  // The offset is the position minus the anchor, 3 - 0.5 = 2.5, while center() still reports the
  // position that was asked for.
  EXPECT_EQ(k.shapeOffset(), Vec(0, 2.5f, 0));
  EXPECT_TRUE(k.actor.kinematic());
  EXPECT_EQ(k.actor.group(), 28);
  EXPECT_EQ(k.actor.material(), 254);
  EXPECT_EQ(k.actor.damping(), 1);
  ASSERT_NE(k.core, nullptr);
  EXPECT_FLOAT_EQ(k.core->slopeLimit, 0.65f);
  EXPECT_FLOAT_EQ(k.core->skinWidth, Physics.skin());
  EXPECT_FLOAT_EQ(k.core->stepOffset, k.radius());
  EXPECT_FLOAT_EQ(k.core->getRadius(), k.radius());
  EXPECT_FLOAT_EQ(k.core->getHeight(), 1 - 2 * k.radius());
  EXPECT_EQ(k.core->getClimbingMode(), CLIMB_CONSTRAINED);
  EXPECT_EQ(k.core->upDirection, 1);
  EXPECT_EQ(k.core->callback, &ControllerHitReport);
  EXPECT_EQ(k.core->getActor(), k.actor.actor);
  EXPECT_EQ(k.center(), Vec(0, 3, 0));
  k.del();
  EXPECT_EQ(k.core, nullptr);
  EXPECT_FALSE(k.actor.is());
  EXPECT_EQ(k.radius(), 0);
}

TEST_F(KControllerTest, StandingStillAsksForTheGroundStickWhateverTheFrameTime) {
  Floor();
  Stand();
  Frame(); // lands: on ground from now on
  ASSERT_TRUE(k.onGround());
  SpyCore* spy = Spy();
  // The stick is a distance and not a speed: 10, 20 and 50 ms all ask for 0.08 down. The spy was
  // put in after the landing frame, so it holds these three calls alone.
  for (Int ms : {10, 20, 50}) Frame(Vec(0, 0, 0), false, 0, ms);
  ASSERT_EQ(spy->asked.size(), 3u);
  for (const Vec& d : spy->asked) EXPECT_EQ(d, Vec(0, -0.08f, 0));
  EXPECT_EQ(spy->groups[0], Physics.groupMask[28]);
  EXPECT_EQ(spy->minDists[0], 0.000001f);
  EXPECT_EQ(spy->smoothings[0], 1);
  EXPECT_TRUE(k.onGround());
  // No falling speed builds up while the capsule stands, and the floor absorbs the downward
  // request, so the centre stays in place.
  EXPECT_EQ(k.accumulatedForceVel(), Vec(0, 0, 0));
  EXPECT_NEAR(k.center().y, 0.9f + Physics.skin(), 0.005f);
}

TEST_F(KControllerTest, JumpThenGravityUntilLanding) {
  Floor();
  Stand();
  Frame();
  ASSERT_TRUE(k.onGround());
  // The jump speed counts in full in its own frame, before damping or gravity: 5 m/s over 0.02 s
  // lifts the capsule by 0.1 m, hence the lower bound of 0.09.
  Frame(Vec(0, 0, 0), false, 5);
  EXPECT_EQ(k.accumulatedForceVel(), Vec(0, 5, 0));
  EXPECT_FALSE(k.onGround());
  EXPECT_NEAR(k.timeInAir(), 0.02f, 1e-6f);
  Flt y = k.center().y;
  EXPECT_GT(y, 0.9f + 0.09f);
  Frame();
  // Damping (1 per second) and gravity over 20 ms.
  EXPECT_NEAR(k.accumulatedForceVel().y, 5 * (1 - 0.02f) + Physics.gravity().y * 0.02f, 1e-5f);
  // Shared by both waiting loops, as a cap that ends the test if the capsule does not land: up to
  // 200 frames for the first jump, 400 for the two together.
  Int frames = 0;
  while (!k.onGround() && frames++ < 200) Frame();
  EXPECT_TRUE(k.onGround());
  EXPECT_EQ(k.accumulatedForceVel(), Vec(0, 0, 0));
  Flt first = k.timeInAir();
  EXPECT_GT(first, 0.5f);
  // A second jump adds its air time: the count is not reset on landing.
  Frame(Vec(0, 0, 0), false, 2);
  while (!k.onGround() && frames++ < 400) Frame();
  EXPECT_GT(k.timeInAir(), first + 0.2f);
}

TEST_F(KControllerTest, FlyingHasNoGravityAndNoGroundStick) {
  Stand(); // no floor: it would fall
  k.flying(true);
  EXPECT_FALSE(k.actor.gravity());
  SpyCore* spy = Spy();
  Frame(Vec(1, 0, 0));
  Frame(Vec(1, 0, 0));
  // The asked velocity is not accumulated: 1 m/s over 0.02 s reaches the core as 0.02 along x, and
  // y is exactly 0, with neither gravity nor the 0.08 stick.
  EXPECT_EQ(k.accumulatedForceVel(), Vec(0, 0, 0));
  EXPECT_NEAR(spy->asked[1].x, 0.02f, 1e-6f);
  EXPECT_EQ(spy->asked[1].y, 0);
  k.flying(false);
  EXPECT_TRUE(k.actor.gravity());
  // The flag can be set without an actor, but update then stops before it handles the crouch
  // request.
  KController none;
  none.flying(true);
  EXPECT_TRUE(none.flying());
  none.update(Vec(1, 0, 0), true, 1); // no core: nothing
  EXPECT_FALSE(none.crouched());
}

TEST_F(KControllerTest, PushesADynamicBoxWalkingButNotFallingOntoIt) {
  Floor();
  NX::Harness::SetFrameLogging(true);
  // Walking into a box of 1 m: pushed with mass × length × 10 along the walk.
  NX::NxActor* box = SceneBox(Vec(1.5f, 0.5f, 0), Vec(0.5f, 0.5f, 0.5f), true);
  Stand();
  Frame();
  // Drops what creation and landing logged, so that pushes[0] is the first push of the walk.
  NX::Log().clear();
  // The capsule's side starts at x = 0.4 and the box's face is at 1. At 0.04 m a frame the gap
  // takes about 15 frames, which leaves the other half for pushing.
  for (Int i = 0; i < 30; i++) Frame(Vec(2, 0, 0));
  auto pushes = Calls("NxActor::addForceAtLocalPos");
  ASSERT_FALSE(pushes.empty());
  // "id|force|point|mode": along +x, at the origin, an impulse.
  EXPECT_NE(pushes[0].find("|0,0,0|1"), std::string::npos) << pushes[0];
  EXPECT_GT(box->getGlobalPosition().x, 1.5f + 0.05f);
  // The impulse: 1 kg × (2 m/s × 0.02 s) × 10 along x.
  EXPECT_NEAR(std::stof(pushes[0].substr(pushes[0].find('|') + 1)), 0.4f, 1e-5f);
  PhysX.scene->releaseActor(*box);
  k.del();

  // Falling onto a box: no push.
  box = SceneBox(Vec(5, 0.5f, 0), Vec(0.5f, 0.5f, 0.5f), true);
  k.createCapsule(0.4f, 1.8f, Vec(5, 3, 0));
  NX::Log().clear();
  // Feet at 3 - 0.9 = 2.1 fall 1.1 m to the box top at y = 1. The loop ends on the landing frame,
  // so the log checked below includes the contact itself.
  for (Int i = 0; i < 60 && !k.onGround(); i++) Frame();
  EXPECT_TRUE(k.onGround());
  EXPECT_NEAR(k.center().y, 1 + 0.9f + Physics.skin(), 0.01f);
  EXPECT_TRUE(Calls("NxActor::addForceAtLocalPos").empty());
  PhysX.scene->releaseActor(*box);
}

TEST_F(KControllerTest, CrouchesAndStandsUpOnlyWhereThereIsRoom) {
  Floor();
  Stand();
  Frame();
  Frame(Vec(0, 0, 0), true);
  EXPECT_TRUE(k.crouched());
  EXPECT_NEAR(k.heightCur(), 0.67f * 1.8f, 1e-5f);
  // The underside is at 1.6 - 0.2 = 1.4: above the crouched height of 0.67 × 1.8 = 1.206, but too
  // low for 1.8. Crouch is no longer asked for in the next frame, yet the capsule has to stay
  // down.
  NX::NxActor* roof = SceneBox(Vec(0, 1.6f, 0), Vec(1, 0.2f, 1)); // below the standing top
  Frame();
  EXPECT_TRUE(k.crouched());
  PhysX.scene->releaseActor(*roof);
  Frame();
  EXPECT_FALSE(k.crouched());
  EXPECT_EQ(k.heightCur(), 1.8f);
}

TEST_F(KControllerTest, SaveAndLoadRestoreEveryMember) {
  Floor();
  Vec anchor(0, 0, 0);
  k.createCapsule(0.4f, 1.8f, Vec(0, 0.95f, 0), &anchor);
  for (Int i = 0; i < 30 && !k.onGround(); i++) Frame();
  ASSERT_TRUE(k.onGround());
  // Crouching while jumping leaves values that differ from a fresh controller's: crouched, in the
  // air and with a reduced current height.
  Frame(Vec(1, 0, 0), true, 3);
  k.flying(true);
  k.accumulatedForceVel(Vec(1, 2, 3));
  File f;
  // Two saves of the same state: load reads through f, while copy stays whole for the byte
  // comparison.
  f.writeMem();
  ASSERT_TRUE(k.save(f));
  File copy;
  copy.writeMem();
  ASSERT_TRUE(k.save(copy));
  f.pos(0);
  KController back;
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(f.left(), 0);
  EXPECT_EQ(back.onGround(), k.onGround());
  EXPECT_TRUE(back.crouched());
  EXPECT_TRUE(back.flying());
  EXPECT_EQ(back.radius(), k.radius());
  EXPECT_EQ(back.height(), k.height());
  EXPECT_EQ(back.heightCur(), k.heightCur());
  EXPECT_EQ(back._heightCrouch, 0.67f * k.height());
  EXPECT_EQ(back.timeInAir(), k.timeInAir());
  EXPECT_EQ(back.shapeOffset(), k.shapeOffset());
  EXPECT_EQ(back.accumulatedForceVel(), Vec(1, 2, 3));
  EXPECT_EQ(back.actor.group(), 28);
  EXPECT_TRUE(back.actor.kinematic());
  EXPECT_NEAR(back.center().y, k.center().y, 1e-6f);
  ASSERT_NE(back.core, nullptr);
  EXPECT_NEAR(back.actor.actor->getShapes()[0]->getHeight(), k.heightCur() - 2 * k.radius(), 1e-5f);
  // The same bytes again.
  File again;
  again.writeMem();
  ASSERT_TRUE(back.save(again));
  auto whole = [](File& x) {
    std::string b(x.size(), '\0');
    x.pos(0);
    x.get(b.data(), Int(b.size()));
    return b;
  };
  std::string saved = whole(copy);
  EXPECT_EQ(whole(again), saved);
  // The record: version, three flags, then the numbers from offset 4.
  EXPECT_EQ(saved.substr(0, 4), std::string("\0\0\1\1", 4));
  Flt radius;
  std::memcpy(&radius, saved.data() + 4, 4);
  EXPECT_EQ(radius, 0.4f);
  back.del();
}

TEST_F(KControllerTest, LoadRefusesBadRecords) {
  Floor();
  Stand();
  File good;
  good.writeMem();
  ASSERT_TRUE(k.save(good));
  std::string bytes(good.size(), '\0');
  good.pos(0);
  good.get(bytes.data(), Int(bytes.size()));
  // at counts from behind the version byte: 3 skips the three flags and reaches the radius at byte
  // 4, 7 is the height and 19 the shape offset.
  auto withFlt = [&](Int at, Flt v) {
    std::string b = bytes;
    std::memcpy(b.data() + 1 + at, &v, 4);
    return b;
  };
  struct Case {
    const char* name;
    std::string data;
    // True just for the cut after the 44 bytes of version and record: the record is accepted and
    // an actor exists before its state runs out. The core is absent in every case.
    bool        actorKept;
  } cases[] = {
      {"version 1", std::string("\1", 1) + bytes.substr(1), false},
      {"cut in the record", bytes.substr(0, 30), false},
      {"no radius", withFlt(3, 0), false},
      {"height not finite", withFlt(7, NAN), false},
      {"offset not finite", withFlt(19, INFINITY), false},
      {"cut in the actor's state", bytes.substr(0, 1 + 43 + 5), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File f(c.data.data(), UInt(c.data.size()));
    KController back;
    EXPECT_FALSE(back.load(f));
    EXPECT_EQ(back.actor.is(), c.actorKept);
    EXPECT_EQ(back.core, nullptr);
  }
}
} // namespace kinematic_controller_test
