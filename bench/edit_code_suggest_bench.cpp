// Code completion over a large symbol cache: updateSuggestions with 1 to 4
// typed characters against 50,000 declared globals, against a plain
// case-insensitive substring filter over the same names (what a simple
// completion would do); ratio = ours / filter (goal: below 10, and below
// 5 ms per update).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "platform/utf.h"
#include "bench_util.h"
#include "edit_code_inputs.h"

namespace SuggestBench {
using namespace MV;
using Clock = std::chrono::steady_clock;

constexpr int SYMBOLS = 50000;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The stem repeats every 8 names and the number keeps each name unique: 0 gives count_0, 9 gives
// Counter_9. Each stem thus has 6,250 names, and "coun" occurs in 12,500 of them once case is
// ignored.
std::string Name(int i) {
  static const char* stems[] = {"count", "Counter", "scale", "position", "velocity", "material", "cursor", "color"};
  return std::string(stems[i % 8]) + "_" + std::to_string(i);
}

struct Input {
  Edit::Source             src;
  std::vector<std::u16string> names;
  Input() {
    SetUpKeywords();
    // The parser is a global setting, so the previous one is put back after the parse;
    // BM_KeystrokeParse relies on none being registered.
    Edit::SourceParser* previous = Edit::GetSourceParser();
    Edit::UseCodeParser();
    src.active = true;
    for (int i = 0; i < SYMBOLS; i++) {
      src.lines.New().setText(Str(Platform::ToUtf16("int " + Name(i) + ";").c_str()));
      names.push_back(Platform::ToUtf16(Name(i)));
    }
    src.lines.New().setText(u"void g(){ ");
    src.lines.New().setText(u"}");
    src.parse(0, -1);
    Edit::SetSourceParser(previous);
  }
};

// Built on first use and shared by all four prefix lengths, so the 50,000 declarations are parsed
// once, outside the timed sections.
Input& TheInput() {
  static Input in;
  return in;
}

void BM_UpdateSuggestionsVsSubstring(benchmark::State& state) {
  Input&              in = TheInput();
  Edit::SourceParser* previous = Edit::GetSourceParser();
  Edit::UseCodeParser();
  const std::u16string typed = std::u16string(u"coun").substr(0, size_t(state.range(0)));
  Edit::Line&          l = in.src.lines[SYMBOLS];
  // Replaces the whole line, so the prefix of an earlier run does not remain: length 3 leaves
  // "void g(){ cou".
  l.setText(Str(u"void g(){ ") + Str(typed.c_str()));
  // Only the changed line is parsed again, untimed.
  in.src.parse(SYMBOLS, 1);
  double ours = 0, plain = 0;
  Int    found = 0, filtered = 0;
  for (auto _ : state) {
    // The cursor goes right after the typed characters, inside the function body, before each
    // update.
    in.src.cur.set(l.length(), SYMBOLS);
    auto t0 = Clock::now();
    in.src.updateSuggestions(0);
    ours += Seconds(t0, Clock::now());
    found = in.src.suggestions.elms();
    t0 = Clock::now();
    const std::vector<const std::u16string*> hits = MVBench::EditCode::SubstringFilter(in.names, typed);
    benchmark::DoNotOptimize(hits.data());
    filtered = Int(hits.size());
    plain += Seconds(t0, Clock::now());
  }
  double n = double(state.iterations());
  // Both sums cover the same iterations, so their quotient needs no division by n.
  state.counters["ratio"] = ours / plain;
  state.counters["ours_ms"] = ours * 1e3 / n;
  state.counters["filter_ms"] = plain * 1e3 / n;
  state.counters["candidates"] = double(found);
  state.counters["substring_hits"] = double(filtered);
  Edit::SetSourceParser(previous);
}
MV_BENCHMARK(BM_UpdateSuggestionsVsSubstring)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
} // namespace SuggestBench
