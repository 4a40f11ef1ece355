// BM_ParticlesFromGui: the particles editor's fromGui - every row of its
// three windows, the source and eight colour rows written into the model
// editor's particles - which the Particle mode runs each frame. Reported as
// a time per call, with "vs_update": its time over one Particles::update of
// the same 50-particle set (the step the mode runs right after it).
#include <benchmark/benchmark.h>

#include "base/time.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/particles_editor.h"
#include "graphics/particles.h"

#include "bench_util.h"
#include "gui_bench_data.h"

namespace edit_particles_bench {
using namespace MV;
using MVBench::ThreadSeconds;

void BM_ParticlesFromGui(benchmark::State& state) {
  MVBench::GuiBenchEngine engine;
  Edit::PE.create();
  Particles& p = Edit::ME.particles;
  Particles::Color2 colors[8];
  for (Int i = 0; i < 8; i++) colors[i].begin = colors[i].end = Color(Byte(i * 30), 100, 200, 255);
  p.colorTable(colors, 8);
  Edit::PE.toGui(p);
  double gui = 0, step = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    Edit::PE.fromGui(p);
    double t1 = ThreadSeconds();
    p.update();
    double t2 = ThreadSeconds();
    gui += t1 - t0, step += t2 - t1;
    benchmark::DoNotOptimize(p.color_table.elms());
  }
  if (Edit::PE.color_rows.elms() != 8 || p.color_table.elms() != 8) state.SkipWithError("colour rows lost");
  state.counters["fromGui_us"] = benchmark::Counter(gui / Dbl(state.iterations()) * 1e6);
  state.counters["vs_update"] = benchmark::Counter(step > 0 ? gui / step : 0);
  Edit::PE.color_rows.clear();
  Edit::PE.props.clear();
  Edit::PE.image_props.clear();
  Edit::PE.life_props.clear();
  p.del();
}
BENCHMARK(BM_ParticlesFromGui)->Unit(benchmark::kMicrosecond);
} // namespace edit_particles_bench
