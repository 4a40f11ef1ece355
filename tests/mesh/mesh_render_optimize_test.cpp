/*
 * Runs MeshRender::optimize on grids with shuffled faces and checks that it lowers vertex cache
 * misses without changing the geometry. ShuffledGrid builds the input, and Keys describes vertices
 * by position and skeleton bones, so triangle sets can be compared although optimize may renumber
 * vertices. Two kinds of trouble are told apart: a failed call makes optimize return false with
 * the buffers untouched, while results that contradict the render end the process. The call log,
 * injected faults and misreported sizes are shared state, so the tests clear or reset them where
 * it matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <tuple>

#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "platform/d3d9/d3dx_mesh.h"
#include "platform/win32/api_log.h"
#include "testing/mesh_render_read.h"
#include "testing/stand_in_display.h"
#include "testing/vertex_cache.h"

using namespace MV;

namespace mesh_render_optimize_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;
class MeshRenderOptimize : public MVTest::StandInDisplayTest {};

// A grid of n x n quads in a shuffled face order; with `skinned`, the
// vertices of column band x / 4 use bones 2 * band and 2 * band + 1, so that
// wide grids need several splits.
void ShuffledGrid(MeshBase& m, Int n, Bool skinned) {
  m.create((n + 1) * (n + 1), 0, 0, n * n, skinned ? VTX_MATRIX | VTX_BLEND : 0);
  for (Int y = 0, v = 0; y <= n; y++)
    for (Int x = 0; x <= n; x++, v++) {
      m.vtx.pos(v).set(Flt(x), Flt(y), 0);
      if (skinned) {
        // The last vertex column, x = n, joins the band before it. For n = 160, Min gives 159 / 4
        // = 39 and so bones 78 and 79; without it that column would use bones 80 and 81.
        Byte band = Byte(Min(x, n - 1) / 4);
        m.vtx.matrix(v).set(Byte(2 * band), Byte(2 * band + 1), 0, 0);
        m.vtx.blend(v) = 0.5f;
      }
    }
  std::vector<Int> order(n * n);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (Int q = 0; q < n * n; q++) {
    // The quad's lowest corner is a, in rows of n + 1 vertices. With n = 4 and order[q] = 6, x =
    // 2, y = 1 and a = 7, giving the quad 7, 8, 13, 12.
    Int x = order[q] % n, y = order[q] / n, a = y * (n + 1) + x;
    m.quad.ind(q).set(a, a + 1, a + n + 2, a + n + 1);
  }
}

// Each vertex as (position, skeleton bones): comparable across renders
// however their vertices are numbered or split.
typedef std::tuple<Flt, Flt, Flt, Int, Int> VtxKey;
std::vector<VtxKey> Keys(MeshRender& r) {
  std::vector<Vec>    pos = MVTest::RenderComponent<Vec>(r, VTX_POS);
  std::vector<VecB4>  bones(pos.size(), VecB4(0));
  if (r.vtxOfs(VTX_MATRIX) >= 0) bones = MVTest::RenderComponent<VecB4>(r, VTX_MATRIX);
  std::vector<VtxKey> keys;
  for (Int s = 0, v = 0; v < Int(pos.size()); s++) {
    // Without splits one pass covers all vertices and takes the indices as they are. With splits,
    // each local index is looked up in the split's bone table, because one skeleton bone may have
    // different local numbers in two splits.
    const BoneSplit* split = s < r.splits.elms() ? &r.splits[s] : null;
    for (Int n = 0; n < (split ? split->vtxs : Int(pos.size())); n++, v++) {
      Int a = bones[v].x, b = bones[v].y;
      if (split) a = split->bone[a], b = split->bone[b];
      keys.emplace_back(pos[v].x, pos[v].y, pos[v].z, a, b);
    }
  }
  return keys;
}

TEST_F(MeshRenderOptimize, ReordersForTheCacheKeepingEveryTriangle) {
  MeshBase m;
  ShuffledGrid(m, 60, false);
  MeshRender plain, optimized;
  ASSERT_TRUE(plain.create(m, ~0u, false, true));
  ASSERT_TRUE(optimized.create(m, ~0u, true, true));
  EXPECT_TRUE(optimized.ib.bit16());
  EXPECT_EQ(optimized.vtxs(), plain.vtxs());
  EXPECT_EQ(optimized.tris(), plain.tris());
  std::vector<uint32_t> before = MVTest::RenderIndices(plain), after = MVTest::RenderIndices(optimized);
  EXPECT_EQ(MVTest::TriangleSet(after, Keys(optimized)), MVTest::TriangleSet(before, Keys(plain)));
  // The grid has 61 * 61 = 3721 vertices and 7200 triangles, so loading each vertex just once
  // would cost about 0.52 misses per triangle. The check for more than 1.5 makes sure the shuffled
  // input was poor enough for the gain to mean something.
  double shuffled = MVTest::CacheMissesPerTri(before, plain.vtxs()),
         acmr = MVTest::CacheMissesPerTri(after, optimized.vtxs());
  EXPECT_GT(shuffled, 1.5);
  EXPECT_LT(acmr, 0.8);

  // What D3DX was asked.
  auto log = [](const char* f) { return PW::Log().records(f); };
  // Building `optimized` was logged too, so the log is emptied to count only the calls of the next
  // optimize.
  PW::Log().clear();
  ASSERT_TRUE(plain.optimize());
  ASSERT_EQ(log("D3DXCreateMesh").size(), 1u);
  EXPECT_EQ(log("D3DXCreateMesh")[0].args, std::to_string(plain.tris()) + "|3721|0x111");
  EXPECT_EQ(log("ID3DXMesh_GenerateAdjacency")[0].args, "0x3812ccf7");
  EXPECT_EQ(log("ID3DXMesh_OptimizeInplace")[0].args, "0x4400000");
  EXPECT_EQ(log("ID3DXMesh_LockAttributeBuffer").size(), 0u); // not split
  EXPECT_EQ(log("ID3DXMesh_Release").size(), 1u);
}

TEST_F(MeshRenderOptimize, SplitRangesStayContiguousWithTheirBones) {
  MeshBase m;
  ShuffledGrid(m, 160, true); // bones 0..79: more than one split
  MeshRender plain, r;
  ASSERT_TRUE(plain.create(m, ~0u, false, true));
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  PW::Log().clear();
  ASSERT_TRUE(r.optimize());
  EXPECT_EQ(PW::Log().records("ID3DXMesh_OptimizeInplace")[0].args, "0x26400000");
  ASSERT_GE(r.splits.elms(), 2);
  ASSERT_EQ(r.splits.elms(), plain.splits.elms());

  std::vector<uint32_t> ind = MVTest::RenderIndices(r);
  std::vector<VecB4>    bones = MVTest::RenderComponent<VecB4>(r, VTX_MATRIX);
  // These are the running starts of the current split. Its triangles may refer only to its own
  // vertices, and the local bones of those vertices must lie below split.bones.
  Int                   face = 0, vtx = 0;
  for (Int s = 0; s < r.splits.elms(); s++) {
    const BoneSplit& split = r.splits[s];
    EXPECT_EQ(split.tris, plain.splits[s].tris);
    EXPECT_EQ(split.vtxs, plain.splits[s].vtxs);
    EXPECT_EQ(std::memcmp(split.bone, plain.splits[s].bone, 256), 0);
    for (Int f = face; f < face + split.tris; f++)
      for (Int k = 0; k < 3; k++) {
        uint32_t v = ind[f * 3 + k];
        ASSERT_GE(v, uint32_t(vtx)) << s;
        ASSERT_LT(v, uint32_t(vtx + split.vtxs)) << s;
        EXPECT_LT(bones[v].x, split.bones);
        EXPECT_LT(bones[v].y, split.bones);
      }
    face += split.tris;
    vtx += split.vtxs;
  }
  EXPECT_EQ(face, r.tris());
  EXPECT_EQ(vtx, r.vtxs());
  std::vector<uint32_t> before = MVTest::RenderIndices(plain);
  EXPECT_EQ(MVTest::TriangleSet(ind, Keys(r)), MVTest::TriangleSet(before, Keys(plain)));
  EXPECT_LT(MVTest::CacheMissesPerTri(ind, r.vtxs()), 0.5 * MVTest::CacheMissesPerTri(before, plain.vtxs()));
}

TEST_F(MeshRenderOptimize, FailedCallsLeaveTheBuffersAsTheyWere) {
  MeshBase m;
  ShuffledGrid(m, 20, true);
  // Each quad has its own first corner, so bones 1 and 70 go to different vertices; with bones 0
  // to 9 from the bands that makes 11. The split matters because the attribute buffer is locked
  // only for split renders, and one fault below needs that call.
  for (Int q = 0; q < m.quads(); q++) m.vtx.matrix(m.quad.ind(q).x).x = Byte(q % 2 ? 70 : 1);
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, false));
  ASSERT_EQ(r.splits.elms(), 1); // bone 70 splits, and every bone fits in one
  const std::vector<uint8_t>   vtx = MVTest::RenderVertexBytes(r);
  const std::vector<uint32_t>  ind = MVTest::RenderIndices(r);
  const std::vector<BoneSplit> splits(r.splits.data(), r.splits.data() + 1);
  // The faults are tried one at a time. The first logs a D3DXCreateMesh that yields no mesh, which
  // is why the release count below is compared with one less than the creations.
  for (const char* fault : {"D3DXCreateMesh", "Mesh.LockVertexBuffer", "Mesh.LockIndexBuffer", "Mesh.LockAttributeBuffer",
                            "GenerateAdjacency", "OptimizeInplace", "VertexBuffer.Lock", "IndexBuffer.Lock"}) {
    PW::FailNext(fault);
    EXPECT_FALSE(r.optimize()) << fault;
    EXPECT_EQ(MVTest::RenderVertexBytes(r), vtx) << fault;
    EXPECT_EQ(MVTest::RenderIndices(r), ind) << fault;
    EXPECT_EQ(std::memcmp(r.splits.data(), splits.data(), sizeof(BoneSplit)), 0) << fault;
  }
  // Every D3DX mesh made was released.
  EXPECT_EQ(PW::Log().count("D3DXCreateMesh") - 1, PW::Log().count("ID3DXMesh_Release"));

  MeshRender empty;
  EXPECT_FALSE(empty.optimize());
  // A failed optimisation during a build still leaves a usable render.
  PW::FailNext("OptimizeInplace");
  EXPECT_TRUE(r.create(m, ~0u, true, false));
  EXPECT_EQ(MVTest::RenderIndices(r), ind);
}

TEST_F(MeshRenderOptimize, InconsistentResultsEndTheProgram) {
  MeshBase m;
  ShuffledGrid(m, 4, true);
  // A high bone number brings about a split, as bone 70 did above; `whole` takes only positions
  // and so has none.
  m.vtx.matrix(0).x = 80;
  MeshRender split, whole;
  ASSERT_TRUE(split.create(m, ~0u, false, true));
  ASSERT_TRUE(whole.create(m, VTX_POS, false, true));
  ASSERT_GE(split.splits.elms(), 1);
  D9::Harness::SetD3dxMeshMisreport(4, 0);
  // EXPECT_EXIT runs the call in a child process, so `whole` is unchanged here and can still be
  // optimised below.
  EXPECT_EXIT(whole.optimize(), testing::ExitedWithCode(255), "MeshRender::optimize");
  D9::Harness::SetD3dxMeshMisreport(0, 1);
  EXPECT_EXIT(split.optimize(), testing::ExitedWithCode(255), "MeshRender::optimize");
  EXPECT_TRUE(whole.optimize()); // without splits the table is not looked at
  D9::Harness::SetD3dxMeshMisreport(0, 0);
}
} // namespace mesh_render_optimize_test
