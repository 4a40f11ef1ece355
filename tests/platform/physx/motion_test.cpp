/*
 * Checks how bodies move and what state actors and shapes keep: falling, resting, sleep, forces,
 * damping, frozen axes, kinematic targets, mass and its frame. Most tests build actors through the
 * fixture's helpers, run a number of fixed steps of 1/60 s and compare the result with a value
 * worked out by hand. RuntimeMotionTest keeps the scene's gravity, while RuntimeBodyTest switches
 * it off so that only what a test sets can move a body. Tests that loop over rows release their
 * actor at the end of each pass, as the next one is put in the same place.
 */
#include <limits>
#include <gtest/gtest.h>

#include "platform/physx/runtime_fixture.h"

namespace {
using namespace PhysXTest;

// Runs under the fixture's gravity of 9.8 downwards, unless a test sets another.
class RuntimeMotionTest : public RuntimeTest {};

TEST_F(RuntimeMotionTest, FreeFallGainsGravityTimesTime) {
  NxActor* ball = sphere(NxVec3(0, 100, 0), 0.5f);
  ASSERT_NE(ball, nullptr);
  steps(60);
  EXPECT_NEAR(ball->getLinearVelocity().y, -9.8f, 1e-3f);
  // Each step changes the velocity first and then moves by the new one. Over n steps of h that
  // sums to g h² n(n + 1) / 2, here 4.9 · (1 + 1/60) = 4.98, a little more than the exact 4.9.
  EXPECT_NEAR(ball->getGlobalPosition().y, 100 - 0.5f * 9.8f * (1 + kStep), 0.01f); // semi-implicit Euler
  EXPECT_EQ(ball->getLinearVelocity().x, 0);
}

TEST_F(RuntimeMotionTest, DroppedBoxRestsSunkInByTheSkinWidthAndFallsAsleep) {
  plane();
  for (NxReal skin : {0.025f, 0.005f}) {
    SCOPED_TRACE(skin);
    sdk->setParameter(NX_SKIN_WIDTH, skin);
    NxActor* b = box(NxVec3(0, 2, 0), NxVec3(0.5f, 0.5f, 0.5f));
    // -1 means it never slept, which fails both checks below. The loop stops at the first step
    // that finds the box asleep.
    int sleeping_after = -1;
    for (int i = 1; i <= 300 && sleeping_after < 0; i++) {
      step();
      if (b->isSleeping()) sleeping_after = i;
    }
    // The box falls 1.5 m, which takes about 0.55 s or 33 steps, so 60 leaves time for it to come
    // to rest first.
    EXPECT_GT(sleeping_after, 60) << "not before it landed";
    EXPECT_GT(sleeping_after, 0) << "asleep within 5 s";
    // Contacts let shapes overlap by the skin width: the centre rests at 0.475 for 0.025 and at
    // 0.495 for 0.005.
    EXPECT_NEAR(b->getGlobalPosition().y, 0.5f - skin, 0.002f);
    EXPECT_EQ(b->getLinearVelocity().y, 0);
    scene->releaseActor(*b);
  }
}

TEST_F(RuntimeMotionTest, SleepFollowsTheEnergyThresholdAndTheWakeCounter) {
  scene->setGravity(NxVec3(0, 0, 0));
  NxActor* b = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f));
  // E = v²/2: 0.02 is a speed of 0.2; a body drifting at 0.1 counts as still.
  b->setSleepEnergyThreshold(0.02f);
  // The energy is 0.1² / 2 = 0.005, below the threshold of 0.02, so only the wake counter keeps
  // the body awake. Damping is off so that the speed stays the same.
  b->setLinearVelocity(NxVec3(0.1f, 0, 0));
  b->setLinearDamping(0);
  // The counter starts at 3 s. After 174 steps (2.9 s) some of it is left; after 198 (3.3 s) it
  // has run out.
  b->wakeUp(3);
  steps(174); // 2.9 s
  EXPECT_FALSE(b->isSleeping());
  steps(24); // 3.3 s
  EXPECT_TRUE(b->isSleeping());
  // Above the threshold it never sleeps.
  b->setSleepEnergyThreshold(0.002f);
  // The same 0.005 is now above the threshold of 0.002, so the body outlasts its 0.5 s counter by
  // far in the 3 s that follow.
  b->wakeUp(0.5f);
  b->setLinearVelocity(NxVec3(0.1f, 0, 0));
  steps(180);
  EXPECT_FALSE(b->isSleeping());
  b->putToSleep();
  EXPECT_TRUE(b->isSleeping());
  // putToSleep also takes the velocity away.
  EXPECT_EQ(b->getLinearVelocity().x, 0);
}

// A velocity set on a sleeping actor wakes it, for the default 0.4 s, and it
// moves on the next step: a character controller walks its actor this way.
TEST_F(RuntimeMotionTest, SettingAVelocityWakesASleepingActor) {
  scene->setGravity(NxVec3(0, 0, 0));
  for (bool angular : {false, true}) {
    SCOPED_TRACE(angular);
    NxActor* b = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f));
    b->setLinearDamping(0);
    b->setAngularDamping(0);
    b->putToSleep();
    ASSERT_TRUE(b->isSleeping());
    if (angular) b->setAngularVelocity(NxVec3(0, 1, 0));
    else b->setLinearVelocity(NxVec3(1, 0, 0));
    EXPECT_FALSE(b->isSleeping());
    step();
    if (angular) EXPECT_GT(b->getAngularVelocity().y, 0.5f);
    else EXPECT_GT(b->getGlobalPosition().x, 0);
    scene->releaseActor(*b);
  }
}

TEST_F(RuntimeMotionTest, ForceModesChangeTheVelocityAsTheirKind) {
  struct Row {
    NxForceMode mode;
    // A push of 4 on mass 2 gives 4/2/60 = 0.033 as a force, 2 as an impulse, 4 as a velocity
    // change and 4/60 = 0.067 as an acceleration. The last two do not depend on the mass.
    NxReal      vx; // after one step, mass 2
  };
  const Row rows[] = {
      {NX_FORCE, 4.0f / 2 * kStep}, {NX_IMPULSE, 4.0f / 2}, {NX_VELOCITY_CHANGE, 4}, {NX_ACCELERATION, 4 * kStep},
      {NxForceMode(3), 0}, // not offered: nothing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    // The box has a volume of 1, so a density of 2 makes its mass 2.
    NxActor* b = box(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f), 2, NX_BF_DISABLE_GRAVITY);
    ASSERT_NEAR(b->getMass(), 2, 1e-6f);
    b->addForce(NxVec3(4, 0, 0), r.mode);
    step();
    EXPECT_NEAR(b->getLinearVelocity().x, r.vx, 1e-5f);
    EXPECT_EQ(b->getLinearVelocity().y, 0);
    scene->releaseActor(*b);
  }
}

TEST_F(RuntimeMotionTest, FrozenAxesStayStill) {
  NxActor* b = box(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NX_BF_FROZEN_POS_X | NX_BF_FROZEN_ROT);
  b->setLinearVelocity(NxVec3(3, 0, 2));
  // The impulse acts off the centre, so it would both spin the box and push it along x. Only its z
  // part may show: 2 + 5 = 7 m/s.
  b->addForceAtPos(NxVec3(5, 0, 5), NxVec3(0.5f, 10.5f, 0), NX_IMPULSE);
  b->setAngularVelocity(NxVec3(1, 2, 3));
  steps(30);
  EXPECT_EQ(b->getGlobalPosition().x, 0);
  EXPECT_GT(b->getGlobalPosition().z, 1);
  EXPECT_LT(b->getGlobalPosition().y, 9); // it still falls
  EXPECT_EQ(b->getAngularVelocity().x, 0);
  EXPECT_EQ(b->getAngularVelocity().z, 0);
  NxMat33 o = b->getGlobalOrientation();
  EXPECT_EQ(o.M[0][0], 1);
  EXPECT_EQ(o.M[1][1], 1);
  // Thawed, the axis moves again.
  b->clearBodyFlag(NX_BF_FROZEN_POS_X);
  // The velocity is set again, as the frozen axis kept nothing of the earlier one.
  b->setLinearVelocity(NxVec3(3, 0, 0));
  step();
  EXPECT_GT(b->getGlobalPosition().x, 0);
}

TEST_F(RuntimeMotionTest, GravityCanBeSwitchedOffPerBody) {
  NxActor* floating = box(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NX_BF_DISABLE_GRAVITY);
  NxActor* falling = box(NxVec3(5, 10, 0), NxVec3(0.5f, 0.5f, 0.5f));
  scene->setGravity(NxVec3(0, -20, 0)); // a change of the scene's gravity spares it too
  steps(30);
  EXPECT_EQ(floating->getGlobalPosition().y, 10);
  EXPECT_LT(falling->getGlobalPosition().y, 8);
  floating->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
  floating->wakeUp(); // long asleep, floating still
  step();
  EXPECT_NEAR(floating->getLinearVelocity().y, -20 * kStep, 1e-4f);
}

TEST_F(RuntimeMotionTest, KinematicBodyMovesToItsTargetOverTheSubStepsAndPushes) {
  plane();
  NxActor* pusher = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 3, NX_BF_KINEMATIC);
  NxActor* pushed = box(NxVec3(1.2f, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  ASSERT_NE(pusher, nullptr);
  EXPECT_NEAR(pusher->getMass(), 3, 1e-6f); // nominal, though nothing pushes it
  steps(30);
  pusher->moveGlobalPosition(NxVec3(1, 0.5f, 0));
  // One call of four step lengths runs four sub-steps, and the kinematic move is spread over them.
  EXPECT_EQ(step(4 * kStep), 4u);
  EXPECT_EQ(pusher->getGlobalPosition().x, 1);
  // 0.25 m in each sub-step of 1/60 s is 15 m/s.
  EXPECT_NEAR(pusher->getLinearVelocity().x, 0.25f / kStep, 1e-3f); // a quarter of the way each sub-step
  steps(5);
  EXPECT_EQ(pusher->getGlobalPosition().x, 1); // nothing moves it back
  // The pusher's face ends at x = 1.5, so the other box, first at 1.2, must be near 2. The 0.1
  // allows for the overlap that contacts leave.
  EXPECT_GT(pushed->getGlobalPosition().x, 1.9f);
  // Released from kinematic, it falls like any body.
  pusher->clearBodyFlag(NX_BF_KINEMATIC);
  // Set down at x = -5 and above the plane, clear of the other box, so that nothing but the ground
  // could stop its fall.
  pusher->setGlobalPosition(NxVec3(-5, 3, 0));
  steps(10);
  EXPECT_LT(pusher->getGlobalPosition().y, 3);
}

TEST_F(RuntimeMotionTest, MassComesFromDensitiesOrTheBody) {
  NxBoxShapeDesc b;
  b.dimensions = NxVec3(0.5f, 1, 1.5f);
  NxSphereShapeDesc s;
  s.radius = 1;
  NxCapsuleShapeDesc c;
  c.radius = 0.5f;
  c.height = 1;
  const NxReal pi = 3.14159265f;
  struct Row {
    const char*        what;
    const NxShapeDesc* shape;
    NxReal             density, body_mass, mass;
  };
  // Dimensions are half sizes: the box is 1 · 2 · 3 = 6 in volume. A capsule's height is that of
  // the cylinder alone, and its two caps add one sphere of radius 0.5. In the last row the density
  // would give 12, but a mass set on the body wins.
  const Row rows[] = {
      {"box", &b, 2, 0, 2 * 6},
      {"sphere", &s, 1, 0, 4.0f / 3 * pi},
      {"capsule", &c, 3, 0, 3 * (pi * 0.25f + 4.0f / 3 * pi * 0.125f)},
      {"body mass wins", &b, 2, 5, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    NxBodyDesc body;
    body.mass = r.body_mass;
    NxActorDesc a;
    a.body = &body;
    a.density = r.density;
    a.shapes.push_back(r.shape);
    NxActor* x = scene->createActor(a);
    ASSERT_NE(x, nullptr);
    EXPECT_NEAR(x->getMass(), r.mass, r.mass * 1e-5f);
    scene->releaseActor(*x);
  }
}

TEST_F(RuntimeMotionTest, TwoShapesPutTheMassFrameAtTheirCentreAndTurnAboutIt) {
  NxBoxShapeDesc heavy, light;
  heavy.dimensions = light.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
  heavy.localPose = At(-1, 0, 0);
  heavy.density = 3;
  light.localPose = At(1, 0, 0);
  NxBodyDesc body;
  NxActorDesc a;
  a.body = &body;
  a.density = 1;
  a.globalPose = At(0, 10, 0);
  a.shapes = {&heavy, &light};
  scene->setGravity(NxVec3(0, 0, 0));
  NxActor* x = scene->createActor(a);
  ASSERT_NE(x, nullptr);
  EXPECT_NEAR(x->getMass(), 4, 1e-5f);
  EXPECT_NEAR(x->getCMassLocalPose().t.x, -0.5f, 1e-5f); // (3·-1 + 1·1) / 4
  // About y: each box its own 1/6 m, and m d² of its distance from the centre.
  NxVec3 i = x->getMassSpaceInertiaTensor();
  // The boxes weigh 3 and 1, and their common centre is at x = -0.5. The heavy one is 0.5 from it
  // (3 · 0.25), the light one 1.5 (1 · 2.25), which makes 3.67 with their own 4/6.
  NxReal expected_y = 4.0f / 6 + 3 * 0.25f + 1 * 2.25f;
  // The largest of the three is taken, so the test does not depend on the order of the principal
  // axes. About z the value is the same as about y, and about x it is only 4/6.
  EXPECT_NEAR(std::max({i.x, i.y, i.z}), expected_y, 1e-4f);
  // A spin keeps the centre of mass where it is.
  x->setAngularVelocity(NxVec3(0, 2, 0));
  steps(20);
  // The actor itself stands at x = 0 and swings round; the centre of mass at -0.5 is what must
  // stay put.
  EXPECT_NEAR(x->getCMassGlobalPose().t.x, -0.5f, 1e-4f);
  EXPECT_NEAR(x->getGlobalPosition().y, 10, 1e-5f);
}

TEST_F(RuntimeMotionTest, DescriptionsTheRuntimeCannotBuildGiveNull) {
  NxPlaneShapeDesc p;
  NxBoxShapeDesc   flat;
  flat.dimensions = NxVec3(1, 0, 1);
  NxBoxShapeDesc   b;
  NxBoxShapeDesc   lost; // its place relative to the actor is not a number
  lost.localPose.t = NxVec3(0, std::numeric_limits<NxReal>::quiet_NaN(), 0);
  NxBodyDesc       body;
  struct Row {
    const char*        what;
    const NxShapeDesc* shape;
    bool               dynamic;
    NxReal             density;
  };
  // The static rows have density 0, which is fine for a static actor, so only the shape can be
  // what is refused there.
  const Row rows[] = {
      {"dynamic plane", &p, true, 1},
      {"box without size", &flat, false, 0},
      {"dynamic without mass", &b, true, 0},
      {"static shape placed nowhere", &lost, false, 0},
      {"dynamic shape placed nowhere", &lost, true, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    NxActorDesc a;
    a.shapes.push_back(r.shape);
    a.density = r.density;
    if (r.dynamic) a.body = &body;
    EXPECT_EQ(scene->createActor(a), nullptr);
  }
  // A refused description leaves no half-built actor in the scene.
  EXPECT_EQ(scene->getNbActors(), 0u);
}
} // namespace

namespace {
using namespace PhysXTest;

// Takes gravity away after the base class has made the scene, so velocities change only through
// damping, limits and what the test sets.
class RuntimeBodyTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    scene->setGravity(NxVec3(0, 0, 0));
  }
};

TEST_F(RuntimeBodyTest, DampingIsARatePerSecond) {
  NxActor* b = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f));
  b->setLinearDamping(1);
  b->setAngularDamping(2);
  b->setLinearVelocity(NxVec3(3, 0, 0));
  b->setAngularVelocity(NxVec3(0, 2, 0));
  steps(60);
  // Damping c over t seconds leaves e^(-c t) of the velocity: 3 · 0.368 = 1.10 here and 2 · 0.135
  // = 0.27 for the spin. The tolerance leaves room for damping applied step by step.
  EXPECT_NEAR(b->getLinearVelocity().x, 3 * std::exp(-1.0f), 0.01f);
  EXPECT_NEAR(b->getAngularVelocity().y, 2 * std::exp(-2.0f), 0.01f);
  EXPECT_EQ(b->getLinearDamping(), 1);
}

TEST_F(RuntimeBodyTest, AngularVelocityIsHeldToItsLimit) {
  NxActor* b = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f));
  b->setAngularDamping(0);
  EXPECT_EQ(b->getMaxAngularVelocity(), 7); // the runtime's default
  b->setAngularVelocity(NxVec3(0, 20, 0));
  // The limit is checked after a step has run, not straight after the velocity is set.
  step();
  EXPECT_NEAR(b->getAngularVelocity().y, 7, 1e-4f);
  b->setMaxAngularVelocity(-1); // no limit
  b->setAngularVelocity(NxVec3(0, 20, 0));
  step();
  EXPECT_NEAR(b->getAngularVelocity().y, 20, 1e-4f);
}

TEST_F(RuntimeBodyTest, MovingTheMassFrameKeepsThePose) {
  NxActor* b = box(NxVec3(1, 2, 3), NxVec3(1, 0.5f, 0.5f));
  EXPECT_EQ(b->getCMassLocalPose().t, NxVec3(0, 0, 0));
  b->setCMassOffsetLocalPosition(NxVec3(0.5f, 0, 0));
  EXPECT_EQ(b->getGlobalPosition(), NxVec3(1, 2, 3));
  EXPECT_EQ(b->getCMassGlobalPose().t, NxVec3(1.5f, 2, 3));
  // Replaces the earlier offset instead of adding to it: the local x goes back to 0, and z becomes
  // 2.5 - 3 = -0.5.
  b->setCMassOffsetGlobalPosition(NxVec3(1, 2, 2.5f));
  EXPECT_EQ(b->getCMassLocalPose().t, NxVec3(0, 0, -0.5f));
  // It now turns about the new centre.
  b->setAngularDamping(0);
  b->setAngularVelocity(NxVec3(0, 3, 0));
  // 20 steps at 3 rad/s turn the body by 1 rad. Its origin circles the centre of mass at 0.5, so z
  // goes from 3 to about 2.5 + 0.5 · cos 1 = 2.77.
  steps(20);
  EXPECT_NEAR(b->getCMassGlobalPose().t.z, 2.5f, 1e-4f);
  EXPECT_GT(std::fabs(b->getGlobalPosition().z - 3), 0.1f);
}

TEST_F(RuntimeBodyTest, ShapesKeepTheirPosesFlagsAndBounds) {
  NxBoxShapeDesc    b;
  NxCapsuleShapeDesc c;
  b.dimensions = NxVec3(1, 2, 3);
  b.localPose = At(0, 5, 0);
  b.shapeFlags = NX_SF_DISABLE_RAYCASTING;
  b.materialIndex = 9;
  c.radius = 0.5f;
  c.height = 2;
  c.group = 12;
  NxActorDesc a;
  a.globalPose = At(10, 0, 0);
  a.shapes = {&b, &c};
  NxActor* x = scene->createActor(a);
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->getNbShapes(), 2u);
  NxShape* box_shape = x->getShapes()[0];
  NxShape* capsule = x->getShapes()[1];
  EXPECT_EQ(box_shape->getType(), NX_SHAPE_BOX);
  EXPECT_EQ(&box_shape->getActor(), x);
  EXPECT_EQ(box_shape->getGlobalPose().t, NxVec3(10, 5, 0));
  EXPECT_TRUE(box_shape->getFlag(NX_SF_DISABLE_RAYCASTING));
  EXPECT_FALSE(capsule->getFlag(NX_SF_DISABLE_RAYCASTING));
  EXPECT_EQ(box_shape->getMaterial(), 9);
  EXPECT_EQ(capsule->getGroup(), 12);
  capsule->setGroup(40);
  // Groups end at 31, and a larger number is held to that.
  EXPECT_EQ(capsule->getGroup(), 31);
  NxBounds3 bounds;
  box_shape->getWorldBounds(bounds);
  // The box's centre is the actor's place plus the local one, (10, 5, 0). With half sizes 1, 2 and
  // 3 it starts at x = 9 and ends at y = 7 and z = 3.
  EXPECT_NEAR(bounds.min.x, 9, 1e-4f);
  EXPECT_NEAR(bounds.max.y, 7, 1e-4f);
  EXPECT_NEAR(bounds.max.z, 3, 1e-4f);
  capsule->getWorldBounds(bounds);
  EXPECT_NEAR(bounds.max.y, 1.5f, 1e-4f); // half the height and the radius
  EXPECT_EQ(capsule->getRadius(), 0.5f);
  EXPECT_EQ(capsule->getHeight(), 2);
  // Static actors move their shapes with them.
  x->setGlobalPosition(NxVec3(0, 0, 0));
  EXPECT_EQ(box_shape->getGlobalPose().t, NxVec3(0, 5, 0));
}

TEST_F(RuntimeBodyTest, UserPointersStayAsGiven) {
  // Only the addresses matter: the two differ, so a mix-up of userData and owner would show.
  int user = 0, owner = 0;
  NxBoxShapeDesc b;
  NxActorDesc    a;
  a.shapes.push_back(&b);
  a.userData = &user;
  a.owner = &owner;
  NxActor* x = scene->createActor(a);
  EXPECT_EQ(x->userData, &user);
  EXPECT_EQ(x->getOwner(), &owner);
  x->setOwner(nullptr);
  EXPECT_EQ(x->getOwner(), nullptr);
}
} // namespace
