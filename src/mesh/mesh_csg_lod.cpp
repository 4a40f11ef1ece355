// Csg on whole levels: the parts joined with their part index as face id,
// combined, and split back into parts that keep their source materials.
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/mesh_csg.h"

namespace MV {
namespace {
struct CsgPartMaterials {
  MaterialPtr m[4];
};

void OffsetIds(VecI2* id, Int n, Int by) {
  if (id)
    for (Int i = 0; i < n; i++) id[i] += by;
}
} // namespace

void Csg(MeshLod& a, MeshLod& b, UInt operation, MeshLod* dest, Bool selfIntersections, Flt weldEps) {
  if (!dest) dest = &a;
  Memc<CsgPartMaterials> materials;
  for (const MeshLod* lod : {&a, &b})
    for (Int i = 0; i < lod->parts.elms(); i++) {
      CsgPartMaterials& m = materials.New();
      for (Int k = 0; k < 4; k++) m.m[k] = lod->parts[i].material(k);
    }
  MeshBase ma, mb;
  ma.create(a, ~0u, true);
  mb.create(b, ~0u, true);
  const Int shift = a.parts.elms();
  OffsetIds(mb.edge.id(), mb.edges(), shift);
  OffsetIds(mb.tri.id(), mb.tris(), shift);
  OffsetIds(mb.quad.id(), mb.quads(), shift);
  Csg(ma, mb, operation, &ma, selfIntersections, weldEps);
  ma.splitById(*dest, ~0u);
  for (Int j = 0; j < dest->parts.elms() && j < materials.elms(); j++) {
    const CsgPartMaterials& m = materials[j];
    dest->parts[j].setMaterial(m.m[0], m.m[1], m.m[2], m.m[3], 0);
  }
}
} // namespace MV
