/*
 * Turns shape descriptions into Bullet collision shapes and works out the volume, centre and
 * inertia that a body's mass needs. MakeBtShape is where sizes are checked; the other functions
 * use the numbers as they come, so they should be given descriptions that it accepts. Inertia is
 * per unit of mass, to be scaled by the caller. Convex shapes take their figures from the mesh,
 * the simple solids from formulas.
 */
#include "platform/physx/shape_kinds.h"

#include "platform/physx/bt_convert.h"
#include "platform/physx/mesh_impl.h"

namespace Platform::PhysX::Detail {
static bool Size(NxReal v) { return Finite(v) && v > 0; }

// Returns null for any description it cannot use, and the caller owns the result. The local pose
// is not applied here.
std::unique_ptr<btCollisionShape> MakeBtShape(const NxShapeDesc& desc) {
  switch (desc.type) {
    case NX_SHAPE_PLANE: {
      const auto& p = static_cast<const NxPlaneShapeDesc&>(desc);
      btVector3 n = Bt(p.normal);
      // The length test must come before the division below, which a zero normal would break.
      if (!Finite(p.normal) || !Finite(p.d) || n.length2() <= 0) return nullptr;
      btScalar len = n.length();
      // The distance is divided along with the normal so the plane stays where it was: (0, 2, 0)
      // with d = 4 becomes (0, 1, 0) with d = 2, still the plane y = 2.
      return std::make_unique<btStaticPlaneShape>(n / len, p.d / len);
    }
    case NX_SHAPE_SPHERE: {
      const auto& s = static_cast<const NxSphereShapeDesc&>(desc);
      if (!Size(s.radius)) return nullptr;
      return std::make_unique<btSphereShape>(s.radius);
    }
    case NX_SHAPE_BOX: {
      const auto& b = static_cast<const NxBoxShapeDesc&>(desc);
      if (!Size(b.dimensions.x) || !Size(b.dimensions.y) || !Size(b.dimensions.z)) return nullptr;
      return std::make_unique<btBoxShape>(Bt(b.dimensions));
    }
    case NX_SHAPE_CAPSULE: {
      const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
      // A height of 0 is allowed and leaves a ball. The height is the distance between the centres
      // of the two end balls, as Bullet counts it too.
      if (!Size(c.radius) || !Finite(c.height) || c.height < 0) return nullptr;
      return std::make_unique<btCapsuleShape>(c.radius, c.height);
    }
    case NX_SHAPE_CONVEX:
    case NX_SHAPE_MESH: return MakeMeshBtShape(desc);
    default: return nullptr; // wheels come with their own descriptions
  }
}

btScalar ShapeVolume(const NxShapeDesc& desc) {
  switch (desc.type) {
    case NX_SHAPE_SPHERE: {
      btScalar r = static_cast<const NxSphereShapeDesc&>(desc).radius;
      return btScalar(4.0 / 3.0 * SIMD_PI) * r * r * r;
    }
    case NX_SHAPE_BOX: {
      const NxVec3& e = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
      // Dimensions are half extents, hence the 8: (1, 2, 3) is a box of 2 by 4 by 6 with volume
      // 48.
      return 8 * e.x * e.y * e.z;
    }
    case NX_SHAPE_CAPSULE: {
      const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
      btScalar r = c.radius;
      return SIMD_PI * r * r * c.height + btScalar(4.0 / 3.0 * SIMD_PI) * r * r * r;
    }
    case NX_SHAPE_CONVEX: {
      const NxConvexMesh* m = static_cast<const NxConvexShapeDesc&>(desc).meshData;
      return m ? static_cast<const ConvexMeshImpl*>(m)->volume : 0;
    }
    default: return 0; // triangle meshes have no volume
  }
}

btVector3 ShapeUnitInertia(const NxShapeDesc& desc) {
  switch (desc.type) {
    case NX_SHAPE_SPHERE: {
      btScalar r = static_cast<const NxSphereShapeDesc&>(desc).radius;
      btScalar i = btScalar(0.4) * r * r;
      return btVector3(i, i, i);
    }
    case NX_SHAPE_BOX: {
      const NxVec3& e = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
      // With half extents, the usual twelfth of the squared full sides becomes a third. (1, 2, 3)
      // gives about (4.33, 3.33, 1.67).
      return btVector3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y) / 3;
    }
    case NX_SHAPE_CAPSULE: {
      // A cylinder and two half balls, each part's share by its volume.
      const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
      btScalar r = c.radius, h = c.height;
      btScalar cyl = SIMD_PI * r * r * h, ball = btScalar(4.0 / 3.0 * SIMD_PI) * r * r * r;
      // The shares add up to 1. A radius of 1 and height of 2 give 0.6 for the cylinder and 0.4
      // for the ball; a radius of 0 would divide by zero.
      btScalar mc = cyl / (cyl + ball), mb = ball / (cyl + ball);
      btScalar axial = mc * r * r / 2 + mb * btScalar(0.4) * r * r;
      // The half balls sit away from the middle, which adds the terms in h. With the shares above,
      // axial is 0.46 and across is 1.21. At h = 0 both come down to 0.4 r², a plain ball.
      btScalar across = mc * (r * r / 4 + h * h / 12) + mb * (btScalar(0.4) * r * r + h * h / 4 + btScalar(0.375) * h * r);
      return btVector3(across, axial, across);
    }
    case NX_SHAPE_CONVEX: {
      const NxConvexMesh* m = static_cast<const NxConvexShapeDesc&>(desc).meshData;
      if (!m) return btVector3(0, 0, 0);
      const btMatrix3x3& i = static_cast<const ConvexMeshImpl*>(m)->unitInertia;
      // Only the diagonal fits in a vector. A convex mesh whose axes are not principal ones needs
      // ShapeUnitInertiaTensor for the rest.
      return btVector3(i[0][0], i[1][1], i[2][2]);
    }
    default: return btVector3(0, 0, 0);
  }
}

// Given in the shape's own frame. The simple solids are centred on their origin, so zero is exact
// for them.
btVector3 ShapeCentre(const NxShapeDesc& desc) {
  if (desc.type == NX_SHAPE_CONVEX)
    if (const NxConvexMesh* m = static_cast<const NxConvexShapeDesc&>(desc).meshData)
      return static_cast<const ConvexMeshImpl*>(m)->centre;
  return btVector3(0, 0, 0);
}

// A convex shape with no mesh falls through to the diagonal form, which is zero for it.
btMatrix3x3 ShapeUnitInertiaTensor(const NxShapeDesc& desc) {
  if (desc.type == NX_SHAPE_CONVEX)
    if (const NxConvexMesh* m = static_cast<const NxConvexShapeDesc&>(desc).meshData)
      return static_cast<const ConvexMeshImpl*>(m)->unitInertia;
  btVector3 d = ShapeUnitInertia(desc);
  return btMatrix3x3(d.x(), 0, 0, 0, d.y(), 0, 0, 0, d.z());
}
} // namespace Platform::PhysX::Detail
