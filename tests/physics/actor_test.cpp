/*
 * Drives Actor through its setters and getters in a live physics world, comparing the answers with
 * hand-worked values, with the runtime's own objects or with the log of runtime calls. Setters
 * return the actor, so a chain runs from left to right and its order can matter. Tests that look
 * for logged calls clear the log just before the call in question, so that the preparation is not
 * counted. Velocities, impulses and flags read back at once, while a kinematic move needs a
 * Frame() to take effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics/actor.h"
#include "physics/world_fixture.h"

namespace actor_test {
using namespace PhysicsTest;

class ActorTest : public LiveWorldTest {
 protected:
  // A 1 m cube of 1 kg centred at p.
  static void Cube(Actor& a, const Vec& p = Vec(0, 5, 0), Flt density = 1) {
    // The volume is 1, so the density is also the mass in kilograms.
    ASSERT_TRUE(a.createTry(MV::Box(1, 1, 1, p), density));
  }
  // Goes past Actor to the runtime's shape, to see what a getter that reads just the first shape
  // would hide. The actor must exist and i must be below its number of shapes.
  static NX::NxShape& ShapeOf(const Actor& a, Int i) { return *a.actor->getShapes()[i]; }
};

void ExpectVec(const Vec& got, const Vec& want, Flt eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(ActorTest, EmptyActorAnswersAndIgnoresSetters) {
  Actor a, b;
  Cube(b);
  // None of these may crash or store anything: the mass still reads 0 below, not 3. Ignoring is
  // tried with the empty actor on either side.
  a.mass(3).vel(Vec(1, 2, 3)).group(4).kinematic(true).ccd(true).ignore(b, true).active(false).addForce(Vec(1, 0, 0));
  b.ignore(a, true);
  EXPECT_FALSE(a.is());
  // Without a body these three answer true, as a newly made actor would; the other flags answer
  // false.
  EXPECT_TRUE(a.gravity());
  EXPECT_TRUE(a.collision());
  EXPECT_TRUE(a.ray());
  for (Bool v : {a.kinematic(), a.sleep(), a.trigger(), a.ccd(), a.freezePos(), a.freezeRot(), a.ignored(b), b.ignored(a)})
    EXPECT_FALSE(v);
  EXPECT_EQ(a.mass(), 0);
  EXPECT_EQ(a.group(), 0);
  EXPECT_EQ(a.user(), nullptr);
  EXPECT_EQ(a.obj(), nullptr);
  ExpectVec(a.pos(), Vec(0, 0, 0));
  // An empty actor gives the identity rather than a zero matrix, so transforming by it leaves
  // points unchanged.
  Matrix m = a.matrix();
  ExpectVec(m.x, Vec(1, 0, 0));
  ExpectVec(m.y, Vec(0, 1, 0));
  ExpectVec(m.z, Vec(0, 0, 1));
  ExpectVec(a.orn().z, Vec(0, 0, 1));
  MV::Box box = a.box();
  ExpectVec(box.min, Vec(0, 0, 0));
  ExpectVec(box.max, Vec(0, 0, 0));
  EXPECT_EQ(a.shape(false).type, SHAPE_NONE);
}

TEST_F(ActorTest, PropertiesReadBackWhatWasSet) {
  Actor a;
  Cube(a, Vec(0, 5, 0), 4); // 4 kg, inertia 4/6 about each axis
  a.damping(0.5f).adamping(0.25f).maxAngVel(3).sleepEnergy(0.125f);
  a.pos(Vec(1, 2, 3)).vel(Vec(0, 1, 0)).angVel(Vec(0, 0, 2)).dominance(7);
  EXPECT_FLOAT_EQ(a.mass(), 4);
  EXPECT_FLOAT_EQ(a.damping(), 0.5f);
  EXPECT_FLOAT_EQ(a.adamping(), 0.25f);
  EXPECT_FLOAT_EQ(a.maxAngVel(), 3);
  EXPECT_FLOAT_EQ(a.sleepEnergy(), 0.125f);
  EXPECT_EQ(a.dominance(), 7);
  ExpectVec(a.pos(), Vec(1, 2, 3));
  ExpectVec(a.vel(), Vec(0, 1, 0));
  ExpectVec(a.angVel(), Vec(0, 0, 2));
  // A point 1 m along x turns at 2 rad/s about z: 2 m/s along y, plus the body's own 1.
  ExpectVec(a.pointVelL(Vec(1, 0, 0)), Vec(0, 3, 0));
  // The actor is at (1, 2, 3) and not turned, so this world point is the local (1, 0, 0) of the
  // check above.
  ExpectVec(a.pointVelW(Vec(2, 2, 3)), Vec(0, 3, 0));
  // Linear 0.5 * 4 * 1² = 2 plus angular 0.5 * 0.6667 * 2² = 1.3333, about 3.3333 in all.
  EXPECT_NEAR(a.energy(), 0.5f * 4 * 1 + 0.5f * (4.0f / 6) * 4, 1e-4f);
  a.mass(5); // the mass alone: the inertia stays
  EXPECT_FLOAT_EQ(a.mass(), 5);
  // Only the linear part grows, from 2 to 2.5. Had the inertia been scaled with the mass, the
  // angular part would have risen too.
  EXPECT_NEAR(a.energy(), 0.5f * 5 * 1 + 0.5f * (4.0f / 6) * 4, 1e-4f);

  a.massCenterL(Vec(0.25f, 0, 0));
  ExpectVec(a.massCenterL(), Vec(0.25f, 0, 0));
  ExpectVec(a.massCenterW(), Vec(1.25f, 2, 3));
  ExpectVec(a.pos(), Vec(1, 2, 3)); // moving the mass frame leaves the actor where it is
  // Given in world space: (1, 1.5, 3) less the position (1, 2, 3) is (0, -0.5, 0), which replaces
  // the earlier local offset instead of adding to it.
  a.massCenterW(Vec(1, 1.5f, 3));
  ExpectVec(a.massCenterL(), Vec(0, -0.5f, 0));

  int user = 0, owner = 0;
  // The address of an int stands for the object, because the test merely compares the pointer and
  // does not follow it.
  a.user(&user).obj(reinterpret_cast<Game::Obj*>(&owner));
  EXPECT_EQ(a.user(), &user);
  EXPECT_EQ(a.obj(), reinterpret_cast<Game::Obj*>(&owner));
}

TEST_F(ActorTest, GroupIsLimitedTo31ForTheActorAndEveryShape) {
  ActorShapes shapes;
  shapes.add(MV::Box(1, 1, 1, Vec(0, 0, 0))).add(Ball(0.5f, Vec(2, 0, 0)));
  Actor a;
  ASSERT_TRUE(a.createTry(shapes));
  // The runtime has 32 collision groups, 0 to 31. Larger values are clamped and do not wrap: 32
  // gives 31, not 0.
  struct Case {
    Byte set, want;
  } cases[] = {{5, 5}, {31, 31}, {32, 31}, {200, 31}};
  for (const Case& c : cases) {
    a.group(c.set);
    EXPECT_EQ(a.group(), c.want) << int(c.set);
    for (Int i = 0; i < 2; i++) EXPECT_EQ(ShapeOf(a, i).getGroup(), c.want) << int(c.set) << " shape " << i;
  }
  a.material(9);
  EXPECT_EQ(a.material(), 9);
  // Read from the second shape, to show that the material went beyond the first.
  EXPECT_EQ(ShapeOf(a, 1).getMaterial(), 9);
}

TEST_F(ActorTest, ForcesUseTheirRuntimeModesAndWakeTheActor) {
  Actor a;
  Cube(a, Vec(0, 5, 0), 2); // 2 kg
  NX::Harness::SetFrameLogging(true);
  // The mode is the runtime's force mode as logged: 0 force, 1 impulse, 2 velocity change, 5
  // acceleration. The variants with a position go through a different runtime function but use the
  // same modes.
  struct Case {
    const char*                 name;
    std::function<void(Actor&)> push;
    const char*                 function;
    const char*                 mode;
  } cases[] = {
      {"force", [](Actor& x) { x.addForce(Vec(1, 0, 0)); }, "NxActor::addForce", "0"},
      {"impulse", [](Actor& x) { x.addImpulse(Vec(1, 0, 0)); }, "NxActor::addForce", "1"},
      {"velocity", [](Actor& x) { x.addVel(Vec(1, 0, 0)); }, "NxActor::addForce", "2"},
      {"acceleration", [](Actor& x) { x.addAccel(Vec(1, 0, 0)); }, "NxActor::addForce", "5"},
      {"force at", [](Actor& x) { x.addForce(Vec(1, 0, 0), Vec(0, 5, 0)); }, "NxActor::addForceAtPos", "0"},
      {"impulse at", [](Actor& x) { x.addImpulse(Vec(1, 0, 0), Vec(0, 5, 0)); }, "NxActor::addForceAtPos", "1"},
      {"velocity at", [](Actor& x) { x.addVel(Vec(1, 0, 0), Vec(0, 5, 0)); }, "NxActor::addForceAtPos", "2"},
      {"acceleration at", [](Actor& x) { x.addAccel(Vec(1, 0, 0), Vec(0, 5, 0)); }, "NxActor::addForceAtPos", "5"},
      {"torque", [](Actor& x) { x.addTorque(Vec(0, 1, 0)); }, "NxActor::addTorque", "0"},
  };
  for (const Case& c : cases) {
    // The previous push woke the actor, so it is put back to sleep; otherwise the wake check below
    // would prove nothing.
    a.sleep(true);
    ASSERT_TRUE(a.sleep());
    NX::Log().clear();
    c.push(a);
    EXPECT_FALSE(a.sleep()) << c.name;
    std::vector<std::string> calls = Calls(c.function);
    ASSERT_EQ(calls.size(), 1u) << c.name;
    // The mode is the last field of the logged line, after the final '|'.
    EXPECT_EQ(calls[0].substr(calls[0].rfind('|') + 1), c.mode) << c.name;
  }
  // Impulses and velocity changes act at once: 1 N·s on 2 kg, then +1 m/s.
  a.vel(Vec(0, 0, 0)).addImpulse(Vec(1, 0, 0));
  ExpectVec(a.vel(), Vec(0.5f, 0, 0));
  a.addVel(Vec(1, 0, 0));
  ExpectVec(a.vel(), Vec(1.5f, 0, 0));
}

TEST_F(ActorTest, ClearingKinematicWakesOnlyAKinematicActor) {
  Actor dynamic, kinematic;
  Cube(dynamic, Vec(0, 5, 0));
  ASSERT_TRUE(kinematic.createTry(MV::Box(1, 1, 1, Vec(3, 5, 0)), 1, nullptr, true));
  ASSERT_TRUE(kinematic.kinematic());
  dynamic.sleep(true);
  kinematic.sleep(true);
  NX::Log().clear();
  // Clearing a flag that is not set must leave a sleeping body asleep and make no runtime call.
  dynamic.kinematic(false);
  EXPECT_TRUE(dynamic.sleep());
  EXPECT_TRUE(Calls("NxActor::clearBodyFlag").empty());
  kinematic.kinematic(false);
  EXPECT_FALSE(kinematic.kinematic());
  EXPECT_FALSE(kinematic.sleep());
  NX::Log().clear();
  kinematic.kinematic(false); // the same value again does nothing
  EXPECT_TRUE(Calls("NxActor::clearBodyFlag").empty());
}

TEST_F(ActorTest, CollisionSwitchesThreeFlagsButReadsOne) {
  Actor a;
  Cube(a);
  const NX::NxActorFlag flags[] = {NX::NX_AF_DISABLE_COLLISION, NX::NX_AF_DISABLE_RESPONSE,
                                   NX::NX_AF_FLUID_DISABLE_COLLISION};
  a.collision(false);
  EXPECT_FALSE(a.collision());
  for (NX::NxActorFlag f : flags) EXPECT_TRUE(a.actor->readActorFlag(f)) << f;
  a.collision(true);
  EXPECT_TRUE(a.collision());
  for (NX::NxActorFlag f : flags) EXPECT_FALSE(a.actor->readActorFlag(f)) << f;
  // Raised directly on the runtime actor: the getter looks at the collision flag alone, so a
  // disabled response still reads as colliding.
  a.actor->raiseActorFlag(NX::NX_AF_DISABLE_RESPONSE);
  EXPECT_TRUE(a.collision());
  a.actor->raiseActorFlag(NX::NX_AF_DISABLE_COLLISION);
  EXPECT_FALSE(a.collision());
}

TEST_F(ActorTest, ShapeFlagsGoToEveryShapeAndAreReadFromTheFirst) {
  ActorShapes shapes;
  shapes.add(MV::Box(1, 1, 1, Vec(0, 0, 0))).add(Ball(0.5f, Vec(2, 0, 0)));
  Actor a;
  ASSERT_TRUE(a.createTry(shapes));
  a.ray(false).trigger(true);
  EXPECT_FALSE(a.ray());
  EXPECT_TRUE(a.trigger());
  for (Int i = 0; i < 2; i++) {
    EXPECT_TRUE(ShapeOf(a, i).getFlag(NX::NX_SF_DISABLE_RAYCASTING));
    EXPECT_TRUE(ShapeOf(a, i).getFlag(NX::NX_TRIGGER_ENABLE));
  }
  // The second shape is still a trigger, but the getter answers from the first.
  ShapeOf(a, 0).setFlag(NX::NX_TRIGGER_ENABLE, false);
  EXPECT_FALSE(a.trigger());

  a.sleep(true);
  a.ccd(true);
  EXPECT_TRUE(a.ccd());
  EXPECT_FALSE(a.sleep()); // always awake after ccd
  // Both shapes share the one skeleton held by PhysX.
  for (Int i = 0; i < 2; i++) EXPECT_EQ(ShapeOf(a, i).getCCDSkeleton(), PhysX.ccdSkeleton);
  a.vel(Vec(1, 0, 0));
  // Setting ccd puts the actor to sleep for a moment, which would lose its velocity if that were
  // not put back afterwards.
  a.ccd(true); // the sleep in between does not stop it
  ExpectVec(a.vel(), Vec(1, 0, 0));
  a.sleep(true);
  a.ccd(false);
  EXPECT_FALSE(a.ccd());
  EXPECT_FALSE(a.sleep());
  EXPECT_EQ(ShapeOf(a, 1).getCCDSkeleton(), nullptr);
}

TEST_F(ActorTest, IgnoreSetsThePairFlags) {
  Actor a, b;
  Cube(a, Vec(0, 5, 0));
  Cube(b, Vec(3, 5, 0));
  a.ignore(b, false); // never ignored before: the notification bits still go on
  // 0x7FE is bits 1 to 10. Bit 0, the one that ignores the pair, stays clear.
  EXPECT_EQ(PhysX.scene->getActorPairFlags(*a.actor, *b.actor), 0x7FEu);
  EXPECT_FALSE(a.ignored(b));
  a.ignore(b, true);
  // Ignoring replaces the notification bits instead of adding to them, so the value is exactly 1.
  EXPECT_EQ(PhysX.scene->getActorPairFlags(*a.actor, *b.actor), 1u);
  EXPECT_TRUE(a.ignored(b));
  // The flags belong to the pair, so the order of the two actors makes no difference.
  EXPECT_TRUE(b.ignored(a));
  NX::Log().clear();
  a.ignore(a, true); // the same actor: nothing
  EXPECT_TRUE(Calls("NxScene::setActorPairFlags").empty());
}

TEST_F(ActorTest, ActiveSwitchesCollisionRayKinematicAndSleep) {
  Actor a;
  Cube(a);
  a.vel(Vec(1, 0, 0));
  a.active(false);
  EXPECT_FALSE(a.collision());
  EXPECT_FALSE(a.ray());
  EXPECT_TRUE(a.kinematic());
  EXPECT_TRUE(a.sleep());
  // Both the velocity from before and this one set while inactive must be gone after activation,
  // which starts the actor from rest.
  a.angVel(Vec(0, 1, 0));
  a.active(true);
  EXPECT_TRUE(a.collision());
  EXPECT_TRUE(a.ray());
  EXPECT_FALSE(a.kinematic());
  EXPECT_FALSE(a.sleep());
  ExpectVec(a.vel(), Vec(0, 0, 0));
  ExpectVec(a.angVel(), Vec(0, 0, 0));
}

TEST_F(ActorTest, KinematicMovesReachTheirTargetInTheNextStep) {
  Actor a;
  ASSERT_TRUE(a.createTry(MV::Box(1, 1, 1, Vec(0, 5, 0)), 1, nullptr, true));
  a.kinematicMoveTo(Vec(1, 5, 0));
  ExpectVec(a.pos(), Vec(0, 5, 0)); // not before the step
  Frame();
  ExpectVec(a.pos(), Vec(1, 5, 0));
  Matrix m;
  m.setRotateY(PI / 2);
  m.pos = Vec(2, 5, 0);
  a.kinematicMoveTo(m);
  Frame();
  ExpectVec(a.pos(), Vec(2, 5, 0));
  ExpectVec(a.orn().x, m.x);
  Matrix3 r;
  r.setRotateX(PI / 2);
  // A target with orientation alone turns the actor where it stands. The y axis is checked because
  // a turn about X leaves the x axis unchanged.
  a.kinematicMoveTo(r);
  Frame();
  ExpectVec(a.orn().y, r.y);
  ExpectVec(a.pos(), Vec(2, 5, 0));
}

TEST_F(ActorTest, FirstShapeAsEngineShape) {
  struct Case {
    const char* name;
    Shape       made;     // created with the actor's origin at `origin`
    SHAPE_TYPE  type;
    Vec         localPos; // of the engine shape in the actor's space
    Flt         size;     // radius, or the box's half width
  };
  // The origin is the centre of the box, so its local position is zero. The ball's centre (1, 3,
  // 3) less the origin gives (0, 1, 0), and the capsule's (1, 2, 5) gives (0, 0, 2).
  const Vec origin(1, 2, 3);
  Case cases[] = {
      {"box", Shape(MV::Box(Vec(0, 0, 0), Vec(2, 4, 6))), SHAPE_OBOX, Vec(0, 0, 0), 1},
      {"ball", Shape(Ball(0.5f, Vec(1, 3, 3))), SHAPE_BALL, Vec(0, 1, 0), 0.5f},
      {"capsule", Shape(Capsule(0.5f, 3, Vec(1, 2, 5), Vec(0, 1, 0))), SHAPE_CAPSULE, Vec(0, 0, 2), 0.5f},
  };
  for (const Case& c : cases) {
    Actor a;
    ASSERT_TRUE(a.createTry(c.made, 1, &origin)) << c.name;
    ExpectVec(a.pos(), origin);
    Shape local = a.shape(true), world = a.shape(false);
    ASSERT_EQ(local.type, c.type) << c.name;
    ExpectVec(local.pos(), c.localPos);
    // The actor is not turned, so local and world positions differ by the origin alone.
    ExpectVec(world.pos(), c.localPos + origin);
    switch (c.type) {
      case SHAPE_OBOX: EXPECT_NEAR(local.obox.box.max.x, c.size, 1e-5f); break;
      case SHAPE_BALL: EXPECT_NEAR(local.ball.r, c.size, 1e-5f); break;
      default:
        EXPECT_NEAR(local.capsule.r, c.size, 1e-5f);
        // Here a 2 m cylinder and two caps of 0.5 m give back the height of 3 the capsule was made
        // with.
        EXPECT_NEAR(local.capsule.h, 3, 1e-5f); // the runtime's cylinder plus both caps
        ExpectVec(local.capsule.up, Vec(0, 1, 0));
        break;
    }
  }
  Actor plane;
  ASSERT_TRUE(plane.createTry(Plane(Vec(0, 2, 0), Vec(0, 1, 0))));
  Shape p = plane.shape(false);
  ASSERT_EQ(p.type, SHAPE_PLANE);
  ExpectVec(p.plane.pos, Vec(0, 2, 0));
  ExpectVec(p.plane.normal, Vec(0, 1, 0));
}

TEST_F(ActorTest, BoxJoinsTheWorldBoundsOfEveryShape) {
  ActorShapes shapes;
  shapes.add(MV::Box(Vec(-1, -1, -1), Vec(1, 1, 1))).add(Ball(0.5f, Vec(3, 0, 0)));
  Actor a;
  ASSERT_TRUE(a.createTry(shapes, 1));
  // Moved without a step afterwards, so the bounds have to follow the new pose at once.
  a.pos(Vec(0, 10, 0));
  MV::Box b = a.box();
  ExpectVec(b.min, Vec(-1, 9, -1), 0.05f);
  // The ball reaches furthest along x, 3 + 0.5, while the box sets the limits along y and z. The
  // wider tolerance leaves room for bounds that are not exactly tight.
  ExpectVec(b.max, Vec(3.5f, 11, 1), 0.05f);
}
} // namespace actor_test
