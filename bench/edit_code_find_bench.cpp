// The code editor's find bar and build log:
// - BM_FindTextInFilesVsGrep: "Text in Files" for a word (case and whole
//   words on) over a generated 20 MB project of 200 loaded sources, against
//   `grep -rwF` of the word run as a process over the same files on disk,
//   its output read through a pipe; wall time of both; ratio = ours / grep
//   (goal: at most 2).
// - BM_FindNearestVsSubstring: "Symbol (nearest)" for "coun" over 50,000
//   cached globals (scored, sorted, listed), against a plain
//   case-insensitive substring filter over the same names; ratio = ours /
//   filter (goal: at most 10).
// - BM_BuildLogPollVsSplit: one poll of a 10 MB build log by the build
//   results (the whole file read and every line made a result), against
//   reading the file and splitting it into std::string lines; ratio = ours /
//   split (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "edit/code/code_parser.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/keywords.h"
#include "platform/utf.h"

#include "bench_util.h"
#include "edit_code_inputs.h"
#include "temp_files.h"

namespace CodeFindBench {
using namespace MV;
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
Str    EngineStr(const std::string& s) { return Str(Platform::ToUtf16(s).c_str()); }

// The ratio and both sides' milliseconds per iteration.
void Report(benchmark::State& state, double ours, double theirs, const char* theirs_ms) {
  const double n = double(state.iterations());
  state.counters["ratio"] = ours / theirs;
  state.counters["ours_ms"] = ours * 1e3 / n;
  state.counters[theirs_ms] = theirs * 1e3 / n;
}

// The find bar's search against `theirs` (which returns its count of hits)
// in every iteration; both sides' times, the ratio and both counts.
template <typename F>
void SearchVersus(benchmark::State& state, Edit::Find& find, F theirs, const char* theirs_ms, const char* theirs_hits) {
  double ours = 0, other = 0;
  Int    rows = 0, hits = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    find.search();
    ours += Seconds(t0, Clock::now());
    rows = find.results.rows.elms();
    t0 = Clock::now();
    hits = theirs();
    other += Seconds(t0, Clock::now());
  }
  Report(state, ours, other, theirs_ms);
  state.counters["rows"] = double(rows);
  state.counters[theirs_hits] = double(hits);
}

// A code-like line from a fixed word list; one line in 512 holds the
// searched word, one more a longer word that starts with it.
std::string ProjectLine(unsigned& seed, int y) {
  static const char* words[] = {"int",   "count", "Vec2",   "return", "if",    "scale", "position",
                                "float", "for",   "cursor", "else",   "color", "Str",   "material"};
  std::string l = "   ";
  const int   n = 4 + int(seed % 7);
  for (int i = 0; i < n; i++) {
    seed = seed * 1103515245u + 12345u;
    l += words[(seed >> 16) % 14];
    l += (seed >> 8) % 3 ? " " : "(";
  }
  if (y % 512 == 7) l += "needle";
  if (y % 512 == 300) l += "needles";
  return l + ";";
}

void BM_FindTextInFilesVsGrep(benchmark::State& state) {
  constexpr int FILES = 200, BYTES_PER_FILE = 100 * 1000;
  static const std::string dir = MVBench::MakeTempFolder("mv-find-bench");
  Edit::CodeEditor ce;
  ce.create();
  ce.find.create(ce);
  unsigned seed = 1;
  for (int i = 0; i < FILES; i++) {
    Edit::Source& s = ce.sources.New();
    const std::string path = dir + "/f" + std::to_string(i) + ".mv";
    std::string       text;
    for (int y = 0; text.size() < BYTES_PER_FILE; y++) {
      const std::string l = ProjectLine(seed, y);
      s.lines.New().setText(EngineStr(l));
      text += l + "\n";
    }
    MVBench::WriteWholeFile(path, text);
    s.path = EngineStr(path);
    s.active = true;
  }
  ce.find.case_sensitive.set(true, true);
  ce.find.whole_words.set(true, true);
  ce.find.mode.set(Edit::FIND_TEXT_IN_FILES, true);
  ce.find.text.set(u"needle", true);
  ce.find.show();
  const std::string command = "grep -rwF needle " + dir;
  SearchVersus(state, ce.find, [&] {
    FILE* p = popen(command.c_str(), "r");
    if (!p) MVBench::Fail();
    char   buf[1 << 16];
    size_t got;
    Int    lines = 0;
    while ((got = fread(buf, 1, sizeof(buf), p)) > 0) lines += Int(std::count(buf, buf + got, '\n'));
    if (pclose(p) != 0) MVBench::Fail();
    return lines;
  }, "grep_ms", "grep_lines");
  ce.find.hide();
  ce.del();
}
MV_BENCHMARK(BM_FindTextInFilesVsGrep)->Unit(benchmark::kMillisecond);

void BM_FindNearestVsSubstring(benchmark::State& state) {
  constexpr int SYMBOLS = 50000;
  static const char* stems[] = {"count", "Counter", "scale", "position", "velocity", "material", "cursor", "color"};
  SetUpKeywords();
  Edit::SourceParser* previous = Edit::GetSourceParser();
  Edit::UseCodeParser();
  std::vector<std::u16string> names;
  Edit::CodeEditor            ce;
  ce.create();
  ce.find.create(ce);
  {
    Edit::Source src;
    src.active = true;
    for (int i = 0; i < SYMBOLS; i++) {
      names.push_back(Platform::ToUtf16(std::string(stems[i % 8]) + "_" + std::to_string(i)));
      src.lines.New().setText(Str((u"int " + names.back() + u";").c_str()));
    }
    src.parse(0, -1);
    const std::u16string typed = u"coun";
    ce.find.mode.set(Edit::FIND_SYMBOL_NEAREST, true);
    ce.find.text.set(Str(typed.c_str()), true);
    ce.find.show();
    SearchVersus(state, ce.find, [&] {
      const std::vector<const std::u16string*> hits = MVBench::EditCode::SubstringFilter(names, typed);
      benchmark::DoNotOptimize(hits.data());
      return Int(hits.size());
    }, "filter_ms", "substring_hits");
    ce.find.hide(); // its results hold the source's symbols
  }
  ce.del();
  Edit::SetSourceParser(previous);
}
MV_BENCHMARK(BM_FindNearestVsSubstring)->Unit(benchmark::kMillisecond);

void BM_BuildLogPollVsSplit(benchmark::State& state) {
  static const std::string dir = MVBench::MakeTempFolder("mv-log-bench");
  const std::string        path = dir + "/build_log.txt";
  std::string              log;
  for (int i = 0; log.size() < 10 * 1000 * 1000; i++)
    log += i % 3 ? "1>.\\f" + std::to_string(i % 200) + ".cpp(" + std::to_string(i % 900 + 1) +
                       "): warning C4244: '=': conversion from 'double' to 'float', possible loss of data\n"
                 : "1>  Compiling f" + std::to_string(i % 200) + ".cpp ...\n";
  MVBench::WriteWholeFile(path, log);
  Edit::CodeEditor ce;
  double           ours = 0, plain = 0;
  Int              results = 0, lines = 0;
  for (auto _ : state) {
    ce.vs.log_path = EngineStr(path);
    ce.vs.poll_time = 0;
    auto t0 = Clock::now();
    ce.pollBuildLog();
    ours += Seconds(t0, Clock::now());
    results = ce.build_results.elms();
    ce.clearBuildResults();
    t0 = Clock::now();
    {
      std::string text;
      FILE*       f = std::fopen(path.c_str(), "rb");
      if (!f) MVBench::Fail();
      std::fseek(f, 0, SEEK_END);
      text.resize(size_t(std::ftell(f)));
      std::fseek(f, 0, SEEK_SET);
      if (std::fread(text.data(), 1, text.size(), f) != text.size()) MVBench::Fail();
      std::fclose(f);
      std::vector<std::string> split;
      for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        split.emplace_back(text, at, end - at);
        at = end + 1;
      }
      lines = Int(split.size());
      plain += Seconds(t0, Clock::now());
    }
  }
  Report(state, ours, plain, "split_ms");
  state.counters["results"] = double(results);
  state.counters["lines"] = double(lines);
}
MV_BENCHMARK(BM_BuildLogPollVsSplit)->Unit(benchmark::kMillisecond);
} // namespace CodeFindBench
