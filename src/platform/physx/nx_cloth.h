// Cloth of the physics runtime: the cloth-mesh description handed to
// cooking, the runtime cloth mesh made from the cooked stream (by the SDK,
// released through it), the cloth description with the buffers each step's
// results are written into, and the simulated cloth (made and released by
// the scene).
#pragma once
#include "platform/physx/nx_query.h"
#include "platform/physx/nx_shape.h"

namespace Platform::PhysX {
enum NxClothMeshFlags : NxU32 {
  NX_CLOTH_MESH_16_BIT_INDICES = 1 << 1,
  // Points closer than weldingDistance become one simulated particle; the
  // result buffers still hold every point given.
  NX_CLOTH_MESH_WELD_VERTICES = 1 << 9,
};

struct NxClothMeshDesc {
  NxU32       numVertices = 0;
  NxU32       numTriangles = 0;
  NxU32       pointStrideBytes = 0;
  NxU32       triangleStrideBytes = 0;
  const void* points = nullptr;
  const void* triangles = nullptr;
  NxU32       flags = 0; // NxClothMeshFlags
  NxU32       vertexMassStrideBytes = 0;
  NxU32       vertexFlagStrideBytes = 0;
  const void* vertexMasses = nullptr; // per-point masses are not used here
  const void* vertexFlags = nullptr;
  NxU32       numHierarchyLevels = 0; // kept, without effect
  NxReal      weldingDistance = 0;
};

// Made from a cooked stream by NxPhysicsSDK::createClothMesh.
class NxClothMesh {
 public:
  virtual NxU32 getReferenceCount() const = 0; // cloths using it
  virtual NxU32 getNbVertices() const = 0;     // points as given to cooking
  virtual NxU32 getNbTriangles() const = 0;

 protected:
  virtual ~NxClothMesh() = default;
};

enum NxClothFlag : NxU32 {
  NX_CLF_PRESSURE          = 1 << 0,
  NX_CLF_STATIC            = 1 << 1,
  NX_CLF_DISABLE_COLLISION = 1 << 2,
  NX_CLF_SELFCOLLISION     = 1 << 3,
  NX_CLF_VISUALIZATION     = 1 << 4,
  NX_CLF_GRAVITY           = 1 << 5,
  NX_CLF_BENDING           = 1 << 6,
  NX_CLF_BENDING_ORTHO     = 1 << 7,
  NX_CLF_DAMPING           = 1 << 8,
  NX_CLF_COLLISION_TWOWAY  = 1 << 9,
  NX_CLF_TRIANGLE_COLLISION = 1 << 11,
  NX_CLF_TEARABLE          = 1 << 12,
  NX_CLF_HARDWARE          = 1 << 13, // refused here: there is no PhysX hardware
  NX_CLF_COMDAMPING        = 1 << 14,
  NX_CLF_VALIDBOUNDS       = 1 << 15,
  NX_CLF_FLUID_COLLISION   = 1 << 16,
  NX_CLF_DISABLE_DYNAMIC_CCD = 1 << 17,
  NX_CLF_ADHERE            = 1 << 18,
};

enum NxClothAttachmentFlag : NxU32 {
  NX_CLOTH_ATTACHMENT_TWOWAY   = 1 << 0,
  NX_CLOTH_ATTACHMENT_TEARABLE = 1 << 1,
};

// Where a step's results go: positions and normals (3 floats each, at their
// strides) of every point of the mesh, its triangles (three 32-bit indexes
// each) and each point's parent (itself, there being no tearing). The
// counts written are at most the maxima.
struct NxMeshData {
  void*  verticesPosBegin = nullptr;
  void*  verticesNormalBegin = nullptr;
  NxU32  verticesPosByteStride = 0;
  NxU32  verticesNormalByteStride = 0;
  NxU32  maxVertices = 0;
  NxU32* numVerticesPtr = nullptr;
  void*  indicesBegin = nullptr;
  NxU32  indicesByteStride = 0;
  NxU32  maxIndices = 0;
  NxU32* numIndicesPtr = nullptr;
  void*  parentIndicesBegin = nullptr;
  NxU32  parentIndicesByteStride = 0;
  NxU32  maxParentIndices = 0;
  NxU32* numParentIndicesPtr = nullptr;
  NxU32  flags = 0;
};

struct NxClothDesc {
  NxClothMesh*     clothMesh = nullptr;
  NxMat34          globalPose;
  NxReal           thickness = 0.01f;
  NxReal           selfCollisionThickness = 0.01f;
  NxReal           density = 1;
  NxReal           bendingStiffness = 1;
  NxReal           stretchingStiffness = 1;
  NxReal           dampingCoefficient = 0.5f;
  NxReal           friction = 0.5f;
  NxReal           pressure = 1;
  NxReal           tearFactor = 1.5f;
  NxReal           collisionResponseCoefficient = 0.2f;
  NxReal           attachmentResponseCoefficient = 0.2f;
  NxReal           attachmentTearFactor = 1.5f;
  NxReal           toFluidResponseCoefficient = 1;
  NxReal           fromFluidResponseCoefficient = 1;
  NxReal           minAdhereVelocity = 1;
  NxU32            solverIterations = 5;
  NxVec3           externalAcceleration;
  NxVec3           windAcceleration;
  NxReal           wakeUpCounter = 0.4f;
  NxReal           sleepLinearVelocity = -1;
  NxMeshData       meshData;
  NxCollisionGroup collisionGroup = 0;
  NxBounds3        validBounds;
  NxU32            flags = NX_CLF_GRAVITY;
  void*            userData = nullptr;
};

// A simulated cloth. Point indexes are those of the mesh given to cooking;
// an index not below getNumberOfParticles() is ignored (getters give 0).
class NxCloth {
 public:
  void* userData = nullptr;

  virtual NxClothMesh* getClothMesh() const = 0;
  virtual NxU32        getNumberOfParticles() const = 0;

  virtual void   setBendingStiffness(NxReal s) = 0; // 0..1
  virtual NxReal getBendingStiffness() const = 0;
  virtual void   setStretchingStiffness(NxReal s) = 0; // above 0 up to 1
  virtual NxReal getStretchingStiffness() const = 0;
  virtual void   setDampingCoefficient(NxReal d) = 0; // 0..1
  virtual NxReal getDampingCoefficient() const = 0;
  virtual void   setFriction(NxReal f) = 0; // 0..1
  virtual NxReal getFriction() const = 0;
  virtual void   setPressure(NxReal p) = 0; // at least 0
  virtual NxReal getPressure() const = 0;
  virtual void   setThickness(NxReal t) = 0;
  virtual NxReal getThickness() const = 0;
  virtual void   setSelfCollisionThickness(NxReal t) = 0;
  virtual NxReal getSelfCollisionThickness() const = 0;
  virtual NxReal getDensity() const = 0;
  virtual void   setCollisionResponseCoefficient(NxReal c) = 0; // at least 0
  virtual NxReal getCollisionResponseCoefficient() const = 0;
  virtual void   setAttachmentResponseCoefficient(NxReal c) = 0; // at least 0; acts up to 1
  virtual NxReal getAttachmentResponseCoefficient() const = 0;
  virtual void   setMinAdhereVelocity(NxReal v) = 0; // at least 0
  virtual NxReal getMinAdhereVelocity() const = 0;
  virtual void   setFlags(NxU32 flags) = 0; // NxClothFlag; the hardware flag cannot change
  virtual NxU32  getFlags() const = 0;
  virtual void   setGroup(NxCollisionGroup g) = 0; // 0..31
  virtual NxCollisionGroup getGroup() const = 0;
  virtual void   setWindAcceleration(const NxVec3& a) = 0;
  virtual NxVec3 getWindAcceleration() const = 0;

  virtual bool isSleeping() const = 0;
  virtual void putToSleep() = 0;
  virtual void wakeUp(NxReal wake_counter = 0.4f) = 0;

  // Attachments: the points inside or on a shape follow it; a point pinned
  // to a world position stays there until freed. Flags: NxClothAttachmentFlag.
  virtual void attachToShape(const NxShape* shape, NxU32 flags) = 0;
  virtual void attachToCollidingShapes(NxU32 flags) = 0;
  virtual void detachFromShape(const NxShape* shape) = 0;
  virtual void attachVertexToShape(NxU32 vertex, const NxShape* shape, const NxVec3& local_pos, NxU32 flags) = 0;
  virtual void attachVertexToGlobalPosition(NxU32 vertex, const NxVec3& pos) = 0;
  virtual void freeVertex(NxU32 vertex) = 0;

  virtual void   setPosition(const NxVec3& pos, NxU32 vertex) = 0;
  virtual NxVec3 getPosition(NxU32 vertex) const = 0;
  virtual void   setVelocity(const NxVec3& vel, NxU32 vertex) = 0;
  virtual NxVec3 getVelocity(NxU32 vertex) const = 0;

  // The nearest hit of the ray (dir need not be unit) on the cloth's
  // triangles: the point and the mesh point nearest to it.
  virtual bool raycast(const NxRay& ray, NxVec3& hit, NxU32& vertex) const = 0;
  virtual void getWorldBounds(NxBounds3& bounds) const = 0;

 protected:
  virtual ~NxCloth() = default;
};
} // namespace Platform::PhysX
