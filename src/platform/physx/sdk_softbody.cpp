// Soft-body meshes: made from the cooked stream by the SDK, released only
// while no soft body uses them.

#include "platform/physx/log.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/sdk_mesh_list.h"
#include "platform/physx/softbody_impl.h"

namespace Platform::PhysX::Detail {
// The mesh is built before the lock is taken, so only the list insertion holds up other threads. A
// stream that cannot be read as a soft body gives null and leaves the list unchanged.
NxSoftBodyMesh* SdkImpl::createSoftBodyMesh(const NxStream& stream) {
  std::vector<NxVec3> vertices;
  std::vector<Tetra>  tetras;
  SoftBodyMeshImpl*   made = nullptr;
  if (!Faulted("createSoftBodyMesh") && ReadCookedSoftBody(stream, vertices, tetras)) {
    auto m = std::make_unique<SoftBodyMeshImpl>(std::move(vertices), std::move(tetras));
    // Taken before the move below empties m; the object itself stays at the same address.
    made = m.get();
    std::lock_guard<std::mutex> g(lock_);
    softBodyMeshes_.push_back(std::move(m));
  }
  Note("NxPhysicsSDK::createSoftBodyMesh",
       made ? std::to_string(made->vertices.size()) + "|" + std::to_string(made->tetras.size()) : "-",
       made != nullptr);
  return made;
}

void SdkImpl::releaseSoftBodyMesh(NxSoftBodyMesh& mesh) {
  ReleaseUnusedMesh(lock_, softBodyMeshes_, mesh, "NxPhysicsSDK::releaseSoftBodyMesh");
}

// Matches by address alone, so null or a foreign mesh gives null. The pointer returned does not
// keep the mesh alive.
SoftBodyMeshImpl* SdkImpl::softBodyMesh(const NxSoftBodyMesh* mesh) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& m : softBodyMeshes_)
    if (m.get() == mesh) return m.get();
  return nullptr;
}

NxU32 SdkImpl::getNbSoftBodyMeshes() const {
  std::lock_guard<std::mutex> g(lock_);
  return NxU32(softBodyMeshes_.size());
}
} // namespace Platform::PhysX::Detail
