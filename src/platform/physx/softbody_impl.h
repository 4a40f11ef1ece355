// Inside the stand-in: soft-body meshes and soft bodies over Bullet's soft
// bodies.
//
// Cooked soft-body format: "MVCM", version 1, kind 4, the vertex array and
// the tetrahedron array (each an element count, then the elements in chunks
// of up to 4096 followed by "CHNK", as in mesh_impl.h), "MVCM" again.
//
// A soft body is one btSoftBody made with appendNode and appendTetra: its
// links are the edges of the tetrahedra (stretching is their material's
// linear stiffness), its faces the tetrahedra's faces used once (the
// surface, for rays, normals and collisions), and volume conservation the
// pose's volume kept with the volume stiffness. Mass is density times the
// rest volume, spread over the nodes by their tetrahedra.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "platform/physx/cloth_impl.h"
#include "platform/physx/nx_softbody.h"
#include "platform/physx/tetra_maker.h"

namespace Platform::PhysX::Detail {
constexpr CookedKind COOKED_SOFT_BODY = CookedKind(4);

// The cooking library's soft-body cooker: false (nothing written) for a
// description without vertices or tetrahedra, with vertices that are not
// finite or tetrahedra naming missing vertices.
bool CookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream);
// What a cooked soft-body stream holds; false for a stream of another kind,
// version or maker, one that ends early, or tetrahedra naming missing vertices.
bool ReadCookedSoftBody(const NxStream& stream, std::vector<NxVec3>& vertices, std::vector<Tetra>& tetras);

class SoftBodyMeshImpl final : public NxSoftBodyMesh {
 public:
  SoftBodyMeshImpl(std::vector<NxVec3> v, std::vector<Tetra> t) : vertices(std::move(v)), tetras(std::move(t)) {}
  ~SoftBodyMeshImpl() override = default;
  NxU32 getReferenceCount() const override { return refs; }
  NxU32 getNbVertices() const override { return NxU32(vertices.size()); }
  NxU32 getNbTetrahedra() const override { return NxU32(tetras.size()); }

  std::vector<NxVec3> vertices;
  std::vector<Tetra>  tetras;
  std::atomic<NxU32>  refs{0}; // soft bodies using it
};

class SoftBodyImpl final : public NxSoftBody {
 public:
  // The description has been checked by the scene.
  SoftBodyImpl(SceneImpl& scene, SoftWorld& world, SoftBodyMeshImpl& mesh, const NxSoftBodyDesc& desc);
  ~SoftBodyImpl() override;

  void            setOwner(void* owner) override { owner_ = owner; }
  void*           getOwner() const override { return owner_; }
  NxSoftBodyMesh* getSoftBodyMesh() const override { return &mesh; }
  NxU32           getNumberOfParticles() const override { return NxU32(mesh.vertices.size()); }

  void   setVolumeStiffness(NxReal s) override;
  NxReal getVolumeStiffness() const override;
  void   setStretchingStiffness(NxReal s) override;
  NxReal getStretchingStiffness() const override;
  void   setDampingCoefficient(NxReal d) override;
  NxReal getDampingCoefficient() const override;
  void   setFriction(NxReal f) override;
  NxReal getFriction() const override;
  void   setParticleRadius(NxReal r) override;
  NxReal getParticleRadius() const override;
  void   setThickness(NxReal t) override;
  NxReal getThickness() const override;
  NxReal getDensity() const override;
  void   setCollisionResponseCoefficient(NxReal c) override;
  NxReal getCollisionResponseCoefficient() const override;
  void   setAttachmentResponseCoefficient(NxReal c) override;
  NxReal getAttachmentResponseCoefficient() const override;
  void   setMinAdhereVelocity(NxReal v) override;
  NxReal getMinAdhereVelocity() const override;
  void   setFlags(NxU32 flags) override;
  NxU32  getFlags() const override;
  void   setGroup(NxCollisionGroup g) override;
  NxCollisionGroup getGroup() const override;

  bool isSleeping() const override;
  void putToSleep() override;
  void wakeUp(NxReal wake_counter) override;

  void attachToShape(const NxShape* shape, NxU32 flags) override;
  void attachToCollidingShapes(NxU32 flags) override;
  void detachFromShape(const NxShape* shape) override;
  void attachVertexToShape(NxU32 vertex, const NxShape* shape, const NxVec3& local_pos, NxU32 flags) override;
  void attachVertexToGlobalPosition(NxU32 vertex, const NxVec3& pos) override;
  void freeVertex(NxU32 vertex) override;

  void   setPosition(const NxVec3& pos, NxU32 vertex) override;
  NxVec3 getPosition(NxU32 vertex) const override;
  void   setVelocity(const NxVec3& vel, NxU32 vertex) override;
  NxVec3 getVelocity(NxU32 vertex) const override;

  void addForceAtVertex(const NxVec3& force, NxU32 vertex, NxForceMode mode) override;
  void addForceAtPos(const NxVec3& position, NxReal magnitude, NxReal radius, NxForceMode mode) override;
  void addDirectedForceAtPos(const NxVec3& position, const NxVec3& force, NxReal radius, NxForceMode mode) override;

  bool raycast(const NxRay& ray, NxVec3& hit, NxU32& vertex) const override;
  void getWorldBounds(NxBounds3& bounds) const override;

  // --- for the scene (its lock held) ---------------------------------------------
  SceneImpl&                  scene;
  SoftBodyMeshImpl&           mesh;
  std::unique_ptr<btSoftBody> body;
  NxU32                       id;

  NxCollisionGroup group() const { return desc_.collisionGroup; }
  bool             collisionOff() const { return desc_.flags & NX_SBF_DISABLE_COLLISION; }
  // Before each sub-step: pins, gravity switched off.
  void beforeSubStep();
  // After a step: the position buffer and its count.
  void writeResults();
  void forgetShape(const ShapeImpl& shape) { pins_.forget(shape); }

 private:
  NxSoftBodyDesc desc_; // the values as set (clamped)
  NodePins       pins_; // per vertex
  NxReal         wakeCounter_ = 0.4f;
  void*          owner_ = nullptr;

  void applyConfig();
  // A force on one node in a mode; false for an unknown mode.
  void push(btSoftBody::Node& node, const btVector3& f, NxForceMode mode);
  bool validVertex(NxU32 vertex) const { return vertex < mesh.vertices.size(); }
};
} // namespace Platform::PhysX::Detail
