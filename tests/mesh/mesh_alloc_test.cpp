/*
 * Builds small meshes by hand, runs one MeshBase operation on each and compares the result. Most
 * checks read the flag word together with the four element counts, because the flag tells which
 * arrays exist and the counts tell how long they are. Creation, copying and filtering come first,
 * then joining several meshes and copying a selection. Triangle3 and Quad4 fill the two join
 * sources so that each has arrays the other lacks, which forces the join to fill gaps.
 */
#include <gtest/gtest.h>

#include "mesh/mesh_base.h"

using namespace MV;

namespace {
// Flag bits are the stored values of mesh files: every one, in table order.
TEST(MeshBaseFlags, ValuesAndGroupMasks) {
  const UInt bits[32] = {VTX_POS,      VTX_NRM,      VTX_TAN,   VTX_BIN,     VTX_TEX0,      VTX_TEX1,     VTX_MATRIX,
                         VTX_BLEND,    VTX_SIZE,     VTX_DUP,   EDGE_IND,    EDGE_ADJ_FACE, EDGE_NRM,     EDGE_FLAG,
                         EDGE_ID,      TRI_IND,      TRI_ADJ_FACE, TRI_ADJ_EDGE, TRI_NRM,    TRI_FLAG,     TRI_ID,
                         QUAD_IND,     QUAD_ADJ_FACE, QUAD_ADJ_EDGE, QUAD_NRM,  QUAD_FLAG,     QUAD_ID,      VTX_MATERIAL,
                         VTX_HLP,      VTX_COLOR,    VTX_FLAG,  VTX_TEX2};
  // The position in the table is the bit number, so reordering the list breaks the test as surely
  // as a changed value. The unsigned 1u is needed for the last entry, bit 31.
  for (Int i = 0; i < 32; i++) EXPECT_EQ(bits[i], 1u << i) << i;
  // The four group masks together cover all 32 bits, so a bit left out of its group shows up here.
  EXPECT_EQ(VTX_ALL | EDGE_ALL | TRI_ALL | QUAD_ALL, 0xFFFFFFFFu);
  EXPECT_EQ(VTX_ALL & EDGE_ALL, 0u);
  EXPECT_EQ(UInt(DUP_ADJ_ALL), UInt(VTX_DUP | EDGE_ADJ_FACE | TRI_ADJ_FACE | TRI_ADJ_EDGE | QUAD_ADJ_FACE | QUAD_ADJ_EDGE));
}

// Every array has its own memory of the group's count: writing the last
// element of each (the sanitizer checks the bounds) and reading it back.
TEST(MeshBaseAlloc, EveryArrayHasTheGroupsCount) {
  // With ~0u all 32 arrays are made. Three vertices and two of each other element put the last
  // valid index at 2 and at 1, which are the ones written below.
  MeshBase m(3, 2, 2, 2, ~0u);
  EXPECT_EQ(m.flag(), 0xFFFFFFFFu);
  m.vtx.pos(2).set(1, 2, 3), m.vtx.nrm(2).set(4, 5, 6), m.vtx.tan(2).set(7, 8, 9), m.vtx.bin(2).set(1, 1, 1);
  m.vtx.hlp(2).set(2, 2, 2), m.vtx.tex0(2).set(1, 0), m.vtx.tex1(2).set(2, 0), m.vtx.tex2(2).set(3, 0);
  m.vtx.color(2) = Color(1, 2, 3, 4), m.vtx.material(2) = VecB4(5), m.vtx.matrix(2) = VecB4(6);
  m.vtx.blend(2) = 0.5f, m.vtx.size(2) = 2, m.vtx.flag(2) = 7, m.vtx.dup(2) = 1;
  m.edge.ind(1).set(0, 1), m.edge.adjFace(1).set(2, 3), m.edge.nrm(1).set(0, 0, 1), m.edge.flag(1) = 3;
  m.edge.id(1).set(4, 5);
  m.tri.ind(1).set(0, 1, 2), m.tri.adjFace(1).set(-1, -1, 0), m.tri.adjEdge(1).set(0, 1, 2);
  m.tri.nrm(1).set(0, 1, 0), m.tri.flag(1) = 9, m.tri.id(1).set(6, 7);
  m.quad.ind(1).set(0, 1, 2, 0), m.quad.adjFace(1) = VecI4(-1), m.quad.adjEdge(1) = VecI4(2);
  m.quad.nrm(1).set(1, 0, 0), m.quad.flag(1) = 8, m.quad.id(1).set(8, 9);
  // The copy is taken after all the writes, so two arrays sharing memory could show up as a value
  // overwritten by a later write.
  MeshBase c(m);
  EXPECT_EQ(c.vtx.pos(2), Vec(1, 2, 3));
  EXPECT_EQ(c.vtx.color(2), Color(1, 2, 3, 4));
  EXPECT_EQ(c.vtx.dup(2), 1);
  EXPECT_EQ(c.vtx.flag(2), 7);
  EXPECT_EQ(c.edge.id(1), VecI2(4, 5));
  EXPECT_EQ(c.tri.adjEdge(1), VecI(0, 1, 2));
  EXPECT_EQ(c.quad.id(1), VecI2(8, 9));
  EXPECT_NE(c.vtx.pos(), m.vtx.pos()); // deep
}

TEST(MeshBaseAlloc, IncludeExcludeAndCreateTable) {
  struct Row {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each works only on
    // the mesh passed in.
    void (*run)(MeshBase&);
    UInt flag;
    Int  vtxs, edges, tris, quads;
  } rows[] = {
      {"create forces positions and index arrays, empty groups get none",
       [](MeshBase& m) { m.create(5, 0, 2, 0, VTX_TEX0); }, VTX_POS | VTX_TEX0 | TRI_IND, 5, 0, 2, 0},
      {"negative counts are 0", [](MeshBase& m) { m.create(-3, 2, -1, 0, 0); }, EDGE_IND, 0, 2, 0, 0},
      {"include on an empty group allocates nothing",
       [](MeshBase& m) { m.create(0, 0, 1, 0, 0).include(VTX_NRM); }, TRI_IND, 0, 0, 1, 0},
      {"exclude of positions keeps the count while normals stay",
       [](MeshBase& m) { m.create(4, 0, 0, 0, VTX_NRM).exclude(VTX_POS); }, VTX_NRM, 4, 0, 0, 0},
      {"excluding the last vertex array empties the group",
       [](MeshBase& m) { m.create(4, 0, 1, 0, VTX_NRM).exclude(VTX_POS | VTX_NRM); }, TRI_IND, 0, 0, 1, 0},
      {"keepOnly", [](MeshBase& m) { m.create(4, 3, 1, 1, VTX_NRM | EDGE_FLAG).keepOnly(VTX_NRM | QUAD_IND); },
       VTX_NRM | QUAD_IND, 4, 0, 0, 1},
      {"del", [](MeshBase& m) { m.create(4, 3, 1, 1, ~0u).del(); }, 0, 0, 0, 0, 0},
      {"self copy is keepOnly", [](MeshBase& m) { m.create(4, 3, 1, 0, VTX_NRM).create(m, VTX_NRM | EDGE_IND); },
       VTX_NRM | EDGE_IND, 4, 3, 0, 0},
      {"copy restricted to flag keeps the forced arrays",
       [](MeshBase& m) {
         // The source has normals and the request has quad flags, and neither reaches the result:
         // an optional array needs both the source and the flag. Positions and index arrays come
         // along without being named.
         MeshBase s(2, 1, 1, 1, VTX_NRM | VTX_COLOR | TRI_ID);
         m.create(s, VTX_COLOR | TRI_ID | QUAD_FLAG);
       },
       VTX_POS | VTX_COLOR | EDGE_IND | TRI_IND | TRI_ID | QUAD_IND, 2, 1, 1, 1},
  };
  // A fresh mesh for each row keeps one row's arrays out of the next. The flag and the counts are
  // checked apart because an array can go while its group keeps its count, as when positions are
  // excluded but normals stay.
  for (const Row& r : rows) {
    MeshBase m;
    r.run(m);
    EXPECT_EQ(m.flag(), r.flag) << r.what;
    EXPECT_EQ(m.vtxs(), r.vtxs) << r.what;
    EXPECT_EQ(m.edges(), r.edges) << r.what;
    EXPECT_EQ(m.tris(), r.tris) << r.what;
    EXPECT_EQ(m.quads(), r.quads) << r.what;
  }
}

TEST(MeshBaseCopy, ZeroFillsForcedArraysTheSourceLacks) {
  MeshBase s(3, 0, 1, 0, VTX_NRM);
  s.exclude(VTX_POS | TRI_IND); // vertices kept by their normals; the triangle group becomes empty
  for (Int i = 0; i < 3; i++) s.vtx.nrm(i).set(0, 0, 1);
  MeshBase c(s, ~0u);
  ASSERT_EQ(c.vtxs(), 3);
  // Asserted rather than expected, since the loop below reads through this array.
  ASSERT_NE(c.vtx.pos(), nullptr);
  for (Int i = 0; i < 3; i++) EXPECT_EQ(c.vtx.pos(i), Vec(0, 0, 0));
  EXPECT_EQ(c.vtx.nrm(2), Vec(0, 0, 1));
}

// First join source: colours, triangle normals and an edge, but no ids and no quad.
void Triangle3(MeshBase& m) {
  m.create(3, 1, 1, 0, VTX_COLOR | TRI_NRM);
  for (Int i = 0; i < 3; i++) m.vtx.pos(i).set(Flt(i), 0, 0), m.vtx.color(i) = Color(10, 20, 30, 40);
  m.edge.ind(0).set(0, 1);
  m.tri.ind(0).set(0, 1, 2);
  m.tri.nrm(0).set(0, 0, 1);
}
// Second join source: triangle ids, duplicates and a quad, but no colours, normals or edge. The
// triangle runs backwards, so its shifted indices cannot be mistaken for those of the first
// source.
void Quad4(MeshBase& m) {
  m.create(4, 0, 1, 1, TRI_ID | VTX_DUP);
  for (Int i = 0; i < 4; i++) m.vtx.pos(i).set(0, Flt(i), 0), m.vtx.dup(i) = i;
  m.tri.ind(0).set(3, 2, 1);
  m.tri.id(0).set(5, 6);
  m.quad.ind(0).set(0, 1, 2, 3);
}

// Sources are laid end to end, so the second one's vertices start at 3 and its indices grow by 3:
// its triangle (3, 2, 1) becomes (6, 5, 4). With ids on, both id components hold the number of the
// source, replacing the stored (5, 6).
TEST(MeshBaseJoin, OffsetsIndicesZeroFillsAndSetsIds) {
  MeshBase src[2];
  Triangle3(src[0]);
  Quad4(src[1]);
  for (Bool ids : {false, true}) {
    MeshBase j;
    j.create(src, 2, ~0u, ids);
    ASSERT_EQ(j.vtxs(), 7);
    EXPECT_EQ(j.edges(), 1);
    ASSERT_EQ(j.tris(), 2);
    EXPECT_EQ(j.quads(), 1);
    EXPECT_FALSE(j.flag() & VTX_DUP); // never from a join
    EXPECT_EQ(j.vtx.color(2), Color(10, 20, 30, 40));
    EXPECT_EQ(j.vtx.color(3), Color(0, 0, 0, 0)); // the second source has no colours
    EXPECT_EQ(j.vtx.pos(6), Vec(0, 3, 0));
    EXPECT_EQ(j.tri.ind(0), VecI(0, 1, 2));
    EXPECT_EQ(j.tri.ind(1), VecI(6, 5, 4)); // + 3
    EXPECT_EQ(j.quad.ind(0), VecI4(3, 4, 5, 6));
    EXPECT_EQ(j.tri.nrm(1), Vec(0, 0, 0));
    if (ids) {
      EXPECT_EQ(j.tri.id(0), VecI2(0, 0));
      EXPECT_EQ(j.tri.id(1), VecI2(1, 1));
      EXPECT_EQ(j.quad.id(0), VecI2(1, 1));
      EXPECT_EQ(j.edge.id(0), VecI2(0, 0));
    } else {
      EXPECT_EQ(j.tri.id(0), VecI2(0, 0)); // zero-filled
      EXPECT_EQ(j.tri.id(1), VecI2(5, 6)); // copied
      // Neither source has quad ids, so without numbering there is nothing to make the array from.
      EXPECT_FALSE(j.flag() & QUAD_ID);
    }
  }
  // Restricted by flag; a record joined into itself through add.
  MeshBase j;
  j.create(src, 2, VTX_COLOR, false);
  EXPECT_EQ(j.flag(), UInt(VTX_POS | VTX_COLOR | EDGE_IND | TRI_IND | QUAD_IND));
  // Appending starts at the current 7 vertices, so triangle (0, 1, 2) becomes (7, 8, 9) and the
  // total is 10.
  j += src[0];
  EXPECT_EQ(j.vtxs(), 10);
  EXPECT_EQ(j.tri.ind(2), VecI(7, 8, 9));
  EXPECT_EQ(j.vtx.color(9), Color(10, 20, 30, 40));
}

TEST(MeshBaseCopySelected, UsedVerticesRenumberedIntoDestOrItself) {
  MeshBase m(6, 2, 2, 1, EDGE_FLAG | TRI_NRM | VTX_DUP | TRI_ADJ_FACE);
  for (Int i = 0; i < 6; i++) m.vtx.pos(i).set(Flt(i), 0, 0);
  m.edge.ind(0).set(0, 1), m.edge.ind(1).set(4, 5), m.edge.flag(0) = 1, m.edge.flag(1) = 2;
  m.tri.ind(0).set(0, 1, 2), m.tri.ind(1).set(5, 3, 4), m.tri.nrm(1).set(0, 1, 0);
  m.quad.ind(0).set(1, 2, 3, 4);
  const Bool edge_is[2] = {false, true}, tri_is[2] = {false, true};
  MeshBase d;
  // Picks edge (4, 5) and triangle (5, 3, 4); the null quad mask selects no quads. They use
  // vertices 3, 4 and 5, renumbered 0, 1 and 2 in their old order, which gives edge (1, 2) and
  // triangle (2, 0, 1).
  m.copySelected(d, edge_is, tri_is, null, ~0u);
  ASSERT_EQ(d.vtxs(), 3);
  EXPECT_EQ(d.vtx.pos(0), Vec(3, 0, 0));
  EXPECT_EQ(d.vtx.pos(2), Vec(5, 0, 0));
  ASSERT_EQ(d.edges(), 1);
  EXPECT_EQ(d.edge.ind(0), VecI2(1, 2));
  EXPECT_EQ(d.edge.flag(0), 2);
  ASSERT_EQ(d.tris(), 1);
  EXPECT_EQ(d.tri.ind(0), VecI(2, 0, 1));
  EXPECT_EQ(d.tri.nrm(0), Vec(0, 1, 0));
  EXPECT_EQ(d.quads(), 0);
  // Left out even though ~0u asks for everything.
  EXPECT_FALSE(d.flag() & (VTX_DUP | TRI_ADJ_FACE));
  EXPECT_EQ(m.vtxs(), 6); // the source stays
  const Bool quad_is[1] = {true};
  // Source and destination are the same mesh here. Quad (1, 2, 3, 4) keeps vertices 1 to 4, which
  // become 0 to 3, and the unselected triangles go.
  m.copySelected(m, null, null, quad_is, ~0u);
  EXPECT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.tris(), 0);
  EXPECT_EQ(m.quad.ind(0), VecI4(0, 1, 2, 3));
  EXPECT_EQ(m.vtx.pos(0), Vec(1, 0, 0));
}
} // namespace
