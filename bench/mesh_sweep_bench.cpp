// PosPointMeshY on a terrain of about 1M triangles (a 707 x 707 grid of
// cells, two triangles each) with vertical rays at random x, z.
//
// The engine's query is a linear scan over every face, so it is compared
// with a plain loop over the same faces in the same order (a textbook
// ray-triangle test with the same front-side and strict-minimum rules):
// "vs_plain" is the engine's time per ray over the loop's (goal <= 1.1).
// A linear scan costs a million face tests per ray, so those two run on the
// first 64 rays only; per-ray times are reported.
//
// Beside them, what an acceleration structure would gain on all 100k rays:
// Embree's rtcIntersect1 (when libembree-dev is installed) and Bullet's
// btBvhTriangleMeshShape::performRaycast with back faces filtered. Their
// build times are not counted. "agree" counters give the share of rays whose
// height matches the engine's within 1e-3.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_util.h"
#include "embree_scene.h"
#include "math/box.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_sweep.h"

namespace {
using MV::Flt;
using MV::Int;
using MV::Vec;

constexpr int CELLS = 707;     // 2 * 707^2 = 999,698 triangles
constexpr int RAYS = 100000;   // for the acceleration structures
constexpr int SCAN_RAYS = 64;  // for the two linear scans

Flt Height(Flt x, Flt z) { return std::sin(x * 0.05f) * 3 + std::cos(z * 0.07f) * 2 + std::sin((x + z) * 0.31f) * 0.4f; }

struct Terrain {
  MV::MeshBase      mesh;
  MV::Box           box;
  std::vector<Vec>  rays; // x, z in .x, .z
  Terrain() {
    const int row = CELLS + 1;
    mesh.create(row * row, 0, 2 * CELLS * CELLS, 0, 0);
    for (int z = 0; z <= CELLS; z++)
      for (int x = 0; x <= CELLS; x++) mesh.vtx.pos(z * row + x).set(Flt(x), Height(Flt(x), Flt(z)), Flt(z));
    int t = 0;
    for (int z = 0; z < CELLS; z++)
      for (int x = 0; x < CELLS; x++) {
        const int v00 = z * row + x, v10 = v00 + 1, v01 = v00 + row, v11 = v01 + 1;
        mesh.tri.ind(t++).set(v00, v01, v10); // both facing +y
        mesh.tri.ind(t++).set(v10, v01, v11);
      }
    mesh.getBox(box);
    std::mt19937                          rng(5);
    std::uniform_real_distribution<float> u(0.5f, Flt(CELLS) - 0.5f);
    rays.resize(RAYS);
    for (Vec& r : rays) r.set(u(rng), 0, u(rng));
  }
  // The motion PosPointMeshY makes for a ray.
  void motion(const Vec& r, Vec& start, Vec& move) const {
    start.set(r.x, box.max.y + 1, r.z);
    move.set(0, -(box.max.y - box.min.y) - 2, 0);
  }
};
const Terrain& GetTerrain() {
  static const Terrain t;
  return t;
}

// The plain loop: every triangle, last to first, front side only, the
// strictly smallest fraction kept.
bool PlainHeight(const Terrain& t, const Vec& start, const Vec& move, Vec& hit) {
  const Vec*     pos = t.mesh.vtx.pos();
  const MV::VecI* ind = t.mesh.tri.ind();
  Flt  best = 2;
  bool found = false;
  for (Int i = t.mesh.tris() - 1; i >= 0; i--) {
    const Vec &a = pos[ind[i].x], &b = pos[ind[i].y], &c = pos[ind[i].z];
    const Vec e1 = b - a, e2 = c - a, n = MV::Cross(e1, e2);
    const Flt denom = MV::Dot(move, n);
    if (!(denom < 0)) continue;
    const Flt s = MV::Dot(a - start, n) / denom;
    if (s < 0 || s > 1 || !(s < best)) continue;
    const Vec p = start + move * s;
    if (MV::Dot(MV::Cross(b - a, p - a), n) < 0 || MV::Dot(MV::Cross(c - b, p - b), n) < 0 ||
        MV::Dot(MV::Cross(a - c, p - c), n) < 0)
      continue;
    best = s;
    hit = p;
    found = true;
  }
  return found;
}

// Bullet: the nearest front-side hit of a ray.
struct NearestHit : btTriangleRaycastCallback {
  NearestHit(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
  btScalar frac = 2;
  // Called only for hits nearer than the last: the ray is shortened to it.
  btScalar reportHit(const btVector3&, btScalar hit_fraction, int, int) override {
    frac = hit_fraction;
    return hit_fraction;
  }
};

void BM_PosPointMeshY(benchmark::State& state) {
  const Terrain& t = GetTerrain();
  std::vector<Flt> ours(SCAN_RAYS), plain(SCAN_RAYS), bullet(RAYS), embree(RAYS);
  double t_ours = 0, t_plain = 0, t_bullet = 0, t_embree = 0;

  btTriangleIndexVertexArray arrays(t.mesh.tris(), const_cast<int*>(&t.mesh.tri.ind(0).x), sizeof(MV::VecI),
                                    t.mesh.vtxs(), const_cast<Flt*>(&t.mesh.vtx.pos(0).x), sizeof(Vec));
  btBvhTriangleMeshShape bvh(&arrays, true);
#ifdef MV_BENCH_EMBREE
  RTCDevice device = rtcNewDevice(nullptr);
  RTCScene  scene = MVBench::EmbreeScene(device, t.mesh);
#endif

  for (auto _ : state) {
    double a = MVBench::ThreadSeconds();
    for (int i = 0; i < SCAN_RAYS; i++) {
      Vec hit(0, 0, 0);
      MV::PosPointMeshY(MV::Vec2(t.rays[i].x, t.rays[i].z), t.mesh, &hit, nullptr, &t.box);
      ours[i] = hit.y;
    }
    double b = MVBench::ThreadSeconds();
    for (int i = 0; i < SCAN_RAYS; i++) {
      Vec start, move, hit(0, 0, 0);
      t.motion(t.rays[i], start, move);
      PlainHeight(t, start, move, hit);
      plain[i] = hit.y;
    }
    double c = MVBench::ThreadSeconds();
    for (int i = 0; i < RAYS; i++) {
      Vec start, move;
      t.motion(t.rays[i], start, move);
      const btVector3 from(start.x, start.y, start.z), to(start.x + move.x, start.y + move.y, start.z + move.z);
      NearestHit cb(from, to);
      bvh.performRaycast(&cb, from, to);
      bullet[i] = cb.frac <= 1 ? start.y + move.y * cb.frac : 0;
    }
    double d = MVBench::ThreadSeconds();
#ifdef MV_BENCH_EMBREE
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    for (int i = 0; i < RAYS; i++) {
      Vec start, move;
      t.motion(t.rays[i], start, move);
      RTCRayHit rh{};
      rh.ray.org_x = start.x, rh.ray.org_y = start.y, rh.ray.org_z = start.z;
      rh.ray.dir_x = move.x, rh.ray.dir_y = move.y, rh.ray.dir_z = move.z;
      rh.ray.tnear = 0;
      rh.ray.tfar = 1;
      rh.ray.mask = ~0u;
      rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(scene, &ctx, &rh);
      embree[i] = rh.hit.geomID != RTC_INVALID_GEOMETRY_ID ? start.y + move.y * rh.ray.tfar : 0;
    }
#endif
    double e = MVBench::ThreadSeconds();
    t_ours += b - a, t_plain += c - b, t_bullet += d - c, t_embree += e - d;
    benchmark::DoNotOptimize(ours.data());
  }
#ifdef MV_BENCH_EMBREE
  rtcReleaseScene(scene);
  rtcReleaseDevice(device);
#endif

  const double n = double(state.iterations());
  auto agree = [&](const std::vector<Flt>& other, int count) {
    int same = 0;
    for (int i = 0; i < count; i++) same += std::fabs(other[i] - ours[i]) <= 1e-3f;
    return double(same) / count;
  };
  state.counters["ours_us_per_ray"] = t_ours / n / SCAN_RAYS * 1e6;
  state.counters["plain_us_per_ray"] = t_plain / n / SCAN_RAYS * 1e6;
  state.counters["vs_plain"] = t_plain > 0 ? t_ours / t_plain : 0;
  state.counters["bullet_us_per_ray"] = t_bullet / n / RAYS * 1e6;
  state.counters["plain_agree"] = agree(plain, SCAN_RAYS);
  state.counters["bullet_agree"] = agree(bullet, SCAN_RAYS);
#ifdef MV_BENCH_EMBREE
  state.counters["embree_us_per_ray"] = t_embree / n / RAYS * 1e6;
  state.counters["embree_agree"] = agree(embree, SCAN_RAYS);
#endif
  state.counters["tris"] = double(t.mesh.tris());
}
MV_BENCHMARK(BM_PosPointMeshY)->Unit(benchmark::kSecond)->Iterations(3);
} // namespace
