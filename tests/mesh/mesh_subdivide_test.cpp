#include <gtest/gtest.h>

#include "mesh/mesh_base.h"
#include "testing/math_near.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace mesh_subdivide_test {
using MVTest::VecNear;

// Corner of the unit cube after one step: (P + (3 edge points + 3 face
// points) / 3) / 3 gives 7/36 from each of its three faces.
Vec MovedCorner(const Vec& p) {
  const Flt in = 7.0f / 36;
  return Vec(p.x ? 1 - in : in, p.y ? 1 - in : in, p.z ? 1 - in : in);
}

TEST(MeshSubdivide, OpenFacesKeepTheirBorders) {
  MeshBase q;
  q.create(4, 0, 0, 1, 0);
  MVTest::MeshSetPositions(q, {Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 2, 0), Vec(0, 2, 0)});
  q.quad.ind(0).set(0, 1, 2, 3);
  q.subdivide();
  ASSERT_EQ(q.vtxs(), 9);
  EXPECT_EQ(q.quads(), 4);
  EXPECT_EQ(q.tris(), 0);
  EXPECT_EQ(q.vtx.pos(0), Vec(0, 0, 0)); // border corners stay
  EXPECT_EQ(q.vtx.pos(2), Vec(2, 2, 0));
  EXPECT_EQ(q.vtx.pos(4), Vec(1, 1, 0)); // the face point; the edge points are the side midpoints
  // Quad k starts at corner k, then the edge point of side k, the face point
  // and the edge point of the side before.
  for (Int k = 0; k < 4; k++) {
    const VecI4& c = q.quad.ind(k);
    EXPECT_EQ(c.x, k);
    EXPECT_EQ(c.z, 4);
    EXPECT_EQ(q.vtx.pos(c.y), (q.vtx.pos(k) + q.vtx.pos((k + 1) & 3)) * 0.5f) << k;
    EXPECT_EQ(q.vtx.pos(c.w), (q.vtx.pos(k) + q.vtx.pos((k + 3) & 3)) * 0.5f) << k;
  }

  MeshBase t;
  t.create(3, 0, 1, 0, 0);
  MVTest::MeshSetPositions(t, {Vec(0, 0, 0), Vec(3, 0, 0), Vec(0, 3, 0)});
  t.tri.ind(0).set(0, 1, 2);
  t.subdivide();
  EXPECT_EQ(t.vtxs(), 7);
  EXPECT_EQ(t.quads(), 3);
  EXPECT_TRUE(VecNear(t.vtx.pos(3), Vec(1, 1, 0)));
  EXPECT_EQ(t.quad.ind(0).x, 0);
  EXPECT_EQ(t.quad.ind(0).z, 3);
  EXPECT_EQ(t.vtx.pos(t.quad.ind(0).y), Vec(1.5f, 0, 0)); // side 0 runs 0 -> 1
  EXPECT_EQ(t.vtx.pos(t.quad.ind(0).w), Vec(0, 1.5f, 0)); // side 2 runs 2 -> 0
}

TEST(MeshSubdivide, ClosedCubeSmoothsByTheRule) {
  MeshBase m;
  MVTest::MeshQuadCube(m);
  m.include(QUAD_NRM | QUAD_FLAG | QUAD_ID);
  m.subdivide();
  ASSERT_EQ(m.vtxs(), 26);
  EXPECT_EQ(m.quads(), 24);
  EXPECT_EQ(m.flag(), UInt(VTX_POS | QUAD_IND)); // face values and edges are gone
  MeshBase cube;
  MVTest::MeshQuadCube(cube);
  for (Int v = 0; v < 8; v++) EXPECT_TRUE(VecNear(m.vtx.pos(v), MovedCorner(cube.vtx.pos(v)))) << v;
  for (Int f = 8; f < 14; f++) { // face points at the face centres
    const Vec& p = m.vtx.pos(f);
    EXPECT_EQ((p.x == 0.5f) + (p.y == 0.5f) + (p.z == 0.5f), 2) << f;
  }
  for (Int e = 14; e < 26; e++) { // halfway between the midpoint and the two face centres' mean
    const Vec& p = m.vtx.pos(e);
    Int        half = 0, eighth = 0;
    for (Int c = 0; c < 3; c++) {
      half += p[c] == 0.5f;
      eighth += p[c] == 0.125f || p[c] == 0.875f;
    }
    EXPECT_EQ(half, 1) << e;
    EXPECT_EQ(eighth, 2) << e;
  }
}

TEST(MeshSubdivide, SeamCopiesSmoothAsOneSurfaceOnlyThroughDuplicates) {
  // Without VTX_DUP every face of the 24-vertex cube stands alone.
  MeshBase apart;
  MVTest::MeshFlatCube24(apart);
  apart.subdivide();
  ASSERT_EQ(apart.vtxs(), 24 + 6 + 24);
  MeshBase src;
  MVTest::MeshFlatCube24(src);
  for (Int v = 0; v < 24; v++) EXPECT_EQ(apart.vtx.pos(v), src.vtx.pos(v)) << v;
  for (Int e = 30; e < 54; e++) { // midpoints: two coordinates on the cube's 0/1 grid, one at 0.5
    const Vec& p = apart.vtx.pos(e);
    Int        half = 0;
    for (Int c = 0; c < 3; c++) half += p[c] == 0.5f;
    EXPECT_EQ(half, 1) << e;
  }
  EXPECT_FALSE(apart.vtx.dup());

  // With VTX_DUP it smooths like the shared cube and all copies meet.
  MeshBase seam;
  MVTest::MeshFlatCube24(seam);
  seam.include(VTX_TEX0);
  for (Int v = 0; v < 24; v++) seam.vtx.tex0(v).set(Flt(v), 0); // seams: values differ across faces
  seam.setVtxDup();
  seam.subdivide();
  ASSERT_EQ(seam.vtxs(), 54);
  EXPECT_EQ(seam.quads(), 24);
  ASSERT_TRUE(seam.vtx.dup());
  for (Int v = 0; v < 24; v++) EXPECT_TRUE(VecNear(seam.vtx.pos(v), MovedCorner(src.vtx.pos(v)))) << v;
  for (Int v = 0; v < 24; v++) EXPECT_EQ(seam.vtx.tex0(v), Vec2(Flt(v), 0)) << v; // other values stay
  for (Int e = 30; e < 54; e++) {
    const Vec& p = seam.vtx.pos(e);
    Int        eighth = 0;
    for (Int c = 0; c < 3; c++) eighth += p[c] == 0.125f || p[c] == 0.875f;
    EXPECT_EQ(eighth, 2) << e;
  }
  for (Int v = 0; v < seam.vtxs(); v++) { // copies coincide and name one representative
    const Int r = seam.vtx.dup(v);
    EXPECT_EQ(seam.vtx.pos(v), seam.vtx.pos(r)) << v;
  }
  Int reps = 0;
  for (Int v = 0; v < seam.vtxs(); v++) reps += seam.vtx.dup(v) == v;
  EXPECT_EQ(reps, 8 + 6 + 12);
}

TEST(MeshSubdivide, NewPointsAverageTheirSourcesValues) {
  MeshBase m;
  m.create(3, 0, 1, 0, VTX_NRM | VTX_MATRIX | VTX_FLAG | VTX_COLOR | VTX_MATERIAL | VTX_TEX1 | VTX_BLEND | TRI_NRM | TRI_ID);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(3, 0, 0), Vec(0, 3, 0)});
  m.tri.ind(0).set(0, 1, 2);
  const Vec   nrm[3] = {Vec(1, 0, 0), Vec(-1, 0, 0), Vec(0, 0, 1)};
  const Byte  red[3] = {10, 20, 31};
  for (Int i = 0; i < 3; i++) {
    m.vtx.nrm(i) = nrm[i];
    m.vtx.matrix(i).set(Byte(5 * i), Byte(9 - i), 0, 0);
    m.vtx.flag(i) = Byte(1 << i);
    m.vtx.color(i) = Color(red[i], 0, 0, 255);
    m.vtx.material(i).set(Byte(100 * (i == 0)), 0, 0, 0);
    m.vtx.tex1(i).set(Flt(i), 1);
    m.vtx.blend(i) = Flt(i) / 2;
  }
  m.subdivide();
  ASSERT_EQ(m.vtxs(), 7);
  EXPECT_EQ(m.flag() & ~VTX_ALL, UInt(QUAD_IND));
  // The face point (3).
  EXPECT_TRUE(VecNear(m.vtx.nrm(3), Vec(0, 0, 1)));
  EXPECT_EQ(m.vtx.matrix(3), VecB4(10, 9, 0, 0));
  EXPECT_EQ(m.vtx.flag(3), 7);
  EXPECT_EQ(m.vtx.color(3), Color(20, 0, 0, 255)); // (61 + 1) / 3
  EXPECT_EQ(m.vtx.material(3).x, 33);              // (100 + 1) / 3
  EXPECT_FLOAT_EQ(m.vtx.tex1(3).x, 1);
  EXPECT_FLOAT_EQ(m.vtx.blend(3), 0.5f);
  // The edge point of the side 0 -> 1: opposite normals cancel to zero.
  Int e01 = -1;
  for (Int v = 4; v < 7; v++)
    if (m.vtx.pos(v) == Vec(1.5f, 0, 0)) e01 = v;
  ASSERT_GE(e01, 0);
  EXPECT_EQ(m.vtx.nrm(e01), Vec(0, 0, 0));
  EXPECT_EQ(m.vtx.color(e01), Color(15, 0, 0, 255)); // (30 + 1) / 2
  EXPECT_EQ(m.vtx.material(e01).x, 50);
  EXPECT_EQ(m.vtx.matrix(e01), VecB4(5, 9, 0, 0));
  EXPECT_EQ(m.vtx.flag(e01), 3);
  for (Int v = 3; v < 7; v++) { // unit normals, or zero where they cancel
    const Flt l = m.vtx.nrm(v).length();
    EXPECT_TRUE(l == 0 || std::abs(l - 1) < 1e-5f) << v;
  }
}

TEST(MeshSubdivide, NonManifoldAndEmptyMeshes) {
  // Three triangles on one edge: the edge's ends have 3 faces but 5 edges, so they stay.
  MeshBase fin;
  fin.create(5, 0, 3, 0, 0);
  MVTest::MeshSetPositions(fin, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, -1, 0), Vec(0, 0, 1)});
  fin.tri.ind(0).set(0, 1, 2);
  fin.tri.ind(1).set(1, 0, 3);
  fin.tri.ind(2).set(1, 0, 4);
  fin.subdivide();
  EXPECT_EQ(fin.quads(), 9);
  EXPECT_EQ(fin.vtx.pos(0), Vec(0, 0, 0));
  EXPECT_EQ(fin.vtx.pos(1), Vec(1, 0, 0));

  MeshBase none;
  none.create(2, 0, 0, 0, VTX_NRM);
  none.vtx.pos(0).set(1, 2, 3), none.vtx.pos(1).set(4, 5, 6);
  none.vtx.nrm(0).set(0, 0, 1), none.vtx.nrm(1).set(0, 1, 0);
  none.subdivide();
  EXPECT_EQ(none.vtxs(), 2); // vertices without edges keep their place
  EXPECT_EQ(none.vtx.pos(1), Vec(4, 5, 6));
  EXPECT_EQ(none.quads(), 0);
}
} // namespace mesh_subdivide_test
