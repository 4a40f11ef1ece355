// Inside the physics library: what an ActorShapes list holds. The actor
// description's shape list points into the arrays of descriptions, whose
// elements keep their addresses while they grow.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "base/types.h"
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_mesh.h"

namespace MV {
struct PhysMesh;

struct ActorShapesData {
  Platform::PhysX::NxActorDesc                   desc;
  Memb<Platform::PhysX::NxPlaneShapeDesc>        planes;
  Memb<Platform::PhysX::NxBoxShapeDesc>          boxes;
  Memb<Platform::PhysX::NxSphereShapeDesc>       spheres;
  Memb<Platform::PhysX::NxCapsuleShapeDesc>      capsules;
  Memb<Platform::PhysX::NxConvexShapeDesc>       convexes;
  Memb<Platform::PhysX::NxTriangleMeshShapeDesc> triangleMeshes;
  Memc<PhysMesh*>                                meshes; // of the convex and triangle-mesh shapes, one reference each
};
} // namespace MV
