// WaterArea::under: 100k points on a sloped area of 10,082 triangles (a
// 71 x 71 grid of cells). The engine's test is a scan over the faces from
// the last to the first, so it is compared with a plain loop over the same
// faces in the same order with the same 2D barycentric test: "vs_plain" is
// the engine's time over the loop's (goal <= 1.2). "agree" is the share of
// points on which both give the same answer.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_util.h"
#include "mesh/water.h"

namespace {
using MV::Flt;
using MV::Int;
using MV::Vec;

constexpr int CELLS = 71;
constexpr int POINTS = 100000;

struct SlopedLake {
  MV::WaterArea    area;
  std::vector<Vec> points;
  SlopedLake() {
    const int  row = CELLS + 1;
    MV::MeshBase& m = area.mesh;
    m.create(row * row, 0, 2 * CELLS * CELLS, 0, MV::VTX_POS);
    for (int z = 0; z <= CELLS; z++)
      for (int x = 0; x <= CELLS; x++) m.vtx.pos(z * row + x).set(Flt(x), Flt(x + z) * 0.02f, Flt(z));
    int t = 0;
    for (int z = 0; z < CELLS; z++)
      for (int x = 0; x < CELLS; x++) {
        const int v00 = z * row + x, v10 = v00 + 1, v01 = v00 + row, v11 = v01 + 1;
        m.tri.ind(t++).set(v00, v01, v10);
        m.tri.ind(t++).set(v10, v01, v11);
      }
    m.getBox(area.box);
    area.depth = 1;
    std::mt19937                          rng(9);
    std::uniform_real_distribution<float> u(0.01f, Flt(CELLS) - 0.01f), d(-0.5f, 1.5f);
    points.resize(POINTS);
    for (Vec& p : points) {
      p.x = u(rng), p.z = u(rng);
      p.y = (p.x + p.z) * 0.02f - d(rng);
    }
  }
};

// The plain loop: the first triangle from the end holding the point in XZ,
// its height by barycentric weights, under by at least 0 and less than depth.
bool PlainUnder(const SlopedLake& l, const Vec& p, Flt& depth) {
  const MV::MeshBase& m = l.area.mesh;
  const Vec*          pos = m.vtx.pos();
  const MV::VecI*     ind = m.tri.ind();
  for (Int i = m.tris() - 1; i >= 0; i--) {
    const Vec &a = pos[ind[i].x], &b = pos[ind[i].y], &c = pos[ind[i].z];
    const Flt det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (det == 0) continue;
    const Flt wa = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / det;
    const Flt wb = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / det;
    const Flt wc = 1 - wa - wb;
    if (wa < 0 || wb < 0 || wc < 0) continue;
    const Flt h = a.y * wa + b.y * wb + c.y * wc - p.y;
    if (h < 0 || h >= l.area.depth) return false;
    depth = h;
    return true;
  }
  return false;
}

void BM_WaterAreaUnder(benchmark::State& state) {
  static const SlopedLake lake;
  std::vector<char> ours(POINTS), plain(POINTS);
  double            t_ours = 0, t_plain = 0;
  for (auto _ : state) {
    double a = MVBench::ThreadSeconds();
    for (int i = 0; i < POINTS; i++) {
      Flt d = 0;
      ours[i] = lake.area.under(lake.points[i], &d);
      benchmark::DoNotOptimize(d);
    }
    double b = MVBench::ThreadSeconds();
    for (int i = 0; i < POINTS; i++) {
      Flt d = 0;
      plain[i] = PlainUnder(lake, lake.points[i], d);
      benchmark::DoNotOptimize(d);
    }
    double c = MVBench::ThreadSeconds();
    t_ours += b - a, t_plain += c - b;
  }
  int agree = 0;
  for (int i = 0; i < POINTS; i++) agree += ours[i] == plain[i];
  state.counters["vs_plain"] = t_plain > 0 ? t_ours / t_plain : 0;
  state.counters["agree"] = double(agree) / POINTS;
  state.SetItemsProcessed(state.iterations() * POINTS);
}
MV_BENCHMARK(BM_WaterAreaUnder)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
