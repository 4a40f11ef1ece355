// Game framework bindings against the same calls made directly in C++:
// about 10^5 updates of game objects through "Bool MV.Game.Obj.update()"
// (the call goes through the object's virtual table, so each class's own
// update runs), against the same virtual calls through Game::Obj pointers
// (goal: ratio at most 1.2). The objects are of three classes, as a world's
// objects are: two patrol a waypoint (the smooth path position at the
// distance walked this frame), one turns in place. A second run with
// updates that do nothing shows the binding's bare cost a call. And about
// 10^6 area lookups through "MV.VecI2 MV.Game.WorldManager.worldToAreaPos(
// const MV.Vec&)" on the world, against the world's own call with the same
// position (goal: overhead at most 3 ns a call). Blocks of 64 binding instructions
// from the binding table, dispatched as the machine's run loop does.
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "game/game_obj.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/matrix.h"
#include "math/scalar.h"
#include "math/vec.h"
#include "math/vec_int.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;
using Game::Waypoint;

constexpr Int CALLS = MVBench::BIND_BLOCK_CALLS;

// --- object updates -------------------------------------------------------------------------------
constexpr Int UPDATE_ROUNDS = 1563; // 64 x 1563 = 100,032 updates an iteration
// Offsets: the objects' pointers (8 bytes each), then one result byte each.
constexpr Int UPDATE_OBJS = 0, UPDATE_RESULTS = 8 * CALLS;

// What the classes share: a position and the frame's time step.
struct Mover : Game::Obj {
  Vec p{0, 0, 0};
  Flt step = 1.0f / 60;
  void   create(Game::ObjParams&) override {}
  void   pos(const Vec& v) override { p = v; }
  Vec    pos() override { return p; }
  void   matrix(const Matrix& m) override { p = m.pos; }
  Matrix matrix() override { return Matrix(p); }
  UInt   drawPrepare() override { return 0; }
};
// Walks its waypoint at its speed, on the smooth path, turning at the end.
struct Patrol : Mover {
  const Waypoint* path = null;
  Flt             walked = 0, speed = 1.5f;
  Bool update() override {
    walked += speed * step;
    if (walked > path->length()) walked -= path->length();
    p = path->pos(walked, true);
    return true;
  }
};
// The same walk on straight segments, a guard that keeps to the lines.
struct Guard : Patrol {
  Bool update() override {
    walked += speed * step;
    if (walked > path->length()) walked = 0;
    p = path->pos(walked, false);
    return true;
  }
};
// Turns in place: its facing follows the time.
struct Turner : Mover {
  Flt angle = 0;
  Vec dir{0, 0, 1};
  Bool update() override {
    angle += 0.8f * step;
    dir.set(Sin(angle), 0, Cos(angle));
    return true;
  }
};
// Updates that do nothing: only the calls are left.
struct Idle : Mover {
  Bool update() override { return true; }
};

struct UpdateScene {
  Waypoint         path;
  Patrol           patrols[CALLS / 2];
  Guard            guards[CALLS / 4];
  Turner           turners[CALLS / 4];
  Idle             idle[CALLS];
  Game::Obj*       world[CALLS];
  Game::Obj*       idles[CALLS];
  UpdateScene() {
    path.loopMode = Game::WAYPOINT_LOOP;
    for (Int i = 0; i < 12; i++) path.New(Vec(Flt(i % 4) * 6, 0, Flt(i / 4) * 5 + Flt(i % 3)));
    Int n = 0;
    // Interleaved, as a world's areas list objects of several classes.
    for (Int i = 0; i < CALLS / 4; i++) {
      patrols[2 * i].path = patrols[2 * i + 1].path = guards[i].path = &path;
      patrols[2 * i].walked = Flt(i), patrols[2 * i + 1].walked = Flt(i) + 0.5f, guards[i].walked = Flt(i) * 2;
      world[n++] = &patrols[2 * i];
      world[n++] = &guards[i];
      world[n++] = &patrols[2 * i + 1];
      world[n++] = &turners[i];
    }
    for (Int i = 0; i < CALLS; i++) idles[i] = &idle[i];
  }
};

void UpdateBlock(benchmark::State& state, Game::Obj* const* objs) {
  BindBlock b(UPDATE_RESULTS + CALLS);
  for (Int i = 0; i < CALLS; i++) {
    b.put<Game::Obj*>(UPDATE_OBJS + 8 * i, objs[i]);
    b.add("Bool MV.Game.Obj.update()", {BindStack(UPDATE_RESULTS + i), BindStackRef(UPDATE_OBJS + 8 * i)});
  }
  MVBench::CompareBindBlock(state, b, UPDATE_ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < CALLS; i++)
      b.put<Bool>(UPDATE_RESULTS + i, b.obj<Game::Obj*>(UPDATE_OBJS + 8 * i)->update());
  });
}

void BM_BindGameObjUpdate(benchmark::State& state) {
  static UpdateScene scene;
  UpdateBlock(state, scene.world);
}

void BM_BindGameObjUpdateIdle(benchmark::State& state) {
  static UpdateScene scene;
  UpdateBlock(state, scene.idles);
}

// --- area lookups ---------------------------------------------------------------------------------
constexpr Int AREA_ROUNDS = 16000; // 64 x 16000 = 1,024,000 lookups an iteration
constexpr Int AREA_WORLD = 0, AREA_POS = 16, AREA_RESULT = 16 + 12 * 8, AREA_SETS = 8;

void BM_BindWorldToAreaPos(benchmark::State& state) {
  BindBlock b(512);
  b.put<Game::WorldManager*>(AREA_WORLD, &Game::World); // settings of area size 32
  for (Int k = 0; k < AREA_SETS; k++) b.put(AREA_POS + 12 * k, Vec(Flt(k) * 37.5f - 140, Flt(k), 300 - Flt(k) * 81.25f));
  for (Int i = 0; i < CALLS; i++) {
    Int k = i % AREA_SETS;
    b.add("MV.VecI2 MV.Game.WorldManager.worldToAreaPos(const MV.Vec&)",
          {BindStack(AREA_RESULT + 8 * k), BindStackRef(AREA_WORLD), BindStack(AREA_POS + 12 * k)});
  }
  MVBench::CompareBindBlock(state, b, AREA_ROUNDS, "ns_overhead", [&] {
    const Game::WorldManager& w = *b.obj<Game::WorldManager*>(AREA_WORLD);
    for (Int i = 0; i < CALLS; i++) {
      Int        k = i % AREA_SETS;
        const Vec& p = b.obj<Vec>(AREA_POS + 12 * k);
      b.put<VecI2>(AREA_RESULT + 8 * k, w.worldToAreaPos(p));
      benchmark::ClobberMemory();
    }
  });
}
} // namespace

MV_BENCHMARK(BM_BindGameObjUpdate)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindGameObjUpdateIdle)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindWorldToAreaPos)->UseManualTime()->Iterations(10);
