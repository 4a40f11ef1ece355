// The C++ export of the generated 1 MiB script (every class to its header,
// every method to the source file), written into a scratch folder:
// - Unchanged: the files are there already (a rebuild), nothing is written
//   but the line maps;
// - Fresh: into an empty folder, every file created.
// Counter "ms_per_export" (goal: below 1000). There is no common library
// doing this translation, so the figure stands alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "edit_code_inputs.h"
#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "bench_util.h"

namespace ExportBench {
using namespace MV;

struct Script {
  std::string  dir = std::filesystem::temp_directory_path().string() + "/mv-bench-export";
  Edit::Source src;

  Script() {
    SetUpKeywords();
    Edit::UseCodeParser();
    std::filesystem::create_directories(dir);
    MVBench::RemoveAtExit(dir);
    src.active = true;
    std::istringstream lines(MVBench::EditCode::ScriptText(1 << 20));
    for (std::string l; std::getline(lines, l);) src.lines.New().setText(MVBench::EditCode::EngineStr(l));
    src.path = MVBench::EditCode::EngineStr(dir + "/script.mv");
    src.parse(0, -1);
  }
  void exportTo(const std::string& folder) {
    Str f = MVBench::EditCode::EngineStr(folder + "/"), cpp = MVBench::EditCode::EngineStr(folder + "/script.cpp");
    src.exportHeaders(f, cpp);
    src.exportCpp(f, cpp, true);
  }
};

Script& TheScript() {
  static Script s;
  return s;
}

void BM_ExportUnchanged(benchmark::State& state) {
  Script&     s = TheScript();
  std::string out = s.dir + "/unchanged";
  s.exportTo(out);
  double spent = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s.exportTo(out);
    spent += MVBench::EditCode::Seconds(t0, std::chrono::steady_clock::now());
  }
  state.counters["ms_per_export"] = spent * 1e3 / double(state.iterations());
  state.counters["lines"] = double(s.src.lines.elms());
}
MV_BENCHMARK(BM_ExportUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportFresh(benchmark::State& state) {
  Script& s = TheScript();
  double  spent = 0;
  Int     n = 0;
  for (auto _ : state) {
    std::string out = s.dir + "/fresh" + std::to_string(n++);
    auto        t0 = std::chrono::steady_clock::now();
    s.exportTo(out);
    spent += MVBench::EditCode::Seconds(t0, std::chrono::steady_clock::now());
  }
  state.counters["ms_per_export"] = spent * 1e3 / double(state.iterations());
}
MV_BENCHMARK(BM_ExportFresh)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace ExportBench
