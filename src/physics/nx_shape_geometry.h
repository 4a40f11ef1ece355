// The engine's primitives of a runtime shape's geometry, in the shape's own
// frame: a plane shape's plane, a box shape's box (from its half extents)
// and a capsule shape's capsule (along y, its height counting both caps);
// and an actor's first shape when it is a capsule.
#pragma once
#include "math/box.h"
#include "math/capsule.h"
#include "math/plane.h"
#include "physics/nx_convert.h"
#include "platform/physx/nx_actor.h"
#include "platform/physx/nx_shape.h"

namespace MV {
inline Plane PlaneOfNxShape(const Platform::PhysX::NxShape& s) {
  Platform::PhysX::NxVec3 n;
  Platform::PhysX::NxReal d;
  s.getPlane(n, d);
  const Vec normal = VecFromNxVec3(n);
  return Plane(normal * d, normal);
}
inline Box BoxOfNxShape(const Platform::PhysX::NxShape& s) {
  const Vec e = VecFromNxVec3(s.getDimensions());
  return Box(-e, e);
}
inline Capsule CapsuleOfNxShape(const Platform::PhysX::NxShape& s) {
  const Flt r = s.getRadius();
  return Capsule(r, s.getHeight() + 2 * r, Vec(0, 0, 0), Vec(0, 1, 0));
}
// The actor's first shape when it is a capsule; null without one (or actor).
inline Platform::PhysX::NxShape* FirstCapsuleShape(Platform::PhysX::NxActor* a) {
  if (!a || !a->getNbShapes()) return null;
  Platform::PhysX::NxShape* s = a->getShapes()[0];
  return s->getType() == Platform::PhysX::NX_SHAPE_CAPSULE ? s : null;
}
} // namespace MV
