// Vector bindings against the same vector operations in C++ on the same
// data: 10^7 calls of each of Vec.operator+=(Flt), Vec.operator*=(Flt) (the
// wrapper it shares with Circle), Vec.operator*=(const MV.Vec&) and
// Dot of two Vec4, taken from the binding table and dispatched from a
// hand-assembled block of 64 instructions as the machine's run loop
// dispatches them (handler by id, each returning the next instruction).
// Counters: nanoseconds per bound and per direct call, the wrapper's
// overhead (their difference; goal at most 3 ns) and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/str.h"
#include "math/vec.h"
#include "math/vec4.h"
#include "script/code_program.h"
#include "script/script_table.h"

namespace {
using namespace MV;

constexpr Int VEC_BLOCK = 64;               // instructions of one block
constexpr Int VEC_CALLS = 10000000;         // calls per measured iteration
constexpr Int VEC_ROUNDS = VEC_CALLS / VEC_BLOCK;

CodeOperand VecBenchStack(Int offset) { return Operand(OPERAND_STACK, offset); }
CodeOperand VecBenchStackRef(Int offset) { return Operand(OPERAND_STACK_REF, offset); }

struct VecBenchBlock {
  CodeProgram                     p;
  Memc<Byte>                      code;
  std::vector<InstructionHandler> handlers;

  VecBenchBlock() {
    p.functions.New().frameSize = 1024;
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data();
    std::memset(p.environment.frame, 0, 1024);
  }
  Byte* at(Int offset) { return p.environment.frame + offset; }
  void  add(const char* text, std::initializer_list<CodeOperand> ops) {
    InstructionHandler h = FindScriptFunc(Str(text));
    if (!h) std::abort(); // a text the table lacks: nothing to measure
    Int id = Int(handlers.size());
    handlers.push_back(h);
    Int at = AddInstruction(code, h, Int(ops.size()));
    InstructionAt(code, at).handler = UInt(id);
    Int i = 0;
    for (const CodeOperand& o : ops) InstructionAt(code, at).op()[i++] = o;
  }
  void run() {
    Byte*                     ip = code.data();
    Byte*                     end = ip + code.elms();
    const InstructionHandler* h = handlers.data();
    while (ip < end) {
      CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(ip);
      ip = h[ins.handler](ins, p.environment);
    }
  }
};

double VecBenchSeconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

template <typename Direct> void VecBenchCompare(benchmark::State& state, VecBenchBlock& block, Direct direct) {
  double bound = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (Int r = 0; r < VEC_ROUNDS; r++) {
      block.run();
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (Int r = 0; r < VEC_ROUNDS; r++) {
      direct();
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    bound += VecBenchSeconds(t0, t1);
    plain += VecBenchSeconds(t1, t2);
    state.SetIterationTime(VecBenchSeconds(t0, t1));
  }
  double calls = double(state.iterations()) * VEC_ROUNDS * VEC_BLOCK;
  state.counters["ns_bind"] = bound * 1e9 / calls;
  state.counters["ns_direct"] = plain * 1e9 / calls;
  state.counters["overhead_ns"] = (bound - plain) * 1e9 / calls;
  state.counters["ratio"] = plain > 0 ? bound / plain : 0;
  state.SetItemsProcessed(Long(calls));
}

// Scalars that keep the vector finite and changing: +s then -s, x1.5 then /1.5.
void BM_VecBindAddScalar(benchmark::State& state) {
  VecBenchBlock b;
  Vec&          v = *::new (b.at(0)) Vec(1, 2, 3);
  Flt*          s = reinterpret_cast<Flt*>(b.at(64));
  for (Int i = 0; i < VEC_BLOCK; i++) {
    Flt value = i & 1 ? -0.5f : 0.5f;
    std::memcpy(b.at(64 + 4 * i), &value, 4);
    b.add("MV.Vec& MV.Vec.operator+=(Flt)", {VecBenchStackRef(512), VecBenchStack(0), VecBenchStack(64 + 4 * i)});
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
    b.add("MV.Vec& MV.Vec.operator*=(Flt)", {VecBenchStackRef(512), VecBenchStack(0), VecBenchStack(64 + 4 * i)});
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
          {VecBenchStackRef(512), VecBenchStack(0), VecBenchStack(i & 1 ? 32 : 16)});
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
    b.add("Flt MV.Dot(const MV.Vec4&,const MV.Vec4&)", {VecBenchStack(256 + 4 * i), VecBenchStack(0), VecBenchStack(16)});
  VecBenchCompare(state, b, [&] {
    for (Int i = 0; i < VEC_BLOCK; i++) {
      benchmark::DoNotOptimize(out[i] = Dot(x, y));
      benchmark::ClobberMemory(); // the direct calls read the vectors again, as the wrappers do
    }
  });
}
} // namespace

BENCHMARK(BM_VecBindAddScalar)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VecBindMulScalar)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VecBindMulVec)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VecBindDot4)->UseManualTime()->Iterations(3);
