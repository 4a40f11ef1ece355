// Inside the stand-in: what the scene's ray, sweep and overlap queries
// share. Each query runs on Bullet's own world queries (rayTest,
// convexSweepTest, contactTest) with callbacks that find the runtime shape
// behind each Bullet hit and filter it by group, actor kind and flags.
#pragma once
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physx/nx_query.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
// Which shapes a query takes.
struct QueryFilter {
  NxU32 types = NX_ALL_SHAPES; // NxShapesType bits
  NxU32 groups = 0xFFFFFFFF;
  bool  rays = false;                  // shapes without ray tests are left out
  const ActorImpl* skip = nullptr;     // left out: the actor of its own sweep, or a ray's skip

  // Whether some shape of the object may take part (before the exact test).
  bool object(const btCollisionObject* o) const;
  bool shape(const ShapeImpl& s) const;
};

// The runtime shape behind a Bullet hit on object o: a static shape's own
// object, or the child of a body named by the local shape info (part -1:
// the child index in the triangle index), or else the body's only shape or
// its first triangle mesh. face: the triangle of a mesh, else 0.
ShapeImpl* HitShape(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info, NxU32& face);

// The shape's deepest contact with the query shape at pose (negative:
// penetration), or a large value when they are apart; for a triangle mesh
// only the triangle face counts.
btScalar StartDistance(SceneImpl& scene, const btCollisionShape& query, const btTransform& pose, const ShapeImpl& s,
                       NxU32 face);

// The runtime's skin width, which sweeps allow as touching.
NxReal SkinWidth(const SceneImpl& scene);

// A convex Bullet shape for a sweep or overlap: a box, a capsule along its
// segment (a sphere when the segment has no length), a sphere.
struct QueryShape {
  std::unique_ptr<btConvexShape> shape;
  btTransform                    pose;
};
bool MakeQueryShape(const NxBox& box, QueryShape& q);
bool MakeQueryShape(const NxCapsule& capsule, QueryShape& q);
bool MakeQueryShape(const NxSphere& sphere, QueryShape& q);
bool MakeQueryShape(const NxBounds3& bounds, QueryShape& q);

// Sweeps one convex shape from pose along motion and gathers, per hit
// shape, the earliest hit with t ≤ 1 (a shape penetrated at the start is
// not met). own: the actor's shape swept, for the hits' sweepShape.
void SweepShape(SceneImpl& scene, const btConvexShape& shape, const btTransform& pose, const NxVec3& motion,
                const QueryFilter& filter, NxShape* own, void* user_data, std::vector<NxSweepQueryHit>& hits);
// Hands the hits over: the nearest into hits[0] (count ≥ 1) without
// NX_SF_ALL_HITS, else all to the report in batches. Returns the count.
NxU32 DeliverSweep(std::vector<NxSweepQueryHit>& found, NxU32 flags, NxU32 count, NxSweepQueryHit* hits,
                   NxUserEntityReport<NxSweepQueryHit>* report);
// Shape kinds of a sweep's flags.
NxU32 SweepTypes(NxU32 flags);
} // namespace Platform::PhysX::Detail
