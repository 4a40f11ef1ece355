// weldVtx(0, 0) on an unindexed soup of 1M triangles (3M vertices, 500k
// distinct positions) against meshoptimizer's exact vertex remap on the same
// positions. Each iteration times both on fresh copies; "vs_remap" is our
// time over meshopt_generateVertexRemap's alone, "vs_remap_apply" over the
// remap plus rewriting the vertex and index buffers (what our weld also does).
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mesh/mesh_base.h"
#include "mesh_torus.h"
#include "bench_util.h"

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_MeshWeldVtxSoup(benchmark::State& state) {
  static const MVBench::TorusMesh soup = MVBench::Soup(MVBench::Torus(1000, 500)); // 1M triangles
  const int vtxs = int(soup.pos.size() / 3), tris = int(soup.ind.size() / 3);
  MV::MeshBase src(vtxs, 0, tris, 0, 0);
  std::memcpy(src.vtx.pos(), soup.pos.data(), soup.pos.size() * sizeof(float));
  std::memcpy(src.tri.ind(), soup.ind.data(), soup.ind.size() * sizeof(unsigned));
  std::vector<unsigned> remap(vtxs), ind(soup.ind.size());
  std::vector<float>    pos(soup.pos.size());
  double ours = 0, ref = 0, ref_apply = 0;
  size_t unique = 0;
  for (auto _ : state) {
    MV::MeshBase m(src);
    auto         t0 = Clock::now();
    m.weldVtx(0, 0, false);
    auto t1 = Clock::now();
    unique = meshopt_generateVertexRemap(remap.data(), soup.ind.data(), soup.ind.size(), soup.pos.data(), vtxs,
                                         3 * sizeof(float));
    auto t2 = Clock::now();
    meshopt_remapVertexBuffer(pos.data(), soup.pos.data(), vtxs, 3 * sizeof(float), remap.data());
    meshopt_remapIndexBuffer(ind.data(), soup.ind.data(), soup.ind.size(), remap.data());
    auto t3 = Clock::now();
    state.SetIterationTime(Seconds(t0, t1));
    ours += Seconds(t0, t1), ref += Seconds(t1, t2), ref_apply += Seconds(t1, t3);
    if (size_t(m.vtxs()) != unique || m.tris() != tris) {
      std::fprintf(stderr, "weldVtx kept %d vertices and %d triangles, meshoptimizer %zu vertices\n", m.vtxs(),
                   m.tris(), unique);
      MVBench::Fail();
    }
  }
  state.counters["vertices"] = double(unique);
  state.counters["vs_remap"] = ours / ref;
  state.counters["vs_remap_apply"] = ours / ref_apply;
  state.SetItemsProcessed(int64_t(state.iterations()) * vtxs);
}
MV_BENCHMARK(BM_MeshWeldVtxSoup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
