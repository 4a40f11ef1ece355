// Scene queries, the shared part and rays: the filter, the runtime shape
// behind a Bullet hit, the start distance that sweeps check, the query
// shapes, and raycastClosestShape / raycastAllShapes on rayTest.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/query_impl.h"
#include "platform/physx/sdk_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Turns a caller's ray or query volume into Bullet terms and Bullet's hits back into runtime
// shapes. A QueryFilter is asked twice: object() about each broadphase candidate, then shape()
// about a hit once HitShape has named its shape. For rays, Segment checks and shortens the input,
// RayCollector gathers what rayTest reports, and Fill writes the parts the caller asked for. Both
// raycasts hold the scene's recursive mutex to the end, so a report that queries the scene again
// on the same thread does not deadlock.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

// Bullet's rays are segments: a longer one loses all precision.
constexpr NxReal LongestRay = 1e6f;
} // namespace

// --- shared ---------------------------------------------------------------------------------

bool QueryFilter::object(const btCollisionObject* o) const {
  const ActorImpl* a = ActorOf(o);
  if (!a || a->released || a == skip) return false;
  if (!(types & (a->body ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES))) return false;
  // Without a body the object can name its one shape, which is tested in full. Otherwise any
  // shared group bit lets the whole object through, and shape() sorts out the single hits later.
  const ShapeImpl* s = !a->body ? a->shapeOf(o, -1) : nullptr;
  return s ? shape(*s) : (a->groupBits & groups) != 0;
}

bool QueryFilter::shape(const ShapeImpl& s) const {
  // Bit number s.group of the mask decides: with groups 0x6, group 2 gives 6 >> 2 = 1 and passes,
  // group 3 gives 0 and fails. A group of 32 or more would make the shift undefined.
  if (!((groups >> s.group) & 1)) return false;
  return !(rays && (s.flags & NX_SF_DISABLE_RAYCASTING));
}

// Goes from the most exact clue to the least: the object's own shape, the compound's child, the
// mesh, then the actor's first shape. Null comes back only for an object without an actor or an
// actor without shapes. The face is set on every path, and is 0 unless a mesh triangle was hit.
ShapeImpl* HitShape(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info, NxU32& face) {
  face = 0;
  ActorImpl* a = ActorOf(o);
  if (!a || a->shapes.empty()) return nullptr;
  ShapeImpl* s = nullptr;
  if (o->getUserIndex() >= 0) {
    s = a->shapeOf(o, -1);
  } else if (info && info->m_shapePart == -1) {
    // For a compound's child Bullet reports part -1 and puts the child's index where a triangle's
    // would be.
    s = a->shapeOf(o, info->m_triangleIndex);
  } else if (info) {
    // A triangle of a mesh child: Bullet names the triangle, not the child.
    for (const auto& c : a->shapes)
      if (c->type == NX_SHAPE_MESH) {
        s = c.get();
        break;
      }
  }
  if (!s) s = a->shapes[0].get();
  if (s->type == NX_SHAPE_MESH && info && info->m_triangleIndex >= 0) face = NxU32(info->m_triangleIndex);
  return s;
}

NxReal SkinWidth(const SceneImpl& scene) {
  NxReal s = scene.sdk.getParameter(NX_SKIN_WIDTH);
  // A negative or NaN parameter counts as no skin.
  return s > 0 ? s : 0;
}

// Runs one contact test between the query at its start pose and the object that carries s, and
// keeps the smallest distance: contacts at 0.004 and -0.03 give -0.03, an overlap. With no object
// or no matching contact the result is BT_LARGE_FLOAT, which SweepShape takes as not started
// inside.
btScalar StartDistance(SceneImpl& scene, const btCollisionShape& query, const btTransform& pose, const ShapeImpl& s,
                       NxU32 face) {
  struct Deepest : btCollisionWorld::ContactResultCallback {
    const btCollisionShape* child = nullptr;
    bool                    mesh = false;
    int                     face = 0;
    btScalar                deepest = BT_LARGE_FLOAT;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // The probe is one of the two; the shape's side names the child.
      const btCollisionObjectWrapper* other = w0->getCollisionObject()->getUserPointer() ? w0 : w1;
      int index = other == w0 ? index0 : index1;
      // One object can carry several shapes or triangles, so contacts with the others must not
      // count toward this one's depth.
      if (mesh && index != face) return 0;
      if (!mesh && child && other->getCollisionShape() != child &&
          other->getCollisionObject()->getCollisionShape() != child)
        return 0;
      deepest = std::min(deepest, cp.getDistance());
      return 0;
    }
  } cb;
  cb.child = s.bt.get();
  cb.mesh = s.type == NX_SHAPE_MESH;
  cb.face = int(face);
  cb.m_closestDistanceThreshold = SkinWidth(scene) + btScalar(0.01);
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&query));
  probe.setWorldTransform(pose);
  const btCollisionObject* target = s.object ? s.object.get() : s.actor.body.get();
  if (!target) return BT_LARGE_FLOAT;
  scene.world->contactPairTest(&probe, const_cast<btCollisionObject*>(target), cb);
  return cb.deepest;
}

// The output is written only after the input has passed, so on false q stays as it was. Negative
// extents count by their size.
bool MakeQueryShape(const NxBox& box, QueryShape& q) {
  if (!Finite(box.center) || !Finite(box.extents) || !Finite(box.rot)) return false;
  btVector3 e(std::fabs(box.extents.x), std::fabs(box.extents.y), std::fabs(box.extents.z));
  auto b = std::make_unique<btBoxShape>(e);
  // Bullet keeps the margin inside a box's faces: the box stays exact, as
  // long as the margin fits.
  btScalar least = std::min(e.x(), std::min(e.y(), e.z()));
  b->setMargin(std::min(b->getMargin(), least));
  btMatrix3x3 rot = Bt(box.rot);
  q.pose = btTransform(rot, Bt(box.center));
  q.shape = std::move(b);
  return true;
}

bool MakeQueryShape(const NxCapsule& c, QueryShape& q) {
  if (!Finite(c.p0) || !Finite(c.p1) || !Finite(c.radius) || c.radius < 0) return false;
  btVector3 p0 = Bt(c.p0), p1 = Bt(c.p1), axis = p1 - p0;
  btScalar  len = axis.length();
  // So short a segment has no usable direction, and dividing by its length could divide by zero; a
  // sphere at the midpoint takes its place.
  if (len <= btScalar(1e-6)) {
    q.shape = std::make_unique<btSphereShape>(c.radius);
    q.pose = btTransform(btMatrix3x3::getIdentity(), (p0 + p1) / 2);
    return true;
  }
  // Bullet's capsule lies along its Y axis: turn Y onto the segment.
  btVector3    y(0, 1, 0), dir = axis / len;
  btQuaternion turn;
  btScalar     d = y.dot(dir);
  // Near +Y and -Y the cross product almost vanishes and cannot be normalised, so both get a fixed
  // turn. For a segment from (0,0,0) to (2,0,0), d is 0 and the cross product is (0,0,-1): a
  // quarter turn about it takes Y onto X, and the capsule is centred at (1,0,0).
  if (d > btScalar(0.999999)) turn = btQuaternion::getIdentity();
  else if (d < btScalar(-0.999999)) turn = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
  else turn = btQuaternion(y.cross(dir).normalized(), btAcos(d));
  // Bullet's capsule height is the distance between the cap centres, so the segment's length goes
  // in without the radius.
  q.shape = std::make_unique<btCapsuleShape>(c.radius, len);
  q.pose = btTransform(turn, (p0 + p1) / 2);
  return true;
}

bool MakeQueryShape(const NxSphere& s, QueryShape& q) {
  if (!Finite(s.center) || !Finite(s.radius) || s.radius < 0) return false;
  q.shape = std::make_unique<btSphereShape>(s.radius);
  q.pose = btTransform(btMatrix3x3::getIdentity(), Bt(s.center));
  return true;
}

bool MakeQueryShape(const NxBounds3& b, QueryShape& q) {
  NxBox box;
  // Bounds from (0,0,0) to (4,2,2) give centre (2,1,1) and half extents (2,1,1).
  box.center = NxVec3((b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2);
  box.extents = NxVec3((b.max.x - b.min.x) / 2, (b.max.y - b.min.y) / 2, (b.max.z - b.min.z) / 2);
  return MakeQueryShape(box, q);
}

// --- rays -----------------------------------------------------------------------------------

namespace {
struct RayHit {
  btScalar   fraction;
  ShapeImpl* shape;
  NxU32      face;
  btVector3  normal;
};

// Every hit Bullet finds, or only the nearest, of the shapes the filter takes.
struct RayCollector final : btCollisionWorld::RayResultCallback {
  // Held by reference: the filter must outlive the collector.
  const QueryFilter&  filter;
  bool                all;
  std::vector<RayHit> hits;
  explicit RayCollector(const QueryFilter& f, bool every) : filter(f), all(every) {}

  // Replaces Bullet's own check of collision groups and masks, so the filter alone decides.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    NxU32      face;
    ShapeImpl* s = HitShape(r.m_collisionObject, r.m_localShapeInfo, face);
    if (!s || !filter.shape(*s)) return m_closestHitFraction; // the ray goes on unchanged
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    RayHit h{r.m_hitFraction, s, face, n};
    if (all) {
      hits.push_back(h);
      return m_closestHitFraction;
    }
    // In closest mode the returned fraction shortens the ray: after a hit at 0.6 Bullet looks only
    // before 0.6, so a later hit is nearer and replaces this one. The branch above leaves the
    // fraction at 1 to keep the whole ray open.
    hits.assign(1, h);
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

constexpr NxU32 RayParts = NX_RAYCAST_SHAPE | NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL | NX_RAYCAST_FACE_INDEX |
                           NX_RAYCAST_DISTANCE | NX_RAYCAST_UV | NX_RAYCAST_FACE_NORMAL | NX_RAYCAST_MATERIAL;

void Fill(NxRaycastHit& out, const RayHit& h, const btVector3& from, const btVector3& to, NxReal length,
          NxU32 hint) {
  out = NxRaycastHit();
  out.shape = h.shape;
  out.flags = hint & RayParts;
  if (hint & NX_RAYCAST_IMPACT) out.worldImpact = Nx(from.lerp(to, h.fraction));
  if (hint & (NX_RAYCAST_NORMAL | NX_RAYCAST_FACE_NORMAL)) out.worldNormal = Nx(h.normal);
  if (hint & NX_RAYCAST_FACE_INDEX) out.faceID = out.internalFaceID = h.face;
  // A length of 40 and a fraction of 0.25 give 10. Segment does not normalise dir, so this is a
  // world distance when dir has unit length.
  if (hint & NX_RAYCAST_DISTANCE) out.distance = h.fraction * length;
  if (hint & NX_RAYCAST_MATERIAL) out.materialIndex = h.shape->material;
}

// The ray as a Bullet segment; false when it is not finite or has no direction.
bool Segment(const NxRay& ray, NxReal max_dist, btVector3& from, btVector3& to, NxReal& length) {
  // The negated comparison also refuses a NaN distance. An infinite one passes and is cut to
  // LongestRay below.
  if (!Finite(ray.orig) || !Finite(ray.dir) || !(max_dist >= 0)) return false;
  btVector3 dir = Bt(ray.dir);
  if (dir.length2() == 0) return false;
  length = std::min(max_dist, LongestRay);
  from = Bt(ray.orig);
  to = from + dir * length;
  return true;
}

std::string RayText(const NxRay& ray, NxU32 groups, NxReal max_dist, NxU32 hint) {
  return Text(ray.orig) + "|" + Text(ray.dir) + "|" + Hex(groups) + "|" + Text(max_dist) + "|" + std::to_string(hint);
}
} // namespace

NxShape* SceneImpl::raycastClosestShape(const NxRay& ray, NxShapesType types, NxRaycastHit& hit, NxU32 groups,
                                        NxReal max_dist, NxU32 hint_flags, const NxActor* skip) {
  SceneLock l(mutex);
  if (FrameLogging())
    NoteFrame("NxScene::raycastClosestShape",
              RayText(ray, groups, max_dist, hint_flags) +
                  (skip ? "|skip " + std::to_string(static_cast<const ActorImpl*>(skip)->id) : std::string()));
  btVector3 from, to;
  NxReal    length;
  // Whenever null is returned, here or after the test, hit keeps the caller's old content.
  if (!Segment(ray, max_dist, from, to, length)) return nullptr;
  QueryFilter f;
  f.types = types;
  f.groups = groups;
  f.rays = true;
  f.skip = static_cast<const ActorImpl*>(skip);
  RayCollector c(f, false);
  world->rayTest(from, to, c);
  if (c.hits.empty()) return nullptr;
  Fill(hit, c.hits[0], from, to, length, hint_flags);
  return c.hits[0].shape;
}

NxU32 SceneImpl::raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType types, NxU32 groups,
                                  NxReal max_dist, NxU32 hint_flags) {
  SceneLock l(mutex);
  if (FrameLogging()) NoteFrame("NxScene::raycastAllShapes", RayText(ray, groups, max_dist, hint_flags));
  btVector3 from, to;
  NxReal    length;
  if (!Segment(ray, max_dist, from, to, length)) return 0;
  QueryFilter f;
  f.types = types;
  f.groups = groups;
  f.rays = true;
  RayCollector c(f, true);
  world->rayTest(from, to, c);
  // Each shape once, where the ray first meets it (a plane or mesh may
  // give one hit per triangle).
  std::stable_sort(c.hits.begin(), c.hits.end(),
                   [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
  std::vector<const ShapeImpl*> seen;
  NxU32 told = 0;
  // Hits on A at 0.2, B at 0.3 and A at 0.5 are told as A then B, and the result is 2. The shape
  // whose onHit returns false is counted too.
  for (const RayHit& h : c.hits) {
    if (std::find(seen.begin(), seen.end(), h.shape) != seen.end()) continue;
    seen.push_back(h.shape);
    NxRaycastHit out;
    Fill(out, h, from, to, length, hint_flags);
    told++;
    if (!report.onHit(out)) break;
  }
  return told;
}
} // namespace Platform::PhysX::Detail
