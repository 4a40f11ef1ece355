// The house's scenery per frame: 500 static objects in range of the player
// (on his floor, any weather, no room marker, a quarter of them lamps),
// each frame their update and drawPrepare, against the engine's
// Game::Static update and drawPrepare for the same 500 placements, meshes
// and materials. Drawing submits into the draw lists without a device
// (cleared after each side, untimed). The ratio counter is ours / the
// engine's; allocs/frame counts the heap blocks made during ours (it must
// stay 0).
#include "base/cache_loader.h"
#include "base/mem_count.h"
#include "base/time.h"
#include "bench_util.h"
#include "game/game_static.h"
#include "game/obj_container.h"
#include "game/obj_params.h"
#include "graphics/camera.h"
#include "graphics/shader.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/static_object.h"
#include "physics/physics_world.h"
#include "platform/clock.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"
#include "versus_clock.h"

using namespace MV;

namespace {
constexpr Int STATICS = 500;

ShaderTech StaticsTech;

// A two-part box (a lamp's glow is its last part) whose parts take the
// solid pass.
Bool LoadStaticsMesh(Mesh& m, const Str&) {
  m.create(2);
  for (Int i = 0; i < 2; i++) {
    m.parts[i].base.create(Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f)));
    m.parts[i]._material[0] = Materials(u"statics-bench");
    m.parts[i].shader[RM_SOLID] = &StaticsTech;
  }
  m.setBox();
  return true;
}

struct StaticsScene {
  Game::ObjMemx<Game::Static> engine;

  StaticsScene() {
    GameGlobals& g = GetGameGlobals();
    static_cast<Player&>(g.players.objNew()).floor = 1;
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.mesh(true, MeshPtr().require(u"statics.mesh"));
    for (Int i = 0; i < STATICS; i++) {
      p.matrix = Matrix(1, Vec(Flt(i % 25) - 12, 0, Flt(i / 25) - 10));
      Game::ObjParams q = p;
      if (i % 4 == 0) {
        Param& lamp = q.params.New();
        lamp.name = u"lightMesh";
        lamp.type = PARAM_BOOL;
        lamp.value.b = true;
      }
      q.sortParams();
      g.statics.New().create(q);
      engine.New().create(p);
    }
    Cam.setPosDir(Vec(0, 1.6f, -20), Vec(0, 0, 1)).set();
  }
  ~StaticsScene() {
    GameGlobals& g = GetGameGlobals();
    g.statics.clear();
    g.players.objClear();
  }
  static void frame() {
    Platform::ClockAdvance(16666667);
    Time.update();
  }
  static void ours() {
    GameGlobals& g = GetGameGlobals();
    for (Int i = 0; i < g.statics.elms(); i++) {
      StaticObject& s = g.statics[i];
      s.update();
      benchmark::DoNotOptimize(s.drawPrepare());
    }
  }
  void theirs() {
    for (Int i = 0; i < engine.elms(); i++) {
      Game::Static& s = engine[i];
      s.update();
      benchmark::DoNotOptimize(s.drawPrepare());
    }
  }
};

void BM_VedrinStaticsVersusEngineStatic(benchmark::State& state) {
  Platform::Win32::SetLogging(false);
  const bool was_manual = Platform::ClockIsManual();
  Platform::ClockManual(true);
  Time.create();
  Time.update();
  Platform::PhysX::Harness::Reset();
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) MVBench::Fail();
  InitMaterial();
  ResourceLoader<Material> = [](Material& m, const Str&) {
    m.reset();
    return true;
  };
  ResourceLoader<Mesh> = LoadStaticsMesh;
  Renderer.curType = RT_DEFERRED;
  Renderer.techEarlyZ = null;
  DrawPoolsPlain();
  long allocs = 0, frames = 0;
  {
    StaticsScene scene;
    for (Int i = 0; i < 60; i++) scene.frame(), scene.ours(), DrawListsClear(); // past the first range checks
    MVBench::VersusClock clock;
    for (auto _ : state) {
      scene.frame();
      MemCountBytes(true);
      clock.start();
      scene.ours();
      clock.oursDone();
      allocs += MemAllocs();
      MemCountBytes(false);
      frames++;
      DrawListsClear();
      clock.theirsStart();
      scene.theirs();
      clock.theirsDone(state);
      DrawListsClear();
    }
    clock.report(state, "ours/engine");
    state.counters["allocs/frame"] = frames ? Flt(allocs) / Flt(frames) : 0;
    state.SetItemsProcessed(state.iterations() * STATICS);
  }
  ResourceLoader<Mesh> = null;
  ResourceLoader<Material> = null;
  _Meshes.del();
  Physics.del();
  Platform::ClockManual(was_manual);
}
} // namespace

MV_BENCHMARK(BM_VedrinStaticsVersusEngineStatic)->UseManualTime();
