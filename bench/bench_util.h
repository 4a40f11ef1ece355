// The timing loops shared by the benchmarks: a sum over every item, or over
// every pair of items of two lists, kept alive so that the work is not
// optimised away, and the count of items processed. Also the names and the
// clean-up of the files the benchmarks make, and a fixture that cannot be set up failing its
// own benchmark (MV_BENCHMARK, Fail) instead of ending the whole run.
#pragma once
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <source_location>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/types.h"

namespace MVBench {
// Seconds of this thread's CPU time: on a shared machine the two sides of a
// comparison that run on one thread are timed without the others' load.
inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Removes `path` (a file, or a folder with everything in it) when the program
// ends, for data a benchmark makes once and keeps for all its runs.
inline const std::string& RemoveAtExit(const std::string& path) {
  struct Paths {
    std::vector<std::string> list;
    ~Paths() {
      for (const std::string& p : list) {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
      }
    }
  };
  static Paths paths;
  paths.list.push_back(path);
  return path;
}

// A path of this process in the temporary folder: programs run side by side
// (on a shared machine) neither see nor remove each other's files.
inline std::string UniqueTempPath(const char* name) {
  return std::filesystem::temp_directory_path().string() + "/" + name + "-" + std::to_string(::getpid());
}

// A benchmark's fixture or check that failed: the benchmark is reported as
// failed and the run goes on with the next one.
struct FixtureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] inline void Fail(std::source_location at = std::source_location::current()) {
  throw FixtureError(std::string("fixture failed at ") + at.file_name() + ":" + std::to_string(at.line()));
}

template <auto F> void Guarded(benchmark::State& state) {
  try {
    F(state);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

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

// BENCHMARK(fn) whose failures (MVBench::Fail, or any exception) end only fn.
#define MV_BENCHMARK(fn) BENCHMARK(MVBench::Guarded<fn>)->Name(#fn)
