// A 32 x 32 cloth pinned at two corners, stepped at 60 Hz for 600 steps:
// the engine's Cloth through the physics world over the runtime stand-in
// against the same btSoftBody in a btSoftRigidDynamicsWorld a user would set
// up. Items are cloth vertices stepped; "vs_bullet" is the world's speed
// over Bullet's (1 = as fast).
#include <benchmark/benchmark.h>

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "base/time.h"
#include "bullet_soft_world.h"
#include "graphics/display.h"
#include "engine_plane_world.h"
#include "physics/physics_world.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"
#include "bench_util.h"

namespace {
namespace NX = Platform::PhysX;
using namespace MV;

// The grid has 32 x 32 = 1024 vertices, and 600 steps of 1/60 s make 10 simulated seconds per run.
constexpr int   N = 32, STEPS = 600;
constexpr float SIZE = 3, HEIGHT = 4, STEP = 1.0f / 60;

// The sheet's points in the x-z plane and its triangles.
void Sheet(std::vector<btScalar>& points, std::vector<int>& tris) {
  // Points are laid row by row, so point (i, j) has index i * N + j and indices 0 and N - 1 are
  // the two ends of row 0, the corners both sides pin. x and z run from 3 * (0 - 0.5) = -1.5 to
  // 1.5.
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++) {
      points.push_back(SIZE * (float(i) / (N - 1) - 0.5f));
      points.push_back(HEIGHT);
      points.push_back(SIZE * (float(j) / (N - 1) - 0.5f));
    }
  for (int i = 0; i + 1 < N; i++)
    for (int j = 0; j + 1 < N; j++) {
      // Each cell gives two triangles sharing the edge from a + 1 to b. The first cell has a = 0
      // and b = 32, giving (0, 1, 32) and (32, 1, 33).
      int a = i * N + j, b = a + N;
      tris.insert(tris.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
}

// --- the engine's cloth ----------------------------------------------------------------------
void EngineMesh(ClothMesh& mesh) {
  std::vector<btScalar> p;
  std::vector<int>      t;
  Sheet(p, t);
  MeshBase m;
  m.create(N * N, 0, Int(t.size() / 3), 0, VTX_TEX0);
  // The height is dropped here because BM_ClothHanging supplies it through the matrix given to
  // cloth.create.
  for (int i = 0; i < N * N; i++) m.vtx.pos(i) = Vec(p[3 * i], 0, p[3 * i + 2]);
  for (size_t k = 0; k < t.size() / 3; k++) m.tri.ind(Int(k)).set(t[3 * k], t[3 * k + 1], t[3 * k + 2]);
  mesh.create(m, MaterialPtr(), null);
}

// --- Bullet as it is ---------------------------------------------------------------------------
struct Raw : MVBench::BulletSoftWorld {
  std::unique_ptr<btSoftBody> cloth;

  Raw() {
    std::vector<btScalar> p;
    std::vector<int>      t;
    Sheet(p, t);
    cloth.reset(btSoftBodyHelpers::CreateFromTriMesh(world.getWorldInfo(), p.data(), t.data(), int(t.size() / 3), false));
    // What the engine's default cloth parameters ask for.
    btSoftBody::Material* bend = cloth->appendMaterial();
    // Adds links between vertices two edges apart, under a material of their own so that their
    // stiffness is set apart from that of the sheet's edges.
    cloth->generateBendingConstraints(2, bend);
    cloth->setTotalMass(SIZE * SIZE, true); // density 1
    cloth->m_cfg.kPR = 0;
    bend->m_kLST = 1;
    MVBench::SetDefaultSoftConfig(*cloth, 0.1f);
    cloth->m_cfg.collisions |= btSoftBody::fCollision::VF_SS;
    // A mass of 0 pins a node in Bullet. This has to follow setTotalMass, which would give the two
    // corners mass again.
    cloth->setMass(0, 0);
    cloth->setMass(N - 1, 0);
    world.addSoftBody(cloth.get());
  }
  ~Raw() {
    // The world only refers to the body, so it is taken out before the unique_ptr frees it; the
    // base class with the world is destroyed last.
    world.removeSoftBody(cloth.get());
  }
};

void BM_ClothHanging(benchmark::State& state) {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  Time.create();
  // No shader files: no technique is chosen.
  D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
  D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
  double engine = 0, bullet = 0;
  for (auto _ : state) {
    MVBench::EngineWorldWithGround();
    Physics.gravity(Vec(0, -9.8f, 0));
    ClothMesh mesh;
    EngineMesh(mesh);
    Cloth        cloth;
    Cloth::Param param;
    Matrix       at(1.0f);
    at.pos = Vec(0, HEIGHT, 0);
    cloth.create(mesh, at, param);
    // Each corner is attached at the place it already has, so the pins don't tug at the sheet when
    // the run starts.
    cloth.attachVtx(0, cloth.vtxPos(0)).attachVtx(N - 1, cloth.vtxPos(N - 1));
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; i++) {
      Physics.startSimulation(STEP);
      Physics.stopSimulation();
    }
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(cloth.vtx()[N * N - 1].pos.y);
    // The cloth goes before the mesh it was made from and the world it was stepped in. All of this
    // lies outside the timed spans.
    cloth.del();
    mesh.del();
    Physics.del();
    Raw raw;
    auto t2 = std::chrono::steady_clock::now();
    // The time passed equals the fixed step, so each call makes exactly one substep; the limit of
    // 8 is not reached.
    for (int i = 0; i < STEPS; i++) raw.world.stepSimulation(STEP, 8, STEP);
    auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw.cloth->m_nodes[N * N - 1].m_x);
    engine += std::chrono::duration<double>(t1 - t0).count();
    bullet += std::chrono::duration<double>(t3 - t2).count();
    // Only the engine's time is reported as the iteration's time, so the item rate is the engine's
    // too; Bullet's time enters just the ratio.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Bullet's time is on top: 2 s for the engine and 1 s for Bullet give 0.5, half as fast.
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  state.SetItemsProcessed(int64_t(state.iterations()) * N * N * STEPS);
  D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr);
  Platform::Win32::SetLogging(true);
}
MV_BENCHMARK(BM_ClothHanging)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace
