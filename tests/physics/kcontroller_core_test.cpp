// The controller core on static geometry: steps, walls, slopes, ceilings,
// precision far from the origin, the cached geometry and its filters, the
// hit report, and the descriptions and slots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics/kcontroller/capsule_controller.h"
#include "physics/kcontroller_fixture.h"
#include "platform/physx/nx_reports.h"

namespace kcontroller_core_test {
using namespace PhysicsTest;

constexpr Flt kRadius = 0.3f, kHeight = 1.0f, kSkin = 0.02f; // the capsule reaches 0.8 from its centre
constexpr Dbl kRest = 0.8 + kSkin;                           // centre height standing on y = 0

// Keeps a copy of each shape hit in the order reported, so tests can look at the first contact or
// check that there was none.
struct HitSpy final : NxUserControllerHitReport {
  std::vector<NxControllerShapeHit> hits;
  NxControllerAction onShapeHit(const NxControllerShapeHit& h) override {
    hits.push_back(h);
    return NX_ACTION_NONE;
  }
  NxControllerAction onControllerHit(const NxControllersHit&) override { return NX_ACTION_NONE; }
};

class CoreTest : public LiveWorldTest {
 protected:
  std::unique_ptr<CapsuleController> core;
  HitSpy                             spy;

  void TearDown() override {
    // The controller refers to the scene and to the spy, so it goes before the base fixture takes
    // the world down.
    core.reset();
    LiveWorldTest::TearDown();
  }
  void Make(const VecD& pos, Int climbing = CLIMB_CONSTRAINED, NX::NxActor* actor = nullptr) {
    NxCapsuleControllerDesc d;
    d.radius = kRadius;
    d.height = kHeight;
    d.skinWidth = kSkin;
    d.position = pos;
    d.climbingMode = climbing;
    d.callback = &spy;
    // The new controller is built before the assignment destroys the old one, so both exist for a
    // moment when a test calls this in a loop.
    core = std::make_unique<CapsuleController>(d, PhysX.scene, actor);
  }
  UInt Move(const Vec& d, Int times = 1) {
    UInt flags = 0;
    // Each move writes the flags afresh, so after several moves the result tells only what the
    // last one touched.
    for (Int i = 0; i < times; i++) core->move(d, 0xFFFFFFFF, 0.0001f, flags, 1);
    return flags;
  }
  VecD Pos() const { return core->getDebugPosition(); }
  // y is the height of the top face: the box is centred half a unit lower and is half a unit thick
  // on each side.
  static void Floor(Flt y = 0) { SceneBox(Vec(0, y - 0.5f, 0), Vec(20, 0.5f, 20)); }
};

TEST_F(CoreTest, DescriptionDefaultsAndValidity) {
  NxCapsuleControllerDesc d;
  EXPECT_EQ(d.upDirection, 1);
  EXPECT_FLOAT_EQ(d.slopeLimit, 0.707f);
  EXPECT_FLOAT_EQ(d.skinWidth, 0.1f);
  EXPECT_FLOAT_EQ(d.stepOffset, 0.5f);
  EXPECT_EQ(d.callback, nullptr);
  EXPECT_EQ(d.interactionFlag, 0);
  EXPECT_EQ(d.userData, nullptr);
  EXPECT_EQ(d.climbingMode, CLIMB_CONSTRAINED);
  EXPECT_EQ(d.radius, 0);
  EXPECT_FALSE(d.isValid()); // no radius nor height yet
  struct Case {
    const char* name;
    void (*edit)(NxCapsuleControllerDesc&);
    bool valid;
  } cases[] = {
      {"sized", [](NxCapsuleControllerDesc&) {}, true},
      {"negative slope limit", [](NxCapsuleControllerDesc& x) { x.slopeLimit = -0.1f; }, false},
      {"negative skin", [](NxCapsuleControllerDesc& x) { x.skinWidth = -0.1f; }, false},
      {"negative step", [](NxCapsuleControllerDesc& x) { x.stepOffset = -0.1f; }, false},
      {"zero slope limit, skin and step", [](NxCapsuleControllerDesc& x) { x.slopeLimit = x.skinWidth = x.stepOffset = 0; }, true},
      {"no radius", [](NxCapsuleControllerDesc& x) { x.radius = 0; }, false},
      {"no height", [](NxCapsuleControllerDesc& x) { x.height = 0; }, false},
  };
  for (const Case& c : cases) {
    NxCapsuleControllerDesc x;
    x.radius = 0.3f;
    x.height = 1;
    c.edit(x);
    EXPECT_EQ(x.isValid(), c.valid) << c.name;
  }
  d.radius = 2;
  d.slopeLimit = 0.1f;
  // Resetting must also undo fields that were changed after construction, back to the radius of 0
  // that makes a description invalid.
  d.setToDefault();
  EXPECT_EQ(d.radius, 0);
  EXPECT_FLOAT_EQ(d.slopeLimit, 0.707f);
}

TEST_F(CoreTest, SlotsOfTheCapsule) {
  Vec anchor(0, 0, 0);
  Actor a;
  a.create(Capsule(0.5f, 2, Vec(0, 5, 0), Vec(0, 1, 0)), 1, &anchor, true);
  Make(VecD(1, 2, 3), CLIMB_CONSTRAINED, a.actor);
  EXPECT_EQ(core->getType(), NX_CONTROLLER_CAPSULE);
  EXPECT_EQ(core->getActor(), a.actor);
  BoxD b = core->worldBox();
  // The capsule reaches 0.3 + 1 / 2 = 0.8 up and down but only 0.3 sideways, so the box runs from
  // y = 1.2 and ends at x = 1.3.
  EXPECT_NEAR(b.min.y, 2 - (kRadius + kHeight / 2), 1e-6);
  EXPECT_NEAR(b.max.x, 1 + Dbl(kRadius), 1e-6);
  EXPECT_TRUE(core->setRadius(0.5f));
  EXPECT_TRUE(core->setHeight(2));
  EXPECT_EQ(core->getRadius(), 0.5f);
  EXPECT_EQ(core->getHeight(), 2);
  NX::NxShape* s = a.actor->getShapes()[0];
  // The actor's shape is kept at 0.8 of the controller's size: radius 0.5 gives 0.4 and height 2
  // gives 1.6.
  EXPECT_NEAR(s->getRadius(), 0.4f, 1e-6f);
  EXPECT_NEAR(s->getHeight(), 1.6f, 1e-6f);
  // An unknown mode is refused and the previous one stays in force.
  EXPECT_FALSE(core->setClimbingMode(2));
  EXPECT_EQ(core->getClimbingMode(), CLIMB_CONSTRAINED);
  EXPECT_TRUE(core->setClimbingMode(CLIMB_EASY));
  EXPECT_EQ(core->getClimbingMode(), CLIMB_EASY);
  core->setInteraction(2);
  EXPECT_EQ(core->getInteraction(), 2);
  // Setting the position moves the plain, debug and filtered positions together, so no smoothing
  // lag is left over from the old place.
  core->setPosition(VecD(4, 5, 6));
  EXPECT_EQ(core->getPosition().y, 5);
  EXPECT_EQ(core->getDebugPosition().z, 6);
  EXPECT_EQ(core->getFilteredPosition().x, 4);
  // The controller holds a plain pointer to the actor, so it is destroyed first.
  core.reset();
  a.del();
}

TEST_F(CoreTest, StepLowerThanTheOffsetIsClimbed) {
  Floor();
  SceneBox(Vec(2, 0.15f, 0), Vec(1, 0.15f, 3)); // 0.3 high, from x = 1
  Make(VecD(0, kRest, 0));
  // Forty moves of 0.05 cover 2 units, enough to get onto the step. The small downward part keeps
  // the capsule pressed to the ground, and the 0.3 rise is within the default step offset of 0.5.
  UInt flags = Move(Vec(0.05f, -0.05f, 0), 40);
  EXPECT_GT(Pos().x, 1.5);
  EXPECT_NEAR(Pos().y, kRest + 0.3, 0.01);
  EXPECT_TRUE(flags & CCT_COLLISION_DOWN);
}

TEST_F(CoreTest, HigherStepBlocksALimitedClimberWhichSlidesAlongIt) {
  struct Case {
    Int  climbing;
    bool onTop;
  } cases[] = {{CLIMB_CONSTRAINED, false}, {CLIMB_EASY, true}};
  Floor();
  // At 0.7 the step is above the offset of 0.5, so the two climbing modes part ways here.
  SceneBox(Vec(2, 0.35f, 0), Vec(1, 0.35f, 5)); // 0.7 high, from x = 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.climbing);
    Make(VecD(0, kRest, 0), c.climbing);
    // The sideways part lets a blocked capsule slide on: 40 * 0.04 = 1.6 along z, of which more
    // than 1.2 must remain.
    Move(Vec(0.08f, -0.05f, 0.04f), 40);
    if (c.onTop) {
      EXPECT_GT(Pos().y, kRest + 0.6);
    } else {
      EXPECT_NEAR(Pos().y, kRest, 0.01);
      EXPECT_LT(Pos().x, 1 - kRadius + 0.01);
      EXPECT_GT(Pos().z, 1.2); // went on along the step
    }
  }
}

TEST_F(CoreTest, SteeperSlopeThanTheLimitSlidesDown) {
  // The slope limit of 0.707 is the cosine of 45 degrees. The cosine of 60 degrees is 0.5, which
  // is below it and slides; that of 30 degrees is 0.866, which holds.
  struct Case {
    Flt  degrees;
    bool slides;
  } cases[] = {{60, true}, {30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // A slope rising along +x through the origin.
    Flt              t = std::tan(c.degrees * 3.14159265f / 180);
    std::vector<Vec> v;
    AddQuad(v, Vec(-10, -10 * t, -10), Vec(10, 10 * t, -10), Vec(10, 10 * t, 10), Vec(-10, -10 * t, 10));
    NX::NxActor* slope = SceneMesh(v);
    ASSERT_NE(slope, nullptr);
    // Resting on it: the sphere's centre is radius + skin away along the normal.
    Flt  ny = std::cos(c.degrees * 3.14159265f / 180), nx = -std::sin(c.degrees * 3.14159265f / 180);
    // The normal leads to the centre of the lower sphere, and the capsule's centre is half the
    // height above that. At 60 degrees this gives x = -0.277 and y = 0.16 + 0.5 = 0.66.
    VecD start(nx * (kRadius + kSkin), ny * (kRadius + kSkin) + kHeight / 2, 0);
    Make(start);
    // The moves are straight down, so any change in x comes from the slope turning the motion
    // aside.
    UInt flags = Move(Vec(0, -0.1f, 0), 10);
    EXPECT_TRUE(flags & CCT_COLLISION_DOWN);
    if (c.slides) {
      EXPECT_LT(Pos().x, start.x - 0.1);
      EXPECT_LT(Pos().y, start.y - 0.15);
    } else {
      EXPECT_NEAR(Pos().x, start.x, 0.01);
      EXPECT_NEAR(Pos().y, start.y, 0.01);
    }
    // Released so that the next round does not meet two slopes at once.
    PhysX.scene->releaseActor(*slope);
  }
}

TEST_F(CoreTest, CeilingStopsTheRiseAndShortensTheStep) {
  Floor();
  SceneBox(Vec(0, kRest + 0.8f + 0.2f + 0.5f, 0), Vec(5, 0.5f, 5)); // 0.2 above the capsule's top
  Make(VecD(0, kRest, 0));
  UInt flags = Move(Vec(0, 1, 0));
  EXPECT_TRUE(flags & CCT_COLLISION_UP);
  // The rise ends a skin below the ceiling: of the 0.2 gap, 0.18 is used, leaving the centre at
  // 1.0.
  EXPECT_NEAR(Pos().y, kRest + 0.2 - kSkin, 0.005);
  // Walking under it: the lift meets the ceiling, and the down pass lowers
  // the capsule only by what it rose, back to the floor.
  core->setPosition(VecD(0, kRest, 0));
  flags = Move(Vec(0.1f, 0, 0));
  EXPECT_EQ(flags & (CCT_COLLISION_UP | CCT_COLLISION_DOWN), UInt(CCT_COLLISION_UP | CCT_COLLISION_DOWN));
  EXPECT_NEAR(Pos().x, 0.1, 1e-4);
  EXPECT_NEAR(Pos().y, kRest, 0.005);
}

TEST_F(CoreTest, FarFromTheOriginMovesKeepDoublePrecision) {
  SceneBox(Vec(10000, -0.5f, 0), Vec(50, 0.5f, 50));
  Make(VecD(10000, kRest, 0));
  // A thousand tiny moves would add up any rounding to single precision; together they should
  // advance by 1.
  UInt flags = Move(Vec(0.001f, -0.001f, 0), 1000);
  EXPECT_TRUE(flags & CCT_COLLISION_DOWN);
  // Single precision could not even hold one step there (its spacing is ~0.001).
  EXPECT_NEAR(Pos().x, 10000 + 1000 * Dbl(0.001f), 1e-6);
  EXPECT_NEAR(Pos().y, kRest, 0.005);
}

TEST_F(CoreTest, MovesThatAreNothingOrNotFiniteDoNothing) {
  Floor();
  SceneBox(Vec(0.5f, 1, 0), Vec(0.1f, 1, 1)); // a wall right in front
  Make(VecD(0, kRest, 0));
  Flt inf = INFINITY;
  // One bad component cancels the whole move: in (1, inf, 0) the valid x part is not carried out
  // either.
  for (const Vec& d : {Vec(0, 0, 0), Vec(NAN, 0, 0), Vec(1, inf, 0), Vec(0, 0, -inf)}) {
    // A value that no move would leave behind, which shows that the flags are cleared even when
    // nothing happens.
    UInt flags = 123;
    core->move(d, 0xFFFFFFFF, 0.0001f, flags, 1);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(Pos().x, 0);
    EXPECT_EQ(Pos().y, kRest);
  }
  EXPECT_TRUE(spy.hits.empty());
  // Without the utility library a move does nothing either.
  auto* util = PhysX.util;
  PhysX.util = nullptr;
  UInt flags = 123;
  core->move(Vec(0, -1, 0), 0xFFFFFFFF, 0.0001f, flags, 1);
  // The pointer is shared by the whole physics module, so it is put back right after the move.
  PhysX.util = util;
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(Pos().y, kRest);
}

TEST_F(CoreTest, ConvexMeshesAreMetByTheirTrianglesAtTheirPose) {
  Floor();
  // A slab 2 long in x, 2 high, 0.2 thick in z, turned a quarter about y:
  // a wall across x from 0.9 to 1.1. Left unturned it would cut the
  // capsule's start and stop it at once.
  std::vector<Vec> corners;
  // The three low bits of i choose the sign on each axis: i = 5 has bits 0 and 2 set and gives (1,
  // -1, 0.1).
  for (Int i = 0; i < 8; i++) corners.push_back(Vec(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 0.1f : -0.1f));
  NX::NxMat33 quarter;
  // Maps local z to world x and local x to negative world z, so the 0.1 half thickness ends up
  // along x around the wall's centre at 1.
  quarter.M[0][0] = 0, quarter.M[0][2] = 1, quarter.M[2][0] = -1, quarter.M[2][2] = 0;
  NX::NxActor* wall = SceneConvex(corners, Vec(1, 1, 0), quarter);
  ASSERT_NE(wall, nullptr);
  Make(VecD(0, kRest, 0));
  UInt flags = Move(Vec(2, -0.01f, 0));
  EXPECT_TRUE(flags & CCT_COLLISION_SIDES);
  // The capsule stops at 0.9 - 0.3 - 0.02 = 0.58, although the move asked for 2.
  EXPECT_NEAR(Pos().x, 0.9 - kRadius - kSkin, 1e-3);
  ASSERT_FALSE(spy.hits.empty());
  EXPECT_EQ(&spy.hits[0].shape->getActor(), wall);
}

TEST_F(CoreTest, MeshTouchedAtTheStartStopsButAPrimitiveDoesNot) {
  // The floor lies far below the capsule, which reaches down to -0.8, so only the wall can affect
  // the result.
  Floor(-5);
  // A thin wall at x = 0.25 that the capsule (radius 0.3 at x 0) already cuts.
  struct Case {
    bool mesh;
    bool stops;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    NX::NxActor* wall;
    if (c.mesh) {
      std::vector<Vec> v = {Vec(0.25f, -2, -2), Vec(0.25f, 2, -2), Vec(0.25f, 2, 2),
                            Vec(0.25f, -2, -2), Vec(0.25f, 2, 2), Vec(0.25f, -2, 2)};
      wall = SceneMesh(v);
    } else {
      // The box is only 0.002 thick and stands where the mesh does, so the two cases differ in the
      // kind of shape and not in where it is.
      wall = SceneBox(Vec(0.25f, 0, 0), Vec(0.001f, 2, 2));
    }
    ASSERT_NE(wall, nullptr);
    Make(VecD(0, 0, 0));
    UInt flags = Move(Vec(0.1f, 0, 0));
    EXPECT_EQ((flags & CCT_COLLISION_SIDES) != 0, c.stops);
    EXPECT_NEAR(Pos().x, c.stops ? 0 : 0.1, 1e-3);
    // The wall has to go before the next round, which puts the other kind in the same place.
    PhysX.scene->releaseActor(*wall);
  }
}

TEST_F(CoreTest, SideAndDownHitsAreReportedUpHitsAreNot) {
  Floor();
  NX::NxActor* wall = SceneBox(Vec(1, 1, 0), Vec(0.1f, 1, 1));
  SceneBox(Vec(0, kRest + 0.8f + 0.1f + 0.5f, 0), Vec(0.5f, 0.5f, 0.5f)); // a ceiling close above
  Make(VecD(0, kRest, 0));
  // The gap above is 0.1 and the move asks for 0.5, so the ceiling is surely met, yet the spy must
  // stay empty.
  UInt flags = Move(Vec(0, 0.5f, 0));
  EXPECT_TRUE(flags & CCT_COLLISION_UP);
  EXPECT_TRUE(spy.hits.empty());
  core->setPosition(VecD(0.3, kRest, 0));
  flags = Move(Vec(0.5f, -0.01f, 0));
  EXPECT_TRUE(flags & CCT_COLLISION_SIDES);
  ASSERT_FALSE(spy.hits.empty());
  const NxControllerShapeHit& h = spy.hits[0];
  EXPECT_EQ(h.controller, core.get());
  EXPECT_EQ(&h.shape->getActor(), wall);
  EXPECT_NEAR(h.dir.x, 1, 1e-6f);
  // The side part of a move is swept on its own, so the small downward part does not show in the
  // reported direction.
  EXPECT_EQ(h.dir.y, 0);
  // The length is what the side pass asked for, not how far it got: the capsule moves only 0.28,
  // from 0.3 to 0.58.
  EXPECT_NEAR(h.length, 0.5f, 1e-5f);
  EXPECT_NEAR(h.worldNormal.x, -1, 1e-3f);
  EXPECT_NEAR(h.worldPos.x, 0.9, 1e-3);
  // The wall stops the capsule a skin away.
  EXPECT_NEAR(Pos().x, 0.9 - kRadius - kSkin, 1e-3);
}

TEST_F(CoreTest, FilteredShapesAreNotMet) {
  Floor();
  struct Case {
    const char* name;
    NX::NxU32   shapeFlags;
    NX::NxCollisionGroup group;
    // The first two flags say how the wall is taken out of play; met says whether the controller
    // should still run into it.
    bool        disabled, ignored, met;
  } cases[] = {
      {"plain", 0, 0, false, false, true},
      {"trigger", NX::NX_TRIGGER_ON_ENTER, 0, false, false, false},
      {"group not active", 0, 5, false, false, false},
      {"collision off", 0, 0, true, false, false},
      {"ignored pair", 0, 0, false, true, false},
  };
  Vec   anchor(0, 0, 0);
  Actor own;
  // Pair flags are set between two actors, so the controller needs an actor of its own for the
  // ignored pair to apply.
  own.create(Capsule(kRadius, kHeight + 2 * kRadius, Vec(0, 0, 0), Vec(0, 1, 0)), 1, &anchor, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NX::NxActor* wall = SceneBox(Vec(1, 1, 0), Vec(0.1f, 1, 1), false, c.shapeFlags, c.group);
    if (c.disabled) wall->raiseActorFlag(NX::NX_AF_DISABLE_COLLISION);
    if (c.ignored) PhysX.scene->setActorPairFlags(*own.actor, *wall, NX::NX_IGNORE_PAIR);
    Make(VecD(0, kRest, 0), CLIMB_CONSTRAINED, own.actor);
    UInt flags = 0;
    // The mask has every group but 5 switched on, which is what hides the wall in the group case.
    core->move(Vec(2, 0, 0), ~(1u << 5), 0.0001f, flags, 1);
    EXPECT_EQ((flags & CCT_COLLISION_SIDES) != 0, c.met);
    // An unmet wall must not shorten the move at all, so the capsule covers the full 2 units.
    EXPECT_NEAR(Pos().x, c.met ? 0.9 - kRadius - kSkin : 2, 1e-3);
    PhysX.scene->releaseActor(*wall);
  }
  core.reset();
  own.del();
}

TEST_F(CoreTest, CacheKeepsStaticGeometryUntilTheSceneChangesButRefreshesDynamics) {
  Floor();
  Make(VecD(0, kRest, 0));
  Move(Vec(1.5f, -0.01f, 0)); // the cache now spans x from about -0.8 to 2.3
  BoxD cached = core->sweeper->cachedBox;
  // Both ends are checked so that the walls added below, at x = 0.5 and -0.5, are certain to lie
  // inside the cached box.
  EXPECT_LT(cached.min.x, -0.5);
  EXPECT_GT(cached.max.x, 2);
  core->setPosition(VecD(0, kRest, 0));
  // New walls inside the cached box, one static and one dynamic.
  NX::NxActor* fixed = SceneBox(Vec(0.5f, kRest, 0), Vec(0.05f, 0.2f, 0.5f));
  // The capsule's side would reach 0.3 + 0.4 = 0.7, past the wall's near face at 0.45, so it would
  // be stopped if the wall were known.
  UInt flags = Move(Vec(0.4f, 0, 0));
  EXPECT_EQ(core->sweeper->cachedBox.min.x, cached.min.x) << "the cache was kept";
  EXPECT_FALSE(flags & CCT_COLLISION_SIDES) << "the static wall is not in the cache yet";
  core->setPosition(VecD(0, kRest, 0));
  NX::NxActor* moving = SceneBox(Vec(-0.5f, kRest, 0), Vec(0.05f, 0.2f, 0.5f), true);
  flags = Move(Vec(-0.4f, 0, 0));
  EXPECT_TRUE(flags & CCT_COLLISION_SIDES) << "dynamic geometry is gathered at each move";
  // Static geometry added inside the cached box goes unnoticed until this call; the next move then
  // gathers it again.
  core->reportSceneChanged();
  core->setPosition(VecD(0, kRest, 0));
  flags = Move(Vec(0.4f, 0, 0));
  EXPECT_TRUE(flags & CCT_COLLISION_SIDES) << "gathered anew after the scene changed";
  PhysX.scene->releaseActor(*fixed);
  PhysX.scene->releaseActor(*moving);
}

TEST_F(CoreTest, StaticActorDeletedLeavesEveryCache) {
  Floor();
  Actor wall;
  wall.create(MV::Box(Vec(0.9f, 0, -2), Vec(1.1f, 2, 2)), 0); // static
  ASSERT_FALSE(wall.actor->isDynamic());
  // High above the floor and clear of the wall, which ends at y = 2, so this controller's cache
  // has nothing to do with the deleted actor.
  Make(VecD(0, 5, 0));
  Move(Vec(0, -0.01f, 0));
  // Moving the pointer out leaves core empty, so the next Make builds a second controller while
  // this one stays alive.
  std::unique_ptr<CapsuleController> other = std::move(core); // idle from now on, its cache filled
  // A filled box has min no greater than max; the check after the deletion looks for the reverse,
  // which marks an empty cache.
  ASSERT_LE(other->sweeper->cachedBox.min.x, other->sweeper->cachedBox.max.x);
  Make(VecD(0, kRest, 0));
  Move(Vec(0.1f, -0.01f, 0)); // gathers the wall into the cache
  core->setPosition(VecD(0, kRest, 0));
  ASSERT_TRUE(Move(Vec(0.8f, 0, 0)) & CCT_COLLISION_SIDES);
  spy.hits.clear();
  BoxD         kept = core->sweeper->cachedBox;
  // Kept only to compare addresses. Once the wall is deleted this pointer must not be followed.
  NX::NxShape* gone = wall.actor->getShapes()[0];
  wall.del();
  EXPECT_GT(other->sweeper->cachedBox.min.x, other->sweeper->cachedBox.max.x) << "an idle controller's cache too";
  core->setPosition(VecD(0, kRest, 0));
  // The move passes through x = 0.58, where the wall would have stopped the capsule.
  UInt flags = Move(Vec(1, 0, 0)); // within the box cached before
  EXPECT_FALSE(flags & CCT_COLLISION_SIDES) << "no wall left to meet";
  for (const NxControllerShapeHit& h : spy.hits) EXPECT_NE(h.shape, gone) << "a hit on the freed shape";
  EXPECT_NEAR(Pos().x, 1, 1e-4);
  // The old box covered the whole move, from the start at 0 to the capsule's far side at 1.32, so
  // leaving the box cannot be what caused a new gathering.
  EXPECT_LT(kept.min.x, 0.0);
  EXPECT_GT(kept.max.x, 1.0 + kRadius + kSkin);
  // Dynamic actors are gathered anew at every move; their going keeps the static cache.
  Actor box;
  box.create(MV::Box(Vec(4.8f, 2.8f, -0.2f), Vec(5.2f, 3.2f, 0.2f)), 1);
  kept = core->sweeper->cachedBox;
  // Unlike the wall, this actor has density 1 and is dynamic, so deleting it must leave the cached
  // box unchanged.
  box.del();
  EXPECT_EQ(core->sweeper->cachedBox.min.x, kept.min.x);
}

TEST_F(CoreTest, SlideTargetFollowsTheSurface) {
  VecD current(1, 1, 1), target(1, 1, 3); // 2 ahead
  Vec  wall(0, 0, -1);
  Flt  s = std::sqrt(0.5f);
  struct Case {
    Vec  dir;
    Bool normalize;
    VecD want;
  } cases[] = {
      {Vec(0, 0, 1), false, VecD(1, 1, 1)},               // straight in: stays
      {Vec(s, 0, s), false, VecD(1 + 2 * s, 1, 1)},       // the tangent part only
      {Vec(s, 0, s), true, VecD(3, 1, 1)},                // the tangent, whole length
  };
  for (const Case& c : cases) {
    // The two numbers weigh the normal and the tangent part of the reflected motion. For the
    // slanted case the tangent is (0.707, 0, 0); times the distance 2 it gives x = 2.414, or x = 3
    // once it is normalized.
    VecD t = SlideTarget(target, current, c.dir, wall, 0, 1, c.normalize);
    EXPECT_NEAR(t.x, c.want.x, 1e-6);
    EXPECT_NEAR(t.y, c.want.y, 1e-6);
    EXPECT_NEAR(t.z, c.want.z, 1e-6);
  }
  // The normal part, when asked: reflected back off the wall.
  VecD t = SlideTarget(target, current, Vec(0, 0, 1), wall, 1, 0, false);
  EXPECT_NEAR(t.z, -1, 1e-6);
}

TEST_F(CoreTest, SmoothingFiltersTheUpCoordinateAndNegativeOnlyAsks) {
  Make(VecD(0, 10, 0));
  UInt flags;
  core->move(Vec(0, -1, 0), 0xFFFFFFFF, 0.0001f, flags, 0.25f);
  EXPECT_NEAR(Pos().y, 9, 1e-6);
  // The factor is the share of the new height: 0.75 * 10 + 0.25 * 9 = 9.75, while the true
  // position is already at 9.
  EXPECT_NEAR(core->getFilteredPosition().y, 0.75 * 10 + 0.25 * 9, 1e-6);
  // A negative factor runs the move as a query, which leaves the position where it was.
  core->move(Vec(1, 0, 0), 0xFFFFFFFF, 0.0001f, flags, -1);
  EXPECT_NEAR(Pos().x, 0, 1e-9) << "only asked";
}
} // namespace kcontroller_core_test
