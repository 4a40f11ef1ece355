// Inside the stand-in: cloth meshes and cloths over Bullet's soft bodies.
//
// Cooked cloth format: the cooked block of kind 3 (mesh_impl.h) with the
// points and triangles as given, then the welding distance (float, 0 for no
// welding) and "MVCM" again. The runtime mesh welds points closer than that
// distance into one particle; the cloth's soft body is made of particles,
// while its result buffers hold every point, so that seams keep their own
// texture coordinates.
//
// A cloth is one btSoftBody: stretching is the first material's linear
// stiffness, bending the links of distance 2 under a second material, the
// rest the soft body's configuration. Pins and attachments are kept per
// particle (node_pins.h).
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "platform/physx/mesh_impl.h"
#include "platform/physx/node_pins.h"
#include "platform/physx/nx_cloth.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
constexpr CookedKind COOKED_CLOTH = CookedKind(3);

typedef WorldOf<btSoftRigidDynamicsWorld> SoftWorld;

// The cooking library's cloth cooker: false (nothing written) for a
// description without points or triangles, with points that are not finite
// or triangles naming missing points.
bool CookClothMesh(const NxClothMeshDesc& desc, NxStream& stream);

class ClothMeshImpl final : public NxClothMesh {
 public:
  ClothMeshImpl(std::vector<NxVec3> points, std::vector<Tri> tris, NxReal weld);
  ~ClothMeshImpl() override = default;
  NxU32 getReferenceCount() const override { return refs; }
  NxU32 getNbVertices() const override { return NxU32(points.size()); }
  NxU32 getNbTriangles() const override { return NxU32(tris.size()); }

  std::vector<NxVec3> points;     // as cooked
  std::vector<Tri>    tris;       // over the points
  std::vector<NxU32>  particle;   // per point: its particle
  std::vector<NxU32>  firstPoint; // per particle: the first point welded into it
  std::vector<int>    bodyTris;   // triangles over particles, 3 each, without collapsed ones
  std::atomic<NxU32>  refs{0};    // cloths using it
};

class ClothImpl final : public NxCloth {
 public:
  // The description has been checked by the scene.
  ClothImpl(SceneImpl& scene, SoftWorld& world, ClothMeshImpl& mesh, const NxClothDesc& desc);
  ~ClothImpl() override;

  NxClothMesh* getClothMesh() const override { return &mesh; }
  NxU32        getNumberOfParticles() const override { return NxU32(mesh.points.size()); }

  void   setBendingStiffness(NxReal s) override;
  NxReal getBendingStiffness() const override;
  void   setStretchingStiffness(NxReal s) override;
  NxReal getStretchingStiffness() const override;
  void   setDampingCoefficient(NxReal d) override;
  NxReal getDampingCoefficient() const override;
  void   setFriction(NxReal f) override;
  NxReal getFriction() const override;
  void   setPressure(NxReal p) override;
  NxReal getPressure() const override;
  void   setThickness(NxReal t) override;
  NxReal getThickness() const override;
  void   setSelfCollisionThickness(NxReal t) override;
  NxReal getSelfCollisionThickness() const override;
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
  void   setWindAcceleration(const NxVec3& a) override;
  NxVec3 getWindAcceleration() const override;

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

  bool raycast(const NxRay& ray, NxVec3& hit, NxU32& vertex) const override;
  void getWorldBounds(NxBounds3& bounds) const override;

  // --- for the scene (its lock held) ---------------------------------------------
  SceneImpl&                  scene;
  ClothMeshImpl&              mesh;
  std::unique_ptr<btSoftBody> body;
  NxU32                       id;

  NxCollisionGroup group() const { return desc_.collisionGroup; }
  bool             collisionOff() const { return desc_.flags & NX_CLF_DISABLE_COLLISION; }
  // Before each sub-step: masses and anchors of the pins, wind, gravity
  // switched off, pressure only on a closed volume.
  void beforeSubStep();
  // After a step: the result buffers.
  void writeResults();
  // A shape is going: its points are freed.
  void forgetShape(const ShapeImpl& shape);

 private:
  NxClothDesc           desc_; // the values as set (clamped)
  btSoftBody::Material* bend_ = nullptr;
  NodePins              pins_; // per particle
  NxReal                wakeCounter_ = 0.4f;

  void applyConfig();
  bool validPoint(NxU32 vertex) const { return vertex < mesh.points.size(); }
};
} // namespace Platform::PhysX::Detail
