#include <gtest/gtest.h>

#include "mesh/mesh.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace {
TEST(MeshBase, CreateHoldsPositionsIndicesAndTheNamedVertexData) {
  struct Row { Int vtxs, edges, tris, quads; UInt flag, have; } rows[] = {
      {5, 0, 2, 0, 0, VTX_POS | TRI_IND},
      {5, 0, 2, 0, VTX_TEX0, VTX_POS | VTX_TEX0 | TRI_IND}, // empty groups get no arrays
      {4, 3, 0, 1, VTX_MATRIX | VTX_BLEND, VTX_POS | VTX_MATRIX | VTX_BLEND | EDGE_IND | QUAD_IND},
      {0, 0, 0, 0, VTX_MATRIX, 0},               // nothing to hold
      {-3, 2, -1, 0, 0, EDGE_IND},               // negative counts are empty groups
  };
  for (const Row& r : rows) {
    MeshBase m(r.vtxs, r.edges, r.tris, r.quads, r.flag);
    EXPECT_EQ(m.flag(), r.have) << r.vtxs << " " << r.flag;
    EXPECT_EQ(m.vtxs(), Max(r.vtxs, 0));
    EXPECT_EQ(m.tris(), Max(r.tris, 0));
    EXPECT_EQ(m.faces(), Max(r.tris, 0) + r.quads);
    EXPECT_EQ(m.trisTotal(), Max(r.tris, 0) + 2 * r.quads);
    EXPECT_EQ(m.is(), r.have != 0);
  }
  MeshBase m(3, 0, 1, 0, VTX_BLEND);
  m.create(2, 0, 0, 0, 0); // replaces everything
  EXPECT_EQ(m.flag(), UInt(VTX_POS));
  m.del();
  EXPECT_EQ(m.flag(), 0u);
  EXPECT_FALSE(m.is());
}

TEST(MeshBase, BuildersMayUseFewerElementsThanTheyMadeRoomFor) {
  MeshBase m(4, 0, 2, 0, 0);
  m.tri.setElms(0);
  EXPECT_EQ(m.tris(), 0);
  EXPECT_EQ(m.flag() & TRI_IND, UInt(TRI_IND)); // the room stays
  m.tri.ind(0) = VecI(0, 1, 2);
  m.tri.setElms(1);
  EXPECT_EQ(m.tris(), 1);
  m.tri.setElms(5); // never beyond the room
  EXPECT_EQ(m.tris(), 2);
  m.vtx.setElms(-1);
  EXPECT_EQ(m.vtxs(), 0);
}

// Two triangles sharing an edge through separate but equal vertices.
void TwoTriangles(MeshBase& m) {
  m.create(6, 0, 2, 0, 0);
  const Vec p[6] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)};
  for (Int i = 0; i < 6; i++) m.vtx.pos(i) = p[i];
  m.tri.ind(0) = VecI(0, 1, 2);
  m.tri.ind(1) = VecI(3, 4, 5);
}

TEST(WeldVtx, SharedCornersBecomeOneVertex) {
  MeshBase m;
  TwoTriangles(m);
  m.weldVtx(0, 0, false);
  ASSERT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.vtx.pos(3), Vec(1, 1, 0)); // survivors keep their order
  ASSERT_EQ(m.tris(), 2);
  EXPECT_EQ(m.tri.ind(0), VecI(0, 1, 2));
  EXPECT_EQ(m.tri.ind(1), VecI(1, 3, 2));
}

TEST(WeldVtx, ToleranceAndComparedValues) {
  struct Row { UInt flag; Flt eps; Vec other; Byte bone; Flt blend; Int vtxs; } rows[] = {
      {0, 0.01f, Vec(0.01f, -0.01f, 0), 0, 1, 1},   // within the tolerance on each axis
      {0, 0.01f, Vec(0.011f, 0, 0), 0, 1, 2},       // just outside on one axis
      {0, 0, Vec(0, 0, 0), 0, 1, 1},                // equal with no tolerance
      {0, -1, Vec(0, 0, 0), 0, 1, 2},               // a negative tolerance does nothing
      {VTX_MATRIX, 0, Vec(0, 0, 0), 3, 1, 2},       // bone indices differ
      {0, 0, Vec(0, 0, 0), 3, 1, 1},                // ... but are not compared
      {VTX_BLEND, 0, Vec(0, 0, 0), 0, 1.00003f, 1}, // weights within EPS
      {VTX_BLEND, 0, Vec(0, 0, 0), 0, 1.0001f, 2},
      {VTX_NRM, 0, Vec(0, 0, 0), 0, 1, 1},          // data not held is not compared
  };
  for (const Row& r : rows) {
    MeshBase m(2, 0, 0, 0, VTX_MATRIX | VTX_BLEND);
    m.vtx.pos(0) = Vec(0, 0, 0);
    m.vtx.pos(1) = r.other;
    m.vtx.matrix(0) = VecB4(0, 0, 0, 0);
    m.vtx.matrix(1) = VecB4(r.bone, 0, 0, 0);
    m.vtx.blend(0) = 1;
    m.vtx.blend(1) = r.blend;
    m.weldVtx(r.flag, r.eps, false);
    EXPECT_EQ(m.vtxs(), r.vtxs) << r.flag << " " << r.eps << " " << r.other.x;
    if (r.vtxs == 1) { EXPECT_EQ(m.vtx.blend(0), 1.0f); } // the first of the group stays
  }
}

TEST(WeldVtx, FacesAndEdgesWhoseCornersMergeShrinkOrGo) {
  // Vertices 1 and 2 coincide, 4 and 5 too.
  MeshBase m(6, 3, 2, 2, 0);
  const Vec p[6] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(2, 2, 0), Vec(2, 2, 0)};
  for (Int i = 0; i < 6; i++) m.vtx.pos(i) = p[i];
  m.quad.ind(0) = VecI4(0, 1, 2, 3); // b and c merge: the triangle (a, b, d)
  m.quad.ind(1) = VecI4(1, 2, 4, 5); // two distinct corners left: gone
  m.tri.ind(0) = VecI(0, 1, 2);      // two corners merge: gone
  m.tri.ind(1) = VecI(3, 4, 0);
  m.edge.ind(0) = VecI2(1, 2);       // ends merge: gone
  m.edge.ind(1) = VecI2(5, 3);
  m.edge.ind(2) = VecI2(0, 9);       // an index beyond the vertices: dropped
  m.weldVtx(0, 0, false);
  ASSERT_EQ(m.vtxs(), 4); // 0, 1, 3, 4
  EXPECT_EQ(m.quads(), 0);
  ASSERT_EQ(m.tris(), 2); // the kept triangle, then the one from the quad
  EXPECT_EQ(m.tri.ind(0), VecI(2, 3, 0));
  EXPECT_EQ(m.tri.ind(1), VecI(0, 1, 2));
  ASSERT_EQ(m.edges(), 1);
  EXPECT_EQ(m.edge.ind(0), VecI2(3, 2));
}

TEST(WeldVtx, NothingToMergeLeavesTheMeshAlone) {
  MeshBase m;
  TwoTriangles(m);
  m.vtx.pos(3) = Vec(1, 0, 1);
  m.vtx.pos(5) = Vec(0, 1, 1);
  m.tri.ind(1) = VecI(3, 4, 7); // out of range, but nothing is rebuilt
  m.weldVtx(0, 0.001f, true);
  EXPECT_EQ(m.vtxs(), 6);
  EXPECT_EQ(m.tris(), 2);
  EXPECT_EQ(m.tri.ind(1), VecI(3, 4, 7));
}

TEST(WeldVtx, KeepsBoneDataOfTheSurvivors) {
  MeshBase m(3, 0, 0, 0, VTX_MATRIX | VTX_BLEND);
  for (Int i = 0; i < 3; i++) {
    m.vtx.pos(i) = Vec(Flt(i == 2), 0, 0);
    m.vtx.matrix(i) = VecB4(Byte(i + 1), 0, 0, 0);
    m.vtx.blend(i) = 0.25f * i;
  }
  m.weldVtx(0, 0, false);
  ASSERT_EQ(m.vtxs(), 2);
  EXPECT_EQ(m.flag(), UInt(VTX_POS | VTX_MATRIX | VTX_BLEND));
  EXPECT_EQ(m.vtx.matrix(1), VecB4(3, 0, 0, 0));
  EXPECT_EQ(m.vtx.blend(1), 0.5f);
}

TEST(RemoveDegenerateFaces, FlatFacesGoAndFlatQuadsLeaveATriangle) {
  MeshBase m(6, 0, 3, 3, 0);
  const Vec p[6] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0), Vec(2, 0, 0), Vec(0.5f, 0.5f, 0)};
  for (Int i = 0; i < 6; i++) m.vtx.pos(i) = p[i];
  m.tri.ind(0) = VecI(0, 1, 4);      // collinear: gone
  m.tri.ind(1) = VecI(0, 1, 2);
  m.tri.ind(2) = VecI(0, 2, 5);      // 5 lies on the diagonal: gone
  m.quad.ind(0) = VecI4(0, 1, 2, 3); // a square stays
  m.quad.ind(1) = VecI4(0, 1, 2, 4); // flat at corner 0; (0, 1, 3) is flat too, (1, 2, 3) is not
  m.quad.ind(2) = VecI4(0, 4, 1, 3); // flat at corner 1; (0, 1, 3) is a triangle
  m.removeDegenerateFaces();
  ASSERT_EQ(m.quads(), 1);
  EXPECT_EQ(m.quad.ind(0), VecI4(0, 1, 2, 3));
  ASSERT_EQ(m.tris(), 3);
  EXPECT_EQ(m.tri.ind(0), VecI(0, 1, 2));
  // Salvaged from the last quad to the first.
  EXPECT_EQ(m.tri.ind(1), VecI(0, 4, 3));
  EXPECT_EQ(m.tri.ind(2), VecI(1, 2, 4));
  EXPECT_EQ(m.vtxs(), 6);
}

TEST(WeldVtx, RemovingDegenerateFacesAfterwards) {
  // Vertex 3 welds onto 1, which puts the corners of (0, 2, 3) on a line.
  const Vec p[5] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(2, 0, 0), Vec(1, 0.00001f, 0), Vec(0, 1, 0)};
  for (Bool remove : {false, true}) {
    MeshBase m(5, 0, 2, 0, 0);
    for (Int i = 0; i < 5; i++) m.vtx.pos(i) = p[i];
    m.tri.ind(0) = VecI(0, 2, 3);
    m.tri.ind(1) = VecI(0, 1, 4);
    m.weldVtx(0, 0.001f, remove);
    EXPECT_EQ(m.vtxs(), 4);
    ASSERT_EQ(m.tris(), remove ? 1 : 2);
    EXPECT_EQ(m.tri.ind(remove ? 0 : 1), VecI(0, 1, 3));
  }
}

TEST(Mesh, PartsHoldBaseAndRender) {
  MVTest::StandInDisplay display; // the render part's buffers live on its device
  Mesh mesh;
  mesh.create(3);
  EXPECT_EQ(Elms(mesh), 3);
  mesh.parts[1].base.create(3, 0, 1, 0, 0);
  EXPECT_TRUE(mesh.parts[1].render.create(3, 1, VTX_POS, false));
  EXPECT_FALSE(mesh.parts[0].base.is());
  mesh.create(1);
  EXPECT_EQ(Elms(mesh), 1);
  EXPECT_FALSE(mesh.parts[0].base.is());
  mesh.del();
  EXPECT_EQ(Elms(mesh), 0);
}
} // namespace
