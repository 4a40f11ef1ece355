// Engine bindings against the same engine calls made directly in C++: a
// block of 64 binding instructions, assembled by hand and dispatched as the
// machine's run loop dispatches (handler by id, each returning the next
// instruction), against 64 direct calls on the same objects. Str bindings
// come from the binding table; Vec operations through wrappers of the same
// frame instantiated here. Counters: nanoseconds per binding call and per
// direct call, the wrapper's overhead (their difference, goal at most 3 ns)
// and the ratio of the two.
//
// And FindScriptFunc over the full table: every key looked up once per
// round, with the engine's live heap blocks before and after (no lookup
// allocates).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/app.h"
#include "base/str.h"
#include "math/vec.h"
#include "script/bindings/bind_frame.h"
#include "script/code_program.h"
#include "script/script_table.h"

namespace {
using namespace MV;

constexpr Int BIND_CALLS = 64;

CodeOperand BindStack(Int offset) { return Operand(OPERAND_STACK, offset); }
CodeOperand BindStackRef(Int offset) { return Operand(OPERAND_STACK_REF, offset); }

// A machine with a frame, and a block of instructions over local handler ids.
struct BindBlock {
  CodeProgram                     p;
  Memc<Byte>                      code;
  std::vector<InstructionHandler> handlers;

  BindBlock() {
    p.functions.New().frameSize = 1024;
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data();
    std::memset(p.environment.frame, 0, 1024);
  }
  Byte* at(Int offset) { return p.environment.frame + offset; }
  void  add(InstructionHandler h, std::initializer_list<CodeOperand> ops) {
    Int id = Int(handlers.size());
    handlers.push_back(h);
    Int at = AddInstruction(code, h, Int(ops.size()));
    InstructionAt(code, at).handler = UInt(id);
    Int i = 0;
    for (const CodeOperand& o : ops) InstructionAt(code, at).op()[i++] = o;
  }
  // As CodeEnvironment::execute steps through a function's code.
  void run() {
    Byte* ip = code.data();
    Byte* end = ip + code.elms();
    const InstructionHandler* h = handlers.data();
    while (ip < end) {
      CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(ip);
      ip = h[ins.handler](ins, p.environment);
    }
  }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Times `rounds` runs of the block and of `direct` (which makes the same
// BIND_CALLS calls), and reports per-call figures.
template <typename Direct> void CompareBlock(benchmark::State& state, BindBlock& block, Direct direct) {
  constexpr Int ROUNDS = 20000;
  double bound = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (Int r = 0; r < ROUNDS; r++) {
      block.run();
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (Int r = 0; r < ROUNDS; r++) {
      direct();
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    bound += Seconds(t0, t1);
    plain += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  double calls = double(state.iterations()) * ROUNDS * BIND_CALLS;
  state.counters["ns_bind"] = bound * 1e9 / calls;
  state.counters["ns_direct"] = plain * 1e9 / calls;
  state.counters["overhead_ns"] = (bound - plain) * 1e9 / calls;
  state.counters["ratio"] = plain > 0 ? bound / plain : 0;
  state.SetItemsProcessed(Long(calls));
}

void BM_BindStrIndex(benchmark::State& state) {
  BindBlock b;
  Str&      s = *::new (b.at(0)) Str("binding benchmark");
  InstructionHandler h = FindScriptFunc(Str("Char MV.Str.operator[](Int)const"));
  for (Int i = 0; i < BIND_CALLS; i++) {
    Int index = i % 17;
    std::memcpy(b.at(64 + 4 * i), &index, 4);
    b.add(h, {BindStack(512 + 2 * i), BindStack(0), BindStack(64 + 4 * i)});
  }
  Char out[BIND_CALLS];
  CompareBlock(state, b, [&] {
    for (Int i = 0; i < BIND_CALLS; i++) {
      Int index;
      std::memcpy(&index, b.at(64 + 4 * i), 4);
      benchmark::DoNotOptimize(out[i] = s[index]);
    }
  });
  s.~Str();
}

void BM_BindStrAssign(benchmark::State& state) {
  BindBlock b;
  Str&      s = *::new (b.at(0)) Str("first text");
  Str&      t = *::new (b.at(16)) Str("other text");
  InstructionHandler h = FindScriptFunc(Str("MV.Str& MV.Str.operator=(const MV.Str&)"));
  for (Int i = 0; i < BIND_CALLS; i++)
    b.add(h, {BindStackRef(32), BindStack(i & 1 ? 16 : 0), BindStack(i & 1 ? 0 : 16)});
  CompareBlock(state, b, [&] {
    for (Int i = 0; i < BIND_CALLS; i++) {
      Str& to = i & 1 ? t : s;
      benchmark::DoNotOptimize(&(to = (i & 1 ? s : t)));
    }
  });
  s.~Str();
  t.~Str();
}

void BM_BindStrIs(benchmark::State& state) {
  BindBlock b;
  Str&      s = *::new (b.at(0)) Str("x");
  InstructionHandler h = FindScriptFunc(Str("Bool MV.Str.is()const"));
  for (Int i = 0; i < BIND_CALLS; i++) b.add(h, {BindStack(512 + i), BindStack(0)});
  Bool out[BIND_CALLS];
  CompareBlock(state, b, [&] {
    for (Int i = 0; i < BIND_CALLS; i++) benchmark::DoNotOptimize(out[i] = s.is());
  });
  s.~Str();
}

// Vec operations through the frame, as the vector bindings will serve them.
MV_BINDING(BenchVecAdd) {
  return Bind::Wrapper<(Bind::Pick<const Vec&>::Of(&Vec::operator+=)), Vec, Vec&, 2>::run(ins, env);
}
MV_BINDING(BenchVecLength) { return Bind::Wrapper<(Bind::Pick<>::OfConst(&Vec::length)), Vec, Flt, 1>::run(ins, env); }

void BM_BindVecAdd(benchmark::State& state) {
  BindBlock b;
  Vec&      v = *::new (b.at(0)) Vec(0, 0, 0);
  Vec&      d = *::new (b.at(16)) Vec(0.5f, -0.25f, 1);
  for (Int i = 0; i < BIND_CALLS; i++) b.add(BenchVecAdd, {BindStackRef(32), BindStack(0), BindStack(16)});
  CompareBlock(state, b, [&] {
    for (Int i = 0; i < BIND_CALLS; i++) benchmark::DoNotOptimize(&(v += d));
  });
}

void BM_BindVecLength(benchmark::State& state) {
  BindBlock b;
  Vec&      v = *::new (b.at(0)) Vec(1, 2, 2);
  for (Int i = 0; i < BIND_CALLS; i++) b.add(BenchVecLength, {BindStack(512 + 4 * i), BindStack(0)});
  Flt out[BIND_CALLS];
  CompareBlock(state, b, [&] {
    for (Int i = 0; i < BIND_CALLS; i++) {
      benchmark::DoNotOptimize(out[i] = v.length());
      benchmark::ClobberMemory(); // the direct calls read the vector again, as the wrappers do
    }
  });
}

void BM_FindScriptFuncFullTable(benchmark::State& state) {
  std::vector<Str> keys;
  for (Int i = 0; i < ScriptFuncTableElms; i++) keys.emplace_back(ScriptFuncTable[i].signature);
  Int before = App.memBlocks.load();
  Long found = 0;
  for (auto _ : state)
    for (const Str& k : keys) found += FindScriptFunc(k) != nullptr;
  state.counters["table_keys"] = double(keys.size());
  state.counters["found_all"] = found == Long(state.iterations()) * Long(keys.size());
  state.counters["blocks_allocated"] = double(App.memBlocks.load() - before);
  state.SetItemsProcessed(Long(state.iterations()) * Long(keys.size()));
}
} // namespace

BENCHMARK(BM_BindStrIndex)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BindStrIs)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BindStrAssign)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BindVecAdd)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BindVecLength)->UseManualTime()->Iterations(10);
BENCHMARK(BM_FindScriptFuncFullTable);
