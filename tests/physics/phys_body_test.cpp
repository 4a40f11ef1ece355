// Physical parts and bodies: creation, measures, boxes, transforms and
// groups made from mesh levels.
#include <gtest/gtest.h>

#include "math/ball.h"
#include "math/box.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "graphics/vtx_ind_buf.h"
#include "testing/mesh_fixtures.h"
#include "testing/stand_in_display.h"
#include "world_fixture.h"

namespace phys_body_test {
using namespace MV;
using namespace PhysicsTest;

using PhysBodyTest = LiveWorldTest;

// Returned by value, so a test can transform or cook its cube without touching another's. The cube
// spans 0 to 1 on each axis, and the box checks further down rest on that.
MeshBase QuadCube() {
  MeshBase m;
  MVTest::MeshQuadCube(m);
  return m;
}

// One part is taken through the kinds in turn, so every create call also has to drop what the part
// held before it.
TEST_F(PhysBodyTest, CreationOfEachKind) {
  PhysPart p;
  EXPECT_TRUE(p.createConvexTry(MeshBase(), 5, false)) << "no vertices";
  EXPECT_EQ(p.type(), PHYS_NONE);
  EXPECT_EQ(p.density, 0);
  MeshBase points(3, 0, 0, 0, 0);
  EXPECT_TRUE(p.createMeshTry(points)) << "no faces";
  EXPECT_EQ(p.type(), PHYS_NONE);

  ASSERT_TRUE(p.createConvexTry(QuadCube(), 5, false));
  EXPECT_EQ(p.type(), PHYS_CONVEX);
  EXPECT_EQ(p.density, 5);
  EXPECT_EQ(p.physMesh->refs, 1);
  ASSERT_TRUE(p.createMeshTry(QuadCube()));
  EXPECT_EQ(p.type(), PHYS_MESH);
  EXPECT_EQ(p.density, 0);
  // Still one shared record: the new triangle mesh adds one and the replaced hull takes one away.
  EXPECT_EQ(PhysMeshes.elms(), 1) << "the hull was released";
  EXPECT_NE(p.runtimeTriangleMesh(), nullptr);
  // Asking for the kind the part does not hold gives null, whatever the scale.
  EXPECT_EQ(p.runtimeConvex(1.00001f), nullptr);

  PhysPart copy(p);
  EXPECT_NE(copy.physMesh, p.physMesh);
  EXPECT_NE(copy.runtimeTriangleMesh(), p.runtimeTriangleMesh());
  EXPECT_EQ(PhysMeshes.elms(), 2);

  p.create(MV::Box(Vec(0, 0, 0), Vec(1, 2, 3)), 2);
  EXPECT_EQ(p.type(), PHYS_SHAPE);
  EXPECT_EQ(p.physMesh, nullptr);
  EXPECT_EQ(PhysMeshes.elms(), 1);

  // Makes the next hull cooking fail, and the part must then fall back to no kind instead of
  // keeping the box it held.
  NX::Harness::FailNth("NxCookConvexMesh");
  EXPECT_FALSE(p.createConvexTry(QuadCube(), 1, false));
  EXPECT_EQ(p.type(), PHYS_NONE);
  NX::Harness::FailNth("NxCookTriangleMesh");
  // Unlike createMeshTry, this form ends the process on failure, so it runs in the child process
  // of a death test.
  EXPECT_EXIT(p.createMesh(QuadCube()), testing::ExitedWithCode(255), "PhysPart::createMesh");
}

TEST_F(PhysBodyTest, MassIsTheVolumeForPartsAndWeighedForBodies) {
  Ball ball(1, Vec(0, 0, 0));
  PhysBody body;
  // Body and part densities multiply: 3 * 2 gives the factor 6 in the body's mass below.
  body.density = 3;
  body.parts.New().create(ball, 2);
  PhysPart& part = body.parts[0];
  EXPECT_FLOAT_EQ(part.volume(), ball.volume());
  EXPECT_FLOAT_EQ(part.mass(), part.volume()) << "the part's density is not applied";
  EXPECT_FLOAT_EQ(body.mass(), 6 * ball.volume());
  EXPECT_FLOAT_EQ(body.volume(), ball.volume());
  EXPECT_FLOAT_EQ(body.area(), ball.area());
  ASSERT_TRUE(body.parts.New().createConvexTry(QuadCube(), 4, false));
  EXPECT_EQ(body.parts[1].volume(), 0) << "meshes have no measures";
  EXPECT_FLOAT_EQ(body.mass(), 6 * ball.volume());

  MV::Box box;
  ASSERT_TRUE(body.getBox(box));
  EXPECT_EQ(box.min, Vec(-1, -1, -1));
  EXPECT_EQ(box.max, Vec(1, 1, 1));
  PhysBody empty;
  // Two parts of no kind have no extent, so getBox returns false and zeroes the box, overwriting
  // the values set beforehand.
  empty.parts.setNum(2);
  box.set(Vec(1, 1, 1), Vec(2, 2, 2));
  EXPECT_FALSE(empty.getBox(box));
  EXPECT_EQ(box.min, Vec(0, 0, 0));
  EXPECT_EQ(box.max, Vec(0, 0, 0));
}

TEST_F(PhysBodyTest, TransformsAndMirrorsRemakeMeshParts) {
  PhysBody body;
  body.parts.New().create(Ball(1, Vec(1, 0, 0)), 1);
  ASSERT_TRUE(body.parts.New().createConvexTry(QuadCube(), 2, false));
  ASSERT_TRUE(body.parts.New().createMeshTry(QuadCube()));
  // The order matters to the numbers: the ball at (1, 0, 0) moves to (1, 10, 0) and then mirrors
  // to (-1, 10, 0), while the cubes end at x -1 to 0 and y 10 to 11.
  body.transform(Matrix(Vec(0, 10, 0)));
  body.mirrorX();
  EXPECT_EQ(body.parts[0].shape.ball.pos, Vec(-1, 10, 0));
  for (Int i : {1, 2}) {
    MV::Box box;
    ASSERT_TRUE(body.parts[i].getBox(box)) << i;
    EXPECT_TRUE(Equal(box.min, Vec(-1, 10, 0))) << i;
    EXPECT_TRUE(Equal(box.max, Vec(0, 11, 1))) << i;
  }
  EXPECT_EQ(body.parts[1].type(), PHYS_CONVEX);
  EXPECT_EQ(body.parts[1].density, 2);
  EXPECT_EQ(body.parts[2].type(), PHYS_MESH);
  EXPECT_NE(body.parts[2].runtimeTriangleMesh(), nullptr);
  EXPECT_EQ(PhysMeshes.elms(), 2);
}

TEST_F(PhysBodyTest, GroupsFromMeshLevels) {
  MeshLod lod;
  lod.parts.setNum(4);
  for (Int i = 0; i < 4; i++) {
    MVTest::MeshQuadCube(lod.parts[i].base);
    // Cube i covers x from 2i to 2i + 1, so a body's box tells which parts went into it: part 2
    // starts at 4 and part 3 ends at 7.
    lod.parts[i].base.transform(Matrix(Vec(Flt(2 * i), 0, 0)));
    lod.parts[i].flag = 0;
  }
  lod.parts[1].flag = MSHP_NO_PHYS_BODY;
  lod.parts[2].flag = MSHP_OWN_PHYS_BODY;
  PhysGroup group;
  group.bodies.New(); // kept: bodies are appended
  group.create(lod);
  // The body already there, then the one for the part with its own body, then one for the
  // unflagged parts joined.
  ASSERT_EQ(Elms(group), 3);
  const PhysBody& own = group.bodies[1];
  const PhysBody& rest = group.bodies[2];
  EXPECT_EQ(own.density, 0);
  ASSERT_EQ(Elms(own), 1);
  EXPECT_EQ(own.parts[0].type(), PHYS_MESH);
  MV::Box box;
  ASSERT_TRUE(own.getBox(box));
  EXPECT_EQ(box.min.x, 4);
  ASSERT_EQ(Elms(rest), 1);
  ASSERT_TRUE(rest.getBox(box));
  EXPECT_EQ(box.min.x, 0) << "parts 0 and 3 joined";
  EXPECT_EQ(box.max.x, 7);
  EXPECT_EQ(rest.parts[0].physMesh->universal->vtxs(), 16) << "welded, the two cubes apart";

  // With every part excluded no body is added, not even an empty one.
  for (Int i = 0; i < 4; i++) lod.parts[i].flag = MSHP_NO_PHYS_BODY;
  PhysGroup none;
  none.create(lod);
  EXPECT_EQ(Elms(none), 0);
}
TEST_F(PhysBodyTest, MeshPartsDrawTheEdgesOfTheirFaces) {
  MVTest::StandInDisplay display;
  PhysPart hull;
  ASSERT_TRUE(hull.createConvexTry(QuadCube(), 1, false));
  // Batches are cleared before and after, so each count covers one draw call alone. An edge shared
  // by two triangles counts twice.
  auto lines = [&](const PhysPart& p) {
    VI.clearBatches();
    p.draw(Color(255, 0, 0, 255));
    Int n = 0;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      EXPECT_EQ(VI.batches()[i].color, Color(255, 0, 0, 255));
      n += VI.batches()[i].prims;
    }
    VI.clearBatches();
    return n;
  };
  EXPECT_EQ(lines(hull), 36) << "three edges of each of the hull's 12 triangles";
  hull.freeHelperData();
  EXPECT_EQ(lines(hull), 36) << "from the runtime mesh";
  EXPECT_EQ(lines(PhysPart()), 0);
}
} // namespace phys_body_test
