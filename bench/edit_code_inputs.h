// Shared by the code editor's benchmarks: their 1 MiB inputs (the
// compiler's own library headers, bits/*.h concatenated, as a C++ source;
// and a generated script), the single-pass lexer they compare against, and
// clang run as a process on a file.
#pragma once
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "platform/utf.h"

#include "bench_util.h"

namespace MVBench::EditCode {
constexpr size_t INPUT_BYTES = 1 << 20;

inline double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}
inline MV::Str EngineStr(const std::string& s) { return MV::Str(Platform::ToUtf16(s).c_str()); }

// --- the comparison lexer --------------------------------------------------------------------

struct LexToken {
  int     line, col, len;
  uint8_t kind; // 0 identifier, 1 number, 2 string, 3 character, 4 punctuation
};

inline bool LexWord(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80 ||
         (c >= u'0' && c <= u'9');
}

// Identifiers, numbers, literals, comments and punctuation into one flat
// array, in one pass over the lines; a block comment carries over to the
// next line.
inline void Lex(const MV::Edit::Source& src, std::vector<LexToken>& out) {
  out.clear();
  bool comment = false;
  for (int y = 0; y < src.lines.elms(); y++) {
    const MV::Edit::Line& l = src.lines[y];
    const char16_t*       t = l();
    const int             n = l.length();
    int                   i = 0;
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

inline std::string Slurp(const std::string& path) {
  std::ifstream      f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Whole lines up to the size.
inline std::string CutToLines(const std::string& text, size_t size) {
  if (text.size() <= size) return text;
  size_t end = text.rfind('\n', size);
  return text.substr(0, end == std::string::npos ? size : end + 1);
}

// The headers concatenated and cut to INPUT_BYTES; without their #include
// lines when asked (for passes that would follow them).
inline std::string HeadersText(bool drop_includes) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator("/usr/include/c++/12/bits"))
    if (e.path().extension() == ".h") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::string all;
  for (const std::string& f : files) {
    if (drop_includes) {
      std::istringstream in(Slurp(f));
      for (std::string l; std::getline(in, l);)
        if (l.find("#include") == std::string::npos && l.find("# include") == std::string::npos) all += l + "\n";
    } else {
      all += Slurp(f);
    }
    if (all.size() > INPUT_BYTES) break;
  }
  return CutToLines(all, INPUT_BYTES);
}

// Generated classes up to the size; with `escaped_quotes` one string of
// each class holds escaped quotes.
inline std::string ScriptText(size_t size, bool escaped_quotes = true) {
  std::string s;
  for (int i = 0; s.size() < size; i++) {
    std::string n = std::to_string(i);
    s += "/* Generated class " + n + "\n   with a comment over lines */\n";
    s += "class Thing" + n + " : Base\n{\n";
    s += "   int    count" + n + " = 0x" + n + "F; // how many\n";
    s += "   flt    scale = 1.5f, limit = .25;\n";
    s += "   Str    name = \"thing " + n + (escaped_quotes ? " \\\"quoted\\\"" : "") + "\", narrow = 8\"bytes\";\n";
    s += "   char   mark = 'x';\n";
    s += "   void step(Thing" + n + " &other, int times)\n   {\n";
    s += "      for(int k=0; k<times; k++) if(other.count" + n + "!=count" + n + " && !(k%3)) count" + n +
         "+=k<<1;\n";
    s += "      Memc<Vec2> list; list.New()=Vec2(scale, limit); super.step();\n   }\n}\n";
  }
  return CutToLines(s, size);
}

struct Input {
  std::string      file; // on disk, for clang
  MV::Edit::Source src;
};

// The text written to "input<ext>" in the scratch folder `folder` (removed
// when the program ends) and loaded as a source of that kind.
inline void WriteAndLoad(Input& in, const std::string& text, const char* folder, const char* ext) {
  MV::SetUpKeywords();
  std::string dir = std::filesystem::temp_directory_path().string() + "/" + folder;
  std::filesystem::create_directories(dir);
  RemoveAtExit(dir);
  in.file = dir + "/input" + ext;
  std::ofstream(in.file, std::ios::binary | std::ios::trunc) << text;
  in.src.load(EngineStr(in.file));
}

// The engine's src/ folder: above this file, else above the running program;
// empty when neither holds it.
inline std::filesystem::path SourceTree() {
  std::filesystem::path src = std::filesystem::path(__FILE__).parent_path().parent_path() / "src";
  for (std::filesystem::path p = std::filesystem::canonical("/proc/self/exe");
       !std::filesystem::exists(src / "edit" / "code" / "symbol.h"); p = p.parent_path()) {
    src = p / "src";
    if (p == p.root_path()) return {};
  }
  // Absolute: __FILE__ may be relative to the build folder, and a header
  // naming relative paths would be read against its own folder instead.
  return std::filesystem::canonical(src);
}

// A header including every engine header under `src` but the platform's, in
// name order, written to a temporary file removed when the program ends.
inline std::string WriteEngineMasterHeader(const std::filesystem::path& src, const char* name) {
  const std::string master = RemoveAtExit(UniqueTempPath(name) + ".h");
  std::vector<std::string> headers;
  for (const auto& e : std::filesystem::recursive_directory_iterator(src))
    if (e.is_regular_file() && e.path().extension() == ".h" &&
        std::filesystem::relative(e.path(), src).generic_string().rfind("platform/", 0) != 0)
      headers.push_back(e.path().generic_string());
  std::sort(headers.begin(), headers.end());
  std::ofstream m(master);
  for (const std::string& h : headers) m << "#include \"" << h << "\"\n";
  return master;
}

// --- the parse cycle ---------------------------------------------------------------------------

// One typed character in the middle of a script of state.range(0) lines
// (the generated script cut to them) and the parse cycle that follows it,
// then the character deleted again and the cycle again, with whatever
// source parser is registered. Counters: milliseconds per keystroke, the
// lines.
inline void KeystrokeParse(benchmark::State& state, bool escaped_quotes) {
  MV::SetUpKeywords();
  std::istringstream lines(ScriptText(size_t(state.range(0)) * 60, escaped_quotes));
  MV::Edit::Source   src;
  std::string        l;
  while (MV::Int(src.lines.elms()) < state.range(0) && std::getline(lines, l)) src.lines.New().setText(EngineStr(l));
  src.active = true;
  src.parse(0, -1);
  MV::Int y = src.lines.elms() / 2;
  double  spent = 0;
  for (auto _ : state) {
    auto            t0 = std::chrono::steady_clock::now();
    MV::Edit::Line& line = src.lines[y];
    line.insert(3, u"x", MV::TOKEN_NONE);
    src.parse(y, 1);
    line.remove(3, 1); // the next keystroke deletes it again
    src.parse(y, 1);
    spent += Seconds(t0, std::chrono::steady_clock::now());
  }
  state.counters["ms_per_keystroke"] = spent * 1e3 / (2 * double(state.iterations()));
  state.counters["lines"] = double(src.lines.elms());
  state.SetComplexityN(state.range(0));
}

// --- clang as a process ----------------------------------------------------------------------

inline const char* ClangPath() {
  for (const char* p : {"/usr/bin/clang-14", "/usr/lib/llvm-14/bin/clang"})
    if (access(p, X_OK) == 0) return p;
  return nullptr;
}

// Wall time of one run of clang with the arguments, its output discarded.
inline double RunClang(const char* clang, std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(clang));
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto  t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(clang, argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return Seconds(t0, std::chrono::steady_clock::now());
}
// --- a plain completion's filter ------------------------------------------------------------

// The names that hold `typed`, ASCII case ignored.
inline std::vector<const std::u16string*> SubstringFilter(const std::vector<std::u16string>& names,
                                                          const std::u16string&              typed) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  std::vector<const std::u16string*> hits;
  for (const std::u16string& n : names) {
    auto it = std::search(n.begin(), n.end(), typed.begin(), typed.end(),
                          [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
    if (it != n.end()) hits.push_back(&n);
  }
  return hits;
}
} // namespace MVBench::EditCode
