// Soft bodies with the physics runtime: creation from the cooked mesh of the
// matrix's scale with the position buffer the runtime writes every step,
// release, the parameters and their flags, forces, per-vertex position and
// velocity, sleep, group, the owning object, attachments, the ray and the
// bounds. Without a runtime soft body the setters do nothing and the
// getters give 0.
#include "math/scalar.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/soft_body.h"
#include "platform/physx/nx_scene.h"
#include "platform/physx/nx_softbody.h"

namespace MV {
namespace NX = Platform::PhysX;

// --- creation --------------------------------------------------------------------------------------
Bool SoftBody::create(SoftBodyMesh& mesh, const Matrix& matrix) {
  // The old body and its buffers go first, so any false return below leaves this object empty
  // rather than holding the previous body.
  del();
  if (!PhysX.scene) return false;
  Matrix pose = matrix;
  // The scale must be read before normalize makes the axes unit length. An x axis of (0, 2, 0)
  // gives scale 2; the pose then carries only rotation and position, and the size comes from the
  // vertices cooked at scale 2. Only x is measured, so a matrix scaled unevenly takes its x scale
  // throughout.
  const Flt scale = pose.x.length();
  pose.normalize();
  NX::NxSoftBodyMesh* cooked = mesh.softMeshFor(scale);
  if (!cooked) return false;

  // The runtime's defaults, but for the mesh, the pose and where the positions go.
  NX::NxSoftBodyDesc d;
  d.softBodyMesh = cooked;
  d.globalPose = NxMat34FromMatrix(pose);
  // Both buffers are allocated before the runtime body because the descriptor carries their
  // addresses, and they must stay put until that body is released. The positions start zeroed and
  // the count starts at the mesh's vertex count.
  _pos = new Vec[size_t(mesh.vtxNum)]();
  _vtxCount = new UInt(UInt(mesh.vtxNum));
  NX::NxMeshData& r = d.meshData;
  r.verticesPosBegin = _pos;
  // One Vec is three 4-byte floats, so positions are packed 12 bytes apart; maxVertices below is
  // the length of _pos, the most the runtime may write.
  r.verticesPosByteStride = 12;
  r.maxVertices = NX::NxU32(mesh.vtxNum);
  r.numVerticesPtr = _vtxCount;
  {
    CritSectLock cs(Physics.lock);
    _softBody = PhysX.scene->createSoftBody(d);
  }
  // Here _mesh is still null, so del frees the two buffers without dropping a user or a cache
  // reference that was never taken.
  if (!_softBody) {
    del();
    return false;
  }
  _mesh = &mesh;
  mesh.addUser();
  SoftBodyMeshes.incRef(&mesh); // a cached mesh stays while the body uses it
  _scale = scale;
  // The runtime fills _pos when it steps; this copy makes pos() hold the starting pose before the
  // first step.
  for (Int i = 0; i < mesh.vtxNum; i++) _pos[i] = VecFromNxVec3(_softBody->getPosition(NX::NxU32(i)));
  _instances.setNum(mesh.levelNum);
  makeSkinBuffers();
  return true;
}

// The runtime body goes first because it holds the addresses of _pos and _vtxCount; freeing those
// earlier would leave it writing to freed memory. An empty or half-created body is accepted, and a
// second call finds nothing left to release.
SoftBody& SoftBody::del() {
  if (_softBody) {
    CritSectLock cs(Physics.lock);
    if (PhysX.scene) PhysX.scene->releaseSoftBody(*_softBody);
  }
  _softBody = null;
  skinLost();
  _instances.del();
  delete[] _pos;
  delete _vtxCount;
  _pos = null;
  _vtxCount = null;
  // _mesh is set only once the runtime body exists, so this undoes exactly the addUser and incRef
  // made in create. The user count is lowered first, while the mesh is still held by the
  // reference.
  if (_mesh) {
    _mesh->removeUser();
    SoftBodyMeshes.decRef(_mesh);
  }
  _mesh = null;
  _scale = 0;
  return *this;
}

Int SoftBody::vtxs() const { return _softBody && _vtxCount ? Int(*_vtxCount) : 0; }

namespace {
// Since vtxs() is 0 without a runtime body, every index fails this test then; that is why callers
// that check it use _softBody without a null test of their own.
Bool SoftBodyIndex(Int i, Int n) { return i >= 0 && i < n; }

// Sets or clears a runtime flag by whether the value passed EPS.
void SoftBodyFlag(NX::NxSoftBody& b, NX::NxU32 flag, Bool on) {
  // The current flags are read back first so that the other bits survive: with flags 0b101,
  // clearing 0b100 leaves 0b001.
  NX::NxU32 f = b.getFlags();
  b.setFlags(on ? f | flag : f & ~flag);
}
} // namespace

// --- vertices --------------------------------------------------------------------------------------
Vec SoftBody::vtxPos(Int i) const {
  return SoftBodyIndex(i, vtxs()) ? VecFromNxVec3(_softBody->getPosition(NX::NxU32(i))) : Vec(0, 0, 0);
}
SoftBody& SoftBody::vtxPos(Int i, const Vec& pos) {
  if (SoftBodyIndex(i, vtxs())) _softBody->setPosition(NxVec3FromVec(pos), NX::NxU32(i));
  return *this;
}
Vec SoftBody::vtxVel(Int i) const {
  return SoftBodyIndex(i, vtxs()) ? VecFromNxVec3(_softBody->getVelocity(NX::NxU32(i))) : Vec(0, 0, 0);
}
SoftBody& SoftBody::vtxVel(Int i, const Vec& vel) {
  if (SoftBodyIndex(i, vtxs())) _softBody->setVelocity(NxVec3FromVec(vel), NX::NxU32(i));
  return *this;
}

// --- forces ----------------------------------------------------------------------------------------
namespace {
// Shared by the three per-vertex calls, which differ only in mode: a force acts over the step, an
// impulse changes velocity at once by impulse / mass, a velocity change ignores mass.
void SoftBodyVtxForce(NX::NxSoftBody* b, Int vtxs, Int i, const Vec& f, NX::NxForceMode mode) {
  if (b && SoftBodyIndex(i, vtxs)) b->addForceAtVertex(NxVec3FromVec(f), NX::NxU32(i), mode);
}
} // namespace

SoftBody& SoftBody::addVtxForce(Int i, const Vec& f) {
  SoftBodyVtxForce(_softBody, vtxs(), i, f, NX::NX_FORCE);
  return *this;
}
SoftBody& SoftBody::addVtxImpulse(Int i, const Vec& f) {
  SoftBodyVtxForce(_softBody, vtxs(), i, f, NX::NX_IMPULSE);
  return *this;
}
SoftBody& SoftBody::addVtxVelocity(Int i, const Vec& f) {
  SoftBodyVtxForce(_softBody, vtxs(), i, f, NX::NX_VELOCITY_CHANGE);
  return *this;
}
SoftBody& SoftBody::addForce(const Vec& pos, Flt magnitude, Flt radius) {
  if (_softBody) _softBody->addForceAtPos(NxVec3FromVec(pos), magnitude, radius, NX::NX_FORCE);
  return *this;
}
SoftBody& SoftBody::addImpulse(const Vec& pos, Flt magnitude, Flt radius) {
  if (_softBody) _softBody->addForceAtPos(NxVec3FromVec(pos), magnitude, radius, NX::NX_IMPULSE);
  return *this;
}
SoftBody& SoftBody::addVelocity(const Vec& pos, Flt magnitude, Flt radius) {
  if (_softBody) _softBody->addForceAtPos(NxVec3FromVec(pos), magnitude, radius, NX::NX_VELOCITY_CHANGE);
  return *this;
}
SoftBody& SoftBody::addDirectedForce(const Vec& pos, const Vec& force, Flt radius) {
  if (_softBody) _softBody->addDirectedForceAtPos(NxVec3FromVec(pos), NxVec3FromVec(force), radius, NX::NX_FORCE);
  return *this;
}
SoftBody& SoftBody::addDirectedImpulse(const Vec& pos, const Vec& force, Flt radius) {
  if (_softBody) _softBody->addDirectedForceAtPos(NxVec3FromVec(pos), NxVec3FromVec(force), radius, NX::NX_IMPULSE);
  return *this;
}
SoftBody& SoftBody::addDirectedVelocity(const Vec& pos, const Vec& force, Flt radius) {
  if (_softBody)
    _softBody->addDirectedForceAtPos(NxVec3FromVec(pos), NxVec3FromVec(force), radius, NX::NX_VELOCITY_CHANGE);
  return *this;
}

// --- state -----------------------------------------------------------------------------------------
SoftBody& SoftBody::group(Byte group) {
  if (_softBody) _softBody->setGroup(group);
  return *this;
}
Byte SoftBody::group() const { return _softBody ? Byte(_softBody->getGroup()) : 0; }

SoftBody& SoftBody::sleep(Bool sleep) {
  if (_softBody) {
    if (sleep) _softBody->putToSleep();
    else _softBody->wakeUp(0.39999998f);
  }
  return *this;
}
Bool SoftBody::sleep() const { return _softBody && _softBody->isSleeping(); }

SoftBody& SoftBody::user(Ptr user) {
  if (_softBody) _softBody->userData = user;
  return *this;
}
Ptr SoftBody::user() const { return _softBody ? _softBody->userData : null; }

SoftBody& SoftBody::obj(Game::Obj* obj) {
  if (_softBody) _softBody->setOwner(obj);
  return *this;
}
Game::Obj* SoftBody::obj() const { return _softBody ? static_cast<Game::Obj*>(_softBody->getOwner()) : null; }

// --- parameters ------------------------------------------------------------------------------------
SoftBody& SoftBody::thickness(Flt t) {
  if (_softBody) _softBody->setThickness(Sat(t));
  return *this;
}
SoftBody& SoftBody::stretching(Flt s) {
  // Stretching is the inverse of stiffness: 0.25 stores 0.75. The floor keeps stiffness above 0,
  // so stretching(1) stores 0.0002 and the getter gives back about 0.9998.
  if (_softBody) _softBody->setStretchingStiffness(Mid(1 - s, 0.0002f, 1.0f));
  return *this;
}
SoftBody& SoftBody::friction(Flt f) {
  if (_softBody) _softBody->setFriction(Sat(f));
  return *this;
}
SoftBody& SoftBody::attachmentResponse(Flt r) {
  if (_softBody) _softBody->setAttachmentResponseCoefficient(Max(r, 0.0f));
  return *this;
}
SoftBody& SoftBody::particleRadius(Flt r) {
  if (_softBody) _softBody->setParticleRadius(Max(r, 0.0f));
  return *this;
}
SoftBody& SoftBody::bending(Flt b) {
  if (_softBody) {
    // bending(0.3) stores 0.7 and conserves volume; bending(1) or more stores 0 and clears the
    // flag, turning volume conservation off.
    const Flt stiffness = Sat(1 - b);
    _softBody->setVolumeStiffness(stiffness);
    SoftBodyFlag(*_softBody, NX::NX_SBF_VOLUME_CONSERVATION, stiffness > EPS);
  }
  return *this;
}
SoftBody& SoftBody::damping(Flt d) {
  if (_softBody) {
    _softBody->setDampingCoefficient(Sat(d));
    // The flag tests the raw d, with the same outcome as the clamped one: -1 stores 0 and clears
    // it, 3 stores 1 and sets it.
    SoftBodyFlag(*_softBody, NX::NX_SBF_DAMPING, d > EPS);
  }
  return *this;
}
SoftBody& SoftBody::glueVel(Flt v) {
  if (_softBody) {
    _softBody->setMinAdhereVelocity(Max(v, 0.0f));
    SoftBodyFlag(*_softBody, NX::NX_SBF_ADHERE, v > EPS);
  }
  return *this;
}
SoftBody& SoftBody::response(Flt r) {
  if (_softBody) {
    _softBody->setCollisionResponseCoefficient(Max(r, 0.0f));
    SoftBodyFlag(*_softBody, NX::NX_SBF_COLLISION_TWOWAY, r > EPS);
  }
  return *this;
}

Flt SoftBody::thickness() const { return _softBody ? _softBody->getThickness() : 0; }
Flt SoftBody::density() const { return _softBody ? _softBody->getDensity() : 0; }
Flt SoftBody::bending() const { return _softBody ? 1 - _softBody->getVolumeStiffness() : 0; }
Flt SoftBody::stretching() const { return _softBody ? 1 - _softBody->getStretchingStiffness() : 0; }
Flt SoftBody::damping() const { return _softBody ? _softBody->getDampingCoefficient() : 0; }
Flt SoftBody::friction() const { return _softBody ? _softBody->getFriction() : 0; }
Flt SoftBody::glueVel() const { return _softBody ? _softBody->getMinAdhereVelocity() : 0; }
Flt SoftBody::response() const { return _softBody ? _softBody->getCollisionResponseCoefficient() : 0; }
Flt SoftBody::attachmentResponse() const { return _softBody ? _softBody->getAttachmentResponseCoefficient() : 0; }
Flt SoftBody::particleRadius() const { return _softBody ? _softBody->getParticleRadius() : 0; }

// --- attachments -----------------------------------------------------------------------------------
namespace {
// The response is sampled when the attachment is made, so attachmentResponse has to be set before
// attaching; setting it later does not change the flags already passed.
NX::NxU32 SoftBodyAttachFlags(const NX::NxSoftBody& b, Bool two_way) {
  return two_way && b.getAttachmentResponseCoefficient() > EPS ? NX::NxU32(NX::NX_SOFTBODY_ATTACHMENT_TWOWAY) : 0u;
}
} // namespace

SoftBody& SoftBody::attach(Bool two_way) {
  if (_softBody) _softBody->attachToCollidingShapes(SoftBodyAttachFlags(*_softBody, two_way));
  return *this;
}

SoftBody& SoftBody::attach(Actor& actor, Bool two_way) {
  if (_softBody && actor.actor) {
    NX::NxShape* const* shapes = actor.actor->getShapes();
    // Counting an unsigned index down with i-- > 0 visits 2, 1, 0 for three shapes and never
    // enters the loop for none.
    for (NX::NxU32 i = actor.actor->getNbShapes(); i-- > 0;)
      _softBody->attachToShape(shapes[i], SoftBodyAttachFlags(*_softBody, two_way));
  }
  return *this;
}

SoftBody& SoftBody::detach(Actor& actor) {
  if (_softBody && actor.actor) {
    NX::NxShape* const* shapes = actor.actor->getShapes();
    for (NX::NxU32 i = actor.actor->getNbShapes(); i-- > 0;) _softBody->detachFromShape(shapes[i]);
  }
  return *this;
}

SoftBody& SoftBody::attachVtx(Int i, const Vec& pos, Actor* actor, Bool two_way, Bool local) {
  if (!SoftBodyIndex(i, vtxs())) return *this;
  if (!actor) {
    _softBody->attachVertexToGlobalPosition(NX::NxU32(i), NxVec3FromVec(pos));
    return *this;
  }
  // An actor with no runtime actor or no shapes has nothing to follow; the vertex is left as it
  // was, not pinned to the world.
  if (!actor->actor || !actor->actor->getNbShapes()) return *this;
  NX::NxShape* shape = actor->actor->getShapes()[0];
  // The runtime wants the point in the shape's own frame, and dividing by a matrix takes it there.
  // A local pos goes through the shape's pose within the actor, a world pos through its world
  // pose: with an unrotated shape at (0, 1, 0) in the actor, local (0, 3, 0) becomes (0, 2, 0).
  const Vec in_shape = local ? pos / MatrixFromNxMat34(shape->getLocalPose())
                             : pos / MatrixFromNxMat34(shape->getGlobalPose());
  _softBody->attachVertexToShape(NX::NxU32(i), shape, NxVec3FromVec(in_shape),
                                 SoftBodyAttachFlags(*_softBody, two_way));
  return *this;
}

SoftBody& SoftBody::detachVtx(Int i) {
  if (SoftBodyIndex(i, vtxs())) _softBody->freeVertex(NX::NxU32(i));
  return *this;
}

// --- queries ---------------------------------------------------------------------------------------
Bool SoftBody::ray(const Vec& pos, const Vec& dir, Vec* hit, Int* vtx) const {
  if (!_softBody) return false;
  NX::NxVec3 at;
  NX::NxU32  v = 0;
  // A miss returns before hit and vtx are touched, so they keep the caller's values. dir is passed
  // on as given, not normalised here.
  if (!_softBody->raycast(NX::NxRay(NxVec3FromVec(pos), NxVec3FromVec(dir)), at, v)) return false;
  if (hit) *hit = VecFromNxVec3(at);
  if (vtx) *vtx = Int(v);
  return true;
}

Box SoftBody::box() const {
  if (!_softBody) return Box(Vec(0, 0, 0));
  NX::NxBounds3 b;
  _softBody->getWorldBounds(b);
  return Box(VecFromNxVec3(b.min), VecFromNxVec3(b.max));
}
} // namespace MV
