// The utility library's capsule sweeps and box distance. A sweep advances
// the capsule conservatively: Bullet's GJK gives the distance between the
// capsule's segment and the obstacle and the direction between their
// nearest points; the capsule may move by that gap over the closing speed
// along the direction without passing through, so it moves that far and
// asks again until the gap is within the tolerance or the motion ends.
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physx/bt_convert.h"
#include "platform/physx/util_impl.h"

namespace Platform::PhysX::Detail {
namespace {
constexpr btScalar UtilTouchGap = 1e-5f;   // nearer than this is touching
constexpr btScalar UtilMinClosing = 1e-6f; // slower closing never meets
constexpr int      UtilMaxAdvances = 48;

// The capsule as a segment shape (Bullet's capsule without its margin is
// its segment) at its pose, or a point when the segment has no length.
struct UtilSegment {
  btCapsuleShape capsule{0, 0};
  btSphereShape  point{0};
  const btConvexShape* shape = nullptr;
  btTransform          pose;
  btScalar             radius = 0;

  explicit UtilSegment(const NxCapsule& c) : radius(c.radius) {
    btVector3 a = Bt(c.p0), b = Bt(c.p1), axis = b - a;
    btScalar  len = axis.length();
    pose.setIdentity();
    pose.setOrigin((a + b) * 0.5f);
    if (!(len > 1e-7f)) {
      shape = &point;
      return;
    }
    capsule = btCapsuleShape(0, len);
    axis /= len;
    // A basis whose y axis runs along the segment.
    btVector3 x = std::fabs(axis.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 0, 1);
    btVector3 z = x.cross(axis).normalized();
    x = axis.cross(z);
    pose.setBasis(btMatrix3x3(x.x(), axis.x(), z.x(), x.y(), axis.y(), z.y(), x.z(), axis.z(), z.z()));
    shape = &capsule;
  }
};

struct UtilHit {
  btScalar  distance;
  btVector3 impact, normal;
};

// The sweep of the segment (inflated by its radius) against `other`
// inflated by `other_radius`. Overlapping at the start is a hit at 0 whose
// normal is `inside_normal`.
bool UtilSweep(const UtilSegment& seg, const btConvexShape& other, const btTransform& other_pose,
               btScalar other_radius, const btVector3& dir, btScalar length, const btVector3& inside_normal,
               UtilHit& hit) {
  btScalar    t = 0;
  btTransform pose = seg.pose;
  btVector3   guess = dir;
  for (int i = 0; i < UtilMaxAdvances; i++) {
    pose.setOrigin(seg.pose.getOrigin() + dir * t);
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(seg.shape, pose, &other, other_pose, guess, r)) {
      if (r.status != btGjkEpaSolver2::sResults::Penetrating) return false;
      hit = {t, pose.getOrigin(), inside_normal};
      return true;
    }
    btScalar gap = r.distance - seg.radius - other_radius;
    btVector3 n = r.normal; // from the obstacle to the capsule
    if (r.distance <= 1e-7f) n = inside_normal;
    if (gap <= UtilTouchGap) {
      hit = {t, r.witnesses[1] + n * other_radius, n};
      return true;
    }
    btScalar closing = -n.dot(dir);
    if (closing <= UtilMinClosing) return false;
    t += gap / closing;
    if (t > length) return false;
    guess = -n;
  }
  return false;
}

// The normal for a start inside the obstacle: against the motion.
btVector3 UtilAgainst(const btVector3& n, const btVector3& dir) { return n.dot(dir) > 0 ? -n : n; }

class UtilImpl final : public NxUtilLib {
 public:
  bool NxSweepCapsuleTriangles(NxU32, NxU32 nb_tris, const NxTriangle* tris, const NxCapsule& capsule,
                               const NxVec3& dir, NxReal length, NxReal& distance, NxVec3& impact, NxVec3& normal,
                               NxU32& hit_index, NxU32 cached_index) override {
    if (!tris || !nb_tris || !Finite(dir) || !Finite(length) || length < 0) return false;
    UtilSegment seg(capsule);
    btVector3   d = Bt(dir);
    // Triangles off the box the capsule sweeps through are not looked at.
    btVector3 lo = Bt(capsule.p0), hi = lo;
    lo.setMin(Bt(capsule.p1));
    hi.setMax(Bt(capsule.p1));
    btVector3 r(capsule.radius, capsule.radius, capsule.radius);
    lo -= r;
    hi += r;
    btVector3 slo = lo, shi = hi;
    slo.setMin(lo + d * length);
    shi.setMax(hi + d * length);
    bool     found = false;
    btScalar best = length;
    UtilHit  h;
    auto     test = [&](NxU32 i) {
      btVector3 a = Bt(tris[i].verts[0]), b = Bt(tris[i].verts[1]), c = Bt(tris[i].verts[2]);
      btVector3 tlo = a, thi = a;
      tlo.setMin(b), tlo.setMin(c), thi.setMax(b), thi.setMax(c);
      if (tlo.x() > shi.x() || tlo.y() > shi.y() || tlo.z() > shi.z() || thi.x() < slo.x() || thi.y() < slo.y() ||
          thi.z() < slo.z())
        return;
      btVector3 face = (b - a).cross(c - a);
      if (!(face.length2() > 1e-14f)) return;
      btTriangleShape tri(a, b, c);
      tri.setMargin(0);
      if (!UtilSweep(seg, tri, btTransform::getIdentity(), 0, d, best, UtilAgainst(face.normalized(), d), h)) return;
      if (found && !(h.distance < best)) return;
      found = true;
      best = h.distance;
      distance = h.distance;
      impact = Nx(h.impact);
      normal = Nx(h.normal);
      hit_index = i;
    };
    if (cached_index < nb_tris) test(cached_index);
    for (NxU32 i = 0; i < nb_tris; i++)
      if (i != cached_index) test(i);
    return found;
  }

  bool NxSweepCapsuleBox(const NxCapsule& capsule, const NxBox& box, const NxVec3& dir, NxReal length,
                         NxReal& distance, NxVec3& impact, NxVec3& normal) override {
    btBoxShape b(Bt(box.extents));
    b.setMargin(0);
    return Primitive(capsule, b, btTransform(Bt(box.rot), Bt(box.center)), 0, dir, length, distance, impact, normal);
  }
  bool NxSweepCapsuleSphere(const NxCapsule& capsule, const NxSphere& sphere, const NxVec3& dir, NxReal length,
                            NxReal& distance, NxVec3& impact, NxVec3& normal) override {
    btSphereShape s(0);
    btTransform   pose(btMatrix3x3::getIdentity(), Bt(sphere.center));
    return Primitive(capsule, s, pose, sphere.radius, dir, length, distance, impact, normal);
  }
  bool NxSweepCapsuleCapsule(const NxCapsule& capsule, const NxCapsule& other, const NxVec3& dir, NxReal length,
                             NxReal& distance, NxVec3& impact, NxVec3& normal) override {
    UtilSegment o(other);
    return Primitive(capsule, *o.shape, o.pose, other.radius, dir, length, distance, impact, normal);
  }

  NxReal NxPointOBBSqrDist(const NxVec3& point, const NxBox& box, NxVec3* params) override {
    btMatrix3x3 rot = Bt(box.rot);
    btVector3   local = rot.transpose() * (Bt(point) - Bt(box.center));
    btVector3   e = Bt(box.extents), near = local;
    for (int a = 0; a < 3; a++) near[a] = btMax(-e[a], btMin(e[a], local[a]));
    if (params) *params = Nx(near);
    return (local - near).length2();
  }

 private:
  static bool Primitive(const NxCapsule& capsule, const btConvexShape& other, const btTransform& pose,
                        btScalar other_radius, const NxVec3& dir, NxReal length, NxReal& distance, NxVec3& impact,
                        NxVec3& normal) {
    if (!Finite(dir) || !Finite(length) || length < 0) return false;
    UtilSegment seg(capsule);
    UtilHit     h;
    if (!UtilSweep(seg, other, pose, other_radius, Bt(dir), length, -Bt(dir), h)) return false;
    distance = h.distance;
    impact = Nx(h.impact);
    normal = Nx(h.normal);
    return true;
  }
};

UtilImpl TheUtil;
} // namespace

NxUtilLib& UtilLib() { return TheUtil; }
} // namespace Platform::PhysX::Detail
