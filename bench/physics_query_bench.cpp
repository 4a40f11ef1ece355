// Queries on the world benchmark's scene (1,000 boxes settled on a plane):
// 10^5 rays and 10^4 capsule sweeps through the physics world against
// Bullet's rayTest / convexSweepTest with the same group filtering, and 100
// character controllers updated per frame against the floor of two raw
// capsule sweeps each. "vs_bullet" is the engine's speed over Bullet's
// (1 = as fast).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "base/time.h"
#include "bullet_plane_world.h"
#include "engine_plane_world.h"
#include "physics/controller.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"
#include "bench_util.h"

namespace physics_query_bench {
namespace NX = Platform::PhysX;
using namespace MV;

// Times scene queries rather than stepping: rays, capsule sweeps and controller updates, each next
// to a Bullet counterpart on a pile simulated for two seconds beforehand. A run calls Begin first,
// then BuildWorld for the global Physics world, and constructs Raw from the same start places;
// each simulator settles its own pile, so the boxes may come to rest a little differently. Seconds
// times one batch at a time, and just the engine's share is handed to the library as iteration
// time.
constexpr int   BOXES = 1000, SETTLE = 120, RAYS = 100000, SWEEPS = 10000, CONTROLLERS = 100, FRAMES = 60;
constexpr float STEP = 1.0f / 60;
// 0xFFFFFFDF: bit 5 is clear. Raw puts its bodies in group 1, which is bit 0, so this mask lets
// them all through.
constexpr UInt  GROUPS = ~(1u << 5); // every group but one, as a game's masks do

std::vector<btVector3> BoxPlaces() {
  std::mt19937                          g(17);
  std::uniform_real_distribution<float> jitter(-0.15f, 0.15f);
  std::vector<btVector3>                v;
  for (int i = 0; i < BOXES; i++) {
    int x = i % 10, z = (i / 10) % 10, y = i / 100;
    v.emplace_back(x * 1.1f - 5 + jitter(g), 0.6f + y * 1.2f, z * 1.1f - 5 + jitter(g));
  }
  return v;
}
// Query starts above the pile, and a direction down and a little across.
std::vector<btVector3> Starts(int n) {
  std::mt19937                          g(5);
  // Wider than the pile, whose columns start between about -5 and 5, so some queries pass beside
  // the boxes.
  std::uniform_real_distribution<float> xz(-7, 7);
  std::vector<btVector3>                v;
  for (int i = 0; i < n; i++) v.emplace_back(xz(g), 15, xz(g));
  return v;
}
// The whole displacement, not a unit direction: a query from height 15 ends at -5, below the
// lowest boxes.
const btVector3 MOVE(1, -20, 0.5f);

void BuildWorld(const std::vector<btVector3>& places) {
  MVBench::EngineWorldWithGround();
  for (const btVector3& p : places) MVBench::AddEngineBox(p);
  for (int i = 0; i < SETTLE; i++) {
    Physics.startSimulation(STEP);
    Physics.stopSimulation();
  }
}

struct Raw : MVBench::BulletPlaneWorld {
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};

  explicit Raw(const std::vector<btVector3>& places) {
    world.setGravity(btVector3(0, -9.8f, 0));
    bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, &plane));
    world.addRigidBody(bodies.back().get(), 1, -1);
    for (const btVector3& p : places) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, btVector3(1, 1, 1) / 6);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), p);
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get(), 1, -1);
    }
    // The elapsed time equals the fixed step, so this makes 120 whole steps, as many as BuildWorld
    // does.
    for (int i = 0; i < SETTLE; i++) world.stepSimulation(STEP, 1, STEP);
  }
};

template <typename F> double Seconds(F f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Begin() {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  Time.create();
}

void BM_PhysicsRay(benchmark::State& state) {
  Begin();
  std::vector<btVector3> places = BoxPlaces(), starts = Starts(RAYS);
  BuildWorld(places);
  Raw raw(places);
  double engine = 0, bullet = 0;
  int    hits = 0;
  for (auto _ : state) {
    double e = Seconds([&] {
      PhysHit h;
      for (const btVector3& s : starts)
        hits += Physics.ray(Vec(s.x(), s.y(), s.z()), Vec(MOVE.x(), MOVE.y(), MOVE.z()), &h, GROUPS);
    });
    bullet += Seconds([&] {
      for (const btVector3& s : starts) {
        // A new callback for each ray: it stores the closest fraction so far, and a reused one
        // would carry over the last ray's limit and hide farther hits.
        btCollisionWorld::ClosestRayResultCallback cb(s, s + MOVE);
        cb.m_collisionFilterMask = int(GROUPS);
        raw.world.rayTest(s, s + MOVE, cb);
        // Keeps the compiler from dropping a query whose result is otherwise unused.
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
      }
    });
    engine += e;
    state.SetIterationTime(e);
  }
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  // Hits of all iterations over all rays cast: 270,000 of 3 * 100,000 would give 0.9.
  state.counters["hit_share"] = double(hits) / (double(state.iterations()) * RAYS);
  state.SetItemsProcessed(int64_t(state.iterations()) * RAYS);
  Physics.del();
}

void BM_PhysicsCapsuleSweep(benchmark::State& state) {
  Begin();
  std::vector<btVector3> places = BoxPlaces(), starts = Starts(SWEEPS);
  BuildWorld(places);
  Raw raw(places);
  // Bullet's height leaves out the caps: 1.0 + 2 * 0.4 = 1.8, the full height of the engine's
  // Capsule in the sweep below.
  btCapsuleShape capsule(0.4f, 1.0f);
  double engine = 0, bullet = 0;
  for (auto _ : state) {
    double e = Seconds([&] {
      PhysHit h;
      for (const btVector3& s : starts)
        Physics.sweep(Capsule(0.4f, 1.8f, Vec(s.x(), s.y(), s.z()), Vec(0, 1, 0)), Vec(MOVE.x(), MOVE.y(), MOVE.z()),
                      &h, GROUPS);
    });
    bullet += Seconds([&] {
      for (const btVector3& s : starts) {
        btTransform from(btQuaternion::getIdentity(), s), to(btQuaternion::getIdentity(), s + MOVE);
        btCollisionWorld::ClosestConvexResultCallback cb(s, s + MOVE);
        cb.m_collisionFilterMask = int(GROUPS);
        raw.world.convexSweepTest(&capsule, from, to, cb);
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
      }
    });
    engine += e;
    state.SetIterationTime(e);
  }
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  state.SetItemsProcessed(int64_t(state.iterations()) * SWEEPS);
  Physics.del();
}

// Controllers walking on the plane beside the pile; only their updates are
// timed, against two raw capsule sweeps per controller.
void BM_ControllerUpdate(benchmark::State& state) {
  Begin();
  std::vector<btVector3> places = BoxPlaces();
  BuildWorld(places);
  Raw raw(places);
  std::vector<std::unique_ptr<Controller>> ctrls;
  for (int i = 0; i < CONTROLLERS; i++) {
    ctrls.push_back(std::make_unique<Controller>());
    // Ten by ten on a grid 1.5 apart, centres at half the height of 1.8: controller 37 starts at x
    // = -20 + 7 * 1.5 = -9.5 and z = 10 + 3 * 1.5 = 14.5.
    ctrls.back()->createCapsule(0.4f, 1.8f, Vec(-20 + (i % 10) * 1.5f, 0.9f, 10 + (i / 10) * 1.5f));
  }
  btCapsuleShape capsule(0.35f, 1.0f);
  double engine = 0, bullet = 0;
  for (auto _ : state) {
    double e = 0;
    for (int f = 0; f < FRAMES; f++) {
      // Each frame steps the world once outside the timed span, so its cost does not enter the
      // comparison.
      Physics.startSimulation(STEP);
      Physics.stopSimulation();
      e += Seconds([&] {
        for (auto& c : ctrls) c->update(Vec(1, 0, 0), false, 0);
      });
      bullet += Seconds([&] {
        for (int i = 0; i < CONTROLLERS; i++)
          for (int k = 0; k < 2; k++) {
            // Starts again from the controllers' first places each time. The capsule is 1.7 high,
            // so its lower end goes from 0.95 - 0.85 = 0.10 down to -0.03.
            btVector3   s(-20 + (i % 10) * 1.5f, 0.95f, 10 + (i / 10) * 1.5f);
            btTransform from(btQuaternion::getIdentity(), s), to(btQuaternion::getIdentity(), s + btVector3(0.05f, -0.13f, 0));
            btCollisionWorld::ClosestConvexResultCallback cb(s, to.getOrigin());
            raw.world.convexSweepTest(&capsule, from, to, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
          }
      });
    }
    engine += e;
    state.SetIterationTime(e);
  }
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  // One item is one controller update: 100 * 60 = 6,000 per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * CONTROLLERS * FRAMES);
  // The controllers go before the world they were created in.
  ctrls.clear();
  Physics.del();
}

MV_BENCHMARK(BM_PhysicsRay)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
MV_BENCHMARK(BM_PhysicsCapsuleSweep)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
MV_BENCHMARK(BM_ControllerUpdate)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace physics_query_bench
