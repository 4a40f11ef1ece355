// Enciphering and deciphering with Secure against a plain memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/secure.h"
#include "bench_util.h"

namespace {
// 16 << 20 is 16 * 1048576 = 16777216 bytes. The same value sizes the buffers and scales the byte
// counters, so the three rates compare directly.
const int SIZE = 16 << 20;

MV::Secure Key() {
  return MV::Secure(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                    28, 29, 30, 31, 32);
}

void BM_SecureEncipher(benchmark::State& state) {
  std::vector<unsigned char> src(SIZE, 7), dest(SIZE);
  MV::Secure key = Key();
  for (auto _ : state) {
    // Source and destination are separate buffers, so each iteration enciphers the same unchanged
    // bytes.
    key.secure(dest.data(), src.data(), SIZE, 3);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * SIZE);
}
MV_BENCHMARK(BM_SecureEncipher);

void BM_SecureDecipherInPlace(benchmark::State& state) {
  std::vector<unsigned char> buf(SIZE, 7);
  MV::Secure key = Key();
  for (auto _ : state) {
    // The output overwrites the input, so only the first iteration reads the 7s; later ones work
    // on the previous result.
    key.unsecure(buf.data(), buf.data(), SIZE, 3);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * SIZE);
}
MV_BENCHMARK(BM_SecureDecipherInPlace);

void BM_Memcpy(benchmark::State& state) {
  std::vector<unsigned char> src(SIZE, 7), dest(SIZE);
  for (auto _ : state) {
    std::memcpy(dest.data(), src.data(), SIZE);
    // Makes the compiler treat the copied bytes as read, so it cannot drop the copy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * SIZE);
}
MV_BENCHMARK(BM_Memcpy);
} // namespace
