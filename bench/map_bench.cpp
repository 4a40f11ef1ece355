// Map lookups (hit and miss, under its lock) against std::map and
// std::unordered_map guarded by a std::recursive_mutex; CritSect entry
// against std::recursive_mutex.
#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/crit_sect.h"
#include "base/map.h"
#include "bench_util.h"

namespace {
using MV::Int;
// Times hit and miss lookups, filling an empty map, and one uncontended lock and unlock, each for
// the engine's type and its standard counterpart. Keys supplies both the stored keys and the
// probes from fixed seeds, so competing containers see the same values in the same order. The
// lookup benchmarks fill their map once before the timed loop, and the fill benchmarks build a new
// one in every iteration.
const int KEYS = 100000;

// Three-way order by comparison, since subtracting the two values could overflow.
Int CompareInt(const Int& a, const Int& b) { return a < b ? -1 : a > b ? 1 : 0; }

std::vector<Int> Keys(unsigned seed, Int offset) {
  std::vector<Int> k(KEYS);
  std::mt19937 rng(seed);
  // Offset 0 gives 0, 2, ... 199998 and offset 1 gives 1, 3, ... 199999. The odd keys fall between
  // stored ones, so a miss can't be settled by a range check alone, except for the key above the
  // largest.
  for (Int i = 0; i < KEYS; i++) k[i] = Int(i) * 2 + offset; // hits even, misses odd
  std::shuffle(k.begin(), k.end(), rng);
  return k;
}

void BM_MapFind(benchmark::State& state) {
  MV::Map<Int, Int> m(CompareInt);
  for (Int k : Keys(1, 0)) *m.get(k) = k;
  // Argument 0 probes the stored even keys and 1 the absent odd ones. The different seed makes the
  // probe order differ from the insertion order.
  std::vector<Int> probe = Keys(2, Int(state.range(0)));
  for (auto _ : state) {
    Int found = 0;
    for (Int k : probe) found += m.find(k) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * KEYS);
}
MV_BENCHMARK(BM_MapFind)->Arg(0)->Arg(1)->ArgNames({"miss"})->Unit(benchmark::kMillisecond);

void BM_StdMapFind(benchmark::State& state) {
  std::map<Int, Int> m;
  std::recursive_mutex lock;
  for (Int k : Keys(1, 0)) m[k] = k;
  std::vector<Int> probe = Keys(2, Int(state.range(0)));
  for (auto _ : state) {
    Int found = 0;
    for (Int k : probe) {
      // Locked once per lookup, not once per pass, to match a find that takes its lock on each
      // call.
      std::lock_guard<std::recursive_mutex> g(lock);
      found += m.find(k) != m.end();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * KEYS);
}
MV_BENCHMARK(BM_StdMapFind)->Arg(0)->Arg(1)->ArgNames({"miss"})->Unit(benchmark::kMillisecond);

void BM_StdUnorderedMapFind(benchmark::State& state) {
  std::unordered_map<Int, Int> m;
  std::recursive_mutex lock;
  for (Int k : Keys(1, 0)) m[k] = k;
  std::vector<Int> probe = Keys(2, Int(state.range(0)));
  for (auto _ : state) {
    Int found = 0;
    for (Int k : probe) {
      std::lock_guard<std::recursive_mutex> g(lock);
      found += m.find(k) != m.end();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * KEYS);
}
MV_BENCHMARK(BM_StdUnorderedMapFind)->Arg(0)->Arg(1)->ArgNames({"miss"})->Unit(benchmark::kMillisecond);

void BM_MapGetCreate(benchmark::State& state) {
  std::vector<Int> keys = Keys(3, 0);
  for (auto _ : state) {
    // The map has to start empty in each iteration, otherwise get would find the keys instead of
    // creating them. Its destruction is therefore timed too, as it is in the std::map version.
    MV::Map<Int, Int> m(CompareInt);
    for (Int k : keys) benchmark::DoNotOptimize(m.get(k));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * KEYS);
}
MV_BENCHMARK(BM_MapGetCreate)->Unit(benchmark::kMillisecond);

void BM_StdMapInsert(benchmark::State& state) {
  std::vector<Int> keys = Keys(3, 0);
  for (auto _ : state) {
    std::map<Int, Int> m;
    for (Int k : keys) benchmark::DoNotOptimize(&m[k]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * KEYS);
}
MV_BENCHMARK(BM_StdMapInsert)->Unit(benchmark::kMillisecond);

void BM_CritSectOnOff(benchmark::State& state) {
  MV::CritSect cs;
  // Only this thread uses the lock, so the figure is the cost of entry without waiting.
  for (auto _ : state) {
    cs.on();
    cs.off();
  }
}
MV_BENCHMARK(BM_CritSectOnOff);

void BM_RecursiveMutexLockUnlock(benchmark::State& state) {
  std::recursive_mutex m;
  for (auto _ : state) {
    m.lock();
    m.unlock();
  }
}
MV_BENCHMARK(BM_RecursiveMutexLockUnlock);
} // namespace
