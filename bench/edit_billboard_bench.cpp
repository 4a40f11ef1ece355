// BM_BillboardNormals: a billboard level's normal atlas of 2048 x 1024 (two
// 1024-pixel views) - each view's captured normal target encoded into its
// cell, then the one dilation pass over the atlas - against one plain loop
// over the same pixels, each captured pixel copied into its atlas pixel
// ("vs_loop", goal <= 2). The captured view is background around an
// ellipse of normals facing the camera, as a model's view is.
#include <benchmark/benchmark.h>

#include <cmath>

#include "edit/asset/billboard_atlas.h"
#include "graphics/image.h"

#include "bench_util.h"

namespace edit_billboard_bench {
using namespace MV;
using MVBench::ThreadSeconds;

constexpr Int View = 1024;

// Background grey outside an ellipse; inside, normals spread over the hemisphere.
void CapturedView(Image& view) {
  view.createTry(View, View, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false);
  for (Int y = 0; y < View; y++)
    for (Int x = 0; x < View; x++) {
      const Flt u = (x - View / 2) / (View * 0.35f), v = (y - View / 2) / (View * 0.45f);
      const Flt d = u * u + v * v;
      if (d >= 1) {
        view.color(x, y, Color(128, 128, 128, 0));
        continue;
      }
      const Flt z = std::sqrt(1 - d);
      view.color(x, y, Color(Byte((u * 0.5f + 0.5f) * 255), Byte((v * 0.5f + 0.5f) * 255), Byte((z * 0.5f + 0.5f) * 255),
                             Byte(x & 0xFF)));
    }
}

void BM_BillboardNormals(benchmark::State& state) {
  Image view, atlas, plain;
  CapturedView(view);
  atlas.createTry(2 * View, View, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false);
  plain.createTry(2 * View, View, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false);
  Edit::BillboardNormal(Color(0, 0, 200, 0)); // the encoding's table made before timing
  double rules = 0, loop = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    for (Int k = 0; k < 2; k++) Edit::BillboardNormalsToAtlas(view, 0, atlas, Edit::BillboardCell(k, View), View);
    Edit::DilateBillboardNormals(atlas);
    double t1 = ThreadSeconds();
    for (Int k = 0; k < 2; k++)
      for (Int y = 0; y < View; y++)
        for (Int x = 0; x < View; x++) plain.color(k * View + x, y, view.color(x, y));
    double t2 = ThreadSeconds();
    rules += t1 - t0, loop += t2 - t1;
    benchmark::DoNotOptimize(atlas.data());
    benchmark::DoNotOptimize(plain.data());
  }
  if (atlas.color(View / 2, View / 2).b != 255 || atlas.color(1, 1) != Color(0, 128, 0, 128))
    state.SkipWithError("unexpected atlas");
  state.counters["atlas_ms"] = benchmark::Counter(rules / Dbl(state.iterations()) * 1e3);
  state.counters["vs_loop"] = benchmark::Counter(loop > 0 ? rules / loop : 0);
}
BENCHMARK(BM_BillboardNormals)->Unit(benchmark::kMillisecond);
} // namespace edit_billboard_bench
