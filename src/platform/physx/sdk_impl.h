// Inside the stand-in: the SDK object, its parameters, scenes and skeletons.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/physx/nx_sdk.h"

namespace Platform::PhysX::Detail {
// Declared only, so the unique_ptr lists below hold incomplete types here. The SDK's constructor
// and destructor must be defined where the full types are included, as sdk.cpp does.
class SceneImpl;
class ConvexMeshImpl;
class TriangleMeshImpl;
class ClothMeshImpl;
class SoftBodyMeshImpl;

// Holds just its own copy of the vertices; createCCDSkeleton does not keep the triangles.
class SkeletonImpl final : public NxCCDSkeleton {
 public:
  explicit SkeletonImpl(std::vector<NxVec3> points) : points(std::move(points)) {}
  ~SkeletonImpl() override = default;
  NxU32 getNbVertices() const override { return NxU32(points.size()); }
  std::vector<NxVec3> points;
};

// The lists here are the sole owners of what the create methods return. Callers hold plain
// pointers that end with the matching release call or with the SDK itself, and release() deletes
// the object, so it must have come from new.
class SdkImpl final : public NxPhysicsSDK {
 public:
  explicit SdkImpl(const NxPhysicsSDKDesc& desc);
  ~SdkImpl() override;

  void   release() override;
  bool   setParameter(NxParameter p, NxReal v) override;
  NxReal getParameter(NxParameter p) const override;

  NxScene* createScene(const NxSceneDesc& desc) override;
  void     releaseScene(NxScene& scene) override;
  NxU32    getNbScenes() const override;

  NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh) override;
  void           releaseCCDSkeleton(NxCCDSkeleton& skeleton) override;

  // sdk_meshes.cpp
  NxConvexMesh*   createConvexMesh(const NxStream& stream) override;
  void            releaseConvexMesh(NxConvexMesh& mesh) override;
  NxTriangleMesh* createTriangleMesh(const NxStream& stream) override;
  void            releaseTriangleMesh(NxTriangleMesh& mesh) override;
  NxU32           getNbConvexMeshes() const override;
  NxU32           getNbTriangleMeshes() const override;
  // sdk_cloth.cpp
  NxClothMesh* createClothMesh(const NxStream& stream) override;
  void         releaseClothMesh(NxClothMesh& mesh) override;
  NxU32        getNbClothMeshes() const override;
  // The mesh when it is one of this SDK's, else null.
  ClothMeshImpl* clothMesh(const NxClothMesh* mesh) const;
  // sdk_softbody.cpp
  NxSoftBodyMesh*   createSoftBodyMesh(const NxStream& stream) override;
  void              releaseSoftBodyMesh(NxSoftBodyMesh& mesh) override;
  NxU32             getNbSoftBodyMeshes() const override;
  // The soft-body mesh when this SDK owns it, else null.
  SoftBodyMeshImpl* softBodyMesh(const NxSoftBodyMesh* mesh) const;

  const NxPhysicsSDKDesc desc;

 private:
  // Mutable so that const getters can lock. It is not recursive: a method holding it must not call
  // another that takes it.
  mutable std::mutex                         lock_;
  // Zero until set, apart from the skin width, which the constructor fills in.
  NxReal                                     params_[NX_PARAMS_NUM_VALUES] = {};
  std::vector<std::unique_ptr<SceneImpl>>    scenes_;
  // Shapes keep the pointer they are given and releasing a skeleton does not look for users, so it
  // has to outlive the shapes that refer to it.
  std::vector<std::unique_ptr<SkeletonImpl>> skeletons_;
  // Released after the scenes, whose shapes use them.
  std::vector<std::unique_ptr<ConvexMeshImpl>>   convexMeshes_;
  std::vector<std::unique_ptr<TriangleMeshImpl>> triangleMeshes_;
  // Cloth and soft-body meshes need no explicit clearing in the destructor: its body has already
  // emptied the scenes by the time these members are destroyed.
  std::vector<std::unique_ptr<ClothMeshImpl>>    clothMeshes_;
  std::vector<std::unique_ptr<SoftBodyMeshImpl>> softBodyMeshes_;
};
} // namespace Platform::PhysX::Detail
