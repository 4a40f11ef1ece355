#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "math/box.h"
#include "mesh/mesh_base.h"
#include "mesh/vtx_dup_pos.h"
#include "mesh/vtx_full.h"

using namespace MV;

namespace {
TEST(MeshVtxDup, ValuesNamedByFlagKeepVerticesApart) {
  struct Row {
    const char* what;
    UInt        flag, have;
    void (*set)(MeshBase& m); // makes vertex 1 differ from vertex 0 in one value
    Bool        merged;
  } rows[] = {
      {"position only", 0, VTX_TEX0, [](MeshBase& m) { m.vtx.tex0(1).set(1, 0); }, true},
      {"texture coordinates", VTX_TEX0, VTX_TEX0, [](MeshBase& m) { m.vtx.tex0(1).set(1, 0); }, false},
      {"texture coordinates within EPS", VTX_TEX0, VTX_TEX0, [](MeshBase& m) { m.vtx.tex0(1).set(3e-5f, 0); }, true},
      {"normals", VTX_NRM, VTX_NRM, [](MeshBase& m) { m.vtx.nrm(1).set(0, 0, 1e-4f); }, false},
      {"tangents", VTX_TAN, VTX_TAN, [](MeshBase& m) { m.vtx.tan(1).set(0, 0, 1e-4f); }, false},
      {"binormals", VTX_BIN, VTX_BIN, [](MeshBase& m) { m.vtx.bin(1).set(0, 0, 1e-4f); }, false},
      {"second position", VTX_HLP, VTX_HLP, [](MeshBase& m) { m.vtx.hlp(1).set(0, 1, 0); }, false},
      {"tex1", VTX_TEX1, VTX_TEX1, [](MeshBase& m) { m.vtx.tex1(1).set(0, 1); }, false},
      {"tex2", VTX_TEX2, VTX_TEX2, [](MeshBase& m) { m.vtx.tex2(1).set(0, 1); }, false},
      {"size", VTX_SIZE, VTX_SIZE, [](MeshBase& m) { m.vtx.size(1) = 1; }, false},
      {"blend", VTX_BLEND, VTX_BLEND, [](MeshBase& m) { m.vtx.blend(1) = 1e-4f; }, false},
      {"bone bytes exactly", VTX_MATRIX, VTX_MATRIX, [](MeshBase& m) { m.vtx.matrix(1).w = 1; }, false},
      {"colour bytes", VTX_COLOR, VTX_COLOR, [](MeshBase& m) { m.vtx.color(1).a = 1; }, false},
      {"material bytes", VTX_MATERIAL, VTX_MATERIAL, [](MeshBase& m) { m.vtx.material(1).x = 1; }, false},
      {"vertex flag", VTX_FLAG, VTX_FLAG, [](MeshBase& m) { m.vtx.flag(1) = 1; }, false},
      {"a kind the mesh lacks", VTX_TEX1, VTX_TEX0, [](MeshBase& m) { m.vtx.tex0(1).set(1, 0); }, true},
  };
  for (const Row& r : rows) {
    MeshBase m(2, 0, 0, 0, r.have | VTX_FLAG);
    VtxFull  zero{};
    for (Int i = 0; i < 2; i++) zero.to(m, i), m.vtx.flag(i) = 0;
    m.vtx.pos(1).set(0.01f, -0.01f, 0); // within the tolerance on each axis
    if (!(r.have & VTX_FLAG) && r.flag != VTX_FLAG) m.exclude(VTX_FLAG);
    r.set(m);
    m.setVtxDup(r.flag, 0.01f);
    EXPECT_EQ(m.vtx.dup(0), 0) << r.what;
    EXPECT_EQ(m.vtx.dup(1), r.merged ? 0 : 1) << r.what;
  }
}

// A row of points 0.6 apart with the tolerance 1: the second joins the first;
// the third lies within 1 of the second only, which does not stand for
// itself, so it starts a group of its own.
TEST(MeshVtxDup, OnlyRepresentativesAreMatched) {
  MeshBase m(4, 0, 0, 0, 0);
  for (Int i = 0; i < 4; i++) m.vtx.pos(i).set(0.6f * i, 0, 0);
  m.setVtxDup(0, 1);
  EXPECT_EQ(m.vtx.dup(0), 0);
  EXPECT_EQ(m.vtx.dup(1), 0);
  EXPECT_EQ(m.vtx.dup(2), 2);
  EXPECT_EQ(m.vtx.dup(3), 2);
}

TEST(MeshVtxDup, FlatSearchIgnoresHeightAndRecordsSearchByPosition) {
  MeshBase m(3, 0, 0, 0, 0);
  m.vtx.pos(0).set(1, 1, 0), m.vtx.pos(1).set(1, 1, 50), m.vtx.pos(2).set(1, 1.1f, 0);
  m.setVtxDup2D(0, 0.001f);
  EXPECT_EQ(m.vtx.dup(1), 0);
  EXPECT_EQ(m.vtx.dup(2), 2);
  m.setVtxDup(0, 0.001f);
  EXPECT_EQ(m.vtx.dup(1), 1);

  VtxDupPos rec[4] = {{Vec(0, 0, 0), 7, 1, 2, -9}, {Vec(5, 5, 5), 0, 0, 0, -9}, {Vec(0, 0, 0.01f), 3, 0, 0, -9},
                      {Vec(9, 9, 9), 0, 0, 0, -9}}; // the last lies outside the box: its border cell
  SetVtxDupPos(rec, 4, Box(Vec(0, 0, 0), Vec(5, 5, 5)), 0.02f);
  EXPECT_EQ(rec[0].dup, 0);
  EXPECT_EQ(rec[1].dup, 1);
  EXPECT_EQ(rec[2].dup, 0);
  EXPECT_EQ(rec[3].dup, 3);
  EXPECT_EQ(rec[0].vtx, 7); // the caller's indices stay
}

// Every point's representative stands for itself and lies within the
// tolerance; no two representatives lie within it (brute force). The
// tolerances reach far beyond the cells the point count alone would give.
TEST(MeshVtxDup, GroupsAgreeWithBruteForceAtAnyTolerance) {
  std::mt19937 gen(31);
  for (Flt eps : {0.0f, 0.001f, 0.05f, 0.3f, 2.0f}) {
    for (Int shape = 0; shape < 3; shape++) { // a block, a flat layer, a needle
      const Int n = 1500;
      MeshBase  m(n, 0, 0, 0, 0);
      std::uniform_real_distribution<Flt> u(0, 1);
      for (Int i = 0; i < n; i++) {
        Vec p(u(gen), shape == 2 ? u(gen) * 0.01f : u(gen), shape ? u(gen) * 0.01f : u(gen));
        if (i % 7 == 3) p = m.vtx.pos(i / 2); // exact repeats
        m.vtx.pos(i) = p;
      }
      for (Bool flat : {false, true}) {
        flat ? m.setVtxDup2D(0, eps) : m.setVtxDup(0, eps);
        auto close = [&](Int a, Int b) {
          const Vec &p = m.vtx.pos(a), &q = m.vtx.pos(b);
          return Equal(p.x, q.x, eps) && Equal(p.y, q.y, eps) && (flat || Equal(p.z, q.z, eps));
        };
        std::vector<Int> reps;
        for (Int i = 0; i < n; i++) {
          Int d = m.vtx.dup(i);
          ASSERT_EQ(m.vtx.dup(d), d);
          ASSERT_TRUE(close(i, d)) << i;
          if (d == i) reps.push_back(i);
        }
        for (size_t a = 0; a < reps.size(); a++)
          for (size_t b = a + 1; b < reps.size(); b++)
            ASSERT_FALSE(close(reps[a], reps[b])) << "eps " << eps << " shape " << shape << " flat " << flat;
      }
    }
  }
}

TEST(MeshVtxDup, NonFinitePositionsStayInsideTheGrid) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN(), inf = std::numeric_limits<Flt>::infinity();
  MeshBase  m(5, 0, 0, 0, 0);
  m.vtx.pos(0).set(0, 0, 0), m.vtx.pos(1).set(nan, 1, 2), m.vtx.pos(2).set(inf, -inf, 0);
  m.vtx.pos(3).set(0, 0, 0), m.vtx.pos(4).set(1, 1, 1);
  for (Flt eps : {0.0f, 0.5f}) {
    m.setVtxDup(0, eps);
    EXPECT_EQ(m.vtx.dup(3), 0);
    EXPECT_EQ(m.vtx.dup(1), 1);
    EXPECT_EQ(m.vtx.dup(2), 2);
    m.setVtxDup2D(0, eps);
    EXPECT_EQ(m.vtx.dup(3), 0);
  }
}
} // namespace
