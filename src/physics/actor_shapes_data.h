// Inside the physics library: what an ActorShapes list holds. The actor
// description's shape list points into the arrays of descriptions, whose
// elements keep their addresses while they grow.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "physics/actor.h"
#include "platform/physx/nx_actor.h"

namespace MV {
struct ActorShapes::Data {
  Platform::PhysX::NxActorDesc              desc;
  Memb<Platform::PhysX::NxPlaneShapeDesc>   planes;
  Memb<Platform::PhysX::NxBoxShapeDesc>     boxes;
  Memb<Platform::PhysX::NxSphereShapeDesc>  spheres;
  Memb<Platform::PhysX::NxCapsuleShapeDesc> capsules;
  Memc<PhysMesh*>                           meshes; // one reference each
};
} // namespace MV
