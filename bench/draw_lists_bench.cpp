// The draw lists' per-frame cost with drawing stubbed (no device): 100k
// part instances over 1k materials and 4 techniques submitted, then the
// solid list drawn, against collecting the same records in a std::vector
// grouped by std::sort; and the blend list's sort of 10^4 records against
// std::sort of the same records. The engine's counter reports the blocks
// allocated per frame after the first (expected 0).
#include <algorithm>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/cache_loader.h"
#include "base/mem_count.h"
#include "bench_util.h"
#include "graphics/camera.h"
#include "graphics/shader.h"
#include "math/random.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

using namespace MV;

namespace {
constexpr Int MATERIALS = 1000, TECHS = 4, PARTS = 4000, INSTANCES = 100000, BLENDS = 10000;

struct Scene {
  ShaderTech               techs[TECHS];
  std::vector<MaterialPtr> materials;
  Mems<MeshPart>           parts;
  std::vector<Matrix>      matrices;

  Scene() {
    InitMaterial();
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    for (Int i = 0; i < MATERIALS; i++) materials.push_back(Materials(Str(("bench-" + std::to_string(i)).c_str())));
    parts.setNum(PARTS);
    for (Int i = 0; i < PARTS; i++) {
      parts[i]._material[0] = materials[i % MATERIALS];
      parts[i].shader[RM_SOLID] = &techs[(i / MATERIALS) % TECHS];
    }
    for (Int i = 0; i < INSTANCES; i++) {
      Matrix m(1.0f);
      m.pos.set(Flt(i % 97), Flt(i % 13), Flt(i % 31));
      matrices.push_back(m);
    }
    Renderer.curType = RT_DEFERRED;
    Renderer.techEarlyZ = null;
    DrawPoolsPlain();
  }
  const MeshPart& part(Int i) const { return parts[(i * 7919) % PARTS]; }
};
Scene& TheScene() {
  static Scene s;
  return s;
}

void BM_DrawListsSubmitAndSolid(benchmark::State& state) {
  Scene&    s = TheScene();
  const Vec zero(0, 0, 0);
  Long      allocs_after_first = 0;
  Bool      first = true;
  MemCountBytes(true);
  for (auto _ : state) {
    const Long before = MemAllocs();
    DrawListsClear();
    for (Int i = 0; i < INSTANCES; i++) s.part(i).draw(s.matrices[i], zero, zero);
    DrawListsSolid();
    if (!first) allocs_after_first += MemAllocs() - before;
    first = false;
  }
  MemCountBytes(false);
  state.counters["allocs_per_frame"] =
      state.iterations() > 1 ? Flt(allocs_after_first) / Flt(state.iterations() - 1) : 0;
  state.SetItemsProcessed(state.iterations() * INSTANCES);
}
MV_BENCHMARK(BM_DrawListsSubmitAndSolid)->Unit(benchmark::kMillisecond);

// The baseline: every record in a vector, grouped by material and technique with std::sort.
struct VecRecord {
  const Material*   material;
  const ShaderTech* tech;
  const MeshPart*   part;
  Matrix            matrix;
  Vec               vel, ang_vel;
  Byte              stencil_ref;
  Color             highlight;
};
void BM_VectorSortSubmitAndGroup(benchmark::State& state) {
  Scene&                 s = TheScene();
  std::vector<VecRecord> records;
  for (auto _ : state) {
    records.clear();
    for (Int i = 0; i < INSTANCES; i++) {
      const MeshPart& p = s.part(i);
      records.push_back(VecRecord{p._material[0](), p.shader[RM_SOLID], &p, s.matrices[i], Vec(0, 0, 0), Vec(0, 0, 0),
                                  0, Color(0, 0, 0, 0)});
    }
    std::stable_sort(records.begin(), records.end(), [](const VecRecord& a, const VecRecord& b) {
      return a.material != b.material ? a.material < b.material : a.tech < b.tech;
    });
    // The walk the draw would make: a group change per material, a chain change per technique.
    Int changes = 0;
    for (size_t i = 1; i < records.size(); i++)
      changes += records[i].material != records[i - 1].material || records[i].tech != records[i - 1].tech;
    benchmark::DoNotOptimize(changes);
  }
  state.SetItemsProcessed(state.iterations() * INSTANCES);
}
MV_BENCHMARK(BM_VectorSortSubmitAndGroup)->Unit(benchmark::kMillisecond);

// --- the blend sort -------------------------------------------------------------------------------------------
std::vector<Vec> BlendPositions() {
  std::vector<Vec> pos;
  Randomizer       r(7, 11, 13);
  for (Int i = 0; i < BLENDS; i++) pos.push_back(Vec(r.f(-50, 50), r.f(-50, 50), r.f(0, 200)));
  return pos;
}
// Objects at distinct addresses (never called: no hook is registered here).
char BlendObjects[BLENDS];

void BM_DrawListsBlendSort(benchmark::State& state) {
  const std::vector<Vec> pos = BlendPositions();
  Renderer.sortBlend = true;
  CamMatrix.identity();
  auto saved = DrawHooks.blendObjectDraw;
  DrawHooks.blendObjectDraw = nullptr;
  for (auto _ : state) {
    for (Int i = 0; i < BLENDS; i++) DrawAddBlendObject(*reinterpret_cast<BlendObject*>(BlendObjects + i), pos[i]);
    DrawListsBlend(); // sorts, walks (nothing to call) and empties
  }
  DrawHooks.blendObjectDraw = saved;
  state.SetItemsProcessed(state.iterations() * BLENDS);
}
MV_BENCHMARK(BM_DrawListsBlendSort)->Unit(benchmark::kMicrosecond);

struct VecBlend {
  Flt         dist;
  CPtr        obj;
  Material*   material;
  Color       highlight;
  Matrix      matrix;
  Vec         vel;
  Ptr         tech;
};
void BM_VectorBlendSort(benchmark::State& state) {
  const std::vector<Vec> pos = BlendPositions();
  std::vector<VecBlend>  records;
  for (auto _ : state) {
    records.clear();
    for (Int i = 0; i < BLENDS; i++) {
      VecBlend b{Dot(pos[i] - CamMatrix.pos, CamMatrix.z), BlendObjects + i, null, Color(0, 0, 0, 0), Matrix(1.0f),
                 Vec(0, 0, 0), null};
      records.push_back(b);
    }
    std::sort(records.begin(), records.end(), [](const VecBlend& a, const VecBlend& b) {
      if (a.dist != b.dist) return a.dist < b.dist;
      if (a.obj != b.obj) return a.obj < b.obj;
      return a.material < b.material;
    });
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * BLENDS);
}
MV_BENCHMARK(BM_VectorBlendSort)->Unit(benchmark::kMicrosecond);
} // namespace
