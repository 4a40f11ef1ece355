// Images: the block codecs against the libraries a user would otherwise
// call, and pixel access against direct byte access. Each benchmark times
// the engine's side (its reported time) and the reference on the same data
// in the same iteration; the counter is the engine's time over the
// reference's, and the outputs are checked equal.
//
// BM_ImageCompressDxt/<fit>: CompressDXT's software path against
//   squish::CompressImage on one 2048 x 2048 image, DXT5, perceptual metric,
//   range fit (0) or cluster fit (1), one thread. "vs_squish" (goal: within 1.15).
// BM_ImageDecompressDxt: DecompressDXT against squish::DecompressImage on a
//   2048 x 2048 DXT5 image. "vs_squish" (goal: at most 1).
// BM_ImageDecompressEtc1: DecompressETC1 against etc1_decode_image (the
//   Android ETC1 library) on a 2048 x 2048 image. "vs_libetc1" (goal: at most 1).
// BM_ImageColorLoop: color read and write over every pixel of a 4096 x 4096
//   "B8G8R8A8" image against the same through its bytes. "vs_bytes" (goal: within 2).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <squish.h>

#include <chrono>
#include <cstring>
#include <vector>

#include <etc1.h>

#include "graphics/image.h"
#include "graphics/image_codec.h"
#include "bench_util.h"

using namespace MV;

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// libsquish runs its image loops with OpenMP: one thread, as the engine's encoder.
void SquishOneThread() {
  using SetThreads = void (*)(int);
  if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

// A photograph-like test image: smooth gradients with some texture.
Color BenchPixel(Int x, Int y) {
  return Color(Byte((x * 3 + y) >> 4), Byte((y * 5) >> 5 ^ (x >> 6)), Byte(((x ^ y) & 63) + (x >> 4)),
               Byte(255 - ((x + y) >> 5)));
}

void BenchSource(Image& image, std::vector<Byte>& rgba, Int size) {
  image.createSoft(size, size, 1, IMAGE_B8G8R8A8);
  rgba.resize(size_t(size) * size * 4);
  for (Int y = 0; y < size; y++)
    for (Int x = 0; x < size; x++) {
      Color c = BenchPixel(x, y);
      image.color(x, y, c);
      std::memcpy(&rgba[(size_t(y) * size + x) * 4], &c, 4);
    }
}

void BM_ImageCompressDxt(benchmark::State& state) {
  SquishOneThread();
  const Int quality = Int(state.range(0)), size = 2048;
  Image src, dxt;
  std::vector<Byte> rgba;
  BenchSource(src, rgba, size);
  dxt.createSoft(size, size, 1, IMAGE_DXT5);
  DxtSquishSetup    s = DxtSquishSettings(IMAGE_DXT5, quality, true, false);
  std::vector<Byte> theirs(size_t(squish::GetStorageRequirements(size, size, squish::kDxt5)));
  double engine = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    CompressDXT(src, dxt, quality, true, false);
    auto t1 = Clock::now();
    squish::CompressImage(rgba.data(), size, size, theirs.data(), s.flags, const_cast<Flt*>(s.metric));
    auto t2 = Clock::now();
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (std::memcmp(dxt.data(), theirs.data(), theirs.size())) state.SkipWithError("the blocks differ from libsquish's");
  state.counters["vs_squish"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * Long(size) * size);
}
MV_BENCHMARK(BM_ImageCompressDxt)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ImageDecompressDxt(benchmark::State& state) {
  SquishOneThread();
  const Int size = 2048;
  Image src, dxt, out;
  std::vector<Byte> rgba;
  BenchSource(src, rgba, size);
  dxt.createSoft(size, size, 1, IMAGE_DXT5);
  CompressDXT(src, dxt, 0, true, false);
  std::vector<Byte> theirs(rgba.size());
  double engine = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    DecompressDXT(dxt, out);
    auto t1 = Clock::now();
    squish::DecompressImage(theirs.data(), size, size, dxt.data(), squish::kDxt5);
    auto t2 = Clock::now();
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  // libsquish widens 5-bit channels by repeating bits, the engine by 255/31
  // rounded down: the two agree within 2 in every channel.
  for (size_t i = 0; i < theirs.size(); i += 4) {
    Color c = out.color(Int(i / 4 % size), Int(i / 4 / size));
    const Byte mine[4] = {c.r, c.g, c.b, c.a};
    for (Int k = 0; k < 4; k++)
      if (mine[k] + 2 < theirs[i + k] || theirs[i + k] + 2 < mine[k]) {
        state.SkipWithError("the pixels differ from libsquish's");
        i = theirs.size();
        break;
      }
  }
  state.counters["vs_squish"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * Long(size) * size);
}
MV_BENCHMARK(BM_ImageDecompressDxt)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImageDecompressEtc1(benchmark::State& state) {
  const Int size = 2048;
  std::vector<Byte> rgb(size_t(size) * size * 3);
  for (Int y = 0; y < size; y++)
    for (Int x = 0; x < size; x++) {
      Color c = BenchPixel(x, y);
      std::memcpy(&rgb[(size_t(y) * size + x) * 3], &c, 3);
    }
  Image etc, out;
  etc.createSoft(size, size, 1, IMAGE_ETC1);
  // The reference encoder makes the blocks; their bytes are the engine's layout.
  etc1_encode_image(rgb.data(), size, size, 3, size * 3, etc.data());
  std::vector<Byte> theirs(rgb.size());
  double engine = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    DecompressETC1(etc, out);
    auto t1 = Clock::now();
    etc1_decode_image(etc.data(), theirs.data(), size, size, 3, size * 3);
    auto t2 = Clock::now();
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (std::memcmp(out.data(), theirs.data(), theirs.size())) state.SkipWithError("the pixels differ from libetc1's");
  state.counters["vs_libetc1"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * Long(size) * size);
}
MV_BENCHMARK(BM_ImageDecompressEtc1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImageColorLoop(benchmark::State& state) {
  const Int size = 4096;
  Image a, b;
  a.createSoft(size, size, 1, IMAGE_B8G8R8A8);
  b.createSoft(size, size, 1, IMAGE_B8G8R8A8);
  double engine = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (Int y = 0; y < size; y++)
      for (Int x = 0; x < size; x++) {
        Color c = a.color(x, y);
        a.color(x, y, Color(Byte(c.r + 1), c.g, Byte(c.b ^ x), c.a));
      }
    benchmark::ClobberMemory();
    auto t1 = Clock::now();
    for (Int y = 0; y < size; y++) {
      Byte* row = b.data() + size_t(y) * b.pitch();
      for (Int x = 0; x < size; x++) {
        Byte* p = row + size_t(x) * 4; // blue, green, red, alpha
        p[2] = Byte(p[2] + 1);
        p[0] = Byte(p[0] ^ x);
      }
    }
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (std::memcmp(a.data(), b.data(), size_t(a.pitch2()))) state.SkipWithError("the loops disagree");
  state.counters["vs_bytes"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * Long(size) * size);
}
MV_BENCHMARK(BM_ImageColorLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
