#include <gtest/gtest.h>

#include "math/box.h"
#include "mesh/mesh.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace {
// Vertices 0..6 on the x axis at x = index; triangles (0,1,2) and (2,3,4),
// quad (3,4,5,6), edges (0,1) and (5,6); ids per element as given.
void SelectStrip(MeshBase& m, UInt flag = 0) {
  m.create(7, 2, 2, 1, flag);
  for (Int i = 0; i < 7; i++) m.vtx.pos(i).set(Flt(i), Flt(i & 1), 0);
  m.tri.ind(0).set(0, 1, 2);
  m.tri.ind(1).set(2, 3, 4);
  m.quad.ind(0).set(3, 4, 5, 6);
  m.edge.ind(0).set(0, 1);
  m.edge.ind(1).set(5, 6);
}

TEST(MeshSelect, SplitMovesTheSelectionAndKeepsTheRest) {
  MeshBase m, dest;
  SelectStrip(m, VTX_DUP | TRI_ADJ_FACE);
  const Bool tri_is[2] = {false, true}, quad_is[1] = {true};
  m.split(dest, null, tri_is, quad_is);
  // dest: triangle (2,3,4) and the quad, vertices 2..6 renumbered from 0, no edge.
  ASSERT_EQ(dest.vtxs(), 5);
  EXPECT_EQ(dest.edges(), 0);
  ASSERT_EQ(dest.tris(), 1);
  EXPECT_EQ(dest.tri.ind(0), VecI(0, 1, 2));
  EXPECT_EQ(dest.quad.ind(0), VecI4(1, 2, 3, 4));
  EXPECT_EQ(dest.vtx.pos(0), Vec(2, 0, 0));
  // this: the null edge selection removed every edge; triangle 0 stays with its vertices.
  EXPECT_EQ(m.edges(), 0);
  ASSERT_EQ(m.tris(), 1);
  EXPECT_EQ(m.quads(), 0);
  EXPECT_EQ(m.tri.ind(0), VecI(0, 1, 2));
  EXPECT_EQ(m.vtxs(), 3);
  EXPECT_EQ(m.flag() & (VTX_DUP | TRI_ADJ_FACE), 0u);

  // An edge selection moves edge 1 and keeps edge 0 (and its vertices) here.
  MeshBase e, d2;
  SelectStrip(e);
  const Bool edge_is[2] = {false, true}, none[2] = {false, false};
  e.split(d2, edge_is, none, quad_is);
  ASSERT_EQ(d2.edges(), 1);
  EXPECT_EQ(d2.edge.ind(0), VecI2(2, 3)); // vertices 3..6 of the quad, 5 and 6 become 2 and 3
  ASSERT_EQ(e.edges(), 1);
  EXPECT_EQ(e.edge.ind(0), VecI2(0, 1));
  EXPECT_EQ(e.tris(), 2);
  EXPECT_EQ(e.vtxs(), 5); // 5 and 6 were used only by the moved quad and edge
}

TEST(MeshSelect, SplitBoneMovesTheFacesOfOneBone) {
  MeshBase m, dest;
  SelectStrip(m, VTX_MATRIX);
  for (Int i = 0; i < 7; i++) m.vtx.matrix(i).set(1, 0, 0, 0);
  m.vtx.matrix(6).set(3, 1, 0, 0); // bone 2 as matrix.x: only the quad touches it
  m.vtx.matrix(1).set(0, 3, 0, 0); // bone 2 as matrix.y does not count
  m.splitBone(dest, 2);
  EXPECT_EQ(dest.quads(), 1);
  EXPECT_EQ(dest.tris(), 0);
  EXPECT_EQ(dest.edges(), 0);
  EXPECT_EQ(dest.vtxs(), 4);
  EXPECT_EQ(m.tris(), 2);
  EXPECT_EQ(m.quads(), 0);
  EXPECT_EQ(m.edges(), 0); // all edges leave this record
  EXPECT_EQ(m.vtxs(), 5);

  // Without bone bytes dest is emptied and this record stays as it was.
  MeshBase plain, full;
  SelectStrip(plain);
  MVTest::MeshTetrahedron(full);
  plain.splitBone(full, 0);
  EXPECT_FALSE(full.is());
  EXPECT_EQ(plain.edges(), 2);
  EXPECT_EQ(plain.tris(), 2);
  EXPECT_EQ(plain.vtxs(), 7);
}

TEST(MeshSelect, CopyIdMarksTheSidesOfCopiedEdges) {
  MeshBase m;
  SelectStrip(m, EDGE_ID | EDGE_FLAG | TRI_ID);
  m.edge.id(0).set(4, 9), m.edge.flag(0) = 0xF5;
  m.edge.id(1).set(9, 9), m.edge.flag(1) = 0x08;
  m.tri.id(0).set(1, 9);
  m.tri.id(1).set(2, 3);
  struct Row {
    Int  id;
    Int  edges, tris;
    Byte flag0;
  } rows[] = {{4, 1, 0, 0xF6}, {9, 2, 1, 0xF5}, {3, 0, 1, 0}, {7, 0, 0, 0}};
  for (const Row& r : rows) {
    MeshBase dest;
    m.copyId(dest, r.id);
    ASSERT_EQ(dest.edges(), r.edges) << r.id;
    EXPECT_EQ(dest.tris(), r.tris) << r.id;
    EXPECT_EQ(dest.quads(), 0) << r.id; // quads without ids select nothing
    if (r.edges) {
      EXPECT_EQ(dest.edge.flag(0), r.flag0) << r.id;
    }
    if (r.edges == 2) {
      EXPECT_EQ(dest.edge.flag(1), 0x0B) << r.id; // both sides: bit values 2 and 1
    }
  }
  EXPECT_EQ(m.edge.flag(0), 0xF5); // the source is not changed
  EXPECT_EQ(m.tris(), 2);
}

TEST(MeshSelect, SplitByIdMakesOnePartPerId) {
  MeshBase m;
  SelectStrip(m, TRI_ID | QUAD_ID);
  m.exclude(EDGE_ALL);
  m.tri.id(0).set(0, 0);
  m.tri.id(1).set(3, 3);
  m.quad.id(0).set(0, 3);
  MeshLod lod;
  lod.parts.setNum(1);
  m.splitById(lod);
  ASSERT_EQ(lod.parts.elms(), 4);
  EXPECT_EQ(lod.parts[0].base.tris(), 1);
  EXPECT_EQ(lod.parts[0].base.quads(), 1);
  EXPECT_FALSE(lod.parts[1].base.is());
  EXPECT_FALSE(lod.parts[2].base.is());
  EXPECT_EQ(lod.parts[3].base.tris(), 1);
  EXPECT_EQ(lod.parts[3].base.quads(), 1);
  EXPECT_EQ(lod.parts[3].base.vtx.pos(0), Vec(2, 0, 0));

  // The source may be one of the level's own parts.
  MeshLod own;
  own.parts.setNum(2);
  own.parts[1].base.create(m, ~0u);
  own.parts[1].base.splitById(own);
  ASSERT_EQ(own.parts.elms(), 4);
  EXPECT_EQ(own.parts[0].base.tris(), 1);
  EXPECT_EQ(own.parts[3].base.quads(), 1);

  // The mesh form: levels dropped, level 0 filled, the box set; the source
  // may be one of the mesh's own parts.
  Mesh mesh;
  mesh.create(2);
  mesh.newLod();
  mesh.parts[1].base.create(m, ~0u);
  mesh.parts[1].base.splitById(mesh);
  EXPECT_EQ(mesh.lods(), 1);
  ASSERT_EQ(mesh.parts.elms(), 4);
  EXPECT_EQ(mesh.parts[3].base.tris(), 1);
  EXPECT_EQ(mesh.box.min, Vec(0, 0, 0));
  EXPECT_EQ(mesh.box.max, Vec(6, 1, 0));

  // Without ids: no parts.
  MeshBase plain;
  MVTest::MeshTetrahedron(plain);
  plain.splitById(lod);
  EXPECT_EQ(lod.parts.elms(), 0);
}
} // namespace
