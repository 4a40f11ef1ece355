// Streaming: a position walking across a 64 x 64-area world in the
// streaming mode (each area file holding 50 object templates), timed per
// area brought into the world, against reading that many area files and
// making their objects directly in a vector: "ratio" is the world's time
// over the direct work's, both in wall time (the loader thread's reading
// counts).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "file/file.h"
#include "game/obj_container.h"
#include "game/world_manager.h"
#include "world_bench_types.h"

using namespace MV;

namespace {
constexpr Int SIDE = 64, OBJS = 50;

Long Created = 0; // objects made, by either side

// Wall time: the world's loader thread reads the outer ring on its own
// thread, which this thread's CPU time would leave out.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct StreamObj : Game::Obj {
  Vec    p{0, 0, 0};
  void   create(Game::ObjParams& params) override { p = params.matrix.pos, Created++; }
  void   pos(const Vec& v) override { p = v; }
  Vec    pos() override { return p; }
  void   matrix(const Matrix& m) override { p = m.pos; }
  Matrix matrix() override { return Matrix(p); }
  Bool   update() override { return true; }
  UInt   drawPrepare() override { return 0; }
};

// The world folder, made once: every area file holds OBJS templates of
// type "OBJ_THING" (number 0 of the shared enumeration).
const Str& StreamWorld() {
  static const Str world = [] {
    const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-stream-bench"));
    const Str         w(dir.c_str());
    MVBench::WorldTypes();
    Game::WorldManager::Create(w, Game::WorldSettings());
    for (Int z = 0; z < SIDE; z++)
      for (Int x = 0; x < SIDE; x++) {
        Game::Area       area(VecI2(x, z), null);
        Game::Area::Data d(area);
        for (Int i = 0; i < OBJS; i++) {
          Game::AreaObj& o = d.objs.New();
          o.type(true, "OBJ_THING");
          o.matrix = Matrix(Vec(x * 32 + Flt(i % 8) * 4, 0, z * 32 + Flt(i / 8) * 4));
          o.id.randomize();
        }
        File f;
        f.write(w + "/Game/Area/" + VecI2(x, z));
        d.save(f);
        f.close();
      }
    return w;
  }();
  return world;
}

void BM_WorldStreamWalk(benchmark::State& state) {
  const Str&               world = StreamWorld();
  Game::ObjMemx<StreamObj> objs;
  Game::World.init(Game::WORLD_STREAM, 64);
  Game::World.setObjType(objs, 0);
  Dbl ours = 0, theirs = 0;
  Long   areas = 0;
  for (auto _ : state) {
    if (!Game::World.NewTry(world)) {
      state.SkipWithError("the world did not open");
      return;
    }
    // Along the diagonal, one area a step: every step brings a ring in.
    Long loaded = 0;
    Created = 0;
    const double t0 = Now();
    for (Int step = 8; step < SIDE - 8; step++) {
      Game::World.update(Vec2(step * 32 + 16.0f, step * 32 + 16.0f));
      loaded = objs.elms();
    }
    const double t1 = Now();
    const Long   n = Created / OBJS; // areas that entered the world
    // The same number of area files read and their objects made directly.
    std::vector<std::unique_ptr<StreamObj>> direct;
    const double t2 = Now();
    for (Long i = 0; i < n; i++) {
      const VecI2      xz(Int(i % SIDE), Int(i / SIDE % SIDE));
      Game::Area       area(xz, null);
      Game::Area::Data d(area);
      File             f;
      if (!f.readTry(world + "/Game/Area/" + xz)) continue;
      d.load(f);
      for (Int o = 0; o < d.objs.elms(); o++) {
        direct.push_back(std::make_unique<StreamObj>());
        direct.back()->create(d.objs[o]);
      }
      if (direct.size() > 4000) direct.clear();
    }
    const double t3 = Now();
    state.SetIterationTime((t1 - t0) / Dbl(n));
    ours += t1 - t0, theirs += t3 - t2, areas += n;
    benchmark::DoNotOptimize(loaded);
    Game::World.del();
  }
  state.counters["ratio"] = ours / theirs;
  state.counters["areas"] = Dbl(areas);
  Game::World.init(Game::WORLD_STREAM, 0);
}
MV_BENCHMARK(BM_WorldStreamWalk)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
} // namespace
