#include <gtest/gtest.h>

#include <cmath>

#include "mesh/mesh.h"

using namespace MV;

namespace mesh_seam_test {
// A ring of 10 quad columns; column k's two vertices (2k, 2k + 1) have
// u = 0.05 + 0.1 k, so the quad from column 9 to column 0 spans 0.95 to 0.05.
void Ring(MeshBase& m, Int columns = 10) {
  m.create(2 * columns, 0, 0, columns, VTX_TEX0 | VTX_NRM);
  for (Int k = 0; k < columns; k++)
    for (Int r = 0; r < 2; r++) {
      const Flt a = PI2 * (Flt(k) + 0.5f) / Flt(columns);
      m.vtx.pos(2 * k + r).set(std::cos(a), Flt(r), std::sin(a));
      m.vtx.nrm(2 * k + r).set(std::cos(a), 0, std::sin(a));
      m.vtx.tex0(2 * k + r).set(0.05f + 0.1f * Flt(k), Flt(r));
    }
  for (Int k = 0; k < columns; k++) {
    const Int n = (k + 1) % columns;
    m.quad.ind(k).set(2 * k, 2 * k + 1, 2 * n + 1, 2 * n);
  }
}

Flt USpan(const MeshBase& m, Int q) {
  Flt lo = 1e9f, hi = -1e9f;
  for (Int c = 0; c < 4; c++) {
    const Flt u = m.vtx.tex0(m.quad.ind(q)[c]).x;
    lo = u < lo ? u : lo;
    hi = u > hi ? u : hi;
  }
  return hi - lo;
}

TEST(MeshSeam, CopiesTakeTheWrappedSideOfTheRing) {
  MeshPart p;
  Ring(p.base);
  p.texWrapSeams(0);
  ASSERT_EQ(p.base.vtxs(), 24); // columns 0 and 9 have copies, in index order
  // Column 0 (u 0.05) keeps its u, its copies get 1.05; column 9 (u 0.95)
  // becomes -0.05 and its copies keep 0.95.
  const Flt want[4][2] = {{0.05f, 1.05f}, {0.05f, 1.05f}, {0.95f - 1, 0.95f}, {0.95f - 1, 0.95f}};
  const Int old[4] = {0, 1, 18, 19};
  for (Int i = 0; i < 4; i++) {
    EXPECT_NEAR(p.base.vtx.tex0(old[i]).x, want[i][0], 1e-6f) << i;
    EXPECT_NEAR(p.base.vtx.tex0(20 + i).x, want[i][1], 1e-6f) << i;
    EXPECT_EQ(p.base.vtx.pos(20 + i), p.base.vtx.pos(old[i])) << i; // every other value copied
    EXPECT_EQ(p.base.vtx.nrm(20 + i), p.base.vtx.nrm(old[i])) << i;
    EXPECT_EQ(p.base.vtx.tex0(20 + i).y, p.base.vtx.tex0(old[i]).y) << i;
  }
  // The seam quad keeps its corners; the quad beside it on the 0.95 side
  // moves to the copies; the one on the 0.05 side keeps the old vertices.
  EXPECT_EQ(p.base.quad.ind(9), VecI4(18, 19, 1, 0));
  EXPECT_EQ(p.base.quad.ind(8), VecI4(16, 17, 23, 22));
  EXPECT_EQ(p.base.quad.ind(0), VecI4(0, 1, 3, 2));
  for (Int q = 0; q < 10; q++) EXPECT_NEAR(USpan(p.base, q), 0.1f, 1e-5f) << q;
}

TEST(MeshSeam, SpanThresholdAndNothingToDo) {
  // One triangle whose corner u values span the row's amount.
  struct Row {
    Flt  span;
    Int  vtxs;
  } rows[] = {{0.6666667f, 6}, {0.666f, 3}, {0.9f, 6}};
  for (const Row& r : rows) {
    MeshPart p;
    p.base.create(3, 0, 1, 0, VTX_TEX1);
    for (Int i = 0; i < 3; i++) p.base.vtx.pos(i).set(Flt(i), 0, 0);
    p.base.vtx.tex1(0).set(0, 0);
    p.base.vtx.tex1(1).set(r.span, 0);
    p.base.vtx.tex1(2).set(r.span * 0.5f, 0); // every corner's range is that of the face
    p.base.tri.ind(0).set(0, 1, 2);
    p.texWrapSeams(1);
    EXPECT_EQ(p.base.vtxs(), r.vtxs) << r.span;
    // Every corner lies on the seam: the face keeps its corners.
    EXPECT_EQ(p.base.tri.ind(0), VecI(0, 1, 2)) << r.span;
  }

  struct Skip {
    const char* what;
    Byte        set;
    Bool        faces;
  } skips[] = {{"set 3", 3, true}, {"a set the mesh lacks", 2, true}, {"no faces", 0, false}};
  for (const Skip& s : skips) {
    MeshPart p;
    Ring(p.base);
    if (!s.faces) p.base.exclude(QUAD_ALL);
    p.texWrapSeams(s.set);
    EXPECT_EQ(p.base.vtxs(), 20) << s.what;
    EXPECT_FLOAT_EQ(p.base.vtx.tex0(18).x, 0.95f) << s.what;
  }
}
} // namespace mesh_seam_test
