// The engine side of the physics benchmarks' box scenes: the physics world
// over the runtime stand-in as the benchmarks make it (60 Hz, controllers
// frozen in xz), its ground plane, and 1 m boxes of density 1 added through
// the runtime's scene.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/nx_scene.h"

namespace MVBench {
inline void EngineWorldWithGround() {
  namespace NX = Platform::PhysX;
  MV::Physics.createTry(MV::CSS_FREEZE_XZ, false, u"physx/");
  MV::Physics.precision(60);
  NX::NxPlaneShapeDesc plane;
  NX::NxActorDesc      ground;
  ground.shapes.push_back(&plane);
  MV::PhysX.scene->createActor(ground);
}

inline void AddEngineBox(const btVector3& pos, const btQuaternion& rot = btQuaternion::getIdentity()) {
  namespace NX = Platform::PhysX;
  NX::NxBoxShapeDesc box;
  box.dimensions = NX::NxVec3(0.5f, 0.5f, 0.5f);
  NX::NxBodyDesc  body;
  NX::NxActorDesc a;
  a.body = &body;
  a.density = 1;
  btMatrix3x3 m(rot);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) a.globalPose.M.M[r][c] = m[r][c];
  a.globalPose.t = NX::NxVec3(pos.x(), pos.y(), pos.z());
  a.shapes.push_back(&box);
  MV::PhysX.scene->createActor(a);
}
} // namespace MVBench
