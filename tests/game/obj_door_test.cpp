// Doors on the physics stand-in: the hinge at the leaf's edge, opening
// from rest towards negative angles until the limit, a push past the other
// limit, closing that stops at the closed placement in the frame the angle
// changes sign, the obstacle rebuilt at rest, and the saved state with the
// joint.
#include <gtest/gtest.h>

#include "base/time.h"
#include "game/game_door.h"
#include "game/obj_container.h"
#include "game/path_world.h"
#include "mesh/mesh.h"
#include "object_fixtures.h"
#include "testing/manual_clock.h"

using namespace MV;

namespace obj_door_test {
constexpr Flt QUARTER = 1.5707964f;

Bool LoadLeaf(Mesh& m, const Str&) {
  m.box = Box(Vec(-1, -1, -1), Vec(1, 1, 1));
  return true;
}

class ObjDoor : public MVTest::ObjPhysicsTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  Game::ObjMemx<Game::Door>            doors;
  PathWorld                            paths;
  Game::ObjParams                      p = MVTest::ObjTemplate(Vec(0, 1, 0));

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    clock = std::make_unique<MVTest::ManualClock>();
    Time.smooth(SV_NONE);
    Time.speed(1);
    Time.update();
    ResourceLoader<Mesh> = LoadLeaf;
    ASSERT_TRUE(paths.create(32));
    PathWorldDefault(&paths);
    p.phys(true, PhysBodyPtr().require(u"leaf.phys"));
    p.mesh(true, MeshPtr().require(u"leaf.mesh"));
  }
  void TearDown() override {
    doors.clear();
    p.del();
    PathWorldDefault(nullptr);
    paths.del();
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
    clock.reset();
    ObjPhysicsTest::TearDown();
  }
  // One frame of 1/60 s: the clock, the physics step, the door's update.
  void frame(Game::Door& d) {
    clock->advanceMs(16);
    Time.update();
    Frame(Time.d());
    d.update();
  }
  // Frames until the door rests (at most n); how many it took.
  Int swing(Game::Door& d, Int n = 600) {
    for (Int i = 0; i < n; i++) {
      frame(d);
      if (d.state() != Game::DOOR_SWINGING) return i + 1;
    }
    return n;
  }
  Game::Door& make() {
    Game::Door& d = doors.New();
    d.create(p);
    return d;
  }
};

TEST_F(ObjDoor, TheHingeSitsAtTheLeafsEdge) {
  Game::Door& d = make();
  ASSERT_TRUE(d.actor().is());
  EXPECT_EQ(d.actor().group(), 29);
  EXPECT_TRUE(d.actor().kinematic());
  EXPECT_EQ(d.hingeOffset(), 1) << "the body's box reaches x = 1";
  EXPECT_EQ(d.hingeMatrix().pos, Vec(1, 1, 0));
  EXPECT_TRUE(d.joint().is());
  EXPECT_EQ(d.state(), Game::DOOR_CLOSED);
  EXPECT_EQ(d.lastAngle(), PI);
  EXPECT_NEAR(d.angle(), 0, 1e-5f);
  EXPECT_EQ(d.obstacle().shape().type, SHAPE_OBOX);
  // The world does not move a door.
  d.pos(Vec(9, 9, 9));
  d.matrix(Matrix(Vec(9, 9, 9)));
  EXPECT_EQ(d.pos(), Vec(0, 1, 0));
}

TEST_F(ObjDoor, OpenedFromRestItStopsKinematicAtMinusAQuarter) {
  Game::Door& d = make();
  d.open();
  EXPECT_TRUE(d.opened());
  EXPECT_EQ(d.state(), Game::DOOR_SWINGING);
  EXPECT_FALSE(d.actor().kinematic());
  frame(d);
  frame(d); // the torque added by the first update turns it in the second step
  EXPECT_LT(d.actor().angVel().y, 0) << "a door at 0 opens towards negative angles";
  EXPECT_LT(swing(d), 600);
  EXPECT_EQ(d.state(), Game::DOOR_OPEN);
  EXPECT_TRUE(d.actor().kinematic());
  Frame(); // the kinematic move is carried out by the next step
  EXPECT_NEAR(d.angle(), -QUARTER, 1e-3f);
  EXPECT_NEAR(d.pos().x, 1, 1e-3f) << "turned about the hinge";
  EXPECT_NEAR(d.pos().z, -1, 1e-3f);
  // The obstacle follows the resting leaf.
  EXPECT_NEAR(d.obstacle().shape().obox.matrix.pos.z, d.pos().z, 1e-3f);
  d.open(); // nothing: it is opened
  EXPECT_EQ(d.state(), Game::DOOR_OPEN);
}

TEST_F(ObjDoor, PushedPastThePositiveLimitWhileOpeningItStopsThere) {
  Game::Door& d = make();
  d.open();
  d.actor().angVel(Vec(0, 6, 0));
  swing(d);
  EXPECT_EQ(d.state(), Game::DOOR_OPEN);
  Frame();
  EXPECT_NEAR(d.angle(), QUARTER, 1e-3f);
}

TEST_F(ObjDoor, ClosingStopsAtTheClosedPlacementAsTheAngleChangesSign) {
  Game::Door& d = make();
  d.open();
  swing(d);
  Frame();
  d.toggle();
  EXPECT_FALSE(d.opened());
  EXPECT_EQ(d.state(), Game::DOOR_SWINGING);
  Flt before = 0;
  for (Int i = 0; i < 600 && d.state() == Game::DOOR_SWINGING; i++) {
    before = d.angle();
    frame(d);
  }
  ASSERT_EQ(d.state(), Game::DOOR_CLOSED);
  EXPECT_LT(before, 0) << "it was still on the open side one frame before";
  EXPECT_TRUE(d.actor().kinematic());
  Frame();
  EXPECT_NEAR(d.pos().x, 0, 1e-4f);
  EXPECT_NEAR(d.pos().z, 0, 1e-4f);
  EXPECT_NEAR(d.angle(), 0, 1e-4f);
  d.close(); // nothing: it is not opened
  EXPECT_EQ(d.state(), Game::DOOR_CLOSED);
}

TEST_F(ObjDoor, AnInactiveAreaKeepsTheStateAndEnablingFollowsIt) {
  Game::Door& d = make();
  d.disable();
  EXPECT_TRUE(d.actor().kinematic());
  d.enable();
  EXPECT_TRUE(d.actor().kinematic()) << "resting";
  d.open();
  d.disable();
  EXPECT_TRUE(d.actor().kinematic());
  EXPECT_EQ(d.state(), Game::DOOR_SWINGING);
  d.enable();
  EXPECT_FALSE(d.actor().kinematic()) << "swinging";
}

TEST_F(ObjDoor, SavedStateKeepsTheSwingAndTheJoint) {
  Game::Door& d = make();
  d.open();
  frame(d);
  frame(d);
  const std::string s = MVTest::SavedState(d);
  Game::Door&       back = doors.New();
  ASSERT_TRUE(MVTest::LoadState(back, s));
  EXPECT_EQ(back.id(), d.id());
  EXPECT_TRUE(back.opened());
  EXPECT_EQ(back.state(), Game::DOOR_SWINGING);
  EXPECT_EQ(back.lastAngle(), d.lastAngle());
  EXPECT_EQ(back.hingeOffset(), 1);
  EXPECT_EQ(back.hingeMatrix().pos, d.hingeMatrix().pos);
  EXPECT_EQ(back.actor().group(), 29);
  EXPECT_EQ(back.actor().obj(), &back);
  EXPECT_TRUE(back.joint().is());
  EXPECT_EQ(back.obstacle().shape().type, SHAPE_OBOX);

  struct Bad {
    const char* why;
    size_t      at;
    char        byte;
  } bad[] = {{"another version", MVTest::OWN_VERSION_AT, 1}, {"a state beyond swinging", MVTest::OWN_VERSION_AT + 6, 3}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.why);
    std::string t = s;
    t[b.at] = b.byte;
    EXPECT_FALSE(MVTest::LoadState(doors.New(), t));
  }
  EXPECT_FALSE(MVTest::LoadState(doors.New(), s.substr(0, s.size() - 2))) << "the joint cut";
}
} // namespace obj_door_test
