// Scene sweeps: linearOBBSweep, linearCapsuleSweep and NxActor::linearSweep
// on convexSweepTest. Bullet's cast meets a shape it starts in or touches
// at t = 0 when the motion goes into it; the runtime meets only the touched
// ones, so hits at t = 0 are checked against the depth at the start.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/query_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Sweeps a convex shape along a straight motion without turning it, and hands the hits to an array
// or a report. SweepCollector gathers the raw hits, SweepShape drops those it started too deep in
// and keeps the earliest for each shape, and DeliverSweep applies the caller's flags and limits.
// The scene's two sweeps build a temporary shape first, while an actor sweeps its own convex
// shapes one by one into a shared list. The public calls hold the scene's mutex throughout.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

// Hits are handed to a report this many at a time.
constexpr NxU32 SweepBatch = 32;

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  struct Raw {
    btScalar   t;
    ShapeImpl* shape;
    NxU32      face;
    btVector3  point, normal;
  };
  const QueryFilter&   filter;
  const btConvexShape* eroded = nullptr; // the swept shape less the skin, at pose
  btTransform          pose;
  std::vector<Raw>     raw;
  explicit SweepCollector(const QueryFilter& f) : filter(f) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.object(o)) return false;
    // An object of one convex shape that the eroded shape overlaps is one
    // the sweep starts in deeper than the skin: never met. GJK alone tells,
    // sparing the penetration depth Bullet's cast would work out.
    if (eroded && o->getUserIndex() >= 0 && o->getCollisionShape()->isConvex()) {
      // Only a definite overlap rejects the object. If GJK fails, the object stays a candidate,
      // and SweepShape still checks a hit at the start through StartDistance.
      btGjkEpaSolver2::sResults r;
      if (!btGjkEpaSolver2::Distance(eroded, pose, static_cast<const btConvexShape*>(o->getCollisionShape()),
                                     o->getWorldTransform(), btVector3(0, 1, 0), r) &&
          r.status == btGjkEpaSolver2::sResults::Penetrating)
        return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    NxU32      face;
    ShapeImpl* s = HitShape(r.m_hitCollisionObject, r.m_localShapeInfo, face);
    if (!s || !filter.shape(*s)) return m_closestHitFraction;
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    // Bullet gives a sweep's hit point in world space.
    raw.push_back({r.m_hitFraction, s, face, r.m_hitPointLocal, n});
    return m_closestHitFraction; // stays 1: every hit comes
  }
};

// The shape less the skin all round, for the kinds where that is exact.
std::unique_ptr<btConvexShape> Eroded(const btConvexShape& s, btScalar skin) {
  switch (s.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar r = static_cast<const btSphereShape&>(s).getRadius() - skin;
      return r > 0 ? std::make_unique<btSphereShape>(r) : nullptr;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(s);
      btScalar    r = c.getRadius() - skin;
      if (c.getUpAxis() != 1 || r <= 0) return nullptr;
      // Only the radius shrinks: the segment between the cap centres keeps its length, which moves
      // the whole surface inward by the skin.
      return std::make_unique<btCapsuleShape>(r, 2 * c.getHalfHeight());
    }
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 e = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin() - btVector3(skin, skin, skin);
      btScalar  least = e[e.minAxis()];
      if (least <= 0) return nullptr;
      auto b = std::make_unique<btBoxShape>(e);
      b->setMargin(std::min(b->getMargin(), least));
      return b;
    }
    default: return nullptr;
  }
}

std::string SweepText(const NxVec3& motion, NxU32 flags, NxU32 count, NxU32 groups) {
  return Text(motion) + "|" + std::to_string(flags) + "|" + std::to_string(count) + "|" + Hex(groups);
}
} // namespace

// A result of 0 makes SweepShape return at once, so an asynchronous sweep, or one that asks for
// neither statics nor dynamics, finds nothing.
NxU32 SweepTypes(NxU32 flags) {
  if (flags & NX_SF_ASYNC) return 0;
  return (flags & NX_SF_STATICS ? NxU32(NX_STATIC_SHAPES) : 0u) | (flags & NX_SF_DYNAMICS ? NxU32(NX_DYNAMIC_SHAPES) : 0u);
}

// Appends to hits and leaves what earlier calls put there. The map is new for each call, so two
// swept shapes of one actor that meet the same target give two entries, each with its own
// sweepShape.
void SweepShape(SceneImpl& scene, const btConvexShape& shape, const btTransform& pose, const NxVec3& motion,
                const QueryFilter& filter, NxShape* own, void* user_data, std::vector<NxSweepQueryHit>& hits) {
  if (!Finite(motion) || filter.types == 0) return;
  btTransform to = pose;
  to.setOrigin(pose.getOrigin() + Bt(motion));
  btScalar       skin = SkinWidth(scene);
  SweepCollector c(filter);
  // Owns the shrunken shape while the collector holds a bare pointer to it, so it has to live
  // until the sweep is done.
  std::unique_ptr<btConvexShape> eroded = Eroded(shape, skin);
  c.eroded = eroded.get();
  c.pose = pose;
  scene.world->convexSweepTest(&shape, pose, to, c, 0);
  // Indices are kept because push_back may move the elements and leave pointers dangling.
  std::map<const ShapeImpl*, size_t> earliest; // index into hits
  for (const SweepCollector::Raw& r : c.raw) {
    if (!(r.t <= 1)) continue;
    // With a skin of 0.025, a start distance of -0.03 drops the hit, while -0.01 keeps it at t =
    // 0. The contact test runs only for hits at the start.
    if (r.t <= 0 && StartDistance(scene, shape, pose, *r.shape, r.face) < -skin) continue; // started inside it
    NxSweepQueryHit h;
    h.t = r.t > 0 ? r.t : 0;
    h.hitShape = r.shape;
    h.sweepShape = own;
    h.userData = user_data;
    h.faceID = h.internalFaceID = r.face;
    h.point = Nx(r.point);
    h.normal = Nx(r.normal);
    auto it = earliest.find(r.shape);
    if (it == earliest.end()) {
      earliest[r.shape] = hits.size();
      hits.push_back(h);
    } else if (h.t < hits[it->second].t) {
      hits[it->second] = h;
    }
  }
}

// Without NX_SF_ALL_HITS only the nearest hit is given, into hits[0], and the report is not
// called. With it, a report takes precedence over the array. The result is the number of hits
// handed over.
NxU32 DeliverSweep(std::vector<NxSweepQueryHit>& found, NxU32 flags, NxU32 count, NxSweepQueryHit* hits,
                   NxUserEntityReport<NxSweepQueryHit>* report) {
  if (found.empty()) return 0;
  if (!(flags & NX_SF_ALL_HITS)) {
    if (!hits || !count) return 0;
    hits[0] = *std::min_element(found.begin(), found.end(),
                                [](const NxSweepQueryHit& a, const NxSweepQueryHit& b) { return a.t < b.t; });
    return 1;
  }
  if (!report) {
    // The array gets the first hits in the order they were found, not by time; a null array gets
    // none.
    NxU32 n = hits ? std::min(count, NxU32(found.size())) : 0;
    std::copy(found.begin(), found.begin() + n, hits);
    return n;
  }
  NxU32 told = 0;
  // Seventy hits go out as 32, 32 and 6. A batch whose onEvent returns false is still counted, and
  // ends the delivery.
  for (size_t i = 0; i < found.size(); i += SweepBatch) {
    NxU32 n = NxU32(std::min(found.size() - i, size_t(SweepBatch)));
    told += n;
    if (!report->onEvent(n, &found[i])) break;
  }
  return told;
}

namespace {
// A scene's sweep of a query shape made from `shape` (none made: no hits).
template <typename S>
NxU32 SweepQueryShape(SceneImpl& scene, const S& shape, const NxVec3& motion, NxU32 flags, void* user_data, NxU32 count,
                      NxSweepQueryHit* hits, NxUserEntityReport<NxSweepQueryHit>* report, NxU32 groups) {
  // Owns the temporary shape, so it must stay alive until SweepShape returns.
  QueryShape q;
  if (!MakeQueryShape(shape, q)) return 0;
  QueryFilter f;
  f.types = SweepTypes(flags);
  f.groups = groups;
  std::vector<NxSweepQueryHit> found;
  SweepShape(scene, *q.shape, q.pose, motion, f, nullptr, user_data, found);
  return DeliverSweep(found, flags, count, hits, report);
}
} // namespace

NxU32 SceneImpl::linearOBBSweep(const NxBox& box, const NxVec3& motion, NxU32 flags, void* user_data, NxU32 count,
                                NxSweepQueryHit* hits, NxUserEntityReport<NxSweepQueryHit>* report, NxU32 groups) {
  SceneLock l(mutex);
  // The text is built only while frames are logged, which spares the string work on an ordinary
  // sweep.
  if (FrameLogging())
    NoteFrame("NxScene::linearOBBSweep",
              Text(box.center) + "|" + Text(box.extents) + "|" + SweepText(motion, flags, count, groups));
  return SweepQueryShape(*this, box, motion, flags, user_data, count, hits, report, groups);
}

NxU32 SceneImpl::linearCapsuleSweep(const NxCapsule& capsule, const NxVec3& motion, NxU32 flags, void* user_data,
                                    NxU32 count, NxSweepQueryHit* hits, NxUserEntityReport<NxSweepQueryHit>* report,
                                    NxU32 groups) {
  SceneLock l(mutex);
  if (FrameLogging())
    NoteFrame("NxScene::linearCapsuleSweep", Text(capsule.p0) + "|" + Text(capsule.p1) + "|" + Text(capsule.radius) +
                                                 "|" + SweepText(motion, flags, count, groups));
  return SweepQueryShape(*this, capsule, motion, flags, user_data, count, hits, report, groups);
}

NxU32 ActorImpl::linearSweep(const NxVec3& motion, NxU32 flags, void* user_data, NxU32 count, NxSweepQueryHit* hits,
                             NxUserEntityReport<NxSweepQueryHit>* report) {
  SceneLock l(scene.mutex);
  if (FrameLogging()) NoteFrame("NxActor::linearSweep", std::to_string(id) + "|" + SweepText(motion, flags, count, 0));
  QueryFilter f;
  f.types = SweepTypes(flags);
  // The actor's own shapes lie at the start of the sweep and would otherwise be met.
  f.skip = this;
  std::vector<NxSweepQueryHit> found;
  for (const auto& s : shapes)
    if (s->bt && s->bt->isConvex())
      SweepShape(scene, *static_cast<const btConvexShape*>(s->bt.get()), s->world(), motion, f, s.get(), user_data,
                 found);
  // Delivered once for all shapes, so the nearest hit and the limit of count apply to the actor as
  // a whole.
  return DeliverSweep(found, flags, count, hits, report);
}
} // namespace Platform::PhysX::Detail
