// Writing generated code only when it changed: SaveTextIfChanged on an
// unchanged 1 MiB file of code lines, against reading the file and
// comparing it with memcmp (what a plain "same bytes?" test costs).
// ratio = ours / read+memcmp (goal: below 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "edit/code/code_lines.h"
#include "platform/utf.h"
#include "bench_util.h"

namespace SaveBench {
using namespace MV;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_SaveTextIfChangedVsMemcmp(benchmark::State& state) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/mv-bench-save";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/generated.cpp";
  Str         name(Platform::ToUtf16(path).c_str());
  FileText    text;
  text.writeMem(UTF_8);
  // The size is tested before each line is added, so the text ends at or just past 1 MiB, on a
  // whole line.
  for (Int i = 0; text.file.size() < (1 << 20); i++)
    text.putLine(Str(u"   count") + i + u" += other.count" + i + u" * 3; // generated line");
  // This untimed save puts the content on disk, so the timed calls below meet a file that already
  // matches.
  SaveTextIfChanged(text, name, UTF_8);
  // Read back from disk rather than taken from the text, so the plain side compares against the
  // bytes as stored.
  std::ifstream      in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string expected = all.str();
  double            ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(SaveTextIfChanged(text, name, UTF_8));
    ours += Seconds(t0, Clock::now());
    t0 = Clock::now();
    // Opening at the end makes tellg give the size; without the seek back to 0 the read would get
    // nothing.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    std::string   bytes(size_t(f.tellg()), '\0');
    f.seekg(0);
    f.read(bytes.data(), std::streamsize(bytes.size()));
    // Sizes are compared first, so memcmp never runs past the shorter buffer.
    benchmark::DoNotOptimize(bytes.size() == expected.size() && !std::memcmp(bytes.data(), expected.data(), bytes.size()));
    plain += Seconds(t0, Clock::now());
  }
  // The sums are seconds over all iterations: 0.5 s in 100 rounds gives 5 ms.
  double n = double(state.iterations());
  state.counters["ratio"] = ours / plain;
  state.counters["ours_ms"] = ours * 1e3 / n;
  state.counters["memcmp_ms"] = plain * 1e3 / n;
  state.counters["file_bytes"] = double(expected.size());
  std::filesystem::remove_all(dir);
}
MV_BENCHMARK(BM_SaveTextIfChangedVsMemcmp)->Unit(benchmark::kMillisecond);
} // namespace SaveBench
