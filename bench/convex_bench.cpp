// createConvex on 1k, 100k and 1M points in a ball and on a sphere (radius
// 100, so that neighbouring sphere points stand well beyond the hull
// tolerance) against Qhull with "Qt" on the same points. Each iteration
// times both; "vs_qhull" is our time over Qhull's. The hull vertex sets are
// compared once: "mismatch" counts the input points that are a corner of
// one hull but not the other (both hulls' vertices are input points; ours
// counts the vertices its faces use, not those that fell inside later).
#include <benchmark/benchmark.h>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "mesh/mesh_base.h"
#include "bench_util.h"

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::vector<MV::Vec> Cloud(bool sphere, int n) {
  std::mt19937                          rng(1234 + n + sphere);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<MV::Vec>                  pts;
  pts.reserve(n);
  while (int(pts.size()) < n) {
    MV::Vec p(u(rng), u(rng), u(rng));
    MV::Flt l = MV::Dot(p, p);
    if (l > 1 || (sphere && l < 0.01f)) continue;
    if (sphere) p.normalize();
    pts.push_back(p * 100);
  }
  return pts;
}

// Qhull's hull vertices as input point indices.
std::vector<int> QhullVertices(std::vector<coordT>& xyz, int n) {
  qhT qh_qh;
  qhT* qh = &qh_qh;
  qh_zero(qh, stderr);
  std::vector<int> out;
  char             options[] = "qhull Qt";
  if (!qh_new_qhull(qh, 3, n, xyz.data(), False, options, nullptr, stderr)) {
    vertexT* vertex;
    FORALLvertices out.push_back(qh_pointid(qh, vertex->point));
  }
  qh_freeqhull(qh, !qh_ALL);
  int curlong, totlong;
  qh_memfreeshort(qh, &curlong, &totlong);
  return out;
}

void BM_ConvexHull(benchmark::State& state) {
  const bool                 sphere = state.range(0) != 0;
  const int                  n = int(state.range(1));
  const std::vector<MV::Vec> pts = Cloud(sphere, n);
  std::vector<coordT>        xyz;
  for (const MV::Vec& p : pts) xyz.insert(xyz.end(), {p.x, p.y, p.z});
  double         ours = 0, ref = 0;
  MV::MeshBase   m;
  std::vector<int> qv;
  for (auto _ : state) {
    auto t0 = Clock::now();
    m.createConvex(pts.data(), n);
    auto t1 = Clock::now();
    qv = QhullVertices(xyz, n);
    auto t2 = Clock::now();
    ours += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    benchmark::DoNotOptimize(m.tris());
  }
  // Vertex sets, by position (every hull vertex is an input point).
  std::set<std::tuple<float, float, float>> a, b;
  for (int t = 0; t < m.tris(); t++)
    for (int k = 0; k < 3; k++) {
      const MV::Vec& p = m.vtx.pos(m.tri.ind(t)[k]);
      a.insert({p.x, p.y, p.z});
    }
  for (int i : qv) b.insert({pts[i].x, pts[i].y, pts[i].z});
  int mismatch = 0;
  for (const auto& p : a) mismatch += !b.count(p);
  for (const auto& p : b) mismatch += !a.count(p);
  state.counters["vs_qhull"] = ref > 0 ? ours / ref : 0;
  state.counters["mv_vtxs"] = double(a.size());
  state.counters["qhull_vtxs"] = double(qv.size());
  state.counters["mismatch"] = double(mismatch);
  state.SetItemsProcessed(state.iterations() * n);
}
MV_BENCHMARK(BM_ConvexHull)
    ->ArgNames({"sphere", "points"})
    ->ArgsProduct({{0, 1}, {1000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond);
} // namespace
