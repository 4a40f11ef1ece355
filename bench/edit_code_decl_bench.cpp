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
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "edit/code/code_parser.h"
#include "edit/code/command.h"
#include "edit/code/compile_message.h"
#include "edit/code/declarations.h"
#include "edit/code/header_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "platform/utf.h"

namespace DeclBench {
using namespace MV;
using Clock = std::chrono::steady_clock;

constexpr size_t INPUT_BYTES = 1 << 20;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
Str    S(const std::string& s) { return Str(Platform::ToUtf16(s).c_str()); }

// The comparison lexer: identifiers, numbers, literals, comments and
// punctuation into one flat array.
struct LexToken {
  int     line, col, len;
  uint8_t kind;
};
bool LexWord(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80 ||
         (c >= u'0' && c <= u'9');
}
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

std::string Slurp(const std::string& path) {
  std::ifstream      f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string HeadersText() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator("/usr/include/c++/12/bits"))
    if (e.path().extension() == ".h") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::string all;
  for (const std::string& f : files) {
    std::istringstream in(Slurp(f));
    for (std::string l; std::getline(in, l);)
      if (l.find("#include") == std::string::npos && l.find("# include") == std::string::npos) all += l + "\n";
    if (all.size() > INPUT_BYTES) break;
  }
  size_t end = all.rfind('\n', INPUT_BYTES);
  return all.substr(0, end == std::string::npos ? INPUT_BYTES : end + 1);
}

std::string ScriptText(size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; i++) {
    std::string n = std::to_string(i);
    s += "/* Generated class " + n + "\n   with a comment over lines */\n";
    s += "class Thing" + n + " : Base\n{\n";
    s += "   int    count" + n + " = 0x" + n + "F; // how many\n";
    s += "   flt    scale = 1.5f, limit = .25;\n";
    s += "   Str    name = \"thing " + n + "\", narrow = 8\"bytes\";\n";
    s += "   char   mark = 'x';\n";
    s += "   void step(Thing" + n + " &other, int times)\n   {\n";
    s += "      for(int k=0; k<times; k++) if(other.count" + n + "!=count" + n + " && !(k%3)) count" + n + "+=k<<1;\n";
    s += "      Memc<Vec2> list; list.New()=Vec2(scale, limit); super.step();\n   }\n}\n";
  }
  return s.substr(0, s.rfind('\n', size) + 1);
}

struct Input {
  std::string  file;
  Edit::Source src;
};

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
  std::string dir = std::filesystem::temp_directory_path().string() + "/mv-bench-decl";
  std::filesystem::create_directories(dir);
  in.file = dir + "/input" + ext;
  std::ofstream(in.file, std::ios::binary | std::ios::trunc) << text;
  in.src.load(S(in.file));
  in.src.active = true;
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
BENCHMARK(BM_FrontEndVsLexer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

const char* ClangPath() {
  for (const char* p : {"/usr/bin/clang-14", "/usr/lib/llvm-14/bin/clang"})
    if (access(p, X_OK) == 0) return p;
  return nullptr;
}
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
BENCHMARK(BM_FrontEndVsClang)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EngineHeaders(benchmark::State& state) {
  SetUpKeywords();
  ParserScope parser;
  // The source tree: above this file, else above the running program.
  std::filesystem::path src = std::filesystem::path(__FILE__).parent_path().parent_path() / "src";
  for (std::filesystem::path p = std::filesystem::canonical("/proc/self/exe"); !std::filesystem::exists(src / "edit" / "code" / "symbol.h");
       p = p.parent_path()) {
    src = p / "src";
    if (p == p.root_path()) {
      state.SkipWithError("the engine's src/ folder was not found");
      return;
    }
  }
  std::string           master = std::filesystem::temp_directory_path().string() + "/mv-bench-decl-headers.h";
  {
    std::vector<std::string> headers;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src))
      if (e.is_regular_file() && e.path().extension() == ".h" &&
          std::filesystem::relative(e.path(), src).generic_string().rfind("platform/", 0) != 0)
        headers.push_back(e.path().generic_string());
    std::sort(headers.begin(), headers.end());
    std::ofstream m(master);
    for (const std::string& h : headers) m << "#include \"" << h << "\"\n";
  }
  Int symbols = 0, files = 0;
  for (auto _ : state) {
    Edit::HeaderParser h;
    Memc<Edit::Macro>  macros;
    h.parseHeader(S(master), macros);
    symbols = 0;
    for (Int i = 0; i < h.sources.elms(); i++) symbols += h.sources[i].decls.elms();
    files = h.sources.elms();
  }
  state.counters["declarations"] = double(symbols);
  state.counters["files"] = double(files);
}
BENCHMARK(BM_EngineHeaders)->Unit(benchmark::kMillisecond);

void BM_KeystrokeDeclarations(benchmark::State& state) {
  SetUpKeywords();
  ParserScope parser;
  std::istringstream lines(ScriptText(size_t(state.range(0)) * 60));
  Edit::Source       src;
  std::string        l;
  while (Int(src.lines.elms()) < state.range(0) && std::getline(lines, l)) src.lines.New().setText(S(l));
  src.active = true;
  src.parse(0, -1);
  Int    y = src.lines.elms() / 2;
  double spent = 0;
  for (auto _ : state) {
    auto        t0 = Clock::now();
    Edit::Line& line = src.lines[y];
    line.insert(3, u"x", TOKEN_NONE);
    src.parse(y, 1);
    line.remove(3, 1);
    src.parse(y, 1);
    spent += Seconds(t0, Clock::now());
  }
  state.counters["ms_per_keystroke"] = spent * 1e3 / (2 * double(state.iterations()));
  state.counters["lines"] = double(src.lines.elms());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KeystrokeDeclarations)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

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
BENCHMARK(BM_FuncBodiesVsLexer)->Unit(benchmark::kMillisecond);
} // namespace DeclBench
