// Inside the stand-in: what each kind of shape is in Bullet, its volume and
// its inertia per unit mass about its centre, along its own axes.
#pragma once
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/physx/nx_shape.h"

namespace Platform::PhysX::Detail {
// Null for a kind not offered or a size that is not finite and above 0
// (planes: a normal of length 0).
std::unique_ptr<btCollisionShape> MakeBtShape(const NxShapeDesc& desc);
btScalar  ShapeVolume(const NxShapeDesc& desc);
btVector3 ShapeUnitInertia(const NxShapeDesc& desc); // the diagonal of the tensor below
// Where the shape's volume is centred in its own space (a hull's need not
// be at its origin), and its full inertia tensor per unit mass about there.
btVector3   ShapeCentre(const NxShapeDesc& desc);
btMatrix3x3 ShapeUnitInertiaTensor(const NxShapeDesc& desc);
} // namespace Platform::PhysX::Detail
