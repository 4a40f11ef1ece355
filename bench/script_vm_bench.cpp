// The script machine against the interpreters a user would otherwise pick:
// Lua 5.4 and LuaJIT with its compiler off ("luajit -joff"), run as
// programs and timed inside themselves with os.clock(). The machine runs
// code assembled as the compiler lowers these functions:
//
//   void Loop() { long s = 0; for (int i = 0; i < 100000000; ++i) s += i; }
//   int  Fib(int n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }
//
// and the Lua programs are the same functions written the Lua way (a
// numeric for, a local recursive function). Counters: the machine's time
// over each interpreter's ("vs_lua54", "vs_luajit_joff"; below 1 is
// faster) and nanoseconds per executed instruction ("ns_per_ins").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <map>
#include <string>
#include <unistd.h>

#include "script/code_program.h"
#include "script/script_table.h"

namespace {
using namespace MV;

constexpr Int  LOOP_STEPS = 100000000, FIB_N = 32;
constexpr Long FIB_RESULT = 2178309;
// Calls of Fib(32): fib(33) of them end at once (n < 2), fib(33) - 1 recurse.
constexpr Long FIB_LEAVES = 3524578, FIB_INNER = FIB_LEAVES - 1;

const char* const LUA_LOOP =
    "local t = os.clock()\n"
    "local s = 0\n"
    "for i = 0, 100000000 - 1 do s = s + i end\n"
    "io.write(os.clock() - t, ' ', s, '\\n')\n";
const char* const LUA_FIB =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
    "local t = os.clock()\n"
    "local r = fib(32)\n"
    "io.write(os.clock() - t, ' ', r, '\\n')\n";

// --- the machine's code ---------------------------------------------------------
struct Assembler {
  Memc<Byte> code;
  Int add(const char* name, std::initializer_list<CodeOperand> ops) {
    InstructionHandler h = FindScriptFunc(Str(name));
    if (!h) {
      std::fprintf(stderr, "no instruction \"%s\"\n", name);
      std::abort();
    }
    Int at = AddInstruction(code, h, Int(ops.size()));
    Int i = 0;
    for (const CodeOperand& o : ops) InstructionAt(code, at).op()[i++] = o;
    return at;
  }
  Int  here() const { return code.elms(); }
  void target(Int jump, Int to) { InstructionAt(code, jump).op()[0].offset = to; }
  void into(CodeFunc& f, Int frameSize, CChar8* name) const {
    f.frameSize = frameSize;
    f.code.setNum(code.elms());
    std::memcpy(f.code.data(), code.data(), size_t(code.elms()));
    f.name = name;
  }
};
CodeOperand Stack(Int offset) { return Operand(OPERAND_STACK, offset); }
CodeOperand Param(Int offset) { return Operand(OPERAND_PARAM, offset); }
CodeOperand Imm(Long value) { return ImmediateOperand(value); }

// s at 0 (long), i at 8, the condition at 12.
void BuildLoop(CodeProgram& p) {
  p.functions.New();
  Assembler a;
  a.add("set const 8", {Stack(0), Imm(0)});
  a.add("set const 4", {Stack(8), Imm(0)});
  Int top = a.here();
  a.add("bool operator<(int,int)", {Stack(12), Stack(8), Imm(LOOP_STEPS)});
  Int exit = a.add("goto cond n 1", {Imm(0), Stack(12)});
  a.add("void operator+=(long,int)", {Stack(0), Stack(8)});
  a.add("void operator++(int)", {Stack(8)});
  a.add("goto", {Imm(top)});
  a.target(exit, a.here());
  a.into(p.functions[0], 16, "void Loop()");
  p.environment.create(p);
}
constexpr Long LOOP_INSTRUCTIONS = 2 + Long(LOOP_STEPS) * 5 + 2;

// Main: Fib(32) into offset 8. Fib's frame: the condition at 0, the first
// call's parameter area at 8 and result at 16, the second's at 24 and 32,
// the sum at 40.
void BuildFib(CodeProgram& p) {
  p.functions.New();
  p.functions.New();
  Assembler main;
  main.add("set const 4", {Stack(0), Imm(FIB_N)});
  main.add("call func result", {Operand(OPERAND_IMMEDIATE, 1, 0), Stack(8)});
  main.into(p.functions[0], 16, "void Main()");
  Assembler f;
  f.add("bool operator<(int,int)", {Stack(0), Param(0), Imm(2)});
  Int recurse = f.add("goto cond n 1", {Imm(0), Stack(0)});
  f.add("void operator=(int,int)", {Operand(OPERAND_RESULT), Param(0)});
  Int ret1 = f.add("goto", {Imm(0)});
  f.target(recurse, f.here());
  f.add("int operator-(int,int)", {Stack(8), Param(0), Imm(1)});
  f.add("call func result", {Operand(OPERAND_IMMEDIATE, 1, 8), Stack(16)});
  f.add("int operator-(int,int)", {Stack(24), Param(0), Imm(2)});
  f.add("call func result", {Operand(OPERAND_IMMEDIATE, 1, 24), Stack(32)});
  f.add("int operator+(int,int)", {Stack(40), Stack(16), Stack(32)});
  f.add("void operator=(int,int)", {Operand(OPERAND_RESULT), Stack(40)});
  Int ret2 = f.add("goto", {Imm(0)});
  f.target(ret1, f.here());
  f.target(ret2, f.here());
  f.into(p.functions[1], 48, "int Fib(int)");
  p.environment.create(p);
}
constexpr Long FIB_INSTRUCTIONS = 2 + FIB_LEAVES * 4 + FIB_INNER * 9;

// --- the interpreters -------------------------------------------------------------
// Seconds the program reports for itself; 0 when the interpreter is missing.
double RunLua(const char* command, const char* program) {
  static std::map<std::string, double> known;
  std::string key = std::string(command) + '\n' + program;
  if (auto it = known.find(key); it != known.end()) return it->second;
  char path[] = "/tmp/mv_script_vm_bench_XXXXXX";
  int  fd = mkstemp(path);
  double seconds = 0;
  if (fd >= 0) {
    ssize_t n = write(fd, program, std::strlen(program));
    close(fd);
    if (n == ssize_t(std::strlen(program))) {
      std::string line = std::string(command) + " " + path + " 2>/dev/null";
      if (FILE* out = popen(line.c_str(), "r")) {
        if (std::fscanf(out, "%lf", &seconds) != 1) seconds = 0;
        if (pclose(out) != 0) seconds = 0;
      }
    }
    unlink(path);
  }
  return known[key] = seconds;
}

void ReportInterpreter(benchmark::State& state, const char* command, const char* program) {
  double seconds = 0;
  for (auto _ : state) {
    seconds = RunLua(command, program);
    if (seconds <= 0) {
      state.SkipWithError((std::string(command) + " is not installed (scripts/bench.sh installs it)").c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void RunMachine(benchmark::State& state, void (*build)(CodeProgram&), Long instructions, const char* luaProgram,
                Int resultOffset, Long expected, Int resultSize) {
  CodeProgram p;
  build(p);
  double total = 0;
  for (auto _ : state) {
    std::clock_t t0 = std::clock(); // processor time, as os.clock() times the interpreters
    Bool         ok = p.environment.run(p.functions[0]);
    std::clock_t t1 = std::clock();
    Long result = 0;
    std::memcpy(&result, p.environment.stack.data() + resultOffset, size_t(resultSize));
    if (!ok || result != expected) {
      state.SkipWithError("the machine computed a wrong result");
      return;
    }
    double s = double(t1 - t0) / CLOCKS_PER_SEC;
    state.SetIterationTime(s);
    total += s;
  }
  double each = total / double(state.iterations());
  state.counters["ns_per_ins"] = each * 1e9 / double(instructions);
  if (double lua = RunLua("lua5.4", luaProgram)) state.counters["vs_lua54"] = each / lua;
  if (double jit = RunLua("luajit -joff", luaProgram)) state.counters["vs_luajit_joff"] = each / jit;
}

void BM_ScriptVmLoop(benchmark::State& state) {
  RunMachine(state, BuildLoop, LOOP_INSTRUCTIONS, LUA_LOOP, 0, Long(LOOP_STEPS) * (LOOP_STEPS - 1) / 2, 8);
}
void BM_Lua54Loop(benchmark::State& state) { ReportInterpreter(state, "lua5.4", LUA_LOOP); }
void BM_LuaJitInterpreterLoop(benchmark::State& state) { ReportInterpreter(state, "luajit -joff", LUA_LOOP); }
void BM_ScriptVmFib(benchmark::State& state) {
  RunMachine(state, BuildFib, FIB_INSTRUCTIONS, LUA_FIB, 8, FIB_RESULT, 4);
}
void BM_Lua54Fib(benchmark::State& state) { ReportInterpreter(state, "lua5.4", LUA_FIB); }
void BM_LuaJitInterpreterFib(benchmark::State& state) { ReportInterpreter(state, "luajit -joff", LUA_FIB); }

BENCHMARK(BM_ScriptVmLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lua54Loop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LuaJitInterpreterLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptVmFib)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Lua54Fib)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LuaJitInterpreterFib)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
