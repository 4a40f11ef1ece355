// MeshBase from physical parts and from cooked physics meshes (declared with
// MeshBase, defined here because physics lies above meshes).
#include <cstring>

#include "mesh/mesh_base.h"
#include "physics/nx_cooked_mesh.h"
#include "physics/phys_mesh.h"
#include "physics/phys_part.h"

namespace MV {
namespace {
// The description's points and triangles; false (record deleted) when its
// arrays are missing or a triangle names a point it does not have.
template <typename Desc> Bool FromDesc(MeshBase& m, const Desc& d) {
  m.del();
  const UInt MAX = 0x7FFFFFFF;
  if (d.numVertices > MAX || d.numTriangles > MAX || (d.numVertices && !d.points) || (d.numTriangles && !d.triangles))
    return false;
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

Bool MeshBase::create(const NxConvexMesh& mesh) {
  NxConvexMeshDesc desc;
  if (!mesh.saveToDesc(desc)) {
    del();
    return false;
  }
  return FromDesc(*this, desc);
}

Bool MeshBase::create(const NxTriangleMesh& mesh) {
  NxTriangleMeshDesc desc;
  desc.setToDefault();
  if (!mesh.saveToDesc(desc)) {
    del();
    return false;
  }
  return FromDesc(*this, desc);
}

MeshBase& MeshBase::create(const PhysPart& part) {
  switch (part.type()) {
    case PHYS_SHAPE: {
      Int res = -1;
      switch (part.shape.type) {
        case SHAPE_CAPSULE: res = 16; break;
        case SHAPE_BALL: case SHAPE_TUBE: case SHAPE_TORUS: case SHAPE_CONE: case SHAPE_PYRAMID: res = 32; break;
        default: break;
      }
      return create(part.shape, 0, res, -1);
    }
    case PHYS_CONVEX:
    case PHYS_MESH:
      if (const PhysMesh* m = part.physMesh) {
        if (m->universal) return create(*m->universal, ~0u);
        if (m->convex) {
          create(*m->convex);
          return *this;
        }
        if (m->triangleMesh) {
          create(*m->triangleMesh);
          return *this;
        }
      }
      return del();
    default: return del();
  }
}
} // namespace MV
