#include <gtest/gtest.h>

#include "math/rect.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"
#include "testing/math_near.h"
#include "testing/mesh_fixtures.h"

using namespace MV;
using MVTest::VecNear;

namespace {
TEST(MeshIds, LargestComponentAndSearch) {
  MeshBase m(3, 1, 2, 1, 0);
  EXPECT_EQ(m.maxId(), -1); // no ids
  EXPECT_FALSE(m.hasId(0));
  m.include(TRI_ID | QUAD_ID);
  m.tri.id(0).set(2, 9), m.tri.id(1).set(0, 0), m.quad.id(0).set(-5, 4);
  EXPECT_EQ(m.maxId(), 9);
  EXPECT_TRUE(m.hasId(-5));
  EXPECT_TRUE(m.hasId(9));
  EXPECT_FALSE(m.hasId(3));
}

TEST(MeshBounds, BoxAndRectOfThePositions) {
  MeshBase m(3, 0, 0, 0, 0);
  MVTest::MeshSetPositions(m, {Vec(1, -2, 3), Vec(-4, 5, 0), Vec(2, 2, -7)});
  Rect r(9, 9, 9, 9);
  ASSERT_TRUE(m.getRect(r));
  EXPECT_EQ(r.min, Vec2(-4, -2));
  EXPECT_EQ(r.max, Vec2(2, 5));
  MeshBase empty;
  EXPECT_FALSE(empty.getRect(r));
  EXPECT_EQ(r.min, Vec2(-4, -2)); // unchanged
}

TEST(MeshNormals, FaceNormalsByCorners013AndNoEdgeNormals) {
  MeshBase m(5, 1, 1, 1, EDGE_NRM);
  // A quad bent along its 1-3 diagonal: corner 2 is lifted, so only 0, 1, 3 give its normal.
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 5), Vec(0, 1, 0), Vec(0, 0, 1)});
  m.tri.ind(0).set(0, 1, 4);
  m.quad.ind(0).set(0, 1, 2, 3);
  m.setFaceNormals();
  EXPECT_FALSE(m.flag() & EDGE_NRM);
  EXPECT_TRUE(VecNear(m.quad.nrm(0), Vec(0, 0, 1)));
  EXPECT_TRUE(VecNear(m.tri.nrm(0), Vec(0, -1, 0)));
}

TEST(MeshNormals, CubeCornersShareAveragedNormalsOnlyThroughDuplicates) {
  for (Bool area : {false, true}) {
    MeshBase m;
    MVTest::MeshFlatCube24(m);
    m.setNormals(area);
    for (Int q = 0; q < 6; q++) // flat: each face's own normal
      for (Int k = 0; k < 4; k++) {
        const VecI4& c = m.quad.ind(q);
        EXPECT_TRUE(VecNear(m.vtx.nrm(4 * q + k), GetNormal(m.vtx.pos(c.x), m.vtx.pos(c.y), m.vtx.pos(c.w))));
      }
    m.setVtxDup(0, EPS).setNormals(area);
    // The copies of a corner share one normal pointing out of the corner;
    // weighted by angle every face counts 90 degrees: the exact diagonal.
    const Flt s = 0.57735026f;
    for (Int i = 0; i < 24; i++) {
      Vec p = m.vtx.pos(i), want((p.x ? s : -s), (p.y ? s : -s), (p.z ? s : -s));
      EXPECT_EQ(m.vtx.nrm(i), m.vtx.nrm(m.vtx.dup(i)));
      if (area) { EXPECT_GT(Dot(m.vtx.nrm(i), want), 0.9f) << i; }
      else EXPECT_TRUE(VecNear(m.vtx.nrm(i), want)) << i;
    }
  }
}

TEST(MeshNormals, AreaAgainstAngleWeighting) {
  // A large and a small triangle meeting at vertex 0 at a right angle: by
  // area the large one dominates, by angle the two count by their corner
  // angle at 0 (90 and 45 degrees).
  MeshBase m(5, 0, 2, 0, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(10, 0, 0), Vec(0, 10, 0), Vec(0, 0, 1), Vec(0, 1, 1)});
  m.tri.ind(0).set(0, 1, 2); // normal +z, area 50, angle 90 at 0
  m.tri.ind(1).set(0, 3, 4); // normal -x, area 0.5, angle 45 at 0
  m.setNormals(true);
  EXPECT_TRUE(VecNear(m.vtx.nrm(0), !Vec(-1, 0, 100)));
  m.setNormals(false);
  EXPECT_TRUE(VecNear(m.vtx.nrm(0), !Vec(-0.25f, 0, 0.5f)));
  EXPECT_TRUE(VecNear(m.vtx.nrm(1), Vec(0, 0, 1)));
}

TEST(MeshTangents, FromTexAxesPerpendicularToTheNormal) {
  // A square in the xy plane whose u runs along +y and v along -x.
  MeshBase m(4, 0, 0, 1, VTX_TEX0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 2, 0), Vec(0, 2, 0)});
  const Vec2 uv[4] = {Vec2(0, 0), Vec2(0, -1), Vec2(1, -1), Vec2(1, 0)};
  for (Int i = 0; i < 4; i++) m.vtx.tex0(i) = uv[i];
  m.quad.ind(0).set(0, 1, 2, 3);
  m.setTangents().setBinormals();
  ASSERT_TRUE(m.vtx.nrm()); // made first
  for (Int i = 0; i < 4; i++) {
    EXPECT_TRUE(VecNear(m.vtx.nrm(i), Vec(0, 0, 1)));
    EXPECT_TRUE(VecNear(m.vtx.tan(i), Vec(0, 1, 0))) << i;
    EXPECT_TRUE(VecNear(m.vtx.bin(i), Vec(-1, 0, 0))) << i;
  }
  // Parallel texture deltas add nothing: the tangent stays zero.
  for (Int i = 0; i < 4; i++) m.vtx.tex0(i).set(Flt(i), Flt(i));
  m.setTangents();
  EXPECT_EQ(m.vtx.tan(2), Vec(0, 0, 0));
  // Without texture coordinates nothing happens.
  MeshBase plain(3, 0, 1, 0, 0);
  plain.setTangents();
  EXPECT_EQ(plain.flag() & (VTX_TAN | VTX_NRM), 0u);
}
} // namespace
