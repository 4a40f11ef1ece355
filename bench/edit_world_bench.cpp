// The world editor's per-frame work on a 9 x 9-area window:
// - the cursor (WorldEditor::cursorFromRay, objects tested, heightmaps
//   not) among 20,000 cubes of 12 triangles, against one ray cast through
//   an Embree scene of the same triangles in world space (when
//   libembree-dev is installed; its build time is not counted). An
//   iteration is 256 rays; counter "us_per_ray" is our time per ray and
//   "vs_embree" our time over Embree's (goal <= 3, reference only).
// - area streaming building the visible heightmap meshes (65 x 65 heights
//   an area) with 1, 2, 4 and 8 workers, in wall time. Counter "areas".
//   The speed-up is the 1-worker time over each row's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "base/cache_loader.h"
#include "base/multi_threaded_call.h"
#include "bench_display.h"
#include "bench_util.h"
#include "edit/world/world_editor.h"
#include "embree_scene.h"
#include "graphics/camera.h"
#include "math/box.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "temp_files.h"
#include "versus_clock.h"

namespace {
using namespace MV;

constexpr Int RADIUS = 4; // 9 x 9 visible areas
constexpr Flt AREA = 64;

// The display with choosers that choose nothing; "cube.mesh" loads as a
// unit cube of 12 triangles.
struct Base {
  MVBench::BenchDisplay display{false};
  std::string           folder = MVBench::MakeTempFolder("mv-bench-world");
  Base() {
    InitMaterial();
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
    ResourceLoader<Mesh> = [](Mesh& m, const Str&) {
      m.create(1);
      m.parts[0].base.create(Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f))).quadToTri(2);
      m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f));
      return true;
    };
    std::filesystem::create_directories(folder + "/Area");
    Edit::World.delAreas();
    Edit::World.setDirs(S, Str(folder.c_str()));
    Edit::World.settings.areaSize(Int(AREA)).hmRes(65).path2DRes(16);
    Edit::World.areaRadius(RADIUS);
    Cam.at = Vec(AREA / 2, 0, AREA / 2);
  }
};

// --- cursor ---------------------------------------------------------------------------------------
constexpr Int OBJECTS = 20000, RAYS = 256;

struct CursorScene : Base {
  MeshPtr          cube;
  std::vector<Vec> starts, dirs;
  std::vector<Vec> tris; // world space, 3 a triangle
  CursorScene() {
    Edit::WorldEditor& w = Edit::World;
    cube.get(u"cube.mesh");
    if (!cube || cube->parts[0].base.tris() != 12) MVBench::Fail();
    w.visibleRect = RectI(-RADIUS, -RADIUS, RADIUS, RADIUS);
    w.brushRect = RectI(-RADIUS - 1, -RADIUS - 1, RADIUS + 1, RADIUS + 1);
    std::mt19937                    rng(7);
    const Flt                       lo = -RADIUS * AREA, hi = (RADIUS + 1) * AREA;
    std::uniform_real_distribution<Flt> pos(lo, hi), turn(0, 6.2831853f);
    const MeshBase&                 b = cube->parts[0].base;
    for (Int i = 0; i < OBJECTS; i++) {
      Edit::Obj& o = w.objs.New();
      o.mesh(true, cube);
      Matrix m(Matrix3(1), Vec(pos(rng), 0, pos(rng)));
      m.orn().rotateY(turn(rng));
      o.matrix = m;
      o.attach(false);
      for (Int t = 0; t < b.tris(); t++)
        for (Int k = 0; k < 3; k++) tris.push_back(b.vtx.pos(b.tri.ind(t)[k]) * m);
    }
    // Rays from a camera above the middle towards random ground points,
    // half of them aimed at an object.
    const Vec eye(AREA / 2, 60, AREA / 2);
    for (Int i = 0; i < RAYS; i++) {
      Vec target(pos(rng), 0, pos(rng));
      if (i % 2) target = w.objs[Int(rng() % OBJECTS)].matrix.pos + Vec(0, 0.5f, 0);
      starts.push_back(eye);
      dirs.push_back(!(target - eye));
    }
  }
};

void BM_EditWorldCursor(benchmark::State& state) {
  CursorScene        s;
  Edit::WorldEditor& w = Edit::World;
  const Flt          range = 2000;
#ifdef MV_BENCH_EMBREE
  RTCDevice   device = rtcNewDevice(nullptr);
  RTCScene    scene = rtcNewScene(device);
  RTCGeometry geom = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  const Int   n = Int(s.tris.size());
  float*      vb = static_cast<float*>(
      rtcSetNewGeometryBuffer(geom, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), size_t(n)));
  unsigned* ib = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(geom, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), size_t(n / 3)));
  for (Int i = 0; i < n; i++) vb[3 * i] = s.tris[i].x, vb[3 * i + 1] = s.tris[i].y, vb[3 * i + 2] = s.tris[i].z, ib[i] = unsigned(i);
  rtcCommitGeometry(geom);
  rtcAttachGeometry(scene, geom);
  rtcReleaseGeometry(geom);
  rtcCommitScene(scene);
#endif
  double ours = 0, theirs = 0;
  Int    hits = 0, agree = 0;
  for (auto _ : state) {
    const double a = MVBench::ThreadSeconds();
    std::vector<Flt> ours_t(RAYS, -1), theirs_t(RAYS, -1);
    for (Int i = 0; i < RAYS; i++) {
      w.cursorFromRay(s.starts[i], s.dirs[i], range, 0, false, true);
      if (w.cursor.obj) ours_t[i] = Dist(w.cursor.position, s.starts[i]);
    }
    const double b = MVBench::ThreadSeconds();
#ifdef MV_BENCH_EMBREE
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    for (Int i = 0; i < RAYS; i++) {
      RTCRayHit rh{};
      rh.ray.org_x = s.starts[i].x, rh.ray.org_y = s.starts[i].y, rh.ray.org_z = s.starts[i].z;
      rh.ray.dir_x = s.dirs[i].x, rh.ray.dir_y = s.dirs[i].y, rh.ray.dir_z = s.dirs[i].z;
      rh.ray.tnear = 0;
      rh.ray.tfar = range;
      rh.ray.mask = ~0u;
      rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(scene, &ctx, &rh);
      if (rh.hit.geomID != RTC_INVALID_GEOMETRY_ID) theirs_t[i] = rh.ray.tfar;
    }
#endif
    const double c = MVBench::ThreadSeconds();
    ours += b - a, theirs += c - b;
    state.SetIterationTime(b - a); // one iteration is RAYS rays; us_per_ray divides
    hits = agree = 0;
    for (Int i = 0; i < RAYS; i++) {
      hits += ours_t[i] >= 0;
      agree += (ours_t[i] < 0) == (theirs_t[i] < 0) && (ours_t[i] < 0 || std::fabs(ours_t[i] - theirs_t[i]) < 1e-2f);
    }
  }
#ifdef MV_BENCH_EMBREE
  rtcReleaseScene(scene);
  rtcReleaseDevice(device);
  state.counters["vs_embree"] = ours / theirs;
#else
  (void)theirs;
#endif
  state.counters["us_per_ray"] = ours / double(state.iterations()) / RAYS * 1e6;
  state.counters["hits"] = double(hits) / RAYS;
  state.counters["agree"] = double(agree) / RAYS;
  w.delAreas();
}
MV_BENCHMARK(BM_EditWorldCursor)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- streaming ------------------------------------------------------------------------------------
struct StreamScene : Base {
  StreamScene() {
    Edit::WorldEditor& w = Edit::World;
    const Int          r = RADIUS + 1;
    for (Int z = -r; z <= r; z++)
      for (Int x = -r; x <= r; x++) {
        Edit::Area& a = *w.areaGet(VecI2(x, z));
        a.load();
        a.hmCreate(false, false);
        for (Int v = 0; v < 65; v++)
          for (Int u = 0; u < 65; u++) {
            const Flt X = Flt(x * 64 + u), Z = Flt(z * 64 + v);
            a.heightmap()->height(u, v, 0.05f * std::sin(X * 0.07f) * std::cos(Z * 0.05f));
          }
        if (!a.save()) MVBench::Fail();
      }
    w.delAreas();
    // Every area loaded once, with time to spare.
    for (Int i = 0; i < 20 && w.areasLoaded.elms() < (2 * r + 1) * (2 * r + 1); i++) w.updateAreas();
  }
};

void BM_EditWorldStreamMeshes(benchmark::State& state) {
  StreamScene                   s;
  Edit::WorldEditor&            w = Edit::World;
  MultiThreadedCallThreadsScope threads(Int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.areasFunc(w.visibleRect, [](Edit::Area& a, Ptr) { a.hmChanged(); });
    state.ResumeTiming();
    w.updateAreas();
  }
  Int built = 0;
  w.areasFunc(w.visibleRect, [](Edit::Area& a, Ptr user) { *static_cast<Int*>(user) += a.heightmap() && a.heightmap()->mesh.is(); }, &built);
  if (built != (2 * RADIUS + 1) * (2 * RADIUS + 1)) MVBench::Fail();
  state.counters["areas"] = double(built);
  w.delAreas();
}
MV_BENCHMARK(BM_EditWorldStreamMeshes)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
