// The C++ export of the generated 1 MiB script (every class to its header,
// every method to the source file), written into a scratch folder: the
// first export writes every file, the following ones find them unchanged.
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

namespace ExportBench {
using namespace MV;

void BM_ExportGeneratedScript(benchmark::State& state) {
  SetUpKeywords();
  Edit::UseCodeParser();
  std::string dir = std::filesystem::temp_directory_path().string() + "/mv-bench-export";
  std::filesystem::create_directories(dir);
  MVBench::RemoveAtExit(dir);
  Edit::Source src;
  src.active = true;
  std::istringstream lines(MVBench::EditCode::ScriptText(1 << 20));
  for (std::string l; std::getline(lines, l);) src.lines.New().setText(MVBench::EditCode::EngineStr(l));
  src.path = MVBench::EditCode::EngineStr(dir + "/script.mv");
  src.parse(0, -1);
  Str    folder = MVBench::EditCode::EngineStr(dir + "/"), cpp = MVBench::EditCode::EngineStr(dir + "/script.cpp");
  double spent = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    src.exportHeaders(folder, cpp);
    src.exportCpp(folder, cpp, true);
    spent += MVBench::EditCode::Seconds(t0, std::chrono::steady_clock::now());
  }
  state.counters["ms_per_export"] = spent * 1e3 / double(state.iterations());
  state.counters["lines"] = double(src.lines.elms());
}
BENCHMARK(BM_ExportGeneratedScript)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace ExportBench
