// Vector bindings against the same vector operations in C++ on the same
// data: 10^7 calls of each of Vec.operator+=(Flt), Vec.operator*=(Flt) (the
// wrapper it shares with Circle), Vec.operator*=(const MV.Vec&) and
// Dot of two Vec4, taken from the binding table and dispatched from a
// hand-assembled block of 64 instructions as the machine's run loop
// dispatches them (handler by id, each returning the next instruction).
// Counters: nanoseconds per bound and per direct call, the wrapper's
// overhead (their difference; goal at most 3 ns) and their ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "math/vec.h"
#include "math/vec4.h"
#include "script_bind_harness.h"
#include "bench_util.h"

namespace {
using namespace MV;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int VEC_BLOCK = MVBench::BIND_BLOCK_CALLS; // instructions of one block
constexpr Int VEC_CALLS = 10000000;                  // calls per measured iteration
constexpr Int VEC_ROUNDS = VEC_CALLS / VEC_BLOCK;

struct VecBenchBlock : MVBench::BindBlock {
  VecBenchBlock() : BindBlock(1024) {}
  void add(const char* text, std::initializer_list<CodeOperand> ops) {
    if (!BindBlock::add(text, ops)) MVBench::Fail(); // a text the table lacks: nothing to measure
  }
};

template <typename Direct> void VecBenchCompare(benchmark::State& state, VecBenchBlock& block, Direct direct) {
  MVBench::CompareBindBlock(state, block, VEC_ROUNDS, "overhead_ns", direct);
}

// Scalars that keep the vector finite and changing: +s then -s, x1.5 then /1.5.
void BM_VecBindAddScalar(benchmark::State& state) {
  VecBenchBlock b;
  Vec&          v = *::new (b.at(0)) Vec(1, 2, 3);
  Flt*          s = reinterpret_cast<Flt*>(b.at(64));
  for (Int i = 0; i < VEC_BLOCK; i++) {
    Flt value = i & 1 ? -0.5f : 0.5f;
    std::memcpy(b.at(64 + 4 * i), &value, 4);
    b.add("MV.Vec& MV.Vec.operator+=(Flt)", {BindStackRef(512), BindStack(0), BindStack(64 + 4 * i)});
  }
  VecBenchCompare(state, b, [&] {
    for (Int i = 0; i < VEC_BLOCK; i++) benchmark::DoNotOptimize(&(v += s[i]));
  });
}

void BM_VecBindMulScalar(benchmark::State& state) {
  VecBenchBlock b;
  Vec&          v = *::new (b.at(0)) Vec(1, 2, 3);
  Flt*          s = reinterpret_cast<Flt*>(b.at(64));
  for (Int i = 0; i < VEC_BLOCK; i++) {
    Flt value = i & 1 ? 1 / 1.5f : 1.5f;
    std::memcpy(b.at(64 + 4 * i), &value, 4);
    b.add("MV.Vec& MV.Vec.operator*=(Flt)", {BindStackRef(512), BindStack(0), BindStack(64 + 4 * i)});
  }
  VecBenchCompare(state, b, [&] {
    for (Int i = 0; i < VEC_BLOCK; i++) benchmark::DoNotOptimize(&(v *= s[i]));
  });
}

void BM_VecBindMulVec(benchmark::State& state) {
  VecBenchBlock b;
  Vec&          v = *::new (b.at(0)) Vec(1, 2, 3);
  Vec&          up = *::new (b.at(16)) Vec(1.5f, 0.5f, 2);
  Vec&          down = *::new (b.at(32)) Vec(1 / 1.5f, 2, 0.5f);
  for (Int i = 0; i < VEC_BLOCK; i++)
    b.add("MV.Vec& MV.Vec.operator*=(const MV.Vec&)",
          {BindStackRef(512), BindStack(0), BindStack(i & 1 ? 32 : 16)});
  VecBenchCompare(state, b, [&] {
    for (Int i = 0; i < VEC_BLOCK; i++) benchmark::DoNotOptimize(&(v *= (i & 1 ? down : up)));
  });
}

void BM_VecBindDot4(benchmark::State& state) {
  VecBenchBlock b;
  Vec4&         x = *::new (b.at(0)) Vec4(1, 2, 3, 4);
  Vec4&         y = *::new (b.at(16)) Vec4(0.5f, -1, 2, 0.25f);
  Flt*          out = reinterpret_cast<Flt*>(b.at(256));
  for (Int i = 0; i < VEC_BLOCK; i++)
    b.add("Flt MV.Dot(const MV.Vec4&,const MV.Vec4&)", {BindStack(256 + 4 * i), BindStack(0), BindStack(16)});
  VecBenchCompare(state, b, [&] {
    for (Int i = 0; i < VEC_BLOCK; i++) {
      benchmark::DoNotOptimize(out[i] = Dot(x, y));
      benchmark::ClobberMemory(); // the direct calls read the vectors again, as the wrappers do
    }
  });
}
} // namespace

MV_BENCHMARK(BM_VecBindAddScalar)->UseManualTime()->Iterations(3);
MV_BENCHMARK(BM_VecBindMulScalar)->UseManualTime()->Iterations(3);
MV_BENCHMARK(BM_VecBindMulVec)->UseManualTime()->Iterations(3);
MV_BENCHMARK(BM_VecBindDot4)->UseManualTime()->Iterations(3);
