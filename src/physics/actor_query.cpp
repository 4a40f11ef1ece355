// An actor's own queries: its shapes swept along a motion, and the other
// actors that its spheres, boxes and capsules overlap; and whether the
// actor of a query hit is ignored by this one.
#include <algorithm>
#include <vector>

#include "base/crit_sect.h"
#include "physics/actor.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/query_shapes.h"
#include "physics/sweep_report.h"
#include "platform/physx/nx_scene.h"

namespace MV {
namespace NX = Platform::PhysX;

Bool Actor::ignored(const PhysHit& hit) const {
  if (!actor || !hit.actor) return false;
  CritSectLock cs(Physics.lock);
  return PhysX.scene && (PhysX.scene->getActorPairFlags(*actor, *hit.actor) & NX::NX_IGNORE_PAIR);
}

Bool Actor::sweep(const Vec& move, PhysHit* hit) const {
  if (!actor || !QueryFinite(move)) return false;
  NX::NxSweepQueryHit h;
  NX::NxU32 n = actor->linearSweep(NxVec3FromVec(move), NX::NX_SF_STATICS | NX::NX_SF_DYNAMICS, null, 1, &h, null);
  if (!n || !(h.t <= 1)) return false;
  if (hit) hit->setSweep(h, move.length());
  return true;
}

namespace {
// The overlapping shapes of one of the actor's shapes, in world space, to
// the report: spheres, boxes and capsules only. False for other kinds.
Bool OverlapOf(NX::NxShape& s, UInt groups, NX::NxUserEntityReport<NX::NxShape*>& report) {
  NX::NxScene& scene = *PhysX.scene;
  NX::NxMat34  pose = s.getGlobalPose();
  switch (s.getType()) {
    case NX::NX_SHAPE_SPHERE:
      scene.overlapSphereShapes(NX::NxSphere(pose.t, s.getRadius()), NX::NX_ALL_SHAPES, 0, null, &report, groups, true);
      return true;
    case NX::NX_SHAPE_BOX: {
      NX::NxBox b;
      b.center = pose.t;
      b.extents = s.getDimensions();
      b.rot = pose.M;
      scene.overlapOBBShapes(b, NX::NX_ALL_SHAPES, 0, null, &report, groups, true);
      return true;
    }
    case NX::NX_SHAPE_CAPSULE: {
      NX::NxCapsule c;
      NX::NxVec3    up = pose.M.column(1);
      NX::NxReal    h = s.getHeight() / 2;
      c.p0 = NX::NxVec3(pose.t.x - up.x * h, pose.t.y - up.y * h, pose.t.z - up.z * h);
      c.p1 = NX::NxVec3(pose.t.x + up.x * h, pose.t.y + up.y * h, pose.t.z + up.z * h);
      c.radius = s.getRadius();
      scene.overlapCapsuleShapes(c, NX::NX_ALL_SHAPES, 0, null, &report, groups, true);
      return true;
    }
    default: return false;
  }
}

template <typename F> void EachShapeLastFirst(NX::NxActor& a, F f) {
  NX::NxShape* const* s = a.getShapes();
  for (Int i = Int(a.getNbShapes()) - 1; i >= 0; i--)
    if (!f(*s[i])) return;
}
} // namespace

void Actor::sweep(const Vec& move, PhysHitCallback& callback) const {
  if (!actor || !QueryFinite(move)) return;
  CritSectLock cs(Physics.lock); // before the runtime's, which the callback runs under
  SweepReport report(callback, move.length());
  actor->linearSweep(NxVec3FromVec(move), NX::NX_SF_STATICS | NX::NX_SF_DYNAMICS | NX::NX_SF_ALL_HITS, null, 0, null,
                     &report);
}

Bool Actor::cuts(UInt groups) const {
  if (!actor || !PhysX.scene) return false;
  // Stops at the first shape of another actor.
  struct Other final : NX::NxUserEntityReport<NX::NxShape*> {
    NX::NxActor* self;
    Bool         found = false;
    bool onEvent(NX::NxU32 count, NX::NxShape** shapes) override {
      for (NX::NxU32 i = 0; i < count; i++)
        if (&shapes[i]->getActor() != self) {
          found = true;
          return false;
        }
      return true;
    }
  } report;
  report.self = actor;
  EachShapeLastFirst(*actor, [&](NX::NxShape& s) {
    OverlapOf(s, groups, report);
    return !report.found;
  });
  return report.found;
}

void Actor::cuts(PhysCutsCallback& callback, UInt groups) const {
  CritSectLock cs(Physics.lock); // before the runtime's, which the callback runs under
  if (!actor || !PhysX.scene) return;
  // Each other actor once over all the shapes' queries.
  struct Each final : NX::NxUserEntityReport<NX::NxShape*> {
    NX::NxActor*              self;
    PhysCutsCallback*         callback;
    std::vector<NX::NxActor*> told;
    bool onEvent(NX::NxU32 count, NX::NxShape** shapes) override {
      for (NX::NxU32 i = 0; i < count; i++) {
        NX::NxActor* a = &shapes[i]->getActor();
        if (a == self || std::find(told.begin(), told.end(), a) != told.end()) continue;
        told.push_back(a);
        if (!callback->hit(a->getGroup(), a->userData, static_cast<Game::Obj*>(a->getOwner()))) return false;
      }
      return true;
    }
  } report;
  report.self = actor;
  report.callback = &callback;
  EachShapeLastFirst(*actor, [&](NX::NxShape& s) {
    OverlapOf(s, groups, report);
    return true;
  });
}
} // namespace MV
