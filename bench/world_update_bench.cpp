// The world's per-frame update with 1,000 and 10,000 idle objects (a
// trivial update, no physics scene) against a plain loop calling the same
// update over a vector of the same objects: "ratio" is the world's time
// over the loop's. Both run each frame on this thread; the world also moves
// every object to the area under it and honours reliesOn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "game/obj_container.h"
#include "game/world_manager.h"
#include "versus_clock.h"
#include "world_bench_types.h"

using namespace MV;

namespace {
struct IdleObj : Game::Obj {
  Vec    p{0, 0, 0};
  Int    frames = 0;
  void   create(Game::ObjParams&) override {}
  void   pos(const Vec& v) override { p = v; }
  Vec    pos() override { return p; }
  void   matrix(const Matrix& m) override { p = m.pos; }
  Matrix matrix() override { return Matrix(p); }
  Bool   update() override {
    frames++;
    return true;
  }
  UInt drawPrepare() override { return 0; }
};

void BM_WorldUpdate(benchmark::State& state) {
  const Int         n = Int(state.range(0));
  MVBench::WorldTypes(); // the shared type list, before anything asks for a type
  const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-world-bench"));
  const Str         world(dir.c_str());
  Game::WorldManager::Create(world, Game::WorldSettings());
  Game::ObjMemx<IdleObj> objs;
  Game::World.init(Game::WORLD_MANUAL, 0);
  Game::World.setObjType(objs, 0);
  if (!Game::World.NewTry(world)) {
    state.SkipWithError("the world did not open");
    return;
  }
  // Every object in one of 4 x 4 active areas.
  Memc<Game::WorldManager::AreaState> states;
  for (Int z = 0; z < 4; z++)
    for (Int x = 0; x < 4; x++) states.New().set(VecI2(x, z), Game::AREA_ACTIVE);
  Game::World.areaSetState(states);
  std::vector<IdleObj*> plain;
  for (Int i = 0; i < n; i++) {
    IdleObj& o = objs.New();
    o.p = Vec(Flt(i % 128), 0, Flt(i / 128 % 128));
    o.updateArea();
    plain.push_back(&o);
  }
  MVBench::VersusClock clock;
  for (auto _ : state) {
    clock.start();
    Game::World.update(Vec2(0, 0));
    clock.oursDone();
    clock.theirsStart();
    for (IdleObj* o : plain) benchmark::DoNotOptimize(o->update());
    clock.theirsDone(state);
  }
  clock.report(state, "ratio");
  state.SetItemsProcessed(state.iterations() * n);
  Game::World.init(Game::WORLD_STREAM, 0);
}
MV_BENCHMARK(BM_WorldUpdate)->Arg(1000)->Arg(10000)->UseManualTime();
} // namespace
