/*
 * Checks the grab in a live physics world. Creating a grab puts a small kinematic ball on a point
 * of the held actor and joins the two; moving the ball then drags the actor along as frames are
 * stepped. While the way is free the joint is spherical and the grab counts as rigid. When the
 * actor is blocked the joint becomes a distance joint working as a spring, and it turns spherical
 * again in the open.
 */
#include <gtest/gtest.h>

#include "physics/grab.h"
#include "physics/world_fixture.h"

namespace grab_test {
using namespace PhysicsTest;

class GrabTest : public LiveWorldTest {
 protected:
  static void Frames(Int n) {
    for (Int i = 0; i < n; i++) Frame();
  }
  // The joint's runtime kind.
  static NX::NxJointType Kind(const Grab& g) { return g.joint.joint->getType(); }
};

TEST_F(GrabTest, CreateHoldsByAKinematicBallWithoutCollision) {
  Actor box;
  ASSERT_TRUE(box.createTry(MV::Box(1, 1, 1, Vec(0, 5, 0))));
  Grab g;
  EXPECT_FALSE(g.is());
  g.pos(Vec(1, 1, 1)); // nothing held: nothing happens
  EXPECT_FALSE(g.actor.is());
  g.create(box, Vec(0.5f, 0, 0), 300);
  ASSERT_TRUE(g.is());
  EXPECT_EQ(g.grabbedActor(), &box);
  EXPECT_TRUE(g.rigid);
  EXPECT_EQ(g.power, 300);
  EXPECT_EQ(g.localPos, Vec(0.5f, 0, 0));
  EXPECT_TRUE(g.actor.kinematic());
  EXPECT_FALSE(g.actor.collision());
  EXPECT_FALSE(g.actor.ray());
  // The ball has radius 0.1, so its volume is 4/3 * pi * 0.001, about 0.00419; at density 100 that
  // makes a mass of about 0.419.
  EXPECT_NEAR(g.actor.mass(), 100 * 4.0f / 3 * 3.14159265f * 0.001f, 1e-4f);
  EXPECT_EQ(g.actor.shape(true).ball.r, 0.1f);
  EXPECT_NEAR(g.pos().x, 0.5f, 1e-5f);
  EXPECT_NEAR(g.pos().y, 5, 1e-5f);
  ASSERT_TRUE(g.joint.is());
  EXPECT_EQ(Kind(g), NX::NX_JOINT_SPHERICAL);
  g.del();
  EXPECT_FALSE(g.is());
  EXPECT_FALSE(g.actor.is());
  EXPECT_FALSE(g.joint.is());
  EXPECT_EQ(g.power, 0);
  EXPECT_TRUE(box.is()) << "the held actor stays";
}

TEST_F(GrabTest, HeldActorFollowsTheTargetWhileTheWayIsFree) {
  Actor box;
  ASSERT_TRUE(box.createTry(MV::Box(1, 1, 1, Vec(0, 5, 0))));
  Grab g;
  g.create(box, Vec(0, 0.5f, 0), 100);
  for (Int i = 1; i <= 60; i++) {
    // The held point starts at 5 + 0.5 = 5.5 and the target climbs 1/60 a frame, ending at 6.5.
    g.pos(Vec(0, 5.5f + i / 60.0f, 0));
    Frame();
  }
  Frames(10);
  EXPECT_TRUE(g.rigid);
  // Taking the local point through the box's matrix gives its world place, which also counts any
  // turn of the box.
  Vec held = Vec(0, 0.5f, 0) * box.matrix();
  EXPECT_NEAR(held.y, 6.5f, 0.05f);
  EXPECT_NEAR(held.x, 0, 0.05f);
}

TEST_F(GrabTest, AWallTurnsTheJointIntoASpringAndBack) {
  Actor wall, box;
  ASSERT_TRUE(wall.createTry(MV::Box(0.2f, 4, 4, Vec(2, 5, 0)), 0));
  ASSERT_TRUE(box.createTry(MV::Box(1, 1, 1, Vec(0, 5, 0))));
  box.gravity(false);
  Grab g;
  g.create(box, Vec(0, 0, 0), 250);
  // Into the wall: blocked, held by a spring of the grab's power.
  for (Int i = 1; i <= 60; i++) {
    // The target stops at x = 4, well behind the wall, whose near face is at 1.9. The box is 0.5
    // deep on that side, so its centre can reach about 1.4.
    g.pos(Vec(Min(i * 0.1f, 4.0f), 5, 0));
    Frame();
  }
  EXPECT_FALSE(g.rigid);
  ASSERT_EQ(Kind(g), NX::NX_JOINT_DISTANCE);
  NX::NxDistanceJointDesc d;
  g.joint.joint->isDistanceJoint()->saveToDesc(d);
  EXPECT_EQ(d.spring.spring, 250);
  EXPECT_EQ(d.spring.damper, 5);
  EXPECT_EQ(d.maxDistance, 0);
  EXPECT_TRUE(d.flags & NX::NX_DJF_SPRING_ENABLED);
  EXPECT_LT(box.pos().x, 1.45f) << "the box stays this side of the wall";
  // Back out into the open: rigid again.
  for (Int i = 1; i <= 60; i++) {
    g.pos(Vec(-1, 5, 0));
    Frame();
  }
  EXPECT_TRUE(g.rigid);
  EXPECT_EQ(Kind(g), NX::NX_JOINT_SPHERICAL);
  EXPECT_NEAR(box.pos().x, -1, 0.1f);
}
} // namespace grab_test
