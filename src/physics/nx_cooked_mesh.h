// Cooked convex and triangle meshes of the physics runtime, as far as the
// engine reads them back: saveToDesc hands out their points and triangles
// as a description (arrays with strides, valid while the mesh lives).
#pragma once
#include "base/mems.h"
#include "math/vec.h"
#include "math/vec_int.h"

namespace MV {
struct NxConvexMeshDesc {
  UInt numVertices = 0, numTriangles = 0;
  UInt pointStrideBytes = 0, triangleStrideBytes = 0; // bytes from one point (triangle) to the next
  CPtr points = null, triangles = null;                // 3 Flt per point, 3 Int per triangle
  UInt flags = 0;
};

struct NxTriangleMeshDesc {
  UInt numVertices = 0, numTriangles = 0;
  UInt pointStrideBytes = 0, triangleStrideBytes = 0;
  CPtr points = null, triangles = null;
  UInt flags = 0;
  UInt materialIndexStride = 0;
  CPtr materialIndices = null;
  Flt  convexEdgeThreshold = 0.001f;
  // The runtime's defaults, which a description takes before it is filled.
  void setToDefault() { *this = NxTriangleMeshDesc(); }
};

// What cooking kept of a mesh. saveToDesc fails while nothing was cooked.
struct NxConvexMesh {
  Mems<Vec>  points;
  Mems<VecI> triangles;
  Bool saveToDesc(NxConvexMeshDesc& desc) const;
};
struct NxTriangleMesh {
  Mems<Vec>  points;
  Mems<VecI> triangles;
  Bool saveToDesc(NxTriangleMeshDesc& desc) const;
};
} // namespace MV
