// The renderer's frame on the Direct3D stand-in.
//
// BM_RendererFrame: one neutral forward frame (every effect neutral, no
// multi- or super-sampling) of an empty scene, with the stand-in's call log
// and draw log off, against a bare device loop of one clear and one
// present, both timed by this thread's CPU clock. "us_per_frame" is the
// frame's CPU time in microseconds (the budget: under 200),
// "vs_clear_present" its time over the bare loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "graphics/display.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/win32/api_log.h"

#include "bench_display.h"
#include "bench_util.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

void EmptyScene() {}

// This thread's CPU time: the budget is of CPU, and the machine may be shared.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_RendererFrame(benchmark::State& state) {
  MVBench::BenchDisplay display{false, [] {
                                  VtxIndBuf::registerHooks();
                                  RendererHooksSet();
                                }};
  D9::Harness::SetDrawLogging(false);
  D.bloomScale(0).bloomOriginal(1).bloomContrast(1);
  Renderer.type(RT_FORWARD);
  const Int frames = 1000;
  double    frame = 0, bare = 0;
  for (auto _ : state) {
    double c0 = CpuSeconds();
    for (Int i = 0; i < frames; i++) Renderer(EmptyScene);
    double c1 = CpuSeconds();
    for (Int i = 0; i < frames; i++) {
      D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET | D9::D3DCLEAR_ZBUFFER, 0, 1, 0);
      D3D->Present(nullptr, nullptr, nullptr, nullptr);
    }
    double c2 = CpuSeconds();
    frame += c1 - c0;
    bare += c2 - c1;
    state.SetIterationTime(c1 - c0);
  }
  D9::Harness::SetDrawLogging(true);
  state.counters["us_per_frame"] = state.iterations() ? frame * 1e6 / (double(state.iterations()) * frames) : 0;
  state.counters["vs_clear_present"] = bare > 0 ? frame / bare : 0;
  state.SetItemsProcessed(state.iterations() * frames);
}
MV_BENCHMARK(BM_RendererFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
