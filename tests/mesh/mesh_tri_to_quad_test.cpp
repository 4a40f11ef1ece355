#include <gtest/gtest.h>

#include <initializer_list>

#include "mesh/mesh_base.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace mesh_tri_to_quad_test {
void Build(MeshBase& m, std::initializer_list<Vec> pos, std::initializer_list<VecI> tris, UInt flag = 0) {
  m.create(Int(pos.size()), 0, Int(tris.size()), 0, flag);
  MVTest::MeshSetPositions(m, pos);
  Int i = 0;
  for (const VecI& t : tris) m.tri.ind(i++) = t;
}

TEST(MeshTriToQuad, FlatSquareBecomesOneQuadAlongTheWinding) {
  MeshBase m;
  Build(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)}, {VecI(0, 1, 2), VecI(0, 2, 3)});
  m.triToQuad(1);
  EXPECT_EQ(m.tris(), 0);
  ASSERT_EQ(m.quads(), 1);
  EXPECT_EQ(m.quad.ind(0), VecI4(3, 0, 1, 2));
  EXPECT_EQ(m.vtxs(), 4);
}

TEST(MeshTriToQuad, PairsOnlyNearlyCoplanarStrictlyConvexOutlines) {
  // Triangle (0, 1, 2) faces +z; the second triangle shares the side 0-1 and
  // has its far corner 3 at the position of the row.
  struct Row {
    const char* what;
    Vec         far;
    Flt         cos;
    Int         quads;
  } rows[] = {
      {"folded 90 degrees, cos 0", Vec(0.5f, 0, -1), 0, 1},
      {"folded 90 degrees, cos 0.1", Vec(0.5f, 0, -1), 0.1f, 0},
      {"folded, any pair", Vec(0.5f, 0, -1), -2, 1},
      {"flat convex, cos 1", Vec(0.5f, -1, 0), 1, 1},
      {"concave arrow", Vec(-1, -0.2f, 0), 1, 0},
      {"collinear with the diagonal", Vec(-0.5f, -1, 0), 1, 0},
  };
  for (const Row& r : rows) {
    MeshBase m;
    Build(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0.5f, 1, 0), r.far}, {VecI(0, 1, 2), VecI(1, 0, 3)});
    m.triToQuad(r.cos);
    EXPECT_EQ(m.quads(), r.quads) << r.what;
    EXPECT_EQ(m.tris(), 2 - 2 * r.quads) << r.what;
    if (r.quads) {
      EXPECT_EQ(m.quad.ind(0), VecI4(3, 1, 2, 0)) << r.what;
    }
    // Without a pair the adjacency and the face normals computed first stay.
    if (!r.quads) {
      EXPECT_EQ(m.flag() & (TRI_ADJ_FACE | TRI_NRM | EDGE_IND), UInt(TRI_ADJ_FACE | TRI_NRM | EDGE_IND)) << r.what;
    }
  }
}

TEST(MeshTriToQuad, LongestSharedSideFirstAndOnlyCornersKept) {
  // A strip 0-1-2: triangles 0 and 1 share a side of squared length 2,
  // triangles 1 and 2 one of 5; both pairs are convex.
  MeshBase m;
  Build(m,
        {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(2, 2, 0), Vec(3, 0, 0), Vec(0, 0, 5), Vec(1, 0, 5),
         Vec(1, 1, 5), Vec(0, 1, 5)},
        {VecI(0, 1, 2), VecI(2, 1, 3), VecI(3, 1, 4)}, TRI_FLAG | TRI_ID);
  m.tri.flag(0) = 7;
  // A quad already there (apart) stays first among the quads, losing its normal.
  m.addQuad(VecI4(5, 6, 7, 8));
  m.include(QUAD_NRM);
  m.quad.nrm(0).set(0, 0, 1);
  m.triToQuad(0.9f);
  ASSERT_EQ(m.tris(), 1);
  EXPECT_EQ(m.tri.ind(0), VecI(0, 1, 2));
  ASSERT_EQ(m.quads(), 2);
  EXPECT_EQ(m.quad.ind(0), VecI4(5, 6, 7, 8));
  EXPECT_EQ(m.quad.ind(1), VecI4(4, 3, 2, 1));
  // Faces keep only their corners; the edges made by the adjacency step stay, without their sides.
  EXPECT_EQ(m.flag() & (TRI_ALL | QUAD_ALL | EDGE_ALL), UInt(TRI_IND | QUAD_IND | EDGE_IND));
}

TEST(MeshTriToQuad, ClosedSolidsAndEmptyMeshes) {
  // An octahedron has no coplanar neighbours; a cube split into triangles
  // pairs back into 6 quads.
  MeshBase oct;
  MVTest::MeshOctahedron(oct);
  oct.triToQuad(0.5f);
  EXPECT_EQ(oct.tris(), 8);
  EXPECT_EQ(oct.quads(), 0);

  MeshBase cube;
  MVTest::MeshQuadCube(cube);
  cube.quadToTri(2);
  cube.triToQuad(0.99f);
  EXPECT_EQ(cube.tris(), 0);
  ASSERT_EQ(cube.quads(), 6);
  for (Int q = 0; q < 6; q++) { // every quad is flat and faces outwards
    const VecI4& c = cube.quad.ind(q);
    const Vec*   p = cube.vtx.pos();
    Vec          n = GetNormal(p[c.x], p[c.y], p[c.z]), centre = (p[c.x] + p[c.y] + p[c.z] + p[c.w]) * 0.25f;
    EXPECT_GT(Dot(n, centre - Vec(0.5f, 0.5f, 0.5f)), 0) << q;
    EXPECT_NEAR(Dot(n, p[c.w] - p[c.x]), 0, 1e-6f) << q;
  }

  MeshBase none;
  none.create(3, 0, 0, 0, 0);
  none.triToQuad(0);
  EXPECT_EQ(none.flag() & ADJ_ALL, 0u); // nothing computed without triangles
}
} // namespace mesh_tri_to_quad_test
