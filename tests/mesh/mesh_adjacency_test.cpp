#include <gtest/gtest.h>

#include "mesh/mesh_base.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace {
Int  AdjCorners(Int face) { return face < 0 ? 4 : 3; }
Int* AdjFaceOf(MeshBase& m, Int f) { return f < 0 ? &m.quad.adjFace(f & 0x7FFFFFFF).x : &m.tri.adjFace(f).x; }
Int* AdjEdgeOf(MeshBase& m, Int f) { return f < 0 ? &m.quad.adjEdge(f & 0x7FFFFFFF).x : &m.tri.adjEdge(f).x; }
Int* AdjIndOf(MeshBase& m, Int f) { return f < 0 ? &m.quad.ind(f & 0x7FFFFFFF).x : &m.tri.ind(f).x; }

// A closed, consistently wound mesh: every edge between two faces, each
// face's neighbour across a side names it back across the same edge, whose
// vertices are that side's.
void ExpectClosedAdjacency(MeshBase& m, Int edges) {
  ASSERT_EQ(m.edges(), edges);
  EXPECT_EQ(m.flag() & EDGE_ALL, UInt(EDGE_IND | EDGE_ADJ_FACE));
  for (Int e = 0; e < m.edges(); e++) {
    EXPECT_NE(m.edge.adjFace(e).x, -1) << e;
    EXPECT_NE(m.edge.adjFace(e).y, -1) << e;
  }
  for (Int f = -m.quads(); f < m.tris(); f++) {
    const Int code = f < 0 ? Int(UInt(-1 - f) | SIGN_BIT) : f, n = AdjCorners(code);
    for (Int k = 0; k < n; k++) {
      const Int other = AdjFaceOf(m, code)[k], e = AdjEdgeOf(m, code)[k];
      ASSERT_NE(other, -1);
      ASSERT_TRUE(UInt(e) < UInt(m.edges()));
      const Int* back = AdjFaceOf(m, other);
      Int        found = 0;
      for (Int j = 0; j < AdjCorners(other); j++) found += back[j] == code && AdjEdgeOf(m, other)[j] == e;
      EXPECT_EQ(found, 1) << code << " side " << k;
      const Int* c = AdjIndOf(m, code);
      auto       rep = [&](Int v) { return m.vtx.dup() ? m.vtx.dup(v) : v; }; // edges hold representatives
      const VecI2 side(rep(c[k]), rep(c[(k + 1) % n])), ind = m.edge.ind(e);
      EXPECT_TRUE(ind == side || ind == VecI2(side.y, side.x)) << code << " side " << k;
      const VecI2& ef = m.edge.adjFace(e);
      EXPECT_TRUE((ef.x == code && ef.y == other) || (ef.y == code && ef.x == other));
    }
  }
}

TEST(MeshAdjacency, ClosedSolids) {
  MeshBase tetra, octa, cube;
  MVTest::MeshTetrahedron(tetra);
  MVTest::MeshOctahedron(octa);
  MVTest::MeshQuadCube(cube);
  ExpectClosedAdjacency(tetra.setAdjacencies(), 6);
  ExpectClosedAdjacency(octa.setAdjacencies(), 12);
  ExpectClosedAdjacency(cube.setAdjacencies(), 12);
}

TEST(MeshAdjacency, TwoTrianglesGiveOneSharedAndFourOpenEdgesInOrder) {
  MeshBase m(4, 2, 2, 0, EDGE_NRM | EDGE_FLAG | EDGE_ID);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(1, 1, 0)});
  m.tri.ind(0).set(0, 1, 2);
  m.tri.ind(1).set(2, 1, 3);
  m.setAdjacencies();
  EXPECT_EQ(m.flag() & EDGE_ALL, UInt(EDGE_IND | EDGE_ADJ_FACE)); // normals, flags and ids dropped
  const VecI4 want[5] = {{1, 2, 0, 1}, {2, 0, 0, -1}, {0, 1, 0, -1}, {3, 2, 1, -1}, {1, 3, 1, -1}};
  ASSERT_EQ(m.edges(), 5);
  for (Int e = 0; e < 5; e++) {
    EXPECT_EQ(m.edge.ind(e), VecI2(want[e].x, want[e].y)) << e;
    EXPECT_EQ(m.edge.adjFace(e), VecI2(want[e].z, want[e].w)) << e;
  }
  EXPECT_EQ(m.tri.adjFace(0), VecI(-1, 1, -1));
  EXPECT_EQ(m.tri.adjFace(1), VecI(0, -1, -1));
  EXPECT_EQ(m.tri.adjEdge(0), VecI(2, 0, 1));
  EXPECT_EQ(m.tri.adjEdge(1), VecI(0, 4, 3));
}

TEST(MeshAdjacency, SameWindingIsNotAdjacentAndTriangleMeetsQuad) {
  MeshBase m(5, 0, 2, 1, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(1, 1, 0), Vec(2, 0, 0)});
  m.tri.ind(0).set(0, 1, 2);
  m.tri.ind(1).set(1, 2, 3); // side 1-2 in the same direction as in triangle 0
  m.quad.ind(0).set(1, 0, 4, 3);
  m.setAdjacencies();
  EXPECT_EQ(m.tri.adjFace(0), VecI(Int(SIGN_BIT), -1, -1)); // across 0-1: the quad
  EXPECT_EQ(m.tri.adjFace(1), VecI(-1, -1, -1));
  EXPECT_EQ(m.quad.adjFace(0), VecI4(0, -1, -1, -1));
  EXPECT_EQ(m.edges(), 3 + 3 + 4 - 1);
}

// Two cubes touching along one edge (shared corners): at that edge four
// faces meet, and each face is joined with the face of its own cube.
TEST(MeshAdjacency, FacesMeetingAtOneEdgeChooseTheirNeighbourByAngle) {
  MeshBase a, m;
  MVTest::MeshQuadCube(a);
  m.create(14, 0, 0, 12, 0);
  Int local[8];
  for (Int i = 0; i < 8; i++) m.vtx.pos(i) = a.vtx.pos(i);
  for (Int i = 0, next = 8; i < 8; i++) {
    Vec p = a.vtx.pos(i) + Vec(1, 1, 0);
    local[i] = i == 0 ? 3 : i == 4 ? 7 : next++;
    m.vtx.pos(local[i]) = p;
  }
  for (Int q = 0; q < 6; q++) {
    const VecI4& c = a.quad.ind(q);
    m.quad.ind(q) = c;
    m.quad.ind(6 + q).set(local[c.x], local[c.y], local[c.z], local[c.w]);
  }
  m.setAdjacencies();
  for (Int q = 0; q < 12; q++)
    for (Int k = 0; k < 4; k++) {
      Int other = m.quad.adjFace(q)[k];
      ASSERT_LT(other, 0) << q;
      EXPECT_EQ((other & 0x7FFFFFFF) / 6, q / 6) << "quad " << q << " side " << k;
    }
  EXPECT_EQ(m.edges(), 24);
}

TEST(MeshAdjacency, DuplicatesJoinSeparateCorners) {
  MeshBase m;
  MVTest::MeshFlatCube24(m);
  m.setAdjacencies();
  EXPECT_EQ(m.edges(), 24); // every side open
  m.setVtxDup(0, EPS).setAdjacencies();
  for (Int e = 0; e < m.edges(); e++) {
    EXPECT_EQ(m.vtx.dup(m.edge.ind(e).x), m.edge.ind(e).x); // representatives
  }
  ExpectClosedAdjacency(m, 12);
}
} // namespace
