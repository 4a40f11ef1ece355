#include <gtest/gtest.h>

#include "mesh/mesh_base.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace {
// Quad 0 flat, quad 1 bent (corner 2 lifted); one triangle before them.
void QuadPair(MeshBase& m, UInt flag) {
  m.create(7, 0, 1, 2, flag);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0), Vec(2, 0, 0), Vec(2, 1, 1),
                               Vec(5, 5, 5)});
  m.tri.ind(0).set(0, 1, 6);
  m.quad.ind(0).set(0, 1, 2, 3);
  m.quad.ind(1).set(1, 4, 5, 2);
}

TEST(MeshQuadToTri, AllBentOrNone) {
  struct Row {
    Flt cos;
    Int tris, quads;
  } rows[] = {{2, 5, 0}, {1, 3, 1}, {0.8f, 3, 1}, {0.5f, 1, 2}, {-2, 1, 2}}; // the bent quad folds by 45 degrees
  for (const Row& r : rows) {
    MeshBase m;
    QuadPair(m, QUAD_ADJ_FACE | TRI_ADJ_EDGE);
    m.quadToTri(r.cos);
    EXPECT_EQ(m.tris(), r.tris) << r.cos;
    EXPECT_EQ(m.quads(), r.quads) << r.cos;
    EXPECT_EQ(m.flag() & ADJ_ALL, 0u) << r.cos; // freed in every case
    EXPECT_EQ(m.tri.ind(0), VecI(0, 1, 6));
    if (r.cos == 1) { // the bent quad (1, 4, 5, 2) split along 4-2
      EXPECT_EQ(m.tri.ind(1), VecI(1, 4, 2));
      EXPECT_EQ(m.tri.ind(2), VecI(2, 4, 5));
      EXPECT_EQ(m.quad.ind(0), VecI4(0, 1, 2, 3));
    }
    if (r.cos == 2) {
      EXPECT_EQ(m.tri.ind(1), VecI(0, 1, 3));
      EXPECT_EQ(m.tri.ind(2), VecI(3, 1, 2));
      EXPECT_EQ(m.tri.ind(4), VecI(2, 4, 5));
    }
  }
}

TEST(MeshQuadToTri, ValuesOfTheSplitQuadsAndTheIdFills) {
  MeshBase m;
  QuadPair(m, QUAD_ID | QUAD_FLAG | TRI_NRM | QUAD_NRM);
  m.tri.nrm(0).set(0, 0, 1);
  m.quad.id(1).set(3, 4), m.quad.flag(1) = 6, m.quad.nrm(1).set(0, 1, 0);
  m.quadToTri(2);
  ASSERT_EQ(m.tris(), 5);
  EXPECT_EQ(m.tri.id(0), VecI2(0, 0)); // the old triangle had no ids
  EXPECT_EQ(m.tri.flag(0), 0);
  EXPECT_EQ(m.tri.nrm(0), Vec(0, 0, 1));
  for (Int t = 3; t < 5; t++) {
    EXPECT_EQ(m.tri.id(t), VecI2(3, 4));
    EXPECT_EQ(m.tri.flag(t), 6);
    EXPECT_EQ(m.tri.nrm(t), Vec(0, 1, 0));
  }
  // The quads without ids give their triangles (-1, -1).
  MeshBase q;
  QuadPair(q, TRI_ID);
  q.tri.id(0).set(8, 8);
  q.quadToTri(2);
  EXPECT_EQ(q.tri.id(0), VecI2(8, 8));
  EXPECT_EQ(q.tri.id(1), VecI2(-1, -1));
  EXPECT_EQ(q.tri.id(4), VecI2(-1, -1));
}

TEST(MeshQuadToTri, GroupsDisagreeingOnNormalsOrIndicesStay) {
  MeshBase m;
  QuadPair(m, TRI_NRM | QUAD_ADJ_FACE);
  m.quadToTri(2);
  EXPECT_EQ(m.quads(), 2);
  EXPECT_TRUE(m.flag() & QUAD_ADJ_FACE); // nothing at all happened
  // Without triangles the quads' arrays make the triangles'.
  MeshBase q;
  MVTest::MeshQuadCube(q);
  q.include(QUAD_NRM | QUAD_FLAG);
  q.quadToTri(2);
  EXPECT_EQ(q.tris(), 12);
  EXPECT_EQ(q.quads(), 0);
  EXPECT_EQ(q.flag(), UInt(VTX_POS | TRI_IND | TRI_NRM | TRI_FLAG));
}
} // namespace
