// The clock of a comparison timed in the same iteration on this thread's
// CPU time: ours first, then the reference. The iteration's time is ours;
// the counter gets ours / the reference's over all iterations. What either
// side leaves to destroy at the end of the iteration is timed in neither;
// a comparison that frees ours first starts the reference's time itself.
#pragma once
#include <benchmark/benchmark.h>

#include "bench_util.h"

namespace MVBench {
class VersusClock {
 public:
  void start() { t0_ = ThreadSeconds(); }
  void oursDone() { t1_ = s_ = ThreadSeconds(); }
  void theirsStart() { s_ = ThreadSeconds(); }
  void theirsDone(benchmark::State& state) {
    const double t2 = ThreadSeconds();
    state.SetIterationTime(t1_ - t0_);
    ours_ += t1_ - t0_, theirs_ += t2 - s_;
  }
  void report(benchmark::State& state, const char* counter) const { state.counters[counter] = ours_ / theirs_; }
  double theirsSeconds() const { return theirs_; }

 private:
  double t0_ = 0, t1_ = 0, s_ = 0, ours_ = 0, theirs_ = 0;
};
} // namespace MVBench
