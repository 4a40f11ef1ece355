// The SDK's convex and triangle meshes: made from cooked streams, released
// only while no shape uses them (the runtime keeps a used mesh and says so).
#include <algorithm>

#include "platform/physx/log.h"
#include "platform/physx/mesh_impl.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/sdk_mesh_list.h"

namespace Platform::PhysX::Detail {
namespace {
template <typename T> std::string Counts(const T& m) {
  return std::to_string(m.points.size()) + "|" + std::to_string(m.tris.size());
}

// A mesh of the kind read from a cooked stream and kept in the list; null
// (nothing kept) for a stream that is not one. call: the SDK function.
template <typename T>
T* Create(std::mutex& lock, std::vector<std::unique_ptr<T>>& list, const NxStream& stream, CookedKind kind,
          const char* fault, const char* call) {
  std::vector<NxVec3> points;
  std::vector<Tri>    tris;
  T*                  made = nullptr;
  if (!Faulted(fault) && ReadCooked(stream, kind, points, tris)) {
    auto m = std::make_unique<T>(std::move(points), std::move(tris));
    made = m.get();
    std::lock_guard<std::mutex> g(lock);
    list.push_back(std::move(m));
  }
  Note(call, made ? Counts(*made) : "-", made != nullptr);
  return made;
}
} // namespace

NxConvexMesh* SdkImpl::createConvexMesh(const NxStream& stream) {
  return Create(lock_, convexMeshes_, stream, COOKED_CONVEX, "createConvexMesh", "NxPhysicsSDK::createConvexMesh");
}
void SdkImpl::releaseConvexMesh(NxConvexMesh& mesh) {
  ReleaseUnusedMesh(lock_, convexMeshes_, mesh, "NxPhysicsSDK::releaseConvexMesh");
}
NxTriangleMesh* SdkImpl::createTriangleMesh(const NxStream& stream) {
  return Create(lock_, triangleMeshes_, stream, COOKED_TRIANGLES, "createTriangleMesh",
                "NxPhysicsSDK::createTriangleMesh");
}
void SdkImpl::releaseTriangleMesh(NxTriangleMesh& mesh) {
  ReleaseUnusedMesh(lock_, triangleMeshes_, mesh, "NxPhysicsSDK::releaseTriangleMesh");
}

NxU32 SdkImpl::getNbConvexMeshes() const {
  std::lock_guard<std::mutex> g(lock_);
  return NxU32(convexMeshes_.size());
}

NxU32 SdkImpl::getNbTriangleMeshes() const {
  std::lock_guard<std::mutex> g(lock_);
  return NxU32(triangleMeshes_.size());
}
} // namespace Platform::PhysX::Detail
