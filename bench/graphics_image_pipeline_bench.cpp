// The image pipeline against the libraries a user would otherwise call.
// Each benchmark times the engine's side (its reported time) and the
// reference on the same data in the same iteration; the counter is the
// engine's time over the reference's.
//
// BM_ImageResize2x/<filter>: resize of a 1024 x 1024 "R8G8B8A8" image to
//   2048 x 2048, linear (1) or cubic (2), against stb_image_resize (triangle
//   or Catmull-Rom, clamped edges, linear colour space, alpha as a plain
//   channel). "vs_stb" (goal: within 2).
// BM_ImageCopyPixelsRgb: ImageCopyPixels of a 4096 x 4096 "R8G8B8" image into
//   "B8G8R8A8" against pixman's SRC composite from b8g8r8 to a8r8g8b8.
//   "vs_pixman" (goal: within 1.5); the outputs are checked equal.
// BM_ImageUpdateMipMaps: updateMipMaps(true, false) of a 4096 x 4096
//   "B8G8R8A8" texture against a plain 2 x 2 box loop over the same chain in
//   memory. "vs_box" (goal: within 3); "read_lock_share" is the part of the
//   engine's time a read-only lock of level 0 takes (the stand-in, as a
//   driver, hands out the managed level in place).
// BM_ImageEtc1Encode/<perceptual>: CompressETC1 quality 0 of a 1024 x 1024
//   image against etc1_encode_image (the Android ETC1 library). "vs_libetc1"
//   (goal: at most 1) and "psnr_minus_libetc1" in dB (goal: at least -0.5).
// BM_ImageEtc1EncodeSlow/<quality>: qualities 1 and 2 on a 64 x 64 image,
//   perceptual; items are blocks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include <etc1.h>
#include <pixman.h>
#include <stb_image_resize.h>

#include "graphics/image.h"
#include "graphics/image_codec.h"
#include "graphics/image_edit.h"

#include "bench_display.h"
#include "bench_util.h"

using namespace MV;

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A photograph-like test image: smooth gradients with some texture.
Color PipelinePixel(Int x, Int y) {
  return Color(Byte((x * 3 + y) >> 4), Byte((y * 5) >> 5 ^ (x >> 6)), Byte(((x ^ y) & 63) + (x >> 4)),
               Byte(255 - ((x + y) >> 5)));
}

void Source(Image& image, IMAGE_TYPE type, Int size) {
  image.createSoft(size, size, 1, type);
  for (Int y = 0; y < size; y++)
    for (Int x = 0; x < size; x++) image.color(x, y, PipelinePixel(x, y));
}

void BM_ImageResize2x(benchmark::State& state) {
  const FILTER_TYPE filter = FILTER_TYPE(state.range(0));
  const Int         size = 1024, big = 2048;
  Image             src, work;
  Source(src, IMAGE_R8G8B8A8, size);
  std::vector<Byte> theirs(size_t(big) * big * 4);
  double            engine = 0, reference = 0;
  for (auto _ : state) {
    src.copyTry(work); // not timed: resize works in place
    auto t0 = Clock::now();
    work.resize(big, big, filter, false);
    auto t1 = Clock::now();
    stbir_resize_uint8_generic(src.data(), size, size, 0, theirs.data(), big, big, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
                               STBIR_EDGE_CLAMP, filter == FILTER_CUBIC ? STBIR_FILTER_CATMULLROM : STBIR_FILTER_TRIANGLE,
                               STBIR_COLORSPACE_LINEAR, nullptr);
    auto t2 = Clock::now();
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  // The two agree within a few levels (both sample pixel centres).
  Int worst = 0;
  for (Int y = 0; y < big; y += 97)
    for (Int x = 0; x < big; x += 89) {
      const Color c = work.color(x, y);
      const Byte* t = &theirs[(size_t(y) * big + x) * 4];
      worst = std::max({worst, std::abs(c.r - t[0]), std::abs(c.g - t[1]), std::abs(c.b - t[2]), std::abs(c.a - t[3])});
    }
  state.counters["max_difference"] = worst;
  state.counters["vs_stb"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * Long(big) * big);
}
MV_BENCHMARK(BM_ImageResize2x)->Arg(FILTER_LINEAR)->Arg(FILTER_CUBIC)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImageCopyPixelsRgb(benchmark::State& state) {
  const Int size = 4096;
  Image     src, dest;
  Source(src, IMAGE_R8G8B8, size);
  dest.createSoft(size, size, 1, IMAGE_B8G8R8A8);
  std::vector<UInt> theirs(size_t(size) * size);
  pixman_image_t* ps = pixman_image_create_bits(PIXMAN_b8g8r8, size, size, reinterpret_cast<uint32_t*>(src.data()),
                                                Int(src.pitch()));
  pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, theirs.data(), size * 4);
  double engine = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ImageCopyPixels(src, dest, FILTER_NONE);
    auto t1 = Clock::now();
    pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, size, size);
    auto t2 = Clock::now();
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  pixman_image_unref(ps);
  pixman_image_unref(pd);
  if (std::memcmp(dest.data(), theirs.data(), theirs.size() * 4)) state.SkipWithError("the pixels differ from pixman's");
  state.counters["vs_pixman"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * Long(size) * size);
}
MV_BENCHMARK(BM_ImageCopyPixelsRgb)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference: each level from the one above by a 2 x 2 box in memory.
void BoxChain(std::vector<std::vector<Byte>>& levels, Int size) {
  for (size_t m = 1; m < levels.size(); m++) {
    const Int   w = size >> m, up = w * 2;
    const Byte* s = levels[m - 1].data();
    Byte*       d = levels[m].data();
    for (Int y = 0; y < w; y++)
      for (Int x = 0; x < w; x++)
        for (Int c = 0; c < 4; c++) {
          const Byte* p = s + (size_t(2 * y) * up + 2 * x) * 4 + c;
          d[(size_t(y) * w + x) * 4 + c] = Byte((p[0] + p[4] + p[up * 4] + p[up * 4 + 4] + 2) >> 2);
        }
  }
}

void BM_ImageUpdateMipMaps(benchmark::State& state) {
  MVBench::BenchDisplay display(false); // device textures: the call log off
  const Int       size = 4096;
  Image           t, src;
  Source(src, IMAGE_B8G8R8A8, size);
  if (!src.copyTry(t, -1, -1, -1, -1, IMAGE_TEXTURE, 0)) {
    state.SkipWithError("no texture");
    return;
  }
  std::vector<std::vector<Byte>> levels(size_t(t.mipMaps()));
  for (size_t m = 0; m < levels.size(); m++) levels[m].resize(size_t(size >> m) * (size >> m) * 4);
  std::memcpy(levels[0].data(), src.data(), levels[0].size());
  double engine = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    t.updateMipMaps(true, false);
    auto t1 = Clock::now();
    BoxChain(levels, size);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(levels.back().data());
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  // The share of the engine's time a read-only lock of level 0 takes: none
  // to speak of, the stand-in handing out the managed level in place.
  auto l0 = Clock::now();
  t.lock(LOCK_READ);
  t.unlock();
  auto l1 = Clock::now();
  state.counters["read_lock_share"] = engine > 0 ? Seconds(l0, l1) * double(state.iterations()) / engine : 0;
  state.counters["vs_box"] = reference > 0 ? engine / reference : 0;
  state.SetItemsProcessed(state.iterations() * Long(size) * size);
}
MV_BENCHMARK(BM_ImageUpdateMipMaps)->UseManualTime()->Unit(benchmark::kMillisecond);

// PSNR of an ETC1 image's pixels against the RGB source.
double Psnr(const Image& etc, const std::vector<Byte>& rgb, Int size) {
  Image out;
  if (!DecompressETC1(etc, out)) return 0;
  double sum = 0;
  for (Int y = 0; y < size; y++)
    for (Int x = 0; x < size; x++) {
      const Byte* o = out.data() + size_t(y) * out.pitch() + size_t(x) * 3;
      const Byte* s = &rgb[(size_t(y) * size + x) * 3];
      for (Int c = 0; c < 3; c++) sum += double(o[c] - s[c]) * (o[c] - s[c]);
    }
  const double mse = sum / (double(size) * size * 3);
  return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

void BM_ImageEtc1Encode(benchmark::State& state) {
  const Bool perceptual = state.range(0) != 0;
  const Int  size = 1024;
  Image      src, etc, theirs;
  Source(src, IMAGE_R8G8B8, size);
  std::vector<Byte> rgb(size_t(size) * size * 3);
  for (Int y = 0; y < size; y++) std::memcpy(&rgb[size_t(y) * size * 3], src.data() + size_t(y) * src.pitch(), size_t(size) * 3);
  etc.createSoft(size, size, 1, IMAGE_ETC1);
  theirs.createSoft(size, size, 1, IMAGE_ETC1);
  double engine = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    CompressETC1(src, etc, 0, perceptual);
    auto t1 = Clock::now();
    etc1_encode_image(rgb.data(), size, size, 3, size * 3, theirs.data());
    auto t2 = Clock::now();
    engine += Seconds(t0, t1);
    reference += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["vs_libetc1"] = reference > 0 ? engine / reference : 0;
  state.counters["psnr"] = Psnr(etc, rgb, size);
  state.counters["psnr_minus_libetc1"] = Psnr(etc, rgb, size) - Psnr(theirs, rgb, size);
  state.SetItemsProcessed(state.iterations() * Long(size / 4) * (size / 4));
}
MV_BENCHMARK(BM_ImageEtc1Encode)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImageEtc1EncodeSlow(benchmark::State& state) {
  const Int size = 64;
  Image     src, etc;
  Source(src, IMAGE_R8G8B8, size);
  etc.createSoft(size, size, 1, IMAGE_ETC1);
  for (auto _ : state) CompressETC1(src, etc, Int(state.range(0)), true);
  state.SetItemsProcessed(state.iterations() * Long(size / 4) * (size / 4));
}
MV_BENCHMARK(BM_ImageEtc1EncodeSlow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
