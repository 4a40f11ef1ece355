// The whole world build on worlds of 65 x 65-height areas (32 m, rolling
// terrain in one material, a dynamic box and a small embedded tree each):
// - BM_WorldBuildScaling/<workers>: a 16 x 16-area world built clean at 1,
//   2, 4 and 8 workers. Counters: the wall seconds of "Generating Terrain"
//   and "Generating Paths" (the stage times the build keeps) and each
//   one's speed-up over one worker ("terrain_speedup", "paths_speedup";
//   the goal is 0.6 x workers). Run the 1-worker case first.
// - BM_WorldBuildPeakMemory/<side>: a side x side world built clean with
//   every worker; counter "peak_mb": the growth of the process's peak
//   resident set over the build (the peak is reset before it), which the
//   block walk should keep the same for 16 and 32.
// - BM_TerrainPhys: the terrain pass's physical part of one area (its
//   triangles after the pass's welding and simplification, made a mesh
//   part with the storage set) against building btBvhTriangleMeshShape on
//   the same triangles. Counter "vs_bullet": our CPU time over Bullet's.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/cache_loader.h"
#include "base/multi_threaded_call.h"
#include "base/thread.h"
#include "bench_display.h"
#include "bench_util.h"
#include "edit/world/area.h"
#include "edit/world/build.h"
#include "edit/world/build_messages.h"
#include "edit/world/build_state.h"
#include "edit/world/obj.h"
#include "edit/world/world_editor.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/meshes.h"
#include "physics/phys_part.h"
#include "physics/physics_world.h"
#include "temp_files.h"

namespace {
using namespace MV;
using MVBench::ThreadSeconds;

constexpr Flt AREA = 32;
constexpr Int RES = 65;

// The display with choosers that choose nothing, materials and meshes that
// load whatever their name (every mesh a 1 m box), and the physics.
struct Scene {
  MVBench::BenchDisplay display{false};
  Scene() {
    InitMaterial();
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    ResourceLoader<Mesh> = [](Mesh& m, const Str&) {
      const Box b(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f));
      m.create(1);
      m.parts[0].base.create(b).quadToTri(2);
      m.box = b;
      return true;
    };
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
    if (!Physics.createTry(CSS_NONE, false, u"physx/")) MVBench::Fail();
  }
};
Scene& TheScene() {
  static Scene s;
  return s;
}

Flt Height(Flt wx, Flt wz) { return (2.5f * std::sin(wx * 0.07f) * std::cos(wz * 0.05f) + 3) / AREA; }

void FillArea(Edit::Area& a, const MaterialPtr& m) {
  a.load();
  a.hmCreate(false, false);
  Edit::Heightmap& h = *a.heightmap();
  for (Int y = 0; y < RES; y++)
    for (Int x = 0; x < RES; x++) {
      h.height(x, y, Height((Flt(a.xz().x) + Flt(x) / (RES - 1)) * AREA, (Flt(a.xz().y) + Flt(y) / (RES - 1)) * AREA));
      h.setMaterial(x, y, m, 1, MaterialPtr(), 0, MaterialPtr(), 0);
    }
  for (Int i = 0; i < 2; i++) {
    Edit::Obj& o = Edit::World.objs.New();
    o.type(true, "OBJ_STATIC");
    o.access(true, i ? Game::OBJ_ACCESS_EMBED : Game::OBJ_ACCESS_DYNAMIC);
    o.mesh(true, MeshPtr().get(i ? u"tree.mesh" : u"box.mesh"));
    o.matrix = Matrix(Vec((Flt(a.xz().x) + 0.3f + 0.4f * Flt(i)) * AREA, 3, (Flt(a.xz().y) + 0.5f) * AREA));
    o.attach(false);
  }
}

// A world of side x side areas in its own folders, saved and unloaded.
struct World {
  std::string folder;
  explicit World(Int side) : folder(MVBench::MakeTempFolder("mv-build")) {
    TheScene();
    Edit::WorldEditor& w = Edit::World;
    w.delAreas();
    std::filesystem::create_directories(folder + "/World/Edit/Area");
    std::filesystem::create_directories(folder + "/Session/Area");
    w.setDirs(Str((folder + "/World").c_str()), Str((folder + "/Session").c_str()));
    w.settings.reset().areaSize(Int(AREA)).hmRes(RES).path2DRes(16);
    w.hmQuality = 0;
    w.viewShaderFunc = nullptr;
    const MaterialPtr m = MaterialPtr().get(u"ground.mtrl");
    for (Int z = 0; z < side; z++)
      for (Int x = 0; x < side; x++) {
        FillArea(*w.areaGet(VecI2(x, z)), m);
        // Saved and dropped at once: the world never is in memory whole.
        w.area(VecI2(x, z))->flush();
      }
    w.delUndo();
  }
  // A clean build of everything, on this thread as the build state runs it.
  static void Build() {
    Edit::BuildState& b = Edit::WorldBuild;
    if (!b.start.prepare(Edit::World, true, nullptr)) MVBench::Fail();
    b.world = &Edit::World;
    Edit::BuildBegin(b);
    Thread t;
    t.user = &b;
    Edit::BuildThread(t);
    Edit::BuildEnd(b);
  }
};

void BM_WorldBuildScaling(benchmark::State& state) {
  static World world(16);
  static double one_terrain = 0, one_paths = 0;
  const Int     workers = Int(state.range(0));
  MultiThreadedCallThreadsScope scope(workers);
  double terrain = 0, paths = 0;
  Int    runs = 0;
  for (auto _ : state) {
    World::Build();
    terrain += Edit::WorldBuild.stageSeconds[Edit::BUILD_TERRAIN];
    paths += Edit::WorldBuild.stageSeconds[Edit::BUILD_PATHS];
    runs++;
  }
  terrain /= runs, paths /= runs;
  if (workers == 1) one_terrain = terrain, one_paths = paths;
  state.counters["terrain_s"] = terrain;
  state.counters["paths_s"] = paths;
  if (one_terrain > 0) state.counters["terrain_speedup"] = one_terrain / terrain;
  if (one_paths > 0) state.counters["paths_speedup"] = one_paths / paths;
}
MV_BENCHMARK(BM_WorldBuildScaling)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond);

// The resident set's current size and peak, in MB.
double StatusMb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char   line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (!std::strncmp(line, field, std::strlen(field))) kb = std::atof(line + std::strlen(field));
  std::fclose(f);
  return kb / 1024;
}
void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void BM_WorldBuildPeakMemory(benchmark::State& state) {
  World  world(Int(state.range(0)));
  double grown = 0;
  for (auto _ : state) {
    ResetPeak();
    const double before = StatusMb("VmRSS:");
    World::Build();
    grown = StatusMb("VmHWM:") - before;
  }
  state.counters["peak_mb"] = grown;
}
MV_BENCHMARK(BM_WorldBuildPeakMemory)->Arg(16)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TerrainPhys(benchmark::State& state) {
  TheScene();
  Edit::WorldEditor& w = Edit::World;
  w.delAreas();
  w.settings.reset().areaSize(Int(AREA)).hmRes(RES).path2DRes(16);
  w.hmQuality = 0;
  Edit::Area& a = *w.areaGet(VecI2(0, 0));
  FillArea(a, MaterialPtr().get(u"ground.mtrl"));
  // The triangles as the terrain pass hands them to the physics.
  a.hmBuild(true, true, true, nullptr);
  Mesh& mesh = a.heightmap()->mesh;
  mesh.transform(w.areaMatrix(a.xz())).simplify(0, 0, 0.05f);
  MeshBase base;
  base.createPhys(mesh.lod(0));
  base.triToQuad(0.999f).weldCoplanarFaces(0.999f, -1, false).simplify(0, 0, 0.05f);
  MeshBase tris(base);
  tris.quadToTri(2);
  double ours = 0, bullet = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    PhysPart part;
    part.createMesh(base);
    part.adjustStorage(w.physUniversal, w.physPhysX, w.physBullet);
    const double t1 = ThreadSeconds();
    {
      btTriangleIndexVertexArray array(tris.tris(), &tris.tri.ind(0).x, 12, tris.vtxs(), &tris.vtx.pos(0).x, 12);
      btBvhTriangleMeshShape     shape(&array, true, true);
      benchmark::DoNotOptimize(shape.getOptimizedBvh());
    }
    const double t2 = ThreadSeconds();
    ours += t1 - t0, bullet += t2 - t1;
  }
  state.counters["triangles"] = tris.tris();
  state.counters["vs_bullet"] = ours / bullet;
  w.delAreas();
}
MV_BENCHMARK(BM_TerrainPhys)->Unit(benchmark::kMillisecond);
} // namespace
