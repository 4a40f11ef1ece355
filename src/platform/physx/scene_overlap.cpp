// Scene overlaps: checkOverlap* and overlap*Shapes on contactTest with a
// temporary object of the query shape (a box for bounds). The exact form
// keeps the shapes that touch the query shape; the other keeps those whose
// world bounds meet the query shape's. Found shapes come by actor in
// creation order, then by shape.
#include <algorithm>
#include <mutex>
#include <set>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/query_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Deliver calls the user's report with this lock held. Being recursive, it lets the callback query
// the scene again on the same thread, while other threads wait until the whole query is done.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

constexpr NxU32 OverlapBatch = 32;

// Gives the result order and also removes duplicates: a shape hit at several contact points
// compares equal to itself and is kept once.
struct ByActor {
  bool operator()(const ShapeImpl* a, const ShapeImpl* b) const {
    return a->actor.id != b->actor.id ? a->actor.id < b->actor.id : a->index < b->index;
  }
};
typedef std::set<ShapeImpl*, ByActor> Found;

// The shape of the body a contact names: its wrapper's shape is the child.
ShapeImpl* ContactShape(const btCollisionObjectWrapper* w, int index) {
  const btCollisionObject* o = w->getCollisionObject();
  ActorImpl*               a = ActorOf(o);
  if (!a) return nullptr;
  // A user index of zero or more marks an object with one lone shape, so the contact's index is
  // not needed. A negative one marks a compound, whose child is looked up by its collision shape,
  // with the index as the fallback.
  if (o->getUserIndex() >= 0) return a->shapeOf(o, -1);
  for (const auto& s : a->shapes)
    if (s->bt.get() == w->getCollisionShape()) return s.get();
  return a->shapeOf(o, index);
}

// contactTest asks needsCollision about each candidate object, then calls addSingleResult for each
// contact point. The filter is applied at both levels because one object may carry several shapes,
// of which only some pass.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  const QueryFilter& filter;
  Found&             found;
  OverlapCollector(const QueryFilter& f, Found& out) : filter(f), found(out) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet can also report points that are still slightly apart. A distance of exactly 0 counts
    // as touching.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the two objects in either order. The probe never gets a user pointer, so the
    // side that has one belongs to the scene.
    bool       first = w0->getCollisionObject()->getUserPointer() != nullptr;
    ShapeImpl* s = first ? ContactShape(w0, index0) : ContactShape(w1, index1);
    if (s && filter.shape(*s)) found.insert(s);
    return 0;
  }
};

// The shapes whose world bounds meet the box lo..hi.
void BoundsOverlap(SceneImpl& scene, const QueryFilter& filter, const btVector3& lo, const btVector3& hi,
                   Found& found) {
  struct Candidates final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* p) override {
      objects.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } c;
  // This only gathers candidates: an object's broadphase box can be larger than the bounds of its
  // shapes, so each shape is tested again below.
  scene.world->getBroadphase()->aabbTest(lo, hi, c);
  for (const btCollisionObject* o : c.objects) {
    if (!filter.object(o)) continue;
    ActorImpl* a = ActorOf(o);
    for (const auto& s : a->shapes) {
      // Without a body each shape has its own object, so only the shape of the object found is
      // taken. With a body the shapes share one object and all of them are looked at.
      if ((!a->body && s->object.get() != o) || !filter.shape(*s) || !s->bt) continue;
      btVector3 slo, shi;
      s->bt->getAabb(s->world(), slo, shi);
      if (TestAabbAgainstAabb2(lo, hi, slo, shi)) found.insert(s.get());
    }
  }
}

Found Overlapping(SceneImpl& scene, const QueryShape& q, NxShapesType types, NxU32 groups, bool accurate) {
  Found       found;
  QueryFilter f;
  f.types = types;
  f.groups = groups;
  if (accurate) {
    // The probe lives only for this call and is not added to the world. It borrows the shape of q,
    // which must therefore outlive the test.
    btCollisionObject probe;
    probe.setCollisionShape(q.shape.get());
    probe.setWorldTransform(q.pose);
    OverlapCollector c(f, found);
    scene.world->contactTest(&probe, c);
  } else {
    btVector3 lo, hi;
    q.shape->getAabb(q.pose, lo, hi);
    BoundsOverlap(scene, f, lo, hi, found);
  }
  return found;
}

// With a report, the array and count are ignored and everything found goes out in batches. Without
// one, at most count shapes are copied in order: 5 found with a count of 3 gives the first 3 and
// returns 3. A null array returns 0.
NxU32 Deliver(const Found& found, NxU32 count, NxShape** shapes, NxUserEntityReport<NxShape*>* report) {
  std::vector<NxShape*> list(found.begin(), found.end());
  if (!report) {
    NxU32 n = shapes ? std::min(count, NxU32(list.size())) : 0;
    std::copy(list.begin(), list.begin() + n, shapes);
    return n;
  }
  NxU32 told = 0;
  for (size_t i = 0; i < list.size(); i += OverlapBatch) {
    NxU32 n = NxU32(std::min(list.size() - i, size_t(OverlapBatch)));
    // Added before the callback answers, so the batch at which it stops is still counted. With 70
    // shapes the batches are 32, 32 and 6; a false on the second returns 64.
    told += n;
    if (!report->onEvent(n, &list[i])) break;
  }
  return told;
}

// Uses the exact test and only asks whether anything was found. A volume that MakeQueryShape
// refuses counts as no overlap.
template <typename V> bool Check(SceneImpl& scene, const char* name, const V& volume, NxShapesType types, NxU32 groups) {
  SceneLock l(scene.mutex);
  if (FrameLogging()) NoteFrame(name, std::to_string(types) + "|" + Hex(groups));
  QueryShape q;
  if (!MakeQueryShape(volume, q)) return false;
  return !Overlapping(scene, q, types, groups, true).empty();
}

template <typename V>
NxU32 Shapes(SceneImpl& scene, const char* name, const V& volume, NxShapesType types, NxU32 count, NxShape** shapes,
             NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) {
  SceneLock l(scene.mutex);
  // The text is built only while frame logging is on, which spares each query the string work
  // otherwise.
  if (FrameLogging()) NoteFrame(name, std::to_string(types) + "|" + Hex(groups) + "|" + (accurate ? "1" : "0"));
  QueryShape q;
  if (!MakeQueryShape(volume, q)) return 0;
  return Deliver(Overlapping(scene, q, types, groups, accurate), count, shapes, report);
}

bool FiniteBounds(const NxBounds3& b) { return Finite(b.min) && Finite(b.max); }
} // namespace

bool SceneImpl::checkOverlapSphere(const NxSphere& s, NxShapesType types, NxU32 groups) {
  return Check(*this, "NxScene::checkOverlapSphere", s, types, groups);
}
bool SceneImpl::checkOverlapAABB(const NxBounds3& b, NxShapesType types, NxU32 groups) {
  // Bounds with a non-finite corner are turned away before the lock and the log, so such a call
  // returns false and leaves no log entry.
  return FiniteBounds(b) && Check(*this, "NxScene::checkOverlapAABB", b, types, groups);
}
bool SceneImpl::checkOverlapOBB(const NxBox& b, NxShapesType types, NxU32 groups) {
  return Check(*this, "NxScene::checkOverlapOBB", b, types, groups);
}
bool SceneImpl::checkOverlapCapsule(const NxCapsule& c, NxShapesType types, NxU32 groups) {
  return Check(*this, "NxScene::checkOverlapCapsule", c, types, groups);
}

NxU32 SceneImpl::overlapSphereShapes(const NxSphere& s, NxShapesType types, NxU32 count, NxShape** shapes,
                                     NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) {
  return Shapes(*this, "NxScene::overlapSphereShapes", s, types, count, shapes, report, groups, accurate);
}
NxU32 SceneImpl::overlapAABBShapes(const NxBounds3& b, NxShapesType types, NxU32 count, NxShape** shapes,
                                   NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) {
  // Same early exit as in checkOverlapAABB: nothing is written to the array and the report is not
  // called.
  if (!FiniteBounds(b)) return 0;
  return Shapes(*this, "NxScene::overlapAABBShapes", b, types, count, shapes, report, groups, accurate);
}
NxU32 SceneImpl::overlapOBBShapes(const NxBox& b, NxShapesType types, NxU32 count, NxShape** shapes,
                                  NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) {
  return Shapes(*this, "NxScene::overlapOBBShapes", b, types, count, shapes, report, groups, accurate);
}
NxU32 SceneImpl::overlapCapsuleShapes(const NxCapsule& c, NxShapesType types, NxU32 count, NxShape** shapes,
                                      NxUserEntityReport<NxShape*>* report, NxU32 groups, bool accurate) {
  return Shapes(*this, "NxScene::overlapCapsuleShapes", c, types, count, shapes, report, groups, accurate);
}
} // namespace Platform::PhysX::Detail
