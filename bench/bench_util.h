// The timing loops shared by the benchmarks: a sum over every item, or over
// every pair of items of two lists, kept alive so that the work is not
// optimised away, and the count of items processed.
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

#include "base/types.h"

namespace MVBench {
// sum += f(i) for each i in [0, n).
template <typename Sum, typename F> void SumEach(benchmark::State& state, MV::Int n, F f) {
  for (auto _ : state) {
    Sum sum = 0;
    for (MV::Int i = 0; i < n; i++) sum += f(i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// sum += f(a, b) for each a of `as` and, inside, each b of `bs`.
template <typename Sum, typename A, typename B, typename F>
void SumPairs(benchmark::State& state, const std::vector<A>& as, const std::vector<B>& bs, F f) {
  for (auto _ : state) {
    Sum sum = 0;
    for (const A& a : as)
      for (const B& b : bs) sum += f(a, b);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * MV::Long(as.size()) * MV::Long(bs.size()));
}
} // namespace MVBench
