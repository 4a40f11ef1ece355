// The device-state cache and the screen conversions.
//
// BM_DisplayStateRedundant: 10^6 setter calls of the device-state cache that
// ask for what is already set, against the same number of direct calls of
// the device (the Direct3D stand-in, its call log off). "direct_vs_cached"
// is the direct calls' time over the cached ones' (the goal: at least 10);
// "device_calls" counts the device calls the cached loop made (the goal: 0).
//
// BM_DisplayConversions: screen to pixel and pixel to screen for 4096 points
// through the display, against the same arithmetic written by hand.
// "vs_hand" is the display's time over the hand-written one's (the goal:
// within 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "base/app.h"
#include "graphics/display.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

#include "bench_display.h"
#include "bench_util.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

constexpr Int kCalls = 1000000;

using MVBench::BenchDisplay;

void BM_DisplayStateRedundant(benchmark::State& state) {
  BenchDisplay display;
  D.depth(true);
  D.alpha(ALPHA_ADD);
  D.cull(true);
  D.stencil(STENCIL_BIT6_SET);
  D.stencilRef(0x40);
  D.colWrite(0xF, 0);
  D9::IDirect3DDevice9* device = D3D;
  double cached = 0, direct = 0;
  size_t device_calls = 0;
  for (auto _ : state) {
    PW::SetLogging(true);
    PW::Log().clear();
    auto t0 = std::chrono::steady_clock::now();
    for (Int i = 0; i < kCalls / 4; i++) {
      D.depth(true);
      D.alpha(ALPHA_ADD);
      D.cull(true);
      D.stencil(STENCIL_BIT6_SET);
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    device_calls += PW::Log().records().size();
    PW::SetLogging(false);
    auto t2 = std::chrono::steady_clock::now();
    for (Int i = 0; i < kCalls / 4; i++) {
      device->SetRenderState(D9::D3DRS_ZENABLE, D9::D3DZB_TRUE);
      device->SetRenderState(D9::D3DRS_ALPHABLENDENABLE, 1);
      device->SetRenderState(D9::D3DRS_CULLMODE, D9::D3DCULL_CCW);
      device->SetRenderState(D9::D3DRS_STENCILENABLE, 1);
      benchmark::ClobberMemory();
    }
    auto t3 = std::chrono::steady_clock::now();
    cached += std::chrono::duration<double>(t1 - t0).count();
    direct += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  PW::SetLogging(true);
  state.counters["direct_vs_cached"] = cached > 0 ? direct / cached : 0;
  state.counters["device_calls"] = double(device_calls);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
MV_BENCHMARK(BM_DisplayStateRedundant)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DisplayConversions(benchmark::State& state) {
  BenchDisplay display;
  std::vector<Vec2> points;
  for (Int i = 0; i < 4096; i++) points.emplace_back(Flt(i % 97) / 40 - 1.2f, Flt(i % 61) / 31 - 0.95f);
  // What a user would write, from copies of the display's numbers.
  const Flt w = D.w(), h = D.h(), x = Flt(D.x()), y = Flt(D.y());
  double engine = 0, hand = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Flt sum = 0;
    for (const Vec2& p : points) {
      VecI2 px = D.screenToPixel(p);
      Vec2  back = D.pixelToScreen(px);
      sum += Flt(px.x + px.y) + back.x + back.y;
    }
    benchmark::DoNotOptimize(sum);
    auto t1 = std::chrono::steady_clock::now();
    Flt sum2 = 0;
    for (const Vec2& p : points) {
      int px = int(std::floor((p.x + w) * x / (2 * w))), py = int(std::floor((h - p.y) * y / (2 * h)));
      Flt bx = 2 * w * Flt(px) / x - w, by = h - 2 * h * Flt(py) / y;
      sum2 += Flt(px + py) + bx + by;
    }
    benchmark::DoNotOptimize(sum2);
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    hand += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_hand"] = hand > 0 ? engine / hand : 0;
  state.SetItemsProcessed(state.iterations() * Int(points.size()));
}
MV_BENCHMARK(BM_DisplayConversions)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
