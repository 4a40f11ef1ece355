// The scene's cloths: made and released, the move of every object into a
// world that steps soft bodies when the first cloth or soft body comes, the
// broadphase's filter for pairs with either, and their passes of a step.
#include <algorithm>

#include "platform/physx/bt_convert.h"
#include "platform/physx/cloth_impl.h"
#include "platform/physx/log.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/softbody_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Creates, filters and releases cloths, and runs the per-step passes that cloths and soft bodies
// share. A scene starts with a plain rigid world; the first valid cloth makes useSoftWorld build a
// SoftWorld and move every joint and object over. From then on the soft flag tells that world may
// be cast to SoftWorld, and releaseCloths checks it first. Collision questions about soft objects
// arrive through softMayTouch, which finds the owner by searching the scene's lists.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

// Result buffers of `count` elements of `size` bytes: none, or room for all.
bool Room(const void* begin, NxU32 stride, NxU32 max, NxU32 count, NxU32 size) {
  // A null buffer means the caller does not want that result. A stride of 0 is accepted here,
  // otherwise it must cover one element; 100 elements need max to be at least 100.
  return !begin || ((stride == 0 || stride >= size) && max >= count);
}

bool Valid(const NxClothDesc& d, const ClothMeshImpl& m) {
  // The counts come from the cooked mesh, three indices per triangle, and the caller's result
  // buffers are measured against them.
  const NxU32 points = NxU32(m.points.size()), indices = NxU32(m.tris.size() * 3);
  const NxMeshData& r = d.meshData;
  // Comparisons are phrased so that NaN fails them. The collision group must stay below 32 because
  // softMayTouch shifts 1u by it.
  return Finite(d.globalPose) && !(d.flags & NX_CLF_HARDWARE) && SoftFiniteAtLeast(d.thickness, 0) &&
         SoftFiniteAtLeast(d.selfCollisionThickness, 0) && Finite(d.density) && d.density > 0 &&
         SoftIn(d.bendingStiffness, 0, 1) && d.stretchingStiffness > 0 && d.stretchingStiffness <= 1 &&
         SoftIn(d.dampingCoefficient, 0, 1) && SoftIn(d.friction, 0, 1) && SoftFiniteAtLeast(d.pressure, 0) &&
         SoftFiniteAtLeast(d.collisionResponseCoefficient, 0) &&
         SoftFiniteAtLeast(d.attachmentResponseCoefficient, 0) && SoftFiniteAtLeast(d.minAdhereVelocity, 0) &&
         d.solverIterations >= 1 && Finite(d.windAcceleration) && SoftFiniteAtLeast(d.wakeUpCounter, 0) &&
         d.collisionGroup < 32 && (!r.verticesPosBegin || r.verticesPosByteStride >= sizeof(NxVec3)) &&
         (!r.verticesNormalBegin || r.verticesNormalByteStride >= sizeof(NxVec3)) &&
         Room(r.verticesPosBegin, sizeof(NxVec3), r.maxVertices, points, sizeof(NxVec3)) &&
         Room(r.verticesNormalBegin, sizeof(NxVec3), r.maxVertices, points, sizeof(NxVec3)) &&
         Room(r.indicesBegin, r.indicesByteStride, r.maxIndices, indices, 4) &&
         Room(r.parentIndicesBegin, r.parentIndicesByteStride, r.maxParentIndices, points, 4);
}
} // namespace

// Swaps the world once and keeps the dispatcher, broadphase, solver and configuration. All objects
// leave the old world before any enters the new one, since a Bullet object has only one broadphase
// handle. Pointers or references to the old world are invalid afterwards.
void SceneImpl::useSoftWorld() {
  if (soft) return;
  auto  next = std::make_unique<SoftWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
  auto& old = static_cast<World&>(*world);
  next->getSolverInfo() = old.getSolverInfo();
  next->getDispatchInfo() = old.getDispatchInfo();
  next->setGravity(old.getGravity());
  // Soft bodies read gravity from the world info, a copy apart from the world's own gravity, so it
  // is set separately.
  next->getWorldInfo().m_gravity = old.getGravity();
  next->setSynchronizeAllMotionStates(false);
  next->setRemainder(old.remainder());
  // Joints out first (they name the bodies), and whether they keep their bodies apart.
  std::vector<std::pair<btTypedConstraint*, bool>> joints;
  for (int i = 0; i < old.getNumConstraints(); i++) {
    btTypedConstraint* c = old.getConstraint(i);
    btRigidBody&       a = c->getRigidBodyA();
    bool               apart = false;
    // Bullet records a constraint on its bodies only when it was added with collisions between
    // them disabled. That is the only trace of the choice, and removeConstraint wipes it, so it is
    // read first.
    for (int k = 0; k < a.getNumConstraintRefs() && !apart; k++) apart = a.getConstraintRef(k) == c;
    joints.emplace_back(c, apart);
  }
  for (auto& j : joints) old.removeConstraint(j.first);
  // Every object, in its order, with its filter.
  struct Object {
    btCollisionObject* o;
    int                group, mask;
  };
  // A copy is needed because removal reorders Bullet's own array and destroys the proxies that
  // hold group and mask.
  std::vector<Object> objects;
  const btCollisionObjectArray& all = old.getCollisionObjectArray();
  for (int i = 0; i < all.size(); i++) {
    btBroadphaseProxy* p = all[i]->getBroadphaseHandle();
    // An object without a proxy gets group 1 and mask -1, Bullet's default group and all groups.
    objects.push_back({all[i], p ? p->m_collisionFilterGroup : 1, p ? p->m_collisionFilterMask : -1});
  }
  for (const Object& x : objects) {
    if (btRigidBody* rb = btRigidBody::upcast(x.o)) old.removeRigidBody(rb);
    else old.removeCollisionObject(x.o);
  }
  for (const Object& x : objects) {
    // Group and mask are passed explicitly; the plain addRigidBody would choose its own.
    if (btRigidBody* rb = btRigidBody::upcast(x.o)) next->addRigidBody(rb, x.group, x.mask);
    else next->addCollisionObject(x.o, x.group, x.mask);
  }
  // Joints return last, when the bodies they name are in the new world.
  for (auto& j : joints) next->addConstraint(j.first, j.second);
  world = std::move(next);
  soft = true;
}

NxCloth* SceneImpl::createCloth(const NxClothDesc& desc) {
  SceneLock      l(mutex);
  ClothMeshImpl* mesh = sdk.clothMesh(desc.clothMesh);
  ClothImpl*     made = nullptr;
  if (!Faulted("createCloth") && mesh && Valid(desc, *mesh)) {
    // Comes after the checks, so a refused cloth leaves the rigid world in place, and before the
    // cast, which holds only for a soft world.
    useSoftWorld();
    auto& soft_world = static_cast<SoftWorld&>(*world);
    auto  c = std::make_unique<ClothImpl>(*this, soft_world, *mesh, desc);
    c->userData = desc.userData;
    soft_world.addSoftBody(c->body.get());
    made = c.get();
    cloths.push_back(std::move(c));
  }
  Note("NxScene::createCloth",
       Ptr(desc.clothMesh) + "|" + Text(desc.globalPose.t) + "|" + Hex(desc.flags) + "|" + std::to_string(desc.collisionGroup),
       made ? int64_t(made->id) : 0);
  return made;
}

void SceneImpl::releaseCloth(NxCloth& cloth) {
  SceneLock l(mutex);
  auto it = std::find_if(cloths.begin(), cloths.end(), [&](const auto& c) { return c.get() == &cloth; });
  Note("NxScene::releaseCloth", it != cloths.end() ? std::to_string((*it)->id) : "-", it != cloths.end());
  if (it == cloths.end()) return;
  // The body has to leave the world before erase destroys the cloth that owns it.
  static_cast<SoftWorld&>(*world).removeSoftBody((*it)->body.get());
  cloths.erase(it);
}

NxU32 SceneImpl::getNbCloths() const {
  SceneLock l(mutex);
  return NxU32(cloths.size());
}

void SceneImpl::releaseCloths() {
  // Without a soft world there can be no cloth, and the cast below would be invalid.
  if (!soft) return;
  for (auto& c : cloths) static_cast<SoftWorld&>(*world).removeSoftBody(c->body.get());
  cloths.clear();
}

namespace {
// The group and collision switch of a cloth's or soft body's object; false
// for other objects.
bool SoftOwner(const SceneImpl& scene, const btCollisionObject* o, NxCollisionGroup& group, bool& off) {
  if (o->getInternalType() != btCollisionObject::CO_SOFT_BODY) return false;
  for (const auto& c : scene.cloths)
    if (c->body.get() == o) {
      group = c->group(), off = c->collisionOff();
      return true;
    }
  for (const auto& b : scene.softBodies)
    if (b->body.get() == o) {
      group = b->group(), off = b->collisionOff();
      return true;
    }
  return false;
}
} // namespace

// Two soft objects need both collision switches on and touching groups. With one soft object, its
// group and switch are judged against the other object by SoftMayTouch. An object found in neither
// list is refused.
bool SceneImpl::softMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
  NxCollisionGroup ga = 0, gb = 0;
  bool             offA = false, offB = false;
  const bool       sa = SoftOwner(*this, a, ga, offA), sb = SoftOwner(*this, b, gb, offB);
  if (sa && sb) return !offA && !offB && groupsTouch(1u << ga, 1u << gb);
  if (sa) return SoftMayTouch(*this, ga, offA, *b);
  if (sb) return SoftMayTouch(*this, gb, offB, *a);
  return false;
}

void SceneImpl::refilterSoft(btSoftBody& body) {
  // First drops the pairs no longer allowed, then renews the body's proxy to find those newly
  // allowed. A body outside the world has no proxy to renew.
  refilter({});
  if (body.getBroadphaseHandle()) world->refreshBroadphaseProxy(&body);
}

void SceneImpl::softBeforeSubStep() {
  for (auto& c : cloths) c->beforeSubStep();
  for (auto& b : softBodies) b->beforeSubStep();
}

void SceneImpl::softAfterFetch() {
  auto& w = static_cast<SoftWorld&>(*world);
  // Distances to shapes that went are forgotten; cells unused for long go.
  if (sdfStale) w.getWorldInfo().m_sparsesdf.Reset();
  else w.getWorldInfo().m_sparsesdf.GarbageCollect();
  sdfStale = false;
  for (auto& c : cloths) c->writeResults();
  for (auto& b : softBodies) b->writeResults();
}

void SceneImpl::forgetClothShape(const ShapeImpl& shape) {
  for (auto& c : cloths) c->forgetShape(shape);
  for (auto& b : softBodies) b->forgetShape(shape);
  // Only marks the cache; softAfterFetch does one reset however many shapes went.
  if (hasSoft()) sdfStale = true;
}
} // namespace Platform::PhysX::Detail
