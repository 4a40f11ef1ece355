// A pile of 1,000 boxes dropped onto a plane, stepped at 60 Hz for 600
// steps: the physics world's startSimulation / stopSimulation over the
// runtime stand-in against a btDiscreteDynamicsWorld a user would set up
// with the same shapes and settings. Items are bodies stepped; "vs_bullet"
// is the world's speed over Bullet's (1 = as fast).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "base/time.h"
#include "bullet_plane_world.h"
#include "engine_plane_world.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"

namespace {
namespace NX = Platform::PhysX;
using namespace MV;

constexpr int   BOXES = 1000, STEPS = 600;
constexpr float STEP = 1.0f / 60;

struct Place {
  btVector3    pos;
  btQuaternion rot;
};

// Ten columns of ten by ten, each box a little off and turned, so that the
// pile tumbles as it lands.
std::vector<Place> PilePlaces() {
  std::mt19937                          g(17);
  std::uniform_real_distribution<float> jitter(-0.15f, 0.15f), angle(-0.3f, 0.3f);
  std::vector<Place>                    v;
  for (int i = 0; i < BOXES; i++) {
    int x = i % 10, z = (i / 10) % 10, y = i / 100;
    v.push_back({btVector3(x * 1.1f - 5 + jitter(g), 0.6f + y * 1.2f, z * 1.1f - 5 + jitter(g)),
                 btQuaternion(angle(g), angle(g), angle(g))});
  }
  return v;
}

// --- the engine's world ------------------------------------------------------------------

int reported = 0;
void CountContact(const ActorInfo&, const ActorInfo&, const Vec&, const Vec&) { reported++; }

void BuildWorld(const std::vector<Place>& places, bool reports) {
  MVBench::EngineWorldWithGround();
  for (const Place& p : places) MVBench::AddEngineBox(p.pos, p.rot);
  Physics.contactReport = reports ? CountContact : nullptr;
  Physics.reportContact(0, 0, reports);
}

// --- Bullet as it is ---------------------------------------------------------------------

struct Raw : MVBench::BulletPlaneWorld {
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};

  explicit Raw(const std::vector<Place>& places) {
    // The settings the world gives its scene.
    config.setPlaneConvexMultipointIterations();
    config.setConvexConvexMultipointIterations();
    world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    world.getSolverInfo().m_linearSlop = 0.005f;
    world.setGravity(btVector3(0, -9.8f, 0));
    // Bullet multiplies frictions and bounciness: these give the world's 1.0 and 0.3.
    const float friction = 1, restitution = std::sqrt(0.3f);
    bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, &plane));
    bodies.back()->setFriction(friction);
    bodies.back()->setRestitution(restitution);
    world.addRigidBody(bodies.back().get());
    for (const Place& p : places) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, btVector3(1, 1, 1) / 6);
      info.m_startWorldTransform = btTransform(p.rot, p.pos);
      info.m_friction = friction;
      info.m_restitution = restitution;
      info.m_angularDamping = 1 - std::exp(-0.05f);
      info.m_linearSleepingThreshold = info.m_angularSleepingThreshold = 0.1f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
};

void PileBench(benchmark::State& state, bool reports) {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  Time.create();
  std::vector<Place> places = PilePlaces();
  double engine = 0, bullet = 0;
  for (auto _ : state) {
    BuildWorld(places, reports);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; i++) {
      Physics.startSimulation(STEP);
      Physics.stopSimulation();
    }
    auto t1 = std::chrono::steady_clock::now();
    Physics.del();
    Raw raw(places);
    auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; i++) raw.world.stepSimulation(STEP, 8, STEP);
    auto t3 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    bullet += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  if (reports) state.counters["reports_per_step"] = double(reported) / (double(state.iterations()) * STEPS);
  state.SetItemsProcessed(int64_t(state.iterations()) * BOXES * STEPS);
  Physics.contactReport = nullptr;
  Platform::Win32::SetLogging(true);
}

void BM_PhysicsPile(benchmark::State& state) { PileBench(state, false); }
void BM_PhysicsPileContactReports(benchmark::State& state) { PileBench(state, true); }
BENCHMARK(BM_PhysicsPile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsPileContactReports)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace
