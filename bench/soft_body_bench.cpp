// Soft bodies: a cube of 6 x 6 x 6 cells split into 1080 tetrahedra (343
// vertices) dropped onto the ground and stepped at 60 Hz for 600 steps, the
// engine's SoftBody through the physics world over the runtime stand-in
// against the same btSoftBody in a btSoftRigidDynamicsWorld a user would set
// up; items are vertices stepped, "vs_bullet" the world's speed over
// Bullet's (1 = as fast). And the tetrahedra maker on a closed torus of
// 10^4 triangles (no reference: Debian has no tetrahedralisation library).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "base/time.h"
#include "bullet_soft_world.h"
#include "engine_plane_world.h"
#include "mesh_torus.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/soft_body.h"
#include "platform/physx/harness.h"
#include "platform/physx/nx_softbody.h"
#include "platform/win32/api_log.h"
#include "bench_util.h"

namespace {
namespace NX = Platform::PhysX;
using namespace MV;

constexpr int   CELLS = 6, STEPS = 600;
constexpr float SIDE = 1, HEIGHT = 2, STEP = 1.0f / 60;

// The cube's grid vertices and its five tetrahedra per cell, mirrored in
// alternate cells, each of positive volume.
void SoftCube(std::vector<Vec>& vtx, std::vector<VecI4>& tetra) {
  const int n = CELLS + 1;
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) vtx.push_back(Vec(i, j, k) * (SIDE / CELLS));
  static const int even[5][4] = {{0, 3, 5, 6}, {1, 0, 3, 5}, {2, 0, 3, 6}, {4, 0, 5, 6}, {7, 3, 5, 6}};
  static const int odd[5][4] = {{1, 2, 4, 7}, {0, 1, 2, 4}, {3, 1, 2, 7}, {5, 1, 4, 7}, {6, 2, 4, 7}};
  for (int k = 0; k < CELLS; k++)
    for (int j = 0; j < CELLS; j++)
      for (int i = 0; i < CELLS; i++)
        for (const auto& s : (i + j + k) & 1 ? odd : even) {
          int c[4];
          for (int q = 0; q < 4; q++) c[q] = (i + (s[q] & 1)) + n * ((j + (s[q] >> 1 & 1)) + n * (k + (s[q] >> 2 & 1)));
          if (Dot(vtx[c[1]] - vtx[c[0]], Cross(vtx[c[2]] - vtx[c[0]], vtx[c[3]] - vtx[c[0]])) < 0) std::swap(c[2], c[3]);
          tetra.push_back(VecI4(c[0], c[1], c[2], c[3]));
        }
}

// --- Bullet as it is ---------------------------------------------------------------------------
struct RawSoftCube : MVBench::BulletSoftWorld {
  std::unique_ptr<btSoftBody> body;

  RawSoftCube() {
    std::vector<Vec>   vtx;
    std::vector<VecI4> tetra;
    SoftCube(vtx, tetra);
    std::vector<btVector3> x;
    for (const Vec& v : vtx) x.emplace_back(v.x, v.y + HEIGHT, v.z);
    std::vector<btScalar> m(x.size(), 1);
    body = std::make_unique<btSoftBody>(&world.getWorldInfo(), int(x.size()), x.data(), m.data());
    // The runtime's default soft body: links on the tetrahedra's edges, the
    // surface as faces, volume kept, density 1.
    std::set<std::pair<int, int>>          edges;
    std::map<std::tuple<int, int, int>, int> faces;
    std::vector<std::tuple<int, int, int>>   out;
    for (const VecI4& t : tetra) {
      body->appendTetra(t.x, t.y, t.z, t.w);
      const int c[4] = {t.x, t.y, t.z, t.w};
      for (int a = 0; a < 4; a++)
        for (int b = a + 1; b < 4; b++) edges.emplace(std::min(c[a], c[b]), std::max(c[a], c[b]));
      const int f[4][3] = {{c[0], c[2], c[1]}, {c[0], c[1], c[3]}, {c[0], c[3], c[2]}, {c[1], c[2], c[3]}};
      for (const auto& g : f) {
        int s[3] = {g[0], g[1], g[2]};
        std::sort(s, s + 3);
        if (faces[std::make_tuple(s[0], s[1], s[2])]++ == 0) out.emplace_back(g[0], g[1], g[2]);
      }
    }
    for (const auto& e : edges) body->appendLink(e.first, e.second);
    for (const auto& g : out) {
      int s[3] = {std::get<0>(g), std::get<1>(g), std::get<2>(g)};
      std::sort(s, s + 3);
      if (faces[std::make_tuple(s[0], s[1], s[2])] == 1) body->appendFace(std::get<0>(g), std::get<1>(g), std::get<2>(g));
    }
    body->setVolumeDensity(1);
    body->setPose(true, false);
    body->m_cfg.kVC = 40;
    MVBench::SetDefaultSoftConfig(*body, 0.01f);
    world.addSoftBody(body.get());
  }
  ~RawSoftCube() {
    world.removeSoftBody(body.get());
  }
};

void BM_SoftCubeFalling(benchmark::State& state) {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  Time.create();
  std::vector<Vec>   vtx;
  std::vector<VecI4> tetra;
  SoftCube(vtx, tetra);
  double engine = 0, bullet = 0;
  for (auto _ : state) {
    MVBench::EngineWorldWithGround();
    Physics.gravity(Vec(0, -9.8f, 0));
    SoftBodyMesh mesh;
    mesh.vtxNum = Int(vtx.size());
    mesh.tetraNum = Int(tetra.size());
    mesh.vtx.setNum(mesh.vtxNum);
    mesh.tetra.setNum(mesh.tetraNum);
    for (Int i = 0; i < mesh.vtxNum; i++) mesh.vtx[i] = vtx[size_t(i)];
    for (Int i = 0; i < mesh.tetraNum; i++) mesh.tetra[i] = tetra[size_t(i)];
    SoftBody body;
    Matrix   at(1.0f);
    at.pos = Vec(0, HEIGHT, 0);
    body.create(mesh, at);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; i++) {
      Physics.startSimulation(STEP);
      Physics.stopSimulation();
    }
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(body.pos()[0].y);
    body.del();
    mesh.del();
    Physics.del();
    RawSoftCube raw;
    auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; i++) raw.world.stepSimulation(STEP, 8, STEP);
    auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw.body->m_nodes[0].m_x);
    engine += std::chrono::duration<double>(t1 - t0).count();
    bullet += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(vtx.size()) * STEPS);
  Platform::Win32::SetLogging(true);
}
MV_BENCHMARK(BM_SoftCubeFalling)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The engine's three calls on a torus of 100 x 50 quads (10^4 triangles),
// at the factor in the argument (tenths).
void BM_TetraMakerTorus(benchmark::State& state) {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  const MVBench::TorusMesh torus = MVBench::Torus(100, 50);
  NX::NxTetraInterface* lib = PhysX.tetra();
  const float           factor = float(state.range(0)) / 10;
  int64_t               tetras = 0;
  for (auto _ : state) {
    NX::NxTetraMesh a, b, c;
    lib->createTetraMesh(a, NX::NxU32(torus.pos.size() / 3), torus.pos.data(), NX::NxU32(torus.ind.size() / 3),
                         torus.ind.data(), false);
    lib->simplifySurface(factor, a, b);
    lib->createTetraMeshFromSurface(b, c);
    tetras = c.mTcount;
    lib->releaseTetraMesh(a);
    lib->releaseTetraMesh(b);
    lib->releaseTetraMesh(c);
  }
  state.counters["tetrahedra"] = double(tetras);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(torus.ind.size() / 3));
  Platform::Win32::SetLogging(true);
}
MV_BENCHMARK(BM_TetraMakerTorus)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
} // namespace
