// The world's prepare pass against what a caller would write without it:
//  - BM_WorldDrawPrepare: choosing the areas in view (64 active areas) and
//    the prepare pass over their 1,000 objects, against a plain loop
//    calling the same drawPrepare and filing over a vector of the objects;
//  - BM_WorldGrass: one area's grass object of 100,000 instances at
//    density 0.5, against a plain loop doing the same distance test and
//    queueing over the same half of the instances.
// "ratio" is the world's time over the loop's; the lists are emptied
// between iterations, outside both times.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "bench_util.h"
#include "game/obj_container.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/shader.h"
#include "math/pyramid.h"
#include "math/random.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/meshes.h"
#include "versus_clock.h"
#include "world_bench_types.h"

using namespace MV;

namespace {
constexpr Flt DRAW_AREA = 16; // area size of the benchmarks' worlds

struct DrawnObj : Game::Obj {
  Vec    p{0, 0, 0};
  void   create(Game::ObjParams&) override {}
  void   pos(const Vec& v) override { p = v; }
  Vec    pos() override { return p; }
  void   matrix(const Matrix& m) override { p = m.pos; }
  Matrix matrix() override { return Matrix(p); }
  Bool   update() override { return true; }
  UInt   drawPrepare() override { return 1u << RM_SOLID; }
};

// A world of 8 x 8 active areas in the manual mode; false when it did not open.
Bool OpenDrawWorld(const std::string& dir, Game::ObjContainer& objs, const std::type_info& cls) {
  MVBench::WorldTypes();
  Game::WorldSettings settings;
  settings.areaSize(DRAW_AREA);
  Game::WorldManager::Create(Str(dir.c_str()), settings);
  Game::World.init(Game::WORLD_MANUAL, 0);
  Game::World.setObjType(objs, 0, cls);
  if (!Game::World.NewTry(Str(dir.c_str()))) return false;
  Memc<Game::WorldManager::AreaState> states;
  for (Int z = 0; z < 8; z++)
    for (Int x = 0; x < 8; x++) states.New().set(VecI2(x, z), Game::AREA_ACTIVE);
  Game::World.areaSetState(states);
  return true;
}

// The camera over the middle of the world looking down, seeing all of it.
void ViewAll() {
  const Vec pos(4 * DRAW_AREA, 200, 4 * DRAW_AREA), dir(0, -1, 0);
  CamMatrix.setPosDir(pos, dir);
  Frustum.set(Pyramid(1, 300, pos, dir));
  FrustumGrass = Frustum;
}

void BM_WorldDrawPrepare(benchmark::State& state) {
  const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-world-draw-bench"));
  Game::ObjMemx<DrawnObj> objs;
  if (!OpenDrawWorld(dir, objs, typeid(DrawnObj))) {
    state.SkipWithError("the world did not open");
    return;
  }
  std::vector<DrawnObj*> plain;
  for (Int i = 0; i < 1000; i++) {
    DrawnObj& o = objs.New();
    o.p = Vec((i % 40 + 0.5f) * DRAW_AREA * 8 / 40, 0, (i / 40 % 25 + 0.5f) * DRAW_AREA * 8 / 25);
    o.updateArea();
    plain.push_back(&o);
  }
  const Flt range = D.viewRange();
  D.viewRange(1000);
  ViewAll();
  Renderer.mode(RM_PREPARE);
  MVBench::VersusClock clock;
  for (auto _ : state) {
    clock.start();
    Game::World.setDrawAreas();
    Game::World.draw();
    clock.oursDone();
    DrawListsClear();
    clock.theirsStart();
    for (DrawnObj* o : plain)
      if (const UInt mask = o->drawPrepare()) DrawFileObj(*o, mask, o->pos());
    clock.theirsDone(state);
    DrawListsClear();
  }
  clock.report(state, "ratio");
  state.SetItemsProcessed(state.iterations() * Int(plain.size()));
  D.viewRange(range);
  Game::World.init(Game::WORLD_STREAM, 0);
}
MV_BENCHMARK(BM_WorldDrawPrepare)->UseManualTime();

// "blade.mesh": one part drawn by a solid technique.
ShaderTech BladeTech;
Bool LoadBenchBlade(Mesh& m, const Str&) {
  m.create(1);
  m.parts[0].shader[RM_SOLID] = &BladeTech;
  m.box = Box(Vec(-0.2f, 0, -0.2f), Vec(0.2f, 0.5f, 0.2f));
  return true;
}

void BM_WorldGrass(benchmark::State& state) {
  const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-world-grass-bench"));
  Game::ObjMemx<DrawnObj> objs;
  if (!OpenDrawWorld(dir, objs, typeid(DrawnObj))) {
    state.SkipWithError("the world did not open");
    return;
  }
  ResourceLoader<Mesh> = LoadBenchBlade;
  {
    // Area (3, 3): 100,000 blades over its square, seen whole.
    Game::Area::Data&           d = *Game::World.areaGrid(VecI2(3, 3), false)->getData();
    Game::Area::Data::GrassObj& g = d.grassObjs.New();
    g.mesh.require(u"blade.mesh");
    Randomizer random(1, 2, 3);
    for (Int i = 0; i < 100000; i++)
      g.instances.New().matrix = Matrix(Vec((3 + random.f()) * DRAW_AREA, 0, (3 + random.f()) * DRAW_AREA));
    d.grassBox = Box(Vec(3 * DRAW_AREA, 0, 3 * DRAW_AREA), Vec(4 * DRAW_AREA, 1, 4 * DRAW_AREA));
    const Vec pos(3.5f * DRAW_AREA, 20, 3.5f * DRAW_AREA), look(0, -1, 0);
    CamMatrix.setPosDir(pos, look);
    Frustum.set(Pyramid(1, 100, pos, look));
    FrustumGrass = Frustum;
    const Flt range = D.grassRange(), density = D.grassDensity();
    D.grassRange(DRAW_AREA); // some blades beyond it
    D.grassDensity(0.5f);
    Game::World.setDrawAreas();
    // Only the grass area: the others hold nothing to draw anyway.
    Renderer.mode(RM_PREPARE);
    Mesh&                 blade = *g.mesh;
    MVBench::VersusClock  clock;
    const Int             half = Int(I64(g.instances.elms()) * Round(0.5f * 256) / 256);
    for (auto _ : state) {
      clock.start();
      Game::World.draw();
      clock.oursDone();
      DrawListsClear();
      clock.theirsStart();
      const Flt range2 = D.grassRangeSqr();
      for (Int i = half - 1; i >= 0; i--) {
        const Matrix& m = g.instances[i].matrix;
        if (Dist2(m.pos, CamMatrix.pos) < range2) blade.drawInstanced(m);
      }
      clock.theirsDone(state);
      DrawListsClear();
    }
    clock.report(state, "ratio");
    state.SetItemsProcessed(state.iterations() * half);
    D.grassRange(range);
    D.grassDensity(density);
  }
  Game::World.init(Game::WORLD_STREAM, 0);
  _Meshes.del();
  ResourceLoader<Mesh> = nullptr;
}
MV_BENCHMARK(BM_WorldGrass)->UseManualTime();
} // namespace
