/*
 * Owns the physics SDK's parameters, scenes and skeletons for their whole lives. Create calls hand
 * out plain pointers while the SDK's lists keep the ownership, and release calls look an object up
 * by its address and drop it from its list. One lock covers the lists and the parameter table, and
 * input that is refused gives null, zero or false.
 */
#include <algorithm>
#include <cstring>

#include "platform/physx/bt_convert.h"
#include "platform/physx/cloth_impl.h"
#include "platform/physx/log.h"
#include "platform/physx/mesh_impl.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/softbody_impl.h"

namespace Platform::PhysX::Detail {
SdkImpl::SdkImpl(const NxPhysicsSDKDesc& d) : desc(d) {
  params_[NX_SKIN_WIDTH] = 0.025f;
  LiveSDKs++;
}

SdkImpl::~SdkImpl() {
  // Scenes go first because their shapes use the meshes. Left to member destruction, which runs in
  // reverse order of declaration, the mesh lists would be gone before the scenes.
  scenes_.clear();
  convexMeshes_.clear();
  triangleMeshes_.clear();
  LiveSDKs--;
}

void SdkImpl::release() {
  Note("NxPhysicsSDK::release", Ptr(this));
  delete this;
}

bool SdkImpl::setParameter(NxParameter p, NxReal v) {
  bool ok = p < NX_PARAMS_NUM_VALUES && Finite(v);
  if (ok) {
    std::lock_guard<std::mutex> g(lock_);
    params_[p] = v;
  }
  Note("NxPhysicsSDK::setParameter", std::to_string(p) + "|" + Text(v), ok);
  return ok;
}

NxReal SdkImpl::getParameter(NxParameter p) const {
  std::lock_guard<std::mutex> g(lock_);
  // An unknown parameter reads as 0, the same as one that was never set.
  return p < NX_PARAMS_NUM_VALUES ? params_[p] : 0;
}

NxScene* SdkImpl::createScene(const NxSceneDesc& d) {
  SceneImpl* scene = nullptr;
  // PhysX hardware is never there.
  if (d.simType == NX_SIMULATION_SW && !Faulted("createScene")) {
    // The scene is built with lock_ held, so its constructor must not call an SDK method that
    // takes this non-recursive lock.
    std::lock_guard<std::mutex> g(lock_);
    scenes_.push_back(std::make_unique<SceneImpl>(*this, d));
    scene = scenes_.back().get();
  }
  Note("NxPhysicsSDK::createScene",
       std::to_string(d.simType) + "|" + Text(d.gravity) + "|" + Text(d.maxTimestep) + "|" +
           std::to_string(d.maxIter) + "|" + std::to_string(d.timeStepMethod) + "|" +
           (d.userContactReport ? "contact" : "-") + "|" + (d.userTriggerReport ? "trigger" : "-"),
       scene != nullptr);
  return scene;
}

void SdkImpl::releaseScene(NxScene& scene) {
  // Declared outside the locked block so that the scene is destroyed on return, after lock_ is
  // free and the note is written.
  std::unique_ptr<SceneImpl> gone;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    gone = std::move(*it);
    scenes_.erase(it);
  }
  Note("NxPhysicsSDK::releaseScene", Ptr(&scene));
}

NxU32 SdkImpl::getNbScenes() const {
  std::lock_guard<std::mutex> g(lock_);
  return NxU32(scenes_.size());
}

NxCCDSkeleton* SdkImpl::createCCDSkeleton(const NxSimpleTriangleMesh& mesh) {
  SkeletonImpl* skeleton = nullptr;
  // A stride of 0 means packed points. A stride shorter than one point is refused below.
  NxU32 stride = mesh.pointStrideBytes ? mesh.pointStrideBytes : NxU32(sizeof(NxVec3));
  if (mesh.numVertices >= 1 && mesh.points && stride >= sizeof(NxVec3)) {
    std::vector<NxVec3> points(mesh.numVertices);
    // Copied bytewise, so the source needs no alignment. With a stride of 16, point 2 starts at
    // byte 32.
    for (NxU32 i = 0; i < mesh.numVertices; i++)
      std::memcpy(&points[i], static_cast<const char*>(mesh.points) + size_t(i) * stride, sizeof(NxVec3));
    std::lock_guard<std::mutex> g(lock_);
    skeletons_.push_back(std::make_unique<SkeletonImpl>(std::move(points)));
    skeleton = skeletons_.back().get();
  }
  Note("NxPhysicsSDK::createCCDSkeleton", std::to_string(mesh.numVertices) + "|" + std::to_string(mesh.numTriangles),
       skeleton != nullptr);
  return skeleton;
}

void SdkImpl::releaseCCDSkeleton(NxCCDSkeleton& skeleton) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = std::find_if(skeletons_.begin(), skeletons_.end(), [&](const auto& s) { return s.get() == &skeleton; });
  if (it != skeletons_.end()) skeletons_.erase(it);
  Note("NxPhysicsSDK::releaseCCDSkeleton", Ptr(&skeleton));
}
} // namespace Platform::PhysX::Detail
