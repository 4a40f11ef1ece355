// Reading a disk file through the platform's numbered handles against stdio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/file_handle.h"
#include "platform/utf.h"

#include "bench_util.h"

namespace {
// Reads one 16 MiB file from start to end in calls of 4 KiB or 512 KiB, once through Platform
// handles and once through stdio. TestFile writes that file at its first call and both benchmarks
// then share it.
const std::string& TestFile() {
  static std::string path = [] {
    std::string p = "/tmp/mv_bench_file_" + std::to_string(getpid());
    std::vector<char> data(16 << 20, 'x');
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return MVBench::RemoveAtExit(p);
  }();
  return path;
}

void BM_PlatformFileRead(benchmark::State& state) {
  std::u16string path = Platform::ToUtf16(TestFile());
  std::vector<char> buf(size_t(state.range(0)));
  for (auto _ : state) {
    int fd = Platform::FileOpen(path, Platform::FILE_ACCESS_READ);
    // Only a full buffer continues the loop. Both sizes divide 16 MiB, so 4,096 or 32 full reads
    // are followed by one that finds the end.
    while (Platform::FileRead(fd, buf.data(), int64_t(buf.size())) == int64_t(buf.size())) {}
    Platform::FileClose(fd);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (16 << 20));
}
MV_BENCHMARK(BM_PlatformFileRead)->Arg(4096)->Arg(512 << 10);

void BM_StdioFread(benchmark::State& state) {
  std::vector<char> buf(size_t(state.range(0)));
  for (auto _ : state) {
    FILE* f = std::fopen(TestFile().c_str(), "rb");
    // The buffer must not be empty: fread would return 0, equal to its size, forever.
    while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) {}
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (16 << 20));
}
MV_BENCHMARK(BM_StdioFread)->Arg(4096)->Arg(512 << 10);
} // namespace
