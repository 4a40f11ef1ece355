// The physics debug drawing: runtime shapes drawn where the runtime has them,
// read back from the batcher's record and the object matrix.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/camera.h"
#include "graphics/color.h"
#include "graphics/frustum.h"
#include "graphics/obj_matrix.h"
#include "graphics/vtx_ind_buf.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "mesh/mesh_base.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/phys_part.h"
#include "physics/wheel.h"
#include "physics/world_fixture.h"
#include "platform/physx/nx_scene.h"
#include "testing/call_on_thread.h"
#include "testing/mesh_fixtures.h"
#include "testing/stand_in_display.h"

namespace physics_draw_test {
using namespace PhysicsTest;

// What the batcher recorded: the vertices' box (in the space they were
// drawn in), primitive and vertex counts, and whether all were lines of
// one colour.
struct Drawn {
  Int   batches = 0, prims = 0, vtxs = 0;
  Bool  lines = true, filled = true, oneColor = true;
  Color color{0, 0, 0, 0};
  // A placeholder until the first vertex is read, so it means nothing while vtxs is 0.
  MV::Box box{Vec(0, 0, 0)};
};
// Folds the batcher's record into one Drawn and then empties the record, so two calls in a row
// describe two separate stretches of drawing. With nothing recorded the three flags stay true,
// which is why callers also check the primitive count.
Drawn Recorded() {
  Drawn d;
  const Memc<DrawBatch>& b = VI.batches();
  for (Int i = 0; i < b.elms(); i++) {
    const DrawBatch& x = b[i];
    // The first batch sets the reference colour; batches is still 0 here because it is raised two
    // lines further down.
    if (!d.batches) d.color = x.color;
    d.oneColor &= x.color == d.color;
    d.batches++;
    d.prims += x.prims;
    d.lines &= (x.flags & VI_LINE) != 0;
    d.filled &= (x.flags & VI_LINE) == 0;
    for (Int v = 0; v < x.vtxs(); v++) {
      const Vec& p = x.vtxAs<Vtx3DFlat>(v).pos; // every 3D record starts with its position
      // The first vertex replaces the box instead of extending it, since extending would pull the
      // origin into the bounds of a shape that does not reach it.
      if (!d.vtxs++) d.box = MV::Box(p, p);
      else d.box.include(p);
    }
  }
  VI.clearBatches();
  return d;
}
Bool NearV(const Vec& a, const Vec& b, Flt e = 0.01f) { return Dist(a, b) <= e; }

class PhysicsDrawTest : public LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    _display = new MVTest::StandInDisplay();
    Camera().set(MatrixIdentity).set(); // at the origin, looking along +z
    // Drops whatever the setup may have recorded, so a test counts only its own drawing.
    VI.clearBatches();
  }
  // Undoes the setup in reverse: the display goes before the world is taken down.
  void TearDown() override {
    delete _display;
    _display = nullptr;
    LiveWorldTest::TearDown();
  }

 private:
  MVTest::StandInDisplay* _display = nullptr;
};

// Draws each kind as wire and filled, and checks two halves separately: the vertices must lie in
// the shape's own space, and the object matrix must carry the pose. Vertices already moved to z =
// 8 would fail the first half.
TEST_F(PhysicsDrawTest, EachKindInItsOwnSpaceAtTheRuntimesPose) {
  const Color red(255, 0, 0, 255);
  Matrix turn;
  turn.setRotateY(0.4f).move(Vec(0.5f, 0.2f, 8));
  struct Row {
    const char* what;
    Shape       shape;
    // For the capsule, the height of 2 includes the round ends: y runs from -1 to 1, while the
    // radius of 0.3 bounds x and z.
    MV::Box     local; // the drawn vertices' box in shape space
  } rows[] = {
      {"ball", Shape(Ball(0.5f, Vec(0, 0, 0))), MV::Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f))},
      {"box", Shape(MV::Box(Vec(-0.5f, -1, -1.5f), Vec(0.5f, 1, 1.5f))), MV::Box(Vec(-0.5f, -1, -1.5f), Vec(0.5f, 1, 1.5f))},
      {"capsule", Shape(Capsule(0.3f, 2, Vec(0, 0, 0), Vec(0, 1, 0))), MV::Box(Vec(-0.3f, -1, -0.3f), Vec(0.3f, 1, 0.3f))},
  };
  for (const Row& r : rows) {
    for (Bool fill : {false, true}) {
      Actor a;
      ASSERT_TRUE(a.createTry(r.shape, 1, nullptr, true)) << r.what;
      // The actor is turned and moved only after creation, so a pose remembered from the creation
      // would not match.
      a.matrix(turn);
      VI.clearBatches();
      a.draw(red, fill);
      Drawn d = Recorded();
      ASSERT_GT(d.prims, 0) << r.what;
      EXPECT_TRUE(d.oneColor && d.color == red) << r.what;
      EXPECT_TRUE(fill ? d.filled : d.lines) << r.what << " fill " << fill;
      EXPECT_TRUE(NearV(d.box.min, r.local.min) && NearV(d.box.max, r.local.max))
          << r.what << ": " << d.box.min.x << " " << d.box.min.y << " " << d.box.min.z;
      // The expected matrix is read back from the runtime's shape and not taken from turn, so the
      // comparison can be exact.
      Matrix pose = MatrixFromNxMat34(a.actor->getShapes()[0]->getGlobalPose());
      EXPECT_EQ(ObjMatrix.pos, pose.pos) << r.what;
      EXPECT_EQ(ObjMatrix.x, pose.x) << r.what;
    }
  }
}

TEST_F(PhysicsDrawTest, ShapesOutOfViewAreSkippedBeforeAnyStateChanges) {
  Actor behind;
  ASSERT_TRUE(behind.createTry(Ball(0.5f, Vec(0, 0, -10)), 1, nullptr, true));
  // A marker position that the draw would overwrite if it set the object matrix before testing the
  // view.
  SetMatrix(Matrix(Vec(7, 7, 7)));
  behind.draw(WHITE, true);
  EXPECT_EQ(VI.batches().elms(), 0);
  EXPECT_EQ(ObjMatrix.pos, Vec(7, 7, 7));
}

// The drawn vertices are in shape space, so the positions of the two shapes cannot tell them
// apart; their sizes can. The ball reaches 0.25 from its centre in x and the box reaches 1.
TEST_F(PhysicsDrawTest, ShapesOfOneActorGoLastFirst) {
  ActorShapes shapes;
  shapes.add(Ball(0.25f, Vec(0, 0, 6))).add(MV::Box(Vec(-1, -1, 9), Vec(1, 1, 11)));
  Actor a;
  ASSERT_TRUE(a.createTry(shapes, 1, true));
  a.draw(WHITE);
  ASSERT_GE(VI.batches().elms(), 2);
  const DrawBatch& first = VI.batches()[0];
  // Collects the largest distance from the shape's centre along x in the first batch.
  Flt far = 0;
  for (Int v = 0; v < first.vtxs(); v++) far = Max(far, Abs(first.vtxAs<Vtx3DFlat>(v).pos.x));
  EXPECT_NEAR(far, 1, 0.01f) << "the box, added last, is drawn first";
}

// Draws the same plane with and without the flag and expects the same primitives both times.
// Recorded() between the two draws keeps the counts apart.
TEST_F(PhysicsDrawTest, PlaneIgnoresTheFillFlag) {
  Actor ground;
  ASSERT_TRUE(ground.createTry(Plane(Vec(0, -2, 0), Vec(0, 1, 0))));
  ground.draw(WHITE, false);
  Drawn wire = Recorded();
  ground.draw(WHITE, true);
  Drawn filled = Recorded();
  ASSERT_GT(wire.prims, 0);
  EXPECT_EQ(wire.prims, filled.prims);
  EXPECT_EQ(wire.lines, filled.lines);
  // Only the heights are compared, because the extent in x and z does not matter here: both the
  // lowest and the highest vertex must lie at y = -2.
  EXPECT_TRUE(NearV(Vec(0, wire.box.min.y, 0), Vec(0, -2, 0)) && NearV(Vec(0, wire.box.max.y, 0), Vec(0, -2, 0)))
      << "through the normal times the distance";
}

// The two visible actors are first drawn one by one to get the expected totals; the world's draw
// must then match them although a third actor exists.
TEST_F(PhysicsDrawTest, WorldDrawsEveryActorInViewInWhiteAndResetsTheMatrix) {
  Actor ball, box, hidden;
  ASSERT_TRUE(ball.createTry(Ball(0.5f, Vec(-1, 0, 6)), 1, nullptr, true));
  ASSERT_TRUE(box.createTry(MV::Box(1, 1, 1, Vec(1, 0, 7)), 1, nullptr, true));
  ball.draw(WHITE);
  box.draw(WHITE);
  Drawn each = Recorded();

  // Created after the single draws, so it can only show up in the world's totals.
  ASSERT_TRUE(hidden.createTry(MV::Box(1, 1, 1, Vec(0, 0, -20)), 1, nullptr, true));
  Physics.draw();
  Drawn all = Recorded();
  EXPECT_EQ(all.prims, each.prims) << "the actor behind the camera adds nothing";
  EXPECT_EQ(all.vtxs, each.vtxs);
  EXPECT_TRUE(all.lines && all.oneColor && all.color == WHITE);
  EXPECT_EQ(ObjMatrix.pos, Vec(0, 0, 0));
  EXPECT_EQ(ObjMatrix.x, Vec(1, 0, 0));

  Physics.del();
  Physics.draw(); // without a world: only the matrix
  // The record was emptied by the last Recorded(), so a batch found here could only come from the
  // draw without a world.
  EXPECT_EQ(VI.batches().elms(), 0);
}

// The running step holds the physics lock, so a draw from another thread has to wait. The object
// matrix serves as the witness: it keeps its marker while the step runs and is reset once the lock
// is free.
TEST_F(PhysicsDrawTest, WorldDrawingWaitsForTheRunningStep) {
  // Out of view, so the waiting draw has only the matrix to change.
  Actor behind;
  ASSERT_TRUE(behind.createTry(Ball(0.5f, Vec(0, 0, -10))));
  SetMatrix(Matrix(Vec(3, 3, 3)));
  Physics.startSimulation(1.0f / 60);
  MVTest::CallOnThread other([] { Physics.draw(); });
  ASSERT_TRUE(other.blocked());
  EXPECT_FALSE(other.done());
  EXPECT_EQ(ObjMatrix.pos, Vec(3, 3, 3));
  Physics.stopSimulation();
  // The matrix may only be read after the join, when the other thread has finished its draw.
  other.join();
  EXPECT_EQ(ObjMatrix.pos, Vec(0, 0, 0));
}

TEST_F(PhysicsDrawTest, WheelHangsByItsTravelOrStandsOnTheGround) {
  Actor car;
  ASSERT_TRUE(car.createTry(MV::Box(2, 0.5f, 1, Vec(0, 3, 8))));
  Wheel::Param p;
  p.radius = 0.4f;
  p.suspension = 0.2f;
  Wheel w;
  w.create(car, Matrix(Vec(0.8f, 2.5f, 8)), p);
  w.angle(0.3f);
  // Shape 0 is the car's box; the wheel was added after it.
  NX::NxShape* s = car.actor->getShapes()[1];
  ASSERT_EQ(s->getType(), NX::NX_SHAPE_WHEEL);
  car.draw(WHITE);
  ASSERT_GE(VI.batches().elms(), 2);
  // Shapes are drawn last first, so the wheel's tube comes before the car's box.
  const DrawBatch& tube = VI.batches()[0];
  MV::Box b(Vec(0, 0, 0));
  for (Int v = 0; v < tube.vtxs(); v++) {
    const Vec& q = tube.vtxAs<Vtx3DFlat>(v).pos;
    if (v) b.include(q);
    else b = MV::Box(q, q);
  }
  EXPECT_NEAR(b.center().y, -0.2f, 0.01f) << "hanging a full travel down";
  // The axis (cos 0.3, 0, -sin 0.3): the tube, r / 2 high, spans r / 4 each way along it.
  const Vec axis(Cos(0.3f), 0, -Sin(0.3f));
  // Half the tube's length along the turned axis: with a radius of 0.4 it is 0.4 / 4 = 0.1.
  Flt along = 0;
  for (Int v = 0; v < tube.vtxs(); v++) along = Max(along, Abs(Dot(tube.vtxAs<Vtx3DFlat>(v).pos, axis)));
  EXPECT_NEAR(along, 0.1f, 0.001f);
  // Without this, batch 0 would still be the hanging wheel when the standing one is read below.
  VI.clearBatches();

  Actor ground;
  ASSERT_TRUE(ground.createTry(Plane(Vec(0, 2, 0), Vec(0, 1, 0))));
  car.pos(Vec(0, 2.45f, 8)); // the wheel's foot 0.15 below its full compression
  Frame();
  NX::NxWheelContactData c;
  ASSERT_NE(s->isWheel()->getContact(c), nullptr);
  Matrix pose = MatrixFromNxMat34(s->getGlobalPose());
  // The contact's height along the shape's own y axis, plus the radius. A contact 0.45 below the
  // shape's origin, for example, would put the wheel's centre at -0.45 + 0.4 = -0.05.
  Flt    want = Dot(VecFromNxVec3(c.contactPoint) - pose.pos, pose.y) + 0.4f;
  car.draw(WHITE);
  const DrawBatch& standing = VI.batches()[0];
  MV::Box sb(Vec(0, 0, 0));
  for (Int v = 0; v < standing.vtxs(); v++) {
    const Vec& q = standing.vtxAs<Vtx3DFlat>(v).pos;
    if (v) sb.include(q);
    else sb = MV::Box(q, q);
  }
  EXPECT_NEAR(sb.center().y, want, 0.01f) << "the radius above the contact, in the shape's frame";
  // Above the hanging height, so the ground really has pushed the suspension up.
  EXPECT_GT(want, -0.2f);
}

// The expected counts come from the runtime's own mesh descriptions and not from the source cube,
// because those are the triangles that get drawn.
TEST_F(PhysicsDrawTest, MeshShapesDrawTheirTriangles) {
  MeshBase cube;
  MVTest::MeshQuadCube(cube);
  PhysPart hull, mesh;
  ASSERT_TRUE(hull.createConvexTry(cube, 1, false));
  ASSERT_TRUE(mesh.createMeshTry(cube));
  Actor a, b;
  ASSERT_TRUE(a.createTry(hull, 1, 1, true));
  ASSERT_TRUE(b.createTry(mesh, 1, 1, true));
  a.pos(Vec(0, 0, 5));
  b.pos(Vec(0, 0, 6));
  NX::NxShape& hs = *a.actor->getShapes()[0];
  NX::NxShape& ms = *b.actor->getShapes()[0];
  ASSERT_NE(hs.isConvexMesh(), nullptr);
  EXPECT_EQ(hs.isTriangleMesh(), nullptr);
  ASSERT_NE(ms.isTriangleMesh(), nullptr);
  EXPECT_EQ(ms.isConvexMesh(), nullptr);
  NX::NxConvexMeshDesc cd;
  ASSERT_TRUE(hs.isConvexMesh()->getConvexMesh().saveToDesc(cd));
  NX::NxTriangleMeshDesc td;
  ASSERT_TRUE(ms.isTriangleMesh()->getTriangleMesh().saveToDesc(td));

  a.draw(WHITE);
  Drawn hd = Recorded();
  // A hull of 12 triangles, for example, gives 36 lines: an edge shared by two triangles is drawn
  // twice.
  EXPECT_EQ(hd.prims, Int(cd.numTriangles) * 3) << "three edges a triangle";
  // The bounds stay those of the unit cube although the actor stands at z = 5, as the vertices are
  // in shape space.
  EXPECT_TRUE(NearV(hd.box.min, Vec(0, 0, 0)) && NearV(hd.box.max, Vec(1, 1, 1)));
  b.draw(WHITE, true);
  Drawn md = Recorded();
  EXPECT_EQ(md.prims, Int(td.numTriangles));
  EXPECT_TRUE(md.filled);
  EXPECT_EQ(NX::Harness::LiveActors(), 2);

  NX::NxActor** actors = PhysX.scene->getActors();
  // Drawing has neither added nor reordered actors: the scene lists these two in the order of
  // their creation.
  ASSERT_EQ(PhysX.scene->getNbActors(), 2u);
  EXPECT_EQ(actors[0], a.actor);
  EXPECT_EQ(actors[1], b.actor);
}
} // namespace physics_draw_test
