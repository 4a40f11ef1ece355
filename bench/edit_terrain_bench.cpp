// The editor's terrain and voxel block meshes against what one would write
// by hand or take from a library:
// - Edit::Heightmap::build of a 129 x 129 area (all eight neighbours, every
//   level, occlusion, unused combinations dropped, editable data made) with
//   1, 3 and 8 materials, against a plain grid mesher of the same vertex
//   layout: level 0 only, central-difference normals, the same 25-tap
//   occlusion, working on a copy of the heights. Counter "vs_plain": our
//   time over the plain mesher's.
// - Mesh::simplify as the world build calls it on a built area (0, 0, 0.05
//   in world units, area size 64) against meshopt_simplify at the same
//   error, borders locked, part by part. Counters "vs_meshopt" (time) and
//   "tris_vs_meshopt" (triangles left).
// - Edit::Blocks::buildMesh of a 64 x 64 grid of 64 layers, occlusion with
//   steps 4 and 64 rays, against a naive mesher that marches every ray from
//   every corner of every face, without tree or caches. Counter "speedup".
// - One-block Edit::Blocks::updateMesh against buildMesh of the same grid.
//   Counter "speedup".
// Every side is timed in this thread's CPU time.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/cache_loader.h"
#include "bench_display.h"
#include "bench_materials.h"
#include "bench_util.h"
#include "edit/world/blocks.h"
#include "edit/world/heightmap_build.h"
#include "graphics/color.h"
#include "graphics/vtx_pack.h"
#include "math/ball.h"
#include "math/matrix.h"
#include "math/random.h"
#include "math/scalar.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

namespace {
using namespace MV;

// The display with choosers that choose nothing, and materials that load as
// the default material whatever their name.
struct Scene {
  MVBench::BenchDisplay display{false};
  Scene() {
    InitMaterial();
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
  }
  ~Scene() {
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    ResourceLoader<Material> = nullptr;
  }
};

using MVBench::Mtrl;

UInt Hash(Int x, Int z) {
  UInt h = UInt(x) * 73856093u ^ UInt(z) * 19349663u;
  h ^= h >> 13;
  return h * 0x5bd1e995u;
}

// --- heightmap build ------------------------------------------------------------------------------
constexpr Int RES = 129;

// Area (ax, az) of a rolling world whose heights and materials are functions
// of the world's vertex coordinates, so that neighbours share borders.
void FillArea(Edit::Heightmap& h, Int ax, Int az, Int materials) {
  h.create(RES, 0, Mtrl(1), false, null, null, null, null, null, null, null, null);
  MaterialPtr m[8];
  for (Int i = 0; i < materials; i++) m[i] = Mtrl(i + 1);
  for (Int z = 0; z < RES; z++)
    for (Int x = 0; x < RES; x++) {
      const Int  X = ax * (RES - 1) + x, Z = az * (RES - 1) + z;
      const UInt k = Hash(X, Z);
      h.height(x, z, 0.08f * std::sin(X * 0.05f) * std::cos(Z * 0.04f) + (k % 64) * 0.00001f);
      if (materials > 1) {
        // Patches of a main material, a second one blended in and sometimes a third.
        const Int main = Int(UInt(X / 9 + Z / 7) % UInt(materials));
        h.setMaterial(x, z, m[main], 1, m[(main + 1) % materials], (k % 5) * 0.1f, m[(main + 2) % materials],
                      (k >> 8) % 3 == 0 ? 0.2f : 0);
      }
    }
}

struct World {
  Edit::Heightmap area[9]; // 3 x 3, the middle one is built
  explicit World(Int materials) {
    for (Int z = 0; z < 3; z++)
      for (Int x = 0; x < 3; x++) FillArea(area[z * 3 + x], x, z, materials);
  }
  Bool build(Mesh& mesh, Edit::Heightmap::Workspace& ws) {
    Edit::Heightmap* a = area;
    return a[4].build(mesh, 0, 1, true, true, true, &ws, &a[3], &a[5], &a[1], &a[7], &a[0], &a[6], &a[2], &a[8]);
  }
};

// What a plain mesher writes per vertex: our level 0 layout with every
// component (position, packed normal, colour, material blend).
struct PlainVtx {
  Vec   pos;
  VecB4 nrm;
  Color col;
  VecB4 mtrl;
};

// Level 0 of one area: the heights copied out of the image once, central
// differences (the area's own edge values repeated outside), the 25-tap
// occlusion of the build inside the area with its distance weights worked
// out once, the vertex's own three weights as blend bytes, two triangles
// per cell.
void PlainMesh(const Edit::Heightmap& h, std::vector<Flt>& hts, std::vector<PlainVtx>& vtx, std::vector<UShort>& ind) {
  const Int e = RES - 1;
  vtx.resize(size_t(RES) * RES);
  ind.resize(size_t(e) * e * 6);
  hts.resize(size_t(RES) * RES);
  for (Int z = 0; z < RES; z++)
    for (Int x = 0; x < RES; x++) hts[size_t(z) * RES + x] = h.height(x, z);
  Flt tap[5][5];
  for (Int i = 0; i < 5; i++)
    for (Int j = 0; j < 5; j++) {
      Flt dist = std::sqrt(Flt((3 * i - 6) * (3 * i - 6) + (3 * j - 6) * (3 * j - 6))) / 6;
      tap[i][j] = Max(0.0f, 1 - dist * dist) * 0.7f + 0.3f;
    }
  auto H = [&](Int x, Int z) { return hts[size_t(Mid(z, 0, e)) * RES + size_t(Mid(x, 0, e))]; };
  for (Int z = 0; z < RES; z++)
    for (Int x = 0; x < RES; x++) {
      PlainVtx& v = vtx[size_t(z) * RES + x];
      const Flt y = H(x, z), dx = H(x - 1, z) - H(x + 1, z), dz = H(x, z - 1) - H(x, z + 1);
      Vec       n(dx * e, 2, dz * e);
      n.normalize();
      v.pos = Vec(Flt(x) / e, y, Flt(z) / e);
      v.nrm = NrmToUByte4(n);
      const Flt s = 0.13f * e, gx = dx * s, gz = dz * s;
      Flt       sumO = 0, sumW = 3.5e-5f;
      for (Int i = -6; i <= 6; i += 3)
        for (Int j = -6; j <= 6; j += 3) {
          const Int sx = x + j, sz = z + i;
          if (sx < 0 || sz < 0 || sx > e || sz > e) continue;
          Flt d = (hts[size_t(sz) * RES + sx] - y) * s, o, wd;
          if (d <= -1) o = 0, wd = 1;
          else o = Sat(d + j * gx + i * gz), wd = Max(0.0f, 1 - d * d);
          Flt w = tap[(i + 6) / 3][(j + 6) / 3] * wd;
          sumO += w * o, sumW += w;
        }
      const Byte o = Byte(Mid(Round((1 - sumO / sumW) * 255), 0, 255));
      v.col = Color(o, o, o, 255);
      const Vec w = h.blend(x, z);
      v.mtrl = VecB4(Byte(Round(w.x * 255)), Byte(Round(w.y * 255)), Byte(Round(w.z * 255)), 0);
    }
  size_t k = 0;
  for (Int z = 0; z < e; z++)
    for (Int x = 0; x < e; x++) {
      const UShort a = UShort(z * RES + x), b = UShort(a + 1), c = UShort(a + RES), d = UShort(c + 1);
      ind[k++] = a, ind[k++] = c, ind[k++] = d, ind[k++] = d, ind[k++] = b, ind[k++] = a;
    }
}

void BM_HeightmapBuild(benchmark::State& state) {
  Scene                                 scene;
  World                                 world(Int(state.range(0)));
  std::unique_ptr<Edit::Heightmap::Workspace> ws(new Edit::Heightmap::Workspace);
  std::vector<PlainVtx>                 vtx;
  std::vector<UShort>                   ind;
  std::vector<Flt>                      hts;
  double                                ours = 0, plain = 0;
  Int                                   parts = 0;
  Long                                  vtxs0 = 0, vtxsAll = 0;
  for (auto _ : state) {
    std::unique_ptr<Mesh> mesh(new Mesh);
    const double          t0 = MVBench::ThreadSeconds();
    benchmark::DoNotOptimize(world.build(*mesh, *ws));
    const double t1 = MVBench::ThreadSeconds();
    PlainMesh(world.area[4], hts, vtx, ind);
    benchmark::DoNotOptimize(vtx.data());
    const double t2 = MVBench::ThreadSeconds();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, plain += t2 - t1;
    parts = mesh->lod(0).parts.elms();
    vtxs0 = vtxsAll = 0;
    for (Int l = 0; l < mesh->lods(); l++)
      for (Int p = 0; p < mesh->lod(l).parts.elms(); p++) {
        vtxsAll += mesh->lod(l).parts[p].base.vtxs();
        if (!l) vtxs0 += mesh->lod(l).parts[p].base.vtxs();
      }
  }
  // Vertices written over the plain mesher's: a grid vertex is written once
  // per part that uses it, and again in every level that keeps it.
  state.counters["vtxs_level0_vs_plain"] = double(vtxs0) / double(RES * RES);
  state.counters["vtxs_all_vs_plain"] = double(vtxsAll) / double(RES * RES);
  state.counters["parts"] = parts;
  state.counters["vs_plain"] = ours / plain;
}
MV_BENCHMARK(BM_HeightmapBuild)->Arg(1)->Arg(3)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// --- simplification as the world build does it ------------------------------------------------------
void BM_TerrainSimplify(benchmark::State& state) {
  Scene                                       scene;
  World                                       world(3);
  std::unique_ptr<Edit::Heightmap::Workspace> ws(new Edit::Heightmap::Workspace);
  Mesh                                        built;
  world.build(built, *ws);
  built.transform(Matrix(64)); // area units to the world's metres
  const Flt normalDistance = 0.05f;
  double    ours = 0, opt = 0;
  Long      trisIn = 0, trisOurs = 0, trisOpt = 0;
  for (auto _ : state) {
    Mesh m;
    m.create(built);
    trisIn = trisOurs = trisOpt = 0;
    const double t0 = MVBench::ThreadSeconds();
    m.simplify(0, 0, normalDistance);
    const double t1 = MVBench::ThreadSeconds();
    for (Int l = 0; l < m.lods(); l++)
      for (Int p = 0; p < m.lod(l).parts.elms(); p++) trisOurs += m.lod(l).parts[p].base.tris();
    double meshopt = 0;
    for (Int l = 0; l < built.lods(); l++)
      for (Int p = 0; p < built.lod(l).parts.elms(); p++) {
        const MeshBase&       b = built.lod(l).parts[p].base;
        std::vector<unsigned> in(size_t(b.tris()) * 3), out(in.size());
        for (Int t = 0; t < b.tris(); t++) {
          const VecI& i = b.tri.ind(t);
          in[3 * t] = unsigned(i.x), in[3 * t + 1] = unsigned(i.y), in[3 * t + 2] = unsigned(i.z);
        }
        trisIn += b.tris();
        const float* pos = &b.vtx.pos(0).x;
        const double s0 = MVBench::ThreadSeconds();
        const float  scale = meshopt_simplifyScale(pos, size_t(b.vtxs()), sizeof(Vec));
        float        err = 0;
        const size_t n = meshopt_simplify(out.data(), in.data(), in.size(), pos, size_t(b.vtxs()), sizeof(Vec), 0,
                                          normalDistance / scale, meshopt_SimplifyLockBorder, &err);
        meshopt += MVBench::ThreadSeconds() - s0;
        trisOpt += Long(n / 3);
      }
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, opt += meshopt;
  }
  state.counters["tris_in"] = double(trisIn);
  state.counters["tris_ours"] = double(trisOurs);
  state.counters["tris_meshopt"] = double(trisOpt);
  state.counters["tris_vs_meshopt"] = double(trisOurs) / double(trisOpt);
  state.counters["vs_meshopt"] = ours / opt;
}
MV_BENCHMARK(BM_TerrainSimplify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- voxel blocks -----------------------------------------------------------------------------------
constexpr Int BLOCK_RES = 64, BLOCK_LAYERS = 64, STEPS = 4, RAYS = 64;

// Rolling ground 8 to 56 blocks high: stone, then earth, grass on top.
void FillBlocks(Edit::Blocks& b) {
  b.create(BLOCK_RES);
  const MaterialPtr stone = Mtrl(1), earth = Mtrl(2), grass = Mtrl(3);
  for (Int z = 0; z < BLOCK_RES; z++)
    for (Int x = 0; x < BLOCK_RES; x++) {
      const Int top = Mid(Int(32 + 20 * std::sin(x * 0.15f) * std::cos(z * 0.12f)) + Int(Hash(x, z) % 5), 1,
                          BLOCK_LAYERS);
      for (Int y = 0; y < top; y++) b.set(x, y, z, y == top - 1 ? grass : y >= top - 4 ? earth : stone);
    }
}

// The tree's rays, drawn as its creation draws them.
std::vector<Vec> Rays(UInt seed) {
  Random = Randomizer(seed, 2, 3);
  std::vector<Vec> dirs;
  for (Int i = 0; i < RAYS; i++) dirs.push_back(Random(Ball(0.05f, Vec(0, 0, 0)), false));
  return dirs;
}

// Every ray from every corner of every visible face, marched cell by cell
// until it meets a block: what one writes without a ray tree or caches.
struct NaiveMesher {
  const Edit::Blocks& g;
  std::vector<Vec>    rays;
  struct Part {
    std::vector<Vec>   pos;
    std::vector<Vec2>  tex;
    std::vector<Color> col;
    std::vector<VecI4> quads;
  };
  std::vector<Part> parts;

  Byte occlusion(const VecI& c, Int d) const {
    const Int n = Round(Flt(STEPS) * 20);
    const Flt w = (1.0f / RAYS) * 2 * 255;
    Flt       sum = 0;
    for (const Vec& dir : rays) {
      Vec  pos(0, 0, 0);
      VecI last(INT_MIN, INT_MIN, INT_MIN);
      Bool first = true;
      for (Int s = 0; s < n - 1; s++) {
        pos += dir;
        VecI cell(Floor(pos.x), Floor(pos.y), Floor(pos.z));
        if (cell == last) continue;
        last = cell;
        if (first) { // the ray counts for the faces its first cell lies before
          first = false;
          Byte dirs = Byte((cell.x >= 0 ? 1 : 2) | (cell.y >= 0 ? 4 : 8) | (cell.z >= 0 ? 0x10 : 0x20));
          if (!(dirs & (1 << d))) break;
        }
        if (g.hasBlock(c + cell)) {
          sum += w;
          break;
        }
      }
    }
    return Byte(Mid(255 - Int(sum), 0, 255));
  }

  void build() {
    parts.assign(size_t(g.palette.elms()), Part());
    static const Int  dirOf[6] = {1, 0, 5, 4, 3, 2};
    static const VecI step[6] = {VecI(-1, 0, 0), VecI(1, 0, 0), VecI(0, 0, -1), VecI(0, 0, 1), VecI(0, -1, 0), VecI(0, 1, 0)};
    static const VecI corner[6][4] = {
        {VecI(0, 1, 1), VecI(0, 1, 0), VecI(0, 0, 0), VecI(0, 0, 1)},
        {VecI(1, 1, 0), VecI(1, 1, 1), VecI(1, 0, 1), VecI(1, 0, 0)},
        {VecI(0, 1, 0), VecI(1, 1, 0), VecI(1, 0, 0), VecI(0, 0, 0)},
        {VecI(1, 1, 1), VecI(0, 1, 1), VecI(0, 0, 1), VecI(1, 0, 1)},
        {VecI(0, 0, 0), VecI(1, 0, 0), VecI(1, 0, 1), VecI(0, 0, 1)},
        {VecI(0, 1, 1), VecI(1, 1, 1), VecI(1, 1, 0), VecI(0, 1, 0)},
    };
    for (const auto& level : g.levels)
      for (Int z = 0; z < g.res; z++)
        for (Int x = 0; x < g.res; x++) {
          const VecI b(x, level->y, z);
          const Byte v = g.value(*level, x, z);
          if (!v) continue;
          Part& p = parts[v];
          for (Int f = 0; f < 6; f++) {
            if (g.hasBlock(b + step[f])) continue;
            const Int n = Int(p.pos.size());
            p.quads.push_back(VecI4(n, n + 1, n + 2, n + 3));
            for (Int k = 0; k < 4; k++) {
              const VecI c = b + corner[f][k];
              p.pos.push_back(Vec(Flt(c.x), Flt(c.y), Flt(c.z)));
              p.tex.push_back(Vec2(Flt(c.x), Flt(c.z)));
              const Byte a = occlusion(c, dirOf[f]);
              p.col.push_back(Color(a, a, a, 255));
            }
          }
        }
  }
  Long quads() const {
    Long n = 0;
    for (const Part& p : parts) n += Long(p.quads.size());
    return n;
  }
};

Long Quads(const Edit::Blocks& b) {
  Long n = 0;
  for (Int p = 0; p < b.mesh.parts.elms(); p++) n += b.mesh.parts[p].base.quads();
  return n;
}

void BM_BlocksBuildMesh(benchmark::State& state) {
  Scene        scene;
  Edit::Blocks b;
  FillBlocks(b);
  NaiveMesher naive{b, Rays(11), {}};
  Random = Randomizer(11, 2, 3);
  Edit::BlocksOcclusion occl;
  occl.create(STEPS, RAYS);
  double ours = 0, slow = 0;
  for (auto _ : state) {
    const double t0 = MVBench::ThreadSeconds();
    b.buildMesh(1, &occl, {});
    const double t1 = MVBench::ThreadSeconds();
    naive.build();
    const double t2 = MVBench::ThreadSeconds();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, slow += t2 - t1;
  }
  state.counters["quads"] = double(Quads(b));
  state.counters["naive_quads"] = double(naive.quads());
  state.counters["speedup"] = slow / ours;
}
MV_BENCHMARK(BM_BlocksBuildMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// One block taken away or put back at a time, at alternating places.
void BM_BlocksUpdateMesh(benchmark::State& state) {
  Scene        scene;
  Edit::Blocks b;
  FillBlocks(b);
  Random = Randomizer(11, 2, 3);
  Edit::BlocksOcclusion occl;
  occl.create(STEPS, RAYS);
  b.buildMesh(1, &occl, {});
  const double t0 = MVBench::ThreadSeconds();
  b.buildMesh(1, &occl, {});
  const double full = MVBench::ThreadSeconds() - t0;
  double       update = 0;
  Long         updates = 0;
  Int          k = 0;
  for (auto _ : state) {
    const Int  x = 8 + (k * 13) % 48, z = 8 + (k * 29) % 48;
    Int        top = BLOCK_LAYERS - 1;
    while (top > 0 && !b.hasBlock(VecI(x, top, z))) top--;
    const Bool remove = k % 2 == 0;
    const Int  y = remove ? top : top + 1;
    b.set(x, y, z, remove ? MaterialPtr() : Mtrl(3));
    const double s0 = MVBench::ThreadSeconds();
    b.updateMesh(1, &occl, BoxI(VecI(x, y, z)), {});
    const double s1 = MVBench::ThreadSeconds();
    state.SetIterationTime(s1 - s0);
    update += s1 - s0, updates++, k++;
  }
  state.counters["full_ms"] = full * 1000;
  state.counters["speedup"] = full / (update / double(updates));
}
MV_BENCHMARK(BM_BlocksUpdateMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
