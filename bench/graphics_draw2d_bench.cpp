// 2D image drawing and the stand-in's reference rasteriser.
//
// BM_ImageDraw: 100000 Image::draw calls (colour and added colour) of an
// 8 x 8 image through VI with the Main shader's DrawTexC, on the Direct3D
// stand-in with its call log, draw log and reference programs off, against
// filling the same strips of four vertices into a std::vector. "vs_vector"
// is the draws' time over the vector's (the goal: within 3); "vs_vector_cpu"
// the same from the thread's processor time, which other work on a busy
// machine does not inflate. Consecutive
// draws of one image in one colour join into one device draw; the draw held
// at the end is made inside the timing.
//
// BM_RefDrawTexC: one DrawTexC quad of a 1920 x 1080 texture with linear
// sampling over a 1920 x 1080 render target, against a plain bilinear blit
// loop doing the same sampling and colour multiply-add on 32-bit pixels.
// "vs_blit" is the rasteriser's time over the loop's (the goal: within 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/app.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_file.h"
#include "graphics/vtx_ind_buf.h"
#include "mvshdr/engine_shaders.h"
#include "mvshdr/shader_text.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/win32/api_log.h"

#include "bench_display.h"
#include "bench_util.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

struct Draw2DBenchDisplay {
  // The batcher's buffers and the renderer's hooks are registered before the
  // display is made, as start-up does.
  MVBench::BenchDisplay display{true, [] {
                                  VtxIndBuf::registerHooks();
                                  RendererHooksSet();
                                }};
  Draw2DBenchDisplay() {
    PW::SetLogging(false);
    D9::Harness::SetDrawLogging(false);
    const std::vector<Byte>& bytes = MainBytes();
    File                     f(bytes.data(), UInt(bytes.size()));
    MainShader.load(f);
    D.coordsUpdate();
  }
  ~Draw2DBenchDisplay() {
    D9::Harness::SetReferencePrograms(true);
    D9::Harness::SetDrawLogging(true);
    PW::SetLogging(true);
    MainShader.del();
  }

  // The tool's complete Main shader: "DrawTex" and "DrawTexC" with "Coords"
  // at vertex register 0 and "Color" at pixel registers 0 and 1.
  static const std::vector<Byte>& MainBytes() {
    static std::vector<Byte> bytes;
    if (!bytes.empty()) return bytes;
    ShaderFile  file;
    std::string error;
    if (!ShaderTextRead(EngineMainText(), file, error)) return bytes;
    File out;
    out.writeMem();
    file.save(out);
    bytes.resize(size_t(out.size()));
    out.pos(0);
    out.get(bytes.data(), Int(bytes.size()));
    return bytes;
  }
};

void BM_ImageDraw(benchmark::State& state) {
  Draw2DBenchDisplay display;
  D9::Harness::SetReferencePrograms(false);
  Image img;
  img.create2DTry(8, 8, IMAGE_B8G8R8A8);
  const Int draws = 100000;
  double    batcher = 0, vectors = 0, batcher_cpu = 0, vectors_cpu = 0;
  auto      cpu = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  std::vector<Vtx2DTex> vtx;
  for (auto _ : state) {
    const double c0 = cpu();
    auto t0 = std::chrono::steady_clock::now();
    for (Int i = 0; i < draws; i++) {
      Flt x = Flt(i % 100) * 0.01f, y = Flt(i / 100) * 0.001f;
      img.draw(Color(255, 255, 255, 255), Color(0, 0, 0, 0), Rect(x, y, x + 0.01f, y + 0.001f));
    }
    DrawHeldNow(); // the last run the batcher holds back is drawn inside the timing
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = cpu();
    vtx.clear();
    Vec2 t = img.texRatio();
    for (Int i = 0; i < draws; i++) {
      Flt x = Flt(i % 100) * 0.01f, y = Flt(i / 100) * 0.001f;
      vtx.push_back(Vtx2DTex{Vec2(x, y + 0.001f), Vec2(0, 0)});
      vtx.push_back(Vtx2DTex{Vec2(x + 0.01f, y + 0.001f), Vec2(t.x, 0)});
      vtx.push_back(Vtx2DTex{Vec2(x, y), Vec2(0, t.y)});
      vtx.push_back(Vtx2DTex{Vec2(x + 0.01f, y), Vec2(t.x, t.y)});
    }
    benchmark::DoNotOptimize(vtx.data());
    auto t2 = std::chrono::steady_clock::now();
    const double c2 = cpu();
    batcher_cpu += c1 - c0;
    vectors_cpu += c2 - c1;
    batcher += std::chrono::duration<double>(t1 - t0).count();
    vectors += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  img.del();
  state.counters["vs_vector"] = vectors > 0 ? batcher / vectors : 0;
  state.counters["vs_vector_cpu"] = vectors_cpu > 0 ? batcher_cpu / vectors_cpu : 0;
  state.SetItemsProcessed(state.iterations() * draws);
}
MV_BENCHMARK(BM_ImageDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

// The loop a user would write: bilinear at pixel centres, times c0 plus c1.
void BlitBilinear(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, const float c0[4],
                  const float c1[4]) {
  for (int y = 0; y < dh; y++) {
    float sy = (float(y) + 0.5f) * float(sh) / float(dh) - 0.5f;
    int   y0 = int(std::floor(sy));
    float fy = sy - float(y0);
    int   ya = y0 < 0 ? 0 : y0, yb = y0 + 1 >= sh ? sh - 1 : y0 + 1;
    for (int x = 0; x < dw; x++) {
      float sx = (float(x) + 0.5f) * float(sw) / float(dw) - 0.5f;
      int   x0 = int(std::floor(sx));
      float fx = sx - float(x0);
      int   xa = x0 < 0 ? 0 : x0, xb = x0 + 1 >= sw ? sw - 1 : x0 + 1;
      uint32_t p[4] = {src[ya * sw + xa], src[ya * sw + xb], src[yb * sw + xa], src[yb * sw + xb]};
      uint32_t out = 0;
      for (int c = 0; c < 4; c++) {
        int   shift = c == 3 ? 24 : 16 - 8 * c;
        float a = float((p[0] >> shift) & 255), b = float((p[1] >> shift) & 255), d = float((p[2] >> shift) & 255),
              e = float((p[3] >> shift) & 255);
        float v = ((a + (b - a) * fx) * (1 - fy) + (d + (e - d) * fx) * fy) / 255 * c0[c] + c1[c];
        v = v < 0 ? 0 : v > 1 ? 1 : v;
        out |= uint32_t(v * 255 + 0.5f) << shift;
      }
      dst[y * dw + x] = out;
    }
  }
}

void BM_RefDrawTexC(benchmark::State& state) {
  Draw2DBenchDisplay display;
  const Int W = 1920, H = 1080;
  Image     src, target;
  src.create2DTry(W, H, IMAGE_B8G8R8A8);
  target.createTry(W, H, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1, false);
  std::vector<uint32_t> plain(size_t(W) * H), out(size_t(W) * H);
  if (src.lock(LOCK_WRITE)) {
    for (Int y = 0; y < H; y++)
      for (Int x = 0; x < W; x++) {
        Color c(Byte(x), Byte(y), Byte(x + y), 255);
        src.color(x, y, c);
        plain[size_t(y) * W + x] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      }
    src.unlock();
  }
  Renderer.set(&target, nullptr, true);
  D.texFilter(1);
  D.samplersDefault();
  D.alpha(ALPHA_OFF);
  const float c0[4] = {1, 0.5f, 1, 1}, c1[4] = {0, 0.1f, 0, 0};
  double raster = 0, blit = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    src.draw(Color(255, 128, 255, 255), Color(0, 26, 0, 0), Rect(-D.w(), -D.h(), D.w(), D.h()));
    auto t1 = std::chrono::steady_clock::now();
    BlitBilinear(plain.data(), W, H, out.data(), W, H, c0, c1);
    benchmark::DoNotOptimize(out.data());
    auto t2 = std::chrono::steady_clock::now();
    raster += std::chrono::duration<double>(t1 - t0).count();
    blit += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  Renderer.set(&Renderer.backBuffer, &Renderer.dsMain, true);
  src.del();
  target.del();
  state.counters["vs_blit"] = blit > 0 ? raster / blit : 0;
  state.SetItemsProcessed(state.iterations() * W * H);
}
MV_BENCHMARK(BM_RefDrawTexC)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
