// Box, solid and Number calls through the bindings against the same engine
// calls made directly in C++: 10^6 random cases in one array, which the
// bound instructions reach as the locals of a script frame (a block of 1024
// instructions run over each slice of 1024 cases, the frame moved on between
// blocks, as a call moves it), against a direct loop over the same cases
// that stores each result in the case as the wrappers do. Counters:
// nanoseconds per bound and per direct call, their ratio (goal at most 1.3
// for calls that do real work) and the wrapper's overhead in nanoseconds
// (goal at most 3).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "math/box.h"
#include "math/capsule.h"
#include "math/number.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;

constexpr Int SHAPE_CASES = 1000000, SHAPE_BLOCK = 1024;

// Cases of `stride` bytes; the operands of each instruction at `offsets`
// within its case (the result first).
struct ShapeBindCases {
  CodeProgram        p;
  Memc<Byte>         code;
  std::vector<Byte>  cases;
  Int                stride, cases_n;
  InstructionHandler handler = null;

  template <typename Make>
  ShapeBindCases(const char* text, Int stride, Int cases_n, std::vector<Int> offsets, Make make)
      : cases(size_t(cases_n) * size_t(stride)), stride(stride), cases_n(cases_n) {
    p.functions.New().frameSize = 64;
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data();
    std::mt19937 g(12345);
    for (Int i = 0; i < cases_n; i++) make(at(i), g);
    handler = FindScriptFunc(Str(text));
    if (!handler) return;
    for (Int i = 0; i < SHAPE_BLOCK; i++) {
      Int          where = AddInstruction(code, handler, Int(offsets.size()));
      CodeOperand* o = InstructionAt(code, where).op();
      for (size_t k = 0; k < offsets.size(); k++) o[k] = MVBench::BindStack(i * stride + offsets[k]);
    }
  }
  Byte* at(Int i) { return cases.data() + size_t(i) * size_t(stride); }
  template <typename T> T& obj(Int i, Int offset) { return *reinterpret_cast<T*>(at(i) + offset); }

  void runBound() {
    Int per = code.elms() / SHAPE_BLOCK;
    for (Int start = 0; start < cases_n; start += SHAPE_BLOCK) {
      p.environment.frame = at(start);
      Byte* ip = code.data();
      Byte* end = ip + per * (start + SHAPE_BLOCK > cases_n ? cases_n - start : SHAPE_BLOCK);
      while (ip < end) ip = handler(*reinterpret_cast<CodeInstruction*>(ip), p.environment);
    }
  }
};

template <typename Direct>
void ShapeCompare(benchmark::State& state, ShapeBindCases& c, const char* overhead, Direct direct) {
  if (!c.handler) {
    state.SkipWithError("the text is not bound");
    return;
  }
  MVBench::CompareBoundDirect(
      state, c.cases_n, overhead,
      [&] {
        c.runBound();
        benchmark::ClobberMemory();
      },
      [&] {
        for (Int i = 0; i < c.cases_n; i++) direct(i);
        benchmark::ClobberMemory();
      });
}

Vec RandomVec(std::mt19937& g) {
  std::uniform_real_distribution<Flt> u(-10, 10);
  return Vec(u(g), u(g), u(g));
}

// A point against a box: the distance (real work).
void BM_BindDistPointBox(benchmark::State& state) {
  // Within a case: the result, the point, the box.
  ShapeBindCases c("Flt MV.Dist(const MV.Vec&,const MV.Box&)", 48, SHAPE_CASES, {0, 4, 16}, [](Byte* at, std::mt19937& g) {
    ::new (at + 4) Vec(RandomVec(g));
    Box& b = *::new (at + 16) Box(RandomVec(g));
    b.include(RandomVec(g));
  });
  ShapeCompare(state, c, nullptr, [&](Int i) { c.obj<Flt>(i, 0) = Dist(c.obj<Vec>(i, 4), c.obj<Box>(i, 16)); });
}

// A box's volume: three subtractions and two products, so the time is the
// wrapper's.
void BM_BindBoxVolume(benchmark::State& state) {
  ShapeBindCases c("Flt MV.Box.volume()const", 32, SHAPE_CASES, {0, 4}, [](Byte* at, std::mt19937& g) {
    Box& b = *::new (at + 4) Box(RandomVec(g));
    b.include(RandomVec(g));
  });
  ShapeCompare(state, c, "ns_overhead", [&](Int i) { c.obj<Flt>(i, 0) = c.obj<Box>(i, 4).volume(); });
}

// A capsule's volume in its mixed precision.
void BM_BindCapsuleVolume(benchmark::State& state) {
  ShapeBindCases c("Flt MV.Capsule.volume()const", 40, SHAPE_CASES, {0, 4}, [](Byte* at, std::mt19937& g) {
    std::uniform_real_distribution<Flt> u(0.1f, 3);
    ::new (at + 4) Capsule(u(g), u(g) * 4, RandomVec(g), Vec(0, 1, 0));
  });
  ShapeCompare(state, c, "ns_overhead", [&](Int i) { c.obj<Flt>(i, 0) = c.obj<Capsule>(i, 4).volume(); });
}

// The product of two 512-bit numbers built at the result address (real
// work); fewer cases, as each is 70 bytes a number.
void BM_BindNumberProduct(benchmark::State& state) {
  constexpr Int N = Int(sizeof(Number)) + 6; // 8-aligned slots
  ShapeBindCases c("MV.Number operator*(const MV.Number&,const MV.Number&)", 3 * N, SHAPE_CASES / 10, {0, N, 2 * N},
                   [&](Byte* at, std::mt19937& g) {
                     std::uniform_real_distribution<Dbl> u(-1000, 1000);
                     ::new (at + N) Number(u(g));
                     ::new (at + 2 * N) Number(u(g));
                   });
  ShapeCompare(state, c, nullptr, [&](Int i) {
    ::new (&c.obj<Number>(i, 0)) Number(c.obj<Number>(i, N) * c.obj<Number>(i, 2 * N));
  });
}
} // namespace

BENCHMARK(BM_BindDistPointBox)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BindBoxVolume)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BindCapsuleVolume)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BindNumberProduct)->UseManualTime()->Iterations(5);
