// Soft bodies of the physics runtime: the tetrahedral mesh description
// handed to cooking, the runtime soft-body mesh made from the cooked stream
// (by the SDK, released through it), the soft-body description with the
// buffer each step's positions are written into, and the simulated body
// (made and released by the scene). The records of the tetrahedra maker
// ("NxTetra.dll") are here too.
#pragma once
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_cloth.h"

namespace Platform::PhysX {
// --- the tetrahedra maker --------------------------------------------------------------
// A surface (three indices an element) or a tetrahedral volume (four). Made
// by the interface, which owns the arrays until releaseTetraMesh.
struct NxTetraMesh {
  NxI32  mIsTetra = 0; // non-zero: tetrahedra
  NxU32  mVcount = 0;
  NxReal* mVertices = nullptr; // 3 floats a vertex
  NxU32  mTcount = 0;
  NxU32* mIndices = nullptr;
};

// The interface of "NxTetra.dll". Every operation fills its output record
// (released first) and returns whether it made anything; an output left
// empty holds zeros.
class NxTetraInterface {
 public:
  // A record holding copies of the given arrays.
  virtual bool createTetraMesh(NxTetraMesh& out, NxU32 vcount, const NxReal* vertices, NxU32 tcount,
                               const NxU32* indices, NxI32 is_tetra) = 0;
  // The surface step: the closed surface `in` resampled so that no edge is
  // longer than the resolution `factor` (0 coarse .. 1 fine) asks for.
  virtual bool simplifySurface(NxReal factor, const NxTetraMesh& in, NxTetraMesh& out) = 0;
  // The volume inside the closed surface `in` as tetrahedra of positive
  // volume, at the resolution of its edges; the same input gives the same output.
  virtual bool createTetraMeshFromSurface(const NxTetraMesh& in, NxTetraMesh& out) = 0;
  virtual void releaseTetraMesh(NxTetraMesh& mesh) = 0;

 protected:
  ~NxTetraInterface() = default;
};

// --- soft-body meshes --------------------------------------------------------------------
enum NxSoftBodyMeshFlags : NxU32 {
  NX_SOFTBODY_MESH_16_BIT_INDICES = 1 << 1,
};

struct NxSoftBodyMeshDesc {
  NxU32       numVertices = 0;
  NxU32       numTetrahedra = 0;
  NxU32       vertexStrideBytes = 0;      // 0: 12
  NxU32       tetrahedronStrideBytes = 0; // 0: four indices
  const void* vertices = nullptr;
  const void* tetrahedra = nullptr;
  NxU32       flags = 0; // NxSoftBodyMeshFlags
  NxU32       vertexMassStrideBytes = 0;
  NxU32       vertexFlagStrideBytes = 0;
  const void* vertexMasses = nullptr; // per-vertex masses are not used here
  const void* vertexFlags = nullptr;
};

// Made from a cooked stream by NxPhysicsSDK::createSoftBodyMesh.
class NxSoftBodyMesh {
 public:
  virtual NxU32 getReferenceCount() const = 0; // soft bodies using it
  virtual NxU32 getNbVertices() const = 0;
  virtual NxU32 getNbTetrahedra() const = 0;

 protected:
  virtual ~NxSoftBodyMesh() = default;
};

enum NxSoftBodyFlag : NxU32 {
  NX_SBF_STATIC              = 1 << 1,
  NX_SBF_DISABLE_COLLISION   = 1 << 2,
  NX_SBF_SELFCOLLISION       = 1 << 3, // kept, without effect
  NX_SBF_VISUALIZATION       = 1 << 4,
  NX_SBF_GRAVITY             = 1 << 5,
  NX_SBF_VOLUME_CONSERVATION = 1 << 6,
  NX_SBF_DAMPING             = 1 << 7,
  NX_SBF_COLLISION_TWOWAY    = 1 << 8,
  NX_SBF_TEARABLE            = 1 << 9,
  NX_SBF_HARDWARE            = 1 << 10, // refused here: there is no PhysX hardware
  NX_SBF_COMDAMPING          = 1 << 11,
  NX_SBF_VALIDBOUNDS         = 1 << 12,
  NX_SBF_FLUID_COLLISION     = 1 << 13,
  NX_SBF_DISABLE_DYNAMIC_CCD = 1 << 14,
  NX_SBF_ADHERE              = 1 << 15,
};

enum NxSoftBodyAttachmentFlag : NxU32 {
  NX_SOFTBODY_ATTACHMENT_TWOWAY   = 1 << 0,
  NX_SOFTBODY_ATTACHMENT_TEARABLE = 1 << 1,
};

struct NxSoftBodyDesc {
  NxSoftBodyMesh*  softBodyMesh = nullptr;
  NxMat34          globalPose;
  NxReal           particleRadius = 0.1f;
  NxReal           thickness = 0.01f; // how far collisions keep off
  NxReal           density = 1;       // mass per cubic unit
  NxReal           volumeStiffness = 1;
  NxReal           stretchingStiffness = 1;
  NxReal           dampingCoefficient = 0.5f;
  NxReal           friction = 0.5f;
  NxReal           tearFactor = 1.5f;
  NxReal           collisionResponseCoefficient = 0.2f;
  NxReal           attachmentResponseCoefficient = 0.2f;
  NxReal           attachmentTearFactor = 1.5f;
  NxReal           toFluidResponseCoefficient = 1;
  NxReal           fromFluidResponseCoefficient = 1;
  NxReal           minAdhereVelocity = 1;
  NxU32            solverIterations = 5;
  NxVec3           externalAcceleration;
  NxReal           wakeUpCounter = 0.4f;
  NxReal           sleepLinearVelocity = -1;
  // Only the positions and their count are written (one per mesh vertex).
  NxMeshData       meshData;
  NxCollisionGroup collisionGroup = 0;
  NxBounds3        validBounds;
  NxReal           relativeGridSpacing = 0.25f;
  NxU32            flags = NX_SBF_GRAVITY | NX_SBF_VOLUME_CONSERVATION;
  void*            userData = nullptr;
};

// A simulated soft body. Vertex indexes are those of the mesh given to
// cooking; an index not below getNumberOfParticles() is ignored (getters give 0).
class NxSoftBody {
 public:
  void* userData = nullptr;

  // The object that owns the body, kept unchanged for the user.
  virtual void  setOwner(void* owner) = 0;
  virtual void* getOwner() const = 0;

  virtual NxSoftBodyMesh* getSoftBodyMesh() const = 0;
  virtual NxU32           getNumberOfParticles() const = 0;

  virtual void   setVolumeStiffness(NxReal s) = 0; // 0..1
  virtual NxReal getVolumeStiffness() const = 0;
  virtual void   setStretchingStiffness(NxReal s) = 0; // above 0 up to 1
  virtual NxReal getStretchingStiffness() const = 0;
  virtual void   setDampingCoefficient(NxReal d) = 0; // 0..1
  virtual NxReal getDampingCoefficient() const = 0;
  virtual void   setFriction(NxReal f) = 0; // 0..1
  virtual NxReal getFriction() const = 0;
  virtual void   setParticleRadius(NxReal r) = 0; // at least 0
  virtual NxReal getParticleRadius() const = 0;
  virtual void   setThickness(NxReal t) = 0; // at least 0
  virtual NxReal getThickness() const = 0;
  virtual NxReal getDensity() const = 0;
  virtual void   setCollisionResponseCoefficient(NxReal c) = 0; // at least 0
  virtual NxReal getCollisionResponseCoefficient() const = 0;
  virtual void   setAttachmentResponseCoefficient(NxReal c) = 0; // at least 0; acts up to 1
  virtual NxReal getAttachmentResponseCoefficient() const = 0;
  virtual void   setMinAdhereVelocity(NxReal v) = 0; // at least 0
  virtual NxReal getMinAdhereVelocity() const = 0;
  virtual void   setFlags(NxU32 flags) = 0; // NxSoftBodyFlag; the hardware flag cannot change
  virtual NxU32  getFlags() const = 0;
  virtual void   setGroup(NxCollisionGroup g) = 0; // 0..31
  virtual NxCollisionGroup getGroup() const = 0;

  virtual bool isSleeping() const = 0;
  virtual void putToSleep() = 0;
  virtual void wakeUp(NxReal wake_counter = 0.4f) = 0;

  // Attachments: the vertices inside or on a shape follow it; a vertex
  // pinned to a world position stays there until freed. Flags:
  // NxSoftBodyAttachmentFlag.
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

  // Forces (NxForceMode: force, impulse, velocity change): at one vertex;
  // radial, pushing the vertices within radius of position away from it;
  // directed, along `force` on the vertices within radius. Both fall off
  // from full at the position to nothing at the radius.
  virtual void addForceAtVertex(const NxVec3& force, NxU32 vertex, NxForceMode mode = NX_FORCE) = 0;
  virtual void addForceAtPos(const NxVec3& position, NxReal magnitude, NxReal radius, NxForceMode mode = NX_FORCE) = 0;
  virtual void addDirectedForceAtPos(const NxVec3& position, const NxVec3& force, NxReal radius,
                                     NxForceMode mode = NX_FORCE) = 0;

  // The nearest hit of the ray (dir need not be unit) on the body's
  // surface: the point and the vertex nearest to it.
  virtual bool raycast(const NxRay& ray, NxVec3& hit, NxU32& vertex) const = 0;
  virtual void getWorldBounds(NxBounds3& bounds) const = 0;

 protected:
  virtual ~NxSoftBody() = default;
};
} // namespace Platform::PhysX
