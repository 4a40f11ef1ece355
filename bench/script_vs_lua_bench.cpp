// Compiled scripts against Lua 5.4, with LuaJIT's interpreter ("luajit
// -joff") beside it: equivalent programs, each timed inside itself in
// processor time (the run of "Main" on our side, os.clock() on Lua's), the
// median of 5 interleaved rounds, for scripts built in the Debug and in the
// Release configuration. Counters:
// "vs_lua54" and "vs_luajit_joff", our time over theirs (below 1 is
// faster). The ".../canonical" variants run the machine's canonical
// instruction loop instead of its pre-decoded form, the before of the
// decoded form's gain. The binding loop compares with the same loop in native C++
// ("vs_native"); the compile benchmark times the build of a generated
// project of 10,000 lines against Lua's load() of the same functions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include <unistd.h>

#include "math/vec.h"
#include "script/compile_and_run.h"
#include "bench_util.h"

namespace {
using namespace MV;

constexpr int RUNS = 5;

struct Program {
  const char* name;
  const char* script; // the project's source
  const char* lua;    // prints its own seconds first
  const char* header = nullptr; // an engine header the script uses
};

// The engine string as its header declares it: the appends go through the
// binding table.
const char* const STR_HEADER =
    "typedef int Int;\n"
    "typedef char Char;\n"
    "typedef cchar CChar;\n"
    "namespace MV { struct Str { private: Char *_data; Int _capacity, _length; public:\n"
    "  Str(); ~Str(); Str& operator+=(CChar *t); }; }\n";

const char* const ENGINE_HEADER =
    "typedef float Flt;\n"
    "namespace MV { struct Vec { Flt x, y, z; Vec(); Vec(Flt x, Flt y, Flt z);\n"
    "  Vec& operator+=(const Vec &v); Vec& operator*=(Flt f); }; }\n";

const Program PROGRAMS[] = {
    {"loop",
     "long s;\n"
     "void Main(){long t=0; for(int i=0; i<100000000; ++i)t+=i; s=t;}\n",
     "local t0 = os.clock()\n"
     "local s = 0\n"
     "for i = 0, 100000000 - 1 do s = s + i end\n"
     "io.write(os.clock() - t0, ' ', s, '\\n')\n"},
    {"arith",
     "dbl r;\n"
     "void Main(){dbl x=1; for(int i=0; i<50000000; ++i)x=x*1.000001+0.5; r=x;}\n",
     "local t0 = os.clock()\n"
     "local x = 1.0\n"
     "for i = 1, 50000000 do x = x * 1.000001 + 0.5 end\n"
     "io.write(os.clock() - t0, ' ', x, '\\n')\n"},
    {"calls",
     "int s;\n"
     "int add(int a, int b){return a+b;}\n"
     "void Main(){int t=0; for(int i=0; i<30000000; ++i)t=add(t, 1); s=t;}\n",
     "local function add(a, b) return a + b end\n"
     "local t0 = os.clock()\n"
     "local t = 0\n"
     "for i = 1, 30000000 do t = add(t, 1) end\n"
     "io.write(os.clock() - t0, ' ', t, '\\n')\n"},
    {"fib",
     "int r;\n"
     "int fib(int n){if(n<2)return n; return fib(n-1)+fib(n-2);}\n"
     "void Main(){r=fib(32);}\n",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "local t0 = os.clock()\n"
     "local r = fib(32)\n"
     "io.write(os.clock() - t0, ' ', r, '\\n')\n"},
    {"sieve",
     "bool composite[200001]; int primes;\n"
     "void Main(){int count=0; for(int round=0; round<50; ++round){\n"
     "  for(int i=0; i<=200000; ++i)composite[i]=false;\n"
     "  count=0;\n"
     "  for(int i=2; i<=200000; ++i)if(!composite[i]){++count; for(int j=i+i; j<=200000; j+=i)composite[j]=true;}\n"
     "} primes=count;}\n",
     "local t0 = os.clock()\n"
     "local count = 0\n"
     "for round = 1, 50 do\n"
     "  local composite = {}\n"
     "  for i = 0, 200000 do composite[i] = false end\n"
     "  count = 0\n"
     "  for i = 2, 200000 do if not composite[i] then count = count + 1\n"
     "    for j = i + i, 200000, i do composite[j] = true end end end\n"
     "end\n"
     "io.write(os.clock() - t0, ' ', count, '\\n')\n"},
    // 10^5 appends to one string; Lua builds it the way Lua programs do,
    // with a table and table.concat.
    {"strings",
     "MV.Str s;\n"
     "void Main(){for(int i=0; i<100000; ++i)s+=\"x\";}\n",
     "local t0 = os.clock()\n"
     "local parts = {}\n"
     "for i = 1, 100000 do parts[#parts + 1] = 'x' end\n"
     "local s = table.concat(parts)\n"
     "io.write(os.clock() - t0, ' ', #s, '\\n')\n",
     STR_HEADER},
};

// Seconds one run of the program reports for itself; 0 when the
// interpreter is missing or the run failed.
double RunLuaOnce(const char* command, const char* program) {
  char path[] = "/tmp/mv_script_vs_lua_XXXXXX";
  int  fd = mkstemp(path);
  if (fd < 0) return 0;
  ssize_t n = write(fd, program, std::strlen(program));
  close(fd);
  double seconds = 0;
  if (n == ssize_t(std::strlen(program))) {
    std::string line = std::string(command) + " " + path + " 2>/dev/null";
    if (FILE* out = popen(line.c_str(), "r")) {
      if (std::fscanf(out, "%lf", &seconds) != 1) seconds = 0;
      if (pclose(out) != 0) seconds = 0;
    }
  }
  unlink(path);
  return seconds;
}

// The processor time of one build and run of "Main" (std::clock, the clock
// Lua's os.clock reads); wall: its wall time instead. 0 when the program
// did not build or run.
double RunScriptOnce(const char* script, Bool debug, const char* header = nullptr, Bool predecoded = true,
                     Bool wall = false) {
  Memc<ScriptSourceText> texts;
  if (header) {
    ScriptSourceText& h = texts.New();
    h.path = u"engine.h";
    h.text = Str(header);
    h.engineHeader = true;
  }
  ScriptSourceText& s = texts.New();
  s.path = u"bench.mv";
  s.text = Str(script);
  ScriptRunReport report;
  RunScriptTexts(texts, debug, report, predecoded);
  if (!report.completed) {
    for (Int i = 0; i < report.lines.elms(); ++i) std::fprintf(stderr, "%s\n", Str8(report.lines[i])());
    return 0;
  }
  return wall ? report.mainSeconds : report.mainCpuSeconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n ? (n & 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) : 0;
}

// RUNS rounds, each running ours and then each interpreter, so that a
// changing load on the machine falls on both sides alike; the medians of
// the rounds compared, both timed in processor time.
void Compare(benchmark::State& state, const Program& p, Bool debug, Bool predecoded) {
  const char* const interpreters[] = {"lua5.4", "luajit -joff"};
  const char* const counters[] = {"vs_lua54", "vs_luajit_joff"};
  for (auto _ : state) {
    std::vector<double> ours, theirs[2];
    for (int run = 0; run < RUNS; run++) {
      double s = RunScriptOnce(p.script, debug, p.header, predecoded);
      if (s <= 0) {
        state.SkipWithError("the program did not build or run");
        return;
      }
      ours.push_back(s);
      for (int i = 0; i < 2; i++)
        if (double t = RunLuaOnce(interpreters[i], p.lua); t > 0) theirs[i].push_back(t);
    }
    double o = Median(ours);
    state.SetIterationTime(o);
    for (int i = 0; i < 2; i++)
      if (theirs[i].size() == ours.size()) state.counters[counters[i]] = o / Median(theirs[i]);
  }
}

// The least wall time of "Main" over RUNS builds and runs (against native
// code timed the same way).
double RunScript(const char* script, Bool debug, const char* header) {
  double best = 0;
  for (int run = 0; run < RUNS; run++) {
    double s = RunScriptOnce(script, debug, header, true, true);
    if (s <= 0) return 0;
    best = run ? std::min(best, s) : s;
  }
  return best;
}

// 10^7 "+=" and "*=" of an engine vector through the binding table.
const char* const VEC_SCRIPT =
    "flt x;\n"
    "void Main(){MV.Vec v(0, 0, 0); MV.Vec d(1, 2, 3); for(int i=0; i<10000000; ++i){v+=d; v*=0.5;} x=v.x;}\n";

double NativeVecLoop() {
  double best = 0;
  for (int run = 0; run < RUNS; run++) {
    auto t0 = std::chrono::steady_clock::now();
    Vec  v(0, 0, 0), d(1, 2, 3);
    for (int i = 0; i < 10000000; ++i) {
      benchmark::DoNotOptimize(v += d);
      benchmark::DoNotOptimize(v *= 0.5f);
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = run ? std::min(best, s) : s;
  }
  return best;
}

void BM_ScriptVecBindings(benchmark::State& state) {
  Bool   debug = state.range(0) != 0;
  double ours = 0;
  for (auto _ : state) {
    ours = RunScript(VEC_SCRIPT, debug, ENGINE_HEADER);
    if (ours <= 0) {
      state.SkipWithError("the program did not build or run");
      return;
    }
    state.SetIterationTime(ours);
  }
  state.counters["vs_native"] = ours / NativeVecLoop();
}

// A project of 10,000 lines: 2,500 functions of four lines each, read,
// compiled and linked (with an empty "Main" run), against Lua 5.4 loading
// (parsing and compiling) the same functions written the Lua way, both in
// processor time, interleaved rounds: counter "vs_lua54_load".
void BM_ScriptCompile10kLines(benchmark::State& state) {
  std::string text, lua;
  for (int f = 0; f < 2500; f++) {
    std::string n = std::to_string(f), k = std::to_string(f % 7 + 1);
    text += "int f" + n + "(int a)\n{\n   return a*" + k + "+" + n + ";\n}\n";
    lua += "function f" + n + "(a)\n\n   return a*" + k + "+" + n + "\n\nend\n";
  }
  text += "void Main(){}\n";
  std::string luaProgram = "local src = [==[\n" + lua +
                           "]==]\nlocal t = os.clock()\nassert(load(src))\n"
                           "io.write(os.clock() - t, '\\n')\n";
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    Memc<ScriptSourceText> texts;
    ScriptSourceText&      s = texts.New();
    s.path = u"big.mv";
    s.text = Str(text.c_str());
    std::clock_t    t0 = std::clock();
    ScriptRunReport report;
    RunScriptTexts(texts, false, report);
    double seconds = Dbl(std::clock() - t0) / CLOCKS_PER_SEC;
    if (!report.built) {
      state.SkipWithError("the project did not build");
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["compile_s"] = report.compileSeconds;
    ours.push_back(seconds);
    if (double t = RunLuaOnce("lua5.4", luaProgram.c_str()); t > 0) theirs.push_back(t);
  }
  if (!ours.empty() && theirs.size() == ours.size()) state.counters["vs_lua54_load"] = Median(ours) / Median(theirs);
}

void Register() {
  for (const Program& p : PROGRAMS)
    for (Bool debug : {true, false})
      for (Bool predecoded : {true, false})
        benchmark::RegisterBenchmark((std::string("BM_ScriptVsLua/") + p.name + (debug ? "/debug" : "/release") +
                                      (predecoded ? "" : "/canonical"))
                                         .c_str(),
                                     [&p, debug, predecoded](benchmark::State& s) { Compare(s, p, debug, predecoded); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}
const int REGISTERED = (Register(), 0);

MV_BENCHMARK(BM_ScriptVecBindings)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
MV_BENCHMARK(BM_ScriptCompile10kLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
