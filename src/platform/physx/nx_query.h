// What the physics runtime's scene queries take and give: rays, the
// shapes swept and overlapped, the hits, and the reports through which the
// scene hands over what it found.
#pragma once
#include "platform/physx/nx_shape.h"

namespace Platform::PhysX {
// Which actors' shapes a query looks at: static ones (no body), dynamic
// ones (a body, kinematic included), or both.
enum NxShapesType : NxU32 {
  NX_STATIC_SHAPES  = 1 << 0,
  NX_DYNAMIC_SHAPES = 1 << 1,
  NX_ALL_SHAPES     = NX_STATIC_SHAPES | NX_DYNAMIC_SHAPES,
};

// The parts of a ray hit the caller asks for (hint flags); the shape is
// always given.
enum NxRaycastBit : NxU32 {
  NX_RAYCAST_SHAPE       = 1 << 0,
  NX_RAYCAST_IMPACT      = 1 << 1,
  NX_RAYCAST_NORMAL      = 1 << 2,
  NX_RAYCAST_FACE_INDEX  = 1 << 3,
  NX_RAYCAST_DISTANCE    = 1 << 4,
  NX_RAYCAST_UV          = 1 << 5,
  NX_RAYCAST_FACE_NORMAL = 1 << 6,
  NX_RAYCAST_MATERIAL    = 1 << 7,
};

// Sweep flags: which shapes a sweep looks at, and whether it wants every
// hit or the nearest.
enum NxSweepFlags : NxU32 {
  NX_SF_STATICS  = 1 << 0,
  NX_SF_DYNAMICS = 1 << 1,
  NX_SF_ASYNC    = 1 << 2, // not offered: such a sweep finds nothing
  NX_SF_ALL_HITS = 1 << 3,
};

// origin + t × dir for t ≥ 0; dir is expected to be a unit vector.
struct NxRay {
  NxVec3 orig, dir;
  NxRay() = default;
  NxRay(const NxVec3& o, const NxVec3& d) : orig(o), dir(d) {}
};

struct NxSegment {
  NxVec3 p0, p1;
};

struct NxSphere {
  NxVec3 center;
  NxReal radius = 0;
  NxSphere() = default;
  NxSphere(const NxVec3& c, NxReal r) : center(c), radius(r) {}
};

// An oriented box: centre, half extents along the axes of rot (its columns).
struct NxBox {
  NxVec3  center, extents;
  NxMat33 rot;
};

// The points within radius of a segment.
struct NxCapsule : NxSegment {
  NxReal radius = 0;
};

// One shape a ray meets. Only the parts asked for by the hint flags are
// filled (flags tells which); the rest stay 0.
struct NxRaycastHit {
  NxShape*        shape = nullptr;
  NxVec3          worldImpact;
  NxVec3          worldNormal;   // the face normal of the hit (ray tests here have no other)
  NxU32           faceID = 0;    // the triangle of a triangle mesh, 0 for other shapes
  NxU32           internalFaceID = 0;
  NxReal          distance = 0;  // from the ray's origin
  NxReal          u = 0, v = 0;
  NxMaterialIndex materialIndex = 0;
  NxU32           flags = 0;     // NxRaycastBit of what was filled
};

// One shape a swept shape meets, at fraction t of the motion: 0 when it
// touches it already, never when it starts inside it.
struct NxSweepQueryHit {
  NxReal   t = 0;
  NxShape* hitShape = nullptr;
  NxShape* sweepShape = nullptr; // the actor's own shape of an actor sweep; null otherwise
  void*    userData = nullptr;   // the caller's, as given to the sweep
  NxU32    internalFaceID = 0;
  NxU32    faceID = 0;           // as for rays
  NxVec3   point;
  NxVec3   normal;
};

// Called with every hit of raycastAllShapes, one at a time; false stops.
class NxUserRaycastReport {
 public:
  virtual bool onHit(const NxRaycastHit& hit) = 0;

 protected:
  ~NxUserRaycastReport() = default;
};

// Called with the results of an overlap (shapes) or sweep (hits) in
// batches; false stops the query.
template <typename T> class NxUserEntityReport {
 public:
  virtual bool onEvent(NxU32 count, T* entities) = 0;

 protected:
  ~NxUserEntityReport() = default;
};
} // namespace Platform::PhysX
