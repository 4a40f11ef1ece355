// The Bullet side of the soft-body benchmarks: a btSoftRigidDynamicsWorld
// as a user would set one up, with gravity and a ground plane at y 0, and
// the configuration the engine's default parameters ask of either kind.
#pragma once
#include <BulletSoftBody/btSoftBody.h>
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

// No damping, friction 0.5, responses 0.2, 5 iterations, rigid collisions
// and full stretching, then the link constants and `margin`: what feeds
// the link constants (another material) is set before.
inline void SetDefaultSoftConfig(btSoftBody& body, btScalar margin) {
  btSoftBody::Config& c = body.m_cfg;
  c.kDP = 0;
  c.kDF = 0.5f;
  c.kCHR = 0.2f;
  c.kAHR = 0.2f;
  c.piterations = 5;
  c.collisions = btSoftBody::fCollision::SDF_RS;
  body.m_materials[0]->m_kLST = 1;
  body.updateLinkConstants();
  body.getCollisionShape()->setMargin(margin);
}
} // namespace MVBench
