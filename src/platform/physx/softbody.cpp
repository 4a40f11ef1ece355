// A soft body over one btSoftBody made of tetrahedra: its parameters, pins
// and attachments, the per-vertex operations and forces, rays, and the
// position buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/softbody_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Runs a soft body from its mesh to the positions handed back after a step. The constructor builds
// Bullet's nodes, tetrahedra, links and surface faces; later parameter changes go into desc_ and
// reach Bullet through applyConfig. Pins collect in pins_ and take effect in beforeSubStep, and
// writeResults copies the node positions out after the step. Mesh vertex numbers are Bullet node
// numbers throughout. The parameter, pin, force and ray calls take the scene's recursive lock,
// while beforeSubStep and writeResults expect it to be held already.
typedef std::lock_guard<std::recursive_mutex> SoftBodySceneLock;

// How strongly a full volume stiffness pushes back a lost volume.
constexpr btScalar SOFT_BODY_VOLUME_PUSH = 40;

// The faces of positive tetrahedra that point out of the volume: those only
// one tetrahedron has.
std::vector<Tri> SbSurface(const std::vector<Tetra>& tetras) {
  // Faces are keyed by their sorted corner numbers, so the two tetrahedra beside an inner face
  // meet at one entry and bring its count to 2. Two tetrahedra with a common face give 8 faces
  // under 7 keys; the 6 with count 1 are the surface.
  std::map<std::tuple<NxU32, NxU32, NxU32>, std::pair<int, Tri>> faces;
  for (const Tetra& t : tetras) {
    const NxU32 a = t.v[0], b = t.v[1], c = t.v[2], d = t.v[3];
    // Each face is wound to point away from the corner it leaves out, which holds only for
    // positive tetrahedra: with a at the origin and b, c, d along x, y and z, {a, c, b} faces -z,
    // away from d.
    const Tri   out[4] = {{{a, c, b}}, {{a, b, d}}, {{a, d, c}}, {{b, c, d}}};
    for (const Tri& f : out) {
      NxU32 s[3] = {f.v[0], f.v[1], f.v[2]};
      std::sort(s, s + 3);
      auto& e = faces[std::make_tuple(s[0], s[1], s[2])];
      // The winding is stored at the first meeting. A surface face has no second one, so it keeps
      // its only owner's outward order.
      if (!e.first++) e.second = f;
    }
  }
  std::vector<Tri> surface;
  for (const auto& f : faces)
    if (f.second.first == 1) surface.push_back(f.second.second);
  return surface;
}
} // namespace

// The order of the steps matters: nodes come first because tetrahedra, links and faces name them
// by index, the masses need the tetrahedra, and the rest pose needs the faces and the final
// masses. The mesh is held by reference and counted in refs, so it must outlive this object.
SoftBodyImpl::SoftBodyImpl(SceneImpl& s, SoftWorld& world, SoftBodyMeshImpl& m, const NxSoftBodyDesc& d)
    : scene(s), mesh(m), desc_(d) {
  id = scene.nextSoftBodyId++;
  mesh.refs++;
  const btTransform pose = Bt(d.globalPose);
  std::vector<btVector3> x;
  for (const NxVec3& v : mesh.vertices) x.push_back(pose * Bt(v));
  const std::vector<btScalar> masses(x.size(), 1);
  body = std::make_unique<btSoftBody>(&world.getWorldInfo(), int(x.size()), x.data(), masses.data());
  // Pairs of (smaller, larger) make one link per edge however many tetrahedra share it: two
  // tetrahedra with a common face name 12 edges but get 9 links. A doubled link would be stiffer
  // than the rest.
  std::set<std::pair<NxU32, NxU32>> edges;
  for (const Tetra& t : mesh.tetras) {
    body->appendTetra(int(t.v[0]), int(t.v[1]), int(t.v[2]), int(t.v[3]));
    for (int i = 0; i < 4; i++)
      for (int j = i + 1; j < 4; j++) edges.emplace(std::min(t.v[i], t.v[j]), std::max(t.v[i], t.v[j]));
  }
  for (const auto& e : edges) body->appendLink(int(e.first), int(e.second));
  for (const Tri& f : SbSurface(mesh.tetras)) body->appendFace(int(f.v[0]), int(f.v[1]), int(f.v[2]));
  // Replaces the unit masses the nodes were made with, which only served to create them.
  body->setVolumeDensity(desc_.density);
  // Vertices no tetrahedron uses weigh nothing to Bullet: they stay put.
  for (int i = 0; i < body->m_nodes.size(); i++)
    if (!(body->m_nodes[i].m_im < SIMD_INFINITY) || body->m_nodes[i].m_im <= 0) body->m_nodes[i].m_im = 0;
  body->setPose(true, false); // the rest volume, kept with the volume stiffness
  pins_.init(*body);
  body->setUserPointer(nullptr); // not an actor's: the scene's filters ask the soft body
  applyConfig();
  body->updateNormals();
  wakeCounter_ = desc_.wakeUpCounter;
}

SoftBodyImpl::~SoftBodyImpl() { mesh.refs--; }

// Writes the settings from desc_ to Bullet as a whole, so a caller changes its field first and
// then calls this.
void SoftBodyImpl::applyConfig() {
  const NxU32 f = desc_.flags;
  // Without the flag the factor is 0 and nothing restores the volume. With it, a stiffness of 0.5
  // becomes 0.5 * 40 = 20.
  body->m_cfg.kVC = f & NX_SBF_VOLUME_CONSERVATION ? desc_.volumeStiffness * SOFT_BODY_VOLUME_PUSH : 0;
  ApplySoftConfig(*body, desc_, f & NX_SBF_DAMPING, !(f & NX_SBF_DISABLE_COLLISION));
  body->updateBounds(); // they include the margin
}

// --- parameters ------------------------------------------------------------------------
#define MV_SOFT_BODY_SET(name, field, expr) \
  void SoftBodyImpl::name(NxReal v) {       \
    SoftBodySceneLock l(scene.mutex);       \
    if (!Finite(v)) return;                 \
    desc_.field = (expr);                   \
    applyConfig();                          \
  }
// A value that is not finite is ignored and the old one stays; others are brought into range
// before they are stored, so a getter may return something else than was set. Stretching stiffness
// has a lower bound of 1e-6 instead of 0. Density has only a getter, since the masses are worked
// out once, in the constructor.
MV_SOFT_BODY_SET(setVolumeStiffness, volumeStiffness, SoftClamp(v, 0, 1))
MV_SOFT_BODY_SET(setStretchingStiffness, stretchingStiffness, SoftClamp(v, 1e-6f, 1))
MV_SOFT_BODY_SET(setDampingCoefficient, dampingCoefficient, SoftClamp(v, 0, 1))
MV_SOFT_BODY_SET(setFriction, friction, SoftClamp(v, 0, 1))
MV_SOFT_BODY_SET(setParticleRadius, particleRadius, SoftAtLeast0(v))
MV_SOFT_BODY_SET(setThickness, thickness, SoftAtLeast0(v))
MV_SOFT_BODY_SET(setCollisionResponseCoefficient, collisionResponseCoefficient, SoftAtLeast0(v))
MV_SOFT_BODY_SET(setAttachmentResponseCoefficient, attachmentResponseCoefficient, SoftAtLeast0(v))
MV_SOFT_BODY_SET(setMinAdhereVelocity, minAdhereVelocity, SoftAtLeast0(v))
#undef MV_SOFT_BODY_SET

#define MV_SOFT_BODY_GET(name, field)  \
  NxReal SoftBodyImpl::name() const {  \
    SoftBodySceneLock l(scene.mutex);  \
    return desc_.field;                \
  }
MV_SOFT_BODY_GET(getVolumeStiffness, volumeStiffness)
MV_SOFT_BODY_GET(getStretchingStiffness, stretchingStiffness)
MV_SOFT_BODY_GET(getDampingCoefficient, dampingCoefficient)
MV_SOFT_BODY_GET(getFriction, friction)
MV_SOFT_BODY_GET(getParticleRadius, particleRadius)
MV_SOFT_BODY_GET(getThickness, thickness)
MV_SOFT_BODY_GET(getDensity, density)
MV_SOFT_BODY_GET(getCollisionResponseCoefficient, collisionResponseCoefficient)
MV_SOFT_BODY_GET(getAttachmentResponseCoefficient, attachmentResponseCoefficient)
MV_SOFT_BODY_GET(getMinAdhereVelocity, minAdhereVelocity)
#undef MV_SOFT_BODY_GET

void SoftBodyImpl::setFlags(NxU32 flags) {
  SoftBodySceneLock l(scene.mutex);
  NxU32 was = desc_.flags;
  // The hardware bit keeps the value it was made with, whatever the caller passes: clearing all
  // flags on a body that has it leaves just that bit.
  desc_.flags = (flags & ~NX_SBF_HARDWARE) | (was & NX_SBF_HARDWARE);
  applyConfig();
  // The XOR leaves the bits that changed. Pair filtering depends on the collision flag alone here,
  // so other changes skip the refilter.
  if ((was ^ desc_.flags) & NX_SBF_DISABLE_COLLISION) scene.refilterSoft(*body);
}
NxU32 SoftBodyImpl::getFlags() const {
  SoftBodySceneLock l(scene.mutex);
  return desc_.flags;
}

void SoftBodyImpl::setGroup(NxCollisionGroup g) {
  SoftBodySceneLock l(scene.mutex);
  // Groups run from 0 to 31; a larger number is ignored, and an unchanged one saves the refilter.
  if (g > 31 || g == desc_.collisionGroup) return;
  desc_.collisionGroup = g;
  scene.refilterSoft(*body);
}
NxCollisionGroup SoftBodyImpl::getGroup() const {
  SoftBodySceneLock l(scene.mutex);
  return desc_.collisionGroup;
}

bool SoftBodyImpl::isSleeping() const {
  SoftBodySceneLock l(scene.mutex);
  return body->getActivationState() == ISLAND_SLEEPING;
}
void SoftBodyImpl::putToSleep() {
  SoftBodySceneLock l(scene.mutex);
  NoteFrame("NxSoftBody::putToSleep", std::to_string(id));
  body->setActivationState(ISLAND_SLEEPING);
}
void SoftBodyImpl::wakeUp(NxReal wake_counter) {
  SoftBodySceneLock l(scene.mutex);
  NoteFrame("NxSoftBody::wakeUp", std::to_string(id) + "|" + Text(wake_counter));
  // A counter that is not finite falls back to 0.4, the same value the member starts with.
  wakeCounter_ = Finite(wake_counter) ? SoftAtLeast0(wake_counter) : 0.4f;
  body->setActivationState(ACTIVE_TAG);
  // Bullet's time at rest starts again from 0, or the body could fall asleep at once on time
  // gathered earlier.
  body->setDeactivationTime(0);
}

// --- pins and attachments -------------------------------------------------------------
namespace {
std::string SbVtx(NxU32 id, NxU32 vertex) { return std::to_string(id) + "|" + std::to_string(vertex); }
} // namespace

void SoftBodyImpl::attachToShape(const NxShape* shape, NxU32 flags) {
  SoftBodySceneLock l(scene.mutex);
  const ShapeImpl* s = SceneShape(scene, shape);
  Note("NxSoftBody::attachToShape", std::to_string(id) + "|" + Ptr(shape) + "|" + Hex(flags), s != nullptr);
  // A shape that SceneShape does not find in this scene is logged as failed and pins nothing. The
  // thickness is the one set at this moment; changing it later does not redo the attachment.
  if (s) pins_.attachInside(*s, flags & NX_SOFTBODY_ATTACHMENT_TWOWAY, desc_.thickness);
}

void SoftBodyImpl::attachToCollidingShapes(NxU32 flags) {
  SoftBodySceneLock l(scene.mutex);
  Note("NxSoftBody::attachToCollidingShapes", std::to_string(id) + "|" + Hex(flags));
  pins_.attachColliding(scene, desc_.collisionGroup, collisionOff(), flags & NX_SOFTBODY_ATTACHMENT_TWOWAY,
                        desc_.thickness);
}

void SoftBodyImpl::detachFromShape(const NxShape* shape) {
  SoftBodySceneLock l(scene.mutex);
  Note("NxSoftBody::detachFromShape", std::to_string(id) + "|" + Ptr(shape));
  if (const ShapeImpl* s = SceneShape(scene, shape)) pins_.forget(*s);
}

void SoftBodyImpl::attachVertexToShape(NxU32 vertex, const NxShape* shape, const NxVec3& local_pos, NxU32 flags) {
  SoftBodySceneLock l(scene.mutex);
  const ShapeImpl* s = SceneShape(scene, shape);
  // The vertex is checked here because pins_ is indexed by it, and a position that is not finite
  // would reach the node through the pin.
  bool             ok = s && validVertex(vertex) && Finite(local_pos);
  Note("NxSoftBody::attachVertexToShape", SbVtx(id, vertex) + "|" + Ptr(shape) + "|" + Text(local_pos) + "|" + Hex(flags),
       ok);
  if (ok) pins_.set(vertex, NodePins::Pin::OnShape(*s, flags & NX_SOFTBODY_ATTACHMENT_TWOWAY, Bt(local_pos)));
}

void SoftBodyImpl::attachVertexToGlobalPosition(NxU32 vertex, const NxVec3& pos) {
  SoftBodySceneLock l(scene.mutex);
  bool ok = validVertex(vertex) && Finite(pos);
  Note("NxSoftBody::attachVertexToGlobalPosition", SbVtx(id, vertex) + "|" + Text(pos), ok);
  if (ok) pins_.set(vertex, NodePins::Pin::World(Bt(pos)));
}

void SoftBodyImpl::freeVertex(NxU32 vertex) {
  SoftBodySceneLock l(scene.mutex);
  Note("NxSoftBody::freeVertex", SbVtx(id, vertex), validVertex(vertex));
  // An empty Pin takes the place of whatever held the vertex, be it a shape or a world position.
  if (validVertex(vertex)) pins_.set(vertex, NodePins::Pin());
}

// --- vertices and forces ------------------------------------------------------------------
void SoftBodyImpl::setPosition(const NxVec3& pos, NxU32 vertex) {
  SoftBodySceneLock l(scene.mutex);
  if (!validVertex(vertex) || !Finite(pos)) return;
  btSoftBody::Node& n = body->m_nodes[int(vertex)];
  // m_q is Bullet's previous position. Setting both makes this a jump and not a movement between
  // two positions; the velocity is left as it is.
  n.m_x = n.m_q = Bt(pos);
}
NxVec3 SoftBodyImpl::getPosition(NxU32 vertex) const {
  SoftBodySceneLock l(scene.mutex);
  // A vertex out of range gives a default vector, so a caller cannot tell it from a real position
  // by the result.
  return validVertex(vertex) ? Nx(body->m_nodes[int(vertex)].m_x) : NxVec3();
}
void SoftBodyImpl::setVelocity(const NxVec3& vel, NxU32 vertex) {
  SoftBodySceneLock l(scene.mutex);
  if (validVertex(vertex) && Finite(vel)) body->m_nodes[int(vertex)].m_v = Bt(vel);
}
NxVec3 SoftBodyImpl::getVelocity(NxU32 vertex) const {
  SoftBodySceneLock l(scene.mutex);
  return validVertex(vertex) ? Nx(body->m_nodes[int(vertex)].m_v) : NxVec3();
}

void SoftBodyImpl::push(btSoftBody::Node& node, const btVector3& f, NxForceMode mode) {
  // An inverse mass of 0 marks a node that forces must not move, which includes vertices no
  // tetrahedron uses.
  if (node.m_im <= 0) return; // pinned
  switch (mode) {
    case NX_FORCE: node.m_f += f; break;
    // An impulse is divided by the mass: 2 on a node of mass 0.5 (m_im 2) adds 4 to its velocity.
    // NX_VELOCITY_CHANGE adds 2 whatever the mass, and NX_FORCE waits in m_f for the next step.
    case NX_IMPULSE: node.m_v += f * node.m_im; break;
    case NX_VELOCITY_CHANGE: node.m_v += f; break;
    default: return;
  }
  // Reached only when something was applied, so an unknown mode or a fixed node does not wake the
  // body.
  body->activate(true);
}

void SoftBodyImpl::addForceAtVertex(const NxVec3& force, NxU32 vertex, NxForceMode mode) {
  SoftBodySceneLock l(scene.mutex);
  NoteFrame("NxSoftBody::addForceAtVertex", SbVtx(id, vertex) + "|" + Text(force) + "|" + std::to_string(mode));
  if (validVertex(vertex) && Finite(force)) push(body->m_nodes[int(vertex)], Bt(force), mode);
}

void SoftBodyImpl::addForceAtPos(const NxVec3& position, NxReal magnitude, NxReal radius, NxForceMode mode) {
  SoftBodySceneLock l(scene.mutex);
  NoteFrame("NxSoftBody::addForceAtPos",
            std::to_string(id) + "|" + Text(position) + "|" + Text(magnitude) + "|" + Text(radius) + "|" +
                std::to_string(mode));
  if (!Finite(position) || !Finite(magnitude) || !Finite(radius) || radius <= 0) return;
  const btVector3 at = Bt(position);
  for (int i = 0; i < body->m_nodes.size(); i++) {
    btSoftBody::Node& n = body->m_nodes[i];
    const btVector3   d = n.m_x - at;
    const btScalar    dist = d.length();
    // At the centre itself there is no direction to push in, and dividing by the distance would
    // fail.
    if (dist >= radius || dist <= 0) continue;
    const btScalar q = dist / radius;
    // The push points away from the centre and fades to 0 at the radius: magnitude 10 and radius 2
    // give a node at distance 1 a q of 0.5 and so 10 * (1 - 0.25) = 7.5. A negative magnitude
    // pulls inwards.
    push(n, d / dist * (magnitude * (1 - q * q)), mode);
  }
}

void SoftBodyImpl::addDirectedForceAtPos(const NxVec3& position, const NxVec3& force, NxReal radius,
                                         NxForceMode mode) {
  SoftBodySceneLock l(scene.mutex);
  NoteFrame("NxSoftBody::addDirectedForceAtPos", std::to_string(id) + "|" + Text(position) + "|" + Text(force) + "|" +
                                                     Text(radius) + "|" + std::to_string(mode));
  if (!Finite(position) || !Finite(force) || !Finite(radius) || radius <= 0) return;
  const btVector3 at = Bt(position), f = Bt(force);
  for (int i = 0; i < body->m_nodes.size(); i++) {
    btSoftBody::Node& n = body->m_nodes[i];
    const btScalar    q = (n.m_x - at).length() / radius;
    // The direction is given, so unlike in addForceAtPos a node exactly at the centre counts too
    // and gets the full force.
    if (q < 1) push(n, f * (1 - q * q), mode);
  }
}

// --- rays and bounds -----------------------------------------------------------------------
bool SoftBodyImpl::raycast(const NxRay& ray, NxVec3& hit, NxU32& vertex) const {
  SoftBodySceneLock l(scene.mutex);
  int node = 0;
  if (!SoftFaceRay(*body, ray, hit, node)) return false;
  // The vertex is written on a hit only; after a miss the caller's value is unchanged.
  vertex = NxU32(node);
  return true;
}

void SoftBodyImpl::getWorldBounds(NxBounds3& bounds) const {
  SoftBodySceneLock l(scene.mutex);
  SoftBounds(*body, bounds);
}

// --- for the scene ---------------------------------------------------------------------
void SoftBodyImpl::beforeSubStep() {
  btSoftBody& b = *body;
  pins_.apply(desc_.attachmentResponseCoefficient);
  // Bullet gives gravity to the whole soft world, so a body without the flag has it cancelled by
  // an opposite force, again before each sub-step. A sleeping body is left alone.
  if (!(desc_.flags & NX_SBF_GRAVITY) && b.isActive()) {
    const btVector3 g = b.m_worldInfo->m_gravity;
    for (int i = 0; i < b.m_nodes.size(); i++) {
      btSoftBody::Node& node = b.m_nodes[i];
      // The weight is g times mass, and mass is 1 / m_im: with g of -10 and m_im of 0.5 the force
      // is +20. Nodes with m_im 0 are skipped, as the division needs it above 0.
      if (node.m_im > 0) node.m_f -= g / node.m_im;
    }
  }
}

void SoftBodyImpl::writeResults() {
  const NxMeshData& m = desc_.meshData;
  // The caller's buffer sets the limit: 100 vertices with maxVertices 64 write the first 64 and
  // report 64.
  const NxU32       nv = std::min(NxU32(mesh.vertices.size()), m.maxVertices);
  if (m.verticesPosBegin) // its stride checked when the soft body was made
    for (NxU32 v = 0; v < nv; v++) {
      // Copied as bytes at the caller's stride, so positions may sit inside larger vertex records
      // and need no alignment.
      NxVec3 p = Nx(body->m_nodes[int(v)].m_x);
      std::memcpy(static_cast<char*>(m.verticesPosBegin) + size_t(v) * m.verticesPosByteStride, &p, sizeof p);
    }
  if (m.numVerticesPtr) *m.numVerticesPtr = m.verticesPosBegin ? nv : 0;
}
} // namespace Platform::PhysX::Detail
