// 100 kinematic controllers walking over a level of 10^4 triangles (a
// gently waved grid), one update each per frame, against the floor of the
// same work in raw Bullet: three capsule casts per controller (its up, side
// and down passes) through convexSweepTest against the same mesh.
// "vs_bullet" is the engine's speed over Bullet's (1 = as fast; the goal
// is at least 0.5).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "base/time.h"
#include "physics/cooking_stream.h"
#include "physics/kinematic_controller.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/clock.h"
#include "platform/physx/harness.h"
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_scene.h"
#include "platform/win32/api_log.h"
#include "bench_util.h"

namespace kcontroller_bench {
namespace NX = Platform::PhysX;
using namespace MV;

constexpr int   GRID = 71, CONTROLLERS = 100, FRAMES = 60; // 70 × 70 × 2 = 9,800 triangles
constexpr float CELL = 1.0f, STEP = 1.0f / 60;

struct Level {
  std::vector<float> points; // x, y, z
  std::vector<int>   tris;
  Level() {
    for (int z = 0; z < GRID; z++)
      for (int x = 0; x < GRID; x++) {
        points.push_back(x * CELL - GRID / 2.0f);
        points.push_back(0.15f * std::sin(x * 0.7f) * std::cos(z * 0.5f));
        points.push_back(z * CELL - GRID / 2.0f);
      }
    for (int z = 0; z + 1 < GRID; z++)
      for (int x = 0; x + 1 < GRID; x++) {
        int a = z * GRID + x, b = a + 1, c = a + GRID + 1, d = a + GRID;
        tris.insert(tris.end(), {a, c, b, a, d, c});
      }
  }
};

Vec Start(int i) { return Vec(-20 + (i % 10) * 3.0f, 1.2f, -20 + (i / 10) * 3.0f); }

template <typename F> double Seconds(F f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_KControllerUpdate(benchmark::State& state) {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  // The controllers move by the frame time: a fixed 1/60 s on the manual
  // clock, so every run does the same work.
  const bool was_manual = Platform::ClockIsManual();
  Platform::ClockManual(true);
  Time.create();
  Time.update();
  Level level;
  Physics.createTry(CSS_NONE, false, u"physx/");
  NX::NxTriangleMeshDesc d;
  d.numVertices = NX::NxU32(level.points.size() / 3);
  d.numTriangles = NX::NxU32(level.tris.size() / 3);
  d.pointStrideBytes = d.triangleStrideBytes = 12;
  d.points = level.points.data();
  d.triangles = level.tris.data();
  MemoryWriteBuffer w;
  PhysX.cooking->NxCookTriangleMesh(d, w);
  NX::NxTriangleMesh*         mesh = PhysX.sdk->createTriangleMesh(MemoryReadBuffer(w.data, w.currentSize));
  NX::NxTriangleMeshShapeDesc shape;
  shape.meshData = mesh;
  NX::NxActorDesc a;
  a.shapes.push_back(&shape);
  PhysX.scene->createActor(a);
  std::vector<std::unique_ptr<KController>> ctrls;
  for (int i = 0; i < CONTROLLERS; i++) {
    ctrls.push_back(std::make_unique<KController>());
    ctrls.back()->createCapsule(0.4f, 1.8f, Start(i));
  }

  // Raw Bullet: the same mesh in a collision world.
  btTriangleIndexVertexArray array(int(level.tris.size() / 3), level.tris.data(), 12, int(level.points.size() / 3),
                                   level.points.data(), 12);
  btBvhTriangleMeshShape         bvh(&array, true);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher          dispatcher(&config);
  btDbvtBroadphase               broadphase;
  btCollisionWorld               world(&dispatcher, &broadphase, &config);
  btCollisionObject              ground;
  ground.setCollisionShape(&bvh);
  world.addCollisionObject(&ground);
  btCapsuleShape capsule(0.4f, 1.0f);

  double engine = 0, bullet = 0;
  for (auto _ : state) {
    double e = 0;
    for (int f = 0; f < FRAMES; f++) {
      Platform::ClockAdvance(uint64_t(STEP * 1e9));
      Time.update();
      Physics.startSimulation(STEP);
      Physics.stopSimulation();
      e += Seconds([&] {
        for (auto& c : ctrls) c->update(Vec(1.5f, 0, 0.5f), false, 0);
      });
      bullet += Seconds([&] {
        for (auto& c : ctrls) {
          Vec       p = c->center();
          btVector3 s(p.x, p.y, p.z);
          const btVector3 moves[3] = {btVector3(0, 0.4f, 0), btVector3(0.025f, 0, 0.008f), btVector3(0, -0.48f, 0)};
          for (const btVector3& m : moves) {
            btTransform from(btQuaternion::getIdentity(), s), to(btQuaternion::getIdentity(), s + m);
            btCollisionWorld::ClosestConvexResultCallback cb(s, s + m);
            world.convexSweepTest(&capsule, from, to, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
            s += m * cb.m_closestHitFraction;
          }
        }
      });
    }
    engine += e;
    state.SetIterationTime(e);
  }
  int grounded = 0;
  for (auto& c : ctrls) grounded += c->onGround();
  // Controllers floating above the level would time moves that touch nothing.
  if (grounded < CONTROLLERS) state.SkipWithError("controllers did not reach the ground");
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  state.counters["on_ground"] = grounded;
  state.SetItemsProcessed(int64_t(state.iterations()) * CONTROLLERS * FRAMES);
  world.removeCollisionObject(&ground);
  ctrls.clear();
  Physics.del();
  Platform::ClockManual(was_manual);
}

MV_BENCHMARK(BM_KControllerUpdate)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace kcontroller_bench
