// Rewriting the bone bytes of vertices when the skeleton's bones change.
#include "mesh/mesh_base.h"

namespace MV {
MeshBase& MeshBase::boneRemap(const Memc<Byte>& remap) {
  VecB4* m = vtx.matrix();
  if (!m) return *this;
  Int table = remap.elms();
  for (Int i = vtxs() - 1; i >= 0; i--)
    for (Byte* b : {&m[i].x, &m[i].y, &m[i].z, &m[i].w}) {
      if (!*b) continue;
      Int old = *b - 1;
      Byte now = old < table ? remap[old] : Byte(255);
      *b = now == 255 ? 0 : Byte(now + 1);
    }
  return *this;
}
} // namespace MV
