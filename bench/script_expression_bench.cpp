// The expression parser with its typing, and overload resolution:
// - a generated function of 10,000 expression statements (arithmetic,
//   indexes, comparisons, casts and calls over locals), each statement's
//   tokens parsed and typed by a fresh pass as the compiler does: counters
//   "ms_per_function" (goal: at most 50), "statements_per_s", and
//   "vs_lua54_load", our time over the time Lua 5.4 takes to load (parse
//   and compile to bytecode) the same statements written the Lua way,
//   timed inside Lua with os.clock() (below 1 is faster).
// - a call among 20 overloads of one name (basic types, pointers and
//   classes), resolved from its argument: "ns_per_call".
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/char.h"
#include "edit/code/class_members.h"
#include "edit/code/code_parser.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/expression_parser.h"

namespace {
using namespace MV;

constexpr int STATEMENTS = 10000;

Str Wide(const std::string& s) {
  Str out;
  for (char c : s) out += Char(Byte(c));
  return out;
}

// One statement of the generated body, by number.
std::string Statement(int i) {
  switch (i % 6) {
    case 0: return "a = b * (c + " + std::to_string(i) + ") - arr[d & 15] / 3;";
    case 1: return "f = f * 0.5 + (flt)a - g(b, c);";
    case 2: return "b = (a < c) + (d >= a) * 2 + (a << 2);";
    case 3: return "c += arr[i % 16] + -a * ~b;";
    case 4: return "d = g(a + 1, arr[3]) + g(c, d) * 7;";
    default: return "i = (i + 1) % 16, a = a ^ b | c;";
  }
}
std::string LuaStatement(int i) {
  switch (i % 6) {
    case 0: return "a = b * (c + " + std::to_string(i) + ") - arr[(d & 15) + 1] // 3";
    case 1: return "f = f * 0.5 + a - g(b, c)";
    case 2: return "b = (a < c and 1 or 0) + (d >= a and 1 or 0) * 2 + (a << 2)";
    case 3: return "c = c + arr[i % 16 + 1] + -a * ~b";
    case 4: return "d = g(a + 1, arr[4]) + g(c, d) * 7";
    default: return "i = (i + 1) % 16; a = a ~ b | c";
  }
}

struct Function {
  Edit::Source         src;
  Memc<Command>        cmds;
  SymbolPtr            func;
};

std::unique_ptr<Function> MakeFunction(const std::string& decls, const std::string& body) {
  static const bool ready = [] {
    InitChars();
    SetUpKeywords();
    Edit::UseCodeParser();
    return true;
  }();
  (void)ready;
  auto f = std::make_unique<Function>();
  f->src.active = true;
  f->src.lines.New().setText(Wide(decls));
  f->src.lines.New().setText(Wide("void t(){ int a, b, c, d, i; flt f; int arr[16];"));
  f->src.lines.New().setText(Wide(body));
  f->src.lines.New().setText(Wide("}"));
  f->src.parse(0, -1);
  BuildClassMemberLists();
  for (Int i = 0; i < f->src.tokens.elms(); i++)
    if (f->src.tokens[i]->text == "t" && f->src.tokens[i]->lineIndex() == 1) f->func = f->src.tokens[i]->symbol();
  Memc<CompileMessage> msgs;
  f->src.parseFuncBody(f->func, f->cmds, msgs);
  return f;
}

// Every expression statement parsed and typed; the count of those that
// reduced to one tree.
Int ParseAll(Function& f, CompilerContext& ctx) {
  Memc<CompileMessage> msgs;
  Compiler             c(&msgs, &f.src.tokens, &f.src, &ctx);
  Int                  done = 0;
  for (Int i = 0; i < f.cmds.elms(); i++) {
    const Command& cmd = f.cmds[i];
    if (cmd.type != CMD_EXPR) continue;
    Expression out;
    done += ParseTokens(c, cmd.expr_first, cmd.expr_last, out) == 2;
  }
  // Locals are the compiler's: the next pass numbers them again.
  for (Int i = 0; f.func && i < f.func->members.elms(); i++) f.func->members[i]->frameOffset = -1;
  return done;
}

double LuaLoadSeconds() {
  static double known = -1;
  if (known >= 0) return known;
  std::string body = "local a, b, c, d, i, f = 1, 2, 3, 4, 0, 1.5\nlocal arr = {}\n"
                     "local function g(x, y) return x end\n";
  for (int i = 0; i < STATEMENTS; i++) body += LuaStatement(i) + "\n";
  std::string program = "local src = [==[\n" + body +
                        "]==]\nlocal n = 20\nlocal t = os.clock()\nfor k = 1, n do assert(load(src)) end\n"
                        "io.write((os.clock() - t) / n, '\\n')\n";
  char path[] = "/tmp/mv_script_expression_bench_XXXXXX";
  int  fd = mkstemp(path);
  known = 0;
  if (fd < 0) return known;
  bool written = write(fd, program.data(), program.size()) == ssize_t(program.size());
  close(fd);
  if (written)
    if (FILE* out = popen((std::string("lua5.4 ") + path + " 2>/dev/null").c_str(), "r")) {
      if (std::fscanf(out, "%lf", &known) != 1) known = 0;
      if (pclose(out) != 0) known = 0;
    }
  unlink(path);
  return known;
}

void BM_ParseTypeFunction10k(benchmark::State& state) {
  std::string body;
  for (int i = 0; i < STATEMENTS; i++) body += Statement(i) + " ";
  auto f = MakeFunction("int g(int x, int y){return x;}", body);
  double total = 0;
  Int    parsed = 0;
  for (auto _ : state) {
    CodeProgram     program;
    CompilerContext ctx(program);
    std::clock_t    t0 = std::clock(); // processor time, as os.clock() times Lua's load
    parsed = ParseAll(*f, ctx);
    total += double(std::clock() - t0) / CLOCKS_PER_SEC;
    benchmark::DoNotOptimize(parsed);
  }
  if (parsed < STATEMENTS) state.SkipWithError("a generated statement did not parse"); // (declarations are commands too)
  double each = total / double(state.iterations());
  state.counters["ms_per_function"] = each * 1e3;
  state.counters["statements_per_s"] = double(STATEMENTS) / each;
  if (double lua = LuaLoadSeconds(); lua > 0) state.counters["vs_lua54_load"] = each / lua;
  state.SetItemsProcessed(state.iterations() * STATEMENTS);
}
BENCHMARK(BM_ParseTypeFunction10k)->Unit(benchmark::kMillisecond);

void BM_Overload20(benchmark::State& state) {
  std::string decls = "struct C0{} struct C1{} struct C2{} struct C3{} struct C4{}";
  const char* params[] = {"bool", "byte",  "sbyte", "short", "ushort", "uint", "long", "ulong", "flt", "dbl",
                          "char8", "char", "int*",  "flt*",  "C0",     "C1",   "C2",   "C3",    "C4",  "int"};
  for (const char* p : params) decls += std::string(" int o(") + p + " x){return 0;}";
  std::string body;
  for (int i = 0; i < 1000; i++) body += "o(a); ";
  auto f = MakeFunction(decls, body);
  Int    calls = 0;
  double total = 0;
  for (auto _ : state) {
    CodeProgram     program;
    CompilerContext ctx(program);
    auto            t0 = std::chrono::steady_clock::now();
    calls = ParseAll(*f, ctx);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(calls);
  }
  if (calls != 1000) state.SkipWithError("a call was not resolved");
  state.counters["ns_per_call"] = total / double(state.iterations()) / 1000 * 1e9;
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Overload20)->Unit(benchmark::kMicrosecond);
} // namespace
