// Mesh files: loading and saving a 1M-triangle element body, and a whole
// three-level mesh of 1M triangles, from and to memory against moving the
// same bytes with File alone ("vs_copy"); reading back 1M compressed render
// vertices into an editable mesh against a plain loop decoding the same
// bytes ("vs_plain"); and the level choice, which must not allocate. Times
// are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench_display.h"
#include "base/mem_count.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "mesh/default_shader.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "bench_util.h"

namespace {
using namespace MV;
double Now() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The baseline of the load and save benchmarks: the same bytes read from one
// memory file and written to another with nothing parsed.
void CopyThroughFile(const std::vector<Byte>& bytes) {
  File              raw_in(bytes.data(), UInt(bytes.size()));
  std::vector<Byte> tmp(bytes.size());
  raw_in.get(tmp.data(), Int(tmp.size()));
  File raw_out;
  raw_out.writeMem();
  raw_out.put(tmp.data(), Int(tmp.size()));
  benchmark::DoNotOptimize(tmp.data());
}

// n x n quads split into triangles over (n + 1)^2 vertices with normals and
// texture coordinates.
void GridTris(MeshBase& m, Int n) {
  m.create((n + 1) * (n + 1), 0, 2 * n * n, 0, VTX_NRM | VTX_TEX0);
  for (Int y = 0, v = 0; y <= n; y++)
    for (Int x = 0; x <= n; x++, v++) {
      m.vtx.pos(v).set(Flt(x), Flt(y), 0.1f * std::sin(x * 0.3f));
      m.vtx.nrm(v).set(0, 0, 1);
      m.vtx.tex0(v).set(Flt(x) / n, Flt(y) / n);
    }
  for (Int y = 0, t = 0; y < n; y++)
    for (Int x = 0; x < n; x++) {
      const Int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      m.tri.ind(t++).set(a, b, d);
      m.tri.ind(t++).set(a, d, c);
    }
}

void BM_MeshBaseFileLoadSave(benchmark::State& state) {
  MeshBase m;
  GridTris(m, 707); // ~1M triangles
  File src;
  src.writeMem();
  if (!m.saveData(src)) MVBench::Fail();
  std::vector<Byte> bytes(size_t(src.size()));
  src.pos(0);
  src.get(bytes.data(), Int(bytes.size()));
  double ours = 0, copy = 0;
  for (auto _ : state) {
    const double t0 = Now();
    File     in(bytes.data(), UInt(bytes.size()));
    MeshBase back;
    if (!back.loadData(in)) MVBench::Fail();
    File out;
    out.writeMem();
    if (!back.saveData(out)) MVBench::Fail();
    const double t1 = Now();
    CopyThroughFile(bytes);
    const double t2 = Now();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, copy += t2 - t1;
  }
  state.counters["vs_copy"] = ours / copy;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
MV_BENCHMARK(BM_MeshBaseFileLoadSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MeshReadBackCompressed(benchmark::State& state) {
  MVBench::BenchDisplay display(false);
  MeshBase              m;
  GridTris(m, 999); // 1M vertices
  MeshRender r;
  if (!r.createRaw(m, VTX_POS | VTX_NRM | VTX_TEX0, false, true)) MVBench::Fail();
  const Int size = r.vb.vtxSize();
  double    ours = 0, plain = 0;
  for (auto _ : state) {
    const double t0 = Now();
    MeshBase back(r, ~0u);
    const double t1 = Now();
    // The same decoding by hand: positions, a packed normal, coordinates.
    std::vector<Vec> pos(size_t(r.vtxs())), nrm(size_t(r.vtxs()));
    std::vector<Vec2> tex(size_t(r.vtxs()));
    const Byte* v = static_cast<const Byte*>(r.vb.lock(LOCK_READ));
    for (Int i = 0; i < r.vtxs(); i++, v += size) {
      std::memcpy(&pos[size_t(i)], v, 12);
      Vec n(v[12] * (2.0f / 255) - 1, v[13] * (2.0f / 255) - 1, v[14] * (2.0f / 255) - 1);
      n.normalize();
      nrm[size_t(i)] = n;
      std::memcpy(&tex[size_t(i)], v + 16, 8);
    }
    r.vb.unlock();
    std::vector<Int> ind(size_t(r.ib.inds()));
    const Ptr        p = r.ib.lock(LOCK_READ);
    std::memcpy(ind.data(), p, ind.size() * 4);
    r.ib.unlock();
    benchmark::DoNotOptimize(pos.data());
    benchmark::DoNotOptimize(ind.data());
    const double t2 = Now();
    if (back.vtxs() != r.vtxs()) MVBench::Fail();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, plain += t2 - t1;
  }
  state.counters["vs_plain"] = ours / plain;
  state.SetItemsProcessed(int64_t(state.iterations()) * r.vtxs());
}
MV_BENCHMARK(BM_MeshReadBackCompressed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Technique choice is not what is measured: choosers that find none.
ShaderTech*        NoTech(RENDER_MODE, Material*[4], UInt, Int, Bool) { return nullptr; }
ForwardTechSet*    NoForwardTechs(Material*[4], UInt, Int, Bool) { return nullptr; }
BlendLightTechSet* NoBlendLightTechs(Material*[4], UInt, Int, Bool) { return nullptr; }

// Three levels of grids, 1M triangles together, each part with its
// editable body and its compressed render.
void ThreeLevelMesh(Mesh& mesh) {
  const Int sizes[3] = {620, 310, 155}; // 768800 + 192200 + 48050 triangles
  mesh.create(1);
  mesh.setLods(3);
  for (Int l = 0; l < 3; l++) {
    MeshLod& lod = mesh.lod(l);
    lod.parts.setNum(1);
    MeshPart& p = lod.parts[0];
    GridTris(p.base, sizes[l]);
    std::snprintf(p.name, sizeof p.name, "level%d", l);
    if (!p.render.create(p.base, ~0u, false, true)) MVBench::Fail();
    lod.dist2 = Flt(l * l * 100);
  }
  mesh.setBox();
}

void BM_MeshFileLoadSave(benchmark::State& state) {
  MVBench::BenchDisplay display(false);
  D.setShaderFunc(NoTech).setShaderForwardFunc(NoForwardTechs).setShaderBlendLightFunc(NoBlendLightTechs);
  std::vector<Byte>     bytes;
  {
    Mesh m;
    ThreeLevelMesh(m);
    File src;
    src.writeMem();
    if (!m.save(src)) MVBench::Fail();
    bytes.resize(size_t(src.size()));
    src.pos(0);
    src.get(bytes.data(), Int(bytes.size()));
  }
  double ours = 0, copy = 0;
  for (auto _ : state) {
    const double t0 = Now();
    {
      File in(bytes.data(), UInt(bytes.size()));
      Mesh back;
      if (!back.load(in)) MVBench::Fail();
      File out;
      out.writeMem();
      if (!back.save(out) || out.size() != Long(bytes.size())) MVBench::Fail();
    }
    const double t1 = Now();
    CopyThroughFile(bytes);
    const double t2 = Now();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, copy += t2 - t1;
  }
  D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
  state.counters["vs_copy"] = ours / copy;
  state.counters["bytes"] = double(bytes.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
MV_BENCHMARK(BM_MeshFileLoadSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The level of a mesh with eight extra levels for objects at many distances;
// any heap block made on the way is an error.
void BM_MeshGetDrawLod(benchmark::State& state) {
  Mesh mesh;
  mesh.create(1);
  for (Int l = 1; l <= 8; l++) mesh.newLod().dist2 = Flt(l * l * 100);
  CamMatrix = Matrix(1.0f);
  std::vector<Matrix> at;
  for (Int i = 0; i < 1024; i++) at.push_back(Matrix(Vec(Flt(i % 97), 0, Flt(i % 13))));
  Long sum = 0;
  MemCountBytes(true);
  for (auto _ : state)
    for (const Matrix& m : at) sum += Long(mesh.getDrawLod(m).dist2) + mesh.getDrawLodI(m);
  const Long allocated = MemPeakBytes();
  MemCountBytes(false);
  benchmark::DoNotOptimize(sum);
  if (allocated) state.SkipWithError("getDrawLod allocated");
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(at.size()));
}
MV_BENCHMARK(BM_MeshGetDrawLod);
} // namespace
