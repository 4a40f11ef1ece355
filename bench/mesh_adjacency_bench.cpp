// setAdjacencies on a closed, indexed 1M-triangle torus against building
// the same mesh as an OpenMesh TriMesh (add_vertex, add_face), the
// half-edge connectivity a user would otherwise build. "vs_openmesh" is our
// time over OpenMesh's.
#include <benchmark/benchmark.h>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mesh/mesh_base.h"
#include "mesh_torus.h"
#include "bench_util.h"

namespace {
using Clock = std::chrono::steady_clock;
using OMesh = OpenMesh::TriMesh_ArrayKernelT<>;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_MeshSetAdjacencies(benchmark::State& state) {
  // Static, so repeated calls reuse one torus: 1000 x 500 quads give 500,000 shared vertices and
  // 1,000,000 triangles.
  static const MVBench::TorusMesh torus = MVBench::Torus(1000, 500);
  const int vtxs = int(torus.pos.size() / 3), tris = int(torus.ind.size() / 3);
  // Starts with zero edges, so the count checked at the end has to come from setAdjacencies.
  MV::MeshBase m(vtxs, 0, tris, 0, 0);
  std::memcpy(m.vtx.pos(), torus.pos.data(), torus.pos.size() * sizeof(float));
  std::memcpy(m.tri.ind(), torus.ind.data(), torus.ind.size() * sizeof(unsigned));
  double ours = 0, ref = 0;
  size_t ref_edges = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    m.setAdjacencies();
    auto  t1 = Clock::now();
    OMesh om;
    // On a closed mesh two triangles share each edge, hence 1,000,000 * 3 / 2 = 1,500,000.
    // Reserving, like filling vh, counts towards OpenMesh's time.
    om.reserve(vtxs, tris * 3 / 2, tris);
    std::vector<OMesh::VertexHandle> vh(vtxs);
    for (int i = 0; i < vtxs; i++)
      vh[i] = om.add_vertex(OMesh::Point(torus.pos[3 * i], torus.pos[3 * i + 1], torus.pos[3 * i + 2]));
    for (int t = 0; t < tris; t++) om.add_face(vh[torus.ind[3 * t]], vh[torus.ind[3 * t + 1]], vh[torus.ind[3 * t + 2]]);
    auto t2 = Clock::now();
    // Read after t2, so it is not timed; om is also destroyed later, outside both spans.
    ref_edges = om.n_edges();
    state.SetIterationTime(Seconds(t0, t1));
    ours += Seconds(t0, t1), ref += Seconds(t1, t2);
  }
  // Unmerged or dropped edges would make the timing meaningless, so the count must match both
  // OpenMesh's and the closed-mesh formula.
  if (size_t(m.edges()) != ref_edges || size_t(m.edges()) != size_t(tris) * 3 / 2) {
    std::fprintf(stderr, "setAdjacencies made %d edges, OpenMesh %zu\n", m.edges(), ref_edges);
    MVBench::Fail();
  }
  state.counters["edges"] = double(m.edges());
  state.counters["vs_openmesh"] = ours / ref;
  state.SetItemsProcessed(int64_t(state.iterations()) * tris);
}
// Manual time keeps the OpenMesh build, which runs inside the loop, out of the reported time.
MV_BENCHMARK(BM_MeshSetAdjacencies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
