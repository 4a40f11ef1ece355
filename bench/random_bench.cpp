// The generator's draw and f() against the standard library's engines. The
// sequences differ by design: this compares speed only.
#include <benchmark/benchmark.h>

#include <random>

#include "math/random.h"
#include "bench_util.h"

namespace {
// Times batches of 1,024 draws from the generator and from two standard engines, as raw integers
// and as floats. The draws of a batch are folded into one value that is handed to DoNotOptimize,
// which keeps them from being optimised away, and counting each draw as an item lets the rates be
// compared directly.
constexpr int BATCH = 1024;

void BM_RandomizerDraw(benchmark::State& state) {
  MV::Randomizer r(1, 2, 3);
  for (auto _ : state) {
    MV::UInt x = 0;
    for (int i = 0; i < BATCH; i++) x ^= r();
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * BATCH);
}
MV_BENCHMARK(BM_RandomizerDraw);

template <typename Engine> void BM_StdDraw(benchmark::State& state) {
  Engine e(12345);
  for (auto _ : state) {
    auto x = e();
    // Starts at 1 because the first draw already went into x, which also gives x the engine's own
    // result type.
    for (int i = 1; i < BATCH; i++) x ^= e();
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * BATCH);
}
MV_BENCHMARK(BM_StdDraw<std::mt19937>);
MV_BENCHMARK(BM_StdDraw<std::minstd_rand>);

void BM_RandomizerF(benchmark::State& state) {
  MV::Randomizer r(1, 2, 3);
  for (auto _ : state) {
    float x = 0;
    for (int i = 0; i < BATCH; i++) x += r.f();
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * BATCH);
}
MV_BENCHMARK(BM_RandomizerF);

// What a user would otherwise write for a float in 0..1.
template <typename Engine> void BM_StdUniformFloat(benchmark::State& state) {
  Engine e(12345);
  // Built once like the engine, outside the loop, so only drawing is timed.
  std::uniform_real_distribution<float> dist(0.0f, 1.0f);
  for (auto _ : state) {
    float x = 0;
    for (int i = 0; i < BATCH; i++) x += dist(e);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * BATCH);
}
MV_BENCHMARK(BM_StdUniformFloat<std::mt19937>);
MV_BENCHMARK(BM_StdUniformFloat<std::minstd_rand>);
} // namespace
