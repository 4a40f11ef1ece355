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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "platform/utf.h"

#include "bench_util.h"

namespace {
using namespace MV;
using Clock = std::chrono::steady_clock;

constexpr size_t INPUT_BYTES = 1 << 20;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// --- the comparison lexer --------------------------------------------------------------------

struct LexToken {
  int     line, col, len;
  uint8_t kind; // 0 identifier, 1 number, 2 string, 3 character, 4 punctuation
};

bool LexWord(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80 ||
         (c >= u'0' && c <= u'9');
}

// One pass over the lines; a block comment carries over to the next line.
void Lex(const Edit::Source& src, std::vector<LexToken>& out) {
  out.clear();
  bool comment = false;
  for (int y = 0; y < src.lines.elms(); y++) {
    const Edit::Line& l = src.lines[y];
    const char16_t*   t = l();
    const int         n = l.length();
    int               i = 0;
    while (i < n) {
      if (comment) {
        while (i + 1 < n && !(t[i] == u'*' && t[i + 1] == u'/')) i++;
        if (i + 1 < n) i += 2, comment = false;
        else i = n;
        continue;
      }
      const char16_t c = t[i], next = i + 1 < n ? t[i + 1] : 0;
      if (c == u' ' || c == u'\t') {
        i++;
      } else if (c == u'/' && next == u'/') {
        break;
      } else if (c == u'/' && next == u'*') {
        comment = true;
        i += 2;
      } else if ((c >= u'0' && c <= u'9') || (c == u'.' && next >= u'0' && next <= u'9')) {
        int s = i++;
        while (i < n && (LexWord(t[i]) || t[i] == u'.')) i++;
        out.push_back({y, s, i - s, 1});
      } else if (LexWord(c)) {
        int s = i++;
        while (i < n && LexWord(t[i])) i++;
        out.push_back({y, s, i - s, 0});
      } else if (c == u'"' || c == u'\'') {
        int s = i++;
        while (i < n && t[i] != c) i += t[i] == u'\\' ? 2 : 1;
        i = i < n ? i + 1 : n;
        out.push_back({y, s, i - s, uint8_t(c == u'"' ? 2 : 3)});
      } else {
        out.push_back({y, i++, 1, 4});
      }
    }
  }
}

// --- inputs ----------------------------------------------------------------------------------

std::string Slurp(const std::string& path) {
  std::ifstream      f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Whole lines up to the size.
std::string CutToLines(const std::string& text, size_t size) {
  if (text.size() <= size) return text;
  size_t end = text.rfind('\n', size);
  return text.substr(0, end == std::string::npos ? size : end + 1);
}

std::string HeadersText() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator("/usr/include/c++/12/bits"))
    if (e.path().extension() == ".h") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::string all;
  for (const std::string& f : files) {
    all += Slurp(f);
    if (all.size() > INPUT_BYTES) break;
  }
  return CutToLines(all, INPUT_BYTES);
}

std::string ScriptText(size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; i++) {
    std::string n = std::to_string(i);
    s += "/* Generated class " + n + "\n   with a comment over lines */\n";
    s += "class Thing" + n + " : Base\n{\n";
    s += "   int    count" + n + " = 0x" + n + "F; // how many\n";
    s += "   flt    scale = 1.5f, limit = .25;\n";
    s += "   Str    name = \"thing " + n + " \\\"quoted\\\"\", narrow = 8\"bytes\";\n";
    s += "   char   mark = 'x';\n";
    s += "   void step(Thing" + n + " &other, int times)\n   {\n";
    s += "      for(int k=0; k<times; k++) if(other.count" + n + "!=count" + n + " && !(k%3)) count" + n +
         "+=k<<1;\n";
    s += "      Memc<Vec2> list; list.New()=Vec2(scale, limit); super.step();\n   }\n}\n";
  }
  return CutToLines(s, size);
}

struct Input {
  std::string  file; // on disk, for clang
  Edit::Source src;
};

// The text written to a scratch file and loaded as a source of that kind.
void LoadInput(Input& in, const std::string& text, const char* ext) {
  SetUpKeywords();
  std::string dir = std::filesystem::temp_directory_path().string() + "/mv-bench-tokenizer";
  std::filesystem::create_directories(dir);
  static bool removed = (MVBench::RemoveAtExit(dir), true);
  (void)removed;
  in.file = dir + "/input" + ext;
  std::ofstream(in.file, std::ios::binary | std::ios::trunc) << text;
  in.src.load(Str(Platform::ToUtf16(in.file).c_str()));
}

Input& Headers() {
  static Input in;
  static bool  loaded = (LoadInput(in, HeadersText(), ".h"), true);
  (void)loaded;
  return in;
}

Input& Script() {
  static Input in;
  static bool  loaded = (LoadInput(in, ScriptText(INPUT_BYTES), ".mv"), true);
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
BENCHMARK(BM_TokenizerVsLexer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- clang as a process ----------------------------------------------------------------------

const char* ClangPath() {
  for (const char* p : {"/usr/bin/clang-14", "/usr/lib/llvm-14/bin/clang"})
    if (access(p, X_OK) == 0) return p;
  return nullptr;
}

// Wall time of one run of clang with the arguments, its output discarded.
double RunClang(const char* clang, std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(clang));
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto  t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(clang, argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return Seconds(t0, Clock::now());
}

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
BENCHMARK(BM_TokenizerVsClang)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- undo and the parse cycle ----------------------------------------------------------------

void BM_UndoSnapshot(benchmark::State& state) {
  Input&             in = InputOf(state);
  Edit::Source::Undo u;
  for (auto _ : state) benchmark::DoNotOptimize(u.set(in.src));
  state.counters["packed_kb"] = double(u.data.size()) / 1024;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(INPUT_BYTES));
  state.SetLabel(state.range(0) ? "script" : "C++ headers");
}
BENCHMARK(BM_UndoSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KeystrokeParse(benchmark::State& state) {
  SetUpKeywords();
  std::istringstream lines(ScriptText(size_t(state.range(0)) * 60));
  Edit::Source       src;
  std::string        l;
  while (Int(src.lines.elms()) < state.range(0) && std::getline(lines, l))
    src.lines.New().setText(Str(Platform::ToUtf16(l).c_str()));
  src.active = true; // no declaration parser is registered: its passes do not run
  src.parse(0, -1);
  Int    y = src.lines.elms() / 2;
  double spent = 0;
  for (auto _ : state) {
    auto        t0 = Clock::now();
    Edit::Line& line = src.lines[y];
    line.insert(3, u"x", TOKEN_NONE);
    src.parse(y, 1);
    line.remove(3, 1); // the next keystroke deletes it again
    src.parse(y, 1);
    spent += Seconds(t0, Clock::now());
  }
  state.counters["ms_per_keystroke"] = spent * 1e3 / (2 * double(state.iterations()));
  state.counters["lines"] = double(src.lines.elms());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KeystrokeParse)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
} // namespace
