#include <gtest/gtest.h>

#include <cstddef>

#include "mesh/mesh_base.h"
#include "mesh/vtx_full.h"

using namespace MV;

namespace {
static_assert(offsetof(VtxFull, pos) == 0 && offsetof(VtxFull, hlp) == 48 && offsetof(VtxFull, tex2) == 76 &&
              offsetof(VtxFull, color) == 84 && offsetof(VtxFull, matrix) == 92 && offsetof(VtxFull, size) == 100);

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
  MeshBase plain(1, 0, 0, 0, 0);
  v.to(plain, 0);
  EXPECT_EQ(plain.vtx.pos(0), Vec(3, 6, 0));
  // Not a vertex: nothing written.
  v.pos.set(-1, -1, -1);
  v.to(plain, 1);
  v.to(plain, -1);
  EXPECT_EQ(plain.vtx.pos(0), Vec(3, 6, 0));
}
} // namespace
