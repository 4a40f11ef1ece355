// Engine shapes as the runtime's query shapes: overlaps take a ball as a
// sphere and a box as bounds; sweeps take a ball as a capsule of one point
// and a box as an oriented box. Shared by the world's and the actors' queries.
#pragma once
#include <cmath>

#include "math/shape.h"
#include "physics/nx_convert.h"
#include "platform/physx/nx_query.h"

namespace MV {
// Queries answer nothing for vectors that are not finite.
inline Bool QueryFinite(const Vec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline Platform::PhysX::NxSphere NxSphereFrom(const Ball& b) {
  return Platform::PhysX::NxSphere(NxVec3FromVec(b.pos), b.r);
}
inline Platform::PhysX::NxBounds3 NxBoundsFrom(const Box& b) {
  Platform::PhysX::NxBounds3 r;
  r.min = NxVec3FromVec(b.min);
  r.max = NxVec3FromVec(b.max);
  return r;
}
inline Platform::PhysX::NxBox NxBoxFrom(const Box& b) {
  Platform::PhysX::NxBox r;
  r.center = NxVec3FromVec(b.center());
  r.extents = NxVec3FromVec(b.size() * 0.5f);
  return r;
}
inline Platform::PhysX::NxBox NxBoxFrom(const OBox& o) {
  Platform::PhysX::NxBox r;
  r.center = NxVec3FromVec(o.center());
  r.extents = NxVec3FromVec(o.box.size() * 0.5f);
  r.rot = NxMat33FromMatrix3(o.matrix);
  return r;
}
inline Platform::PhysX::NxCapsule NxCapsuleFrom(const Ball& b) {
  Platform::PhysX::NxCapsule r;
  r.p0 = r.p1 = NxVec3FromVec(b.pos);
  r.radius = b.r;
  return r;
}
inline Platform::PhysX::NxCapsule NxCapsuleFrom(const Capsule& c) {
  Platform::PhysX::NxCapsule r;
  Vec half = c.up * (c.h * 0.5f - c.r);
  r.p0 = NxVec3FromVec(c.pos - half);
  r.p1 = NxVec3FromVec(c.pos + half);
  r.radius = c.r;
  return r;
}
} // namespace MV
