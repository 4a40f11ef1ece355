// Actors made from physical parts and bodies: shapes, shared meshes and the
// report that ends the program when the runtime refuses a mesh.
#include <gtest/gtest.h>

#include <string>

#include "base/app.h"
#include "mesh/mesh_base.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "physics/world_fixture.h"
#include "platform/physx/nx_mesh.h"

namespace actor_part_test {
using namespace PhysicsTest;

class ActorPartTest : public LiveWorldTest {
 protected:
  // The hull of a 2 m cube whose centre is (2, 2, 2), density 1.
  static void Convex(PhysPart& part) {
    MeshBase cube;
    cube.create(MV::Box(Vec(1, 1, 1), Vec(3, 3, 3)));
    ASSERT_TRUE(part.createConvexTry(cube, 1));
    ASSERT_EQ(part.type(), PHYS_CONVEX);
  }
  // A static 4 m square of two triangles at height 0.
  static void Floor(PhysPart& part) {
    MeshBase quad;
    quad.create(4, 0, 2, 0);
    const Vec corners[] = {Vec(-2, 0, -2), Vec(2, 0, -2), Vec(2, 0, 2), Vec(-2, 0, 2)};
    for (Int i = 0; i < 4; i++) quad.vtx.pos(i) = corners[i];
    quad.tri.ind(0) = VecI(0, 2, 1);
    quad.tri.ind(1) = VecI(0, 3, 2);
    ASSERT_TRUE(part.createMeshTry(quad));
    ASSERT_EQ(part.type(), PHYS_MESH);
  }
  static NX::NxShape& ShapeOf(const Actor& a, Int i) { return *a.actor->getShapes()[i]; }
};

void ExpectVecNear(const Vec& got, const Vec& want, Flt eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(ActorPartTest, ConvexPartKeepsTheActorFrameApartFromItsMassFrame) {
  PhysPart part;
  Convex(part);
  Actor a;
  ASSERT_TRUE(a.createTry(part, 2));
  ASSERT_EQ(ShapeOf(a, 0).getType(), NX::NX_SHAPE_CONVEX);
  EXPECT_NEAR(a.mass(), 2 * 8, 1e-3f); // density × the hull's own volume
  ExpectVecNear(a.pos(), Vec(0, 0, 0));
  ExpectVecNear(a.massCenterL(), Vec(2, 2, 2));
  // A cube's inertia about its centre: m (2² + 2²) / 12 about every axis, so no spin from a push through it.
  a.addImpulse(Vec(0, 0, 16), Vec(2, 2, 2));
  ExpectVecNear(a.vel(), Vec(0, 0, 1));
  ExpectVecNear(a.angVel(), Vec(0, 0, 0));
  a.addImpulse(Vec(0, 0, 16), Vec(3, 2, 2)); // 1 m off the centre along x
  ExpectVecNear(a.angVel(), Vec(0, -16 / (16 * 8.0f / 12), 0));

  // At scale 2 the hull has 8 times the volume.
  ASSERT_TRUE(a.createTry(part, 2, 2));
  EXPECT_NEAR(a.mass(), 2 * 64, 1e-2f);
  ExpectVecNear(a.massCenterL(), Vec(4, 4, 4));
}

TEST_F(ActorPartTest, ShapePartKeepsItsOffsetAndScales) {
  PhysPart part(Ball(1, Vec(1, 0, 0)), 3);
  Actor a;
  ASSERT_TRUE(a.createTry(part, 2, 2));
  ExpectVecNear(a.pos(), Vec(0, 0, 0));
  ASSERT_EQ(ShapeOf(a, 0).getType(), NX::NX_SHAPE_SPHERE);
  EXPECT_NEAR(ShapeOf(a, 0).getRadius(), 2, 1e-5f);
  ExpectVecNear(VecFromNxVec3(ShapeOf(a, 0).getLocalPose().t), Vec(2, 0, 0));
  EXPECT_NEAR(a.mass(), 2 * 3 * (4.0f / 3 * PI * 8), 1e-2f);
  ASSERT_TRUE(a.createTry(part, 1, 1.00001f)); // scale 1 within tolerance: the shape as it is
  EXPECT_NEAR(ShapeOf(a, 0).getRadius(), 1, 1e-6f);
}

TEST_F(ActorPartTest, MeshStaysWhileAnActorUsesIt) {
  PhysPart part;
  Convex(part);
  PhysMesh* mesh = part.physMesh;
  const Int before = PhysMeshes.elms();
  Actor a, b;
  ASSERT_TRUE(a.createTry(part));
  ASSERT_TRUE(b.createTry(part));
  EXPECT_EQ(mesh->refs, 3);
  ASSERT_EQ(a.meshes.elms(), 1);
  EXPECT_EQ(a.meshes[0], mesh);
  part.del();
  EXPECT_EQ(mesh->refs, 2);
  EXPECT_EQ(PhysMeshes.elms(), before);
  a.del();
  EXPECT_EQ(a.meshes.elms(), 0);
  Frame(); // b still collides with its hull
  EXPECT_EQ(ShapeOf(b, 0).getType(), NX::NX_SHAPE_CONVEX);
  b.del();
  EXPECT_EQ(PhysMeshes.elms(), before - 1);
}

TEST_F(ActorPartTest, TriangleMeshPartIsStaticOrKinematic) {
  PhysPart part;
  Floor(part);
  EXPECT_EQ(part.density, 0);
  Actor floor, kinematic, dynamic;
  ASSERT_TRUE(floor.createTry(part, 5));
  EXPECT_FALSE(floor.actor->isDynamic());
  EXPECT_EQ(ShapeOf(floor, 0).getType(), NX::NX_SHAPE_MESH);
  ASSERT_TRUE(kinematic.createTry(part, 1, 1, true));
  EXPECT_TRUE(kinematic.kinematic());
  part.density = 1; // a moving triangle mesh: the runtime refuses it
  EXPECT_FALSE(dynamic.createTry(part));
  EXPECT_FALSE(dynamic.is());
  EXPECT_EQ(dynamic.meshes.elms(), 0);
  EXPECT_EQ(part.physMesh->refs, 3);

  // A ball dropped on the floor stays on it.
  Actor ball;
  ASSERT_TRUE(ball.createTry(Ball(0.25f, Vec(0, 1, 0))));
  for (Int i = 0; i < 120; i++) Frame();
  EXPECT_NEAR(ball.pos().y, 0.25f, 0.05f);
}

TEST_F(ActorPartTest, BodiesOfNoOneAndSeveralParts) {
  PhysBody body;
  Actor    a;
  ASSERT_TRUE(a.createTry(MV::Box(1, 1, 1, Vec(0, 0, 0))));
  EXPECT_TRUE(a.createTry(body)); // no part: an empty actor
  EXPECT_FALSE(a.is());

  body.density = 2;
  body.parts.New().create(MV::Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f)), 1.5f);
  ASSERT_TRUE(a.createTry(body, 2));
  EXPECT_EQ(a.actor->getNbShapes(), 1u);
  EXPECT_NEAR(a.mass(), 2 * 2 * 1.5f, 1e-4f);

  Convex(body.parts.New());
  PhysMesh* mesh = body.parts[1].physMesh;
  ASSERT_TRUE(a.createTry(body, 1));
  ASSERT_EQ(a.actor->getNbShapes(), 2u);
  EXPECT_EQ(ShapeOf(a, 1).getType(), NX::NX_SHAPE_CONVEX);
  EXPECT_NEAR(a.mass(), 2 * (1.5f + 8), 1e-3f);
  // Centre of mass between the cube at 0 (3 kg) and the hull at (2, 2, 2) (16 kg).
  ExpectVecNear(a.massCenterL(), Vec(2, 2, 2) * (16.0f / 19));
  EXPECT_EQ(mesh->refs, 2); // the part's and the actor's; the list's went with it
  body.del();
  EXPECT_EQ(mesh->refs, 1);
  a.del();
}

TEST_F(ActorPartTest, ShapeListHoldsTheMeshesItWasGiven) {
  PhysPart convex, empty;
  Convex(convex);
  PhysMesh* mesh = convex.physMesh;
  {
    ActorShapes shapes;
    shapes.add(convex, 1).add(empty, 1).add(convex, 2);
    EXPECT_EQ(shapes.shapes(), 2);
    EXPECT_EQ(mesh->refs, 3);
    EXPECT_EQ(mesh->scaled.elms(), 1); // cooked once for scale 2
  }
  EXPECT_EQ(mesh->refs, 1);
}

TEST_F(ActorPartTest, RefusedMeshEndsWithTheMeshReport) {
  PhysPart part;
  Floor(part);
  ASSERT_TRUE(part.adjustStorage(true, false, true)); // universal and Bullet forms, no cooked stream
  part.density = 1;
  PhysBody body;
  body.parts.New().create(Ball(1, Vec(0, 0, 0)), 1);
  body.parts.New() = part;
  // The copy in the body cooked its own stream from the universal mesh.
  auto report = [](const char* physx) {
    return std::string("Can't create actor from PHYS_MESH physical body.\nPhysics Library Used: PhysX\n"
                       "Universal Mesh Available: Yes\nPhysX Mesh Available: ") +
           physx +
           "\nBullet Mesh Available: Yes\nPhysBody file: \"\"\nPhysBody file is unknown, perhaps it belongs to "
           "world heightmap, in that case make sure you have selected the right storage for your heightmaps before "
           "building the world.\nActor Shapes: 0 / 65536";
  };
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        Actor a;
        a.create(part);
      },
      testing::ExitedWithCode(255), WholeText(report("No")));
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        Actor a;
        a.create(body, 1, 1, false);
      },
      testing::ExitedWithCode(255), WholeText(report("Yes")));
  // Without mesh parts the generic texts, with the odd argument list of the part form.
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        NX::Harness::FailNth("createActor");
        PhysPart ball(Ball(1, Vec(0, 0, 0)), 1);
        Actor    a;
        a.create(ball, 0.5f, 2, true);
      },
      testing::ExitedWithCode(255),
      WholeText("Can't create actor:\nActor::create(PhysPart &part, Flt density, Flt scale, Vec *center,Bool "
                 "kinematic);\ndensity = 0.500\nscale = 2.000\nkinematic = 1\nActor Shapes: 0 / 65536"));
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        NX::Harness::FailNth("createActor");
        PhysBody balls;
        balls.parts.New().create(Ball(1, Vec(0, 0, 0)), 1);
        balls.parts.New().create(Ball(1, Vec(3, 0, 0)), 1);
        Actor a;
        a.create(balls);
      },
      testing::ExitedWithCode(255),
      WholeText("Can't create actor:\nActor::create(PhysBody &phys, Flt density, Flt scale, Bool kinematic);\n"
                 "density = 1.000\nscale = 1.000\nkinematic = 0\nphys = \"\"\nActor Shapes: 0 / 65536"));
}
} // namespace actor_part_test
