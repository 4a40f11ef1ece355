#include <gtest/gtest.h>

#include "mesh/mesh_base.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace {
TEST(MeshDegenerate, SalvageOrderAndTheArraysSalvagedTrianglesCarry) {
  // A 2 x 2 square 0-3, 4 on the side 0-1.
  const Vec pos[5] = {Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 2, 0), Vec(0, 2, 0), Vec(1, 0, 0)};
  struct Case {
    VecI4 quad;
    VecI  salvaged; // (-1, ...): the quad stays; (-2, ...): dropped without salvage
  } cases[] = {
      {{0, 1, 2, 3}, {-1, -1, -1}},
      {{0, 4, 1, 2}, {0, 4, 2}},    // flat at corner 1: (0, 1, 3) of its corners is fine
      {{4, 1, 2, 0}, {1, 2, 0}},    // (0, 1, 3) = (4, 1, 0) flat: (1, 2, 3)
      {{0, 1, 1, 3}, {0, 1, 3}},    // two coincident corners
      {{0, 4, 1, 0}, {-2, -2, -2}}, // every corner on one line
  };
  for (const Case& c : cases) {
    MeshBase m(5, 0, 1, 1, QUAD_ID | QUAD_FLAG | QUAD_NRM | TRI_ADJ_FACE);
    for (Int i = 0; i < 5; i++) m.vtx.pos(i) = pos[i];
    m.tri.ind(0).set(0, 1, 3);
    m.quad.ind(0) = c.quad;
    m.quad.id(0).set(5, 6);
    m.quad.flag(0) = 9;
    m.quad.nrm(0).set(0, 0, 7);
    m.removeDegenerateFaces();
    EXPECT_EQ(m.vtxs(), 5);
    if (c.salvaged.x == -1) {
      EXPECT_EQ(m.quads(), 1);
      EXPECT_EQ(m.tris(), 1);
      EXPECT_TRUE(m.flag() & TRI_ADJ_FACE); // nothing removed: nothing dropped
      continue;
    }
    EXPECT_EQ(m.quads(), 0) << c.quad.x << c.quad.y << c.quad.z << c.quad.w;
    EXPECT_FALSE(m.flag() & TRI_ADJ_FACE);
    if (c.salvaged.x == -2) {
      EXPECT_EQ(m.tris(), 1);
      EXPECT_FALSE(m.flag() & TRI_ID); // nothing salvaged: no arrays from the quads
      continue;
    }
    ASSERT_EQ(m.tris(), 2);
    EXPECT_EQ(m.tri.ind(1), c.salvaged) << c.quad.x << c.quad.y << c.quad.z << c.quad.w;
    EXPECT_EQ(m.tri.id(1), VecI2(5, 6));
    EXPECT_EQ(m.tri.flag(1), 9);
    EXPECT_EQ(m.tri.nrm(1), Vec(0, 0, 7));
    EXPECT_EQ(m.tri.id(0), VecI2(0, 0)); // the kept triangle had none
    EXPECT_EQ(m.tri.flag(0), 0);
    EXPECT_TRUE(Equal(m.tri.nrm(0), Vec(0, 0, 1))); // its own normal
  }
  // Triangles: repeated corners and corners on a line go; kept ones keep their order.
  MeshBase t(5, 0, 4, 0, 0);
  for (Int i = 0; i < 5; i++) t.vtx.pos(i) = pos[i];
  t.tri.ind(0).set(0, 4, 1), t.tri.ind(1).set(0, 1, 2), t.tri.ind(2).set(2, 2, 3), t.tri.ind(3).set(3, 0, 2);
  t.removeDegenerateFaces();
  ASSERT_EQ(t.tris(), 2);
  EXPECT_EQ(t.tri.ind(0), VecI(0, 1, 2));
  EXPECT_EQ(t.tri.ind(1), VecI(3, 0, 2));
}

TEST(MeshWeldCoplanar, TrianglesAcrossAStraightCorner) {
  // (0, 1, 2) and (1, 0, 3) with vertex 1 on the segment 2-3.
  auto make = [](MeshBase& m, Bool outer_neighbour) {
    m.create(5, 0, outer_neighbour ? 3 : 2, 0, 0);
    MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 1, 0), Vec(0, 2, 0), Vec(2, 0, 0), Vec(1, 2, 0)});
    m.tri.ind(0).set(0, 1, 2);
    m.tri.ind(1).set(1, 0, 3);
    if (outer_neighbour) m.tri.ind(2).set(2, 1, 4); // across the side 1-2
  };
  for (Bool safe : {false, true})
    for (Bool neighbour : {false, true}) {
      MeshBase m;
      make(m, neighbour);
      m.weldCoplanarFaces(0.999f, -1, safe);
      const Bool merged = !(safe && neighbour);
      ASSERT_EQ(m.tris(), (neighbour ? 3 : 2) - merged) << safe << neighbour;
      if (merged && !neighbour) {
        EXPECT_EQ(m.vtxs(), 3); // vertex 1 is no longer used
        EXPECT_EQ(m.tri.ind(0), VecI(0, 2, 1)); // (0, 3, 2) renumbered
        EXPECT_EQ(m.vtx.pos(2), Vec(2, 0, 0));
        EXPECT_EQ(m.edges(), 0);
        EXPECT_EQ(m.flag() & (TRI_ADJ_FACE | TRI_ADJ_EDGE | QUAD_ADJ_FACE), 0u);
        EXPECT_TRUE(m.flag() & TRI_NRM);
      }
    }
  // A bent pair (not coplanar enough) and a corner off the line stay.
  MeshBase bent;
  make(bent, false);
  bent.vtx.pos(3).z = 1;
  bent.weldCoplanarFaces(0.999f, -1, false);
  EXPECT_EQ(bent.tris(), 2);
  MeshBase kinked;
  make(kinked, false);
  kinked.vtx.pos(1).set(1.1f, 1, 0);
  kinked.weldCoplanarFaces(0.999f, -1, false);
  EXPECT_EQ(kinked.tris(), 2);
}

TEST(MeshWeldCoplanar, QuadsOfAStripAndTheValuesAcrossThem) {
  // A flat 2 x 1 strip: (0, 1, 4, 3) and (1, 2, 5, 4).
  auto make = [](MeshBase& m, Flt middle_u) {
    m.create(6, 0, 0, 2, VTX_TEX0);
    for (Int i = 0; i < 6; i++) {
      m.vtx.pos(i).set(Flt(i % 3), Flt(i / 3), 0);
      m.vtx.tex0(i).set(Flt(i % 3) * 0.5f, Flt(i / 3));
    }
    m.vtx.tex0(1).x = m.vtx.tex0(4).x = middle_u;
    m.quad.ind(0).set(0, 1, 4, 3);
    m.quad.ind(1).set(1, 2, 5, 4);
  };
  MeshBase m;
  make(m, 0.5f);
  m.weldCoplanarFaces(0.999f, -1, true);
  ASSERT_EQ(m.quads(), 1);
  EXPECT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.quad.ind(0), VecI4(0, 1, 3, 2)); // (0, 2, 5, 3) renumbered
  EXPECT_EQ(m.vtx.pos(1), Vec(2, 0, 0));
  MeshBase warped;
  make(warped, 0.7f); // texture coordinates not linear across the middle
  warped.weldCoplanarFaces(0.999f, -1, false);
  EXPECT_EQ(warped.quads(), 2);
  // Colours within 3 and material weights within 5 of the blend across the
  // strip allow the merge; one more stops it.
  struct Shade {
    Int  color, material;
    Bool merged;
  } shades[] = {{3, 0, true}, {4, 0, false}, {0, 5, true}, {0, 6, false}};
  for (const Shade& sh : shades) {
    MeshBase c;
    make(c, 0.5f);
    c.include(VTX_COLOR | VTX_MATERIAL);
    for (Int i = 0; i < 6; i++) {
      Byte v = Byte(100 * (i % 3)); // 0, 100, 200 along the strip: linear
      c.vtx.color(i) = Color(v, 0, 0, 255);
      c.vtx.material(i) = VecB4(0, v, 0, 0);
    }
    c.vtx.color(1).r = Byte(100 + sh.color);
    c.vtx.material(4).y = Byte(100 - sh.material);
    c.weldCoplanarFaces(0.999f, -1, false);
    EXPECT_EQ(c.quads(), sh.merged ? 1 : 2) << sh.color << " " << sh.material;
  }
  // Vertex normals apart beyond vtxNrmCos stop the merge.
  MeshBase normals;
  make(normals, 0.5f);
  normals.include(VTX_NRM);
  for (Int i = 0; i < 6; i++) normals.vtx.nrm(i).set(0, 0, 1);
  normals.vtx.nrm(5).set(1, 0, 0);
  MeshBase loose(normals);
  normals.weldCoplanarFaces(0.999f, 0.5f, false);
  EXPECT_EQ(normals.quads(), 2);
  loose.weldCoplanarFaces(0.999f, -1, false); // the test is off at -1
  EXPECT_EQ(loose.quads(), 1);
}

TEST(MeshWeldCoplanar, TriangleMergedIntoAQuad) {
  // Quad (0, 1, 2, 3) and triangle (1, 4, 2) extending it: corner 1 lies
  // on the segment 0-4 , so the quad reaches to 4.
  MeshBase m(5, 0, 1, 1, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0), Vec(2, 0, 0)});
  m.quad.ind(0).set(0, 1, 2, 3);
  m.tri.ind(0).set(1, 4, 2);
  m.weldCoplanarFaces(0.999f, -1, false);
  EXPECT_EQ(m.tris(), 0);
  ASSERT_EQ(m.quads(), 1);
  EXPECT_EQ(m.vtxs(), 4);
  EXPECT_EQ(m.vtx.pos(m.quad.ind(0).y), Vec(2, 0, 0));
}
} // namespace
