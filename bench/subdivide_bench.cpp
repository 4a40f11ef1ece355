// subdivide of a closed 100k-quad torus against OpenMesh's uniform
// Catmull-Clark subdivider on the same quads. The smoothing rules differ,
// so only time is compared. Ours builds its edges as part of the step;
// OpenMesh's half-edge mesh is built outside its timing, so "vs_openmesh"
// (our time over OpenMesh's) favours the reference; "vs_openmesh_built"
// counts OpenMesh's mesh building too.
#include <benchmark/benchmark.h>

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Subdivider/Uniform/CatmullClarkT.hh>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mesh/mesh_base.h"
#include "bench_util.h"

namespace {
using Clock = std::chrono::steady_clock;
using PolyMesh = OpenMesh::PolyMesh_ArrayKernelT<>;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A torus of nu x nv quads over shared corners.
void QuadTorus(MV::MeshBase& m, int nu, int nv) {
  m.create(nu * nv, 0, 0, nu * nv, 0);
  for (int u = 0; u < nu; u++)
    for (int v = 0; v < nv; v++) {
      double a = 6.283185307179586 * u / nu, b = 6.283185307179586 * v / nv, r = 3 + std::cos(b);
      m.vtx.pos(u * nv + v).set(float(r * std::cos(a)), float(std::sin(b)), float(r * std::sin(a)));
    }
  auto at = [&](int u, int v) { return (u % nu) * nv + (v % nv); };
  for (int u = 0; u < nu; u++)
    for (int v = 0; v < nv; v++) m.quad.ind(u * nv + v).set(at(u, v), at(u, v + 1), at(u + 1, v + 1), at(u + 1, v));
}

void BuildPoly(PolyMesh& om, const MV::MeshBase& m) {
  om.clear();
  om.reserve(m.vtxs(), 2 * m.quads(), m.quads());
  std::vector<PolyMesh::VertexHandle> vh(m.vtxs());
  for (int i = 0; i < m.vtxs(); i++) {
    const MV::Vec& p = m.vtx.pos(i);
    vh[i] = om.add_vertex(PolyMesh::Point(p.x, p.y, p.z));
  }
  for (int q = 0; q < m.quads(); q++) {
    const MV::VecI4& c = m.quad.ind(q);
    om.add_face(vh[c.x], vh[c.y], vh[c.z], vh[c.w]);
  }
}

void BM_MeshSubdivide(benchmark::State& state) {
  MV::MeshBase src;
  QuadTorus(src, 400, 250); // 100k quads
  double ours = 0, ref = 0, ref_built = 0;
  int    out_quads = 0;
  size_t ref_faces = 0;
  for (auto _ : state) {
    MV::MeshBase m(src);
    auto         t0 = Clock::now();
    m.subdivide();
    auto t1 = Clock::now();
    PolyMesh om;
    BuildPoly(om, src);
    auto t2 = Clock::now();
    OpenMesh::Subdivider::Uniform::CatmullClarkT<PolyMesh> cc;
    cc.attach(om);
    cc(1);
    cc.detach();
    auto t3 = Clock::now();
    out_quads = m.quads(), ref_faces = om.n_faces();
    state.SetIterationTime(Seconds(t0, t1));
    ours += Seconds(t0, t1), ref += Seconds(t2, t3), ref_built += Seconds(t1, t3);
  }
  if (out_quads != 4 * src.quads() || ref_faces != size_t(out_quads)) {
    std::fprintf(stderr, "subdivide made %d quads, OpenMesh %zu faces\n", out_quads, ref_faces);
    MVBench::Fail();
  }
  state.counters["quads"] = double(out_quads);
  state.counters["vs_openmesh"] = ours / ref;
  state.counters["vs_openmesh_built"] = ours / ref_built;
  state.SetItemsProcessed(int64_t(state.iterations()) * src.quads());
}
MV_BENCHMARK(BM_MeshSubdivide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
