// The runtime's utility library: the sweeps and distances a character
// controller moves with, on plain geometry rather than scene shapes.
//
// Every sweep moves a capsule from where it is along the unit direction dir
// by at most `length`. On a hit it gives the distance travelled (0 when the
// capsule already touches or overlaps the obstacle), the impact point and
// the obstacle's normal there, turned against the motion.
#pragma once
#include "platform/physx/nx_mesh.h"
#include "platform/physx/nx_query.h"

namespace Platform::PhysX {
class NxUtilLib {
 public:
  // Against a list of triangles (either winding): the nearest hit. The
  // triangle cached_index (when within the list) is tried first; hit_index
  // names the one hit. up_direction (0 x, 1 y, 2 z) is the capsule's axis.
  virtual bool NxSweepCapsuleTriangles(NxU32 up_direction, NxU32 nb_tris, const NxTriangle* triangles,
                                       const NxCapsule& capsule, const NxVec3& dir, NxReal length, NxReal& distance,
                                       NxVec3& impact, NxVec3& normal, NxU32& hit_index,
                                       NxU32 cached_index = 0xFFFFFFFF) = 0;
  virtual bool NxSweepCapsuleBox(const NxCapsule& capsule, const NxBox& box, const NxVec3& dir, NxReal length,
                                 NxReal& distance, NxVec3& impact, NxVec3& normal) = 0;
  virtual bool NxSweepCapsuleSphere(const NxCapsule& capsule, const NxSphere& sphere, const NxVec3& dir,
                                    NxReal length, NxReal& distance, NxVec3& impact, NxVec3& normal) = 0;
  virtual bool NxSweepCapsuleCapsule(const NxCapsule& capsule, const NxCapsule& other, const NxVec3& dir,
                                     NxReal length, NxReal& distance, NxVec3& impact, NxVec3& normal) = 0;
  // Squared distance from a point to an oriented box (0 inside); params,
  // when given, receives the nearest box point in the box's own axes.
  virtual NxReal NxPointOBBSqrDist(const NxVec3& point, const NxBox& box, NxVec3* params = nullptr) = 0;

 protected:
  ~NxUtilLib() = default;
};
} // namespace Platform::PhysX
