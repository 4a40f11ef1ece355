// The primitive operators of the script machine against the same C++
// expression compiled natively. Each family's representative runs in a
// hand-assembled loop of 16 instructions a round; the loop's own cost (an
// empty round) is taken off, giving the machine's nanoseconds per operator
// instruction ("ns_per_op"), the native expression's ("native_ns") and the
// difference ("overhead_ns", the goal being at most 2).
//
// The "wide" operators (a long with a real, computed exactly) against the
// plain double conversion a user would otherwise write: nanoseconds of
// each and their ratio ("exact_vs_plain", the cost of exactness; goal at
// most 3), for longs within 2^53 (converted exactly, the common case) and
// beyond (the exact path: x87 extended where its one rounding to double is
// safe, else 128-bit integers). The pair loop keeps its sum in memory
// around the exact path's call, which the plain loop need not: the
// handler-level figures (BM_OpsWideMul* against BM_OpsPlainMul) show the
// cost inside the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "script/code_program.h"
#include "script/script_table.h"
#include "script/wide_real.h"
#include "bench_util.h"

namespace {
using namespace MV;

constexpr Int OPS_ROUNDS = 2000000, OPS_PER_ROUND = 16;

CodeOperand OpsStack(Int offset) { return Operand(OPERAND_STACK, offset); }
CodeOperand OpsImm(Long value) { return ImmediateOperand(value); }

struct OpsAssembler {
  Memc<Byte> code;
  Int add(const char* name, std::initializer_list<CodeOperand> ops) {
    InstructionHandler h = FindScriptFunc(Str(name));
    if (!h) {
      std::fprintf(stderr, "no instruction \"%s\"\n", name);
      MVBench::Fail();
    }
    Int at = AddInstruction(code, h, Int(ops.size()));
    Int i = 0;
    for (const CodeOperand& o : ops) InstructionAt(code, at).op()[i++] = o;
    return at;
  }
};

// A loop of OPS_ROUNDS rounds (the counter at 0, its condition at 4), each
// with `count` copies of the instruction; the operands are the stack's
// places 16 (result or target), 24 and 32, filled from `left`/`right`.
void BuildOperatorLoop(CodeProgram& p, const char* text, Int operands, Int count) {
  p.functions.New();
  OpsAssembler a;
  a.add("set const 4", {OpsStack(0), OpsImm(0)});
  Int top = a.code.elms();
  a.add("bool operator<(int,int)", {OpsStack(4), OpsStack(0), OpsImm(OPS_ROUNDS)});
  Int exit = a.add("goto cond n 1", {OpsImm(0), OpsStack(4)});
  for (Int i = 0; i < count; i++) {
    if (operands == 1) a.add(text, {OpsStack(16)});
    else if (operands == 2) a.add(text, {OpsStack(16), OpsStack(24)});
    else a.add(text, {OpsStack(16), OpsStack(24), OpsStack(32)});
  }
  a.add("void operator++(int)", {OpsStack(0)});
  a.add("goto", {OpsImm(top)});
  InstructionAt(a.code, exit).op()[0].offset = a.code.elms();
  CodeFunc& f = p.functions[0];
  f.frameSize = 48;
  f.code.setNum(a.code.elms());
  std::memcpy(f.code.data(), a.code.data(), size_t(a.code.elms()));
  f.name = "void Loop()";
  p.environment.create(p);
}

double RunLoopSeconds(CodeProgram& p, ULong target, ULong left, ULong right) {
  Byte* stack = p.environment.stack.data();
  std::memcpy(stack + 16, &target, 8);
  std::memcpy(stack + 24, &left, 8);
  std::memcpy(stack + 32, &right, 8);
  auto t0 = std::chrono::steady_clock::now();
  if (!p.environment.run(p.functions[0])) {
    std::fprintf(stderr, "the operator loop failed\n");
    MVBench::Fail();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Nanoseconds of one native evaluation, timed over the same count.
template <typename F> double NativeNs(F f) {
  auto t0 = std::chrono::steady_clock::now();
  for (Int i = 0; i < OPS_ROUNDS * OPS_PER_ROUND; i++) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e9 /
         (double(OPS_ROUNDS) * OPS_PER_ROUND);
}

template <typename L, typename R, typename Res, typename Op>
void OperatorFamily(benchmark::State& state, const char* text, Int operands, L left, R right, Op op) {
  CodeProgram withOps, empty;
  BuildOperatorLoop(withOps, text, operands, OPS_PER_ROUND);
  BuildOperatorLoop(empty, text, operands, 0);
  ULong lbits = 0, rbits = 0;
  std::memcpy(&lbits, &left, sizeof(L));
  std::memcpy(&rbits, &right, sizeof(R));
  double machine = 0, native = 0;
  for (auto _ : state) {
    double full = RunLoopSeconds(withOps, operands == 3 ? 0 : lbits, operands == 3 ? lbits : rbits, rbits);
    double loop = RunLoopSeconds(empty, 0, lbits, rbits);
    state.SetIterationTime(full);
    machine += (full - loop) * 1e9 / (double(OPS_ROUNDS) * OPS_PER_ROUND);
    native += NativeNs([&] {
      L a = left;
      R b = right;
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      Res r = op(a, b);
      benchmark::DoNotOptimize(r);
    });
  }
  double n = double(state.iterations());
  state.counters["ns_per_op"] = machine / n;
  state.counters["native_ns"] = native / n;
  state.counters["overhead_ns"] = (machine - native) / n;
}

void BM_OpsIntAdd(benchmark::State& s) {
  OperatorFamily<Int, Int, Int>(s, "int operator+(int,int)", 3, 123456, 789, [](Int a, Int b) { return Int(UInt(a) + UInt(b)); });
}
void BM_OpsIntDiv(benchmark::State& s) {
  OperatorFamily<Int, Int, Int>(s, "int operator/(int,int)", 3, 123456, 789, [](Int a, Int b) { return a / b; });
}
void BM_OpsUlongMul(benchmark::State& s) {
  OperatorFamily<ULong, Byte, ULong>(s, "ulong operator*(ulong,byte)", 3, 1234567890123ull, Byte(7),
                                     [](ULong a, Byte b) { return a * b; });
}
void BM_OpsFltMulInt(benchmark::State& s) {
  OperatorFamily<Flt, Int, Flt>(s, "flt operator*(flt,int)", 3, 1.5f, 3, [](Flt a, Int b) { return a * Flt(b); });
}
void BM_OpsDblDivFlt(benchmark::State& s) {
  OperatorFamily<Dbl, Flt, Dbl>(s, "dbl operator/(dbl,flt)", 3, 1.0, 3.0f, [](Dbl a, Flt b) { return a * Dbl(1.0f / b); });
}
void BM_OpsShiftLong(benchmark::State& s) {
  OperatorFamily<Long, Int, Long>(s, "long operator>>(long,int)", 3, Long(-123456789), 7,
                                  [](Long a, Int b) { return Byte(b) >= 64 ? (a < 0 ? -1 : 0) : a >> Byte(b); });
}
void BM_OpsBitAnd(benchmark::State& s) {
  OperatorFamily<UInt, Long, ULong>(s, "ulong operator&(uint,long)", 3, 0xF0F0F0F0u, Long(-1),
                                    [](UInt a, Long b) { return ULong(a) & ULong(b); });
}
void BM_OpsCompareLongDbl(benchmark::State& s) {
  OperatorFamily<Long, Dbl, Byte>(s, "bool operator<(long,dbl)", 3, Long(123456), 1e6,
                                  [](Long a, Dbl b) { return Byte(Dbl(a) < b); });
}
void BM_OpsLogicAnd(benchmark::State& s) {
  OperatorFamily<Int, Dbl, Byte>(s, "bool operator&&(int,dbl)", 3, 1, 0.5, [](Int a, Dbl b) { return Byte(a && b != 0); });
}
void BM_OpsNegDbl(benchmark::State& s) {
  OperatorFamily<Dbl, Dbl, Dbl>(s, "dbl operator-(dbl)", 2, 2.5, 0.0, [](Dbl a, Dbl) { return -a; });
}
void BM_OpsIncInt(benchmark::State& s) {
  OperatorFamily<Int, Int, Int>(s, "void operator++(int)", 1, 5, 0, [](Int a, Int) { return Int(UInt(a) + 1u); });
}
void BM_OpsAssignIntDbl(benchmark::State& s) {
  OperatorFamily<Int, Dbl, Int>(s, "void operator=(int,dbl)", 2, 0, 12345.75, [](Int, Dbl b) { return Int(b); });
}
void BM_OpsAddAssignFltInt(benchmark::State& s) {
  OperatorFamily<Flt, Int, Flt>(s, "void operator+=(flt,int)", 2, 0.5f, 3, [](Flt a, Int b) { return a + Flt(b); });
}
void BM_OpsWideMul(benchmark::State& s) {
  OperatorFamily<Long, Dbl, Dbl>(s, "dbl operator*(long,dbl)", 3, Long(123456789), 1.25,
                                 [](Long a, Dbl b) { return Dbl(a) * b; });
}
// The wide handler beyond 2^53 (its exact path), and the plain double
// product of an int, which converts exactly, for the handler-level cost of
// exactness.
void BM_OpsWideMulBeyond53(benchmark::State& s) {
  OperatorFamily<Long, Dbl, Dbl>(s, "dbl operator*(long,dbl)", 3, Long(0x1234567890ABCDEF), 1.25,
                                 [](Long a, Dbl b) { return Dbl(a) * b; });
}
void BM_OpsPlainMul(benchmark::State& s) {
  OperatorFamily<Int, Dbl, Dbl>(s, "dbl operator*(int,dbl)", 3, 123456789, 1.25, [](Int a, Dbl b) { return Dbl(a) * b; });
}
#define MV_OPS_BENCH(name) MV_BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)
MV_OPS_BENCH(BM_OpsIntAdd);
MV_OPS_BENCH(BM_OpsIntDiv);
MV_OPS_BENCH(BM_OpsUlongMul);
MV_OPS_BENCH(BM_OpsFltMulInt);
MV_OPS_BENCH(BM_OpsDblDivFlt);
MV_OPS_BENCH(BM_OpsShiftLong);
MV_OPS_BENCH(BM_OpsBitAnd);
MV_OPS_BENCH(BM_OpsCompareLongDbl);
MV_OPS_BENCH(BM_OpsLogicAnd);
MV_OPS_BENCH(BM_OpsNegDbl);
MV_OPS_BENCH(BM_OpsIncInt);
MV_OPS_BENCH(BM_OpsAssignIntDbl);
MV_OPS_BENCH(BM_OpsAddAssignFltInt);
MV_OPS_BENCH(BM_OpsWideMul);
MV_OPS_BENCH(BM_OpsWideMulBeyond53);
MV_OPS_BENCH(BM_OpsPlainMul);

// --- the cost of exactness --------------------------------------------------------------------------------
// Pairs of a long and a double; a long of `bits` significant bits.
struct WidePairs {
  std::vector<Long> longs;
  std::vector<Dbl>  reals;
  explicit WidePairs(Int bits) {
    ULong seed = 0x9E3779B97F4A7C15ull;
    for (Int i = 0; i < 4096; i++) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      ULong m = (seed >> 11) | (1ull << 52);
      Long  v = Long((seed | (1ull << 62)) >> (63 - bits));
      longs.push_back(i & 1 ? -v : v);
      reals.push_back(Dbl(m) * 0x1p-52 * ((i & 2) ? -1 : 1) * Dbl(1 + (i & 255)));
    }
  }
};

template <typename Exact, typename Plain> void WideCost(benchmark::State& state, Int bits, Exact exact, Plain plain) {
  WidePairs pairs(bits);
  auto pass = [&](auto f) {
    auto  t0 = std::chrono::steady_clock::now();
    Dbl   sum = 0;
    for (Int round = 0; round < 200; round++)
      for (size_t i = 0; i < pairs.longs.size(); i++) {
        Long a = pairs.longs[i];
        Dbl  b = pairs.reals[i];
        benchmark::DoNotOptimize(a); // one pair at a time, as a handler sees them: no vectorised plain loop
        benchmark::DoNotOptimize(b);
        sum += f(a, b);
      }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e9 /
           (200.0 * double(pairs.longs.size()));
  };
  double e = 0, p = 0;
  for (auto _ : state) {
    double ns = pass(exact);
    state.SetIterationTime(ns * 1e-9 * 200.0 * double(pairs.longs.size()));
    e += ns;
    p += pass(plain);
  }
  double n = double(state.iterations());
  state.counters["exact_ns"] = e / n;
  state.counters["plain_ns"] = p / n;
  state.counters["exact_vs_plain"] = e / p;
}

#define MV_WIDE_BENCH(name, op, exact)                                                                          \
  void BM_Wide##name##Within53(benchmark::State& s) {                                                          \
    WideCost(s, 50, [](Long a, Dbl b) { return exact; }, [](Long a, Dbl b) { return Dbl(a) op b; });         \
  }                                                                                                             \
  void BM_Wide##name##Beyond53(benchmark::State& s) {                                                          \
    WideCost(s, 62, [](Long a, Dbl b) { return exact; }, [](Long a, Dbl b) { return Dbl(a) op b; });         \
  }                                                                                                             \
  MV_BENCHMARK(BM_Wide##name##Within53)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);        \
  MV_BENCHMARK(BM_Wide##name##Beyond53)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
MV_WIDE_BENCH(Add, +, WideAdd(a, b))
MV_WIDE_BENCH(Sub, -, WideSub(a, b))
MV_WIDE_BENCH(Mul, *, WideMul(a, b))
MV_WIDE_BENCH(Div, /, WideDiv(a, b))

void BM_WideCompareBeyond53(benchmark::State& s) {
  WideCost(s, 62, [](Long a, Dbl b) { return Dbl(WideCompare(a, b)); }, [](Long a, Dbl b) { return Dbl(Dbl(a) < b); });
}
MV_BENCHMARK(BM_WideCompareBeyond53)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
} // namespace
