// The model editor's undo snapshot and mesh save on a three-level mesh of
// 1M triangles (level 0; 250k and 62k below), editable and render data:
// - BM_UndoSetVsMeshCopy: MEUndo.set() against the Mesh::create copy alone
//   (goal: ratio below 1.1; the other four elements are small);
// - BM_UndoBigVsSmall: undo on it against undo on a 1,000-triangle mesh
//   (goal: below 2, an exchange copies nothing), the small one in one part
//   or in the big one's parts and levels;
// - BM_SaveMeshReplaceVsDirect: saveMesh (copy, finalize, a temporary file
//   renamed over the old one) against the same copy finalized and written
//   straight to the file with Mesh::save (goal: below 1.1).
// Each side is timed in this thread's CPU time, side by side per iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/shell/element_files.h"
#include "graphics/display.h"
#include "mesh/mesh.h"
#include "platform/utf.h"
#include "bench_display.h"
#include "bench_util.h"

namespace ModelUndoBench {
using namespace MV;
using MVBench::ThreadSeconds;

// A level of about `tris` triangles (a grid of quads) in `parts` parts.
void Level(MeshLod& lod, Int tris, Int parts) {
  lod.create(parts);
  const Int side = Int(Sqrt(Flt(tris / 2 / parts))) + 1;
  for (Int i = 0; i < parts; i++) {
    MeshBase& b = lod.parts[i].base;
    b.createPlane(side, side, VTX_NRM | VTX_TEX0);
    b.transform(Matrix(Vec(Flt(i), 0, 0)));
  }
}

// The model editor's mesh: 1M triangles in level 0, then two levels below.
void BigMesh(Mesh& m) {
  Level(m, 1000000, 4);
  Level(m.newLod(), 250000, 2);
  Level(m.newLod(), 62500, 1);
  m.setRender();
  m.setBox();
}
// 1,000 triangles: one part, or in the big mesh's parts and levels.
void SmallMesh(Mesh& m, Bool same_parts) {
  if (same_parts) {
    Level(m, 600, 4);
    Level(m.newLod(), 300, 2);
    Level(m.newLod(), 100, 1);
  } else {
    Level(m, 1000, 1);
  }
  m.setRender();
  m.setBox();
}

// No shader files here: the technique choice answers none.
struct Display {
  MVBench::BenchDisplay display{false};
  Display() {
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
  }
  ~Display() {
    Edit::MEUndo.del();
    Edit::ME.mesh.del();
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
  }
};

void BM_UndoSetVsMeshCopy(benchmark::State& state) {
  Display display;
  BigMesh(Edit::ME.mesh);
  double ours = 0, copy = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    Edit::MEUndo.set();
    ours += ThreadSeconds() - t0;
    Edit::MEUndo.del();
    Mesh m;
    t0 = ThreadSeconds();
    m.create(Edit::ME.mesh, ~0u);
    copy += ThreadSeconds() - t0;
    benchmark::DoNotOptimize(m.parts.elms());
  }
  const double n = double(state.iterations());
  state.counters["ratio"] = ours / copy;
  state.counters["set_ms"] = ours * 1e3 / n;
  state.counters["copy_ms"] = copy * 1e3 / n;
  state.counters["tris"] = double(Edit::ME.mesh.trisTotal());
}
MV_BENCHMARK(BM_UndoSetVsMeshCopy)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_UndoBigVsSmall(benchmark::State& state) {
  Display display;
  Mesh big, small;
  BigMesh(big);
  SmallMesh(small, state.range(0) != 0);
  // Undo of each, the live mesh and the snapshot both of that size.
  auto prepare = [](Mesh& m) {
    Edit::ME.mesh.create(m, ~0u);
    Edit::MEUndo.set();
  };
  double big_s = 0, small_s = 0;
  prepare(big);
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    Edit::MEUndo.undo();
    big_s += ThreadSeconds() - t0;
  }
  const Int tris = Edit::ME.mesh.trisTotal();
  prepare(small);
  for (Int i = 0; i < Int(state.iterations()); i++) {
    const double t0 = ThreadSeconds();
    Edit::MEUndo.undo();
    small_s += ThreadSeconds() - t0;
  }
  const double n = double(state.iterations());
  state.counters["ratio"] = big_s / small_s;
  state.counters["big_us"] = big_s * 1e6 / n;
  state.counters["small_us"] = small_s * 1e6 / n;
  state.counters["tris"] = double(tris);
  state.counters["small_tris"] = double(Edit::ME.mesh.trisTotal());
}
// same_parts 0: the small mesh is one part; 1: it has the big one's seven
// parts in three levels (undo refreshes each part's techniques).
MV_BENCHMARK(BM_UndoBigVsSmall)->Unit(benchmark::kMicrosecond)->Iterations(5000)->ArgName("same_parts")->Arg(0)->Arg(1);

void BM_SaveMeshReplaceVsDirect(benchmark::State& state) {
  Display display;
  BigMesh(Edit::ME.mesh);
  const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-bench-model-save"));
  std::filesystem::create_directories(dir);
  const Str ours_file(Platform::ToUtf16(dir + "/ours.mesh").c_str()),
      direct_file(Platform::ToUtf16(dir + "/direct.mesh").c_str());
  double ours = 0, direct = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    if (!Edit::ME.saveMesh(ours_file)) state.SkipWithError("save failed");
    ours += ThreadSeconds() - t0;
    // What saveMesh does besides the temporary file and the rename.
    t0 = ThreadSeconds();
    {
      Mesh copy;
      copy.create(Edit::ME.mesh, ~0u);
      Edit::FinalizeMesh(copy);
      if (!copy.save(direct_file)) state.SkipWithError("direct save failed");
    }
    direct += ThreadSeconds() - t0;
  }
  const double n = double(state.iterations());
  state.counters["ratio"] = ours / direct;
  state.counters["ours_ms"] = ours * 1e3 / n;
  state.counters["direct_ms"] = direct * 1e3 / n;
  state.counters["file_bytes"] = double(std::filesystem::file_size(dir + "/ours.mesh"));
}
MV_BENCHMARK(BM_SaveMeshReplaceVsDirect)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace ModelUndoBench
