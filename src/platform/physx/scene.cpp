// The scene: its Bullet world, settings, collision filters, actors and
// materials. Stepping is in scene_step.cpp.
#include <algorithm>

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>

#include "platform/physx/bt_convert.h"
#include "platform/physx/cloth_impl.h"
#include "platform/physx/softbody_impl.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/shape_kinds.h"

namespace Platform::PhysX::Detail {
namespace {
// Builds the Bullet world a scene runs on and keeps the tables that decide which objects may
// collide: a 32-group matrix, flags per pair of actor groups and flags per pair of actors. The
// broadphase asks PairFilter about each candidate pair, and PairFilter answers from those tables.
// Bullet remembers its pairs, so a setter that allows or forbids contact has to run refilter for
// the change to reach pairs already found. Setters and getters take the recursive scene lock;
// helpers such as mayTouch, pairFlags, refilter and forget take none and count on their caller.
typedef std::lock_guard<std::recursive_mutex> SceneLock;
} // namespace

// The parts are built in order of dependence: the dispatcher needs the configuration, and the
// world is given plain pointers to dispatcher, broadphase, solver and configuration. The scene
// keeps owning these, so another world can later be built on the same ones.
SceneImpl::SceneImpl(SdkImpl& s, const NxSceneDesc& desc) : sdk(s) {
  // Ready for soft bodies, which only the first cloth brings.
  config = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
  // A shape lying on a plane or on another convex gets several contact
  // points at once, not one a frame: a sliding box must not spin on a corner.
  config->setPlaneConvexMultipointIterations();
  config->setConvexConvexMultipointIterations();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  // Bullet looks up collision algorithms by the ordered pair of shape types, so box against plane
  // has to be registered both ways. The swapped flag tells the second creator that the plane comes
  // first.
  planeBox.m_swapped = true;
  dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE, &boxPlane);
  dispatcher->registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &planeBox);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<Solver>(*this);
  world = std::make_unique<World>(*this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->getPairCache()->setOverlapFilterCallback(&filter);
  btContactSolverInfo& info = world->getSolverInfo();
  // Two friction directions, as the runtime has, and directions of our own
  // choosing for anisotropic contacts.
  info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
  // Poses are the last sub-step's, never interpolated.
  world->setSynchronizeAllMotionStates(false);
  // All bits set: every group collides with every group, itself included, until
  // setGroupCollisionFlag clears a bit.
  for (NxU32& word : groupCollide) word = 0xFFFFFFFF;
  gravity_ = Finite(desc.gravity) ? desc.gravity : NxVec3();
  world->setGravity(Bt(gravity_));
  contactReport_ = desc.userContactReport;
  triggerReport_ = desc.userTriggerReport;
  // Step length and count are taken together or not at all. A zero, negative or non-finite step,
  // or a count of zero, leaves both at their defaults.
  if (Finite(desc.maxTimestep) && desc.maxTimestep > 0 && desc.maxIter > 0) {
    maxTimestep_ = desc.maxTimestep;
    maxIter_ = desc.maxIter;
  }
  method_ = desc.timeStepMethod == NX_TIMESTEP_VARIABLE ? NX_TIMESTEP_VARIABLE : NX_TIMESTEP_FIXED;
  // Material 0, the default one.
  materials_.push_back(std::make_unique<MaterialImpl>(*this, 0, NxMaterialDesc()));
  LiveScenes++;
}

// Order matters here: whatever refers to bodies goes first, then the actors, and the world last,
// because removeFromWorld still needs it.
SceneImpl::~SceneImpl() {
  SceneLock l(mutex);
  releaseCloths(); // their anchors name bodies
  releaseSoftBodies();
  joints_.clear(); // their constraints hold the bodies
  for (auto it = actors_.rbegin(); it != actors_.rend(); ++it) {
    (*it)->removeFromWorld();
    delete *it;
  }
  actors_.clear();
  // These were taken out of the world by releaseActor and only waited for their reports to finish,
  // so deleting them is all that is left.
  for (ActorImpl* a : released_) delete a;
  released_.clear();
  world.reset();
  LiveScenes--;
}

NxPhysicsSDK& SceneImpl::getPhysicsSDK() const { return sdk; }

void SceneImpl::setGravity(const NxVec3& g) {
  SceneLock l(mutex);
  if (!Finite(g)) return;
  gravity_ = g;
  world->setGravity(Bt(g)); // every body but those with gravity off
  Note("NxScene::setGravity", Text(g));
}

void SceneImpl::getGravity(NxVec3& g) const {
  SceneLock l(mutex);
  g = gravity_;
}

void SceneImpl::setUserContactReport(NxUserContactReport* r) {
  SceneLock l(mutex);
  contactReport_ = r;
  Note("NxScene::setUserContactReport", Ptr(r));
}

void SceneImpl::setUserTriggerReport(NxUserTriggerReport* r) {
  SceneLock l(mutex);
  triggerReport_ = r;
  Note("NxScene::setUserTriggerReport", Ptr(r));
}

// --- collision filters -----------------------------------------------------------------

bool SceneImpl::mayTouch(const ActorImpl& a, const ActorImpl& b) const {
  // An actor never touches itself, and a released one touches nothing, even while it still exists
  // for pending reports.
  if (&a == &b || a.released || b.released) return false;
  if ((a.actorFlags | b.actorFlags) & NX_AF_DISABLE_COLLISION) return false;
  if (!actorPairFlags_.empty() && (pairFlags(a, b) & NX_IGNORE_PAIR)) return false;
  return groupsTouch(a.groupBits, b.groupBits);
}

bool SceneImpl::groupsTouch(NxU32 groups_a, NxU32 groups_b) const {
  // Walks the set bits of groups_a: ctz gives the lowest group number, and bits & (bits - 1)
  // clears it. For groups_a = 0x28 the rows 3 and 5 are tested against groups_b. An empty mask on
  // either side gives false.
  for (NxU32 bits = groups_a; bits; bits &= bits - 1)
    if (groupCollide[__builtin_ctz(bits)] & groups_b) return true;
  return false;
}

NxU32 SceneImpl::pairFlags(const ActorImpl& a, const ActorImpl& b) const {
  // Group flags and the pair's own flags are or-ed, so an actor pair can add to what its groups
  // ask for but cannot take anything away. Groups of 32 and above contribute nothing.
  NxU32 f = a.group < 32 && b.group < 32 ? groupPairFlags_[a.group][b.group] : 0;
  if (!actorPairFlags_.empty()) {
    // Keys hold the smaller id first, so a pair has one entry whichever way round it is asked for.
    auto it = actorPairFlags_.find(a.id < b.id ? std::make_pair(a.id, b.id) : std::make_pair(b.id, a.id));
    if (it != actorPairFlags_.end()) f |= it->second;
  }
  return f;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  // Two static objects never move against each other, so their pair is refused before any table is
  // read.
  if (o0->isStaticObject() && o1->isStaticObject()) return false;
  if (o0->getInternalType() == btCollisionObject::CO_SOFT_BODY ||
      o1->getInternalType() == btCollisionObject::CO_SOFT_BODY)
    return scene_.softMayTouch(o0, o1);
  ActorImpl* a = ActorOf(o0);
  ActorImpl* b = ActorOf(o1);
  if (!a || !b) return false;
  // A static actor's shapes are objects of their own: their own group decides.
  const ShapeImpl* sa = o0->getUserIndex() >= 0 && !a->body ? a->shapeOf(o0, -1) : nullptr;
  // shapeOf is asked only for actors without a body; for an actor with one the pointer stays null
  // and its whole groupBits mask is used below.
  const ShapeImpl* sb = o1->getUserIndex() >= 0 && !b->body ? b->shapeOf(o1, -1) : nullptr;
  if (!scene_.mayTouch(*a, *b)) return false;
  if (!sa && !sb) return true;
  // mayTouch tested whole actors; this narrows the test to the single static shape. If a static
  // actor's groupBits are groups 2 and 7 and the other actor collides only with 7, mayTouch
  // passes, but the object of the shape in group 2 is refused here.
  return scene_.groupsTouch(sa ? 1u << sa->group : a->groupBits, sb ? 1u << sb->group : b->groupBits);
}

// Works in two halves, since Bullet caches accepted pairs and does not offer refused ones again
// while the boxes keep overlapping. Pairs now forbidden are removed from the cache; pairs now
// allowed are found by renewing the proxies of the actors in wake. With an empty list it only
// removes.
void SceneImpl::refilter(const std::vector<ActorImpl*>& wake) {
  // Pairs that may no longer touch go, with their contacts.
  struct Drop : btOverlapCallback {
    const btOverlapFilterCallback* f;
    // Returning true tells the pair cache to delete the pair, hence the negated filter answer.
    bool processOverlap(btBroadphasePair& pair) override {
      return !f->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }
  } drop;
  drop.f = &filter;
  world->getPairCache()->processAllOverlappingPairs(&drop, dispatcher.get());
  // Objects that may now touch others are looked at anew, and woken.
  for (ActorImpl* a : wake) {
    if (a->released) continue;
    a->eachObject([&](btCollisionObject* o) {
      if (o->getBroadphaseHandle()) world->refreshBroadphaseProxy(o);
    });
    // A sleeping body would not react to its new neighbours. Kinematic bodies are left as they
    // are.
    if (a->body && !a->kinematic()) a->body->activate(true);
  }
}
} // namespace Platform::PhysX::Detail

namespace Platform::PhysX::Detail {
namespace {
typedef std::lock_guard<std::recursive_mutex> SceneLock;
std::string Groups(NxU32 a, NxU32 b) { return std::to_string(a) + "|" + std::to_string(b); }
} // namespace

void SceneImpl::setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool collide) {
  SceneLock l(mutex);
  Note("NxScene::setGroupCollisionFlag", Groups(a, b) + "|" + (collide ? "1" : "0"));
  if (a > 31 || b > 31) return;
  bool was = (groupCollide[a] >> b) & 1;
  // Both rows are written to keep the matrix symmetric, which groupsTouch relies on as it reads
  // only the rows of its first argument. For a = 3 and b = 5, bit 5 of row 3 and bit 3 of row 5
  // change.
  if (collide) groupCollide[a] |= 1u << b, groupCollide[b] |= 1u << a;
  else groupCollide[a] &= ~(1u << b), groupCollide[b] &= ~(1u << a);
  // An unchanged flag ends here, sparing a walk over all pairs and needless waking.
  if (was == collide) return;
  std::vector<ActorImpl*> wake;
  if (collide)
    for (ActorImpl* x : actors_)
      if (x->groupBits & ((1u << a) | (1u << b))) wake.push_back(x);
  refilter(wake);
}

bool SceneImpl::getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const {
  SceneLock l(mutex);
  // Groups above 31 read as colliding, although the setter ignores them.
  return a > 31 || b > 31 || ((groupCollide[a] >> b) & 1);
}

void SceneImpl::setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 flags) {
  SceneLock l(mutex);
  Note("NxScene::setActorGroupPairFlags", Groups(a, b) + "|" + Hex(flags));
  if (a > 31 || b > 31) return;
  groupPairFlags_[a][b] = groupPairFlags_[b][a] = flags;
  updateReporting();
}

NxU32 SceneImpl::getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const {
  SceneLock l(mutex);
  return a > 31 || b > 31 ? 0 : groupPairFlags_[a][b];
}

void SceneImpl::setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags) {
  SceneLock l(mutex);
  auto& x = static_cast<ActorImpl&>(a);
  auto& y = static_cast<ActorImpl&>(b);
  Note("NxScene::setActorPairFlags", Groups(x.id, y.id) + "|" + Hex(flags));
  if (&x == &y || &x.scene != this || &y.scene != this) return;
  auto key = x.id < y.id ? std::make_pair(x.id, y.id) : std::make_pair(y.id, x.id);
  // Read before the table changes, to tell below whether the ignore bit differs.
  NxU32 was = pairFlags(x, y);
  // Zero flags erase the entry, so the map holds only pairs with something set.
  if (flags) actorPairFlags_[key] = flags;
  else actorPairFlags_.erase(key);
  updateReporting();
  if ((was ^ flags) & NX_IGNORE_PAIR) {
    // Starting to ignore only removes the cached pair; ending it needs both actors' proxies
    // renewed so that the pair is found again.
    if (flags & NX_IGNORE_PAIR) refilter({});
    else refilter({&x, &y});
  }
}

NxU32 SceneImpl::getActorPairFlags(NxActor& a, NxActor& b) const {
  SceneLock l(mutex);
  auto& x = static_cast<ActorImpl&>(a);
  auto& y = static_cast<ActorImpl&>(b);
  auto it = actorPairFlags_.find(x.id < y.id ? std::make_pair(x.id, y.id) : std::make_pair(y.id, x.id));
  // Gives the pair's own entry alone, without the flags of the actors' groups.
  return it == actorPairFlags_.end() ? 0 : it->second;
}

// Recomputes one flag from both tables: whether any entry asks for a notification. It has to run
// after each change to either table.
void SceneImpl::updateReporting() {
  reporting_ = false;
  for (const auto& row : groupPairFlags_)
    for (NxU32 f : row) reporting_ |= (f & NX_NOTIFY_ALL) != 0;
  for (const auto& [key, f] : actorPairFlags_) reporting_ |= (f & NX_NOTIFY_ALL) != 0;
}

void SceneImpl::setDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b, NxConstraintDominance d) {
  SceneLock l(mutex);
  Note("NxScene::setDominanceGroupPair", Groups(a, b) + "|" + Text(d.dominance0) + "|" + Text(d.dominance1));
  if (a > 31 || b > 31) return;
  dominance_[a][b] = d;
  // The mirrored entry swaps the two values, so a lookup in either order gives each group its own:
  // (1, 0) for a, b is stored as (0, 1) for b, a.
  dominance_[b][a] = NxConstraintDominance(d.dominance1, d.dominance0);
}

NxConstraintDominance SceneImpl::getDominanceGroupPair(NxDominanceGroup a, NxDominanceGroup b) const {
  SceneLock l(mutex);
  return a > 31 || b > 31 ? NxConstraintDominance() : dominance_[a][b];
}

// --- actors ------------------------------------------------------------------------------

// A description the runtime can build: sizes valid, planes only on static
// actors, triangle meshes not on dynamic ones, a dynamic actor with some mass.
static bool Buildable(const NxActorDesc& desc) {
  if (!Finite(desc.globalPose.t) || !Finite(desc.density)) return false;
  btScalar weight = 0;
  for (const NxShapeDesc* s : desc.shapes) {
    // The Bullet shape is built only to see whether that works, and dropped at once.
    if (!s || !MakeBtShape(*s)) return false;
    if (s->type != NX_SHAPE_PLANE && !Finite(s->localPose)) return false;
    if (desc.body && s->type == NX_SHAPE_PLANE) return false;
    // The runtime simulates no triangle mesh on a moving body.
    if (desc.body && s->type == NX_SHAPE_MESH && !(desc.body->flags & NX_BF_KINEMATIC)) return false;
    // A shape's explicit mass wins over its density. With no mass, density 2 and volume 3 it adds
    // 6.
    weight += s->mass > 0 ? s->mass : s->density * ShapeVolume(*s);
  }
  if (desc.body) {
    bool kinematic = desc.body->flags & NX_BF_KINEMATIC;
    // Without shapes there is nothing to derive an inertia from, so the body must bring one.
    if (desc.shapes.empty() && !(desc.body->massSpaceInertia.x > 0)) return false;
    // Written as !(x > 0) so that NaN is refused too. A kinematic body needs no mass.
    if (!kinematic && !(desc.body->mass > 0) && !(desc.density > 0 && weight > 0)) return false;
  }
  return true;
}

NxActor* SceneImpl::createActor(const NxActorDesc& desc) {
  SceneLock l(mutex);
  ActorImpl* a = nullptr;
  if (!Faulted("createActor") && Buildable(desc)) {
    // An id is used up only when the actor is really built; a refused description returns null and
    // is noted with 0.
    a = new ActorImpl(*this, nextId_++, desc);
    actors_.push_back(a);
    a->addToWorld();
  }
  Note("NxScene::createActor",
       std::string(desc.body ? "dynamic" : "static") + "|" + std::to_string(desc.shapes.size()) + "|" +
           Text(desc.globalPose.t) + "|" + Text(desc.density) + "|" + std::to_string(desc.group),
       a ? a->id : 0);
  return a;
}

void SceneImpl::releaseActor(NxActor& actor) {
  SceneLock l(mutex);
  auto* a = static_cast<ActorImpl*>(&actor);
  // The pointer is only compared, not followed, so an actor this scene does not list is ignored.
  auto it = std::find(actors_.begin(), actors_.end(), a);
  if (it == actors_.end()) return;
  Note("NxScene::releaseActor", std::to_string(a->id));
  actors_.erase(it);
  dropJoints(*a);
  for (auto& shape : a->shapes) forgetShape(*shape);
  a->removeFromWorld();
  a->released = true;
  forget(*a);
  // Reports still to come may name it: it goes once they are out.
  if (delivering_) released_.push_back(a);
  else delete a;
}

NxU32 SceneImpl::getNbActors() const {
  SceneLock l(mutex);
  return NxU32(actors_.size());
}

NxU32 SceneImpl::getTotalNbShapes() const {
  SceneLock l(mutex);
  NxU32 n = 0;
  for (const ActorImpl* a : actors_) n += NxU32(a->shapes.size());
  return n;
}

// Clears each table that names the actor by id or pointer, so later comparisons of contacts and
// overlaps cannot reach it once deleted.
void SceneImpl::forget(ActorImpl& a) {
  for (auto it = actorPairFlags_.begin(); it != actorPairFlags_.end();)
    it = it->first.first == a.id || it->first.second == a.id ? actorPairFlags_.erase(it) : std::next(it);
  // The erased flags may have been the last ones asking for notifications.
  updateReporting();
  for (auto it = touchedBefore_.begin(); it != touchedBefore_.end();)
    it = it->second.a == &a || it->second.b == &a ? touchedBefore_.erase(it) : std::next(it);
  for (auto* set : {&overlaps_, &overlapsBefore_})
    for (auto it = set->begin(); it != set->end();)
      it = std::get<0>(it->first) == a.id || std::get<2>(it->first) == a.id ? set->erase(it) : std::next(it);
}

// --- materials ---------------------------------------------------------------------------

NxMaterial* SceneImpl::createMaterial(const NxMaterialDesc& desc) {
  SceneLock l(mutex);
  // Takes the lowest free slot from 1 up, as 0 is the default material. With slots 0, 1 and 3 in
  // use the new index is 2.
  size_t index = 1;
  while (index < materials_.size() && materials_[index]) index++;
  MaterialImpl* m = nullptr;
  // The index has to fit the 16-bit NxMaterialIndex; beyond that null is returned.
  if (index <= 0xFFFF) {
    if (index == materials_.size()) materials_.emplace_back();
    materials_[index] = std::make_unique<MaterialImpl>(*this, NxMaterialIndex(index), desc);
    m = materials_[index].get();
  }
  Note("NxScene::createMaterial",
       Text(desc.dynamicFriction) + "|" + Text(desc.staticFriction) + "|" + Text(desc.restitution) + "|" +
           Text(desc.dynamicFrictionV) + "|" + Text(desc.staticFrictionV) + "|" + Text(desc.dirOfAnisotropy) + "|" +
           std::to_string(desc.flags) + "|" + std::to_string(desc.frictionCombineMode) + "|" +
           std::to_string(desc.restitutionCombineMode),
       m ? m->getMaterialIndex() : -1);
  return m;
}

void SceneImpl::releaseMaterial(NxMaterial& material) {
  SceneLock l(mutex);
  NxMaterialIndex i = material.getMaterialIndex();
  Note("NxScene::releaseMaterial", std::to_string(i));
  // The default material stays for the scene's lifetime, since materialValues falls back on it.
  // The pointer comparison refuses a material that belongs to another scene.
  if (i == 0 || i >= materials_.size() || materials_[i].get() != &material) return;
  // The slot is emptied rather than erased, so the other materials keep their indices.
  materials_[i].reset();
}

NxMaterial* SceneImpl::getMaterialFromIndex(NxMaterialIndex i) const {
  SceneLock l(mutex);
  return i < materials_.size() ? materials_[i].get() : nullptr;
}

NxU32 SceneImpl::getNbMaterials() const {
  SceneLock l(mutex);
  NxU32 n = 0;
  for (const auto& m : materials_) n += m != nullptr;
  return n;
}

const NxMaterialDesc& SceneImpl::materialValues(NxMaterialIndex i) const {
  const MaterialImpl* m = i < materials_.size() ? materials_[i].get() : nullptr;
  // Shapes may still carry the index of a released material; they then get the default material's
  // values.
  return (m ? m : materials_[0].get())->values();
}
} // namespace Platform::PhysX::Detail
