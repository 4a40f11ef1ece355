// The compression container against calling zlib, the LZMA SDK and snappy
// directly on the same 16 MiB of text-like data. The container's files are
// reused between iterations so that fresh memory does not blur the numbers;
// the packed size over the raw size is reported as "ratio".
#include <benchmark/benchmark.h>

#include <LzmaDec.h>
#include <LzmaEnc.h>
#include <snappy-c.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "file/file.h"
#include "misc/compress.h"
#include "bench_util.h"

using namespace MV;

namespace {
constexpr size_t INPUT = size_t(16) << 20;

// Builds the data on the first call and hands out the same vector afterwards. The benchmarks call
// it before their loops, so building it is not timed. The fixed seed and plain % draws give the
// same bytes on every run.
const std::vector<Byte>& Input() {
  static std::vector<Byte> data = [] {
    static const char* words[] = {"vertex ", "normal ", "material ", "the ", "mesh ", "bone ", "world ", "area ",
                                  "object ", "param ", "=", "{", "}\r\n", "\t", "light ", "shadow "};
    std::mt19937 g(1);
    std::vector<Byte> v;
    v.reserve(INPUT);
    while (v.size() < INPUT) {
      // About one token in four is a number below 100000, which keeps the data from being mere
      // repeats of the 16 words. The 16 in the other branch must match the length of the word
      // list.
      if (g() % 4 == 0) {
        std::string n = std::to_string(g() % 100000) + " ";
        v.insert(v.end(), n.begin(), n.end());
      } else {
        const char* w = words[g() % 16];
        v.insert(v.end(), w, w + std::strlen(w));
      }
    }
    // The last token may run past INPUT, so the tail is cut to make the size exact.
    v.resize(INPUT);
    return v;
  }();
  return data;
}

// --- the container ---

void BM_ContainerCompress(benchmark::State& state) {
  COMPRESS_TYPE type = COMPRESS_TYPE(state.range(0));
  Int level = Int(state.range(1));
  const std::vector<Byte>& in = Input();
  File dest;
  dest.writeMem(1 << 20);
  for (auto _ : state) {
    File src(in.data(), UInt(in.size()));
    // Rewinding makes each pass overwrite the one before. It also leaves dest.pos() at the length
    // of a single pass after the loop, which the ratio relies on.
    dest.pos(0);
    benchmark::DoNotOptimize(Compress(src, dest, type, level, false));
  }
  state.counters["ratio"] = Dbl(dest.pos()) / Dbl(in.size());
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}

void BM_ContainerDecompress(benchmark::State& state) {
  COMPRESS_TYPE type = COMPRESS_TYPE(state.range(0));
  const std::vector<Byte>& in = Input();
  File packed;
  packed.writeMem(1 << 20);
  File src(in.data(), UInt(in.size()));
  Compress(src, packed, type, Int(state.range(1)), false);
  // The packed bytes are copied out to a flat buffer so that each iteration can open a new File
  // over them and read from the start.
  std::vector<Byte> bytes(size_t(packed.size()));
  packed.pos(0);
  packed.get(bytes.data(), Int(bytes.size()));
  File dest;
  dest.writeMem(1 << 20);
  for (auto _ : state) {
    File p(bytes.data(), UInt(bytes.size()));
    dest.pos(0);
    benchmark::DoNotOptimize(Decompress(p, dest));
  }
  // Counts raw bytes, not packed ones, so speeds can be compared across formats and with the
  // compression runs.
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}

// Each pair is {type, level}, read as range(0) and range(1). The zlib level 6 and LZMA levels 1
// and 5 are the ones the direct runs use.
#define CONTAINER_ARGS                                                                                       \
  ->Args({COMPRESS_NONE, 0})->Args({COMPRESS_ZLIB, 6})->Args({COMPRESS_LZMA, 1})->Args({COMPRESS_LZMA, 5}) \
      ->Args({COMPRESS_SNAPPY, 0})->Args({COMPRESS_RLE, 0})->Unit(benchmark::kMillisecond)
MV_BENCHMARK(BM_ContainerCompress) CONTAINER_ARGS;
MV_BENCHMARK(BM_ContainerDecompress) CONTAINER_ARGS;

// --- the libraries called directly ---

void BM_ZlibDirectCompress(benchmark::State& state) {
  const std::vector<Byte>& in = Input();
  // compressBound is zlib's worst case for this input size, so compress2 can't run out of room.
  std::vector<Byte> out(compressBound(uLong(in.size())));
  uLongf size = 0;
  for (auto _ : state) {
    // compress2 takes the capacity in size and returns the packed length in it, so it is set back
    // to the full buffer before each pass.
    size = uLongf(out.size());
    compress2(out.data(), &size, in.data(), uLong(in.size()), Int(state.range(0)));
  }
  state.counters["ratio"] = Dbl(size) / Dbl(in.size());
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
MV_BENCHMARK(BM_ZlibDirectCompress)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_ZlibDirectDecompress(benchmark::State& state) {
  const std::vector<Byte>& in = Input();
  std::vector<Byte> packed(compressBound(uLong(in.size()))), out(in.size());
  uLongf size = uLongf(packed.size());
  compress2(packed.data(), &size, in.data(), uLong(in.size()), 6);
  for (auto _ : state) {
    uLongf out_size = uLongf(out.size());
    uncompress(out.data(), &out_size, packed.data(), size);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
MV_BENCHMARK(BM_ZlibDirectDecompress)->Unit(benchmark::kMillisecond);

// The SDK allocates through callbacks that get the allocator object first; it is ignored here as
// malloc needs no state.
void* SzAlloc(void*, size_t size) { return std::malloc(size); }
void  SzFree(void*, void* p) { std::free(p); }
ISzAlloc LzAlloc = {SzAlloc, SzFree};

// Packs into out as the properties header followed by the stream and returns the length of both.
// out itself stays at its worst-case size, so callers must use the returned length and not
// out.size().
size_t LzmaPack(const std::vector<Byte>& in, std::vector<Byte>& out, Int level) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = level;
  // Telling the encoder the input size lets it avoid a dictionary larger than the data.
  props.reduceSize = UInt32(in.size());
  // Leaves room for data that grows: 16777216 bytes of input give a buffer of 22369749. Later
  // passes ask for the same size, so the buffer is not allocated again.
  out.resize(in.size() + in.size() / 3 + 128);
  SizeT size = out.size() - LZMA_PROPS_SIZE, props_size = LZMA_PROPS_SIZE;
  // The 1 asks for an end mark after the stream, and the nullptr means no progress callback.
  LzmaEncode(out.data() + LZMA_PROPS_SIZE, &size, in.data(), in.size(), &props, out.data(), &props_size, 1, nullptr,
             &LzAlloc, &LzAlloc);
  return size + LZMA_PROPS_SIZE;
}

void BM_LzmaDirectCompress(benchmark::State& state) {
  const std::vector<Byte>& in = Input();
  std::vector<Byte> out;
  size_t size = 0;
  for (auto _ : state) size = LzmaPack(in, out, Int(state.range(0)));
  state.counters["ratio"] = Dbl(size) / Dbl(in.size());
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
MV_BENCHMARK(BM_LzmaDirectCompress)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_LzmaDirectDecompress(benchmark::State& state) {
  const std::vector<Byte>& in = Input();
  std::vector<Byte> packed, out(in.size());
  size_t size = LzmaPack(in, packed, Int(state.range(0)));
  for (auto _ : state) {
    // Both lengths are read as limits and overwritten with the amounts produced and consumed, so
    // they are set anew for each pass. The header is not part of the stream and is taken off
    // in_size.
    SizeT out_size = out.size(), in_size = size - LZMA_PROPS_SIZE;
    ELzmaStatus status;
    LzmaDecode(out.data(), &out_size, packed.data() + LZMA_PROPS_SIZE, &in_size, packed.data(), LZMA_PROPS_SIZE,
               LZMA_FINISH_ANY, &status, &LzAlloc);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
MV_BENCHMARK(BM_LzmaDirectDecompress)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_SnappyDirectCompress(benchmark::State& state) {
  const std::vector<Byte>& in = Input();
  std::vector<char> out(snappy_max_compressed_length(in.size()));
  size_t size = 0;
  for (auto _ : state) {
    // snappy_compress refuses a capacity below its worst-case length, so leaving the last packed
    // length here would make the second pass fail.
    size = out.size();
    snappy_compress(reinterpret_cast<const char*>(in.data()), in.size(), out.data(), &size);
  }
  state.counters["ratio"] = Dbl(size) / Dbl(in.size());
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
MV_BENCHMARK(BM_SnappyDirectCompress)->Unit(benchmark::kMillisecond);

void BM_SnappyDirectDecompress(benchmark::State& state) {
  const std::vector<Byte>& in = Input();
  std::vector<char> packed(snappy_max_compressed_length(in.size())), out(in.size());
  size_t size = packed.size();
  // size goes in as the capacity and comes out as the packed length, which the loop then passes by
  // value and leaves unchanged.
  snappy_compress(reinterpret_cast<const char*>(in.data()), in.size(), packed.data(), &size);
  for (auto _ : state) {
    size_t out_size = out.size();
    snappy_uncompress(packed.data(), size, out.data(), &out_size);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
MV_BENCHMARK(BM_SnappyDirectDecompress)->Unit(benchmark::kMillisecond);
} // namespace
