// The physics runtime's SDK object: parameters, the scene, the continuous-
// collision skeletons; and the other interfaces of the runtime's libraries
// (cooking, utilities, tetrahedra), whose operations the meshes bring.
#pragma once
#include "platform/physx/nx_cloth.h"
#include "platform/physx/nx_mesh.h"
#include "platform/physx/nx_scene.h"
#include "platform/physx/nx_softbody.h"
#include "platform/physx/nx_stream.h"
#include "platform/physx/nx_util.h"

namespace Platform::PhysX {
constexpr NxU32 NX_PHYSICS_SDK_VERSION = 0x02080400;

// SDK parameters (others are stored and read back without effect).
enum NxParameter : NxU32 {
  NX_SKIN_WIDTH     = 1, // how deep shapes may rest in each other (default 0.025)
  NX_CONTINUOUS_CD  = 8, // non-zero: shapes with a skeleton collide continuously (default 0)
  NX_PARAMS_NUM_VALUES = 100,
};

// SDK creation flags.
enum NxSDKCreationFlag : NxU32 {
  NX_SDKF_NO_HARDWARE        = 1 << 0, // not on PhysX hardware
  NX_SDKF_PER_SCENE_BATCHING = 1 << 1,
};

struct NxPhysicsSDKDesc {
  NxU32 hwPageSize = 65536;
  NxU32 hwPageMax = 256;
  NxU32 hwConvexMax = 2048;
  NxU32 cookerThreadMask = 0;
  NxU32 flags = NX_SDKF_NO_HARDWARE;
  NxU32 gpuHeapSize = 32;
  NxU32 meshCacheSize = 0xFFFFFFFF;
};

enum NxSDKCreateError : NxU32 {
  NXCE_NO_ERROR           = 0,
  NXCE_PHYSX_NOT_FOUND    = 1,
  NXCE_WRONG_VERSION      = 2,
  NXCE_DESCRIPTOR_INVALID = 3,
  NXCE_CONNECTION_ERROR   = 4,
};

// Points (and triangles) of a simple mesh; a continuous-collision skeleton
// needs at least one point.
struct NxSimpleTriangleMesh {
  NxU32       numVertices = 0;
  NxU32       numTriangles = 0;
  NxU32       pointStrideBytes = 0;
  NxU32       triangleStrideBytes = 0;
  const void* points = nullptr;
  const void* triangles = nullptr;
  NxU32       flags = 0;
};

class NxCCDSkeleton {
 public:
  virtual NxU32 getNbVertices() const = 0;

 protected:
  virtual ~NxCCDSkeleton() = default;
};

class NxUserAllocator;
class NxUserOutputStream;

// Released through release(), which releases its scenes and skeletons.
class NxPhysicsSDK {
 public:
  virtual void release() = 0;

  virtual bool   setParameter(NxParameter parameter, NxReal value) = 0; // false for an unknown one
  virtual NxReal getParameter(NxParameter parameter) const = 0;

  // Null for a hardware scene, and when the scene cannot be made.
  virtual NxScene* createScene(const NxSceneDesc& desc) = 0;
  virtual void     releaseScene(NxScene& scene) = 0;
  virtual NxU32    getNbScenes() const = 0;

  virtual NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh) = 0;
  virtual void           releaseCCDSkeleton(NxCCDSkeleton& skeleton) = 0;

  // Meshes read from cooked streams; null for a stream this runtime did not
  // cook or that ends early. Released through the SDK that made them.
  virtual NxConvexMesh*   createConvexMesh(const NxStream& stream) = 0;
  virtual void            releaseConvexMesh(NxConvexMesh& mesh) = 0;
  virtual NxTriangleMesh* createTriangleMesh(const NxStream& stream) = 0;
  virtual void            releaseTriangleMesh(NxTriangleMesh& mesh) = 0;
  virtual NxU32           getNbConvexMeshes() const = 0;
  virtual NxU32           getNbTriangleMeshes() const = 0;
  // Cloth meshes likewise (sdk_cloth.cpp); a mesh that cloths use is kept.
  virtual NxClothMesh* createClothMesh(const NxStream& stream) = 0;
  virtual void         releaseClothMesh(NxClothMesh& mesh) = 0;
  virtual NxU32        getNbClothMeshes() const = 0;
  // Soft-body meshes likewise (sdk_softbody.cpp).
  virtual NxSoftBodyMesh* createSoftBodyMesh(const NxStream& stream) = 0;
  virtual void            releaseSoftBodyMesh(NxSoftBodyMesh& mesh) = 0;
  virtual NxU32           getNbSoftBodyMeshes() const = 0;

 protected:
  virtual ~NxPhysicsSDK() = default;
};

// The cooking library: cooks meshes between NxInitCooking and NxCloseCooking.
class NxCookingInterface {
 public:
  virtual bool NxInitCooking(NxUserAllocator* allocator = nullptr, NxUserOutputStream* output = nullptr) = 0;
  virtual void NxCloseCooking() = 0;
  // Cook a mesh into the stream; false (nothing written) when the
  // description holds no usable mesh.
  virtual bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream) = 0;
  virtual bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream) = 0;
  virtual bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream) = 0;
  virtual bool NxCookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream) = 0;

 protected:
  ~NxCookingInterface() = default;
};

// The exports of "PhysXLoader.dll" ("NxCreatePhysicsSDK", "NxGetCookingLib",
// "NxGetUtilLib") and of "NxTetra.dll" ("getTetraInterface"), as the loaded
// library gives them. The SDK is made only for NX_PHYSICS_SDK_VERSION, and
// never with hardware; app_id names the application.
typedef NxPhysicsSDK* (*NxCreatePhysicsSDKFunc)(NxU32 version, NxUserAllocator* allocator, NxUserOutputStream* output,
                                                const NxPhysicsSDKDesc& desc, NxSDKCreateError* error,
                                                const char* app_id);
typedef NxCookingInterface* (*NxGetCookingLibFunc)(NxU32 version);
typedef NxUtilLib* (*NxGetUtilLibFunc)();
typedef NxTetraInterface* (*GetTetraInterfaceFunc)();

// Puts "PhysXLoader.dll" and "NxTetra.dll" into the Win32 slice's modules
// (once; Reset of that slice keeps them).
void Install();
} // namespace Platform::PhysX
