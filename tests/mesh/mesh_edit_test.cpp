/*
 * Checks edits to a mesh's element arrays: appending, splitting outline edges, and removing by
 * keep-array, list or single index. The meshes are small and built by hand, and several edits
 * often run on the same one, so expected indices depend on the steps before. Two rules recur:
 * per-element data moves with its element, and duplicate or adjacency data is dropped once an edit
 * makes it stale. The removal tests share EditFixture, whose values tell its vertices, edges and
 * triangles apart after they have moved.
 */
#include <gtest/gtest.h>

#include "mesh/mesh_base.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace {
TEST(MeshAdd, ElementsGrowZeroedAndDropStaleConnectivity) {
  MeshBase m(2, 1, 1, 0, VTX_NRM | VTX_DUP | EDGE_FLAG | TRI_ADJ_FACE | TRI_ID | EDGE_ADJ_FACE);
  m.vtx.nrm(0).set(0, 0, 1);
  m.tri.id(0).set(4, 4);
  m.addVtx(Vec(1, 2, 3));
  ASSERT_EQ(m.vtxs(), 3);
  EXPECT_EQ(m.vtx.pos(2), Vec(1, 2, 3));
  EXPECT_EQ(m.vtx.nrm(2), Vec(0, 0, 0));
  EXPECT_EQ(m.vtx.nrm(0), Vec(0, 0, 1));
  EXPECT_FALSE(m.flag() & VTX_DUP);
  EXPECT_TRUE(m.flag() & TRI_ADJ_FACE); // faces did not change
  // A new edge makes both adjacency arrays stale, whereas TRI_ADJ_FACE outlived the new vertex
  // above. The edge is added without a flag of its own and gets 2.
  m.addEdge(VecI2(2, 0));
  EXPECT_EQ(m.edge.ind(1), VecI2(2, 0));
  EXPECT_EQ(m.edge.flag(1), 2);
  EXPECT_FALSE(m.flag() & (TRI_ADJ_FACE | EDGE_ADJ_FACE));
  // The id array exists already, so the new triangle's id is zeroed while the old (4, 4) stays.
  // The quad group is empty until this call creates its index array.
  m.addTri(VecI(0, 1, 2)).addQuad(VecI4(0, 1, 2, 0));
  EXPECT_EQ(m.tri.ind(1), VecI(0, 1, 2));
  EXPECT_EQ(m.tri.id(1), VecI2(0, 0));
  EXPECT_EQ(m.tri.id(0), VecI2(4, 4));
  ASSERT_EQ(m.quads(), 1);
  EXPECT_EQ(m.quad.ind(0), VecI4(0, 1, 2, 0));
  MeshBase e;
  e.addTri(VecI(1, 2, 3)); // an empty record gets the index array
  EXPECT_EQ(e.flag(), UInt(TRI_IND));
}

// Copying an element of the mesh onto its own end: the array grows under the
// argument, so the value must be taken before growing (ASan sees the fault).
TEST(MeshAdd, ElementOfTheSameArrayIsCopiedBeforeGrowing) {
  MeshBase m;
  m.addVtx(Vec(1, 2, 3)).addEdge(VecI2(0, 0)).addTri(VecI(0, 0, 0)).addQuad(VecI4(0, 0, 0, 0));
  for (Int i = 0; i < 40; i++) { // enough to force several reallocations
    // At step i the mesh has i + 1 elements, so the source is the last one and the copy lands
    // right behind it. That ends with 1 + 40 elements.
    m.addVtx(m.vtx.pos(i)).addEdge(m.edge.ind(i)).addTri(m.tri.ind(i)).addQuad(m.quad.ind(i));
  }
  ASSERT_EQ(m.vtxs(), 41);
  EXPECT_EQ(m.vtx.pos(40), Vec(1, 2, 3));
  EXPECT_EQ(m.edge.ind(40), VecI2(0, 0));
  EXPECT_EQ(m.tri.ind(40), VecI(0, 0, 0));
  EXPECT_EQ(m.quad.ind(40), VecI4(0, 0, 0, 0));
}

TEST(MeshAdd, OutlineEdgesSplitWithTheirSidesKept) {
  MeshBase m;
  // With nothing to split, the index 5 picks no edge: the point becomes vertex 0 at z = 0, and the
  // edge starts and ends there.
  m.addEdge(Vec2(1, 2), 5); // no edges: a new outline
  ASSERT_EQ(m.vtxs(), 1);
  EXPECT_EQ(m.vtx.pos(0), Vec(1, 2, 0));
  EXPECT_EQ(m.edge.ind(0), VecI2(0, 0));
  EXPECT_EQ(m.edge.flag(0), 2);

  MeshBase o(2, 2, 0, 0, VTX_NRM | EDGE_NRM | EDGE_ID);
  o.vtx.pos(0).set(0, 0, 2), o.vtx.pos(1).set(4, 0, 6);
  o.edge.ind(0).set(0, 1), o.edge.ind(1).set(1, 0);
  o.edge.id(0).set(7, 8), o.edge.id(1).set(3, 4);
  // The point lies halfway along edge 0, so its z is interpolated: 2 + (6 - 2) / 2 = 4. The old
  // slot keeps the first half (0, 2), and the second half (2, 1) is appended with the same flag
  // and id. Comparing flag() exactly also shows that both normal arrays are gone.
  o.addEdge(Vec2(2, 0), 0); // no flags yet: 0, walked from its first end
  EXPECT_EQ(o.flag(), UInt(VTX_POS | EDGE_IND | EDGE_FLAG | EDGE_ID));
  EXPECT_EQ(o.vtx.pos(2), Vec(2, 0, 4));
  EXPECT_EQ(o.edge.ind(0), VecI2(0, 2));
  EXPECT_EQ(o.edge.ind(2), VecI2(2, 1));
  EXPECT_EQ(o.edge.flag(2), 0);
  EXPECT_EQ(o.edge.id(2), VecI2(7, 8));
  o.edge.flag(1) = 1 | 8; // walked from b to a; the other bits stay
  // Edge 1 is (1, 0), walked from 0 to 1. The half walked first stays in its slot as (3, 0); the
  // second is appended as (3, 1), which points the other way. Its direction bit therefore turns
  // from 1 to 2 and its id from (3, 4) to (4, 3), so each side keeps its own id.
  o.addEdge(Vec2(3, 1), 1);
  EXPECT_EQ(o.edge.ind(1), VecI2(3, 0));
  EXPECT_EQ(o.edge.ind(3), VecI2(3, 1));
  EXPECT_EQ(o.edge.flag(1), 1 | 8);
  EXPECT_EQ(o.edge.flag(3), 2 | 8);
  EXPECT_EQ(o.edge.id(3), VecI2(4, 3));
  // Index 100 becomes 3, the edge (3, 1) walked from vertex 3, so its first half ends at the new
  // vertex 4.
  o.addEdge(Vec2(9, 9), 100); // clamped to the last edge
  EXPECT_EQ(o.edge.ind(3), VecI2(3, 4));
}

// Vertices 0..5; edges (0,1) (2,3) (4,5); triangles (0,1,2) (3,4,5); quad (0,2,4,5).
void EditFixture(MeshBase& m) {
  m.create(6, 3, 2, 1, VTX_TEX0 | EDGE_FLAG | TRI_NRM | QUAD_ID);
  for (Int i = 0; i < 6; i++) m.vtx.pos(i).set(Flt(i), 0, 0), m.vtx.tex0(i).set(Flt(i), 1);
  for (Int i = 0; i < 3; i++) m.edge.ind(i).set(2 * i, 2 * i + 1), m.edge.flag(i) = Byte(i);
  m.tri.ind(0).set(0, 1, 2), m.tri.ind(1).set(3, 4, 5);
  m.tri.nrm(0).set(1, 0, 0), m.tri.nrm(1).set(0, 1, 0);
  m.quad.ind(0).set(0, 2, 4, 5), m.quad.id(0).set(6, 6);
}

TEST(MeshRemove, VerticesTakeTheirElementsAlong) {
  MeshBase m;
  EditFixture(m);
  m.include(VTX_DUP | TRI_ADJ_FACE);
  const Bool keep[6] = {true, true, true, false, true, true};
  // Without vertex 3, the old 4 and 5 become 3 and 4. Edge (2, 3) and triangle (3, 4, 5) used it
  // and go; edge (4, 5) becomes (3, 4) and still has its flag 2.
  m.removeVtx(keep);
  ASSERT_EQ(m.vtxs(), 5);
  EXPECT_EQ(m.vtx.tex0(3), Vec2(4, 1));
  ASSERT_EQ(m.edges(), 2);
  EXPECT_EQ(m.edge.ind(1), VecI2(3, 4));
  EXPECT_EQ(m.edge.flag(1), 2);
  ASSERT_EQ(m.tris(), 1);
  EXPECT_EQ(m.tri.nrm(0), Vec(1, 0, 0));
  EXPECT_EQ(m.quad.ind(0), VecI4(0, 2, 3, 4));
  EXPECT_FALSE(m.flag() & (VTX_DUP | TRI_ADJ_FACE));
  // A single index outside still rebuilds, dropping duplicates and adjacency.
  m.include(VTX_DUP | QUAD_ADJ_EDGE);
  m.removeVtx(99);
  EXPECT_EQ(m.vtxs(), 5);
  EXPECT_FALSE(m.flag() & (VTX_DUP | QUAD_ADJ_EDGE));
}

TEST(MeshRemove, KeepArraysListsAndSingleIndices) {
  // The counts are what is left of 3 edges, 2 triangles and 1 quad. A face index with the top bit
  // set names a quad, so Int(SIGN_BIT) is quad 0 and SIGN_BIT | 4 is out of range; -1 has that bit
  // too but means no face. Indices may repeat: the list 2, 0, 2 removes two edges.
  struct Row {
    const char* what;
    void (*run)(MeshBase& m);
    Int  edges, tris, quads;
    // True just in the rows that remove nothing; losing a single element already drops the
    // adjacency.
    Bool adjacency_kept;
  } rows[] = {
      {"all kept: nothing changes", [](MeshBase& m) { const Bool k[2] = {true, true}; m.removeTri(k); }, 3, 2, 1, true},
      {"null keep-array removes the group", [](MeshBase& m) { m.removeTri(static_cast<const Bool*>(null)); }, 3, 0, 1,
       false},
      {"face list splits by the top bit", [](MeshBase& m) { Memc<Int> l; l.New() = 1; l.New() = Int(SIGN_BIT); m.removeFace(l); },
       3, 1, 0, false},
      {"indices outside are ignored",
       [](MeshBase& m) { Memc<Int> l; l.New() = 7; l.New() = -3; l.New() = Int(SIGN_BIT | 4); m.removeFace(l); }, 3, 2, 1,
       true},
      {"empty list", [](MeshBase& m) { m.removeEdge(Memc<Int>()); }, 3, 2, 1, true},
      {"edge list", [](MeshBase& m) { Memc<Int> l; l.New() = 2; l.New() = 0; l.New() = 2; m.removeEdge(l); }, 1, 2, 1, false},
      {"single edge", [](MeshBase& m) { m.removeEdge(1); }, 2, 2, 1, false},
      {"single face: quad", [](MeshBase& m) { m.removeFace(Int(SIGN_BIT)); }, 3, 2, 0, false},
      {"single face: triangle", [](MeshBase& m) { m.removeFace(0); }, 3, 1, 1, false},
      {"-1 is no face", [](MeshBase& m) { m.removeFace(-1); }, 3, 2, 1, true},
  };
  for (const Row& r : rows) {
    MeshBase f;
    EditFixture(f);
    f.include(TRI_ADJ_FACE | QUAD_ADJ_FACE);
    r.run(f);
    EXPECT_EQ(f.edges(), r.edges) << r.what;
    EXPECT_EQ(f.tris(), r.tris) << r.what;
    EXPECT_EQ(f.quads(), r.quads) << r.what;
    EXPECT_EQ((f.flag() & TRI_ADJ_FACE) != 0, r.adjacency_kept && r.tris) << r.what;
  }
  MeshBase m;
  EditFixture(m);
  const Bool keep[2] = {false, true};
  m.removeTri(keep);
  EXPECT_EQ(m.tri.ind(0), VecI(3, 4, 5));
  EXPECT_EQ(m.tri.nrm(0), Vec(0, 1, 0)); // every array follows
}

TEST(MeshRemove, UnusedVerticesAndInnerEdges) {
  MeshBase m(5, 2, 1, 0, VTX_DUP | EDGE_FLAG | TRI_ADJ_EDGE);
  for (Int i = 0; i < 5; i++) m.vtx.pos(i).set(Flt(i), 0, 0);
  m.tri.ind(0).set(0, 2, 4);
  m.edge.ind(0).set(3, 4), m.edge.ind(1).set(0, 2);
  m.edge.flag(0) = 2, m.edge.flag(1) = 3; // the second lies between two faces
  // Copied before the first removal, so that all three cases start from the same five vertices.
  MeshBase keep_edges(m), drop_edges(m);
  // Edges count as users here, so vertex 3 survives through edge (3, 4). Vertices 2, 3, 4 move to
  // 1, 2, 3.
  keep_edges.removeUnusedVtxs(true); // 1 is unused
  EXPECT_EQ(keep_edges.vtxs(), 4);
  EXPECT_EQ(keep_edges.edges(), 2);
  EXPECT_EQ(keep_edges.edge.ind(0), VecI2(2, 3));
  EXPECT_EQ(keep_edges.tri.ind(0), VecI(0, 1, 3));
  EXPECT_FALSE(keep_edges.flag() & VTX_DUP);
  // Here faces alone count as users, and edge (0, 2) goes although both its ends survive.
  drop_edges.removeUnusedVtxs(false); // 1 and 3: and every edge with them
  EXPECT_EQ(drop_edges.vtxs(), 3);
  EXPECT_EQ(drop_edges.edges(), 0);
  EXPECT_EQ(drop_edges.tri.ind(0), VecI(0, 1, 2));
  EXPECT_FALSE(drop_edges.flag() & TRI_ADJ_EDGE); // no edges to name
  // Vertices are cleaned up as well: the remaining edge (3, 4) keeps vertex 3 in use, vertex 1
  // goes, and the edge becomes (2, 3).
  m.removeInnerEdges();
  ASSERT_EQ(m.edges(), 1);
  EXPECT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.edge.ind(0), VecI2(2, 3));
  MeshBase used;
  MVTest::MeshTetrahedron(used);
  // VTX_DUP is the witness: a rebuild would have dropped it, as it did for keep_edges.
  used.include(VTX_DUP).removeUnusedVtxs(false); // all used: nothing happens
  EXPECT_TRUE(used.flag() & VTX_DUP);
}
} // namespace
