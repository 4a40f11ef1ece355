// The Bullet side of the physics benchmarks: a discrete dynamics world made
// of Bullet's default parts, the ground plane's shape, and the bodies a
// benchmark adds, taken out of the world before they go. Each benchmark sets
// the world's settings and adds the bodies itself.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace MVBench {
struct BulletPlaneWorld {
  btDefaultCollisionConfiguration           config;
  btCollisionDispatcher                     dispatcher{&config};
  btDbvtBroadphase                          broadphase;
  btSequentialImpulseConstraintSolver       solver;
  btDiscreteDynamicsWorld                   world{&dispatcher, &broadphase, &solver, &config};
  btStaticPlaneShape                        plane{btVector3(0, 1, 0), 0};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BulletPlaneWorld() = default;
  BulletPlaneWorld(const BulletPlaneWorld&) = delete;
  BulletPlaneWorld& operator=(const BulletPlaneWorld&) = delete;
  ~BulletPlaneWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};
} // namespace MVBench
