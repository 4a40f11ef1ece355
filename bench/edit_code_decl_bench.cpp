// The script front end after the tokenizer: preprocessing and the three
// declaration passes, on the tokenizer benchmark's 1 MiB inputs (the
// compiler's bits/*.h concatenated, #include lines removed, cut to 1 MiB,
// as a C++ source; and a generated script).
// - BM_FrontEndVsLexer: tokenizing (both start states), preprocessing and
//   the declaration passes as the parse cycle runs them again after a
//   change, against the single-pass comparison lexer;
//   ratio = ours / lexer (goal: below 8).
// - BM_FrontEndVsClang: clang-14 run as a process on the same C++ file with
//   -E and -fsyntax-only; front_end_vs_syntax = the whole front end / clang
//   -fsyntax-only (goal: below 0.5), preprocess_vs_E = tokenizer and
//   preprocessor / clang -E (goal: below 3). Skipped without clang-14.
// - BM_EngineHeaders: every header under src/ (but the platform stand-ins)
//   read through the header pass and the declaration passes (goal: below 1 s).
// - BM_KeystrokeDeclarations/N: one typed character in a script of N lines
//   and the parse cycle with the declaration passes (goal: below 8 ms at
//   5,000 lines, linear in N).
// - BM_FuncBodiesVsLexer: the statement parser over every function body of
//   the generated script (with the locals it declares), against the
//   comparison lexer over the whole script; ratio = bodies / lexer (goal:
//   below 4).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edit/code/code_parser.h"
#include "edit/code/command.h"
#include "edit/code/compile_message.h"
#include "edit/code/declarations.h"
#include "edit/code/header_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"

#include "edit_code_inputs.h"
#include "bench_util.h"

namespace DeclBench {
using namespace MV;
using namespace MVBench::EditCode;
using Clock = std::chrono::steady_clock;

// The parse cycle with the declaration passes for one benchmark; the
// previous registration (none for the tokenizer's benchmarks) afterwards.
struct ParserScope {
  Edit::SourceParser* previous = Edit::GetSourceParser();
  ParserScope() { Edit::UseCodeParser(); }
  ~ParserScope() { Edit::SetSourceParser(previous); }
};

void LoadInput(Input& in, const std::string& text, const char* ext) {
  SetUpKeywords();
  ParserScope parser;
  WriteAndLoad(in, text, "mv-bench-decl", ext);
  in.src.active = true;
}

Input& Headers() {
  static Input in;
  static bool  loaded = (LoadInput(in, HeadersText(true), ".h"), true);
  (void)loaded;
  return in;
}
Input& Script() {
  static Input in;
  static bool  loaded = (LoadInput(in, ScriptText(INPUT_BYTES, false), ".mv"), true);
  (void)loaded;
  return in;
}

// Tokenizing both start states and preprocessing; then the passes. As in
// the parse cycle, the symbols of the previous parse stay cached (cleared)
// until the passes have declared them again.
Memc<SymbolPtr> Kept;
double TokenizeAndPreprocess(Edit::Source& src) {
  auto t0 = Clock::now();
  for (Int i = 0; i < src.decls.elms(); i++) Kept.New() = src.decls[i]();
  for (Int i = 0; i < src.symbols.elms(); i++) Kept.New() = src.symbols[i]();
  OfferOverloadKeys(Kept);
  Bool comment = false, directive = false;
  for (Int y = 0; y < src.lines.elms(); y++) {
    Edit::Line& l = src.lines[y];
    l.LineMode::parse(l, l, comment, directive);
    l.alt_mode.parse(l, l, !comment, directive);
    comment = l.ends_in_comment;
    directive = l.preproc_continues;
  }
  src.clearSymbols();
  src.preprocessLines(0, -1);
  return Seconds(t0, Clock::now());
}
double Passes(Edit::Source& src) {
  auto t0 = Clock::now();
  Edit::UseCodeParser().parseDeclarations(src);
  ClearOverloadKeys();
  Kept.clear();
  return Seconds(t0, Clock::now());
}

void BM_FrontEndVsLexer(benchmark::State& state) {
  ParserScope parser;
  Input&                in = state.range(0) ? Script() : Headers();
  std::vector<LexToken> lexed;
  double                pre = 0, passes = 0, lexer = 0;
  for (auto _ : state) {
    pre += TokenizeAndPreprocess(in.src);
    passes += Passes(in.src);
    auto t0 = Clock::now();
    Lex(in.src, lexed);
    benchmark::DoNotOptimize(lexed.data());
    lexer += Seconds(t0, Clock::now());
  }
  double n = double(state.iterations());
  state.counters["ratio"] = (pre + passes) / lexer;
  state.counters["front_end_ms"] = (pre + passes) * 1e3 / n;
  state.counters["passes_ms"] = passes * 1e3 / n;
  state.counters["lexer_ms"] = lexer * 1e3 / n;
  state.counters["symbols"] = double(in.src.decls.elms());
  state.SetLabel(state.range(0) ? "script" : "C++ headers");
}
MV_BENCHMARK(BM_FrontEndVsLexer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrontEndVsClang(benchmark::State& state) {
  ParserScope parser;
  const char* clang = ClangPath();
  if (!clang) {
    state.SkipWithError("clang-14 is not installed (scripts/bench.sh installs it): no comparison");
    return;
  }
  Input& in = Headers();
  double e = 0, syntax = 0, pre = 0, passes = 0;
  for (auto _ : state) {
    e += RunClang(clang, {"-E", "-x", "c++", "-std=c++20", "-w", in.file, "-o", "/dev/null"});
    syntax += RunClang(clang, {"-fsyntax-only", "-x", "c++", "-std=c++20", "-w", "-ferror-limit=0", in.file});
    pre += TokenizeAndPreprocess(in.src);
    passes += Passes(in.src);
  }
  double n = double(state.iterations());
  state.counters["clang_E_ms"] = e * 1e3 / n;
  state.counters["clang_syntax_ms"] = syntax * 1e3 / n;
  state.counters["ours_ms"] = (pre + passes) * 1e3 / n;
  state.counters["front_end_vs_syntax"] = (pre + passes) / syntax;
  state.counters["preprocess_vs_E"] = pre / e;
}
MV_BENCHMARK(BM_FrontEndVsClang)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EngineHeaders(benchmark::State& state) {
  SetUpKeywords();
  ParserScope parser;
  const std::filesystem::path src = MVBench::EditCode::SourceTree();
  if (src.empty()) {
    state.SkipWithError("the engine's src/ folder was not found");
    return;
  }
  const std::string master = MVBench::EditCode::WriteEngineMasterHeader(src, "mv-bench-decl-headers");
  Int symbols = 0, files = 0;
  for (auto _ : state) {
    Edit::HeaderParser h;
    Memc<Edit::Macro>  macros;
    h.parseHeader(EngineStr(master), macros);
    symbols = 0;
    for (Int i = 0; i < h.sources.elms(); i++) symbols += h.sources[i].decls.elms();
    files = h.sources.elms();
  }
  state.counters["declarations"] = double(symbols);
  state.counters["files"] = double(files);
}
MV_BENCHMARK(BM_EngineHeaders)->Unit(benchmark::kMillisecond);

void BM_KeystrokeDeclarations(benchmark::State& state) {
  SetUpKeywords();
  ParserScope parser;
  KeystrokeParse(state, false);
}
MV_BENCHMARK(BM_KeystrokeDeclarations)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_FuncBodiesVsLexer(benchmark::State& state) {
  ParserScope           parser;
  Edit::Source&         src = Script().src;
  if (!src.decls.elms()) { // the declarations, as the parse cycle makes them
    TokenizeAndPreprocess(src);
    Passes(src);
  }
  Memc<SymbolPtr>       funcs;
  for (Int i = 0; i < src.decls.elms(); i++)
    if (src.decls[i] && src.decls[i]->type == SYMBOL_FUNC && (src.decls[i]->flags & SYMF_HAS_BODY))
      funcs.New() = src.decls[i]();
  Int                   keep = src.decls.elms();
  std::vector<LexToken> lexed;
  Memc<Command>         cmds;
  Memc<CompileMessage>  msgs;
  double                bodies = 0, lexer = 0;
  Long                  commands = 0;
  for (auto _ : state) {
    // every body unparsed again, its locals gone
    src.decls.setNum(keep);
    for (Int i = 0; i < funcs.elms(); i++) {
      funcs[i]->resetBody();
      funcs[i]->flags &= ~SYMF_BODY_PARSED;
    }
    auto t0 = Clock::now();
    for (Int i = 0; i < funcs.elms(); i++) {
      cmds.clear();
      src.parseFuncBody(funcs[i], cmds, msgs);
      commands += cmds.elms();
    }
    bodies += Seconds(t0, Clock::now());
    t0 = Clock::now();
    Lex(src, lexed);
    benchmark::DoNotOptimize(lexed.data());
    lexer += Seconds(t0, Clock::now());
  }
  src.decls.setNum(keep);
  double n = double(state.iterations());
  state.counters["ratio"] = bodies / lexer;
  state.counters["bodies_ms"] = bodies * 1e3 / n;
  state.counters["lexer_ms"] = lexer * 1e3 / n;
  state.counters["functions"] = double(funcs.elms());
  state.counters["commands"] = double(commands) / n;
  state.counters["messages"] = double(msgs.elms());
}
MV_BENCHMARK(BM_FuncBodiesVsLexer)->Unit(benchmark::kMillisecond);
} // namespace DeclBench
