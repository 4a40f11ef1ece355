// What a debug view walks: the scene's actors and the meshes of their
// convex and triangle-mesh shapes.
#include <mutex>

#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
NxActor** SceneImpl::getActors() {
  std::lock_guard<std::recursive_mutex> l(mutex);
  actorList_.assign(actors_.begin(), actors_.end());
  return actorList_.data();
}

NxConvexShape* ShapeImpl::isConvexMesh() { return convexMesh ? this : nullptr; }
NxTriangleMeshShape* ShapeImpl::isTriangleMesh() { return triangleMesh ? this : nullptr; }
// Only reached through the two above, which know the mesh is there.
NxConvexMesh& ShapeImpl::getConvexMesh() const { return *convexMesh; }
NxTriangleMesh& ShapeImpl::getTriangleMesh() const { return *triangleMesh; }
} // namespace Platform::PhysX::Detail
