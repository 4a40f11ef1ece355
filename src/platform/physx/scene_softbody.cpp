// The scene's soft bodies: made (after the move into the soft-body world)
// and released.
#include <algorithm>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/softbody_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Checks a soft body's description, builds the body in the scene's soft-body world and takes it
// out again. The scene owns each SoftBodyImpl through softBodies, while the Bullet world only
// refers to the body inside it, so a body leaves the world before its owner is destroyed.
typedef std::lock_guard<std::recursive_mutex> SoftSceneLock;

// Stretching stiffness must be above 0, while volume stiffness may be 0. The vertex output buffer
// is optional, but one that is given must hold every mesh vertex: 99 places for 100 vertices are
// refused.
bool SbValid(const NxSoftBodyDesc& d, const SoftBodyMeshImpl& m) {
  const NxMeshData& r = d.meshData;
  return Finite(d.globalPose) && !(d.flags & NX_SBF_HARDWARE) && SoftFiniteAtLeast(d.particleRadius, 0) &&
         SoftFiniteAtLeast(d.thickness, 0) && Finite(d.density) && d.density > 0 && SoftIn(d.volumeStiffness, 0, 1) &&
         d.stretchingStiffness > 0 && d.stretchingStiffness <= 1 && SoftIn(d.dampingCoefficient, 0, 1) &&
         SoftIn(d.friction, 0, 1) && SoftFiniteAtLeast(d.collisionResponseCoefficient, 0) &&
         SoftFiniteAtLeast(d.attachmentResponseCoefficient, 0) && SoftFiniteAtLeast(d.minAdhereVelocity, 0) &&
         d.solverIterations >= 1 && SoftFiniteAtLeast(d.wakeUpCounter, 0) && d.collisionGroup < 32 &&
         (!r.verticesPosBegin ||
          (r.verticesPosByteStride >= sizeof(NxVec3) && r.maxVertices >= m.vertices.size()));
}
} // namespace

NxSoftBody* SceneImpl::createSoftBody(const NxSoftBodyDesc& desc) {
  SoftSceneLock     l(mutex);
  SoftBodyMeshImpl* mesh = sdk.softBodyMesh(desc.softBodyMesh);
  SoftBodyImpl*     made = nullptr;
  if (!Faulted("createSoftBody") && mesh && SbValid(desc, *mesh)) {
    // Must come before the cast, which is valid only once world is a SoftWorld. A refused
    // description never gets here and so does not switch the world.
    useSoftWorld();
    auto& soft_world = static_cast<SoftWorld&>(*world);
    auto  b = std::make_unique<SoftBodyImpl>(*this, soft_world, *mesh, desc);
    b->userData = desc.userData;
    soft_world.addSoftBody(b->body.get());
    // Taken before the move below, which empties b.
    made = b.get();
    softBodies.push_back(std::move(b));
    made->writeResults();
  }
  Note("NxScene::createSoftBody",
       Ptr(desc.softBodyMesh) + "|" + Text(desc.globalPose.t) + "|" + Hex(desc.flags) + "|" +
           std::to_string(desc.collisionGroup),
       made ? int64_t(made->id) : 0);
  return made;
}

void SceneImpl::releaseSoftBody(NxSoftBody& body) {
  SoftSceneLock l(mutex);
  auto it = std::find_if(softBodies.begin(), softBodies.end(), [&](const auto& b) { return b.get() == &body; });
  Note("NxScene::releaseSoftBody", it != softBodies.end() ? std::to_string((*it)->id) : "-", it != softBodies.end());
  if (it == softBodies.end()) return;
  static_cast<SoftWorld&>(*world).removeSoftBody((*it)->body.get());
  softBodies.erase(it);
}

NxU32 SceneImpl::getNbSoftBodies() const {
  SoftSceneLock l(mutex);
  return NxU32(softBodies.size());
}

void SceneImpl::releaseSoftBodies() {
  // Without the soft-body world the cast below would be invalid, and there are no bodies to
  // remove.
  if (!soft) return;
  for (auto& b : softBodies) static_cast<SoftWorld&>(*world).removeSoftBody(b->body.get());
  softBodies.clear();
}
} // namespace Platform::PhysX::Detail
