// CRC32 against zlib's crc32 on 64 MiB, and on 16 MiB against memcpy of the
// same bytes (the bandwidth ceiling any checksum works under).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/crc32.h"
#include "bench_util.h"

namespace {
// Runs zlib and the engine's checksum over one shared pseudo-random buffer, and memcpy over its
// first 16 MiB. The buffer is built on the first call, where the checksum is also initialised and
// compared with zlib's. Each benchmark takes its reference before its loop, so that setup stays
// out of the timed iterations.
const std::vector<unsigned char>& Data() {
  static std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d(64u << 20);
    unsigned x = 12345;
    // Unsigned arithmetic wraps modulo 2^32, and the top byte is kept because the low bits of such
    // a generator repeat after short periods.
    for (auto& b : d) b = (unsigned char)((x = x * 1103515245u + 12345u) >> 24);
    MV::InitCRC32();
    // Both must agree before either is timed.
    if (MV::CRC32Mem(d.data(), int(d.size())) != crc32(0, d.data(), uInt(d.size()))) {
      std::fprintf(stderr, "CRC32 differs from zlib\n");
      MVBench::Fail();
    }
    return d;
  }();
  return data;
}

void BM_CRC32(benchmark::State& state) {
  const auto& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(MV::CRC32Mem(d.data(), int(d.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
MV_BENCHMARK(BM_CRC32)->Unit(benchmark::kMillisecond);

void BM_ZlibCrc32(benchmark::State& state) {
  const auto& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, d.data(), uInt(d.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
MV_BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);

constexpr int SMALL = 16 << 20;

void BM_CRC32_16MiB(benchmark::State& state) {
  const auto& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(MV::CRC32Mem(d.data(), SMALL));
  // The cast comes first because 128 iterations of 16 MiB already make 2^31, one more than an int
  // holds.
  state.SetBytesProcessed(int64_t(state.iterations()) * SMALL);
}
MV_BENCHMARK(BM_CRC32_16MiB)->Unit(benchmark::kMillisecond);

void BM_Memcpy_16MiB(benchmark::State& state) {
  const auto& d = Data();
  std::vector<unsigned char> out(SMALL);
  for (auto _ : state) {
    std::memcpy(out.data(), d.data(), SMALL);
    benchmark::DoNotOptimize(out.data());
    // Together with DoNotOptimize this makes the copied bytes count as read, so the compiler can't
    // drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * SMALL);
}
MV_BENCHMARK(BM_Memcpy_16MiB)->Unit(benchmark::kMillisecond);
} // namespace
