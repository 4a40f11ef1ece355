// Memc append, add/remove, binary search and _Sort against std::vector,
// std::lower_bound and std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/memc.h"
#include "base/sort.h"
#include "bench_util.h"

namespace {
// Pairs each Memc or engine sort operation with the standard library code that does the same job:
// growing, popping, unordered removal, binary search and sorting. Random input comes from a fixed
// seed, so both halves of a pair work on equal data. Where an operation consumes or reorders its
// input, the container is refilled in each iteration with the timer paused. The sorting benchmarks
// of the engine also check their result after the loop and report an error if it is wrong.
const int INTS = 1000000, RECORDS = 100000;

void BM_MemcAddRemove(benchmark::State& state) {
  for (auto _ : state) {
    MV::Memc<int> m;
    // Starts from an empty container without reserving, so the growth reallocations are part of
    // the measurement, as with push_back below.
    for (int i = 0; i < INTS; i++) m.New() = i;
    while (m.elms()) m.removeLast();
    benchmark::DoNotOptimize(m.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_MemcAddRemove)->Unit(benchmark::kMillisecond);

void BM_VectorAddRemove(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int> v;
    for (int i = 0; i < INTS; i++) v.push_back(i);
    while (!v.empty()) v.pop_back();
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_VectorAddRemove)->Unit(benchmark::kMillisecond);

void BM_MemcAppend(benchmark::State& state) {
  for (auto _ : state) {
    MV::Memc<int> m;
    for (int i = 0; i < INTS; i++) m.New() = i;
    benchmark::DoNotOptimize(m.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_MemcAppend)->Unit(benchmark::kMillisecond);

void BM_VectorAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int> v;
    for (int i = 0; i < INTS; i++) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_VectorAppend)->Unit(benchmark::kMillisecond);

// Unordered removal from the front: Memc moves the last element into the hole.
// Both containers are filled outside the timing, so that neither side pays
// for first touching its pages.
void BM_MemcRemoveUnordered(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    MV::Memc<int> m;
    // The elements must exist before they can be assigned by index.
    m.setNum(INTS);
    for (int i = 0; i < INTS; i++) m[i] = i;
    state.ResumeTiming();
    while (m.elms()) m.remove(0);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_MemcRemoveUnordered)->Unit(benchmark::kMillisecond);

void BM_VectorRemoveUnordered(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int> v(INTS);
    for (int i = 0; i < INTS; i++) v[size_t(i)] = i;
    state.ResumeTiming();
    while (!v.empty()) {
      // Copies the last element over the first and drops the last, so no other element shifts.
      // With one element left it assigns the value to itself and then empties the vector.
      v.front() = v.back();
      v.pop_back();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_VectorRemoveUnordered)->Unit(benchmark::kMillisecond);

std::vector<int> RandomInts(int n) {
  std::mt19937 rng(42);
  std::vector<int> v(static_cast<size_t>(n));
  // The generator yields 32-bit unsigned values, so about half of the ints come out negative.
  for (int& x : v) x = int(rng());
  return v;
}

// Comparing instead of returning a - b matters for these full-range values: 2,000,000,000 minus
// -2,000,000,000 doesn't fit in an int.
int CompareInt(const int& a, const int& b) { return a < b ? -1 : a > b ? 1 : 0; }
// Adapts the typed comparison to the untyped element pointers that _Sort passes to its callback.
int CompareIntRaw(const void* a, const void* b) { return CompareInt(*(const int*)a, *(const int*)b); }
bool LessInt(const int& a, const int& b) { return a < b; }

// Only key takes part in the ordering; the other two fields are payload that makes each move cost
// more than moving a bare int.
struct Rec {
  int key;
  float weight;
  double value;
};
int CompareRec(const Rec& a, const Rec& b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; }
bool LessRec(const Rec& a, const Rec& b) { return a.key < b.key; }

std::vector<Rec> RandomRecs() {
  std::vector<int> k = RandomInts(RECORDS);
  std::vector<Rec> r(k.size());
  // The payload is the original index. Indices below 100,000 are exact in a float.
  for (size_t i = 0; i < k.size(); i++) r[i] = Rec{k[i], float(i), double(i)};
  return r;
}

// 4096 look-ups of random keys (half of them present) in 10^6 sorted even ints.
const int SEARCHES = 4096;
int CompareIntKey(const int& a, const int& b) { return a < b ? -1 : a > b ? 1 : 0; }
std::vector<int> SearchKeys() {
  std::vector<int> keys = RandomInts(SEARCHES);
  // The cast to unsigned comes first because % on a negative int gives a negative result. For
  // example, -1 becomes 4294967295, and modulo 2,000,000 that is 967295, an odd key and so a miss.
  // The results span 0 to 1,999,999, while the stored values are the even ones up to 1,999,998.
  for (int& k : keys) k = int(unsigned(k) % unsigned(INTS * 2));
  return keys;
}

void BM_MemcBinarySearch(benchmark::State& state) {
  MV::Memc<int> m;
  for (int i = 0; i < INTS; i++) m.New() = i * 2;
  std::vector<int> keys = SearchKeys();
  for (auto _ : state) {
    int found = 0;
    for (int k : keys) {
      MV::Int index;
      // Adding both the hit flag and the position keeps either result from being thrown away as
      // unused; the lower_bound version sums the same two things.
      found += m.binarySearch(k, index, CompareIntKey) + index;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * SEARCHES);
}
MV_BENCHMARK(BM_MemcBinarySearch);

void BM_StdLowerBound(benchmark::State& state) {
  std::vector<int> v;
  for (int i = 0; i < INTS; i++) v.push_back(i * 2);
  std::vector<int> keys = SearchKeys();
  for (auto _ : state) {
    int found = 0;
    for (int k : keys) {
      auto it = std::lower_bound(v.begin(), v.end(), k);
      // The end test has to come first: key 1,999,999 is above the last stored value, so
      // lower_bound returns end(), which must not be dereferenced.
      found += (it != v.end() && *it == k) + int(it - v.begin());
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * SEARCHES);
}
MV_BENCHMARK(BM_StdLowerBound);

// Results are checked once against std::sort before timing.
void BM_SortIntsCallback(benchmark::State& state) {
  const std::vector<int> src = RandomInts(INTS);
  std::vector<int> want = src;
  std::sort(want.begin(), want.end());
  std::vector<int> v;
  for (auto _ : state) {
    state.PauseTiming();
    // Restores the unsorted order; otherwise every iteration after the first would sort data that
    // is already in order. After the first copy the vector reuses its storage.
    v = src;
    state.ResumeTiming();
    MV::_Sort(v.data(), INTS, sizeof(int), CompareIntRaw);
  }
  // v holds the output of the last iteration. Equal ints can't be told apart, so an exact
  // comparison with want holds for any correct sort, stable or not.
  if (v != want) state.SkipWithError("_Sort result differs from std::sort");
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_SortIntsCallback)->Unit(benchmark::kMillisecond);

// What a user writes: a comparator the compiler sees and inlines.
void BM_StdSortIntsCallback(benchmark::State& state) {
  const std::vector<int> src = RandomInts(INTS);
  // A lambda has its own type, so the call target is known inside std::sort. Passing LessInt
  // directly would hand over a function pointer.
  auto less = [](const int& a, const int& b) { return LessInt(a, b); };
  std::vector<int> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = src;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), less);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_StdSortIntsCallback)->Unit(benchmark::kMillisecond);

void BM_SortIntsDirect(benchmark::State& state) {
  const std::vector<int> src = RandomInts(INTS);
  std::vector<int> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = src;
    state.ResumeTiming();
    MV::Sort(v.data(), INTS);
  }
  // Checks the order only, not that the values are still those of src.
  if (!std::is_sorted(v.begin(), v.end())) state.SkipWithError("Sort(Int*) did not sort");
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_SortIntsDirect)->Unit(benchmark::kMillisecond);

void BM_StdSortIntsDirect(benchmark::State& state) {
  const std::vector<int> src = RandomInts(INTS);
  std::vector<int> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = src;
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * INTS);
}
MV_BENCHMARK(BM_StdSortIntsDirect)->Unit(benchmark::kMillisecond);

void BM_MemcSortRecords(benchmark::State& state) {
  const std::vector<Rec> src = RandomRecs();
  MV::Memc<Rec> m;
  for (auto _ : state) {
    state.PauseTiming();
    // Sized first because copyFrom is given a pointer without a count, so the number of records
    // has to come from m itself.
    m.setNum(RECORDS);
    m.copyFrom(src.data());
    state.ResumeTiming();
    m.sort(CompareRec);
  }
  // Compares neighbours after the timed loop. Equal keys pass, since duplicates may occur and
  // their relative order is not checked, and the first bad pair is enough to report the error.
  for (int i = 1; i < m.elms(); i++)
    if (m[i - 1].key > m[i].key) {
      state.SkipWithError("Memc::sort did not sort");
      break;
    }
  state.SetItemsProcessed(int64_t(state.iterations()) * RECORDS);
}
MV_BENCHMARK(BM_MemcSortRecords)->Unit(benchmark::kMillisecond);

void BM_StdSortRecords(benchmark::State& state) {
  const std::vector<Rec> src = RandomRecs();
  // Orders by key alone like CompareRec, so records with equal keys may end up in either order.
  auto less = [](const Rec& a, const Rec& b) { return LessRec(a, b); };
  std::vector<Rec> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = src;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), less);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * RECORDS);
}
MV_BENCHMARK(BM_StdSortRecords)->Unit(benchmark::kMillisecond);
} // namespace
