// Level, mesh and group forms of triToQuad and toStencilShadow.
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"

namespace MV {
// Passes each conversion down from group to mesh to level, where the work is done part by part.
// The shadow form also drops parts, can join the rest, and ends by rebuilding their render data.
MeshLod& MeshLod::triToQuad(Flt cos) {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].base.triToQuad(cos);
  return *this;
}

MeshLod& MeshLod::toStencilShadow(Bool join) {
  for (Int i = parts.elms() - 1; i >= 0; i--) {
    const MeshPart& p = parts[i];
    // One alpha material in any slot removes the whole part; the break is essential, as p is no
    // longer valid afterwards.
    for (Int s = 0; s < 4; s++)
      if (p.material(s)() && p.material(s)->hasAlpha()) {
        parts.remove(i);
        break;
      }
  }
  if (join) {
    Bool skinned = false;
    for (Int i = 0; i < parts.elms(); i++) skinned |= (parts[i].base.flag() & (VTX_MATRIX | VTX_BLEND)) != 0;
    // Without skinning data all parts become one; if any part has VTX_MATRIX or VTX_BLEND, only
    // equally named parts are joined.
    joinAll(false, skinned);
  }
  for (Int i = parts.elms() - 1; i >= 0; i--) {
    MeshPart& p = parts[i];
    p.base.toStencilShadow();
    for (Int s = 3; s >= 0; s--) p._material[s].clear();
    p.setMultiMaterial();
    p.setRender(false, false);
  }
  return *this;
}

Mesh& Mesh::triToQuad(Flt cos) {
  for (Int l = lods() - 1; l >= 0; l--) lod(l).triToQuad(cos);
  return *this;
}
Mesh& Mesh::toStencilShadow(Bool join) {
  for (Int l = lods() - 1; l >= 0; l--) lod(l).toStencilShadow(join);
  return *this;
}

MeshGroup& MeshGroup::triToQuad(Flt cos) {
  for (Int i = meshes.elms() - 1; i >= 0; i--) meshes[i].triToQuad(cos);
  return *this;
}
MeshGroup& MeshGroup::toStencilShadow() {
  for (Int i = meshes.elms() - 1; i >= 0; i--) meshes[i].toStencilShadow(false);
  return *this;
}
} // namespace MV
