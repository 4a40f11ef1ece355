// The Bullet side of the soft-body benchmarks: a btSoftRigidDynamicsWorld
// as a user would set one up, with gravity and a ground plane at y 0.
#pragma once
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

namespace MVBench {
struct BulletSoftWorld {
  btSoftBodyRigidBodyCollisionConfiguration config;
  btCollisionDispatcher                     dispatcher{&config};
  btDbvtBroadphase                          broadphase;
  btSequentialImpulseConstraintSolver       solver;
  btSoftRigidDynamicsWorld                  world{&dispatcher, &broadphase, &solver, &config};
  btStaticPlaneShape                        plane{btVector3(0, 1, 0), 0};
  btRigidBody                               ground{0, nullptr, &plane};

  BulletSoftWorld() {
    world.setGravity(btVector3(0, -9.8f, 0));
    world.getWorldInfo().m_gravity = btVector3(0, -9.8f, 0);
    world.addRigidBody(&ground);
  }
  ~BulletSoftWorld() { world.removeRigidBody(&ground); }
};
} // namespace MVBench
