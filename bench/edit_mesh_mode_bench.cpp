// The model editor's Mesh mode per frame on one part of 1,002,001 vertexes
// (a 1000 x 1000 grid with normals), seen whole by a perspective camera:
// - BM_HoverPick: the lit vertex under the mouse (Edit::NearestProjectedVtx,
//   back-faced vertexes allowed) against a plain loop projecting the same
//   vertexes with PosToScreen and keeping the nearest within the reach
//   (goal: ratio below 1.3); "facing_vs_plain" is the same pick counting
//   only vertexes that face the camera, over the plain loop;
// - BM_VertexDots: the views' vertex dots of that part ("ME View/Vertex" and
//   "Vertex Back-faced" ticked, Mesh mode) drawn through the batcher by
//   Edit::DrawModelEditorAids, against projecting the same vertexes and
//   filling each dot's four corners into a std::vector (goal: within 3, the
//   batcher's own measure).
// Each side is timed in this thread's CPU time, side by side per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "edit/asset/mesh_mode.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/shell/main_menu.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/cmenu.h"
#include "mesh/mesh.h"
#include "bench_display.h"
#include "bench_util.h"

namespace MeshModeBench {
using namespace MV;
using MVBench::ThreadSeconds;

constexpr Int Side = 1000;

struct Scene {
  MVBench::BenchDisplay display{false};
  Node<CMenuElm>        menus;
  Scene() {
    Edit::ModelEditor& me = Edit::ME;
    me.mesh.create(1);
    me.mesh.parts[0].base.createPlane(Side, Side, VTX_NRM);
    me.mesh.setBox();
    me.selectedPart = 0;
    me.curMode = Edit::ModelEditor::MESH;
    D.viewRect(null);
    Camera cam;
    cam.setSpherical(me.mesh.box.center(), 0, 0, 0, 2.5f);
    cam.set();
    Node<CMenuElm>& view = menus.New();
    view.create(u"ME View");
    for (CChar* t : {u"Vertex", u"Vertex Back-faced"}) (view += t).flag(CMENU_TOGGLE);
    Edit::MainMenu.create(menus);
    Edit::MainMenu(Str(u"ME View/Vertex"), true, true);
    Edit::MainMenu(Str(u"ME View/Vertex Back-faced"), true, true);
  }
  ~Scene() {
    Edit::MainMenu.del();
    Edit::ME.mesh.del();
    Edit::ME.selectedPart = -1;
    Edit::ME.curMode = -1;
  }
};

// The loop a user would write: every vertex projected, the nearest kept.
Int PlainNearest(const MeshBase& b, const Vec2& at, Flt range) {
  Int best = -1;
  Flt best_d2 = range * range;
  for (Int i = 0; i < b.vtxs(); i++) {
    Vec2 s;
    if (PosToScreen(b.vtx.pos(i), s)) {
      const Flt d2 = Dist2(s, at);
      if (d2 < best_d2) best = i, best_d2 = d2;
    }
  }
  return best;
}

void BM_HoverPick(benchmark::State& state) {
  Scene scene;
  const MeshPart& p = Edit::ME.mesh.parts[0];
  const Vec2      at = PosToScreen(p.base.vtx.pos(p.base.vtxs() / 2 + 3)) + Vec2(0.001f, 0);
  double ours = 0, facing = 0, plain = 0;
  Int    n = 0;
  for (auto _ : state) {
    // The plain loop first every other time, so that neither side gains by its place.
    double t_plain = 0;
    if (n & 1) {
      const double t0 = ThreadSeconds();
      benchmark::DoNotOptimize(PlainNearest(p.base, at, Edit::MeshHoverRange));
      t_plain = ThreadSeconds() - t0;
    }
    const double t0 = ThreadSeconds();
    benchmark::DoNotOptimize(Edit::NearestProjectedVtx(p, at, true, Edit::MeshHoverRange));
    const double t1 = ThreadSeconds();
    benchmark::DoNotOptimize(Edit::NearestProjectedVtx(p, at, false, Edit::MeshHoverRange));
    const double t2 = ThreadSeconds();
    if (!(n & 1)) {
      benchmark::DoNotOptimize(PlainNearest(p.base, at, Edit::MeshHoverRange));
      t_plain = ThreadSeconds() - t2;
    }
    ours += t1 - t0, facing += t2 - t1, plain += t_plain;
    n++;
    state.SetIterationTime(t1 - t0);
  }
  if (Edit::NearestProjectedVtx(p, at, true, Edit::MeshHoverRange) != PlainNearest(p.base, at, Edit::MeshHoverRange))
    state.SkipWithError("the picks differ");
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["facing_vs_plain"] = plain > 0 ? facing / plain : 0;
  state.SetItemsProcessed(state.iterations() * p.base.vtxs());
}
MV_BENCHMARK(BM_HoverPick)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_VertexDots(benchmark::State& state) {
  Scene scene;
  const MeshBase& b = Edit::ME.mesh.parts[0].base;
  std::vector<Vec2> vtx;
  double ours = 0, vectors = 0;
  for (auto _ : state) {
    VI.clearBatches();
    const double t0 = ThreadSeconds();
    Edit::DrawModelEditorAids();
    VI.end();
    const double t1 = ThreadSeconds();
    vtx.clear();
    constexpr Flt r = 0.007f;
    for (Int i = 0; i < b.vtxs(); i++) {
      Vec2 s;
      if (!PosToScreen(b.vtx.pos(i), s)) continue;
      vtx.push_back(Vec2(s.x - r, s.y + r));
      vtx.push_back(Vec2(s.x + r, s.y + r));
      vtx.push_back(Vec2(s.x - r, s.y - r));
      vtx.push_back(Vec2(s.x + r, s.y - r));
    }
    benchmark::DoNotOptimize(vtx.data());
    const double t2 = ThreadSeconds();
    ours += t1 - t0, vectors += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  VI.clearBatches();
  state.counters["vs_vector"] = vectors > 0 ? ours / vectors : 0;
  state.SetItemsProcessed(state.iterations() * b.vtxs());
}
MV_BENCHMARK(BM_VertexDots)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace MeshModeBench
