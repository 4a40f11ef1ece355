// The world editor's terrain brushes on 3 x 3 areas of 129 x 129 heights
// (about 150,000 vertices), on 4 workers, timed by the wall clock:
// - BM_BrushStrokeHeights: one painting step of the height brush (Down / Up)
//   over the nine areas, without (0) and with (1) a bicubic image stamp,
//   against a plain multi-threaded radial Gaussian loop over the same floats
//   (a point brush, exp of the squared distance). Counter "vs_plain".
// - BM_BrushFlushMeshes: the height brush's rebuild of the nine meshes
//   (ambient occlusion on) against Edit::Heightmap::build of the same nine
//   meshes on the same workers, each with its own workspace. Counter
//   "vs_build".
// - BM_MaterialBrushFrame, BM_ColorBrushFrame: one painting frame of the
//   material and colour brushes, which rebuild the touched meshes every
//   frame (reported, no comparison).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "base/cache_loader.h"
#include "base/multi_threaded_call.h"
#include "bench_display.h"
#include "bench_util.h"
#include "edit/world/area.h"
#include "edit/world/brush.h"
#include "edit/world/color_brush.h"
#include "edit/world/height_brush.h"
#include "edit/world/heightmap_build.h"
#include "edit/world/material_brush.h"
#include "edit/world/world_editor.h"
#include "graphics/image.h"
#include "math/random.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

namespace {
using namespace MV;
constexpr Int WORKERS = 4, RES = 129;
constexpr Flt AREA = 64;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The nine areas with rolling heights and a material, their meshes built,
// and a brush over all of them (centre of the middle area, radius 96 m).
struct BrushScene {
  MVBench::BenchDisplay         display{false};
  MultiThreadedCallThreadsScope threads{WORKERS};
  MaterialPtr                   material;
  BrushScene() {
    InitMaterial();
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
    material.get(u"m1.mtrl");
    Edit::WorldEditor& w = Edit::World;
    w.delAreas();
    w.settings.areaSize(AREA).hmRes(RES);
    w.hmAmbientOcclusion = true;
    w.areaActive = RectI(-2, -2, 2, 2);
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) {
        Edit::Area& a = *w.areaGet(VecI2(x, z));
        a.load();
        a.hmCreate(false, false);
        Edit::Area::Heightmap& hm = *a.heightmap();
        for (Int j = 0; j < RES; j++)
          for (Int i = 0; i < RES; i++) {
            const Flt gx = Flt(x * (RES - 1) + i), gz = Flt(z * (RES - 1) + j);
            hm.height(i, j, 0.05f * std::sin(gx * 0.05f) * std::cos(gz * 0.04f));
            hm.setMaterial(i, j, material, 1, MaterialPtr(), 0, MaterialPtr(), 0);
          }
      }
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) w.area(VecI2(x, z))->hmBuild(true, true, false, null);
    stroke(null);
    static CChar* texts[6] = {u"0", u"1", u"2", u"3", u"4", u"5"};
    Edit::HeightBrushWindow.modeTabs.create(texts, 6);
    Edit::HeightBrushWindow.modeTabs.set(Edit::HEIGHT_DOWN_UP, true);
  }
  ~BrushScene() {
    Edit::World.delAreas();
    Edit::World.settings.areaSize(64);
    material.clear();
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    ResourceLoader<Material> = nullptr;
  }
  // The brush's working values for one frame over every area.
  static void stroke(const Image* image) {
    Edit::BrushClass& b = Edit::Brush;
    b.workSize = 96;
    b.workSoft = 1;
    b.workSpeed = 0.001f;
    b.shapeExtent = 1;
    b.affectedRect = RectI(-1, -1, 1, 1);
    Edit::BrushStroke& s = b.work;
    s.shape = 0, s.size = 96, s.soft = 1;
    s.edge = Edge2(Vec2(32, 32), Vec2(34, 33));
    s.cursor = Vec2(34, 33);
    s.areaSize = AREA;
    s.loaded = RectI(-2, -2, 2, 2);
    s.image = image;
    s.pattern = false;
  }
  // No undo records while timing: every step after a stroke's first finds its own.
  static void undoTaken() {
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) Edit::World.area(VecI2(x, z))->undoStored = true;
  }
};

// --- the plain loop ------------------------------------------------------------------------------
struct PlainCall {
  Flt* heights[9];
  Vec2 origin[9];
};
void PlainArea(Int i, Ptr user) {
  const PlainCall& c = *static_cast<const PlainCall*>(user);
  Flt*             h = c.heights[i];
  const Flt        step = AREA / Flt(RES - 1), r2 = 96.0f * 96.0f, k = 1 / (2 * 32.0f * 32.0f);
  for (Int j = 0; j < RES; j++)
    for (Int x = 0; x < RES; x++) {
      const Flt dx = c.origin[i].x + Flt(x) * step - 33, dz = c.origin[i].y + Flt(j) * step - 32.5f;
      const Flt d2 = dx * dx + dz * dz;
      if (d2 < r2) h[j * RES + x] += 0.001f * std::exp(-d2 * k);
    }
}

void BM_BrushStrokeHeights(benchmark::State& state) {
  BrushScene scene;
  Image      stamp;
  if (state.range(0)) {
    if (!stamp.createSoftTry(256, 256, 1, IMAGE_L8)) MVBench::Fail();
    Randomizer r(1, 2, 3);
    for (Int y = 0; y < 256; y++)
      for (Int x = 0; x < 256; x++) stamp.pixel(x, y, 128 + r(128u));
  }
  BrushScene::stroke(state.range(0) ? &stamp : null);
  // The plain loop's own copy of the same floats.
  std::vector<std::vector<Flt>> copies(9);
  PlainCall                     plain{};
  for (Int k = 0; k < 9; k++) {
    const Edit::Area& a = *Edit::World.area(VecI2(k % 3 - 1, k / 3 - 1));
    copies[size_t(k)].assign(size_t(RES * RES), 0);
    for (Int j = 0; j < RES; j++)
      for (Int i = 0; i < RES; i++) copies[size_t(k)][size_t(j * RES + i)] = a.heightmap()->height(i, j);
    plain.heights[k] = copies[size_t(k)].data();
    plain.origin[k] = a.pos2D();
  }
  Edit::HeightBrush::Input in;
  in.right = true;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    BrushScene::undoTaken();
    const double t0 = Now();
    Edit::HeightBrushWindow.apply(in);
    const double t1 = Now();
    MultiThreadedCall(9, PlainArea, &plain, WORKERS);
    const double t2 = Now();
    Edit::HeightBrushWindow.changedAreas.clear();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, theirs += t2 - t1;
  }
  state.counters["vs_plain"] = ours / theirs;
  BrushScene::stroke(null);
}
MV_BENCHMARK(BM_BrushStrokeHeights)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// --- mesh rebuilds -------------------------------------------------------------------------------
struct BuildCall {
  std::vector<std::unique_ptr<Mesh>>* meshes;
};
struct WorkspaceSlot {
  Edit::HeightmapWorkspace* ws = nullptr;
};
void BuildArea(Int i, Int, Ptr thread_data, Ptr user) {
  const BuildCall&          c = *static_cast<const BuildCall*>(user);
  Edit::HeightmapWorkspace*& ws = static_cast<WorkspaceSlot*>(thread_data)->ws;
  if (!ws) ws = new Edit::HeightmapWorkspace;
  const Edit::Area& a = *Edit::World.area(VecI2(i % 3 - 1, i / 3 - 1));
  a.heightmap()->build(*(*c.meshes)[size_t(i)], 0, 0.1875f * AREA, true, true, false, ws, a.hmL(), a.hmR(), a.hmB(),
                       a.hmF(), a.hmLB(), a.hmLF(), a.hmRB(), a.hmRF());
}

void BM_BrushFlushMeshes(benchmark::State& state) {
  BrushScene                         scene;
  std::vector<std::unique_ptr<Mesh>> meshes;
  for (Int k = 0; k < 9; k++) meshes.emplace_back(new Mesh);
  BuildCall build{&meshes};
  Memc<WorkspaceSlot> spaces;
  Edit::World.hmQuality = 0;
  double ours = 0, direct = 0;
  for (auto _ : state) {
    for (Int k = 0; k < 9; k++) Edit::HeightBrushWindow.changedAreas.New() = Edit::World.area(VecI2(k % 3 - 1, k / 3 - 1));
    const double t0 = Now();
    Edit::HeightBrushWindow.flushMeshes();
    const double t1 = Now();
    spaces.clear();
    MultiThreadedCall(9, BuildArea, &build, WORKERS, spaces);
    const double t2 = Now();
    for (Int k = 0; k < spaces.elms(); k++) delete spaces[k].ws;
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, direct += t2 - t1;
  }
  state.counters["vs_build"] = ours / direct;
}
MV_BENCHMARK(BM_BrushFlushMeshes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// --- the brushes that rebuild every frame --------------------------------------------------------
void BM_MaterialBrushFrame(benchmark::State& state) {
  BrushScene scene;
  Edit::MaterialBrush& b = Edit::MaterialBrushWindow;
  b.slotMaterials[0].get(u"m2.mtrl");
  b.selectedSlot = 0;
  for (auto _ : state) {
    BrushScene::undoTaken();
    const double t0 = Now();
    b.paintAreas();
    state.SetIterationTime(Now() - t0);
  }
  b.selectedSlot = -1;
  b.slotMaterials[0].clear();
}
MV_BENCHMARK(BM_MaterialBrushFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_ColorBrushFrame(benchmark::State& state) {
  BrushScene scene;
  Edit::ColorBrush& b = Edit::ColorBrushWindow;
  b.selectedColor = 5;
  b.swatches[5].color.set(0.8f, 0.6f, 0.6f); // the window is not created: its initial colour
  Edit::World.cursor.onView = Edit::World.cursor.isValid = true;
  Edit::ColorBrush::Input in;
  in.right = true;
  for (auto _ : state) {
    BrushScene::undoTaken();
    const double t0 = Now();
    b.paint(in);
    state.SetIterationTime(Now() - t0);
  }
  Int maps = 0;
  for (Int k = 0; k < 9; k++) maps += Edit::World.area(VecI2(k % 3 - 1, k / 3 - 1))->heightmap()->colors.is();
  if (maps != 9) MVBench::Fail();
  b.paint(Edit::ColorBrush::Input()); // the maps made 8-bit again
  b.selectedColor = -1;
  Edit::World.cursor.onView = Edit::World.cursor.isValid = false;
}
MV_BENCHMARK(BM_ColorBrushFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);
} // namespace
