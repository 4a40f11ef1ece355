// A cloth over one btSoftBody: its parameters, pins and attachments, the
// per-particle operations, rays, and the result buffers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletSoftBody/btSoftBodyHelpers.h>

#include "platform/physx/bt_convert.h"
#include "platform/physx/cloth_impl.h"
#include "platform/physx/log.h"

namespace Platform::PhysX::Detail {
namespace {
// Runs a cloth as one Bullet soft body whose node i is particle i of the mesh. Setters store a
// checked value in desc_ and then rebuild the body's settings from it through applyConfig. Vertex
// arguments name mesh points, which mesh.particle maps to nodes, so points welded together share
// position, velocity and pin. Around the simulation, beforeSubStep feeds in pins and forces, and
// writeResults copies nodes out to the caller's buffers. Calls from outside take the scene's
// recursive mutex, while those two and forgetShape expect it to be held already.
typedef std::lock_guard<std::recursive_mutex> SceneLock;
} // namespace

ClothImpl::ClothImpl(SceneImpl& s, SoftWorld& world, ClothMeshImpl& m, const NxClothDesc& d)
    : scene(s), mesh(m), desc_(d) {
  id = scene.nextClothId++;
  mesh.refs++;
  // Particles at the pose, each at its first point.
  const btTransform  pose = Bt(d.globalPose);
  // One entry per particle, not per point: welded points give a single node, placed at the first
  // of them.
  const size_t       n = mesh.firstPoint.size();
  std::vector<btScalar> x(n * 3);
  for (size_t i = 0; i < n; i++) {
    btVector3 p = pose * Bt(mesh.points[mesh.firstPoint[i]]);
    x[3 * i] = p.x(), x[3 * i + 1] = p.y(), x[3 * i + 2] = p.z();
  }
  // Bullet numbers the nodes by the indexes in bodyTris, which keeps node and particle numbers
  // equal. The final false leaves the constraints in their built order instead of shuffling them.
  body.reset(btSoftBodyHelpers::CreateFromTriMesh(world.getWorldInfo(), x.data(), mesh.bodyTris.data(),
                                                  int(mesh.bodyTris.size() / 3), false));
  // Bending links get a material of their own so that their stiffness can change without touching
  // the stretching links. It must exist before applyConfig, which writes through bend_.
  bend_ = body->appendMaterial();
  body->generateBendingConstraints(2, bend_);
  // Mass by area: density is mass per square unit.
  btScalar area = 0;
  // Half the length of the cross product of two edges is a triangle's area.
  for (int f = 0; f < body->m_faces.size(); f++) {
    const btSoftBody::Face& face = body->m_faces[f];
    area += btCross(face.m_n[1]->m_x - face.m_n[0]->m_x, face.m_n[2]->m_x - face.m_n[0]->m_x).length() / 2;
  }
  // A 2 by 3 sheet of density 0.5 has area 6 and so weighs 3, which Bullet shares out by face
  // area. With no area at all, 1 stands in, so the total does not become 0.
  body->setTotalMass(desc_.density * (area > 0 ? area : 1), true);
  // Particles on no triangle of any area weigh nothing to Bullet (an
  // infinite inverse mass): they stay where they are instead. So do those
  // past the last one a triangle names, which Bullet never made.
  for (int i = 0; i < body->m_nodes.size(); i++)
    if (!(body->m_nodes[i].m_im < SIMD_INFINITY)) body->m_nodes[i].m_im = 0;
  // Starting at the current node count keeps node i equal to particle i. Without these nodes, a
  // call on such a point would index past the end of m_nodes.
  for (size_t i = size_t(body->m_nodes.size()); i < n; i++) body->appendNode(btVector3(x[3 * i], x[3 * i + 1], x[3 * i + 2]), 0);
  pins_.init(*body);
  body->setUserPointer(nullptr); // not an actor's: the scene's filters ask the cloth
  applyConfig();
  wakeCounter_ = desc_.wakeUpCounter;
}

// Pairs with the increment in the constructor. The mesh is held by reference, so it has to outlive
// the cloth.
ClothImpl::~ClothImpl() { mesh.refs--; }

// Derives the settings from desc_ afresh on each call, so a setter only has to store its value
// first. The pressure set here is provisional: beforeSubStep decides it again from the current
// volume.
void ClothImpl::applyConfig() {
  const NxU32 f = desc_.flags;
  body->m_cfg.kPR = f & NX_CLF_PRESSURE ? desc_.pressure : 0;
  // A bending link of stiffness 0 pulls nothing.
  bend_->m_kLST = f & NX_CLF_BENDING ? desc_.bendingStiffness : 0;
  ApplySoftConfig(*body, desc_, f & NX_CLF_DAMPING, !(f & NX_CLF_DISABLE_COLLISION));
  // Added with OR after ApplySoftConfig, so it extends the collision bits chosen there instead of
  // replacing them.
  if (f & NX_CLF_SELFCOLLISION) body->m_cfg.collisions |= int(btSoftBody::fCollision::VF_SS);
}

// --- parameters ------------------------------------------------------------------------
#define MV_CLOTH_SET(name, field, expr) \
  void ClothImpl::name(NxReal v) {      \
    SceneLock l(scene.mutex);           \
    if (!Finite(v)) return;             \
    desc_.field = (expr);               \
    applyConfig();                      \
  }
// In these setters a NaN or infinity leaves the old value in place, while a finite value out of
// range is clamped: a bending stiffness of 1.5 is stored as 1. Stretching has a floor of 1e-6, so
// it cannot reach 0.
MV_CLOTH_SET(setBendingStiffness, bendingStiffness, SoftClamp(v, 0, 1))
MV_CLOTH_SET(setStretchingStiffness, stretchingStiffness, SoftClamp(v, 1e-6f, 1))
MV_CLOTH_SET(setDampingCoefficient, dampingCoefficient, SoftClamp(v, 0, 1))
MV_CLOTH_SET(setFriction, friction, SoftClamp(v, 0, 1))
MV_CLOTH_SET(setPressure, pressure, SoftAtLeast0(v))
MV_CLOTH_SET(setThickness, thickness, SoftAtLeast0(v))
MV_CLOTH_SET(setSelfCollisionThickness, selfCollisionThickness, SoftAtLeast0(v))
MV_CLOTH_SET(setCollisionResponseCoefficient, collisionResponseCoefficient, SoftAtLeast0(v))
MV_CLOTH_SET(setAttachmentResponseCoefficient, attachmentResponseCoefficient, SoftAtLeast0(v))
MV_CLOTH_SET(setMinAdhereVelocity, minAdhereVelocity, SoftAtLeast0(v))
#undef MV_CLOTH_SET

#define MV_CLOTH_GET(name, field) \
  NxReal ClothImpl::name() const { \
    SceneLock l(scene.mutex);      \
    return desc_.field;            \
  }
MV_CLOTH_GET(getBendingStiffness, bendingStiffness)
MV_CLOTH_GET(getStretchingStiffness, stretchingStiffness)
MV_CLOTH_GET(getDampingCoefficient, dampingCoefficient)
MV_CLOTH_GET(getFriction, friction)
MV_CLOTH_GET(getPressure, pressure)
MV_CLOTH_GET(getThickness, thickness)
MV_CLOTH_GET(getSelfCollisionThickness, selfCollisionThickness)
MV_CLOTH_GET(getDensity, density)
MV_CLOTH_GET(getCollisionResponseCoefficient, collisionResponseCoefficient)
MV_CLOTH_GET(getAttachmentResponseCoefficient, attachmentResponseCoefficient)
MV_CLOTH_GET(getMinAdhereVelocity, minAdhereVelocity)
#undef MV_CLOTH_GET

void ClothImpl::setFlags(NxU32 flags) {
  SceneLock l(scene.mutex);
  NxU32 was = desc_.flags;
  // The hardware bit keeps the value it was created with, whatever the caller passes; the other
  // bits are taken from the argument.
  desc_.flags = (flags & ~NX_CLF_HARDWARE) | (was & NX_CLF_HARDWARE);
  applyConfig();
  // XOR leaves the bits that changed, so refiltering happens only when collision was switched on
  // or off. It comes after the new flags are stored because the filters ask the cloth for them.
  if ((was ^ desc_.flags) & NX_CLF_DISABLE_COLLISION) scene.refilterSoft(*body);
}
NxU32 ClothImpl::getFlags() const {
  SceneLock l(scene.mutex);
  return desc_.flags;
}

void ClothImpl::setGroup(NxCollisionGroup g) {
  SceneLock l(scene.mutex);
  // Groups run from 0 to 31. An unchanged group returns early and saves a refilter.
  if (g > 31 || g == desc_.collisionGroup) return;
  desc_.collisionGroup = g;
  scene.refilterSoft(*body);
}
NxCollisionGroup ClothImpl::getGroup() const {
  SceneLock l(scene.mutex);
  return desc_.collisionGroup;
}

void ClothImpl::setWindAcceleration(const NxVec3& a) {
  SceneLock l(scene.mutex);
  if (Finite(a)) desc_.windAcceleration = a;
}
NxVec3 ClothImpl::getWindAcceleration() const {
  SceneLock l(scene.mutex);
  return desc_.windAcceleration;
}

bool ClothImpl::isSleeping() const {
  SceneLock l(scene.mutex);
  return body->getActivationState() == ISLAND_SLEEPING;
}
void ClothImpl::putToSleep() {
  SceneLock l(scene.mutex);
  body->setActivationState(ISLAND_SLEEPING);
}
void ClothImpl::wakeUp(NxReal wake_counter) {
  SceneLock l(scene.mutex);
  // A negative counter is raised to 0, and one that is not finite becomes 0.4, the same as the
  // member's initial value.
  wakeCounter_ = Finite(wake_counter) ? SoftAtLeast0(wake_counter) : 0.4f;
  body->setActivationState(ACTIVE_TAG);
  // Clears the idle time gathered so far, which would otherwise count towards sleep again at once.
  body->setDeactivationTime(0);
}

// --- pins and attachments -------------------------------------------------------------
namespace {
std::string ClothVtx(NxU32 id, NxU32 vertex) { return std::to_string(id) + "|" + std::to_string(vertex); }
} // namespace

void ClothImpl::attachToShape(const NxShape* shape, NxU32 flags) {
  SceneLock l(scene.mutex);
  // The pointer is looked up in this scene before use; when that gives null, the call is noted as
  // failed and pins nothing.
  const ShapeImpl* s = SceneShape(scene, shape);
  Note("NxCloth::attachToShape", std::to_string(id) + "|" + Ptr(shape) + "|" + Hex(flags), s != nullptr);
  if (s) pins_.attachInside(*s, flags & NX_CLOTH_ATTACHMENT_TWOWAY, desc_.thickness);
}

void ClothImpl::attachToCollidingShapes(NxU32 flags) {
  SceneLock l(scene.mutex);
  Note("NxCloth::attachToCollidingShapes", std::to_string(id) + "|" + Hex(flags));
  pins_.attachColliding(scene, desc_.collisionGroup, collisionOff(), flags & NX_CLOTH_ATTACHMENT_TWOWAY,
                        desc_.thickness);
}

void ClothImpl::detachFromShape(const NxShape* shape) {
  SceneLock l(scene.mutex);
  Note("NxCloth::detachFromShape", std::to_string(id) + "|" + Ptr(shape));
  const ShapeImpl* s = SceneShape(scene, shape);
  if (s) forgetShape(*s);
}

// Takes no lock itself: detachFromShape calls it with the mutex held, and the scene must do the
// same when it removes a shape.
void ClothImpl::forgetShape(const ShapeImpl& shape) { pins_.forget(shape); }

void ClothImpl::attachVertexToShape(NxU32 vertex, const NxShape* shape, const NxVec3& local_pos, NxU32 flags) {
  SceneLock l(scene.mutex);
  const ShapeImpl* s = SceneShape(scene, shape);
  // The range check has to pass before mesh.particle is indexed below.
  bool             ok = s && validPoint(vertex) && Finite(local_pos);
  Note("NxCloth::attachVertexToShape", ClothVtx(id, vertex) + "|" + Ptr(shape) + "|" + Text(local_pos) + "|" + Hex(flags),
       ok);
  // The pin goes to the particle, so pinning one point of a seam holds the points welded to it as
  // well.
  if (ok) pins_.set(mesh.particle[vertex], NodePins::Pin::OnShape(*s, flags & NX_CLOTH_ATTACHMENT_TWOWAY, Bt(local_pos)));
}

void ClothImpl::attachVertexToGlobalPosition(NxU32 vertex, const NxVec3& pos) {
  SceneLock l(scene.mutex);
  bool ok = validPoint(vertex) && Finite(pos);
  Note("NxCloth::attachVertexToGlobalPosition", ClothVtx(id, vertex) + "|" + Text(pos), ok);
  if (ok) pins_.set(mesh.particle[vertex], NodePins::Pin::World(Bt(pos)));
}

void ClothImpl::freeVertex(NxU32 vertex) {
  SceneLock l(scene.mutex);
  Note("NxCloth::freeVertex", ClothVtx(id, vertex), validPoint(vertex));
  // A default Pin means none, so this also frees the other points welded into the same particle.
  if (validPoint(vertex)) pins_.set(mesh.particle[vertex], NodePins::Pin());
}

// --- particles -----------------------------------------------------------------------------
void ClothImpl::setPosition(const NxVec3& pos, NxU32 vertex) {
  SceneLock l(scene.mutex);
  if (!validPoint(vertex) || !Finite(pos)) return;
  btSoftBody::Node& n = body->m_nodes[int(mesh.particle[vertex])];
  // m_q is Bullet's previous position. Moving it along with m_x keeps the jump from being taken
  // for motion; the velocity stays as it was.
  n.m_x = n.m_q = Bt(pos);
}
NxVec3 ClothImpl::getPosition(NxU32 vertex) const {
  SceneLock l(scene.mutex);
  return validPoint(vertex) ? Nx(body->m_nodes[int(mesh.particle[vertex])].m_x) : NxVec3();
}
void ClothImpl::setVelocity(const NxVec3& vel, NxU32 vertex) {
  SceneLock l(scene.mutex);
  if (validPoint(vertex) && Finite(vel)) body->m_nodes[int(mesh.particle[vertex])].m_v = Bt(vel);
}
NxVec3 ClothImpl::getVelocity(NxU32 vertex) const {
  SceneLock l(scene.mutex);
  return validPoint(vertex) ? Nx(body->m_nodes[int(mesh.particle[vertex])].m_v) : NxVec3();
}

bool ClothImpl::raycast(const NxRay& ray, NxVec3& hit, NxU32& vertex) const {
  SceneLock l(scene.mutex);
  int node = 0;
  if (!SoftFaceRay(*body, ray, hit, node)) return false;
  // The ray finds a node, but callers number points, so a hit on a seam reports the first point
  // welded there. A miss leaves vertex untouched.
  vertex = mesh.firstPoint[size_t(node)];
  return true;
}

void ClothImpl::getWorldBounds(NxBounds3& bounds) const {
  SceneLock l(scene.mutex);
  SoftBounds(*body, bounds);
}

// --- for the scene ---------------------------------------------------------------------
void ClothImpl::beforeSubStep() {
  btSoftBody& b = *body;
  const int   n = b.m_nodes.size();
  // Comes first because pins change particle masses, and the loop below tells free particles by
  // their inverse mass.
  pins_.apply(desc_.attachmentResponseCoefficient);
  // Wind as a force on each free particle; gravity taken back when off.
  btVector3 accel = Bt(desc_.windAcceleration);
  // The world applies its gravity regardless, so subtracting it here cancels it: with no wind and
  // gravity (0, -10, 0), accel becomes (0, 10, 0).
  if (!(desc_.flags & NX_CLF_GRAVITY)) accel -= b.m_worldInfo->m_gravity;
  if (!accel.isZero())
    for (int i = 0; i < n; i++) {
      btSoftBody::Node& node = b.m_nodes[i];
      // Dividing by the inverse mass gives force as mass times acceleration: an inverse mass of 4
      // and an acceleration of 2 add 0.5. Fixed particles have 0 there and must be skipped.
      if (node.m_im > 0) node.m_f += accel / node.m_im;
    }
  // Pressure acts on a closed volume only: on an open sheet it would divide by zero.
  if (desc_.flags & NX_CLF_PRESSURE)
    b.m_cfg.kPR = std::fabs(b.getVolume()) > btScalar(1e-6) ? btScalar(desc_.pressure) : 0;
}

void ClothImpl::writeResults() {
  const NxMeshData& m = desc_.meshData;
  // Must run before the loop, which copies m_n, so that the normals match the positions of this
  // step.
  body->updateNormals();
  const NxU32 points = NxU32(mesh.points.size());
  const NxU32 nv = std::min(points, m.maxVertices);
  // Walks points, not particles, so points welded together each get their own entry with the same
  // position and normal.
  for (NxU32 v = 0; v < nv; v++) {
    const btSoftBody::Node& node = body->m_nodes[int(mesh.particle[v])];
    if (m.verticesPosBegin) {
      NxVec3 p = Nx(node.m_x);
      std::memcpy(static_cast<char*>(m.verticesPosBegin) + size_t(v) * m.verticesPosByteStride, &p, sizeof p);
    }
    if (m.verticesNormalBegin) {
      NxVec3 nrm = Nx(node.m_n);
      std::memcpy(static_cast<char*>(m.verticesNormalBegin) + size_t(v) * m.verticesNormalByteStride, &nrm,
                  sizeof nrm);
    }
  }
  // Set even when no vertex buffer was given, unlike the two index counts below, which are 0
  // without their buffer.
  if (m.numVerticesPtr) *m.numVerticesPtr = nv;
  // Rounds the room down to whole triangles: with 4 triangles and maxIndices 10, min(12, 9) writes
  // 9 indexes. Index 7 is then corner 1 of triangle 2.
  const NxU32 ni = std::min(NxU32(mesh.tris.size() * 3), m.maxIndices / 3 * 3);
  if (m.indicesBegin) {
    NxU32 stride = m.indicesByteStride ? m.indicesByteStride : 4;
    for (NxU32 i = 0; i < ni; i++)
      std::memcpy(static_cast<char*>(m.indicesBegin) + size_t(i) * stride, &mesh.tris[i / 3].v[i % 3], 4);
  }
  if (m.numIndicesPtr) *m.numIndicesPtr = m.indicesBegin ? ni : 0;
  // Points are never split here, so each one is its own parent and the table is simply 0, 1, 2 and
  // so on.
  const NxU32 np = std::min(points, m.maxParentIndices);
  if (m.parentIndicesBegin) {
    NxU32 stride = m.parentIndicesByteStride ? m.parentIndicesByteStride : 4;
    for (NxU32 v = 0; v < np; v++) std::memcpy(static_cast<char*>(m.parentIndicesBegin) + size_t(v) * stride, &v, 4);
  }
  if (m.numParentIndicesPtr) *m.numParentIndicesPtr = m.parentIndicesBegin ? np : 0;
}
} // namespace Platform::PhysX::Detail
