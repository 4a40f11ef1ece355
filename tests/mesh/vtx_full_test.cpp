/*
 * Checks the full vertex, which has room for every attribute, and its exchange with meshes that
 * hold just some of them. Small vertices are built from one number, then blended, transformed, or
 * sent through a mesh with to and from. Together the cases fix three rules: directions are
 * normalised by blending but not by a transform, bone bytes take the larger value and are not
 * averaged, and an index outside the mesh touches nothing in it.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "math/matrix.h"
#include "mesh/mesh_base.h"
#include "mesh/vtx_full.h"

using namespace MV;

namespace {
// The byte positions are fixed at compile time, so moving or resizing a member stops the build.
static_assert(offsetof(VtxFull, pos) == 0 && offsetof(VtxFull, hlp) == 48 && offsetof(VtxFull, tex2) == 76 &&
              offsetof(VtxFull, color) == 84 && offsetof(VtxFull, matrix) == 92 && offsetof(VtxFull, size) == 100);

// The braces zero what is not set here, and the rest grows with k, so halfway between Vertex(0)
// and Vertex(1) each of these values is half that of Vertex(1).
VtxFull Vertex(Flt k) {
  VtxFull v{};
  v.pos.set(k, 2 * k, 0);
  v.hlp.set(0, 0, k);
  v.tex0.set(k, 0);
  v.tex2.set(0, -k);
  v.blend = k;
  v.size = 10 * k;
  return v;
}

TEST(VtxFull, LerpInterpolatesAndRenormalisesDirections) {
  VtxFull a = Vertex(0), b = Vertex(1);
  a.nrm.set(1, 0, 0); b.nrm.set(0, 1, 0);
  a.tan.set(0, 0, 1); b.tan.set(0, 0, 1);
  a.bin.set(0, 2, 0); b.bin.set(0, 0, 0); // not unit: normalised all the same
  a.color = Color(0, 0, 0, 0); b.color = Color(255, 255, 255, 255);
  a.material = VecB4(0, 10, 255, 1); b.material = VecB4(255, 20, 0, 2);
  a.matrix = VecB4(3, 7, 0, 200); b.matrix = VecB4(1, 9, 0, 100);
  VtxFull m;
  // The normals average to (0.5, 0.5, 0) and are then scaled to length 1, giving 0.7071 twice.
  // Colour bytes give 127.5, which rounds to 128.
  m.lerp(a, b, 0.5f);
  EXPECT_EQ(m.pos, Vec(0.5f, 1, 0));
  EXPECT_EQ(m.hlp, Vec(0, 0, 0.5f));
  EXPECT_EQ(m.tex0, Vec2(0.5f, 0));
  EXPECT_EQ(m.tex2, Vec2(0, -0.5f));
  EXPECT_EQ(m.blend, 0.5f);
  EXPECT_EQ(m.size, 5.0f);
  EXPECT_TRUE(Equal(m.nrm, Vec(0.70710677f, 0.70710677f, 0)));
  EXPECT_EQ(m.tan, Vec(0, 0, 1));
  EXPECT_TRUE(Equal(m.bin, Vec(0, 1, 0)));
  EXPECT_EQ(m.color, Color(128, 128, 128, 128));
  EXPECT_EQ(m.material, VecB4(128, 15, 128, 2)); // 1.5 rounds up
  EXPECT_EQ(m.matrix, VecB4(3, 9, 0, 200));      // the larger bone byte of each
  // Opposite directions meet at zero, which stays zero.
  b.nrm.set(-1, 0, 0);
  EXPECT_EQ(m.lerp(a, b, 0.5f).nrm, Vec(0, 0, 0));
  EXPECT_EQ(m.lerp(a, b, 0).pos, a.pos);
  EXPECT_EQ(m.lerp(a, b, 1).pos, b.pos);
}

TEST(VtxFull, ToWritesWhatTheMeshHolds) {
  VtxFull v = Vertex(3);
  v.matrix = VecB4(4, 5, 0, 0);
  MeshBase full(2, 0, 0, 0, VTX_MATRIX | VTX_BLEND);
  full.vtx.pos(1) = Vec(9, 9, 9);
  v.to(full, 1);
  EXPECT_EQ(full.vtx.pos(1), Vec(3, 6, 0));
  EXPECT_EQ(full.vtx.matrix(1), VecB4(4, 5, 0, 0));
  EXPECT_EQ(full.vtx.blend(1), 3.0f);
  // This mesh has neither bone bytes nor blend, so to must skip them and write the position alone.
  MeshBase plain(1, 0, 0, 0, 0);
  v.to(plain, 0);
  EXPECT_EQ(plain.vtx.pos(0), Vec(3, 6, 0));
  // Not a vertex: nothing written.
  v.pos.set(-1, -1, -1);
  v.to(plain, 1);
  v.to(plain, -1);
  EXPECT_EQ(plain.vtx.pos(0), Vec(3, 6, 0));
}

TEST(VtxFull, FromZeroesThenCopiesWhatTheMeshHolds) {
  MeshBase m(2, 0, 0, 0, VTX_TEX1 | VTX_COLOR | VTX_SIZE | VTX_FLAG);
  m.vtx.pos(1).set(1, 2, 3);
  m.vtx.tex1(1).set(4, 5);
  m.vtx.color(1) = Color(6, 7, 8, 9);
  m.vtx.size(1) = 10;
  VtxFull v = Vertex(7);
  v.nrm.set(1, 1, 1);
  v.from(m, 1);
  EXPECT_EQ(v.pos, Vec(1, 2, 3));
  EXPECT_EQ(v.tex1, Vec2(4, 5));
  EXPECT_EQ(v.color, Color(6, 7, 8, 9));
  EXPECT_EQ(v.size, 10.0f);
  EXPECT_EQ(v.nrm, Vec(0, 0, 0)); // not in the mesh: zero
  EXPECT_EQ(v.blend, 0.0f);
  for (Int bad : {2, -1}) { // compared as unsigned: no vertex, all zero
    v = Vertex(7);
    v.from(m, bad);
    EXPECT_EQ(v.pos, Vec(0, 0, 0));
    EXPECT_EQ(v.tex0, Vec2(0, 0));
  }
}

TEST(VtxFull, ToMakesTheVertexItsOwnDuplicateAndLeavesItsFlag) {
  MeshBase m(3, 0, 0, 0, VTX_DUP | VTX_FLAG | VTX_TEX2 | VTX_MATERIAL);
  // Starts with a wrong value, so finding 2 afterwards proves that to wrote the vertex's own
  // index.
  m.vtx.dup(2) = 0;
  m.vtx.flag(2) = 77;
  VtxFull v = Vertex(2);
  v.material = VecB4(1, 2, 3, 4);
  v.to(m, 2);
  EXPECT_EQ(m.vtx.dup(2), 2);
  EXPECT_EQ(m.vtx.flag(2), 77);
  EXPECT_EQ(m.vtx.tex2(2), Vec2(0, -2));
  EXPECT_EQ(m.vtx.material(2), VecB4(1, 2, 3, 4));
}

TEST(VtxFull, ThreeWayLerpAndTransform) {
  VtxFull a = Vertex(0), b = Vertex(1), c = Vertex(2);
  a.nrm.set(1, 0, 0), b.nrm.set(0, 1, 0), c.nrm.set(0, 0, 1);
  a.color = Color(0, 0, 0, 255), b.color = Color(255, 0, 0, 255), c.color = Color(0, 255, 0, 255);
  a.material = VecB4(255, 0, 0, 0), b.material = VecB4(0, 255, 0, 0), c.material = VecB4(0, 0, 255, 0);
  a.matrix = VecB4(1, 9, 0, 0), b.matrix = VecB4(5, 2, 7, 0), c.matrix = VecB4(3, 3, 3, 3);
  VtxFull m;
  // The position's x is 0 * 0.5 + 1 * 0.25 + 2 * 0.25 = 0.75, and a colour byte of 255 at weight
  // 0.25 is 63.75, rounded to 64. Bone bytes ignore the weights: the first is the largest of 1, 5
  // and 3.
  m.lerp(a, b, c, Vec(0.5f, 0.25f, 0.25f));
  EXPECT_TRUE(Equal(m.pos, Vec(0.75f, 1.5f, 0)));
  EXPECT_EQ(m.blend, 0.75f);
  EXPECT_TRUE(Equal(m.nrm, !Vec(0.5f, 0.25f, 0.25f)));
  EXPECT_EQ(m.color, Color(64, 64, 0, 255));
  EXPECT_EQ(m.material, VecB4(128, 64, 64, 0));
  EXPECT_EQ(m.matrix, VecB4(5, 9, 7, 3));
  // Positions by the matrix, directions by the orientation, not normalised.
  VtxFull t = Vertex(1);
  t.nrm.set(0, 0, 1);
  // The position (1, 2, 0) is doubled and moved by 10 to (12, 4, 0). The helper point moves the
  // same way, while the normal has no offset and keeps its new length of 3.
  t.mul(Matrix(Vec(2, 2, 2), Vec(10, 0, 0)), Matrix3(Vec(3, 3, 3)));
  EXPECT_EQ(t.pos, Vec(12, 4, 0));
  EXPECT_EQ(t.hlp, Vec(10, 0, 2));
  EXPECT_EQ(t.nrm, Vec(0, 0, 3));
}
} // namespace
