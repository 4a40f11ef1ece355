// Ten chains of twelve bones, each bone a box hung from the one above by the
// joints of jointed bodies (ball joints with springs and limits, every
// second one a hinge), the top bone from the world, swinging over a plane
// for 600 steps at 60 Hz: the physics world with the engine's joints over
// the runtime stand-in against a btDiscreteDynamicsWorld with the same
// bodies and Bullet's cone-twist and hinge constraints. Items are bones
// stepped; "vs_bullet" is the world's speed over Bullet's (1 = as fast).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/time.h"
#include "bullet_plane_world.h"
#include "bench_util.h"
#include "math/box.h"
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics/physics_world.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"

namespace physics_joints_bench {
namespace NX = Platform::PhysX;
using namespace MV;

constexpr int   CHAINS = 10, BONES = 12, STEPS = 600;
constexpr float STEP = 1.0f / 60, BONE = 0.4f, SWING = 1.0f, TWIST = 0.3f;

// Bone b of chain c hangs sideways from its joint at the top, so that the
// chains swing down as the run starts.
btVector3 JointAt(int c, int b) { return btVector3(b * BONE, 8, c * 1.5f); }

struct EngineChains {
  std::vector<std::unique_ptr<Actor>> bones;
  std::vector<std::unique_ptr<MV::Joint>> joints;
  Actor ground;

  EngineChains() {
    Physics.createTry(CSS_NONE, false, u"physx/");
    Physics.precision(60);
    ground.create(Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
    for (int c = 0; c < CHAINS; c++)
      for (int b = 0; b < BONES; b++) {
        btVector3 top = JointAt(c, b);
        auto      bone = std::make_unique<Actor>();
        bone->create(MV::Box(BONE, 0.1f, 0.1f, Vec(top.x() + BONE / 2, top.y(), top.z())));
        auto joint = std::make_unique<MV::Joint>();
        Vec  anchor(top.x(), top.y(), top.z());
        if (b == 0) joint->createSpherical(*bone, null, anchor, Vec(1, 0, 0), null, null, false);
        else if (b % 2) joint->createBodyHinge(*bone, *bones.back(), anchor, Vec(0, 0, 1), -SWING, SWING);
        else joint->createBodySpherical(*bone, *bones.back(), anchor, Vec(1, 0, 0), SWING, TWIST);
        bones.push_back(std::move(bone));
        joints.push_back(std::move(joint));
      }
  }
  ~EngineChains() {
    joints.clear();
    bones.clear();
    ground.del();
    Physics.del();
  }
};

struct RawChains : MVBench::BulletPlaneWorld {
  btBoxShape                                      box{btVector3(BONE / 2, 0.05f, 0.05f)};
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;

  RawChains() {
    config.setPlaneConvexMultipointIterations();
    config.setConvexConvexMultipointIterations();
    world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    world.setGravity(btVector3(0, -9.8f, 0));
    bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, &plane));
    world.addRigidBody(bodies.back().get());
    const btScalar mass = BONE * 0.1f * 0.1f;
    btVector3      inertia;
    box.calculateLocalInertia(mass, inertia);
    for (int c = 0; c < CHAINS; c++)
      for (int b = 0; b < BONES; b++) {
        btVector3 top = JointAt(c, b);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &box, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), top + btVector3(BONE / 2, 0, 0));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& bone = *bodies.back();
        world.addRigidBody(&bone);
        btTransform here(btQuaternion::getIdentity(), btVector3(-BONE / 2, 0, 0));
        btTransform there(btQuaternion::getIdentity(), btVector3(BONE / 2, 0, 0));
        if (b == 0) {
          btTransform in_world(btQuaternion::getIdentity(), top);
          constraints.push_back(
              std::make_unique<btConeTwistConstraint>(btTypedConstraint::getFixedBody(), bone, in_world, here));
        } else if (b % 2) {
          btTransform hinge_here(btQuaternion(btVector3(1, 0, 0), 0), here.getOrigin());
          auto h = std::make_unique<btHingeConstraint>(*bodies[bodies.size() - 2], bone, there, hinge_here, true);
          h->setLimit(-SWING, SWING);
          constraints.push_back(std::move(h));
        } else {
          auto cone = std::make_unique<btConeTwistConstraint>(*bodies[bodies.size() - 2], bone, there, here);
          cone->setLimit(SWING, SWING, TWIST);
          constraints.push_back(std::move(cone));
        }
        world.addConstraint(constraints.back().get(), b != 0);
      }
  }
  ~RawChains() {
    for (auto& c : constraints) world.removeConstraint(c.get()); // before the bodies leave
  }
};

void BM_PhysicsJointChains(benchmark::State& state) {
  Platform::Win32::SetLogging(false);
  NX::Harness::Reset();
  Time.create();
  double engine = 0, bullet = 0;
  for (auto _ : state) {
    double t0, t1, t2, t3;
    {
      EngineChains chains;
      t0 = MVBench::ThreadSeconds();
      for (int i = 0; i < STEPS; i++) {
        Physics.startSimulation(STEP);
        Physics.stopSimulation();
      }
      t1 = MVBench::ThreadSeconds();
    }
    {
      RawChains raw;
      t2 = MVBench::ThreadSeconds();
      for (int i = 0; i < STEPS; i++) raw.world.stepSimulation(STEP, 8, STEP);
      t3 = MVBench::ThreadSeconds();
    }
    engine += t1 - t0;
    bullet += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  state.counters["vs_bullet"] = engine > 0 ? bullet / engine : 0;
  state.SetItemsProcessed(int64_t(state.iterations()) * CHAINS * BONES * STEPS);
  Platform::Win32::SetLogging(true);
}
MV_BENCHMARK(BM_PhysicsJointChains)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace physics_joints_bench
