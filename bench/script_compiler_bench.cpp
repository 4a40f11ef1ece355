// The compiler groundwork's hot paths:
// - heapConst interning 10^5 constants (8-byte values drawn with repeats,
//   and texts of 4 to 40 bytes) into a fresh context, against the
//   std::map and std::unordered_map interning a user would otherwise write
//   (the bytes as the key, the heap offset as the value). Counters:
//   "ns_per_const", "vs_map" and "vs_unordered_map" (ours / theirs).
// - ConvertExpression over a table of source and target types (basic
//   types, pointers, a class built from an int), quality only and with the
//   converted node: "ns_per_conversion" (goal: below 2000, so that the
//   overload resolution of a large project stays well under a second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "edit/code/keywords.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_names.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/conversions.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "bench_util.h"

namespace {
using namespace MV;

constexpr int CONSTANTS = 100000;

std::vector<std::string> MakeConstants() {
  std::vector<std::string> v;
  std::mt19937             rng(3);
  for (int i = 0; i < CONSTANTS; i++) {
    if (i % 3) {
      ULong value = rng() % 50000; // many repeats, as literals repeat
      v.emplace_back(reinterpret_cast<const char*>(&value), 8);
    } else {
      std::string text(size_t(4 + rng() % 37), 'a');
      for (char& c : text) c = char('a' + rng() % 26);
      v.push_back(text);
    }
  }
  return v;
}

const std::vector<std::string>& Constants() {
  static const std::vector<std::string> v = MakeConstants();
  return v;
}

Int InternOurs() {
  CodeProgram     program;
  CompilerContext ctx(program);
  Int             sum = 0;
  for (const std::string& c : Constants()) sum += ctx.heapConst(c.data(), Int(c.size()), Int(c.size() == 8 ? 8 : 2));
  return sum + ctx.constants().elms();
}

template <typename Map> Int InternStd() {
  Map map;
  Int heap = 0, sum = 0;
  for (const std::string& c : Constants()) {
    auto [it, added] = map.emplace(c, 0);
    if (added) {
      Int step = c.size() == 8 ? 8 : 2;
      heap = (heap + step - 1) / step * step;
      it->second = heap;
      heap += Int(c.size());
    }
    sum += it->second;
  }
  return sum + Int(map.size());
}

void BM_HeapConstIntern(benchmark::State& state) {
  Constants();
  double ours = 0, ordered = 0, unordered = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(InternOurs());
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(InternStd<std::map<std::string, Int>>());
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(InternStd<std::unordered_map<std::string, Int>>());
    auto t3 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    ordered += std::chrono::duration<double>(t2 - t1).count();
    unordered += std::chrono::duration<double>(t3 - t2).count();
  }
  state.counters["ns_per_const"] = ours * 1e9 / (double(state.iterations()) * CONSTANTS);
  state.counters["vs_map"] = ordered > 0 ? ours / ordered : 0;
  state.counters["vs_unordered_map"] = unordered > 0 ? ours / unordered : 0;
}
MV_BENCHMARK(BM_HeapConstIntern)->Unit(benchmark::kMillisecond);

// Sources and targets of the conversion table, over a compiler of a fresh
// program; the class "BenchMeter" is built from an int.
struct ConversionTable {
  CodeProgram              program;
  CompilerContext          ctx{program};
  Memc<CompileMessage>     msgs;
  Compiler                 compiler{&msgs, null, null, &ctx};
  Memc<SymbolDeclPtr>      decls;
  std::vector<QualifiedType> targets;
  Memc<Expression>         sources;

  ConversionTable() {
    SetUpKeywords();
    Symbol* meter = decls.New().declare(u"BenchMeter");
    meter->type = SYMBOL_CLASS;
    meter->flags |= SYMF_TYPE;
    Symbol* list = decls.New().declare(u"BenchMeter\\BenchMeter");
    list->type = SYMBOL_FUNC_LIST;
    list->flags |= SYMF_TRANSPARENT;
    list->parent = meter;
    Symbol* ctor = decls.New().declare(NewOverloadKey(*list));
    ctor->type = SYMBOL_FUNC;
    ctor->flags |= SYMF_CTOR;
    ctor->parent = list;
    ctor->value.setBase(meter);
    Add(list->funcs, ctor);
    Symbol* param = decls.New().declare(u"BenchMeter\\BenchMeter\\value");
    param->type = SYMBOL_VAR;
    param->flags |= SYMF_PARAM;
    param->value.setBase(VarTypeSymbol(VAR_INT));
    param->parent = ctor;
    Add(ctor->params, param);

    for (Int vt : {VAR_BOOL, VAR_BYTE, VAR_INT, VAR_UINT, VAR_LONG, VAR_FLT, VAR_DBL, VAR_CHAR}) {
      targets.push_back(BasicType(vt));
      Expression& s = sources.New();
      s.type = BasicType(vt);
      s.instance = true;
      SetTemporary(s, false, compiler);
      s.isTemporary = false;
    }
    QualifiedType pointer = BasicType(VAR_INT);
    pointer.ptrs = 1;
    targets.push_back(pointer);
    QualifiedType cls;
    cls.setBase(meter);
    targets.push_back(cls);
  }
  ~ConversionTable() { sources.del(); }

  Int convertAll(Bool withNode) {
    Int sum = 0;
    for (Int i = 0; i < sources.elms(); i++)
      for (const QualifiedType& t : targets) {
        Int            best = 0;
        RecursionGuard guard;
        Expression     converted;
        Int            locals = compiler.locals.elms();
        ConvertExpression(sources[i], t, best, withNode ? &converted : null, compiler, guard);
        compiler.locals.setNum(locals); // as a statement's compilation would not keep them all
        sum += best;
      }
    return sum;
  }
  Int count() const { return sources.elms() * Int(targets.size()); }
};

ConversionTable& Table() {
  static ConversionTable t;
  return t;
}

void RunConversions(benchmark::State& state, Bool withNode) {
  ConversionTable& t = Table();
  double           seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(t.convertAll(withNode));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["ns_per_conversion"] = seconds * 1e9 / (double(state.iterations()) * t.count());
  state.SetItemsProcessed(int64_t(state.iterations()) * t.count());
}

void BM_ConvertExpressionQuality(benchmark::State& state) { RunConversions(state, false); }
MV_BENCHMARK(BM_ConvertExpressionQuality)->Unit(benchmark::kMicrosecond);

void BM_ConvertExpressionWithNode(benchmark::State& state) { RunConversions(state, true); }
MV_BENCHMARK(BM_ConvertExpressionWithNode)->Unit(benchmark::kMicrosecond);
} // namespace
