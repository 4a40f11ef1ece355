// The SDK's convex and triangle meshes: made from cooked streams, released
// only while no shape uses them (the runtime keeps a used mesh and says so).
#include <algorithm>

#include "platform/physx/log.h"
#include "platform/physx/mesh_impl.h"
#include "platform/physx/sdk_impl.h"

namespace Platform::PhysX::Detail {
namespace {
template <typename T> std::string Counts(const T& m) {
  return std::to_string(m.points.size()) + "|" + std::to_string(m.tris.size());
}

// Removes the mesh when it is one of the list's and unused; false otherwise.
template <typename T, typename B> bool Release(std::vector<std::unique_ptr<T>>& list, B& mesh) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return static_cast<B*>(m.get()) == &mesh; });
  if (it == list.end() || (*it)->refs > 0) return false;
  list.erase(it);
  return true;
}
} // namespace

NxConvexMesh* SdkImpl::createConvexMesh(const NxStream& stream) {
  std::vector<NxVec3> points;
  std::vector<Tri>    tris;
  ConvexMeshImpl*     made = nullptr;
  if (!Faulted("createConvexMesh") && ReadCooked(stream, COOKED_CONVEX, points, tris)) {
    auto m = std::make_unique<ConvexMeshImpl>(std::move(points), std::move(tris));
    made = m.get();
    std::lock_guard<std::mutex> g(lock_);
    convexMeshes_.push_back(std::move(m));
  }
  Note("NxPhysicsSDK::createConvexMesh", made ? Counts(*made) : "-", made != nullptr);
  return made;
}

void SdkImpl::releaseConvexMesh(NxConvexMesh& mesh) {
  bool done;
  {
    std::lock_guard<std::mutex> g(lock_);
    done = Release(convexMeshes_, mesh);
  }
  Note("NxPhysicsSDK::releaseConvexMesh", Ptr(&mesh), done);
}

NxTriangleMesh* SdkImpl::createTriangleMesh(const NxStream& stream) {
  std::vector<NxVec3> points;
  std::vector<Tri>    tris;
  TriangleMeshImpl*   made = nullptr;
  if (!Faulted("createTriangleMesh") && ReadCooked(stream, COOKED_TRIANGLES, points, tris)) {
    auto m = std::make_unique<TriangleMeshImpl>(std::move(points), std::move(tris));
    made = m.get();
    std::lock_guard<std::mutex> g(lock_);
    triangleMeshes_.push_back(std::move(m));
  }
  Note("NxPhysicsSDK::createTriangleMesh", made ? Counts(*made) : "-", made != nullptr);
  return made;
}

void SdkImpl::releaseTriangleMesh(NxTriangleMesh& mesh) {
  bool done;
  {
    std::lock_guard<std::mutex> g(lock_);
    done = Release(triangleMeshes_, mesh);
  }
  Note("NxPhysicsSDK::releaseTriangleMesh", Ptr(&mesh), done);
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
