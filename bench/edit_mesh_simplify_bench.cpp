// The model editor's main-thread frame in the Mesh mode on one part of
// 500,000 triangles (a plane grid with normals, selected), drawn in the
// four views with the engine's default material shader files on the
// Direct3D stand-in with its logs off: the simplification window's update
// followed by the four DrawModelEditorView calls.
// BM_SimplifyWorkerBusy reports "vs_closed": that frame with the window
// open (its worker simplifying a copy of the part again and again, each
// finished job taken over and the next one started by the frame, as the
// editor does) against the same frame with the window closed, in wall time
// per frame (goal: 1.2 or below); the closed frames are timed before and
// after the open ones. "cpu_vs_closed" is the same ratio in this thread's CPU time, and
// "jobs" the results taken over during the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "edit/asset/mesh_simplify.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/shell/main_menu.h"
#include "file/data_path.h"
#include "game_data_parts.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/cmenu.h"
#include "gui/gui_obj.h"
#include "mesh/default_shader.h"
#include "mesh/mesh.h"
#include "mvshdr/engine_shaders.h"
#include "platform/d3d9/d3d9_pipeline.h"

#include "bench_display.h"
#include "bench_util.h"
#include "model_editor_bench_scene.h"

namespace MeshSimplifyBench {
using namespace MV;
namespace D9 = Platform::D3D9;
using MVBench::ThreadSeconds;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 500 x 500 quads, two triangles each.
constexpr Int Side = 501;

void BM_SimplifyWorkerBusy(benchmark::State& state) {
  MVBench::BenchDisplay display{false, [] {
                                  VtxIndBuf::registerHooks();
                                  RendererHooksSet();
                                }};
  MVBench::ModelEditorShaders shaders("mv_bench_mesh_simplify");
  if (!shaders.ok) {
    state.SkipWithError(shaders.error.c_str());
    return;
  }
  Node<CMenuElm> menu;
  menu.New().create(u"ME View");
  Edit::MainMenu.create(menu);
  Renderer.type(RT_FORWARD);
  Edit::ModelEditor& me = Edit::ME;
  me.mesh.create(1);
  me.mesh.parts[0].base.createPlane(Side, Side, VTX_NRM);
  me.mesh.parts[0].setRender(true);
  me.mesh.setBox();
  me.selectedPart = 0;
  me.curMode = Edit::ModelEditor::MESH;
  MVBench::ModelEditorFourViews(Vec(0.5f, 0, 0.5f), -0.6f, 2);
  Edit::MeshSimplify& w = Edit::MeshSimplifyWin;
  w.create();
  const GuiPC gpc;
  Int jobs = 0;
  auto frame = [&](bool open) {
    if (open) {
      jobs += !w.thread.active(); // this frame takes a result over (after the first) and starts a job
      w.update(gpc);
    }
    // The display lock only around the drawing, as the program's frame holds
    // it: the worker takes it to make the result's buffers.
    D.lock.on();
    for (Int i = 0; i < 4; i++) Edit::DrawModelEditorView(me.view[i]);
    D.lock.off();
  };
  // The closed frames are timed before and after the open ones: closing
  // joins the worker, so the two cannot alternate frame by frame.
  double wall[2] = {}, cpu[2] = {};
  Int    count[2] = {};
  auto timed = [&](bool open) {
    const double c0 = ThreadSeconds(), t0 = WallSeconds();
    frame(open);
    const double t1 = WallSeconds(), c1 = ThreadSeconds();
    wall[open] += t1 - t0, cpu[open] += c1 - c0, count[open]++;
    return t1 - t0;
  };
  D.lock.off(); // held by the bench display since its creation
  constexpr Int Closed = 30;
  for (Int i = 0; i < Closed; i++) timed(false);
  w.show();
  for (auto _ : state) state.SetIterationTime(timed(true));
  w.hide();
  for (Int i = 0; i < Closed; i++) timed(false);
  D.lock.on();
  const double open = count[1] ? wall[1] / count[1] : 0, closed = count[0] ? wall[0] / count[0] : 0;
  const double open_cpu = count[1] ? cpu[1] / count[1] : 0, closed_cpu = count[0] ? cpu[0] / count[0] : 0;
  state.counters["vs_closed"] = closed > 0 ? open / closed : 0;
  state.counters["cpu_vs_closed"] = closed_cpu > 0 ? open_cpu / closed_cpu : 0;
  state.counters["jobs"] = jobs;
  state.counters["ms_closed"] = closed * 1e3;
  w.source.del(), w.result.del(), w.shown.del();
  w.del();
  me.mesh.del();
  me.selectedPart = -1;
  me.curMode = -1;
  Edit::MainMenu.del();
}
MV_BENCHMARK(BM_SimplifyWorkerBusy)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace MeshSimplifyBench
