// The stand-in's joints and wheel shapes as the runtime offers them.
#include <cmath>
#include <functional>
#include <string>

#include "platform/physx/runtime_fixture.h"
#include "platform/physx/wheel_shape.h"

namespace PhysXTest {
namespace {
// Works on the scene, steps and call log that RuntimeTest provides, and tests build their hinges
// through one helper so that each case changes only the field it is about.
class JointWheelTest : public RuntimeTest {
 protected:
  // Sets only the two actors and leaves every other field at the descriptor's default. A null
  // actor stands for the world, so hinge(a, nullptr) pins a to a fixed place.
  NxRevoluteJointDesc hinge(NxActor* a0, NxActor* a1) {
    NxRevoluteJointDesc d;
    d.actor[0] = a0;
    d.actor[1] = a1;
    return d;
  }
};

// All cases run in one scene and only "plain" may succeed, so the count of 1 at the end also shows
// that a refused description leaves no joint behind.
TEST_F(JointWheelTest, InvalidDescriptionsAreRefused) {
  NxActor* a = box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
  // Density 0 makes the wall static: a hinge between it and the world would join two things that
  // cannot move.
  NxActor* wall = box(NxVec3(3, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 0);
  struct Case {
    const char*                          name;
    std::function<bool(NxScene&)>        make; // true when the joint is made
  } cases[] = {
      {"plain", [&](NxScene& s) { return s.createJoint(hinge(a, nullptr)) != nullptr; }},
      {"no first actor", [&](NxScene& s) { return s.createJoint(hinge(nullptr, a)) != nullptr; }},
      {"the same twice", [&](NxScene& s) { return s.createJoint(hinge(a, a)) != nullptr; }},
      {"nothing moves", [&](NxScene& s) { return s.createJoint(hinge(wall, nullptr)) != nullptr; }},
      {"axis of length 0",
       [&](NxScene& s) {
         auto d = hinge(a, nullptr);
         // Only the second axis is spoilt and the first keeps its default, so one bad axis is
         // enough for a refusal.
         d.localAxis[1] = NxVec3(0, 0, 0);
         return s.createJoint(d) != nullptr;
       }},
      {"anchor not a number",
       [&](NxScene& s) {
         auto d = hinge(a, nullptr);
         d.localAnchor[0].x = NAN;
         return s.createJoint(d) != nullptr;
       }},
      {"limit low above high",
       [&](NxScene& s) {
         auto d = hinge(a, nullptr);
         // The limit is switched on here, so its low value of 1 above its high value of 0 counts.
         d.flags = NX_RJF_LIMIT_ENABLED;
         d.limit.low.value = 1;
         d.limit.high.value = 0;
         return s.createJoint(d) != nullptr;
       }},
      {"negative distance",
       [&](NxScene& s) {
         NxDistanceJointDesc d;
         d.actor[0] = a;
         d.minDistance = -1;
         return s.createJoint(d) != nullptr;
       }},
      {"min above max",
       [&](NxScene& s) {
         NxDistanceJointDesc d;
         d.actor[0] = a;
         d.flags = NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_MAX_DISTANCE_ENABLED;
         d.minDistance = 2, d.maxDistance = 1;
         return s.createJoint(d) != nullptr;
       }},
      {"negative spring",
       [&](NxScene& s) {
         NxSphericalJointDesc d;
         d.actor[0] = a;
         d.swingSpring.spring = -1;
         return s.createJoint(d) != nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected result hangs on the name "plain". Another case that should succeed needs a
    // change here and in the count below.
    EXPECT_EQ(c.make(*scene), std::string(c.name) == "plain");
  }
  EXPECT_EQ(scene->getNbJoints(), 1u);
}

TEST_F(JointWheelTest, LimitPlanesComeBackLastFirstAsTheirActorStands) {
  NxActor* a = box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxPrismaticJointDesc d;
  d.actor[0] = a;
  d.localAnchor[0] = NxVec3(0, 0, 0);
  d.localAnchor[1] = NxVec3(0, 5, 0);
  d.localAxis[0] = d.localAxis[1] = NxVec3(1, 0, 0);
  d.localNormal[0] = d.localNormal[1] = NxVec3(0, 1, 0);
  NxJoint* j = scene->createJoint(d);
  ASSERT_NE(j, nullptr);
  NxVec3 p;
  EXPECT_FALSE(j->getLimitPoint(p));
  // The flag puts the point on the second actor, here the world, so it stays at (0, 5, 0) when a
  // moves.
  j->setLimitPoint(NxVec3(0, 5, 0), true);
  // With a at X, the point lies at -X as a sees it. In front of this plane means -X <= 0, so X >=
  // 0; in front of the next one means -X >= -2, so X <= 2. That is how planes on the moving actor
  // become the travel limits 0 and 2.
  EXPECT_TRUE(j->addLimitPlane(NxVec3(-1, 0, 0), NxVec3(0, 5, 0)));  // low: 0
  EXPECT_TRUE(j->addLimitPlane(NxVec3(1, 0, 0), NxVec3(-2, 5, 0)));  // high: 2
  EXPECT_FALSE(j->addLimitPlane(NxVec3(0, 0, 0), NxVec3(0, 5, 0)));
  // The first actor holds the planes: they move with it.
  a->setGlobalPosition(NxVec3(0.5f, 5, 0));
  // Starts the walk over the planes. Each getNextLimitPlane takes one, the last added first, and
  // after the second there is none left: the plane with the zero normal was never stored.
  j->resetLimitPlaneIterator();
  NxVec3 n;
  NxReal dist = 0;
  ASSERT_TRUE(j->hasMoreLimitPlanes());
  ASSERT_TRUE(j->getNextLimitPlane(n, dist));
  EXPECT_EQ(n, NxVec3(1, 0, 0));
  // The distance is d in n·x + d = 0, in world space. The plane added at x = -2 has moved by 0.5
  // to -1.5, so d = -(1 · -1.5) = 1.5.
  EXPECT_NEAR(dist, 1.5f, 1e-5f); // through x = -1.5
  ASSERT_TRUE(j->getNextLimitPlane(n, dist));
  EXPECT_EQ(n, NxVec3(-1, 0, 0));
  EXPECT_NEAR(dist, 0.5f, 1e-5f); // through x = 0.5
  EXPECT_FALSE(j->hasMoreLimitPlanes());
  EXPECT_FALSE(j->getNextLimitPlane(n, dist));
  ASSERT_TRUE(j->getLimitPoint(p));
  EXPECT_EQ(p, NxVec3(0, 5, 0)) << "held by the world";
  // The point stays in front of both planes: the actor goes from x = 0 to
  // x = 2, wherever it was put.
  for (NxReal speed : {-3.0f, 3.0f}) {
    // 60 steps are one second, 3 m at this speed, which is more than the 2 m between the limits.
    // The velocity is set anew before each step so that the actor keeps pressing against the limit
    // when it gets there.
    for (int i = 0; i < 60; i++) {
      a->setLinearVelocity(NxVec3(speed, 0, 0));
      step();
    }
    EXPECT_NEAR(a->getGlobalPosition().x, speed < 0 ? 0 : 2, 0.03f);
  }
}

TEST_F(JointWheelTest, ReleasingAnActorBreaksItsJointsAndScenesReleaseJoints) {
  NxActor* a = box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxActor* b = box(NxVec3(0, 7, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxJoint* j = scene->createJoint(hinge(a, b));
  NxJoint* k = scene->createJoint(hinge(b, nullptr));
  ASSERT_TRUE(j && k);
  EXPECT_EQ(j->getState(), NX_JS_SIMULATING);
  scene->releaseActor(*a);
  EXPECT_EQ(j->getState(), NX_JS_BROKEN);
  EXPECT_EQ(k->getState(), NX_JS_SIMULATING);
  // Both start out non-null, so the nulls checked below must have been written by getActors.
  NxActor *x = b, *y = b;
  j->getActors(&x, &y);
  EXPECT_EQ(x, nullptr);
  EXPECT_EQ(y, nullptr);
  // The broken joint is still in the scene here, and the steps have to cope with a joint that has
  // lost its actors.
  steps(3);
  scene->releaseJoint(*j);
  EXPECT_EQ(scene->getNbJoints(), 1u); // k goes with the scene
}

TEST_F(JointWheelTest, AddedShapesKeepTheMassAndReleasedOnesRenumber) {
  NxActor* a = box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
  const NxReal mass = a->getMass();
  NxWheelShapeDesc w;
  w.radius = 0.3f;
  w.localPose.t = NxVec3(0, -0.5f, 0);
  NxSphereShapeDesc s;
  s.radius = 0.25f;
  s.localPose.t = NxVec3(0, -1, 0);
  NxShape* wheel = a->createShape(w);
  NxShape* ball = a->createShape(s);
  ASSERT_TRUE(wheel && ball);
  EXPECT_EQ(a->getNbShapes(), 3u);
  EXPECT_EQ(a->getMass(), mass);
  EXPECT_NE(wheel->isWheel(), nullptr);
  EXPECT_EQ(ball->isWheel(), nullptr);
  NxPlaneShapeDesc flat;
  EXPECT_EQ(a->createShape(flat), nullptr) << "no plane on a moving actor";
  w.radius = -1;
  EXPECT_EQ(a->createShape(w), nullptr);
  // The wheel is shape 1 and the ball shape 2. Releasing the wheel moves the ball down to index 1,
  // while the pointer to it stays good.
  a->releaseShape(*wheel);
  ASSERT_EQ(a->getNbShapes(), 2u);
  EXPECT_EQ(a->getShapes()[1], ball);
  // The ball, now shape 1, still collides: the box lands on it.
  plane();
  // The ball reaches 1.25 below the actor's centre and the box only 0.5, so the ball touches
  // first. If it no longer collided, the box would come to rest with the ball's lowest point near
  // -0.75.
  steps(90);
  NxBounds3 bounds;
  ball->getWorldBounds(bounds);
  EXPECT_NEAR(bounds.min.y, 0, 0.05f);
}

// With the default description grip peaks at slip 1 and is level from slip 2 on. The rise is a
// curve, not a line: slip 0.5 gives 0.75. The sign of the slip does not matter, as -1 gives the
// same as 1.
TEST_F(JointWheelTest, TyreGripRisesToTheExtremumAndSettlesOnTheAsymptote) {
  NxTireFunctionDesc f;
  struct Case {
    NxReal slip, grip;
  } cases[] = {{0, 0}, {0.5f, 0.75f}, {1, 1}, {-1, 1}, {1.5f, 0.75f}, {2, 0.5f}, {5, 0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(Platform::PhysX::Detail::TyreGrip(f, c.slip), c.grip, 1e-5f) << c.slip;
  // Grip scales with the stiffness: at the peak this value gives 0.5 where the default gave 1.
  f.stiffnessFactor = 500000;
  EXPECT_NEAR(Platform::PhysX::Detail::TyreGrip(f, 1), 0.5f, 1e-5f);
}

TEST_F(JointWheelTest, WheelSuspensionCarriesTheActorAndReportsTheContact) {
  plane();
  // A volume of 1 · 0.2 · 1 at density 1 gives a mass of 0.2 and a weight of 1.96. A spring of 100
  // is pressed in by 0.0196, so the actor rests at about 0.25 + 0.48 = 0.73, well clear of the
  // ground: the wheel alone carries it.
  NxActor* a = box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.1f, 0.5f), 1);
  NxWheelShapeDesc w;
  w.radius = 0.25f;
  w.suspensionTravel = 0.5f;
  w.suspension = NxSpringDesc(100, 5);
  w.localPose.t = NxVec3(0, 0, 0);
  NxWheelShape* wheel = a->createShape(w)->isWheel();
  ASSERT_NE(wheel, nullptr);
  NxWheelContactData c;
  EXPECT_EQ(wheel->getContact(c), nullptr) << "nothing until a step looks";
  steps(240);
  NxShape* ground = wheel->getContact(c);
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->getType(), NX_SHAPE_PLANE);
  EXPECT_NEAR(c.contactPoint.y, 0, 1e-4f);
  EXPECT_EQ(c.contactNormal, NxVec3(0, 1, 0));
  // The spring holds the weight: compression = m g / k.
  NxReal weight = a->getMass() * 9.8f;
  EXPECT_NEAR(c.contactForce, weight, weight * 0.05f);
  // contactPosition is the travel still left, the full 0.5 less the compression, and not the
  // compression itself.
  EXPECT_NEAR(c.contactPosition, 0.5f - weight / 100, 0.01f);
  EXPECT_NEAR(a->getGlobalPosition().y, 0.25f + c.contactPosition, 0.01f);
  // Lifted out of reach, it hangs free.
  a->setGlobalPosition(NxVec3(0, 10, 0));
  a->wakeUp(); // asleep, its wheel keeps what it last found
  step();
  EXPECT_EQ(wheel->getContact(c), nullptr);
  // c still held the weight from the earlier call, so getContact clears the data even when it
  // returns null.
  EXPECT_EQ(c.contactForce, 0);
}

TEST_F(JointWheelTest, JointAndShapeCreationAreLoggedAndMayFail) {
  NxActor* a = box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f));
  Harness::FailNth("createJoint");
  EXPECT_EQ(scene->createJoint(hinge(a, nullptr)), nullptr);
  NxJoint* j = scene->createJoint(hinge(a, nullptr));
  ASSERT_NE(j, nullptr);
  scene->releaseJoint(*j);
  // The count starts here, so the first createShape below works and the second fails.
  Harness::FailNth("createShape", 2);
  NxWheelShapeDesc w;
  EXPECT_NE(a->createShape(w), nullptr);
  EXPECT_EQ(a->createShape(w), nullptr);
  auto records = Log().records("NxScene::createJoint");
  ASSERT_EQ(records.size(), 2u);
  // A call that was made to fail is recorded as well, with result 0, so the joint that was made is
  // the second record.
  EXPECT_EQ(records[0].result, 0);
  EXPECT_EQ(records[1].args, "1|1|0|0x00000002");
  EXPECT_EQ(Log().records("NxScene::releaseJoint").size(), 1u);
  auto shapes = Log().records("NxActor::createShape");
  ASSERT_EQ(shapes.size(), 2u);
  // The result is the new shape's index, 1 because the box is shape 0, and -1 when no shape was
  // made.
  EXPECT_EQ(shapes[0].result, 1);
  EXPECT_EQ(shapes[1].result, -1);
}
} // namespace
} // namespace PhysXTest
