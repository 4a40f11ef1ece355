// Cooked meshes' descriptions and the release of a physical mesh's forms.
#include "mesh/mesh_base.h"
#include "physics/nx_cooked_mesh.h"
#include "physics/phys_mesh.h"

namespace MV {
namespace {
template <typename Desc> Bool Fill(Desc& desc, const Mems<Vec>& points, const Mems<VecI>& triangles) {
  if (!points.elms()) return false;
  desc.numVertices = UInt(points.elms());
  desc.numTriangles = UInt(triangles.elms());
  desc.pointStrideBytes = 3 * sizeof(Flt);
  desc.triangleStrideBytes = 3 * sizeof(Int);
  desc.points = points.data();
  desc.triangles = triangles.data();
  return true;
}
} // namespace

Bool NxConvexMesh::saveToDesc(NxConvexMeshDesc& desc) const { return Fill(desc, points, triangles); }
Bool NxTriangleMesh::saveToDesc(NxTriangleMeshDesc& desc) const { return Fill(desc, points, triangles); }

void PhysMesh::del() {
  delete universal;
  delete convex;
  delete triangleMesh;
  universal = null;
  convex = null;
  triangleMesh = null;
  type = 0;
}
} // namespace MV
