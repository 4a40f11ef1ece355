// MeshLod: counts and box over the parts, and cross-part welding. The
// per-part operations are in mesh_level_ops.cpp.
#include "math/box.h"
#include "mesh/mesh.h"
#include "mesh/mesh_weld.h"

namespace MV {
// Answers questions about a level by combining its parts: counts are summed, flags merged and
// boxes united. Welding instead hands all the bases over together, so one call sees every part.
MeshLod& MeshLod::del() {
  parts.del();
  dist2 = 0;
  return *this;
}

UInt MeshLod::flag() const {
  UInt f = 0;
  for (Int i = 0; i < parts.elms(); i++) f |= parts[i].base.flag();
  return f;
}

#define MV_LOD_SUM(name) \
  Int MeshLod::name() const { \
    Int n = 0; \
    for (Int i = 0; i < parts.elms(); i++) n += parts[i].name(); \
    return n; \
  }
MV_LOD_SUM(vtxs)
MV_LOD_SUM(edges)
MV_LOD_SUM(tris)
MV_LOD_SUM(quads)
MV_LOD_SUM(faces)
MV_LOD_SUM(trisTotal)
#undef MV_LOD_SUM

Bool MeshLod::getBox(Box& box) const {
  // The first box found is assigned, not merged, since the caller's box may hold anything. If no
  // part has one, box stays untouched.
  Bool found = false;
  for (Int i = 0; i < parts.elms(); i++) {
    Box b;
    if (!parts[i].getBox(b)) continue;
    if (found) box |= b;
    else box = b;
    found = true;
  }
  return found;
}

} // namespace MV

namespace MV {
MeshLod& MeshLod::weldVtxValues(UInt flag, Flt pos_eps, Bool remove_degenerate_faces) {
  MeshBase** bases = null;
  Alloc(bases, parts.elms());
  for (Int i = 0; i < parts.elms(); i++) bases[i] = &parts[i].base;
  // Drops flags that no part carries; this-> is needed because the parameter hides the method.
  WeldVtxValues(bases, parts.elms(), flag & this->flag(), pos_eps, remove_degenerate_faces);
  Free(bases);
  return *this;
}
} // namespace MV
