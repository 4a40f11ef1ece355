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

#include <cstring>
#include <vector>

#include "base/app.h"
#include "math/vec.h"
#include "script/bindings/bind_frame.h"
#include "script_bind_harness.h"
#include "bench_util.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int BIND_CALLS = MVBench::BIND_BLOCK_CALLS;

// Times 20000 runs of the block and of `direct` (which makes the same
// BIND_CALLS calls), and reports per-call figures.
template <typename Direct> void CompareBlock(benchmark::State& state, BindBlock& block, Direct direct) {
  MVBench::CompareBindBlock(state, block, 20000, "overhead_ns", direct);
}

void BM_BindStrIndex(benchmark::State& state) {
  BindBlock b(1024);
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
  BindBlock b(1024);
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
  BindBlock b(1024);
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
  BindBlock b(1024);
  Vec&      v = *::new (b.at(0)) Vec(0, 0, 0);
  Vec&      d = *::new (b.at(16)) Vec(0.5f, -0.25f, 1);
  for (Int i = 0; i < BIND_CALLS; i++) b.add(BenchVecAdd, {BindStackRef(32), BindStack(0), BindStack(16)});
  CompareBlock(state, b, [&] {
    for (Int i = 0; i < BIND_CALLS; i++) benchmark::DoNotOptimize(&(v += d));
  });
}

void BM_BindVecLength(benchmark::State& state) {
  BindBlock b(1024);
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

MV_BENCHMARK(BM_BindStrIndex)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindStrIs)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindStrAssign)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindVecAdd)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindVecLength)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_FindScriptFuncFullTable);
