// The tokenizer and the source document's hot paths, on 1 MiB inputs: the
// compiler's own library headers (bits/*.h concatenated, cut to 1 MiB) as a
// C++ source, and a generated script of the same size.
// - BM_TokenizerVsLexer: tokenizing every line for one comment start state,
//   and for both, against a plain single-pass lexer written for the
//   comparison (identifiers, numbers, literals, comments and punctuation
//   into one flat array). Counters one_state / both_states: our time over
//   the lexer's (goals: below 3 and 5).
// - BM_TokenizerVsClang: clang-14 run as a process on the same C++ file
//   with -E and with -fsyntax-only (what a user would otherwise run to have
//   code checked), wall times as counters, with ours for both start states;
//   ratio = ours / clang -E (goal: below 1). Skipped when clang-14 is missing.
// - BM_UndoSnapshot: one snapshot of the 1 MiB source (goal: below 10 ms).
// - BM_KeystrokeParse/N: one typed character and the parse cycle that
//   follows it, without declaration passes, on N lines (goal: below 2 ms
//   at 5,000 lines, linear in N).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "platform/utf.h"

#include "edit_code_inputs.h"
#include "bench_util.h"

namespace {
using namespace MV;
using namespace MVBench::EditCode;
using Clock = std::chrono::steady_clock;

Input& Headers() {
  static Input in;
  static bool  loaded = (WriteAndLoad(in, HeadersText(false), "mv-bench-tokenizer", ".h"), true);
  (void)loaded;
  return in;
}

Input& Script() {
  static Input in;
  static bool  loaded = (WriteAndLoad(in, ScriptText(INPUT_BYTES), "mv-bench-tokenizer", ".mv"), true);
  (void)loaded;
  return in;
}

Input& InputOf(benchmark::State& state) { return state.range(0) ? Script() : Headers(); }

// --- our tokenizer ---------------------------------------------------------------------------

Long TokenizeOneState(Edit::Source& src) {
  Long tokens = 0;
  Bool comment = false, directive = false;
  for (Int y = 0; y < src.lines.elms(); y++) {
    Edit::Line& l = src.lines[y];
    l.LineMode::parse(l, l, comment, directive);
    comment = l.ends_in_comment;
    directive = l.preproc_continues;
    tokens += l.tokens.elms();
  }
  return tokens;
}

Long TokenizeBothStates(Edit::Source& src) {
  Long tokens = 0;
  Bool comment = false, directive = false;
  for (Int y = 0; y < src.lines.elms(); y++) {
    Edit::Line& l = src.lines[y];
    l.LineMode::parse(l, l, comment, directive);
    l.alt_mode.parse(l, l, !comment, directive);
    comment = l.ends_in_comment;
    directive = l.preproc_continues;
    tokens += l.tokens.elms();
  }
  return tokens;
}

void BM_TokenizerVsLexer(benchmark::State& state) {
  Input&                in = InputOf(state);
  std::vector<LexToken> lexed;
  lexed.reserve(INPUT_BYTES / 2);
  double one = 0, both = 0, lexer = 0;
  Long   ours = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours = TokenizeOneState(in.src);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(TokenizeBothStates(in.src));
    auto t2 = Clock::now();
    Lex(in.src, lexed);
    benchmark::DoNotOptimize(lexed.data());
    auto t3 = Clock::now();
    one += Seconds(t0, t1), both += Seconds(t1, t2), lexer += Seconds(t2, t3);
  }
  double n = double(state.iterations());
  state.counters["one_state"] = one / lexer;
  state.counters["both_states"] = both / lexer;
  state.counters["one_state_ms"] = one * 1e3 / n;
  state.counters["both_states_ms"] = both * 1e3 / n;
  state.counters["lexer_ms"] = lexer * 1e3 / n;
  state.counters["tokens"] = double(ours);
  state.counters["lexer_tokens"] = double(lexed.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(INPUT_BYTES));
  state.SetLabel(state.range(0) ? "script" : "C++ headers");
}
MV_BENCHMARK(BM_TokenizerVsLexer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- clang as a process ----------------------------------------------------------------------

void BM_TokenizerVsClang(benchmark::State& state) {
  const char* clang = ClangPath();
  if (!clang) {
    state.SkipWithError("clang-14 is not installed (scripts/bench.sh installs it): no comparison");
    return;
  }
  Input& in = Headers();
  double preprocess = 0, syntax = 0, ours = 0;
  for (auto _ : state) {
    preprocess += RunClang(clang, {"-E", "-x", "c++", "-std=c++20", "-w", in.file, "-o", "/dev/null"});
    syntax += RunClang(clang, {"-fsyntax-only", "-x", "c++", "-std=c++20", "-w", "-ferror-limit=0", in.file});
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(TokenizeBothStates(in.src));
    ours += Seconds(t0, Clock::now());
  }
  double n = double(state.iterations());
  state.counters["clang_E_ms"] = preprocess * 1e3 / n;
  state.counters["clang_syntax_ms"] = syntax * 1e3 / n;
  state.counters["ours_both_states_ms"] = ours * 1e3 / n;
  state.counters["ratio"] = ours / preprocess;
}
MV_BENCHMARK(BM_TokenizerVsClang)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- undo and the parse cycle ----------------------------------------------------------------

void BM_UndoSnapshot(benchmark::State& state) {
  Input&             in = InputOf(state);
  Edit::Source::Undo u;
  for (auto _ : state) benchmark::DoNotOptimize(u.set(in.src));
  state.counters["packed_kb"] = double(u.data.size()) / 1024;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(INPUT_BYTES));
  state.SetLabel(state.range(0) ? "script" : "C++ headers");
}
MV_BENCHMARK(BM_UndoSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// No declaration parser is registered: its passes do not run.
void BM_KeystrokeParse(benchmark::State& state) { KeystrokeParse(state, true); }
MV_BENCHMARK(BM_KeystrokeParse)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
} // namespace
