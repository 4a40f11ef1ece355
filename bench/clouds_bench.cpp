// Cloud volumes: one cloud automaton step against a plain loop over byte
// arrays a user would write, with the same random draws (the ratio is
// reported: "engine/plain"), and the whole cloud generator with its blur.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_display.h"
#include "bench_util.h"
#include "graphics/image.h"
#include "math/random.h"
#include "mesh/clouds_generate.h"

using namespace MV;

namespace {
// The same rules over std::vector, neighbours wrapped with %.
struct PlainGrid {
  int                        n, x, xy;
  std::vector<unsigned char> c, h, a, nc, nh, na;
  std::vector<float>         pk, ph, pa;
};
void PlainStep(PlainGrid& g, Randomizer& rnd) {
  const int o[6] = {1, 2, g.x, 2 * g.x, g.xy, 2 * g.xy};
  for (int i = 0; i < g.n; i++) {
    unsigned char near = 0;
    for (int k : o) near |= g.a[size_t((i + k) % g.n)] | g.a[size_t((i - k + g.n) % g.n)];
    const bool k1 = rnd.f(100) <= g.pk[size_t(i)], k2 = rnd.f(100) <= g.ph[size_t(i)], k3 = rnd.f(100) <= g.pa[size_t(i)];
    const unsigned char act = g.a[size_t(i)];
    g.nc[size_t(i)] = (act | g.c[size_t(i)]) & k1;
    g.nh[size_t(i)] = (g.h[size_t(i)] & !act) | k2;
    g.na[size_t(i)] = (g.h[size_t(i)] & !act & near) | k3;
  }
  g.c.swap(g.nc), g.h.swap(g.nh), g.a.swap(g.na);
}

void BM_CloudAutomatonStep(benchmark::State& state) {
  const Int      side = Int(state.range(0));
  CloudAutomaton engine;
  Random = Randomizer(1, 2, 3);
  engine.create(side, side, side, false);
  engine.probabilities(90, 4, 0.01f);
  PlainGrid g;
  g.n = engine.cells(), g.x = side, g.xy = side * side;
  g.c.assign(engine.cloud[0].data(), engine.cloud[0].data() + g.n);
  g.h.assign(engine.humidity[0].data(), engine.humidity[0].data() + g.n);
  g.a.assign(engine.active[0].data(), engine.active[0].data() + g.n);
  g.nc = g.c, g.nh = g.h, g.na = g.a;
  g.pk.assign(size_t(g.n), 90), g.ph.assign(size_t(g.n), 4), g.pa.assign(size_t(g.n), 0.01f);
  Randomizer plain_rnd(1, 2, 3);
  double     ours = 0, theirs = 0;
  for (auto _ : state) {
    double t0 = MVBench::ThreadSeconds();
    engine.step();
    double t1 = MVBench::ThreadSeconds();
    PlainStep(g, plain_rnd);
    double t2 = MVBench::ThreadSeconds();
    ours += t1 - t0, theirs += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  // Both runs start from the same cells; the draws differ only by generator.
  benchmark::DoNotOptimize(g.c.data());
  state.counters["engine/plain"] = theirs > 0 ? ours / theirs : 0;
  state.SetItemsProcessed(state.iterations() * g.n);
}
MV_BENCHMARK(BM_CloudAutomatonStep)->Arg(64)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CreateVolumetricCloud(benchmark::State& state) {
  MVBench::BenchDisplay display(false);
  for (auto _ : state) {
    Random = Randomizer(4, 5, 6);
    Image cloud;
    CreateVolumetricCloud(cloud, nullptr, 128, 64, 128, 2, true, 8, nullptr);
    if (!cloud.is()) state.SkipWithError("no cloud made");
  }
  state.SetItemsProcessed(state.iterations() * 128 * 64 * 128);
}
MV_BENCHMARK(BM_CreateVolumetricCloud)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
