// The rain per frame: Weather::update in the rain - 4000 fall records
// falling and respawning on the water mesh, 500 splashes starting again on
// the terrain, both sets' vertices written, the rain sound kept and the
// ripples - against the same arithmetic and random draws in a plain loop:
// records in a std::vector, std::mt19937 for the draws, the water mesh's
// quad and a height grid of the same size as the area's, and the same four
// vertices per record written into a std::vector. The ratio counter is ours
// / the plain loop's; allocs/frame counts the heap blocks made during ours
// (it must stay 0).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/mem_count.h"
#include "base/time.h"
#include "bench_display.h"
#include "bench_util.h"
#include "file/fs.h"
#include "frame/game_states.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/world_manager.h"
#include "game/world_settings.h"
#include "graphics/image.h"
#include "graphics/vtx_ind_buf.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/trigger_object.h"
#include "objects/weather.h"
#include "platform/clock.h"
#include "versus_clock.h"

using namespace MV;

namespace {
// The water quad spans 32 - 30 = 2 to 32 + 30 = 62 on x and z, inside the 64-wide area, so each
// drawn point has height samples on both sides. 33 samples a side make 32 cells, 2 units each.
constexpr Flt AREA = 64, HALF = 30, WATER_Y = 12;
constexpr Int HM = 33;
const Vec     WATER_AT(32, WATER_Y, 32);
const Vec     CORNERS[4] = {Vec(-HALF, 0, -HALF), Vec(-HALF, 0, HALF), Vec(HALF, 0, HALF), Vec(HALF, 0, -HALF)};

// Takes sample indices, not world positions. It fills both the area's height map and the plain
// loop's grid, so the two sides land splashes on the same slope.
Flt TerrainAt(Int x, Int y) { return 0.5f + 0.02f * Flt(x) + 0.01f * Flt(y); }

// The water mesh: the one quad the rain falls from.
Bool LoadWaterMesh(Mesh& m, const Str&) {
  m.create(1);
  MeshBase& b = m.parts[0].base;
  b.create(4, 0, 0, 1, VTX_POS);
  // The corners run round the quad's edge and are relative to the mesh; the object's matrix moves
  // them to WATER_AT.
  for (Int i = 0; i < 4; i++) b.vtx.pos(i) = CORNERS[i];
  b.quad.ind(0).set(0, 1, 2, 3);
  m.setBox();
  return true;
}

// The plain loop: the rain step's arithmetic over std:: containers.
struct PlainRain {
  struct Record {
    Vec   pos, vel;
    Color color;
    Flt   radius, angle;
  };
  std::vector<Record>         fall, splashes;
  // `spawn` holds the height at which each fall record last started, index for index with `fall`.
  std::vector<Flt>            spawn, heights;
  std::vector<Vtx3DBillboard> fallVtx, splashVtx;
  std::mt19937                rng{1234};
  Flt                         nextRipple = 0, rippleA = 0, rippleB = 0, ripple[3] = {};
  Int                         rippleCount = 0;

  // The vertex arrays are sized here once, four to a record, because Vertices indexes them
  // unchecked and step must not grow them. The fixed seed makes the draws the same in each run.
  PlainRain() : fall(Weather::RAIN_RECORDS), splashes(Weather::SPLASH_RECORDS), spawn(Weather::RAIN_RECORDS) {
    heights.resize(size_t(HM * HM));
    for (Int y = 0; y < HM; y++)
      for (Int x = 0; x < HM; x++) heights[size_t(y * HM + x)] = TerrainAt(x, y);
    fallVtx.resize(fall.size() * 4);
    splashVtx.resize(splashes.size() * 4);
    for (size_t i = 0; i < fall.size(); i++) fall[i].pos = water(), spawn[i] = fall[i].pos.y;
    for (Record& s : splashes) s.radius = f(0.04f, 0.08f);
  }
  // Dividing by the largest 32-bit value makes both 0 and 1 possible results.
  Flt f() { return Flt(double(rng()) * (1.0 / 4294967295.0)); }
  Flt f(Flt a, Flt b) { return a + f() * (b - a); }
  static Flt TriArea(const Vec& a, const Vec& b, const Vec& c) { return Cross(a - c, b - a).length() * 0.5f; }
  Vec tri(const Vec& p0, const Vec& p1, const Vec& p2) {
    Flt u1 = f(), u2 = f();
    // Folds the far half of the parallelogram back into the triangle: 0.8 and 0.7 become 0.2 and
    // 0.3.
    if (u1 + u2 > 1) u1 = 1 - u1, u2 = 1 - u2;
    return p0 + (p1 - p0) * u1 + (p2 - p0) * u2;
  }
  // A random face (the one quad), then the point as the engine draws it.
  Vec water() {
    (void)(rng() % 1u);
    const Vec *p = CORNERS;
    const Flt  a = TriArea(p[0], p[1], p[3]), b = TriArea(p[1], p[2], p[3]);
    // Picks a triangle in proportion to its area. Here both measure 60 * 60 / 2 = 1800, so each
    // gets about half of the points.
    const Vec  at = a >= f() * (a + b) ? tri(p[0], p[1], p[3]) : tri(p[1], p[2], p[3]);
    return at + WATER_AT;
  }
  // Blends the four samples around a point: x = 33 gives fx = 16.5, halfway between columns 16 and
  // 17. x and z must lie in 0 to AREA; only the upper neighbour is clamped.
  Flt height(Flt x, Flt z) const {
    const Flt fx = x / AREA * Flt(HM - 1), fz = z / AREA * Flt(HM - 1);
    const Int x0 = Int(std::floor(fx)), z0 = Int(std::floor(fz));
    const Int x1 = x0 + 1 < HM ? x0 + 1 : x0, z1 = z0 + 1 < HM ? z0 + 1 : z0;
    const Flt tx = fx - Flt(x0), tz = fz - Flt(z0);
    auto      h = [&](Int xi, Int zi) { return heights[size_t(zi * HM + xi)]; };
    return (h(x0, z0) * (1 - tx) + h(x1, z0) * tx) * (1 - tz) + (h(x0, z1) * (1 - tx) + h(x1, z1) * tx) * tz;
  }
  static void Vertices(const std::vector<Record>& r, std::vector<Vtx3DBillboard>& v) {
    static const Vec2 corner[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
    for (size_t i = 0; i < r.size(); i++)
      for (Int c = 0; c < 4; c++) {
        // The four vertices of a record share its position and differ only in texture corner;
        // `size` carries the radius and the angle.
        Vtx3DBillboard& o = v[i * 4 + size_t(c)];
        o.pos = r[i].pos, o.vel = r[i].vel, o.tex = corner[c], o.size = Vec2(r[i].radius, r[i].angle);
        o.color = r[i].color;
      }
  }
  void step(Flt d, Flt now) {
    for (Int i = Int(fall.size()) - 1; i >= 0; i--) {
      Record& r = fall[size_t(i)];
      r.vel.set(0, -1000, 0);
      r.color = Color(255, 255, 255, 75);
      r.radius = f(0.04f, 0.06f);
      // The speed is drawn anew each step, so a drop has no constant speed: at 1/60 s it falls
      // between about 0.17 and 0.83.
      r.pos.y -= f(10, 50) * d;
      // Drops start at height 12, so one is moved back to the water once it is below -3.
      if (r.pos.y < spawn[size_t(i)] - 15) r.pos = water(), spawn[size_t(i)] = r.pos.y;
    }
    Vertices(fall, fallVtx);
    for (Int i = Int(splashes.size()) - 1; i >= 0; i--) {
      Record& s = splashes[size_t(i)];
      s.radius += d * 0.5f;
      // Growing by 0.5 a second, a splash lives about 0.1 s, so roughly a sixth of them restart in
      // a 60 Hz frame.
      if (s.radius >= 0.05f) {
        s.radius = 0;
        s.angle = f(0, 3);
        Vec p = water();
        // The water point gives only x and z; the height comes from the terrain under it.
        p.y = height(p.x, p.z);
        s.pos = p;
        s.color = Color(200, 200, 255, 150);
      }
      s.vel.zero();
    }
    Vertices(splashes, splashVtx);
    // With frames of 1/60 s the 0.02 s wait lets a ripple through every second frame. The 16th
    // brings rippleA to 16.1 and rippleB to 0.1, and the count starts over.
    if (now > nextRipple) {
      rippleCount++, rippleA += 1, nextRipple = now + 0.02f;
      if (rippleCount >= 16) rippleCount = 0, rippleA += 0.1f, rippleB += 0.1f;
    }
    ripple[0] = rippleA, ripple[1] = rippleB, ripple[2] = now;
    benchmark::DoNotOptimize(fallVtx.data());
    benchmark::DoNotOptimize(splashVtx.data());
  }
};

struct RainScene {
  std::string dir = MVBench::UniqueTempPath("vedrin-rain");

  RainScene() {
    Game::WorldSettings s;
    s.areaSize(AREA).hmRes(HM).path2DRes(32);
    Game::WorldManager::Create(Str(dir.c_str()), s);
    // The one area made active by hand (the folder has no area files).
    Game::World.init(Game::WORLD_MANUAL, 0);
    if (!Game::World.NewTry(Str(dir.c_str()))) MVBench::Fail();
    Memc<Game::WorldManager::AreaState> states;
    states.New().set(VecI2(0, 0), Game::AREA_ACTIVE);
    Game::World.areaSetState(states);
    Game::Area* a = Game::World.areaActive(VecI2(0, 0));
    if (!a) MVBench::Fail();
    Game::Area::Data* d = a->getData();
    // The image has the resolution given to hmRes and lives in system memory, so the loop below
    // can write its pixels directly.
    if (!d || !d->height().createTry(HM, HM, 1, IMAGE_F32, IMAGE_SOFT)) MVBench::Fail();
    for (Int y = 0; y < HM; y++)
      for (Int x = 0; x < HM; x++) d->height().pixelF(x, y, TerrainAt(x, y));
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.matrix = Matrix(1, WATER_AT);
    p.mesh(true, MeshPtr().require(u"water.mesh"));
    Param& name = p.params.New();
    name.name = u"name";
    name.type = PARAM_STR;
    name.text = u"watermesh";
    p.sortParams();
    GetGameGlobals().triggers.New().create(p);
    Saves.mode = GameSaves::MAIN;
    TheWeather.set(true, WEATHER_RAIN);
  }
  // Undoes the global state the constructor set, and removes the folder last, after the world made
  // from it is gone. The error code keeps a failed removal from throwing out of the destructor.
  ~RainScene() {
    TheWeather.reset();
    GetEnvironmentPresets().clearFlags();
    GetGameGlobals().triggers.clear();
    Game::World.del();
    Game::World.init(Game::WORLD_STREAM, 0);
    Saves.mode = 0;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_VedrinRainStepVersusPlainLoop(benchmark::State& state) {
  const bool was_manual = Platform::ClockIsManual();
  Platform::ClockManual(true);
  Time.create();
  Time.update();
  // Must be set before RainScene is built, since its constructor requires the water mesh.
  ResourceLoader<Mesh> = LoadWaterMesh;
  long allocs = 0, frames = 0;
  {
    // Locals die in reverse order, so the scene is torn down while the display still exists, and
    // both are gone before the mesh cache is emptied below.
    MVBench::BenchDisplay display(false);
    RainScene             scene;
    PlainRain             plain;
    auto                  frame = [] {
      // 16666667 ns is one frame at 60 Hz, so the step does not depend on how fast the machine
      // runs.
      Platform::ClockAdvance(16666667);
      Time.update();
    };
    // 120 frames are 2 s; at the plain loop's slowest speed, 10 a second, a 15-unit fall takes 1.5
    // s.
    for (Int i = 0; i < 120; i++) frame(), TheWeather.update(); // every record respawned once
    MVBench::VersusClock clock;
    for (auto _ : state) {
      frame();
      // Counting is switched on before the clock starts and read after it stops, so neither call
      // is timed.
      MemCountBytes(true);
      clock.start();
      TheWeather.update();
      clock.oursDone();
      allocs += MemAllocs();
      MemCountBytes(false);
      frames++;
      clock.theirsStart();
      // Gets the same step and time as the game's update had in this frame.
      plain.step(Time.d(), Time.time());
      clock.theirsDone(state);
    }
    clock.report(state, "ours/plain");
    // The check avoids dividing by zero when no iteration ran.
    state.counters["allocs/frame"] = frames ? Flt(allocs) / Flt(frames) : 0;
    state.SetItemsProcessed(state.iterations() * (Weather::RAIN_RECORDS + Weather::SPLASH_RECORDS));
  }
  ResourceLoader<Mesh> = null;
  _Meshes.del();
  Platform::ClockManual(was_manual);
}
} // namespace

MV_BENCHMARK(BM_VedrinRainStepVersusPlainLoop)->UseManualTime();
