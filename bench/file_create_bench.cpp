// Creating many files in one folder.
//
// BM_FileCreateMany: 5000 new files of 64 bytes each written into one empty
// folder through File (engine paths, so each new name is looked up ignoring
// case), against fopen/fwrite/fclose of the same names. "vs_fopen" is the
// engine's time over the reference's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "file/file.h"
#include "platform/utf.h"

#include "bench_util.h"

using namespace MV;

namespace {
constexpr int CreateCount = 5000;

std::string FreshFolder(const std::string& root, int run) {
  std::string d = root + "/Run" + std::to_string(run);
  std::filesystem::create_directories(d);
  return d;
}

void BM_FileCreateMany(benchmark::State& state) {
  const std::string root = MVBench::RemoveAtExit(std::filesystem::temp_directory_path().string() +
                                                 "/mv-bench-create-" + std::to_string(getpid()));
  char data[64] = {};
  double engine = 0, reference = 0;
  int run = 0;
  for (auto _ : state) {
    const std::string a = FreshFolder(root, run++), b = FreshFolder(root, run++);
    const std::u16string folder = Platform::ToUtf16(a);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < CreateCount; i++) {
      File f;
      const std::u16string name = folder + u"\\Source" + Platform::ToUtf16(std::to_string(i)) + u".cpp";
      if (!f.writeTry(Str(name.c_str()))) MVBench::Fail();
      f.put(data, sizeof(data));
      if (!f.close()) MVBench::Fail();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < CreateCount; i++) {
      FILE* f = std::fopen((b + "/Source" + std::to_string(i) + ".cpp").c_str(), "wb");
      if (!f) MVBench::Fail();
      std::fwrite(data, 1, sizeof(data), f);
      if (std::fclose(f) != 0) MVBench::Fail();
    }
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.PauseTiming();
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    state.ResumeTiming();
  }
  state.counters["vs_fopen"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * CreateCount);
}
MV_BENCHMARK(BM_FileCreateMany)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
