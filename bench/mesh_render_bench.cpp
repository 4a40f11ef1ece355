// Render buffers: MeshRender::optimize on ~100k-triangle meshes (sphere,
// grid, a shuffled scan-like height field, a skinned grid split by bones)
// against meshoptimizer's meshopt_optimizeVertexCache + optimizeVertexFetch
// on the same vertex and index bytes (per split range for the split mesh).
// Times are the thread's CPU time. Counters: "vs_meshopt" our time over
// meshoptimizer's, "acmr" and
// "acmr_meshopt" the misses per triangle of a 16-vertex FIFO cache
// (meshopt_analyzeVertexCache), "acmr_ratio" ours over theirs.
//
// Also a compressed createRaw of a 1M-vertex grid (positions, normals,
// tangents, binormals, texture coordinates; 2M triangles) against a plain
// loop writing the same bytes into a fresh buffer from pre-packed arrays
// ("vs_plain").
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "bench_display.h"
#include "graphics/vtx_pack.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "bench_util.h"

namespace {
using namespace MV;
// The thread's CPU time: the ratios compare work done, whatever else the
// machine runs meanwhile.
struct Clock {
  typedef double time_point;
  static time_point now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
};
double Seconds(Clock::time_point a, Clock::time_point b) { return b - a; }

// n x n quads over (n + 1)^2 vertices; `height` bumps z, `skin` gives column
// band x / 3 the bones 2 * band and 2 * band + 1 (bones up to ~150: split).
void Grid(MeshBase& m, Int n, Bool height, Bool skin) {
  m.create((n + 1) * (n + 1), 0, 0, n * n, VTX_NRM | VTX_TEX0 | (skin ? VTX_MATRIX | VTX_BLEND : 0));
  for (Int y = 0, v = 0; y <= n; y++)
    for (Int x = 0; x <= n; x++, v++) {
      Flt z = height ? 0.1f * std::sin(x * 0.3f) * std::cos(y * 0.2f) : 0;
      m.vtx.pos(v).set(Flt(x), Flt(y), z);
      m.vtx.nrm(v).set(0, 0, 1);
      m.vtx.tex0(v).set(Flt(x) / n, Flt(y) / n);
      if (skin) {
        Byte band = Byte(Min(x, n - 1) / 3);
        m.vtx.matrix(v).set(Byte(2 * band), Byte(2 * band + 1), 0, 0);
        m.vtx.blend(v) = 0.5f;
      }
    }
  for (Int y = 0, q = 0; y < n; y++)
    for (Int x = 0; x < n; x++, q++) {
      Int a = y * (n + 1) + x;
      m.quad.ind(q).set(a, a + 1, a + n + 2, a + n + 1);
    }
}

// A UV sphere of n x n quads (the poles' rows of vertices kept apart).
void Sphere(MeshBase& m, Int n) {
  m.create((n + 1) * (n + 1), 0, 0, n * n, VTX_NRM | VTX_TEX0);
  for (Int y = 0, v = 0; y <= n; y++)
    for (Int x = 0; x <= n; x++, v++) {
      Flt a = PI2 * x / n, b = PI * y / n;
      Vec p(std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a));
      m.vtx.pos(v) = p;
      m.vtx.nrm(v) = p;
      m.vtx.tex0(v).set(Flt(x) / n, Flt(y) / n);
    }
  for (Int y = 0, q = 0; y < n; y++)
    for (Int x = 0; x < n; x++, q++) {
      Int a = y * (n + 1) + x;
      m.quad.ind(q).set(a, a + n + 1, a + n + 2, a + 1);
    }
}

// A scan's order: faces and vertices shuffled.
void Shuffle(MeshBase& m) {
  std::mt19937     rng(11);
  std::vector<Int> map(m.vtxs());
  std::iota(map.begin(), map.end(), 0);
  std::shuffle(map.begin(), map.end(), rng);
  MeshBase s(m);
  for (Int v = 0; v < m.vtxs(); v++) {
    s.vtx.pos(map[v]) = m.vtx.pos(v);
    s.vtx.nrm(map[v]) = m.vtx.nrm(v);
    s.vtx.tex0(map[v]) = m.vtx.tex0(v);
  }
  std::vector<Int> faces(m.quads());
  std::iota(faces.begin(), faces.end(), 0);
  std::shuffle(faces.begin(), faces.end(), rng);
  for (Int q = 0; q < m.quads(); q++) {
    const VecI4& f = m.quad.ind(faces[q]);
    s.quad.ind(q).set(map[f.x], map[f.y], map[f.z], map[f.w]);
  }
  m.swap(s);
}

std::vector<uint32_t> Indices(MeshRender& r) {
  std::vector<uint32_t> out(size_t(r.tris()) * 3);
  const void*           p = r.ib.lock(LOCK_READ);
  for (size_t i = 0; i < out.size(); i++)
    out[i] = r.ib.bit16() ? static_cast<const uint16_t*>(p)[i] : static_cast<const uint32_t*>(p)[i];
  r.ib.unlock();
  return out;
}
std::vector<uint8_t> Vertices(MeshRender& r) {
  std::vector<uint8_t> out(size_t(r.vtxs()) * r.vb.vtxSize());
  std::memcpy(out.data(), r.vb.lock(LOCK_READ), out.size());
  r.vb.unlock();
  return out;
}
double Acmr(const std::vector<uint32_t>& ind, Int vtxs) {
  return meshopt_analyzeVertexCache(ind.data(), ind.size(), size_t(vtxs), 16, 0, 0).acmr;
}

void BM_MeshRenderOptimize(benchmark::State& state) {
  MVBench::BenchDisplay display(false);
  MeshBase              m;
  const Int             kind = Int(state.range(0));
  if (kind == 0) Sphere(m, 224);
  else Grid(m, 224, kind == 2, kind == 3);
  if (kind == 2) Shuffle(m);
  MeshRender src;
  if (!src.create(m, ~0u, false, true)) MVBench::Fail();
  const std::vector<uint32_t> ind = Indices(src);
  const std::vector<uint8_t>  vtx = Vertices(src);
  const size_t                stride = size_t(src.vb.vtxSize());
  std::vector<uint32_t>       ref_ind(ind.size());
  std::vector<uint8_t>        ref_vtx(vtx.size());
  double ours = 0, ref = 0, acmr = 0, ref_acmr = 0;
  for (auto _ : state) {
    MeshRender r;
    if (!(r = src)) MVBench::Fail();
    auto t0 = Clock::now();
    if (!r.optimize()) MVBench::Fail();
    auto t1 = Clock::now();
    if (src.splits.elms())
      for (Int s = 0, first = 0; s < src.splits.elms(); first += src.splits[s++].tris * 3)
        meshopt_optimizeVertexCache(ref_ind.data() + first, ind.data() + first, size_t(src.splits[s].tris) * 3,
                                    size_t(src.vtxs()));
    else meshopt_optimizeVertexCache(ref_ind.data(), ind.data(), ind.size(), size_t(src.vtxs()));
    meshopt_optimizeVertexFetch(ref_vtx.data(), ref_ind.data(), ref_ind.size(), vtx.data(), size_t(src.vtxs()), stride);
    auto t2 = Clock::now();
    state.SetIterationTime(Seconds(t0, t1));
    ours += Seconds(t0, t1), ref += Seconds(t1, t2);
    acmr = Acmr(Indices(r), r.vtxs());
    ref_acmr = Acmr(ref_ind, src.vtxs());
  }
  state.counters["tris"] = src.tris();
  state.counters["splits"] = src.splits.elms();
  state.counters["acmr"] = acmr;
  state.counters["acmr_meshopt"] = ref_acmr;
  state.counters["acmr_ratio"] = acmr / ref_acmr;
  state.counters["vs_meshopt"] = ours / ref;
}
// 0 sphere, 1 grid, 2 shuffled scan-like height field, 3 skinned grid split by bones.
MV_BENCHMARK(BM_MeshRenderOptimize)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MeshRenderCreateRawCompressed(benchmark::State& state) {
  MVBench::BenchDisplay display(false);
  MeshBase              m;
  Grid(m, 999, true, false); // 1M vertices
  m.include(VTX_TAN | VTX_BIN);
  for (Int v = 0; v < m.vtxs(); v++) {
    m.vtx.tan(v).set(1, 0, 0);
    m.vtx.bin(v).set(0, 1, 0);
  }
  // The plain loop's inputs: normals and tangents packed beforehand, quads as triangles.
  std::vector<VecB4>    nrm(m.vtxs()), tan(m.vtxs());
  std::vector<uint32_t> tris;
  for (Int v = 0; v < m.vtxs(); v++) {
    nrm[v] = NrmToUByte4(m.vtx.nrm(v));
    tan[v] = PackTangent(&m.vtx.tan(v), &m.vtx.bin(v), &m.vtx.nrm(v));
  }
  for (Int q = 0; q < m.quads(); q++) {
    const VecI4& f = m.quad.ind(q);
    tris.insert(tris.end(), {uint32_t(f.x), uint32_t(f.y), uint32_t(f.w), uint32_t(f.w), uint32_t(f.y), uint32_t(f.z)});
  }
  double ours = 0, plain = 0;
  for (auto _ : state) {
    MeshRender r;
    auto       t0 = Clock::now();
    if (!r.createRaw(m, VTX_POS | VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0, false, true)) MVBench::Fail();
    auto                 t1 = Clock::now();
    const size_t         stride = 28;
    std::vector<uint8_t> vb(size_t(m.vtxs()) * stride);
    std::vector<uint32_t> ib(tris.size());
    for (Int v = 0; v < m.vtxs(); v++) {
      uint8_t* o = vb.data() + size_t(v) * stride;
      std::memcpy(o, &m.vtx.pos(v), 12);
      std::memcpy(o + 12, &nrm[v], 4);
      std::memcpy(o + 16, &tan[v], 4);
      std::memcpy(o + 20, &m.vtx.tex0(v), 8);
    }
    std::memcpy(ib.data(), tris.data(), tris.size() * 4);
    benchmark::DoNotOptimize(vb.data());
    benchmark::DoNotOptimize(ib.data());
    auto t2 = Clock::now();
    if (r.vb.vtxSize() != Int(stride)) MVBench::Fail();
    state.SetIterationTime(Seconds(t0, t1));
    ours += Seconds(t0, t1), plain += Seconds(t1, t2);
  }
  state.counters["vs_plain"] = ours / plain;
  state.SetItemsProcessed(int64_t(state.iterations()) * m.vtxs());
}
MV_BENCHMARK(BM_MeshRenderCreateRawCompressed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
