// Level, mesh and group forms of triToQuad and toStencilShadow.
#include <cstring>

#include "base/memc.h"
#include "base/mems.h"
#include "base/text_compare.h"
#include "mesh/mesh.h"
#include "mesh/mesh_arrays.h"
#include "mesh/mesh_group.h"

namespace MV {
namespace {
// Part lists move bitwise, so exchanging their bytes exchanges the lists.
void SwapParts(Mems<MeshPart>& a, Mems<MeshPart>& b) {
  alignas(Mems<MeshPart>) unsigned char tmp[sizeof(Mems<MeshPart>)];
  std::memcpy(tmp, static_cast<void*>(&a), sizeof(a));
  std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(a));
  std::memcpy(static_cast<void*>(&b), tmp, sizeof(a));
}

// The parts joined before they become stencil meshes: all into one part
// (settings of part 0), or, by name, one part per distinct name (settings of
// the group's last part, groups in the order of their last parts; parts
// without editable data are dropped).
void JoinForStencil(MeshLod& lod, Bool byName) {
  Mems<MeshPart>& parts = lod.parts;
  if (parts.elms() <= 1) return;
  Mems<MeshPart> out;
  if (!byName) {
    out.setNum(1);
    parts[0].copyParams(out[0], false);
    out[0].base.create(lod, ~0u, false);
    SwapParts(parts, out);
    return;
  }
  Memc<Int>  groups; // part indices; each group ends with its last part and then -1
  Mems<Bool> taken;
  taken.setNum(parts.elms());
  for (Int i = 0; i < parts.elms(); i++) taken[i] = false;
  for (Int i = parts.elms() - 1; i >= 0; i--) {
    if (taken[i] || !parts[i].base.is()) continue;
    for (Int j = i - 1; j >= 0; j--)
      if (!taken[j] && parts[j].base.is() && !Compare(parts[j].name, parts[i].name, false)) {
        groups.New() = j;
        taken[j] = true;
      }
    groups.New() = i;
    groups.New() = -1;
  }
  Int count = 0;
  for (Int i = 0; i < groups.elms(); i++) count += groups[i] < 0;
  out.setNum(count);
  Memc<const MeshBase*> list;
  for (Int i = 0, o = 0; i < groups.elms(); i++) {
    if (groups[i] >= 0) {
      list.New() = &parts[groups[i]].base;
      continue;
    }
    const Int last = groups[i - 1];
    parts[last].copyParams(out[o], false);
    JoinMeshes(out[o++].base, list.data(), list.elms(), ~0u, false);
    list.clear();
  }
  SwapParts(parts, out);
}
} // namespace

MeshLod& MeshLod::triToQuad(Flt cos) {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].base.triToQuad(cos);
  return *this;
}

MeshLod& MeshLod::toStencilShadow(Bool join) {
  for (Int i = parts.elms() - 1; i >= 0; i--) {
    const MeshPart& p = parts[i];
    for (Int s = 0; s < 4; s++)
      if (p.material(s)() && p.material(s)->hasAlpha()) {
        parts.remove(i);
        break;
      }
  }
  if (join) {
    Bool skinned = false;
    for (Int i = 0; i < parts.elms(); i++) skinned |= (parts[i].base.flag() & (VTX_MATRIX | VTX_BLEND)) != 0;
    JoinForStencil(*this, skinned);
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
