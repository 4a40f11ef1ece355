// Editable meshes from the parts and levels of a mesh, and the geometry a
// level gives physical bodies.
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"

namespace MV {
namespace {
// Physical bodies need only positions and face indices, so no other component is asked of the
// parts.
constexpr UInt PHYS_FLAG = VTX_POS | TRI_IND | QUAD_IND; // 0x00208001
constexpr Flt  PHYS_WELD_EPS = 3.5e-5f;
} // namespace

// The editable base wins over the render; a part with neither gives an empty mesh.
MeshBase& MeshBase::create(const MeshPart& part, UInt flag) {
  if (part.base.is()) return create(part.base, flag);
  if (part.render.is()) return create(part.render, flag);
  return del();
}

MeshBase& MeshBase::create(const MeshLod& lod, UInt flag, Bool setIds) {
  Mems<MeshBase> temp;
  temp.setNum(lod.parts.elms());
  for (Int i = 0; i < temp.elms(); i++) temp[i].create(lod.parts[i], flag);
  // flag was already applied to each part, so the merge gets all bits.
  return create(temp.data(), temp.elms(), ~0u, setIds);
}

MeshBase& MeshBase::createPhys(const MeshLod& lod) {
  Bool any_out = false;
  for (Int i = 0; i < lod.parts.elms(); i++) any_out |= (lod.parts[i].flag & MSHP_NO_PHYS_BODY) != 0;
  if (any_out) {
    Int n = 0;
    // Counted first so that temp has exactly one slot per part that stays. Of three parts with the
    // middle one left out, part 2 goes to slot 0 and part 0 to slot 1.
    for (Int i = 0; i < lod.parts.elms(); i++) n += !(lod.parts[i].flag & MSHP_NO_PHYS_BODY);
    Mems<MeshBase> temp;
    temp.setNum(n);
    for (Int i = lod.parts.elms() - 1, k = 0; i >= 0; i--) // last to first
      if (!(lod.parts[i].flag & MSHP_NO_PHYS_BODY)) temp[k++].create(lod.parts[i], PHYS_FLAG);
    create(temp.data(), temp.elms(), ~0u, false);
  } else {
    create(lod, PHYS_FLAG, false);
  }
  return weldVtx(0, PHYS_WELD_EPS, true);
}
} // namespace MV
