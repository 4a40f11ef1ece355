#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "mesh/mesh_base.h"
#include "mesh/mesh_weld.h"
#include "testing/math_near.h"
#include "testing/mesh_fixtures.h"

using namespace MV;
using MVTest::VecNear;

namespace {
TEST(MeshWeldVtx, NothingToMergeOnlyFreesDuplicatesAndAdjacency) {
  MeshBase m;
  MVTest::MeshTetrahedron(m);
  m.setAdjacencies();
  m.weldVtx(0, 0.01f, false);
  EXPECT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.tris(), 4);
  EXPECT_EQ(m.edges(), 6);
  EXPECT_EQ(m.flag(), UInt(VTX_POS | EDGE_IND | TRI_IND));
  for (Flt bad : {-1.0f, std::numeric_limits<Flt>::quiet_NaN()}) { // no tolerance: nothing at all
    MeshBase d;
    MVTest::MeshFlatCube24(d);
    d.include(VTX_DUP);
    d.weldVtx(0, bad, true);
    EXPECT_EQ(d.vtxs(), 24);
    EXPECT_TRUE(d.flag() & VTX_DUP);
    d.weldVtxValues(VTX_POS, bad, true);
    EXPECT_EQ(d.vtxs(), 24);
  }
}

TEST(MeshWeldVtx, ComparedValuesAndTheRepresentativesValues) {
  MeshBase m(2, 0, 0, 0, VTX_NRM);
  m.vtx.pos(0).set(1, 1, 1), m.vtx.pos(1).set(1, 1, 1);
  m.vtx.nrm(0).set(0, 0, 1), m.vtx.nrm(1).set(0, 1, 0);
  MeshBase by_nrm(m);
  by_nrm.weldVtx(VTX_NRM, EPS, false);
  EXPECT_EQ(by_nrm.vtxs(), 2);
  m.weldVtx(0, EPS, false);
  ASSERT_EQ(m.vtxs(), 1);
  EXPECT_EQ(m.vtx.nrm(0), Vec(0, 0, 1));
}

TEST(MeshWeldVtx, QuadsTrianglesAndEdgesWhoseCornersMerge) {
  // Corners 1 and 2 coincide.
  MeshBase m(5, 2, 2, 2, QUAD_NRM | QUAD_FLAG | QUAD_ID | TRI_FLAG);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(2, 2, 0)});
  m.quad.ind(0).set(0, 1, 2, 3); // b and c merge: (a, b, d)
  m.quad.ind(1).set(1, 2, 1, 4); // two corners left: gone
  m.quad.nrm(0).set(0, 0, 1), m.quad.flag(0) = 5, m.quad.id(0).set(7, 8);
  m.tri.ind(0).set(0, 1, 2), m.tri.ind(1).set(3, 4, 2);
  m.tri.flag(0) = 1, m.tri.flag(1) = 2;
  m.edge.ind(0).set(1, 2), m.edge.ind(1).set(2, 4);
  m.weldVtx(0, 0, false);
  ASSERT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.quads(), 0);
  ASSERT_EQ(m.tris(), 2); // the kept triangle, then the one from the quad
  EXPECT_EQ(m.tri.ind(0), VecI(2, 3, 1));
  EXPECT_EQ(m.tri.ind(1), VecI(0, 1, 2));
  EXPECT_EQ(m.tri.flag(0), 2);
  EXPECT_EQ(m.tri.nrm(0), Vec(0, 0, 0)); // kept triangles had no normals or ids
  EXPECT_EQ(m.tri.id(0), VecI2(0, 0));
  EXPECT_EQ(m.tri.flag(1), 5);
  EXPECT_EQ(m.tri.nrm(1), Vec(0, 0, 1));
  EXPECT_EQ(m.tri.id(1), VecI2(7, 8));
  ASSERT_EQ(m.edges(), 1);
  EXPECT_EQ(m.edge.ind(0), VecI2(1, 3));
  // The quad fallback order: (a, b, d), (a, b, c), (b, c, d), (c, d, a):
  struct Row {
    VecI4 quad; // over the corners 0, 1, 1' (=1), 2: index 2 duplicates 1
    VecI  tri;
  } rows[] = {{{0, 3, 1, 2}, {0, 2, 1}}, {{0, 1, 3, 2}, {0, 1, 2}}, {{1, 2, 0, 3}, {1, 0, 2}}}; // the first three
  // (a, b, d), (a, b, c), (b, c, d): with one corner pair merged one of them always has three corners.
  for (const Row& r : rows) {
    MeshBase q(4, 0, 0, 1, 0);
    MVTest::MeshSetPositions(q, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)});
    q.quad.ind(0) = r.quad;
    q.weldVtx(0, 0, false);
    ASSERT_EQ(q.tris(), 1);
    EXPECT_EQ(q.tri.ind(0), r.tri) << r.quad.x << r.quad.y << r.quad.z << r.quad.w;
    EXPECT_FALSE(q.flag() & TRI_ID);
  }
}

// A soup of triangles, every corner its own vertex, plus copies of some
// corners jittered by less than eps/2. After the weld: no two survivors lie
// within eps (brute force); each face corner lies within eps of where it was;
// a face goes only when two of its corners came within 2 eps of each other.
TEST(MeshWeldVtx, SoupPropertyAgainstBruteForce) {
  std::mt19937 gen(2024);
  for (Flt eps : {0.0f, 0.002f, 0.02f, 0.25f}) {
    std::uniform_real_distribution<Flt> u(0, 1), jitter(-0.49f * eps, 0.49f * eps);
    const Int tris = 600, n = 3 * tris;
    MeshBase  m(n, 0, tris, 0, 0);
    std::vector<Vec> points;
    for (Int i = 0; i < n; i++) {
      Vec p(u(gen), u(gen), u(gen));
      if (i >= 3 && gen() % 3 == 0) { // a copy of an earlier corner, jittered
        Vec q = m.vtx.pos(Int(gen() % UInt(i)));
        p = q + Vec(jitter(gen), jitter(gen), jitter(gen));
      }
      m.vtx.pos(i) = p;
    }
    for (Int t = 0; t < tris; t++) m.tri.ind(t).set(3 * t, 3 * t + 1, 3 * t + 2);
    MeshBase before(m);
    m.weldVtx(0, eps, false);
    for (Int a = 0; a < m.vtxs(); a++)
      for (Int b = a + 1; b < m.vtxs(); b++) ASSERT_FALSE(Equal(m.vtx.pos(a), m.vtx.pos(b), eps)) << eps;
    auto apart = [&](Int i, Int j) { return !Equal(before.vtx.pos(i), before.vtx.pos(j), 2 * eps); };
    Int out = 0;
    for (Int t = 0; t < tris; t++) {
      const VecI& c = before.tri.ind(t);
      Bool kept = out < m.tris();
      if (kept) {
        const VecI& w = m.tri.ind(out);
        for (Int k = 0; k < 3 && kept; k++) kept = Equal(m.vtx.pos(w[k]), before.vtx.pos(c[k]), eps);
      }
      if (kept) {
        out++;
        continue;
      }
      // Dropped: two corners had come together.
      EXPECT_FALSE(apart(c.x, c.y) && apart(c.y, c.z) && apart(c.z, c.x)) << "eps " << eps << " tri " << t;
    }
    EXPECT_EQ(out, m.tris()) << eps;
    EXPECT_EQ(m.flag(), UInt(VTX_POS | TRI_IND));
  }
}

TEST(MeshWeldVtxValues, ValuesOfCoincidentVertices) {
  MeshBase m(4, 0, 0, 0, VTX_TEX0 | VTX_NRM | VTX_MATRIX | VTX_BLEND | VTX_COLOR | VTX_SIZE);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(0.001f, 0, 0), Vec(5, 5, 5), Vec(5, 5, 5)});
  m.vtx.tex0(0).set(0, 0), m.vtx.tex0(1).set(1, 0.5f), m.vtx.tex0(2).set(3, 3), m.vtx.tex0(3).set(3, 3);
  m.vtx.nrm(0).set(1, 0, 0), m.vtx.nrm(1).set(0, 1, 0), m.vtx.nrm(2).set(0, 0, 1), m.vtx.nrm(3).set(0, 0, -1);
  m.vtx.matrix(0) = VecB4(1, 9, 0, 0), m.vtx.matrix(1) = VecB4(3, 7, 0, 0);
  m.vtx.blend(0) = 0.2f, m.vtx.blend(1) = 0.6f;
  m.vtx.matrix(2) = VecB4(255, 200, 0, 0), m.vtx.matrix(3) = VecB4(4, 5, 0, 0); // 255 counts as -1
  m.vtx.blend(2) = 0.1f, m.vtx.blend(3) = 0.9f;
  m.vtx.color(0) = Color(1, 2, 3, 4), m.vtx.color(1) = Color(9, 9, 9, 9);
  m.vtx.size(0) = 1, m.vtx.size(1) = 2;
  m.weldVtxValues(VTX_TEX0 | VTX_NRM | VTX_MATRIX | VTX_BLEND | VTX_POS | VTX_SIZE | VTX_TAN, 0.01f, false);
  EXPECT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.vtx.pos(1), m.vtx.pos(0));
  EXPECT_EQ(m.vtx.tex0(0), Vec2(0.5f, 0.25f));
  EXPECT_EQ(m.vtx.tex0(1), Vec2(0.5f, 0.25f));
  EXPECT_TRUE(VecNear(m.vtx.nrm(1), Vec(0.70710677f, 0.70710677f, 0)));
  EXPECT_EQ(m.vtx.nrm(2), Vec(0, 0, 0)); // opposite normals cancel
  EXPECT_EQ(m.vtx.matrix(0), VecB4(3, 7, 0, 0)); // min(3, 7) beats min(1, 9)
  EXPECT_EQ(m.vtx.blend(0), 0.6f);
  EXPECT_EQ(m.vtx.matrix(1), VecB4(3, 7, 0, 0));
  EXPECT_EQ(m.vtx.matrix(2), VecB4(4, 5, 0, 0));
  EXPECT_EQ(m.vtx.blend(2), 0.9f);
  EXPECT_EQ(m.vtx.size(1), 1.5f);
  EXPECT_EQ(m.vtx.color(0), Color(1, 2, 3, 4)); // never welded
  EXPECT_TRUE(m.flag() & VTX_DUP);               // left in place
  EXPECT_FALSE(m.flag() & VTX_TAN);              // kinds the mesh lacks are ignored
}

TEST(MeshWeldVtxValues, SnappedPositionsMayLeaveDegenerateFaces) {
  for (Bool remove : {false, true}) {
    MeshBase m(4, 0, 2, 0, 0);
    MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1.001f, 0, 0), Vec(0, 1, 0)});
    m.tri.ind(0).set(0, 1, 3), m.tri.ind(1).set(1, 2, 3);
    m.weldVtxValues(VTX_POS, 0.01f, remove);
    EXPECT_EQ(m.vtxs(), 4);
    EXPECT_EQ(m.tris(), remove ? 1 : 2);
  }
}

TEST(MeshWeldVtxValuesAcrossMeshes, SeamsCloseAndMeshesWithoutAnArrayKeepTheirs) {
  // Three meshes meeting at (1, 0, 0); the third has no texture coordinates.
  MeshBase a(2, 0, 0, 0, VTX_TEX0 | VTX_NRM), b(1, 0, 0, 0, VTX_TEX0 | VTX_NRM), c(1, 0, 0, 0, VTX_NRM);
  a.vtx.pos(0).set(0, 0, 0), a.vtx.pos(1).set(1, 0, 0);
  b.vtx.pos(0).set(1.004f, 0, 0);
  c.vtx.pos(0).set(0.997f, 0.001f, 0);
  a.vtx.tex0(1).set(0, 0), b.vtx.tex0(0).set(1, 1);
  a.vtx.tex0(0).set(9, 9);
  a.vtx.nrm(1).set(1, 0, 0), b.vtx.nrm(0).set(0, 1, 0), c.vtx.nrm(0).set(0, 0, 1);
  a.vtx.nrm(0).set(0, 0, -1);
  MeshBase* meshes[3] = {&a, &b, &c};
  WeldVtxValues(meshes, 3, VTX_POS | VTX_TEX0 | VTX_NRM | VTX_COLOR, 0.01f, false);
  EXPECT_EQ(b.vtx.pos(0), c.vtx.pos(0));
  EXPECT_EQ(a.vtx.pos(1), b.vtx.pos(0));
  EXPECT_EQ(a.vtx.tex0(1), Vec2(0.5f, 0.5f));
  EXPECT_EQ(b.vtx.tex0(0), Vec2(0.5f, 0.5f));
  EXPECT_EQ(a.vtx.tex0(0), Vec2(9, 9)); // alone at its position
  const Vec n = !Vec(1, 1, 1);
  EXPECT_TRUE(VecNear(a.vtx.nrm(1), n));
  EXPECT_TRUE(VecNear(b.vtx.nrm(0), n));
  EXPECT_TRUE(VecNear(c.vtx.nrm(0), n));
  EXPECT_FALSE(a.flag() & VTX_DUP); // the meshes get no duplicate arrays
  // Nothing without vertices or with a negative tolerance.
  MeshBase empty;
  MeshBase* none[1] = {&empty};
  WeldVtxValues(none, 1, VTX_ALL, 0.01f, true);
  b.vtx.pos(0).set(3, 3, 3);
  WeldVtxValues(meshes, 3, VTX_POS, -0.01f, true);
  EXPECT_EQ(b.vtx.pos(0), Vec(3, 3, 3));
}
} // namespace
