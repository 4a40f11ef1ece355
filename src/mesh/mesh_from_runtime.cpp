// MeshBase from the physics runtime's convex and triangle meshes, through
// the description each gives of its points and triangles.
#include <cstring>

#include "mesh/mesh_base.h"
#include "platform/physx/nx_mesh.h"

namespace MV {
namespace NX = Platform::PhysX;
namespace {
// The description's points and triangles; false (record deleted) when its
// arrays are missing, a stride is too short, or a triangle names a point
// it does not have.
template <typename Desc> Bool FromDesc(MeshBase& m, const Desc& d) {
  m.del();
  const UInt MAX = 0x7FFFFFFF;
  if (d.numVertices > MAX || d.numTriangles > MAX || (d.numVertices && !d.points) || (d.numTriangles && !d.triangles))
    return false;
  if ((d.numVertices && d.pointStrideBytes < 12) || (d.numTriangles && d.triangleStrideBytes < 12)) return false;
  m.create(Int(d.numVertices), 0, Int(d.numTriangles), 0, MESH_BASE_IND);
  const Byte* p = static_cast<const Byte*>(d.points);
  for (Int i = 0; i < m.vtxs(); i++) std::memcpy(&m.vtx.pos(i), p + UIntPtr(i) * d.pointStrideBytes, 3 * sizeof(Flt));
  const Byte* t = static_cast<const Byte*>(d.triangles);
  for (Int i = 0; i < m.tris(); i++) {
    VecI& ind = m.tri.ind(i);
    std::memcpy(&ind, t + UIntPtr(i) * d.triangleStrideBytes, 3 * sizeof(Int));
    for (Int k = 0; k < 3; k++)
      if (UInt(ind[k]) >= d.numVertices) {
        m.del();
        return false;
      }
  }
  return true;
}
} // namespace

Bool MeshBase::create(const NX::NxConvexMesh& mesh) {
  NX::NxConvexMeshDesc desc;
  if (!mesh.saveToDesc(desc) || (desc.flags & NX::NX_CF_16_BIT_INDICES)) {
    del();
    return false;
  }
  return FromDesc(*this, desc);
}

Bool MeshBase::create(const NX::NxTriangleMesh& mesh) {
  NX::NxTriangleMeshDesc desc;
  desc.setToDefault();
  if (!mesh.saveToDesc(desc) || (desc.flags & NX::NX_MF_16_BIT_INDICES)) {
    del();
    return false;
  }
  return FromDesc(*this, desc);
}
} // namespace MV
