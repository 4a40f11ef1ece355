// Resource cache look-ups by name (hit and miss, 10^5 names) against a
// std::unordered_map with the same case-insensitive, separator-agnostic key
// behind a std::recursive_mutex, the choice a user would otherwise make, and
// against absl::flat_hash_map behind a std::mutex; both looked up by the
// caller's text without a copy (heterogeneous look-up).
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/cache.h"
#include "base/char.h"
#include "base/text_compare.h"
#include "bench_util.h"
#include "folded_key.h"

namespace {
using namespace MV;
const int NAMES = 100000;

struct Res {
  Int value = 0;
};
Bool LoadRes(Res& r, const Str&) {
  r.value = 1;
  return true;
}

// "Folder<k>\name<i>.mesh" for hits, "...x.mesh" for misses, in mixed case.
std::vector<Str> Names(unsigned seed, bool miss) {
  std::vector<Str> names;
  names.reserve(NAMES);
  for (int i = 0; i < NAMES; i++) {
    std::string n = "Folder" + std::to_string(i % 97) + (i & 1 ? "\\" : "/") + "Name" + std::to_string(i) +
                     (miss ? "x" : "") + ".MESH";
    names.emplace_back(n.c_str());
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(seed));
  return names;
}

void BM_CacheFind(benchmark::State& state) {
  Cache<Res> cache(64, LoadRes);
  for (const Str& n : Names(1, false)) cache.get(n);
  std::vector<Str> probe = Names(2, state.range(0) != 0);
  for (auto _ : state) {
    Int found = 0;
    for (const Str& n : probe) found += cache.find(n) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * NAMES);
}
MV_BENCHMARK(BM_CacheFind)->Arg(0)->Arg(1)->ArgNames({"miss"})->Unit(benchmark::kMillisecond);

// The same key rules: case folded by the engine's tables, "/" as "\".
Char Fold(Char c) { return c == u'/' ? u'\\' : CaseDown(c); }
using FoldHashView = MVBench::FoldedHash<Fold>;
using FoldEqualView = MVBench::FoldedEqual<Fold>;

void BM_CacheStdUnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::u16string, Res, FoldHashView, FoldEqualView> map;
  std::recursive_mutex lock;
  for (const Str& n : Names(1, false)) map[std::u16string(n())].value = 1;
  std::vector<Str> probe = Names(2, state.range(0) != 0);
  for (auto _ : state) {
    Int found = 0;
    for (const Str& n : probe) {
      std::lock_guard<std::recursive_mutex> g(lock);
      found += map.find(std::u16string_view(n(), size_t(n.length()))) != map.end();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * NAMES);
}
MV_BENCHMARK(BM_CacheStdUnorderedMapFind)->Arg(0)->Arg(1)->ArgNames({"miss"})->Unit(benchmark::kMillisecond);

void BM_CacheAbslFlatHashMapFind(benchmark::State& state) {
  absl::flat_hash_map<std::u16string, Res, FoldHashView, FoldEqualView> map;
  std::mutex lock;
  for (const Str& n : Names(1, false)) map[std::u16string(n())].value = 1;
  std::vector<Str> probe = Names(2, state.range(0) != 0);
  for (auto _ : state) {
    Int found = 0;
    for (const Str& n : probe) {
      std::lock_guard<std::mutex> g(lock);
      found += map.find(std::u16string_view(n(), size_t(n.length()))) != map.end();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * NAMES);
}
MV_BENCHMARK(BM_CacheAbslFlatHashMapFind)->Arg(0)->Arg(1)->ArgNames({"miss"})->Unit(benchmark::kMillisecond);

// Counted look-ups: the pointer takes and releases a reference each time.
void BM_CachePtrFind(benchmark::State& state) {
  static Cache<Res> cache(64, LoadRes);
  std::vector<CachePtr<Res, cache>> hold;
  for (const Str& n : Names(1, false)) {
    hold.emplace_back();
    hold.back().get(n);
  }
  std::vector<Str> probe = Names(2, false);
  for (auto _ : state) {
    Int found = 0;
    CachePtr<Res, cache> p;
    for (const Str& n : probe) found += p.find(n)() != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * NAMES);
  hold.clear();
  cache.del();
}
MV_BENCHMARK(BM_CachePtrFind)->Unit(benchmark::kMillisecond);
} // namespace
