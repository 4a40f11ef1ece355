/*
 * Checks fixed, hinge, spherical, sliding and distance joints in a live physics world. Behaviour
 * is judged either by stepping frames and measuring where the actors end up, or by reading the
 * runtime joint back through its descriptor. The record tests save a joint to bytes and load it
 * again: a version byte, a kind byte, a body that depends on the kind, then two break values. The
 * remaining tests cover failed creation, deleted actors, a second thread and a world that was
 * never created.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "file/file.h"
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics/world_fixture.h"
#include "testing/call_on_thread.h"
#include "testing/file_bytes.h"
#include "testing/thread_state.h"
#include "testing/wait_until.h"

namespace joint_test {
using namespace PhysicsTest;

constexpr Flt Pi = 3.14159265f;
constexpr Flt Degree = Pi / 180;

class JointTest : public LiveWorldTest {
 protected:
  // A box of size s (x, y, z) centred at p; density 0 makes it static.
  static void Block(Actor& a, const Vec& p, const Vec& s = Vec(1, 1, 1), Flt density = 1) {
    // A failed assertion here returns from Block only, so the calling test goes on with an actor
    // that was not made.
    ASSERT_TRUE(a.createTry(MV::Box(s.x, s.y, s.z, p), density));
  }
  static void Frames(Int n) {
    for (Int i = 0; i < n; i++) Frame();
  }
  static std::string Saved(const Joint& j) {
    File f;
    f.writeMem();
    EXPECT_TRUE(j.save(f));
    return MVTest::WrittenString(f);
  }
  static Bool Load(Joint& j, const std::string& bytes, Actor& a0, Actor* a1) {
    // The file reads straight from the string's memory, so the string has to outlive the load.
    File f(bytes.data(), UInt(bytes.size()));
    return j.load(f, a0, a1);
  }
  static Flt FltAt(const std::string& s, size_t at) {
    Flt v;
    // Copying the bytes avoids a misaligned read: the floats follow a two-byte header and so do
    // not start on a multiple of 4.
    std::memcpy(&v, s.data() + at, 4);
    return v;
  }
  // Angle in degrees between two directions.
  static Flt Between(Vec a, Vec b) {
    a.normalize(), b.normalize();
    Flt c = Dot(a, b);
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN; the clamp prevents that.
    return std::acos(c > 1 ? 1 : c < -1 ? -1 : c) / Degree;
  }
};

TEST_F(JointTest, HingeLimitHoldsAFallingRod) {
  Actor rod;
  Block(rod, Vec(0.5f, 5, 0), Vec(1, 0.1f, 0.1f));
  Joint j;
  // About -z, falling turns the rod the positive way: it may go down to 45 degrees.
  j.createHinge(rod, null, Vec(0, 5, 0), Vec(0, 0, -1), 0, Pi / 4, false);
  ASSERT_TRUE(j.is());
  // The peak is kept over the whole run because a rod that overshot and came back would look right
  // at the end.
  Flt most = 0;
  for (Int i = 0; i < 180; i++) {
    Frame();
    most = Max(most, Between(rod.orn().x, Vec(1, 0, 0)));
  }
  // The limit is Pi / 4, or 45 degrees; 2 degrees more are allowed for the solver's give.
  EXPECT_LE(most, 47);
  EXPECT_GE(Between(rod.orn().x, Vec(1, 0, 0)), 40) << "it rests on the limit";
  Vec end = Vec(-0.5f, 0, 0) * rod.matrix(); // the hinged end stays at the anchor
  EXPECT_NEAR(end.x, 0, 0.02f);
  EXPECT_NEAR(end.y, 5, 0.02f);
}

TEST_F(JointTest, BodySphericalHoldsTheSwingAt72Degrees) {
  Actor post, rod;
  Block(post, Vec(-1, 9, 0), Vec(1, 1, 1), 0);
  Block(rod, Vec(0.55f, 9, 0), Vec(1, 0.1f, 0.1f));
  Joint j;
  // The swing asked for is 2 radians, about 115 degrees, which is over the 72 degree cap, so the
  // cap is what must hold the rod.
  j.createBodySpherical(rod, post, Vec(0, 9, 0), Vec(1, 0, 0), 2, 0.5f);
  ASSERT_TRUE(j.is());
  Flt most = 0;
  for (Int i = 0; i < 180; i++) {
    Frame();
    most = Max(most, Between(rod.orn().x, Vec(1, 0, 0)));
  }
  EXPECT_LE(most, 74);
  EXPECT_GE(Between(rod.orn().x, Vec(1, 0, 0)), 60) << "it hangs on the limit";
  // The record keeps the clamped swing: kind 3, 6 vectors, 4 flags, then the swing.
  std::string s = Saved(j);
  ASSERT_EQ(s[1], 3);
  EXPECT_EQ(s.substr(2 + 72, 4), std::string("\0\1\1\1", 4)) << "no collision, both limits, springs";
  // 1.2566371 is 72 degrees in radians (0.4 * Pi). The offset is 2 header bytes, 72 for six
  // vectors and 4 for the flags; the twist follows 4 bytes later.
  EXPECT_FLOAT_EQ(FltAt(s, 2 + 76), 1.2566371f);
  EXPECT_FLOAT_EQ(FltAt(s, 2 + 80), 0.5f);
}

TEST_F(JointTest, DistanceJointKeepsTheMaximum) {
  Actor ball;
  ASSERT_TRUE(ball.createTry(Ball(0.2f, Vec(0, 10, 0))));
  // The sideways push makes the ball swing out as it falls, so the limit is tested along a curve
  // and not just straight down.
  ball.vel(Vec(3, 0, 0));
  Joint j;
  // Without a second actor the second anchor is a world point, here the ball's starting place, so
  // the ball may move up to 1 away from it.
  j.createDist(ball, null, Vec(0, 0, 0), Vec(0, 10, 0), 0, 1, null, false);
  ASSERT_TRUE(j.is());
  Flt most = 0;
  for (Int i = 0; i < 120; i++) {
    Frame();
    most = Max(most, Dist(ball.pos(), Vec(0, 10, 0)));
  }
  EXPECT_LE(most, 1.01f);
  EXPECT_GE(Dist(ball.pos(), Vec(0, 10, 0)), 0.95f) << "hanging on the taut line";
}

TEST_F(JointTest, BreakForceDecidesWhetherALoadTearsTheJointOff) {
  // The same load hangs from a fixed joint in each case. Its weight lies between the limits 10 and
  // 1000, so only the first one tears; a negative force means the joint does not break.
  struct Case {
    Flt  force;
    Bool breaks;
  } cases[] = {{10, true}, {1000, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force);
    Actor load;
    Block(load, Vec(0, 5, 0), Vec(1, 1, 1), 10); // 10 kg
    Joint j;
    j.create(load, null).breakable(c.force, -1);
    ASSERT_TRUE(j.is());
    EXPECT_FALSE(j.broken());
    Frames(5);
    EXPECT_EQ(j.broken(), c.breaks);
    Frames(30);
    if (c.breaks) {
      EXPECT_LT(load.pos().y, 4.5f) << "a broken joint lets go";
    } else {
      EXPECT_NEAR(load.pos().y, 5, 0.02f);
    }
  }
}

TEST_F(JointTest, BreakableReadsBackAndNegativeMeansNever) {
  Actor a;
  Block(a, Vec(0, 5, 0));
  Joint j;
  j.breakable(1, 1); // nothing to do without a joint
  j.create(a, null).breakable(-1, 500);
  std::string s = Saved(j);
  ASSERT_EQ(s.size(), 2u + 8u);
  // A negative limit is stored as the largest finite float, so the record never contains the -1
  // that was passed in.
  EXPECT_EQ(FltAt(s, 2), 3.4028235e38f);
  EXPECT_EQ(FltAt(s, 6), 500);
}

TEST_F(JointTest, CreationHandsTheRuntimeLocalFrames) {
  Actor a, b;
  Block(a, Vec(1, 2, 3));
  Block(b, Vec(0, 2, 3));
  // The turn makes world and local values differ. With an unturned actor, a joint that skipped the
  // rotation would pass unnoticed.
  a.orn(Matrix3().setRotateY(Pi / 2));
  Joint j;
  j.createHinge(a, &b, Vec(1, 2, 4), Vec(0, 0, 1), true);
  ASSERT_TRUE(j.is());
  NX::NxRevoluteJointDesc d;
  j.joint->isRevoluteJoint()->saveToDesc(d);
  // Each value divided by its actor's matrix: a's frame is turned, b's only moved.
  for (Int i = 0; i < 2; i++) {
    const Matrix m = i == 0 ? a.matrix() : b.matrix();
    Vec anchor = Vec(1, 2, 4), axis = Vec(0, 0, 1), normal = PerpN(Vec(0, 0, 1));
    // The anchor is a point and is divided by the full matrix, while the axis and normal are
    // directions and must use the rotation alone, or the actor's position would leak into them.
    anchor.div(m, true), axis.div(m.orn(), true), normal.div(m.orn(), true);
    for (auto [got, want] : {std::pair(d.localAnchor[i], anchor), std::pair(d.localAxis[i], axis),
                             std::pair(d.localNormal[i], normal)}) {
      EXPECT_NEAR(got.x, want.x, 1e-5f);
      EXPECT_NEAR(got.y, want.y, 1e-5f);
      EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
  }
  // The anchor lies at (0, 0, 1) from a's centre in world terms; undoing the quarter turn about y
  // moves that offset to x = -1.
  EXPECT_NEAR(d.localAnchor[0].x, -1, 1e-5f) << "a turned a quarter about y";
  EXPECT_TRUE(d.jointFlags & NX::NX_JF_COLLISION_ENABLED);
  EXPECT_EQ(d.flags, 0u) << "no limit, no spring";
}

TEST_F(JointTest, BodyJointsAndSphericalLimitsAsDescribed) {
  Actor a, b;
  Block(a, Vec(0, 5, 0));
  Block(b, Vec(0, 6, 0));
  Joint j;
  j.createBodyHinge(a, b, Vec(0, 5.5f, 0), Vec(1, 0, 0), -0.5f, 1);
  NX::NxRevoluteJointDesc h;
  j.joint->isRevoluteJoint()->saveToDesc(h);
  // A body hinge always gets both a limit and a spring, and its two actors do not collide with
  // each other.
  EXPECT_EQ(h.flags, NX::NX_RJF_LIMIT_ENABLED | NX::NX_RJF_SPRING_ENABLED);
  EXPECT_FALSE(h.jointFlags & NX::NX_JF_COLLISION_ENABLED);
  EXPECT_EQ(h.limit.low.value, -0.5f);
  EXPECT_EQ(h.limit.high.value, 1);
  for (const auto* l : {&h.limit.low, &h.limit.high}) {
    EXPECT_EQ(l->restitution, 1);
    EXPECT_EQ(l->hardness, 0.5f);
  }
  EXPECT_EQ(h.spring.spring, 0.00005f);
  EXPECT_EQ(h.spring.damper, 0.0001f);

  struct Case {
    const Flt* swing;
    const Flt* twist;
    NX::NxU32  flags;
  };
  const Flt swing = 0.7f, twist = 0.3f;
  // A null pointer means that the angle is not limited, which is different from passing a limit of
  // zero. Creating into the same joint replaces the one from the previous round.
  for (const Case& c : {Case{null, null, 0}, Case{null, &twist, NX::NX_SJF_TWIST_LIMIT_ENABLED},
                        Case{&swing, null, NX::NX_SJF_SWING_LIMIT_ENABLED}}) {
    j.createSpherical(a, &b, Vec(0, 5.5f, 0), Vec(0, 1, 0), c.swing, c.twist, false);
    NX::NxSphericalJointDesc s;
    j.joint->isSphericalJoint()->saveToDesc(s);
    EXPECT_EQ(s.flags, c.flags);
    if (c.twist) {
      // A single twist angle describes a symmetric range: 0.3 becomes -0.3 to 0.3.
      EXPECT_EQ(s.twistLimit.low.value, -twist);
      EXPECT_EQ(s.twistLimit.high.value, twist);
    }
    if (c.swing) {
      EXPECT_EQ(s.swingLimit.value, swing);
    }
  }
  j.createBodySpherical(a, b, Vec(0, 5.5f, 0), Vec(0, 1, 0), 0.5f, 0.25f);
  NX::NxSphericalJointDesc s;
  j.joint->isSphericalJoint()->saveToDesc(s);
  EXPECT_EQ(s.flags, NX::NX_SJF_SWING_LIMIT_ENABLED | NX::NX_SJF_TWIST_LIMIT_ENABLED | NX::NX_SJF_TWIST_SPRING_ENABLED |
                         NX::NX_SJF_SWING_SPRING_ENABLED);
  // 0.5 radians is about 29 degrees, so the cap used by body joints leaves it as it is.
  EXPECT_EQ(s.swingLimit.value, 0.5f) << "below 72 degrees the swing stays";
  EXPECT_EQ(s.swingSpring.spring, 0.00005f);
  EXPECT_EQ(s.twistSpring.damper, 0.0001f);
  EXPECT_EQ(s.twistLimit.high.restitution, 1);
  EXPECT_EQ(s.swingLimit.hardness, 0.5f);
}

TEST_F(JointTest, SlidingRecordKeepsTheAbsoluteRange) {
  Actor block;
  Block(block, Vec(0, 5, 0));
  block.gravity(false);
  Joint j;
  // The range runs from 0 to 2 along x, measured from where the block stands at creation.
  j.createSliding(block, null, Vec(0, 5, 0), Vec(1, 0, 0), 0, 2, false);
  ASSERT_TRUE(j.is());
  auto push = [&](Flt speed) {
    for (Int i = 0; i < 90; i++) {
      // The speed is set again each frame so that the block stays pressed against the end of its
      // range, even after the limit has stopped it.
      block.vel(Vec(speed, 0, 0));
      Frame();
    }
    return block.pos().x;
  };
  EXPECT_NEAR(push(-2), 0, 0.03f);
  EXPECT_NEAR(push(2), 2, 0.03f);
  block.vel(Vec(0, 0, 0));
  block.pos(Vec(0.5f, 5, 0));
  // Kind 4, 6 vectors, then low and high: the travel left each way.
  std::string s = Saved(j);
  ASSERT_EQ(s[1], 4);
  // Saved at x = 0.5, the range 0 to 2 becomes 0 - 0.5 = -0.5 and 2 - 0.5 = 1.5.
  EXPECT_NEAR(FltAt(s, 2 + 72), -0.5f, 1e-4f);
  EXPECT_NEAR(FltAt(s, 2 + 76), 1.5f, 1e-4f);

  Joint again;
  // Since the stored range counts from the actor's current place, the load has to happen while the
  // block still stands at 0.5; from anywhere else the world range would shift.
  ASSERT_TRUE(Load(again, s, block, null));
  // The first joint must go before pushing again, or it could hold the block in range on behalf of
  // the loaded one.
  j.del();
  ASSERT_TRUE(again.is());
  EXPECT_NEAR(push(-2), 0, 0.03f);
  EXPECT_NEAR(push(2), 2, 0.03f);
  // Only the header and the six vectors are compared, because low and high change with the block's
  // position, which is now near 2.
  EXPECT_EQ(Saved(again).substr(0, 2 + 72), s.substr(0, 2 + 72)) << "the same local frames";
}

TEST_F(JointTest, RecordsRebuildTheSameJoint) {
  Actor a, b;
  Block(a, Vec(0, 5, 0));
  Block(b, Vec(0, 7, 0), Vec(1, 1, 1), 0);
  // The makers below take the addresses of these values, so they have to stay alive until the loop
  // has run.
  const Flt    swing = 0.6f, twist = 0.2f;
  const Spring spring(40, 2);
  struct Case {
    const char*                  name;
    Byte                         kind;
    std::function<void(Joint&)> make;
  } cases[] = {
      {"fixed", 1, [&](Joint& j) { j.create(a, &b); }},
      {"free hinge", 2, [&](Joint& j) { j.createHinge(a, &b, Vec(0, 6, 0), Vec(1, 0, 0), true); }},
      {"limited hinge", 2, [&](Joint& j) { j.createHinge(a, &b, Vec(0, 6, 0), Vec(1, 0, 0), -0.25f, 0.5f, false); }},
      {"body hinge", 2, [&](Joint& j) { j.createBodyHinge(a, b, Vec(0, 6, 0), Vec(0, 0, 1), -1, 1); }},
      {"spherical", 3, [&](Joint& j) { j.createSpherical(a, &b, Vec(0, 6, 0), Vec(0, 1, 0), &swing, &twist, true); }},
      {"free ball", 3, [&](Joint& j) { j.createSpherical(a, null, Vec(0, 6, 0), Vec(0, 1, 0), null, null, false); }},
      {"sliding", 4, [&](Joint& j) { j.createSliding(a, &b, Vec(0, 6, 0), Vec(0, 1, 0), -1, 0.5f, true); }},
      {"distance", 5, [&](Joint& j) { j.createDist(a, &b, Vec(0, 0.5f, 0), Vec(0, -0.5f, 0), 0.5f, 1, null, false); }},
      {"spring", 5, [&](Joint& j) { j.createDist(a, null, Vec(0, 0, 0), Vec(0, 6, 0), 0, 0, &spring, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joint j;
    c.make(j);
    // Distinct break values show that the two are stored in order: force 250 eight bytes from the
    // end, the other value 125 in the last four.
    j.breakable(250, 125);
    ASSERT_TRUE(j.is());
    std::string saved = Saved(j);
    ASSERT_GE(saved.size(), 10u);
    EXPECT_EQ(Byte(saved[1]), c.kind);
    EXPECT_EQ(FltAt(saved, saved.size() - 8), 250);
    EXPECT_EQ(FltAt(saved, saved.size() - 4), 125);
    Joint back;
    // The actors are supplied by the caller when loading, so the two joints made against the world
    // must be given null again.
    ASSERT_TRUE(Load(back, saved, a, c.name == std::string("free ball") || c.name == std::string("spring") ? null : &b));
    ASSERT_TRUE(back.is());
    // Saving the loaded joint must give the same bytes. This compares every stored field at once,
    // without a check written for each kind.
    EXPECT_EQ(Saved(back), saved);
  }
}

TEST_F(JointTest, BadRecordsMakeNoJoint) {
  Actor a;
  Block(a, Vec(0, 5, 0));
  Joint hinge;
  hinge.createHinge(a, null, Vec(0, 5, 0), Vec(1, 0, 0), -1, 1, false);
  const std::string good = Saved(hinge);
  hinge.del();
  std::string nan = good;
  const Flt not_a_number = NAN;
  // Offset 2 is the first float after the version and kind bytes, which is the x of an anchor.
  std::memcpy(nan.data() + 2, &not_a_number, 4);
  struct Case {
    const char* name;
    std::string bytes;
    // What the load returns, which is not the same as whether a joint exists: a record of kind 0
    // loads successfully and leaves none.
    Bool        result;
  } cases[] = {
      {"version 1", std::string("\1\1", 2) + good.substr(2), false},
      {"kind 6", std::string("\0\6", 2) + good.substr(2), false},
      {"cut body", good.substr(0, 40), false},
      {"cut break values", good.substr(0, good.size() - 2), false},
      {"no version", "", false},
      {"anchor not a number", nan, false},
      {"kind 0", std::string("\0\0", 2), true},
      {"whole", good, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joint j;
    j.create(a, null); // loading deletes what was there
    EXPECT_EQ(Load(j, c.bytes, a, null), c.result);
    // Even a load that fails has already removed the fixed joint made above, so only the whole
    // record leaves a joint behind.
    EXPECT_EQ(j.is(), c.name == std::string("whole"));
  }
}

TEST_F(JointTest, ABrokenJointSavesKindNone) {
  Actor load;
  Block(load, Vec(0, 5, 0), Vec(1, 1, 1), 10);
  Joint j;
  // The break force of 1 is far below the load's weight, so gravity alone snaps the hinge within
  // the 3 frames.
  j.createHinge(load, null, Vec(0, 5.5f, 0), Vec(1, 0, 0), false).breakable(1, -1);
  Frames(3);
  ASSERT_TRUE(j.broken());
  EXPECT_TRUE(j.is()) << "held until deleted";
  // A broken joint is written as version 0 and kind 0 with no body or break values, so loading it
  // succeeds and makes nothing.
  EXPECT_EQ(Saved(j), std::string("\0\0", 2));
  Joint back;
  EXPECT_TRUE(Load(back, Saved(j), load, null));
  EXPECT_FALSE(back.is());
}

TEST_F(JointTest, CollisionFlagDecidesWhetherTheTwoTouch) {
  for (Bool collision : {false, true}) {
    SCOPED_TRACE(collision);
    Actor ground, low, high;
    ASSERT_TRUE(ground.createTry(Plane(Vec(0, 0, 0), Vec(0, 1, 0))));
    Block(low, Vec(0, 0.5f, 0));
    Block(high, Vec(0, 3, 0));
    Joint j;
    // The centres start 2.5 apart and may be up to 5 apart, so the joint never pulls here and only
    // its collision flag matters.
    j.createDist(high, &low, Vec(0, 0, 0), Vec(0, 0, 0), 0, 5, null, collision);
    Frames(90);
    // Falling onto the lower box: it lands on it, or passes through to the ground.
    EXPECT_NEAR(high.pos().y, collision ? 1.5f : 0.5f, 0.1f);
  }
}

TEST_F(JointTest, ReleasedActorLeavesTheJointBroken) {
  Actor a;
  Block(a, Vec(0, 5, 0));
  Joint j;
  j.createHinge(a, null, Vec(0, 5, 0), Vec(1, 0, 0), false);
  // Deleting the actor first is the order under test: the joint object outlives it and must report
  // itself broken, save as kind 0 and still be deletable.
  a.del();
  EXPECT_TRUE(j.broken());
  Frames(2);
  EXPECT_EQ(Saved(j), std::string("\0\0", 2));
  j.del();
  EXPECT_FALSE(j.is());
}

TEST_F(JointTest, CreationAndReleaseAreLoggedAndMayFail) {
  Actor a;
  Block(a, Vec(0, 5, 0));
  Joint j;
  j.create(a, null);
  ASSERT_TRUE(j.is());
  j.createHinge(a, null, Vec(0, 5, 0), Vec(1, 0, 0), false); // the old one goes first
  // The failing creation has not run yet: so far there are two creations, and one release made by
  // the hinge replacing the fixed joint.
  EXPECT_EQ(Calls("NxScene::createJoint").size(), 2u);
  EXPECT_EQ(Calls("NxScene::releaseJoint").size(), 1u);
  // Makes the next createJoint call fail.
  NX::Harness::FailNth("createJoint");
  j.createHinge(a, null, Vec(0, 5, 0), Vec(1, 0, 0), false);
  EXPECT_FALSE(j.is());
  EXPECT_TRUE(j.broken());
  // The previous hinge was released before the attempt, so a failed creation leaves the scene with
  // no joint, not with the old one.
  EXPECT_EQ(PhysX.scene->getNbJoints(), 0u);
}

TEST_F(JointTest, AnotherThreadMakingAJointWaitsForTheRunningStep) {
  Actor a;
  Block(a, Vec(0, 5, 0));
  Joint j;
  // Leaves a step running, so the other thread has to wait before it can change the scene.
  Physics.startSimulation(1.0f / 60);
  MVTest::CallOnThread other([&] { j.createHinge(a, null, Vec(0, 5, 0), Vec(1, 0, 0), false); });
  ASSERT_TRUE(other.blocked());
  EXPECT_FALSE(other.done());
  // The step must end before the join. Joining first would wait for a thread that is itself
  // waiting for the step.
  Physics.stopSimulation();
  other.join();
  EXPECT_TRUE(j.is());
}

// Builds on the plain world fixture in place of the live one, so joints are asked for while there
// is no world to hold them.
class JointWithoutWorldTest : public WorldTest {};

TEST_F(JointWithoutWorldTest, NothingIsMadeAndLoadingStillSucceeds) {
  Actor a, b;
  Joint j;
  j.createHinge(a, &b, Vec(0, 0, 0), Vec(1, 0, 0), false).breakable(1, 1);
  EXPECT_FALSE(j.is());
  EXPECT_TRUE(j.broken());
  // A fixed joint's record: version, kind 1, break values.
  std::string fixed("\0\1", 2);
  // Eight zero bytes stand for the two break values, both 0.
  fixed.append(8, '\0');
  File f(fixed.data(), UInt(fixed.size()));
  // The load returns true because the record is well formed; whether a joint could be made does
  // not affect the result.
  EXPECT_TRUE(j.load(f, a, &b));
  EXPECT_FALSE(j.is());
}
} // namespace joint_test
