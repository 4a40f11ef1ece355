// BM_DrawLaser: DrawLaser of a 10^4-point helix (positions and normals)
// through VI on the Direct3D stand-in with its call log, draw log and
// reference programs off, against a plain loop that builds the same tube
// (the same carried frame, 18 vertices a segment plus the two caps) into a
// std::vector. "vs_vector" is DrawLaser's time over the loop's (the goal:
// within 1.5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "main_shader_bench_display.h"
#include "bench_util.h"
#include "file/file.h"
#include "graphics/laser.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_file.h"
#include "graphics/vtx_ind_buf.h"
#include "math/matrix.h"
#include "math/plane.h"
#include "mvshdr/engine_shaders.h"
#include "mvshdr/shader_text.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/win32/api_log.h"

using namespace MV;

namespace {

// The loop a user would write: a frame carried along the path, a ring of
// three vertices per point, two triangles per side between rings, a cap at
// each end.
void TubeLoop(const std::vector<Vec>& p, Flt radius, std::vector<Vtx3DPosNrm>& out) {
  static const Flt cs[3][2] = {{1, 0}, {-0.5f, 0.8660254f}, {-0.5f, -0.8660254f}};
  const Int n = Int(p.size());
  out.clear();
  Vec z = !(p[1] - p[0]), y = PerpN(z), x = Cross(y, z);
  Vtx3DPosNrm a[3], b[3];
  auto ring = [&](Vtx3DPosNrm* r, const Vec& at) {
    for (Int k = 0; k < 3; k++) {
      r[k].nrm = x * cs[k][0] + y * cs[k][1];
      r[k].pos = at + r[k].nrm * radius;
    }
  };
  ring(a, p[0]);
  for (Vtx3DPosNrm& v : a) v.nrm = !(v.nrm - z);
  out.push_back(a[0]), out.push_back(a[2]), out.push_back(a[1]);
  for (Int i = 1; i < n; i++) {
    if (i < n - 1) {
      z = !(p[i + 1] - p[i]);
      y = !PointOnPlane(y, z);
      x = Cross(y, z);
    }
    ring(b, p[i]);
    if (i == n - 1)
      for (Vtx3DPosNrm& v : b) v.nrm = !(v.nrm + z);
    for (Int k = 0; k < 3; k++) {
      const Int m = (k + 1) % 3;
      out.push_back(a[k]), out.push_back(a[m]), out.push_back(b[k]);
      out.push_back(a[m]), out.push_back(b[m]), out.push_back(b[k]);
    }
    for (Int k = 0; k < 3; k++) a[k] = b[k];
  }
  out.push_back(a[0]), out.push_back(a[1]), out.push_back(a[2]);
}

void BM_DrawLaser(benchmark::State& state) {
  MVBench::MainShaderBenchDisplay display;
  std::vector<Vec> path(10000);
  for (size_t i = 0; i < path.size(); i++) {
    const Flt t = Flt(i) * 0.05f;
    path[i] = Vec(std::cos(t), Flt(i) * 0.001f, 5 + std::sin(t));
  }
  std::vector<Vtx3DPosNrm> vtx;
  vtx.reserve(path.size() * 18 + 6);
  double laser = 0, loop = 0;
  for (auto _ : state) {
    const double t0 = MVBench::ThreadSeconds();
    DrawLaser(Color(64, 96, 176, 255), Color(255, 255, 255, 255), 5, 0.01f, false, path.data(), Int(path.size()));
    const double t1 = MVBench::ThreadSeconds();
    TubeLoop(path, 0.01f, vtx);
    benchmark::DoNotOptimize(vtx.data());
    const double t2 = MVBench::ThreadSeconds();
    laser += t1 - t0;
    loop += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  state.counters["vs_vector"] = loop > 0 ? laser / loop : 0;
  state.SetItemsProcessed(state.iterations() * Int(path.size()));
}
MV_BENCHMARK(BM_DrawLaser)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
