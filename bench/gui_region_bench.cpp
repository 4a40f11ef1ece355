// BM_RegionFrame: one GUI frame (Gui.update() then Gui.draw() into the
// batcher) of a region holding 10,000 captioned buttons in a grid of 4
// columns, of which a view of about 11 rows shows, scrolled to the middle,
// on the Direct3D stand-in with its logs and reference programs off;
// against the same frame of a region holding only the buttons in view.
// Both frames must draw the same vertices (children outside the clip draw
// nothing, or the run fails). "vs_visible" is the full region's time over
// the visible-only one's (the goal: within 1.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file/data_path.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/region.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"

#include "bench_display.h"
#include "bench_util.h"
#include "gui_bench_data.h"

using namespace MV;

namespace gui_region_bench {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

constexpr Int Columns = 4, Rows = 2500, Items = Columns * Rows; // 10,000
constexpr Flt CellW = 60, CellH = 14;                           // pixels
constexpr Flt ViewRows = 10, FirstRow = 1250.5f;                // the view: from the middle of a row

// A region at the left of the screen, its content the grid, scrolled to
// FirstRow; with `all` false it holds only the buttons in view.
struct Scene {
  Region                               region;
  std::vector<std::unique_ptr<Button>> buttons;

  explicit Scene(bool all) {
    const Flt  px = 2 * D.h() / D.y();
    const Flt  bar = 0.05f, left = -D.w() + 10 * px, top = D.h() - 10 * px;
    const Rect r(left, top - ViewRows * CellH * px, left + Columns * CellW * px + bar, top);
    region.create(r);
    const Flt view_top = FirstRow * CellH * px, view_bottom = view_top + (ViewRows * CellH * px);
    for (Int i = 0; i < Items; i++) {
      const Int col = i % Columns, row = i / Columns;
      const Flt x = col * CellW * px, y = -row * CellH * px;
      const bool in_view = -y < view_bottom && -(y - CellH * px) > view_top;
      if (!all && !in_view) continue;
      char label[16];
      std::snprintf(label, sizeof(label), "Item %d", Int(i));
      buttons.push_back(std::make_unique<Button>());
      buttons.back()->create(Rect(x, y - CellH * px, x + CellW * px, y), Str(label));
      region += *buttons.back();
    }
    const Vec2 size(Columns * CellW * px, Rows * CellH * px);
    region.setSize(&size);
    region.slidebar[1].offset(view_top);
  }
  ~Scene() {
    buttons.clear();
    region.del();
  }
};

using Engine = MVBench::GuiBenchEngine;

// One frame of the scene alone on the desktop; its seconds. `vertices`
// gets what the frame drew.
double Frame(Scene& s, Long* vertices = nullptr) {
  Gui += s.region;
  VI.record(vertices != nullptr);
  VI.clearBatches();
  const auto t0 = std::chrono::steady_clock::now();
  Gui.update();
  Gui.draw();
  VI.end();
  DrawHeldNow(); // what the batcher holds back is drawn in the frame
  const auto t1 = std::chrono::steady_clock::now();
  if (vertices) {
    *vertices = 0;
    for (Int i = 0; i < VI.batches().elms(); i++) *vertices += VI.batches()[i].vtxs();
  }
  VI.record(false);
  Gui -= s.region;
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_RegionFrame(benchmark::State& state) {
  Engine engine;
  Scene  all(true), visible(false);
  Long   drawn_all = 0, drawn_visible = 0;
  Frame(all, &drawn_all), Frame(visible, &drawn_visible);
  if (drawn_all != drawn_visible || !drawn_visible) {
    state.SkipWithError("the full region drew what lies outside its view");
    return;
  }
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double a = Frame(all), b = Frame(visible);
    ours += a, theirs += b;
    state.SetIterationTime(a);
  }
  state.counters["vs_visible"] = theirs > 0 ? ours / theirs : 0;
  state.counters["visible_us"] = state.iterations() ? theirs * 1e6 / double(state.iterations()) : 0;
  state.counters["buttons_in_view"] = double(visible.buttons.size());
}
MV_BENCHMARK(BM_RegionFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace gui_region_bench
