// The world's and actors' queries over the runtime stand-in: a ground plane
// (group 0) and a 1 m static box at the origin (group 1), so that a ray
// from (0, 5, 0) downwards meets the box's top at 4.5 and the plane at 5.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "mesh/mesh_base.h"
#include "physics/actor.h"
#include "physics/phys_part.h"
#include "physics/world_fixture.h"

namespace physics_query_test {
using namespace PhysicsTest;

// Bit n of a query's mask admits the shapes of group n.
constexpr UInt PlaneOnly = 1u << 0, BoxOnly = 1u << 1;

// The block's half size is 0.5, so its top lies at y = 0.5 and its sides at 0.5 from the origin in
// x and z. Tests that want the plane alone work at x = 3 or further out.
class QueryTest : public LiveWorldTest {
 protected:
  Actor ground, block;
  void SetUp() override {
    LiveWorldTest::SetUp();
    ground.create(Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
    block.create(MV::Box(0.5f, Vec(0, 0, 0)), 0).group(1);
  }
  // The actors are deleted while their world still exists, so this has to come before the base
  // class takes it down.
  void TearDown() override {
    ground.del();
    block.del();
    LiveWorldTest::TearDown();
  }
};

// Keeps every hit, and stops after `stop_after` of them when that is above 0.
struct HitList : PhysHitCallback {
  std::vector<PhysHit> hits;
  size_t               stopAfter = 0;
  Bool hit(PhysHit& h) override {
    hits.push_back(h);
    // The hit is stored before the count is compared, so the size is at least 1 here. A stopAfter
    // of 0 therefore never matches and the query runs to its end, while 1 stops it at the first
    // hit.
    return hits.size() != stopAfter;
  }
};
// Stores the user pointer of each report in the order of arrival, so the size is the number of
// reports. The answer is the same for each of them: keepGoing.
struct CutsList : PhysCutsCallback {
  std::vector<Ptr> users;
  Bool             keepGoing = true;
  Bool hit(Int, Ptr user, Game::Obj*) override {
    users.push_back(user);
    return keepGoing;
  }
};

TEST_F(QueryTest, RayFindsTheNearestShapeOfTheGroups) {
  int user = 0;
  block.user(&user);
  struct Case {
    const char* what;
    UInt        groups;
    Bool        boxRays;
    Flt         dist;
    Int         group;
  } cases[] = {
      {"every group", ~0u, true, 4.5f, 1},
      {"the box's group bit cleared", PlaneOnly, true, 5, 0},
      {"the box without ray tests", ~0u, false, 5, 0},
  };
  for (const Case& c : cases) {
    // Switches the block's ray tests for this row; with them off, the ray goes through it to the
    // plane at distance 5.
    block.ray(c.boxRays);
    PhysHit h;
    ASSERT_TRUE(Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0), &h, c.groups)) << c.what;
    EXPECT_NEAR(h.dist, c.dist, 1e-4f) << c.what;
    // The fraction is relative to the move's length of 10: a distance of 4.5 gives 0.45.
    EXPECT_NEAR(h.frac, c.dist / 10, 1e-5f) << c.what;
    EXPECT_NEAR(h.pos.y, 5 - c.dist, 1e-4f) << c.what;
    EXPECT_NEAR(h.normal.y, 1, 1e-5f) << c.what;
    EXPECT_EQ(h.group, c.group) << c.what;
    // Only the block was given a user pointer, so a hit on the plane must report null.
    EXPECT_EQ(h.user, c.group ? Ptr(&user) : null) << c.what;
    EXPECT_EQ(h.face, 0u) << c.what;
  }
  EXPECT_FALSE(Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0), null, 1u << 7)) << "no shape of group 7";
  EXPECT_FALSE(Physics.ray(Vec(0, 5, 0), Vec(0, -4, 0))) << "the segment ends above the box";
}

// Reads the runtime's call log to see which hint flags each form of the query passes. The hit
// record is the only difference between the two calls.
TEST_F(QueryTest, RayAsksForHintDataOnlyWithARecord) {
  NX::Harness::SetFrameLogging(true);
  PhysHit h;
  EXPECT_TRUE(Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0)));
  EXPECT_TRUE(Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0), &h));
  auto calls = Calls("NxScene::raycastClosestShape");
  ASSERT_EQ(calls.size(), 2u);
  // The flags are the last field of a logged call; the text is cut from the last bar on and keeps
  // the bar, hence the bar in the expected strings.
  EXPECT_EQ(calls[0].substr(calls[0].rfind('|')), "|0");
  EXPECT_EQ(calls[1].substr(calls[1].rfind('|')), "|91");
}

// A ray told to skip an actor passes through its shapes only, also when it
// starts inside one, and leaves the actor's own ray tests as they were.
TEST_F(QueryTest, RaySkipsOnlyTheGivenActor) {
  Actor body, empty;
  ASSERT_TRUE(body.createTry(MV::Box(0.5f, Vec(0, 2, 0))));
  body.group(2);
  struct Case {
    const char*  what;
    Vec          start;
    // A reference, so the row names the very actor the test holds and not a copy.
    const Actor& skip;
    // The body's top is at 2 + 0.5 = 2.5 and the block's at 0.5. From y = 5 that gives distances
    // of 2.5 and 4.5, and from y = 2, inside the body, 1.5 to the block.
    Flt          dist;
    Int          group;
  } cases[] = {
      {"the body skipped from inside it", Vec(0, 2, 0), body, 1.5f, 1},
      {"the body skipped from above", Vec(0, 5, 0), body, 4.5f, 1},
      {"the box skipped from above", Vec(0, 5, 0), block, 2.5f, 2},
      {"the body and box both kept", Vec(0, 5, 0), empty, 2.5f, 2},
  };
  // No frame is run, so the dynamic body stays at y = 2 for the whole table.
  for (const Case& c : cases) {
    PhysHit h;
    ASSERT_TRUE(Physics.ray(c.start, Vec(0, -10, 0), &h, ~0u, c.skip)) << c.what;
    EXPECT_NEAR(h.dist, c.dist, 1e-4f) << c.what;
    EXPECT_EQ(h.group, c.group) << c.what;
  }
  EXPECT_TRUE(body.ray()) << "the skipped actor's own flags are untouched";
  // The ray starts inside the body and goes up, so with the body skipped there is nothing left to
  // meet.
  EXPECT_FALSE(Physics.ray(Vec(0, 2, 0), Vec(0, 1, 0), null, ~0u, body)) << "nothing but the body above";
}

// Both forms of the query must refuse a ray of no length or with a value that is not finite. The
// zero move starts at y = 0.2, inside the block, so being inside a shape must not count as a hit
// either.
TEST_F(QueryTest, BadRaysFindNothing) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN(), inf = std::numeric_limits<Flt>::infinity();
  struct Case {
    const char* what;
    Vec         start, move;
  } cases[] = {
      {"zero move", Vec(0, 0.2f, 0), Vec(0, 0, 0)},
      {"NaN start", Vec(nan, 5, 0), Vec(0, -10, 0)},
      {"NaN move", Vec(0, 5, 0), Vec(0, nan, 0)},
      {"infinite move", Vec(0, 5, 0), Vec(0, -inf, 0)},
  };
  for (const Case& c : cases) {
    PhysHit h;
    EXPECT_FALSE(Physics.ray(c.start, c.move, &h)) << c.what;
    HitList l;
    Physics.ray(c.start, c.move, l);
    EXPECT_TRUE(l.hits.empty()) << c.what;
  }
}

// The order is part of what is checked: the block at 4.5 comes first and the plane at 5 second, so
// a callback that stops at once has seen the nearest shape.
TEST_F(QueryTest, RayCallbackSeesEveryShapeNearestFirstUntilItStops) {
  HitList all;
  Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0), all);
  ASSERT_EQ(all.hits.size(), 2u) << "each shape once, the plane too where its triangles meet";
  EXPECT_NEAR(all.hits[0].dist, 4.5f, 1e-4f);
  EXPECT_EQ(all.hits[0].group, 1);
  EXPECT_NEAR(all.hits[1].dist, 5, 1e-4f);
  EXPECT_NEAR(all.hits[1].frac, 0.5f, 1e-5f);
  EXPECT_EQ(all.hits[1].group, 0);

  HitList one;
  one.stopAfter = 1;
  Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0), one);
  EXPECT_EQ(one.hits.size(), 1u);
}

// The fractions follow from the gap under each shape divided by the move's 10. The ball's bottom
// is at 4.5, so it meets the plane after 0.45 and the block's top after 0.40; the small box's
// bottom is at 4.75, giving 0.475 and 0.425; the capsule of full height 2 reaches down to 4,
// giving 0.4.
TEST_F(QueryTest, SweepsFindTheNearestShapeOfEveryKind) {
  Matrix m = MatrixIdentity;
  // Lifts the oriented box, which is centred on its own origin, to the same start height as the
  // others.
  m.pos = Vec(0, 5, 0);
  struct Case {
    const char* what;
    Shape       shape;
    UInt        groups;
    Flt         frac; // of the move (0, -10, 0)
  } cases[] = {
      {"ball on the plane", Shape(Ball(0.5f, Vec(0, 5, 0))), PlaneOnly, 0.45f},
      {"ball on the box", Shape(Ball(0.5f, Vec(0, 5, 0))), ~0u, 0.40f},
      {"box on the plane", Shape(MV::Box(0.25f, Vec(0, 5, 0))), PlaneOnly, 0.475f},
      {"oriented box on the box", Shape(OBox(MV::Box(0.25f, Vec(0, 0, 0)), m)), BoxOnly, 0.425f},
      {"capsule on the plane", Shape(Capsule(0.5f, 2, Vec(0, 5, 0), Vec(0, 1, 0))), PlaneOnly, 0.4f},
  };
  for (const Case& c : cases) {
    PhysHit h;
    ASSERT_TRUE(Physics.sweep(c.shape, Vec(0, -10, 0), &h, c.groups)) << c.what;
    EXPECT_NEAR(h.frac, c.frac, 1e-3f) << c.what;
    EXPECT_NEAR(h.dist, c.frac * 10, 1e-2f) << c.what;
    EXPECT_NEAR(h.normal.y, 1, 1e-3f) << c.what;
    // Whenever the mask admits the block, the block is met first, because its top is higher than
    // the plane.
    EXPECT_EQ(h.group, c.groups == BoxOnly || c.groups == ~0u ? 1 : 0) << c.what;
    EXPECT_TRUE(Physics.sweep(c.shape, Vec(0, -10, 0), null, c.groups)) << c.what;
    // The smallest gap in the table is 4, so a move of 1 cannot reach anything.
    EXPECT_FALSE(Physics.sweep(c.shape, Vec(0, -1, 0), &h, c.groups)) << c.what << ": stops short";
  }
}

// A move shifts the shape itself, up to the first contact or by the whole vector. It is followed
// through a stop on the plane, a free path, a stop on the block, a kind that cannot be swept, and
// a vector that is not finite.
TEST_F(QueryTest, MoveStopsTouchingWithoutBackOff) {
  Ball b(0.5f, Vec(3, 5, 0));
  Physics.move(b, Vec(0, -10, 0));
  EXPECT_NEAR(b.pos.y, 0.5f, 2e-3f) << "touching the plane";
  EXPECT_EQ(b.pos.x, 3);
  Ball free(0.5f, Vec(3, 5, 0));
  Physics.move(free, Vec(0, 3, 0));
  EXPECT_EQ(free.pos, Vec(3, 8, 0)) << "nothing in the way: the whole vector";

  MV::Box box(0.5f, Vec(0, 5, 0));
  Physics.move(box, Vec(0, -10, 0));
  EXPECT_NEAR(box.min.y, 0.5f, 2e-3f) << "on the static box";
  EXPECT_NEAR(box.max.y, 1.5f, 2e-3f);

  // For a torus, sweeps and overlap tests find nothing, so the move has no contact to stop at and
  // goes from y = 5 to -5, through the block and the plane.
  Shape torus(Torus(1, 0.2f, Vec(0, 5, 0), Vec(0, 1, 0)));
  EXPECT_FALSE(Physics.sweep(torus, Vec(0, -10, 0)));
  HitList none;
  Physics.sweep(torus, Vec(0, -10, 0), none);
  EXPECT_TRUE(none.hits.empty());
  EXPECT_FALSE(Physics.cuts(torus));
  Physics.move(torus, Vec(0, -10, 0));
  EXPECT_EQ(torus.torus.pos, Vec(0, -5, 0)) << "kinds that cannot sweep move the whole way";

  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  Ball kept(0.5f, Vec(3, 5, 0));
  EXPECT_FALSE(Physics.sweep(kept, Vec(0, nan, 0)));
  Physics.move(kept, Vec(0, nan, 0));
  EXPECT_EQ(kept.pos, Vec(3, 5, 0)) << "a move that is not finite leaves the shape";
}

TEST_F(QueryTest, SweepCallbackGetsEveryHitUpToTheEndOfTheMove) {
  HitList all;
  Physics.sweep(Ball(0.5f, Vec(0, 5, 0)), Vec(0, -10, 0), all);
  ASSERT_EQ(all.hits.size(), 2u);
  Flt fracs[2] = {all.hits[0].frac, all.hits[1].frac};
  // The callback form of a sweep is not held to an order here, so the two fractions are sorted
  // before they are compared.
  if (fracs[0] > fracs[1]) std::swap(fracs[0], fracs[1]);
  EXPECT_NEAR(fracs[0], 0.40f, 1e-3f);
  EXPECT_NEAR(fracs[1], 0.45f, 1e-3f);

  HitList short_move;
  // The ball meets the block after 4 and the plane after 4.5; a move of 4.2 ends between the two.
  Physics.sweep(Ball(0.5f, Vec(0, 5, 0)), Vec(0, -4.2f, 0), short_move);
  ASSERT_EQ(short_move.hits.size(), 1u) << "the plane lies beyond the move";
  EXPECT_EQ(short_move.hits[0].group, 1);

  HitList one;
  one.stopAfter = 1;
  Physics.sweep(Ball(0.5f, Vec(0, 5, 0)), Vec(0, -10, 0), one);
  EXPECT_EQ(one.hits.size(), 1u);
}

// Three starting states are told apart: well inside a shape, which is then skipped; touching it,
// or sunk in by no more than a small skin, which is met at fraction 0 when moving towards it; and
// touching it while moving away, which is no hit.
TEST_F(QueryTest, SweepSkipsShapesItStartsInAndMeetsTouchedOnesAtOnce) {
  Actor high;
  high.create(MV::Box(0.5f, Vec(5, 3, 0)), 0);
  PhysHit h;
  ASSERT_TRUE(Physics.sweep(Ball(0.2f, Vec(5, 3, 0)), Vec(0, -10, 0), &h)) << "inside the high box";
  EXPECT_EQ(h.actor, ground.actor) << "the box it starts in is not met";
  // The ball's bottom starts at 3 - 0.2 = 2.8 above the plane, which is 0.28 of the move.
  EXPECT_NEAR(h.frac, 0.28f, 1e-3f);

  ASSERT_TRUE(Physics.sweep(Ball(0.5f, Vec(5, 0.5f, 3)), Vec(0, -1, 0), &h)) << "resting on the plane";
  EXPECT_EQ(h.frac, 0);
  EXPECT_EQ(h.dist, 0);
  EXPECT_FALSE(Physics.sweep(Ball(0.5f, Vec(5, 0.5f, 3)), Vec(0, 1, 0), &h)) << "leaving the plane";
  EXPECT_FALSE(Physics.sweep(Ball(0.5f, Vec(5, 0.5f, 3)), Vec(0, 0, 0), &h)) << "no move";
  // The ball is 0.002 deep here and still counts as touching; at 0.05, in the last check, it
  // counts as inside and the plane is skipped. The skin's thickness must stay between the two.
  ASSERT_TRUE(Physics.sweep(Ball(0.5f, Vec(5, 0.498f, 3)), Vec(0, -1, 0), &h)) << "within the skin";
  EXPECT_EQ(h.frac, 0);
  EXPECT_FALSE(Physics.sweep(Ball(0.5f, Vec(5, 0.45f, 3)), Vec(0, -1, 0), &h)) << "deeper than the skin";
}

// Near misses are paired with near hits around the block's top at 0.5. The lower ball reaches down
// to 0.4 and the higher one to 0.6; the turned box, centred at 1.2, reaches 0.49 or 0.6. The first
// capsule starts 0.1 above the top face with a radius of 0.15, and the second starts 0.3 from the
// corner.
TEST_F(QueryTest, CutsFindsOverlapsOfEveryShapeKind) {
  Matrix turned;
  turned.setRotateY(PI / 4);
  turned.pos = Vec(0, 1.2f, 0);
  struct Case {
    const char* what;
    Shape       shape;
    Bool        cuts;
  } cases[] = {
      {"ball on the box", Shape(Ball(0.3f, Vec(0, 0.7f, 0))), true},
      {"ball above", Shape(Ball(0.3f, Vec(0, 0.9f, 0))), false},
      {"box into the box", Shape(MV::Box(0.3f, Vec(0.7f, 0.7f, 0.7f))), true},
      {"box beside", Shape(MV::Box(0.3f, Vec(1.2f, 1.2f, 0))), false},
      {"turned box reaching down", Shape(OBox(MV::Box(Vec(-1, -0.71f, -0.1f), Vec(1, 0.5f, 0.1f)), turned)), true},
      {"turned box above", Shape(OBox(MV::Box(Vec(-1, -0.6f, -0.1f), Vec(1, 0.5f, 0.1f)), turned)), false},
      {"capsule over the corner", Shape(Capsule(0.15f, Vec(0.45f, 0.6f, 0.45f), Vec(1, 0.6f, 1))), true},
      {"capsule beside the corner", Shape(Capsule(0.15f, Vec(0.7f, 0.6f, 0.7f), Vec(1, 0.6f, 1))), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Physics.cuts(c.shape, BoxOnly), c.cuts) << c.what;
    CutsList l;
    Physics.cuts(c.shape, l, BoxOnly);
    // The mask leaves out the plane, so an overlap gives exactly one report, the block's.
    EXPECT_EQ(l.users.size(), c.cuts ? 1u : 0u) << c.what;
  }
  EXPECT_TRUE(Physics.cuts(Ball(0.3f, Vec(3, 0.2f, 0)))) << "the plane";
  EXPECT_FALSE(Physics.cuts(Ball(0.3f, Vec(3, 0.2f, 0)), BoxOnly));
}

TEST_F(QueryTest, CutsCallbackTellsAnActorOnceForItsShapesTogether) {
  int   twin_user = 0;
  Actor twin;
  ActorShapes shapes;
  // Two boxes side by side fill x from 4.5 to 6.5 and reach up to y = 1. The query's box, from 4.8
  // to 6.2 and from 0.8 up, overlaps both of them.
  shapes.add(MV::Box(0.5f, Vec(5, 0.5f, 0))).add(MV::Box(0.5f, Vec(6, 0.5f, 0)));
  twin.create(shapes, 0).user(&twin_user);
  CutsList l;
  Physics.cuts(MV::Box(Vec(4.8f, 0.8f, -0.2f), Vec(6.2f, 1.2f, 0.2f)), l);
  ASSERT_EQ(l.users.size(), 1u);
  EXPECT_EQ(l.users[0], &twin_user);

  CutsList first;
  first.keepGoing = false;
  // The ball is large enough to reach the plane, the block and the twin, so a single report shows
  // that the answer false was obeyed.
  Physics.cuts(Ball(10, Vec(0, 0, 0)), first);
  EXPECT_EQ(first.users.size(), 1u) << "false ends the query";
}

TEST_F(QueryTest, ActorQueriesUseTheActorsOwnShapes) {
  Actor body;
  body.create(Ball(0.5f, Vec(3, 5, 0)));
  PhysHit h;
  ASSERT_TRUE(body.sweep(Vec(0, -10, 0), &h));
  EXPECT_EQ(h.actor, ground.actor) << "not itself";
  EXPECT_NEAR(h.frac, 0.45f, 1e-3f);
  HitList l;
  body.sweep(Vec(0, -10, 0), l);
  // The body stands at x = 3, beside the block, so the plane is the only other shape below it.
  EXPECT_EQ(l.hits.size(), 1u);
  // The hit still names the ground from the sweep above, so the answer changes only through the
  // ignore() that follows.
  EXPECT_FALSE(body.ignored(h));
  body.ignore(ground);
  EXPECT_TRUE(body.ignored(h));
  EXPECT_FALSE(body.ignored(PhysHit())) << "a hit without an actor";

  EXPECT_FALSE(body.cuts()) << "in the air";
  // The ball's centre is 0.4 above the block's top, less than its radius of 0.5, and 0.9 above the
  // plane: it overlaps the one and not the other.
  body.pos(Vec(0.5f, 0.9f, 0));
  EXPECT_TRUE(body.cuts());
  EXPECT_FALSE(body.cuts(PlaneOnly));
  CutsList seen;
  body.cuts(seen);
  EXPECT_EQ(seen.users.size(), 1u) << "the box, not itself";

  // An actor that was never created has no shapes to query with, and each query answers false.
  Actor empty;
  EXPECT_FALSE(empty.sweep(Vec(0, -10, 0)));
  EXPECT_FALSE(empty.cuts());
  EXPECT_FALSE(empty.ignored(h));
}

// The runtime calls a query's callback under its own lock, and the physics
// lock must come first (a step holds it while the runtime takes its own): so
// the query holds the physics lock for its callback, which may then use
// anything that takes it, such as Actor::ignored, and no other thread can
// hold the physics lock while waiting for the runtime's.
TEST_F(QueryTest, CallbacksRunInsideThePhysicsLock) {
  Actor body;
  // The ball sits 0.1 deep in the block. Its overlap query therefore reports the block, while its
  // sweep skips the block and reports the plane, so both actor cases get a callback.
  body.create(Ball(0.5f, Vec(0.5f, 0.9f, 0)));
  // Serves as the callback of both query kinds, so a single pair of counters covers the whole
  // table. Each call notes whether the physics lock was taken at that moment.
  struct Seen final : PhysHitCallback, PhysCutsCallback {
    const Actor& self;
    Int          calls = 0, lockedOut = 0;
    explicit Seen(const Actor& s) : self(s) {}
    void check() {
      calls++;
      lockedOut += !LockFree();
    }
    Bool hit(PhysHit& h) override {
      check();
      self.ignored(h);
      return true;
    }
    Bool hit(Int, Ptr, Game::Obj*) override {
      check();
      return true;
    }
  };
  struct Case {
    const char*                  what;
    std::function<void(Seen& s)> query;
  } cases[] = {
      {"ray", [](Seen& s) { Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0), s); }},
      {"ball sweep", [](Seen& s) { Physics.sweep(Ball(0.2f, Vec(3, 5, 0)), Vec(0, -10, 0), s); }},
      {"box sweep", [](Seen& s) { Physics.sweep(MV::Box(0.2f, Vec(3, 5, 0)), Vec(0, -10, 0), s); }},
      {"actor sweep", [&](Seen& s) { body.sweep(Vec(0, -10, 0), s); }},
      {"ball cuts", [](Seen& s) { Physics.cuts(Ball(0.3f, Vec(0, 0.7f, 0)), static_cast<PhysCutsCallback&>(s)); }},
      {"box cuts", [](Seen& s) { Physics.cuts(MV::Box(0.3f, Vec(0, 0.7f, 0)), static_cast<PhysCutsCallback&>(s)); }},
      {"actor cuts", [&](Seen& s) { body.cuts(static_cast<PhysCutsCallback&>(s)); }},
  };
  for (const Case& c : cases) {
    Seen s(body);
    c.query(s);
    // Without a call the next check would compare 0 with 0 and prove nothing.
    EXPECT_GT(s.calls, 0) << c.what;
    EXPECT_EQ(s.lockedOut, s.calls) << c.what;
  }
  EXPECT_TRUE(LockFree()) << "left after the queries";
}

// The hull fills y from 0 to 1 over the block, so an overlap is really there; the false answer
// comes from the kind of shape and not from its place.
TEST_F(QueryTest, ActorCutsTestsOnlyRoundAndBoxShapes) {
  MeshBase cube;
  cube.create(MV::Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f)));
  PhysPart part;
  ASSERT_TRUE(part.createConvexTry(cube, 1));
  Actor hull;
  hull.create(part, 0);
  EXPECT_FALSE(hull.cuts()) << "a convex hull overlapping the box and the plane is not tested";
  CutsList l;
  hull.cuts(l);
  EXPECT_TRUE(l.users.empty());
  // The actor goes before the part its shape was built from.
  hull.del();
  part.del();
}

// A square of 4 by 4 at y = 2, cut along the diagonal x = z. Triangle 0 covers the side where x is
// greater than z and triangle 1 the other, so the start points (1.5, -1) and (-1.5, 1) each choose
// one.
TEST_F(QueryTest, MeshHitsNameTheTriangle) {
  MeshBase quad;
  quad.create(4, 0, 2, 0);
  const Vec corners[] = {Vec(-2, 2, -2), Vec(2, 2, -2), Vec(2, 2, 2), Vec(-2, 2, 2)};
  for (Int i = 0; i < 4; i++) quad.vtx.pos(i) = corners[i];
  // Both triangles are wound so that their normals point up, towards the rays, by the right-hand
  // rule.
  quad.tri.ind(0) = VecI(0, 2, 1);
  quad.tri.ind(1) = VecI(0, 3, 2);
  PhysPart part;
  ASSERT_TRUE(part.createMeshTry(quad));
  Actor floor;
  floor.create(part, 0).group(2);
  PhysHit h;
  ASSERT_TRUE(Physics.ray(Vec(1.5f, 5, -1), Vec(0, -10, 0), &h));
  EXPECT_EQ(h.face, 0u);
  EXPECT_NEAR(h.dist, 3, 1e-4f);
  ASSERT_TRUE(Physics.ray(Vec(-1.5f, 5, 1), Vec(0, -10, 0), &h));
  EXPECT_EQ(h.face, 1u);
  ASSERT_TRUE(Physics.sweep(Ball(0.25f, Vec(-1.5f, 5, 1)), Vec(0, -10, 0), &h, 1u << 2));
  EXPECT_EQ(h.face, 1u);
  // The ball's bottom starts at 4.75, which is 2.75 above the mesh, or 0.275 of the move.
  EXPECT_NEAR(h.frac, 0.275f, 1e-3f);
  floor.del();
  part.del();
}

// Uses the plain world fixture, where no world has been created. Queries answer false or stay
// silent, but a move still shifts the shape by the whole vector, from y = 5 to -5, as nothing can
// stop it.
TEST_F(WorldTest, QueriesWithoutAWorldAnswerNothing) {
  Ball b(0.5f, Vec(0, 5, 0));
  HitList hits;
  CutsList cuts;
  EXPECT_FALSE(Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0)));
  Physics.ray(Vec(0, 5, 0), Vec(0, -10, 0), hits);
  EXPECT_FALSE(Physics.sweep(b, Vec(0, -10, 0)));
  Physics.sweep(b, Vec(0, -10, 0), hits);
  EXPECT_FALSE(Physics.cuts(b));
  Physics.cuts(b, cuts);
  Physics.move(b, Vec(0, -10, 0));
  EXPECT_TRUE(hits.hits.empty());
  EXPECT_TRUE(cuts.users.empty());
  EXPECT_EQ(b.pos, Vec(0, -5, 0));
}
} // namespace physics_query_test
