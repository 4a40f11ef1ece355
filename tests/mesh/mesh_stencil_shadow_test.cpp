#include <gtest/gtest.h>

#include "mesh/mesh_base.h"
#include "testing/math_near.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace mesh_stencil_shadow_test {
// Every face owns its vertices, which carry its normal; every wall quad
// joins two different faces' copies of one edge and has no area; no index
// leaves the mesh.
void ExpectStencilForm(const MeshBase& m) {
  const Vec* p = m.vtx.pos();
  for (Int t = 0; t < m.tris(); t++) {
    ASSERT_EQ(m.tri.ind(t), VecI(3 * t, 3 * t + 1, 3 * t + 2));
    const Vec n = GetNormal(p[3 * t], p[3 * t + 1], p[3 * t + 2]);
    for (Int k = 0; k < 3; k++) EXPECT_TRUE(MVTest::VecNear(m.vtx.nrm(3 * t + k), n)) << t;
  }
  for (Int q = 0; q < m.quads(); q++) { // the solids here are all triangles after splitting
    const VecI4& w = m.quad.ind(q);
    for (Int k = 0; k < 4; k++) ASSERT_LT(UInt(w[k]), UInt(m.vtxs())) << q;
    EXPECT_EQ(p[w.x], p[w.w]) << q;
    EXPECT_EQ(p[w.y], p[w.z]) << q;
    EXPECT_NE(p[w.x], p[w.y]) << q;
    EXPECT_NE(w.x / 3, w.z / 3) << q; // two faces (triangle copies come in threes)
    EXPECT_EQ(w.x / 3, w.y / 3) << q;
    EXPECT_EQ(w.z / 3, w.w / 3) << q;
  }
}

TEST(MeshStencilShadow, ClosedSolidsGetOneWallPerInnerEdge) {
  struct Row {
    const char* what;
    void (*make)(MeshBase&);
    Int vtxs, tris, quads;
  } rows[] = {
      {"cube of quads", MVTest::MeshQuadCube, 36, 12, 18},
      {"cube of 24 vertices", MVTest::MeshFlatCube24, 36, 12, 18}, // welded first
      {"tetrahedron", MVTest::MeshTetrahedron, 12, 4, 6},
      {"octahedron", MVTest::MeshOctahedron, 24, 8, 12},
  };
  for (const Row& r : rows) {
    MeshBase m;
    r.make(m);
    m.toStencilShadow();
    EXPECT_EQ(m.vtxs(), r.vtxs) << r.what;
    EXPECT_EQ(m.tris(), r.tris) << r.what;
    EXPECT_EQ(m.quads(), r.quads) << r.what;
    EXPECT_EQ(m.edges(), 0) << r.what;
    ExpectStencilForm(m);
  }
}

TEST(MeshStencilShadow, WallCornersRunAgainstEachFacesWinding) {
  // Two triangles over the side 0-1: triangle 0 runs 0 -> 1, triangle 1 runs 1 -> 0.
  MeshBase m;
  m.create(4, 0, 2, 0, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, -1, 0)});
  m.tri.ind(0).set(0, 1, 2);
  m.tri.ind(1).set(1, 0, 3);
  m.toStencilShadow();
  ASSERT_EQ(m.quads(), 1);
  // Triangle 0's copies are 0, 1, 2 (of vertices 0, 1, 2), triangle 1's 3, 4, 5
  // (of 1, 0, 3). The edge runs 0 -> 1 in triangle 0, which gives its copy of
  // 1 first; triangle 1 runs 1 -> 0, so its copy of 0 comes first.
  EXPECT_EQ(m.quad.ind(0), VecI4(1, 0, 4, 3));
}

TEST(MeshStencilShadow, BonesStayOtherValuesGoAndOpenMeshesHaveNoWalls) {
  MeshBase m;
  MVTest::MeshTetrahedron(m);
  m.include(VTX_MATRIX | VTX_BLEND | VTX_TEX0 | TRI_ID);
  for (Int i = 0; i < 4; i++) {
    m.vtx.matrix(i).set(Byte(i + 1), 0, 0, 0);
    m.vtx.blend(i) = 0.25f * Flt(i);
    m.vtx.tex0(i).set(0, 0);
  }
  for (Int t = 0; t < 4; t++) m.tri.id(t).set(0, 0);
  m.toStencilShadow();
  EXPECT_EQ(m.flag() & VTX_ALL, UInt(VTX_POS | VTX_NRM | VTX_MATRIX | VTX_BLEND));
  EXPECT_EQ(m.flag() & (TRI_ALL | QUAD_ALL), UInt(TRI_IND | QUAD_IND));
  for (Int v = 0; v < m.vtxs(); v++) { // each copy keeps its source vertex's bone and weight
    const Int src = m.vtx.matrix(v).x - 1;
    ASSERT_LT(UInt(src), 4u);
    EXPECT_EQ(m.vtx.blend(v), 0.25f * Flt(src));
    MeshBase tet;
    MVTest::MeshTetrahedron(tet);
    EXPECT_EQ(m.vtx.pos(v), tet.vtx.pos(src));
  }

  MeshBase one;
  one.create(3, 0, 1, 0, 0);
  MVTest::MeshSetPositions(one, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)});
  one.tri.ind(0).set(0, 1, 2);
  one.toStencilShadow();
  EXPECT_EQ(one.vtxs(), 3);
  EXPECT_EQ(one.tris(), 1);
  EXPECT_EQ(one.quads(), 0);
  EXPECT_TRUE(MVTest::VecNear(one.vtx.nrm(0), Vec(0, 0, 1)));
}

TEST(MeshStencilShadow, NonManifoldEdgesNeverReachOutsideTheMesh) {
  // Three triangles on one edge (a fin) and a fourth wound the other way.
  MeshBase m;
  m.create(6, 0, 4, 0, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, -1, 0), Vec(0, 0, 1), Vec(1, 1, 1)});
  m.tri.ind(0).set(0, 1, 2);
  m.tri.ind(1).set(1, 0, 3);
  m.tri.ind(2).set(1, 0, 4);
  m.tri.ind(3).set(1, 2, 5);
  m.toStencilShadow();
  EXPECT_EQ(m.tris(), 4);
  EXPECT_EQ(m.vtxs(), 12);
  ExpectStencilForm(m);
}
} // namespace mesh_stencil_shadow_test
