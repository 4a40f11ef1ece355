/*
 * Exercises how `Actor::createTry` and `Actor::create` turn a shape or an `ActorShapes` list into
 * an actor in the physics scene. The tests build an actor, then read back its frame, mass and
 * shapes through the wrapper and through the runtime actor under it. `createTry` reports refusal
 * by its return value, while `create` ends the program with a report, so those calls run inside
 * `EXPECT_EXIT`. An `Actor` can be created again, which replaces what it held, and several tests
 * rely on this. The world must exist before a shape can become an actor; the fixture creates it
 * for all tests but the last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/app.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/world_fixture.h"

namespace actor_create_test {
using namespace PhysicsTest;

// The base `SetUp` has to run before the world is created. A failed assertion here makes gtest
// skip the test body, so the tests can use `Physics` without checking it again.
class ActorCreateTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  }
  // `i` is not checked and must be below `getNbShapes()`. Fetch the reference again after each
  // `createTry`, because the actor it came from is replaced.
  static NX::NxShape& ShapeOf(const Actor& a, Int i) { return *a.actor->getShapes()[i]; }
};
// Adds no world to the base fixture, which is the whole difference from `ActorCreateTest`.
class ActorWithoutWorldTest : public WorldTest {};

// The tolerance is absolute and applies to each component by itself, so tests on sizes as small as
// 0.02 pass a tighter one.
void ExpectVecNear(const Vec& got, const Vec& want, Flt eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}
Vec LocalPos(const NX::NxShape& s) { return VecFromNxVec3(s.getLocalPose().t); }
// A column of the local rotation is one of the shape's own axes seen in the actor's frame: 0 for
// X, 1 for Y.
Vec LocalAxis(const NX::NxShape& s, int axis) { return VecFromNxVec3(s.getLocalPose().M.column(axis)); }

// A given centre becomes the actor's position and the shape takes up the difference: (2, 3, 4) -
// (1, 0, 0) = (1, 3, 4). Without one the actor sits at the box's centre and the local offset is
// zero.
TEST_F(ActorCreateTest, BoxSitsAtItsOriginWithTheShapeAtItsCentre) {
  const MV::Box box(Vec(1, 1, 1), Vec(3, 5, 7)); // centre (2, 3, 4)
  const Vec o(1, 0, 0);
  Actor a;
  ASSERT_TRUE(a.createTry(box, 1, &o));
  ExpectVecNear(a.pos(), o);
  ExpectVecNear(LocalPos(ShapeOf(a, 0)), Vec(1, 3, 4));
  ExpectVecNear(a.shape(false).pos(), Vec(2, 3, 4));
  ASSERT_TRUE(a.createTry(box, 1));
  ExpectVecNear(a.pos(), Vec(2, 3, 4));
  ExpectVecNear(LocalPos(ShapeOf(a, 0)), Vec(0, 0, 0));
}

TEST_F(ActorCreateTest, DensityAndKinematicChooseTheBody) {
  const MV::Box box(Vec(0, 0, 0), Vec(1, 2, 3));
  // The box has a volume of 1 × 2 × 3 = 6, so density 2 gives mass 12. Density 0 makes a static
  // actor unless it is kinematic; then it counts as 1, giving mass 6.
  struct Case {
    const char* name;
    Flt         density;
    Bool        kinematic, dynamic;
    Flt         mass;
  } cases[] = {
      {"static", 0, false, false, 0},
      {"dynamic", 2, false, true, 12},
      {"kinematic without density", 0, true, true, 6},
      {"kinematic", 2, true, true, 12},
  };
  for (const Case& c : cases) {
    Actor a;
    ASSERT_TRUE(a.createTry(box, c.density, nullptr, c.kinematic)) << c.name;
    EXPECT_EQ(a.actor->isDynamic(), c.dynamic) << c.name;
    EXPECT_EQ(a.kinematic(), c.kinematic) << c.name;
    EXPECT_NEAR(a.mass(), c.mass, 1e-4f) << c.name;
    ExpectVecNear(a.pos(), Vec(0.5f, 1, 1.5f));
  }
}

TEST_F(ActorCreateTest, KinematicListCountsWeightlessShapesAsDensityOne) {
  ActorShapes shapes;
  shapes.add(MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 0).add(MV::Box(Vec(2, 0, 0), Vec(3, 1, 1)), 3);
  Actor a;
  // Both the call's density and the first shape's density are 0 and each counts as 1: 1 × 1 + 1 ×
  // 3 = 4.
  ASSERT_TRUE(a.createTry(shapes, 0, true));
  EXPECT_NEAR(a.mass(), 1 + 3, 1e-4f);
  // Only for that call: the list still holds a weightless shape.
  Actor b;
  ActorShapes weightless;
  weightless.add(MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 0);
  // The kinematic call comes first on the same list, so a substituted density left behind in the
  // list would let the next call succeed.
  ASSERT_TRUE(b.createTry(weightless, 0, true));
  EXPECT_FALSE(b.createTry(weightless, 1, false)); // a dynamic actor without mass
}

// The minimum applies to half extents and radii: the flat box's half height of 0.005 becomes 0.02.
// A capsule is given by its total height but stored by the straight part between its caps, so 3
// with radius 0.5 is stored as 2. The short one gives up radius to keep its total: 2 × 0.745 +
// 0.01 = 1.5. The thin one has its radius raised first, leaving 1 - 2 × 0.02 = 0.96.
TEST_F(ActorCreateTest, SizesAreKeptAboveFourSkinWidths) {
  struct Case {
    const char* name;
    Shape       shape;
    Vec         dims;           // box half extents
    Flt         radius, height; // sphere and capsule
  } cases[] = {
      {"zero box", Shape(MV::Box(Vec(1, 1, 1))), Vec(0.02f, 0.02f, 0.02f), 0, 0},
      {"flat box", Shape(MV::Box(Vec(0, 0, 0), Vec(2, 0.01f, 4))), Vec(1, 0.02f, 2), 0, 0},
      {"point ball", Shape(Ball(0, Vec(0, 0, 0))), Vec(), 0.02f, 0},
      {"ball", Shape(Ball(0.3f, Vec(0, 0, 0))), Vec(), 0.3f, 0},
      {"short capsule", Shape(Capsule(1, 1.5f, Vec(0, 0, 0), Vec(0, 1, 0))), Vec(), 0.745f, 0.01f},
      {"thin capsule", Shape(Capsule(0.001f, 1, Vec(0, 0, 0), Vec(0, 1, 0))), Vec(), 0.02f, 0.96f},
      {"capsule", Shape(Capsule(0.5f, 3, Vec(0, 0, 0), Vec(0, 1, 0))), Vec(), 0.5f, 2},
  };
  for (const Case& c : cases) {
    ActorShapes shapes;
    shapes.add(c.shape);
    Actor a;
    ASSERT_TRUE(a.createTry(shapes)) << c.name;
    NX::NxShape& s = ShapeOf(a, 0);
    // The shape type the runtime reports decides which columns of the row apply; the others are
    // fillers.
    switch (s.getType()) {
      case NX::NX_SHAPE_BOX: ExpectVecNear(VecFromNxVec3(s.getDimensions()), c.dims, 1e-6f); break;
      case NX::NX_SHAPE_SPHERE: EXPECT_NEAR(s.getRadius(), c.radius, 1e-6f) << c.name; break;
      case NX::NX_SHAPE_CAPSULE:
        EXPECT_NEAR(s.getRadius(), c.radius, 1e-6f) << c.name;
        EXPECT_NEAR(s.getHeight(), c.height, 1e-5f) << c.name;
        break;
      default: ADD_FAILURE() << c.name;
    }
  }
}

TEST_F(ActorCreateTest, CapsuleAndOrientedBoxKeepTheirOrientation) {
  Actor a;
  ASSERT_TRUE(a.createTry(Capsule(0.5f, 3, Vec(0, 0, 0), Vec(1, 0, 0))));
  // The runtime capsule runs along its local Y, so that column must match the requested direction.
  ExpectVecNear(LocalAxis(ShapeOf(a, 0), 1), Vec(1, 0, 0));
  ASSERT_TRUE(a.createTry(Capsule(0.5f, 3, Vec(0, 0, 0), Vec(0, 1, 0))));
  ExpectVecNear(LocalAxis(ShapeOf(a, 0), 0), Vec(1, 0, 0)); // straight up: no turn at all
  Matrix m;
  m.setRotateZ(PI / 2);
  m.pos = Vec(5, 0, 0);
  const OBox obox(MV::Box(Vec(0, 0, 0), Vec(2, 1, 1)), m); // centre (1, .5, .5) turned: (4.5, 1, .5)
  const Vec  o(5, 0, 0);
  ASSERT_TRUE(a.createTry(obox, 1, &o));
  ExpectVecNear(a.pos(), o);
  // The shape's offset is its turned centre less the actor's origin: (4.5, 1, 0.5) - (5, 0, 0).
  ExpectVecNear(LocalPos(ShapeOf(a, 0)), Vec(-0.5f, 1, 0.5f));
  ExpectVecNear(LocalAxis(ShapeOf(a, 0), 0), m.x);
  // Half extents stay in the box's own frame, so the turn does not swap them.
  ExpectVecNear(VecFromNxVec3(ShapeOf(a, 0).getDimensions()), Vec(1, 0.5f, 0.5f));
}

TEST_F(ActorCreateTest, TubeIsFourTurnedBoxesOfAQuarterDensity) {
  const Tube tube(1, 2, Vec(3, 4, 5), Vec(1, 0, 0));
  Actor a;
  ASSERT_TRUE(a.createTry(tube, 2));
  ASSERT_EQ(a.actor->getNbShapes(), 4u);
  ExpectVecNear(a.pos(), tube.pos);
  // Half the side of a square inscribed in a circle of radius 1, so the box corners lie on the
  // tube's surface.
  const Flt b = std::sqrt(2.0f) / 2;
  for (Int i = 0; i < 4; i++) {
    NX::NxShape& s = ShapeOf(a, i);
    ASSERT_EQ(s.getType(), NX::NX_SHAPE_BOX);
    ExpectVecNear(VecFromNxVec3(s.getDimensions()), Vec(b, 1, b));
    ExpectVecNear(LocalPos(s), Vec(0, 0, 0));
    ExpectVecNear(LocalAxis(s, 1), tube.up); // the box's height along the axis
    // Neighbours are 22.5° apart. A square looks the same after 90°, so four such steps spread the
    // corners evenly round the tube.
    if (i) {
      EXPECT_NEAR(Dot(LocalAxis(s, 0), LocalAxis(ShapeOf(a, i - 1), 0)), std::cos(PI / 8), 1e-5f) << i;
    }
  }
  // First to last must be 67.5°. Neighbour checks alone would also accept turns that go back and
  // forth.
  EXPECT_NEAR(Dot(LocalAxis(ShapeOf(a, 3), 0), LocalAxis(ShapeOf(a, 0), 0)), std::cos(3 * PI / 8), 1e-5f);
  // Each box: (2b)² × 2 = 4 m³ at a quarter of density 2.
  EXPECT_NEAR(a.mass(), 4 * 4 * 0.5f, 1e-3f);
  ExpectVecNear(a.massCenterW(), tube.pos);
}

TEST_F(ActorCreateTest, ListActorKeepsItsFrameApartFromTheMassFrame) {
  ActorShapes shapes;
  shapes.add(MV::Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f)), 1).add(MV::Box(Vec(1.5f, -0.5f, -0.5f), Vec(2.5f, 0.5f, 0.5f)), 3);
  shapes.add(Plane(Vec(0, 0, 0), Vec(0, 1, 0))); // a plane on a dynamic actor is refused
  Actor a;
  // The whole list is refused because of one shape, and the actor stays empty, without the two
  // boxes.
  EXPECT_FALSE(a.createTry(shapes, 1));
  EXPECT_FALSE(a.is());

  ActorShapes boxes;
  boxes.add(MV::Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f)), 1).add(MV::Box(Vec(1.5f, -0.5f, -0.5f), Vec(2.5f, 0.5f, 0.5f)), 3);
  ASSERT_TRUE(a.createTry(boxes, 1));
  EXPECT_NEAR(a.mass(), 4, 1e-4f);
  ExpectVecNear(a.pos(), Vec(0, 0, 0));
  // Unit cubes of mass 1 at x = 0 and mass 3 at x = 2 balance at (0 × 1 + 2 × 3) / 4 = 1.5, while
  // the actor's own frame stays at the origin.
  ExpectVecNear(a.massCenterL(), Vec(1.5f, 0, 0));
  ExpectVecNear(LocalPos(ShapeOf(a, 1)), Vec(2, 0, 0));
  // Setting the position moves the actor's frame, not its mass centre, so both the mass centre and
  // the shapes shift by the same 10.
  a.pos(Vec(0, 10, 0));
  ExpectVecNear(a.massCenterW(), Vec(1.5f, 10, 0));
  ExpectVecNear(VecFromNxVec3(ShapeOf(a, 1).getGlobalPose().t), Vec(2, 10, 0));
}

TEST_F(ActorCreateTest, ShapeFormsByType) {
  struct Case {
    const char* name;
    Shape       shape;
    // `ok` and `shapes` are separate because an empty shape succeeds and still yields no actor.
    Bool        ok;
    UInt        shapes; // 0: an empty actor
  } cases[] = {
      {"none", Shape(), true, 0},
      {"box", Shape(MV::Box(1, 1, 1, Vec(0, 0, 0))), true, 1},
      {"ball", Shape(Ball(1, Vec(0, 0, 0))), true, 1},
      {"tube", Shape(Tube(1, 1, Vec(0, 0, 0), Vec(0, 1, 0))), true, 4},
      {"plane", Shape(Plane(Vec(0, 0, 0), Vec(0, 1, 0))), true, 1},
      {"point", Shape(Vec(1, 2, 3)), false, 0},
      {"torus", Shape(Torus(1, 0.2f, Vec(0, 0, 0), Vec(0, 1, 0))), false, 0},
  };
  for (const Case& c : cases) {
    Actor a;
    // Starting from a live actor shows that refused and empty forms drop the old one too; the
    // scene count below would expose a leftover.
    ASSERT_TRUE(a.createTry(MV::Box(1, 1, 1, Vec(0, 0, 0)))); // replaced by every form
    EXPECT_EQ(a.createTry(c.shape, 1), c.ok) << c.name;
    EXPECT_EQ(a.is() ? a.actor->getNbShapes() : 0u, c.shapes) << c.name;
    EXPECT_EQ(PhysX.scene->getNbActors(), c.shapes ? 1u : 0u) << c.name;
    ActorShapes list;
    list.add(c.shape, 1);
    EXPECT_EQ(UInt(list.shapes()), c.ok ? c.shapes : 0u) << c.name;
  }
  Actor plane;
  // A plane by itself becomes a static actor, unlike a plane in a list given a density, which is
  // refused.
  ASSERT_TRUE(plane.createTry(Plane(Vec(0, 1, 0), Vec(0, 1, 0))));
  EXPECT_FALSE(plane.actor->isDynamic());
}

TEST_F(ActorCreateTest, EmptyListGivesAnEmptyActor) {
  Actor a;
  ASSERT_TRUE(a.createTry(MV::Box(1, 1, 1, Vec(0, 0, 0))));
  ActorShapes none;
  // Success here means the old actor is gone and nothing took its place, so callers must test
  // `is()` before using `actor`.
  EXPECT_TRUE(a.createTry(none, 1, true));
  EXPECT_FALSE(a.is());
  EXPECT_EQ(PhysX.scene->getNbActors(), 0u);
}

TEST_F(ActorCreateTest, DeleteAfterTheWorldWentDropsTheHandleOnly) {
  Actor a;
  ASSERT_TRUE(a.createTry(MV::Box(1, 1, 1, Vec(0, 0, 0))));
  Physics.del();
  // Clears what tearing down the world logged, so that only calls made by `a.del()` are counted.
  NX::Log().clear();
  a.del();
  EXPECT_FALSE(a.is());
  EXPECT_TRUE(Calls("NxScene::releaseActor").empty());
}

TEST_F(ActorCreateTest, RefusedActorEndsWithTheCallItsArgumentsAndTheShapeCount) {
  // This plane accounts for the 1 in "Actor Shapes: 1 / 65536" in the reports below; the refused
  // shapes do not add to it.
  Actor ground;
  ASSERT_TRUE(ground.createTry(Plane(Vec(0, 0, 0), Vec(0, 1, 0))));
  // The statement runs in a child process, so the exit hook and the forced failure don't reach
  // this process, and each block sets its own. The null centre gets no line in the report.
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        NX::Harness::FailNth("createActor");
        Actor a;
        a.create(MV::Box(Vec(0, 0, 0), Vec(1, 2, 3)), 2, nullptr, true);
      },
      testing::ExitedWithCode(255),
      WholeText("Can't create actor:\nActor::create(Box &box, Flt density, Vec *center, Bool kinematic);\n"
                "box = Min: 0.000, 0.000, 0.000, Max: 1.000, 2.000, 3.000\ndensity = 2.000\nkinematic = 1\n"
                "Actor Shapes: 1 / 65536"));
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        ActorShapes shapes;
        shapes.add(Ball(1, Vec(0, 0, 0)), 0); // no mass for a dynamic actor
        Actor a;
        a.create(shapes, 0.5f, false);
      },
      testing::ExitedWithCode(255),
      WholeText("Can't create actor:\nActor::create(ActorShapes &shapes, Flt density, Bool kinematic);\n"
                "density = 0.500\nkinematic = 0\nActor Shapes: 1 / 65536"));
  // No forced failure is needed, since a point has no actor form.
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        Actor a;
        a.create(Shape(Vec(1, 2, 3)), 1, nullptr, false);
      },
      testing::ExitedWithCode(255),
      WholeText("Can't create actor:\nActor::create(Shape &shape, Flt density, Vec *center, Bool kinematic);\n"
                "shape = Point(1.000, 2.000, 3.000)\ndensity = 1.000\nkinematic = 0\nActor Shapes: 1 / 65536"));
}

// Empty inputs need nothing from the runtime and so succeed. For a real shape `create` reports the
// missing world instead of the usual argument list.
TEST_F(ActorWithoutWorldTest, OnlyEmptyInputsSucceedWithoutAWorld) {
  Actor a;
  ActorShapes none;
  EXPECT_TRUE(a.createTry(none));
  EXPECT_TRUE(a.createTry(Shape()));
  EXPECT_FALSE(a.createTry(MV::Box(1, 1, 1, Vec(0, 0, 0))));
  EXPECT_FALSE(a.createTry(Plane(Vec(0, 0, 0), Vec(0, 1, 0))));
  EXPECT_FALSE(a.is());
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        a.create(Ball(1, Vec(0, 0, 0)));
      },
      testing::ExitedWithCode(255), WholeText("Attempting to create an actor without creating Physics first."));
}
} // namespace actor_create_test
