// Cooked meshes of the physics runtime: the descriptions handed to cooking,
// the runtime convex and triangle meshes made from cooked streams (by the
// SDK, released through it), and the shape descriptions that use them.
#pragma once
#include <vector>

#include "platform/physx/nx_shape.h"

namespace Platform::PhysX {
enum NxConvexFlags : NxU32 {
  NX_CF_FLIPNORMALS               = 1 << 0,
  NX_CF_16_BIT_INDICES            = 1 << 1,
  NX_CF_COMPUTE_CONVEX            = 1 << 2, // cooking makes the hull of the points; triangles are ignored
  NX_CF_INFLATE_CONVEX            = 1 << 3,
  NX_CF_USE_LEGACY_COOKER         = 1 << 4,
  NX_CF_USE_UNCOMPRESSED_NORMALS  = 1 << 5,
};

enum NxMeshFlags : NxU32 {
  NX_MF_FLIPNORMALS    = 1 << 0,
  NX_MF_16_BIT_INDICES = 1 << 1,
  NX_MF_HARDWARE_MESH  = 1 << 2,
};

enum NxHeightFieldAxis : NxU32 {
  NX_X = 0,
  NX_Y = 1,
  NX_Z = 2,
  NX_NOT_HEIGHTFIELD = 0xFF,
};

// A triangle by its three corners.
struct NxTriangle {
  NxVec3 verts[3];
};

// Points of 3 floats and triangles of 3 indexes (32-bit unless the 16-bit
// flag is set), each array with its stride in bytes.
struct NxConvexMeshDesc {
  NxU32       numVertices = 0;
  NxU32       numTriangles = 0;
  NxU32       pointStrideBytes = 0;
  NxU32       triangleStrideBytes = 0;
  const void* points = nullptr;
  const void* triangles = nullptr;
  NxU32       flags = 0; // NxConvexFlags
};

struct NxTriangleMeshDesc {
  NxU32             numVertices = 0;
  NxU32             numTriangles = 0;
  NxU32             pointStrideBytes = 0;
  NxU32             triangleStrideBytes = 0;
  const void*       points = nullptr;
  const void*       triangles = nullptr;
  NxU32             flags = 0; // NxMeshFlags
  NxU32             materialIndexStride = 0;
  const void*       materialIndices = nullptr;
  NxHeightFieldAxis heightFieldVerticalAxis = NX_NOT_HEIGHTFIELD;
  NxReal            heightFieldVerticalExtent = 0;
  NxReal            convexEdgeThreshold = 0.001f;
  void setToDefault() { *this = NxTriangleMeshDesc(); }
};

// saveToDesc points the description at the mesh's own points and triangles
// (32-bit, stride 12 each), valid while the mesh lives.
class NxConvexMesh {
 public:
  virtual bool  saveToDesc(NxConvexMeshDesc& desc) const = 0;
  virtual NxU32 getReferenceCount() const = 0; // shapes using it

 protected:
  virtual ~NxConvexMesh() = default;
};

class NxTriangleMesh {
 public:
  virtual bool  saveToDesc(NxTriangleMeshDesc& desc) const = 0;
  virtual NxU32 getReferenceCount() const = 0;

 protected:
  virtual ~NxTriangleMesh() = default;
};

// The mesh of a shape, as NxShape::isConvexMesh and isTriangleMesh give it
// (here only the mesh side of the shape, not a shape of its own).
class NxConvexShape {
 public:
  virtual NxConvexMesh& getConvexMesh() const = 0;

 protected:
  virtual ~NxConvexShape() = default;
};
class NxTriangleMeshShape {
 public:
  virtual NxTriangleMesh& getTriangleMesh() const = 0;
  // Appends the triangles whose box overlaps world_bounds, in world space,
  // with their indexes in the mesh; returns how many were added.
  virtual NxU32 overlapAABBTriangles(const NxBounds3& world_bounds, std::vector<NxTriangle>& triangles,
                                     std::vector<NxU32>& indexes) const = 0;

 protected:
  virtual ~NxTriangleMeshShape() = default;
};

// A convex shape: the mesh's hull; dynamic actors may carry it.
struct NxConvexShapeDesc : NxShapeDesc {
  NxConvexMesh* meshData = nullptr;
  NxU32         meshFlags = 0;
  NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
};

// A triangle-mesh shape: static and kinematic actors only (a dynamic actor
// with one is refused).
struct NxTriangleMeshShapeDesc : NxShapeDesc {
  NxTriangleMesh* meshData = nullptr;
  NxU32           meshFlags = 0;
  NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
};
} // namespace Platform::PhysX
