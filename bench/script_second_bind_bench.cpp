// Second-series bindings against the same work done directly in C++: vector
// operators with vectors and scalars (the result built in its storage) and
// the case-blind text equality of a string with a text. Blocks of 64
// binding instructions from the binding table, dispatched as the machine's
// run loop dispatches them, against 64 direct computations on the same
// operands read from memory again; over 10^6 calls per iteration. Counters:
// nanoseconds per bound and per direct call, their ratio (goal at most 1.3)
// and the wrapper's overhead per call (goal at most 3 ns).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "base/str.h"
#include "base/text_compare.h"
#include "bench_util.h"
#include "math/vec.h"
#include "math/vec_int.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;

constexpr Int SB_CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int SB_SETS = 8;
constexpr Int SB_ROUNDS = 16000; // 64 x 16000 = 1,024,000 calls an iteration

// Offsets: sources a[k] and b[k], scalars s[k], results r[k].
constexpr Int SB_A = 0, SB_B = 256, SB_S = 512, SB_R = 768, SB_STEP = 16;

// The block's calls of `text`, cycling through the sets: r[k] from a[k] and
// the second operand at `second` + SB_STEP * k.
void AddCalls(BindBlock& b, const char* text, Int second) {
  for (Int i = 0; i < SB_CALLS; i++) {
    Int k = i % SB_SETS;
    b.add(text, {BindStack(SB_R + SB_STEP * k), BindStack(SB_A + SB_STEP * k), BindStack(second + SB_STEP * k)});
  }
}

void BM_BindVecPlusVec(benchmark::State& state) {
  BindBlock b(2048);
  for (Int k = 0; k < SB_SETS; k++) {
    b.put(SB_A + SB_STEP * k, Vec(Flt(k), 1.5f, -2));
    b.put(SB_B + SB_STEP * k, Vec(0.25f, Flt(-k), 3));
  }
  AddCalls(b, "MV.Vec operator+(const MV.Vec&,const MV.Vec&)", SB_B);
  MVBench::CompareBindBlock(state, b, SB_ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < SB_CALLS; i++) {
      Int k = i % SB_SETS;
      ::new (b.at(SB_R + SB_STEP * k)) Vec(b.obj<Vec>(SB_A + SB_STEP * k) + b.obj<Vec>(SB_B + SB_STEP * k));
      benchmark::ClobberMemory();
    }
  });
}

void BM_BindVecOverFlt(benchmark::State& state) {
  BindBlock b(2048);
  for (Int k = 0; k < SB_SETS; k++) {
    b.put(SB_A + SB_STEP * k, Vec(Flt(k), 1.5f, -2));
    b.put(SB_S + SB_STEP * k, Flt(k + 2));
  }
  AddCalls(b, "MV.Vec operator`(const MV.Vec&,Flt)", SB_S);
  MVBench::CompareBindBlock(state, b, SB_ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < SB_CALLS; i++) {
      Int k = i % SB_SETS;
      ::new (b.at(SB_R + SB_STEP * k)) Vec(b.obj<Vec>(SB_A + SB_STEP * k) / b.obj<Flt>(SB_S + SB_STEP * k));
      benchmark::ClobberMemory();
    }
  });
}

// The integer form tests its divisor before dividing, as the direct side does.
void BM_BindVecIOverInt(benchmark::State& state) {
  BindBlock b(2048);
  for (Int k = 0; k < SB_SETS; k++) {
    b.put(SB_A + SB_STEP * k, VecI(k * 100 - 7, 12345, -99));
    b.put(SB_S + SB_STEP * k, Int(k + 2));
  }
  AddCalls(b, "MV.VecI operator`(const MV.VecI&,Int)", SB_S);
  MVBench::CompareBindBlock(state, b, SB_ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < SB_CALLS; i++) {
      Int k = i % SB_SETS;
      Int s = b.obj<Int>(SB_S + SB_STEP * k);
      if (!s) std::abort();
      const VecI& a = b.obj<VecI>(SB_A + SB_STEP * k);
      ::new (b.at(SB_R + SB_STEP * k)) VecI(a.x / s, a.y / s, a.z / s);
      benchmark::ClobberMemory();
    }
  });
}

// A string against a C text of the same letters in other case: the whole
// texts are compared.
void BM_BindStrEqualsText(benchmark::State& state) {
  static const char16_t* texts[SB_SETS] = {u"position", u"Rotation", u"SCALE", u"velocity",
                                           u"angular", u"Mass",     u"damping", u"Friction"};
  static const char16_t* others[SB_SETS] = {u"POSITION", u"rotation", u"scale", u"Velocity",
                                            u"ANGULAR", u"mass",     u"DampinG", u"friction"};
  BindBlock b(2048);
  for (Int k = 0; k < SB_SETS; k++) {
    ::new (b.at(SB_A + SB_STEP * k)) Str(texts[k]);
    b.put<CChar*>(SB_B + SB_STEP * k, others[k]);
  }
  AddCalls(b, "Bool operator==(const MV.Str&,CChar*)", SB_B);
  MVBench::CompareBindBlock(state, b, SB_ROUNDS / 4, "ns_overhead", [&] {
    for (Int i = 0; i < SB_CALLS; i++) {
      Int k = i % SB_SETS;
      b.put<Bool>(SB_R + SB_STEP * k, Compare(b.obj<Str>(SB_A + SB_STEP * k)(), b.obj<CChar*>(SB_B + SB_STEP * k), false) == 0);
      benchmark::ClobberMemory();
    }
  });
  for (Int k = 0; k < SB_SETS; k++) b.obj<Str>(SB_A + SB_STEP * k).~Str();
}
} // namespace

MV_BENCHMARK(BM_BindVecPlusVec)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindVecOverFlt)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindVecIOverInt)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindStrEqualsText)->UseManualTime()->Iterations(10);
